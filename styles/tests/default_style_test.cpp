// Tests of the default style: made on demand from the built-in pack, rebuilt into a fresh object.
#include "styles/textured/default_style.h"

#include "platform/offscreen/window_system_offscreen.h"
#include "streams/memory_stream.h"
#include "streams/std_file_stream.h"
#include "styles/textured/built_in_pack.h"
#include "styles/textured/textured_style.h"
#include "testing/expect_failure.h"
#include "testing/string_text.h"
#include "testing/temporary_folder.h"
#include "windows/windows.h"
#include "xml/resource_library.h"
#include "xml/xml_item.h"

#include <gtest/gtest.h>

#include <fstream>
#include <memory>

namespace {

class TwDefaultStyleTest : public ::testing::Test {
protected:
    // An offscreen window system is used, so the tests need no real display.
    TwDefaultStyleTest() : windows(nullptr, std::make_unique<TwWindowSystemOffscreen>()) {}

    void WriteBuiltInPackAs(const char* fileName) {
        const auto pack = TwGetBuiltInStylePack();
        // Binary mode matters because text mode would alter line-end bytes on Windows and damage
        // the pack. The file is flushed and closed when the function returns, before a rebuild
        // reads it.
        std::ofstream file((folder.GetPath() / fileName).string(), std::ios::binary);
        file.write(reinterpret_cast<const char*>(pack.data()),
                   static_cast<std::streamsize>(pack.size()));
    }

    // The built-in pack without its "window" element.
    void WriteIncompletePackAs(const char* fileName) {
        const auto bytes = TwGetBuiltInStylePack();
        TwMemoryStream source;
        source.AttachBuffer(bytes.data(), static_cast<std::int32_t>(bytes.size()));
        TwResourceLibrary pack;
        pack.LoadFromMemory(source);
        // The result is still a readable pack, so loading succeeds and the failure comes later,
        // when the style looks for the element.
        pack.GetDirectory().RemoveSubItems("window");
        TwStdFileStream file((folder.GetPath() / fileName).c_str(),
                             TwStdFileStream::Mode::Write | TwStdFileStream::Mode::Create);
        pack.SaveToStream(file);
        // The file is closed before the function returns, so the rebuild opens a finished file.
        file.Close();
    }

    // Points the style at the temporary folder, where a rebuild looks up its packs by name. The
    // downcast holds because a fresh windows object receives a textured style as its default.
    TwTexturedStyle& InstallDefault() {
        TwStyle& style = TwInstallDefaultStyle(windows);
        style.SetFolder(folder.GetPath().c_str());
        return static_cast<TwTexturedStyle&>(style);
    }

    // Declared before the windows object and therefore destroyed after it, so the folder exists as
    // long as the styles that refer to it.
    TemporaryFolder folder{"tw_default_style"};
    TwWindows windows;
};

TEST_F(TwDefaultStyleTest, GuiObjectWithoutStyleGetsTheBuiltInTexturedStyle) {
    TwTexturedStyle& style = InstallDefault();
    EXPECT_EQ(windows.GetDefaultStyle(), &style);
    EXPECT_EQ(style.GetOwner(), &windows);
    EXPECT_TRUE(style.HasResources());
    EXPECT_NE(style.GetRenderer(nullptr), nullptr);
    // A second call keeps the style that is there.
    EXPECT_EQ(&TwInstallDefaultStyle(windows), &style);
}

TEST_F(TwDefaultStyleTest, RebuildSwapsInAFreshStyle) {
    TwTexturedStyle& previous = InstallDefault();
    WriteBuiltInPackAs("Night.twrf");
    TwXMLItem settings;
    // The name is given without its extension and leads to Night.twrf in the folder of the
    // previous style, which the new style takes over.
    settings.SetAttribute("Style", "Night");
    TwTexturedStyle& rebuilt = TwRebuildDefaultStyle(windows, settings);
    // Only the address of the previous style is compared; the object itself is not used after the
    // rebuild.
    EXPECT_NE(&rebuilt, &previous);
    EXPECT_EQ(windows.GetDefaultStyle(), &rebuilt);
    EXPECT_EQ(Utf8(rebuilt.GetCurrentStyleName()), "Night");
    EXPECT_EQ(Utf8(rebuilt.GetFolder()), folder.GetPath().string());
}

TEST_F(TwDefaultStyleTest, FailedRebuildKeepsThePreviousStyleAndItsFonts) {
    TwTexturedStyle& previous = InstallDefault();
    // The pointer is kept to show that a failed rebuild neither replaces the style nor recreates
    // its fonts.
    TwFont* font = previous.GetFont(0, nullptr, 0);
    WriteIncompletePackAs("Broken.twrf");
    TwXMLItem settings;
    settings.SetAttribute("Style", "Broken");
    ExpectFailure([&] { TwRebuildDefaultStyle(windows, settings); },
                  "Could not find required subitem (window).", 0);
    EXPECT_EQ(windows.GetDefaultStyle(), &previous);
    EXPECT_EQ(previous.GetFont(0, nullptr, 0), font);
    EXPECT_TRUE(previous.GetResources().GetDirectory().FindSubItem("window") != nullptr);
}

} // namespace

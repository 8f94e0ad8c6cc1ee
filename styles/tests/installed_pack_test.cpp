// An editor of an installed plug-in whose "twstyle.twrf" beside it was removed or damaged: the
// textured style takes the built-in pack and the demo form draws exactly as its golden render.
#include "styles/demo/style_demo_form.h"
#include "styles/demo/style_demo_gui.h"
#include "styles/demo/style_demo_render.h"

#include "controls/core/top_window.h"
#include "platform/offscreen/window_system_offscreen.h"
#include "streams/memory_stream.h"
#include "styles/textured/built_in_pack.h"
#include "styles/textured/textured_style.h"
#include "testing/temporary_folder.h"
#include "windows/module.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace {

struct BesidePackCase {
    const char* name;
    // The bytes of twstyle.twrf beside the module; null: no such file.
    const char* content;
};

class TwInstalledPackTest : public ::testing::TestWithParam<BesidePackCase> {};

// The definition as the style saves it.
std::string SavedPack(TwTexturedStyle& style) {
    TwMemoryStream saved;
    style.SaveResources(saved);
    return std::string(reinterpret_cast<const char*>(saved.GetData()),
                       static_cast<std::size_t>(saved.GetSize()));
}

TEST_P(TwInstalledPackTest, EditorDrawsFromTheBuiltInPack) {
    // The plug-in's folder as the install command lays it out, without a usable pack.
    TemporaryFolder prefix("tw_installed_pack");
    const std::filesystem::path folder =
        prefix.GetPath() / ".vst3" / "TwDemo.vst3" / "Contents" / "x86_64-linux";
    std::filesystem::create_directories(folder);
    std::ofstream(folder / "TwDemo.so") << "stand-in library";
    if (GetParam().content != nullptr) {
        std::ofstream(folder / "twstyle.twrf") << GetParam().content;
    }
    // Nor one in the working folder.
    const std::filesystem::path working = std::filesystem::current_path();
    std::filesystem::current_path(prefix.GetPath());
    struct RestoreWorking {
        std::filesystem::path path;
        ~RestoreWorking() { std::filesystem::current_path(path); }
    } restore{working};

    TwModule module;
    module.SetName("TwDemo");
    module.SetPath(TwString::FromChars((folder / "TwDemo.so").c_str()));
    TwStyleDemoGui gui(std::make_unique<TwWindowSystemOffscreen>(), 100, &module);

    TwTexturedStyle builtIn;
    const auto bytes = TwGetBuiltInStylePack();
    TwMemoryStream stream;
    stream.AttachBuffer(bytes.data(), static_cast<std::int32_t>(bytes.size()));
    builtIn.LoadResources(stream);
    EXPECT_EQ(SavedPack(gui.GetStyle()), SavedPack(builtIn));

    TwStyleDemoForm form;
    form.Show();
    TwBitmap drawn;
    ASSERT_TRUE(form.GetWindow().GetNativeWindow()->CopyWindowBitmap(drawn));
    std::ifstream golden(TW_TEST_DATA_DIR "/" + TwStyleDemoBaseName(100) + ".hash");
    std::string hash;
    golden >> hash;
    EXPECT_EQ(TwStyleDemoHash(drawn), hash);
}

INSTANTIATE_TEST_SUITE_P(Beside, TwInstalledPackTest,
                         ::testing::Values(BesidePackCase{"Removed", nullptr},
                                           BesidePackCase{"Damaged", "not a style pack"}),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace

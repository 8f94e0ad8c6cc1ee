// Tests of XML items to and from the clipboard, against an in-memory clipboard.
#include "xml/xml_clipboard.h"

#include "foundation/core/exception.h"
#include "streams/clipboard.h"
#include "testing/memory_clipboard.h"
#include "xml/xml_item.h"

#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <string>

namespace {

// Saves an XML item to a clipboard, loads it back and compares, then checks that failures reach
// the caller as TwException. The first test also looks at the stored bytes, so encoding and layout
// are pinned and not just the round trip. The second runs against a clipboard holding nothing and
// then with no clipboard service set.
constexpr std::uint32_t SettingsFormat = 7;

TEST(TwXMLClipboardTest, ItemRoundTripsAsIndentedUTF8) {
    MemoryClipboard clipboard;
    TwXMLItem item(TwString("settings"));
    item.SetAttribute(TwString("name"), TwString::FromUnits(u"caf\u00e9", 4));
    item.AddSubItem(TwString("band"))->SetAttributeInt(TwString("index"), 3);

    SaveXMLToClipboard(clipboard, SettingsFormat, item);
    const std::string& bytes = clipboard.contents.at(SettingsFormat);
    // U+00E9 takes the two bytes C3 A9 in UTF-8, so a single-byte encoding would not be found
    // here.
    EXPECT_NE(bytes.find("caf\xc3\xa9"), std::string::npos);
    EXPECT_NE(bytes.find('\n'), std::string::npos) << "indented layout";

    TwXMLItem loaded;
    LoadXMLFromClipboard(clipboard, SettingsFormat, loaded);
    EXPECT_EQ(loaded.GetName(), TwString("settings"));
    EXPECT_EQ(loaded.GetAttribute(TwString("name")), TwString::FromUnits(u"caf\u00e9", 4));
    ASSERT_NE(loaded.FindSubItem(TwString("band")), nullptr);
    EXPECT_EQ(loaded.FindSubItem(TwString("band"))->GetAttribute(TwString("index")), TwString("3"));
}

TEST(TwXMLClipboardTest, MissingFormatAndMissingClipboardPassTheirErrors) {
    MemoryClipboard clipboard;
    TwXMLItem item;
    try {
        LoadXMLFromClipboard(clipboard, SettingsFormat, item);
        FAIL() << "no data of the format";
    } catch (const TwException& error) {
        EXPECT_EQ(error.GetMessage(), TwString("No data present in clipboard. "));
    }

    // The calls without a clipboard argument depend on this shared service. The old pointer is put
    // back below, and EXPECT_THROW lets the test go on to that line even when a check fails.
    TwClipboard* previous = SetClipboardService(nullptr);
    EXPECT_THROW(SaveXMLToClipboard(SettingsFormat, item), TwException);
    EXPECT_THROW(LoadXMLFromClipboard(SettingsFormat, item), TwException);
    SetClipboardService(previous);
}

} // namespace

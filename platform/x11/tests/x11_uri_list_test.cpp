// Tests of the uri-list parsing: what a dropped list may name, and what is refused.
#include "platform/x11/x11_uri_list.h"

#include "testing/string_text.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

std::vector<std::string> Paths(std::string_view list) {
    return Utf8List(TwFilePathsFromUriList(list, "studio"));
}

TEST(TwX11UriListTest, LocalFileUrisGiveTheirDecodedPaths) {
    struct Case {
        const char* list;
        std::vector<std::string> paths;
    };
    const Case cases[] = {
        {"file:///home/u/a%20b.wav\r\n", {"/home/u/a b.wav"}},
        {"file://localhost/tmp/x\r\nFILE://studio/tmp/y\nfile://LOCALHOST/z",
         {"/tmp/x", "/tmp/y", "/z"}},
        {"# comment\r\n\r\nfile:///s%C3%A9t/%e2%82%ac.txt\r\n", {"/s\u00E9t/\u20AC.txt"}},
        {"file:///trailing/slash/", {"/trailing/slash"}},
        // Refused: other schemes and hosts, bad escapes, NULs, relative and invalid UTF-8 paths.
        {"http://studio/tmp/x\r\nfile://elsewhere/etc/passwd\r\nfile:relative\r\n", {}},
        {"file:///a%2\r\nfile:///a%zz\r\nfile:///a%00b\r\n", {}},
        {"file://%2Fetc/x\r\nfile:///bad%FF%FE\r\nfile:///over%C0%AF\r\nfile://", {}},
        {"", {}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Paths(c.list), c.paths) << c.list;
    }
}

TEST(TwX11UriListTest, AnEmbeddedNulInTheListEndsNothingButItsOwnLine) {
    using namespace std::string_literals;
    const std::string list = "file:///a\0b\r\nfile:///c\r\n"s;
    // A raw NUL inside a line is not a path character: that line alone is refused.
    EXPECT_EQ(Paths(list), std::vector<std::string>{"/c"});
}

} // namespace

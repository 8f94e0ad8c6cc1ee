// Test helpers of the installer.
#include "setup_test_support.h"

#include "foundation/core/exception.h"
#include "streams/path.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

namespace fs = std::filesystem;

namespace {

const char* const ChangedVariables[] = {
    "HOME",           "XDG_DATA_HOME", "XDG_CONFIG_HOME", "XDG_CACHE_HOME",
    "XDG_STATE_HOME", "TMPDIR",        "XDG_DESKTOP_DIR", "XDG_DOCUMENTS_DIR"};

} // namespace

void TwSetupTest::SetUp() {
    char pattern[] = "/tmp/tw_setup_test_XXXXXX";
    ASSERT_NE(::mkdtemp(pattern), nullptr);
    folder = pattern;
    home = folder + "/home";
    fs::create_directories(home + "/tmp");
    for (const char* name : ChangedVariables) {
        const char* value = std::getenv(name);
        saved.push_back(value == nullptr ? std::nullopt : std::optional<std::string>(value));
        ::unsetenv(name);
    }
    ::setenv("HOME", home.c_str(), 1);
    ::setenv("TMPDIR", (home + "/tmp").c_str(), 1);
}

void TwSetupTest::TearDown() {
    for (std::size_t index = 0; index < saved.size(); ++index) {
        if (saved[index]) {
            ::setenv(ChangedVariables[index], saved[index]->c_str(), 1);
        } else {
            ::unsetenv(ChangedVariables[index]);
        }
    }
    std::error_code ignored;
    fs::remove_all(folder, ignored);
}

TwString TwSetupTest::Path(const std::string& rest) const {
    return FromNativePath((folder + rest).c_str());
}

std::string ReadFile(const std::string& path) {
    std::ifstream stream(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(stream), std::istreambuf_iterator<char>());
}

void WriteFile(const std::string& path, const std::string& bytes) {
    fs::create_directories(fs::path(path).parent_path());
    std::ofstream(path, std::ios::binary) << bytes;
}

std::string Utf8(const TwString& text) {
    const TwCharBuffer bytes = text.ToUTF8(false);
    return bytes.GetChars() == nullptr
               ? std::string()
               : std::string(bytes.GetChars(), static_cast<std::size_t>(bytes.GetSize()));
}

const std::vector<TwFixtureFile>& GetFixtureFiles() {
    static const std::vector<TwFixtureFile> files = [] {
        std::string library(200000, '\0');
        for (std::size_t i = 0; i < library.size(); ++i) {
            library[i] = static_cast<char>((i * 7919) >> 3);
        }
        return std::vector<TwFixtureFile>{
            {"general/LICENCE.TXT", "Licence terms.\n"},
            {"vst/TwFake.so", library},
            {"vst/twstyle.twrf", "style"},
            {"vst3/TwFake.vst3/Contents/x86_64-linux/TwFake.so", library},
            {"vst3/TwFake.vst3/Contents/x86_64-linux/twstyle.twrf", "style"},
            {"presets/TwFake/TwFakepresets.xml", "<presets/>\n"},
        };
    }();
    return files;
}

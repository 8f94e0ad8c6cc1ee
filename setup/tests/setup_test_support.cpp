// Test helpers of the installer.
#include "setup_test_support.h"

#include "foundation/core/exception.h"
#include "streams/path.h"
#include "testing/read_file.h"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>

namespace fs = std::filesystem;

namespace {

// Variables that would send the system folders elsewhere than the temporary home.
const char* const UnsetVariables[] = {"XDG_DATA_HOME",  "XDG_CONFIG_HOME", "XDG_CACHE_HOME",
                                      "XDG_STATE_HOME", "XDG_DESKTOP_DIR", "XDG_DOCUMENTS_DIR"};

} // namespace

void TwSetupTest::SetUp() {
    fs::create_directories(home + "/tmp");
    for (const char* name : UnsetVariables) {
        environment.Unset(name);
    }
    environment.Set("HOME", home);
    environment.Set("TMPDIR", home + "/tmp");
}

TwString TwSetupTest::Path(const std::string& rest) const {
    return FromNativePath((folder + rest).c_str());
}

void WriteFile(const std::string& path, const std::string& bytes) {
    fs::create_directories(fs::path(path).parent_path());
    std::ofstream(path, std::ios::binary) << bytes;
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

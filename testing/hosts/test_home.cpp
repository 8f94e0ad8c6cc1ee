// A temporary home folder for tests that load plug-in libraries.
#include "testing/hosts/test_home.h"

#include <cstdlib>
#include <filesystem>
#include <system_error>

namespace {

// Builds the folder tree first and redirects each variable right after its folder, overwriting
// values inherited from the environment. When mkdtemp fails, home is a fixed path, which
// create_directories then makes along with the subfolders.
std::string MakeHome() {
    char pattern[] = "/tmp/tw-test-home-XXXXXX";
    const char* made = mkdtemp(pattern);
    const std::string home = made != nullptr ? made : "/tmp/tw-test-home";
    std::error_code ignored;
    const struct {
        const char* variable;
        const char* folder;
    } folders[] = {{"XDG_DATA_HOME", "/.local/share"}, {"XDG_CONFIG_HOME", "/.config"},
                   {"XDG_CACHE_HOME", "/.cache"},      {"XDG_STATE_HOME", "/.local/state"},
                   {"XDG_RUNTIME_DIR", "/.runtime"},   {"TMPDIR", "/tmp"}};
    setenv("HOME", home.c_str(), 1);
    for (const auto& folder : folders) {
        const std::string path = home + folder.folder;
        std::filesystem::create_directories(path, ignored);
        setenv(folder.variable, path.c_str(), 1);
    }
    // Documents and desktop folders come from ~/.config/user-dirs.dirs or fall back to ~.
    unsetenv("XDG_DOCUMENTS_DIR");
    unsetenv("XDG_DESKTOP_DIR");
    return home;
}

// Creating the object redirects the environment; destroying it deletes the whole tree. Errors from
// the deletion are dropped.
struct TemporaryHome {
    std::string path = MakeHome();
    ~TemporaryHome() {
        std::error_code ignored;
        std::filesystem::remove_all(path, ignored);
    }
};

} // namespace

const std::string& TwUseTemporaryTestHome() {
    // The function-local static runs MakeHome on the first call only and is destroyed at process
    // exit, so later calls answer the same folder.
    static const TemporaryHome home;
    return home.path;
}

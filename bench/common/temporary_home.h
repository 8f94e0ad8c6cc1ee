// A temporary home for the benchmarks that reach user folders (stored sizes, settings, presets).
#pragma once

#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

// HOME and the XDG folders (data, config, cache, state) point at one fresh temporary folder
// made on the first call and removed at exit, so that nothing of the user's reaches the measured
// code nor is written into the user's folders. Answers the folder; empty when it could not be
// made (the variables are then left alone).
inline const std::filesystem::path& TwBenchUseTemporaryHome() {
    struct Home {
        Home() {
            char pattern[] = "/tmp/tw_bench_home_XXXXXX";
            const char* made = mkdtemp(pattern);
            if (made == nullptr) {
                return;
            }
            path = made;
            for (const char* variable :
                 {"HOME", "XDG_DATA_HOME", "XDG_CONFIG_HOME", "XDG_CACHE_HOME", "XDG_STATE_HOME"}) {
                setenv(variable, made, 1);
            }
        }
        ~Home() {
            std::error_code ignored;
            if (!path.empty()) {
                std::filesystem::remove_all(path, ignored);
            }
        }
        std::filesystem::path path;
    };
    static const Home home;
    return home.path;
}

// Tests of the built plug-in library TwTestPlugin as hosts find it: its file layout, its exact
// export set and that it unloads on dlclose.
#include "testing/test_plugin/test_plugin.h"
#include "windows/module.h"

#include <gtest/gtest.h>

#include <dlfcn.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

const char* const HostEntries[] = {"VSTPluginMain", "main", "GetPluginFactory", "ModuleEntry",
                                   "ModuleExit"};

std::set<std::string> SplitNames(const std::string& text) {
    std::set<std::string> names;
    std::stringstream stream(text);
    std::string name;
    while (std::getline(stream, name, ',')) {
        if (!name.empty()) {
            names.insert(name);
        }
    }
    return names;
}

// The dynamic symbols the file defines, as nm lists them; "<nm failed>" when it cannot run.
std::set<std::string> DefinedDynamicSymbols(const std::string& file) {
    std::set<std::string> names;
    const std::string command = "nm -D --defined-only '" + file + "' 2>/dev/null";
    std::FILE* pipe = popen(command.c_str(), "r");
    if (pipe == nullptr) {
        return {"<nm failed>"};
    }
    char line[1024];
    while (std::fgets(line, sizeof line, pipe) != nullptr) {
        // "<address> <type> <name>"
        std::istringstream fields(line);
        std::string address, type, name;
        if (fields >> address >> type >> name) {
            names.insert(name);
        }
    }
    if (pclose(pipe) != 0) {
        names.insert("<nm failed>");
    }
    return names;
}

std::string FileBytes(const fs::path& path) {
    std::ifstream stream(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(stream), {});
}

// Whether the two files hold the same bytes (read in large blocks: the libraries are big).
bool SameBytes(const fs::path& first, const fs::path& second) {
    if (fs::file_size(first) != fs::file_size(second)) {
        return false;
    }
    std::ifstream a(first, std::ios::binary);
    std::ifstream b(second, std::ios::binary);
    constexpr std::size_t blockSize = 1 << 20;
    std::vector<char> blockA(blockSize);
    std::vector<char> blockB(blockSize);
    while (a && b) {
        a.read(blockA.data(), blockSize);
        b.read(blockB.data(), blockSize);
        if (a.gcount() != b.gcount() ||
            std::memcmp(blockA.data(), blockB.data(), static_cast<std::size_t>(a.gcount())) != 0) {
            return false;
        }
    }
    return a.eof() && b.eof();
}

// A fresh folder with HOME and XDG_DATA_HOME pointing into it for the scope (the module makes
// its data folder there); removed afterwards.
class ScratchHome {
public:
    ScratchHome() {
        std::string pattern = (fs::temp_directory_path() / "tw_bundle_test_XXXXXX").string();
        if (mkdtemp(pattern.data()) != nullptr) {
            root = pattern;
        }
        Save("HOME", home);
        Save("XDG_DATA_HOME", data);
        setenv("HOME", root.c_str(), 1);
        setenv("XDG_DATA_HOME", (root / ".local/share").c_str(), 1);
    }
    ~ScratchHome() {
        Restore("HOME", home);
        Restore("XDG_DATA_HOME", data);
        std::error_code ignored;
        fs::remove_all(root, ignored);
    }
    ScratchHome(const ScratchHome&) = delete;
    ScratchHome& operator=(const ScratchHome&) = delete;

    fs::path root;

private:
    struct Saved {
        bool present = false;
        std::string value;
    };
    static void Save(const char* variable, Saved& saved) {
        const char* value = std::getenv(variable);
        saved = {value != nullptr, value != nullptr ? value : ""};
    }
    static void Restore(const char* variable, const Saved& saved) {
        if (saved.present) {
            setenv(variable, saved.value.c_str(), 1);
        } else {
            unsetenv(variable);
        }
    }
    Saved home;
    Saved data;
};

TEST(TwBundleTest, LaidOutAsVst3BundleAndVst2File) {
    const fs::path bundleFile = TW_TEST_PLUGIN_VST3_FILE;
    const fs::path vst2File = TW_TEST_PLUGIN_VST2_FILE;
    const fs::path bundle = TW_TEST_PLUGIN_VST3_BUNDLE;
    ASSERT_TRUE(fs::is_regular_file(bundleFile)) << bundleFile;
    ASSERT_TRUE(fs::is_regular_file(vst2File)) << vst2File;

    // <build>/bundle/vst3/TwTestPlugin.vst3/Contents/x86_64-linux/TwTestPlugin.so: the file is
    // named as the bundle folder without ".vst3", and carries no "lib" prefix.
    EXPECT_EQ(bundle.filename(), "TwTestPlugin.vst3");
    EXPECT_EQ(bundle.parent_path().filename(), "vst3");
    EXPECT_EQ(bundle.parent_path().parent_path().filename(), "bundle");
    EXPECT_EQ(bundleFile, bundle / "Contents" / "x86_64-linux" / "TwTestPlugin.so");
    EXPECT_EQ(vst2File, bundle.parent_path().parent_path() / "vst" / "TwTestPlugin.so");
    EXPECT_TRUE(SameBytes(bundleFile, vst2File)) << "the VST 2 file is the same binary";
}

TEST(TwBundleTest, ExportsExactlyTheExportList) {
    const std::set<std::string> expected = SplitNames(TW_TEST_PLUGIN_EXPORTS);
    // The library entry's exports and the interface function are always in the list.
    for (const char* name :
         {"InitDll", "ExitDll", "TwLibraryDLLInitialize", TwTestPluginInfo::InterfaceFunction}) {
        EXPECT_EQ(expected.count(name), 1u) << name;
    }
    // Host entries come together: once one interface's entries are in, so are the other's.
    int hostEntries = 0;
    for (const char* name : HostEntries) {
        hostEntries += static_cast<int>(expected.count(name));
    }
    EXPECT_TRUE(hostEntries == 0 || hostEntries == 5) << TW_TEST_PLUGIN_EXPORTS;

    for (const char* file : {TW_TEST_PLUGIN_VST3_FILE, TW_TEST_PLUGIN_VST2_FILE}) {
        EXPECT_EQ(DefinedDynamicSymbols(file), expected) << file;
    }
}

TEST(TwBundleTest, UnloadsOnDlclose) {
    ScratchHome home;
    ASSERT_FALSE(home.root.empty());
    // A copy of its own, so that no other test's handle of the library keeps it loaded.
    const fs::path library = home.root / "TwTestPlugin.so";
    fs::copy_file(TW_TEST_PLUGIN_VST2_FILE, library);
    const fs::path marker = home.root / "marker.txt";
    setenv(TwTestPluginInfo::MarkerVariable, marker.c_str(), 1);

    void* handle = dlopen(library.c_str(), RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(handle, nullptr) << dlerror();
    auto initialize =
        reinterpret_cast<TwLibraryDLLInitializeFunction>(dlsym(handle, "TwLibraryDLLInitialize"));
    ASSERT_NE(initialize, nullptr);
    // The library makes its module here; its unload step deletes it.
    TwLibraryInitRecord record{nullptr, nullptr, TwString(library.c_str())};
    EXPECT_NE(initialize(&record), nullptr);
    EXPECT_FALSE(fs::exists(marker));

    EXPECT_EQ(dlclose(handle), 0);
    unsetenv(TwTestPluginInfo::MarkerVariable);
    EXPECT_EQ(dlopen(library.c_str(), RTLD_NOW | RTLD_NOLOAD), nullptr)
        << "the library stayed loaded after its last dlclose";
    EXPECT_EQ(FileBytes(marker), "module deleted\n");

    // Loaded again, it starts afresh and unloads again.
    handle = dlopen(library.c_str(), RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(handle, nullptr) << dlerror();
    EXPECT_EQ(dlclose(handle), 0);
    EXPECT_EQ(dlopen(library.c_str(), RTLD_NOW | RTLD_NOLOAD), nullptr);
}

} // namespace

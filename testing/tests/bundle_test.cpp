// Tests of the built plug-in library TwTestPlugin as hosts find it: its file layout, its exact
// export set and that it unloads on dlclose.
#include "testing/child_process.h"
#include "testing/hosts/test_home.h"
#include "testing/hosts/vst2_test_host.h"
#include "testing/hosts/vst3_test_host.h"
#include "testing/test_plugin/test_plugin.h"
#include "windows/module.h"

#include <gtest/gtest.h>

#include <dlfcn.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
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
    const TwCommandResult listed = TwRunCommand(command, std::chrono::minutes(1));
    if (!listed.finished || listed.exitCode != 0) {
        return {"<nm failed>"};
    }
    std::istringstream lines(listed.output);
    std::string line;
    while (std::getline(lines, line)) {
        // "<address> <type> <name>"
        std::istringstream fields(line);
        std::string address, type, name;
        if (fields >> address >> type >> name) {
            names.insert(name);
        }
    }
    return names;
}

std::string FileBytes(const fs::path& path) {
    std::ifstream stream(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << stream.rdbuf();
    return bytes.str();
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
    // A copy of its own, so that no other test's handle of the library keeps it loaded.
    const fs::path folder = fs::path(TwUseTemporaryTestHome()) / "unload_test";
    fs::remove_all(folder);
    fs::create_directories(folder);
    const fs::path library = folder / "TwTestPlugin.so";
    fs::copy_file(TW_TEST_PLUGIN_VST2_FILE, library);
    const fs::path marker = folder / "marker.txt";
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

// Left 0.5 and right -0.25 in; each row sets Invert and Route (normalised: 0 Stereo, 0.5 Swap,
// 1 Mono) and gives the outputs.
struct RoutingCase {
    double invert;
    double route;
    float left;
    float right;
};
constexpr RoutingCase RoutingCases[] = {
    {0.0, 0.0, 0.5f, -0.25f},
    {1.0, 0.0, -0.5f, 0.25f},
    {0.0, 0.5, -0.25f, 0.5f},
    {0.0, 1.0, 0.125f, 0.125f},
};
constexpr int Frames = 64;
// Blocks run after a change, so that any smoothing has settled.
constexpr int SettleBlocks = 8;

// The test plug-in as the host tests rely on it: pass-through at 0 dB, its switch and enumeration
// act on the audio (left 0.5, right -0.25 in), and each note-on is counted in "Notes" and echoed
// as MIDI out.
TEST(TwBundleTest, TestPluginThroughVst3) {
    TwUseTemporaryTestHome();
    TwVst3TestHost host;
    ASSERT_TRUE(host.Load(TW_TEST_PLUGIN_VST3_FILE)) << host.GetError();
    ASSERT_TRUE(host.OpenFactory()) << host.GetError();
    ASSERT_GE(host.FindAudioModuleClass(), 0);
    ASSERT_TRUE(host.CreateInstance()) << host.GetError();
    EXPECT_EQ(host.FindParameter(u"Gain"), TwTestPluginInfo::GainIndex);
    EXPECT_EQ(host.FindParameter(u"Notes"), TwTestPluginInfo::NotesIndex);
    ASSERT_TRUE(host.Start(48000.0, Frames)) << host.GetError();
    ASSERT_EQ(host.OutputChannels(0), 2);
    for (const RoutingCase& c : RoutingCases) {
        host.InputChanges().AddPoint(TwTestPluginInfo::InvertIndex, 0, c.invert);
        host.InputChanges().AddPoint(TwTestPluginInfo::RouteIndex, 0, c.route);
        for (int block = 0; block < SettleBlocks; ++block) {
            std::fill_n(host.Input(0, 0), Frames, 0.5f);
            std::fill_n(host.Input(0, 1), Frames, -0.25f);
            ASSERT_EQ(host.Process(Frames), Vst::kResultOk);
        }
        EXPECT_NEAR(host.Output(0, 0)[Frames - 1], c.left, 1e-5) << c.invert << " " << c.route;
        EXPECT_NEAR(host.Output(0, 1)[Frames - 1], c.right, 1e-5) << c.invert << " " << c.route;
    }
    host.InputEvents().AddNoteOn(3, 2, 60, 100.0f / 127.0f);
    host.InputEvents().AddNoteOff(5, 2, 60);
    host.InputEvents().AddNoteOn(9, 0, 64, 1.0f);
    ASSERT_EQ(host.Process(Frames), Vst::kResultOk);
    ASSERT_EQ(host.OutputEvents().getEventCount(), 2);
    EXPECT_EQ(host.OutputEvents().Events()[0].noteOn.pitch, 60);
    EXPECT_EQ(host.OutputEvents().Events()[0].noteOn.channel, 2);
    EXPECT_NEAR(host.OutputEvents().Events()[0].noteOn.velocity, 100.0 / 127.0, 1e-6);
    EXPECT_EQ(host.OutputEvents().Events()[1].noteOn.pitch, 64);
    EXPECT_NEAR(host.Controller()->getParamNormalized(TwTestPluginInfo::NotesIndex) *
                    TwTestPluginInfo::NotesMaximum,
                2.0, 1e-6);
    host.Stop();
    EXPECT_TRUE(host.ReleaseInstance());
    EXPECT_TRUE(host.Unload());
}

TEST(TwBundleTest, TestPluginThroughVst2) {
    TwUseTemporaryTestHome();
    TwVst2TestHost host;
    ASSERT_TRUE(host.Load(TW_TEST_PLUGIN_VST2_FILE)) << host.GetError();
    AEffect* effect = host.Create();
    ASSERT_NE(effect, nullptr);
    EXPECT_EQ(static_cast<std::uint32_t>(effect->uniqueID), TwTestPluginInfo::UniqueId);
    EXPECT_EQ(host.GetParameterName(TwTestPluginInfo::GainIndex), "Gain");
    EXPECT_EQ(host.CanDo("receiveVstMidiEvent"), 1);
    EXPECT_EQ(host.CanDo("sendVstMidiEvent"), 1);
    host.Start(48000.0f, Frames);
    ASSERT_EQ(host.InputCount(), 2);
    ASSERT_EQ(host.OutputCount(), 2);

    for (const RoutingCase& c : RoutingCases) {
        host.SetParameter(TwTestPluginInfo::InvertIndex, static_cast<float>(c.invert));
        host.SetParameter(TwTestPluginInfo::RouteIndex, static_cast<float>(c.route));
        for (int block = 0; block < SettleBlocks; ++block) {
            std::fill_n(host.Input(0), Frames, 0.5f);
            std::fill_n(host.Input(1), Frames, -0.25f);
            host.ProcessReplacing(Frames);
        }
        EXPECT_NEAR(host.Output(0)[Frames - 1], c.left, 1e-5) << c.invert << " " << c.route;
        EXPECT_NEAR(host.Output(1)[Frames - 1], c.right, 1e-5) << c.invert << " " << c.route;
    }

    host.ClearRecords();
    host.SendMidi({TwVst2TestHost::NoteOn(3, 2, 60, 100), TwVst2TestHost::NoteOff(5, 2, 60),
                   TwVst2TestHost::NoteOn(9, 0, 64, 127)});
    host.ProcessReplacing(Frames);
    EXPECT_NEAR(host.GetParameter(TwTestPluginInfo::NotesIndex) * TwTestPluginInfo::NotesMaximum,
                2.0, 1e-3);
    ASSERT_EQ(host.MidiOut().size(), 2u);
    // The runtime reads a velocity byte v as (v - 1) / 127; the echo writes velocity x 127.
    const unsigned char echoes[2][3] = {{0x92, 60, 99}, {0x90, 64, 126}};
    for (int event = 0; event < 2; ++event) {
        for (int i = 0; i < 3; ++i) {
            EXPECT_EQ(host.MidiOut()[event].data[i], echoes[event][i]) << event << " " << i;
        }
    }
}

} // namespace

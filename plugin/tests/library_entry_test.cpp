// Tests of the library entry, the exports and the deliverable module: a real deliverable library
// loaded with dlopen, its module made through "TwLibraryDLLInitialize", and the documentation
// rows of the module class.
#include "plugin/library_entry.h"

#include "foundation/core/memory.h"
#include "plugin/module.h"
#include "streams/memory_stream.h"
#include "streams/std_file_stream.h"
#include "windows/dynamic_library.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <dlfcn.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

// The probe record of the test deliverable (plugin/tests/entry_library/test_deliverable.cpp).
struct TwEntryProbe {
    TwModule* module;
    const TwMemoryFunctions* memoryFunctions;
    TwSynchronizer* globalLock;
    TwWindows* windows;
    int documentationFileCount;
    bool keepFocusDefault;
    bool loadFailed;
};

namespace {

using ProbeFunction = void (*)(TwEntryProbe*);
using DataFolderFunction = void (*)(TwString*);
using BoolFunction = bool (*)();

std::string ToStd(const TwString& text) {
    std::string result;
    for (int i = 0; i < text.GetLength(); ++i) {
        result.push_back(static_cast<char>(text.GetAt(i)));
    }
    return result;
}

// A temporary folder holding a copy of the test deliverable (each copy is a library of its
// own, with its own state), with HOME and XDG_DATA_HOME pointing into it.
class DeliverableCopy {
public:
    explicit DeliverableCopy(const std::string& fileName) {
        char pattern[] = "/tmp/tw_entry_test_XXXXXX";
        root = mkdtemp(pattern);
        libraryPath = root / fileName;
        fs::copy_file(TW_PLUGIN_ENTRY_TEST_LIBRARY, libraryPath);
        dataHome = root / "data";
        fs::create_directories(dataHome);
        for (const char* variable : {"HOME", "XDG_DATA_HOME"}) {
            const char* value = std::getenv(variable);
            saved.emplace_back(variable, value ? std::optional<std::string>(value) : std::nullopt);
        }
        setenv("HOME", root.c_str(), 1);
        setenv("XDG_DATA_HOME", dataHome.c_str(), 1);
    }
    ~DeliverableCopy() {
        for (const auto& [variable, value] : saved) {
            if (value) {
                setenv(variable.c_str(), value->c_str(), 1);
            } else {
                unsetenv(variable.c_str());
            }
        }
        std::error_code ignored;
        fs::remove_all(root, ignored);
    }

    fs::path root;
    fs::path libraryPath;
    fs::path dataHome;

private:
    std::vector<std::pair<std::string, std::optional<std::string>>> saved;
};

TwEntryProbe Probe(const TwDynamicLibrary& library) {
    auto probe = reinterpret_cast<ProbeFunction>(library.GetFunction("TwTestEntryProbe"));
    TwEntryProbe result{};
    probe(&result);
    return result;
}

// A resource library file with one item "twfile".
void WriteResourceFile(const fs::path& path) {
    const std::string directory = "<solution><resources><resource id=\"twfile\" offset=\"0\" "
                                  "size=\"4\"/></resources></solution>";
    std::vector<std::uint8_t> block(12, 0);
    block[4] = static_cast<std::uint8_t>(directory.size());
    block[8] = 4;
    block.insert(block.end(), directory.begin(), directory.end());
    block.insert(block.end(), {'f', 'i', 'l', 'e'});
    TwMemoryStream source;
    source.AttachBuffer(block.data(), static_cast<std::int32_t>(block.size()));
    TwResourceLibrary library;
    library.LoadFromMemory(source);
    TwStdFileStream file(path.c_str(),
                         TwStdFileStream::Mode::Write | TwStdFileStream::Mode::Create);
    library.SaveToStream(file);
}

void ReservedMarker() {}

} // namespace

TEST(TwLibraryEntryTest, LoadingAndUnloadingMakesNoModuleAndShowsNothing) {
    DeliverableCopy copy("TwEqualizer.so");
    testing::internal::CaptureStderr();
    {
        TwDynamicLibrary library(copy.libraryPath.c_str());
        for (const char* name : {"InitDll", "ExitDll", "TwLibraryDLLInitialize"}) {
            EXPECT_NE(library.GetFunction(name), nullptr) << name;
        }
        EXPECT_TRUE(reinterpret_cast<BoolFunction>(library.GetFunction("InitDll"))());
        EXPECT_TRUE(reinterpret_cast<BoolFunction>(library.GetFunction("ExitDll"))());
        const TwEntryProbe probe = Probe(library);
        EXPECT_EQ(probe.module, nullptr);
        EXPECT_FALSE(probe.loadFailed);
        EXPECT_FALSE(probe.keepFocusDefault);
        EXPECT_EQ(probe.documentationFileCount, 0);
    }
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
}

TEST(TwLibraryEntryTest, DLLLoadedMakesTheLibraryModuleOnceWithTheHostsTables) {
    DeliverableCopy copy("TwEqualizer.so");
    // A built-in block is present, so a resource file beside the library is never read.
    WriteResourceFile(copy.root / "TwEqualizer.twrf");

    TwWindowsModule host;
    std::unique_ptr<TwDynamicLibrary> library = host.LoadFrameworkLibrary(copy.libraryPath.c_str());
    TwModule* module = library->GetModule();
    ASSERT_NE(module, nullptr);

    TwEntryProbe probe = Probe(*library);
    EXPECT_EQ(probe.module, module);
    const TwMemoryFunctions& hostTable = GetMemoryFunctions();
    EXPECT_EQ(probe.memoryFunctions->Allocate, hostTable.Allocate);
    EXPECT_EQ(probe.memoryFunctions->Release, hostTable.Release);
    EXPECT_EQ(probe.memoryFunctions->Reallocate, hostTable.Reallocate);
    EXPECT_EQ(probe.globalLock, &GetGlobalLock());
    EXPECT_EQ(probe.documentationFileCount, 3);
    EXPECT_TRUE(probe.keepFocusDefault);

    EXPECT_EQ(ToStd(module->GetPath()), copy.libraryPath.string());
    EXPECT_EQ(ToStd(module->GetName()), "TwEqualizer");
    EXPECT_EQ(module->GetResources().GetResources().Count(), 1);
    EXPECT_TRUE(module->GetResources().IsDataBorrowed());
    EXPECT_EQ(ToStd(module->GetResources().GetResources()[0]->id), "twpresets");
    TwServiceArgument argument;
    EXPECT_EQ(module->CallService("TwWindowsConfiguration", argument), 0);

    // The audio plug-ins of the library reach the module's data folder.
    TwString folder;
    reinterpret_cast<DataFolderFunction>(library->GetFunction("TwTestEntryDataFolder"))(&folder);
    const fs::path expected = copy.dataHome / "Tarvelwork" / "TwEqualizer";
    EXPECT_EQ(ToStd(folder), expected.string());
    EXPECT_TRUE(fs::is_directory(expected));

    // A second hand-over only replaces table and lock and answers the same module.
    auto initialize = reinterpret_cast<TwLibraryDLLInitializeFunction>(
        library->GetFunction("TwLibraryDLLInitialize"));
    TwMemoryFunctions otherTable = hostTable;
    otherTable.Reserved1 = &ReservedMarker;
    TwLock otherLock;
    TwLibraryInitRecord record{&otherTable, &otherLock, TwString("/elsewhere/Other.so")};
    EXPECT_EQ(initialize(&record), module);
    probe = Probe(*library);
    EXPECT_EQ(probe.memoryFunctions->Reserved1, &ReservedMarker);
    EXPECT_EQ(probe.globalLock, &otherLock);
    EXPECT_EQ(probe.documentationFileCount, 3);
    EXPECT_EQ(ToStd(module->GetPath()), copy.libraryPath.string());
    EXPECT_EQ(initialize(nullptr), nullptr);

    // Back to the host's own, before the lock above goes.
    host.DLLLoaded(*library);
    EXPECT_EQ(library->GetModule(), module);
    EXPECT_EQ(Probe(*library).globalLock, &GetGlobalLock());
}

TEST(TwLibraryEntryTest, WindowSystemIsHandedToTheLibraryWhenOneExists) {
    DeliverableCopy copy("TwTuner.so");
    int windowsObject = 0;
    TwSetWindows(reinterpret_cast<TwWindows*>(&windowsObject));
    TwWindowsModule host;
    std::unique_ptr<TwDynamicLibrary> library = host.LoadFrameworkLibrary(copy.libraryPath.c_str());
    TwSetWindows(nullptr);
    ASSERT_NE(library->GetModule(), nullptr);
    EXPECT_EQ(Probe(*library).windows, reinterpret_cast<TwWindows*>(&windowsObject));
    // The library did not make it, so unloading leaves it alone; clear it before it goes.
    TwServiceArgument clear = TwServiceArgument::FromPointer(nullptr);
    EXPECT_EQ(library->CallService("TwWindowsConfiguration", clear), 0);
    EXPECT_EQ(Probe(*library).windows, nullptr);
}

TEST(TwLibraryEntryTest, UnloadingTheProcessDeletesTheModuleAndShowsNothing) {
    DeliverableCopy copy("TwEqualizer.so");
    const fs::path marker = copy.root / "marker.txt";
    setenv("TW_ENTRY_TEST_MARKER", marker.c_str(), 1);
    // The library's unload step runs when the process ends at the latest (a library with
    // process-unique symbols is never unloaded earlier); a child process shows it.
    EXPECT_EXIT(
        {
            TwWindowsModule host;
            std::unique_ptr<TwDynamicLibrary> library =
                host.LoadFrameworkLibrary(copy.libraryPath.c_str());
            std::exit(library->GetModule() != nullptr ? 0 : 1);
        },
        testing::ExitedWithCode(0), testing::Not(testing::HasSubstr("Fatal exception")));
    unsetenv("TW_ENTRY_TEST_MARKER");
    std::ifstream stream(marker);
    std::ostringstream bytes;
    bytes << stream.rdbuf();
    const std::string marks = bytes.str();
    EXPECT_EQ(marks, "module deleted\n");
}

struct DocumentationRow {
    TwDocumentationSet documentation;
    std::vector<std::string> paths;
};

void PrintTo(const DocumentationRow& row, std::ostream* out) {
    *out << row.paths.front();
}

class TwModuleDocumentationTest : public testing::TestWithParam<DocumentationRow> {};

TEST_P(TwModuleDocumentationTest, EachInitialisationAppendsItsRowOnce) {
    TwStringList& includeFiles = TwGetDocumentationIncludeFiles();
    includeFiles.Clear();
    TwSetControlKeepFocusDefault(false);
    Module module(GetParam().documentation);
    module.Initialize();
    std::vector<std::string> appended;
    for (int i = 0; i < includeFiles.Count(); ++i) {
        appended.push_back(ToStd(includeFiles[i]));
    }
    EXPECT_EQ(appended, GetParam().paths);
    EXPECT_TRUE(TwGetControlKeepFocusDefault());
    EXPECT_EQ(module.GetServiceCount(), 3);
    includeFiles.Clear();
    TwSetControlKeepFocusDefault(false);
}

INSTANTIATE_TEST_SUITE_P(
    Rows, TwModuleDocumentationTest,
    testing::Values(DocumentationRow{TwDocumentationSet::Equalizer,
                                     {"/GENDOC_EQ.txt", "/GENDOC_MULTIPARAM.txt",
                                      "/GENDOC_MIDI.txt"}},
                    DocumentationRow{TwDocumentationSet::MultiparameterAndMIDI,
                                     {"/GENDOC_MULTIPARAM.txt", "/GENDOC_MIDI.txt"}},
                    DocumentationRow{TwDocumentationSet::MIDI, {"/GENDOC_MIDI.txt"}}));

// Tests of the library entry, the exports and the deliverable module: a real deliverable library
// loaded with dlopen, its module made through "TwLibraryDLLInitialize", and the documentation
// rows of the module class.
#include "plugin/library_entry.h"

#include "foundation/core/memory.h"
#include "plugin/module.h"
#include "testing/bounded_wait.h"
#include "testing/resource_file.h"
#include "testing/string_text.h"
#include "testing/temporary_folder.h"
#include "windows/dynamic_library.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <dlfcn.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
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

// A temporary home holding a copy of the test deliverable (each copy is a library of its own,
// with its own state).
struct DeliverableCopy {
    explicit DeliverableCopy(const std::string& fileName)
        : home("tw_entry_test"), root(home.GetRoot()), libraryPath(root / fileName),
          dataHome(home.GetDataHome()) {
        fs::copy_file(TW_PLUGIN_ENTRY_TEST_LIBRARY, libraryPath);
    }

    TemporaryHome home;
    fs::path root;
    fs::path libraryPath;
    fs::path dataHome;
};

TwEntryProbe Probe(const TwDynamicLibrary& library) {
    auto probe = reinterpret_cast<ProbeFunction>(library.GetFunction("TwTestEntryProbe"));
    TwEntryProbe result{};
    probe(&result);
    return result;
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

    EXPECT_EQ(Utf8(module->GetPath()), copy.libraryPath.string());
    EXPECT_EQ(Utf8(module->GetName()), "TwEqualizer");
    EXPECT_EQ(module->GetResources().GetResources().Count(), 1);
    EXPECT_TRUE(module->GetResources().IsDataBorrowed());
    EXPECT_EQ(Utf8(module->GetResources().GetResources()[0]->id), "twpresets");
    TwServiceArgument argument;
    EXPECT_EQ(module->CallService("TwWindowsConfiguration", argument), 0);

    // The audio plug-ins of the library reach the module's data folder.
    TwString folder;
    reinterpret_cast<DataFolderFunction>(library->GetFunction("TwTestEntryDataFolder"))(&folder);
    const fs::path expected = copy.dataHome / "Tarvelwork" / "TwEqualizer";
    EXPECT_EQ(Utf8(folder), expected.string());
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
    EXPECT_EQ(Utf8(module->GetPath()), copy.libraryPath.string());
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
            TwWaitBound child("loading and unloading the library");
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
    // A host that closes its last instance gets a new module for the next one, in the same
    // process: the list stays as it was.
    Module nextModule(GetParam().documentation);
    nextModule.Initialize();
    std::vector<std::string> appended;
    for (int i = 0; i < includeFiles.Count(); ++i) {
        appended.push_back(Utf8(includeFiles[i]));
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
                                     {"GENDOC_EQ.txt", "GENDOC_MULTIPARAM.txt", "GENDOC_MIDI.txt"}},
                    DocumentationRow{TwDocumentationSet::MultiparameterAndMIDI,
                                     {"GENDOC_MULTIPARAM.txt", "GENDOC_MIDI.txt"}},
                    DocumentationRow{TwDocumentationSet::MIDI, {"GENDOC_MIDI.txt"}}));

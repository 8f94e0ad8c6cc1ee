// Tests of loading framework libraries: errors of an unloaded library, exports, and the
// hand-over of memory functions, global lock and window system to a loaded library's module.
#include "windows/dynamic_library.h"

#include "foundation/core/exception.h"
#include "testing/exception_message.h"
#include "testing/resource_file.h"
#include "testing/string_text.h"
#include "windows/module.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace {

using GetRecordFunction = int (*)(const TwMemoryFunctions**, TwSynchronizer**, TwString*);
using GetWindowsFunction = TwWindows* (*)();

} // namespace

TEST(TwDynamicLibraryTest, AnUnloadedLibraryRefusesEveryOperation) {
    TwDynamicLibrary library;
    TwServiceArgument argument;
    const std::string notLoaded = "Dynamic link library has not been loaded.";
    // The loaded check comes before any look-up, so all three operations give the same message
    // whatever name is asked for.
    EXPECT_EQ(MessageOf([&] { library.CheckLoaded(); }), notLoaded);
    EXPECT_EQ(MessageOf([&] { (void)library.GetFunction("InitDll"); }), notLoaded);
    EXPECT_EQ(MessageOf([&] { (void)library.CallService("TwWindowsConfiguration", argument); }),
              notLoaded);

    const std::string failed = MessageOf([&] { library.Load("/nonexistent/library.so"); });
    // rfind with position 0 tests only for a prefix, because the system loader's own explanation
    // may follow the fixed text.
    EXPECT_EQ(failed.rfind("Could not load dynamic link library \"/nonexistent/library.so\".", 0),
              0u)
        << failed;
    // A failed Load leaves the object in the same state as one that was never loaded.
    EXPECT_FALSE(library.IsLoaded());
}

TEST(TwDynamicLibraryTest, ALibraryWithoutModuleHasNoServices) {
    // The C library is loaded already; it has exports but no framework module.
    TwDynamicLibrary library("libc.so.6");
    EXPECT_NE(library.GetFunction("strlen"), nullptr);
    // A missing export gives null instead of an exception, so callers have to check the pointer
    // before they call it.
    EXPECT_EQ(library.GetFunction("TwNoSuchExport"), nullptr);
    TwWindowsModule module;
    module.DLLLoaded(library); // no "TwLibraryDLLInitialize": nothing happens
    EXPECT_EQ(library.GetModule(), nullptr);
    TwServiceArgument argument;
    // Loaded but without a module is a separate error from not loaded, as the message shows.
    EXPECT_EQ(MessageOf([&] { (void)library.CallService("TwWindowsConfiguration", argument); }),
              "The library does not support Tarvelwork service access.");
}

TEST(TwDynamicLibraryTest, DLLLoadedHandsOverTablesAndTheWindowSystem) {
    const std::string libraryPath = TW_WINDOWS_TEST_LIBRARY;
    TwWindowsModule host;
    // The host module is initialised before it loads the library, since its own tables and lock
    // are what it hands over.
    host.Initialize();
    std::unique_ptr<TwDynamicLibrary> library = host.LoadFrameworkLibrary(libraryPath.c_str());
    ASSERT_TRUE(library->IsLoaded());
    TwModule* libraryModule = library->GetModule();
    ASSERT_NE(libraryModule, nullptr);
    EXPECT_EQ(Utf8(libraryModule->GetPath()), libraryPath);
    // The module is named after the file without folder and last extension: a path ending in
    // "x/sample.so" gives "sample".
    EXPECT_EQ(Utf8(libraryModule->GetName()), std::filesystem::path(libraryPath).stem().string());

    // The export comes back as an untyped pointer. Nothing checks the signature, so the aliases at
    // the top must match the functions in the test library exactly.
    auto getRecord =
        reinterpret_cast<GetRecordFunction>(library->GetFunction("TwTestLibraryGetRecord"));
    auto getWindows =
        reinterpret_cast<GetWindowsFunction>(library->GetFunction("TwTestLibraryGetWindows"));
    ASSERT_NE(getRecord, nullptr);
    ASSERT_NE(getWindows, nullptr);
    const TwMemoryFunctions* memoryFunctions = nullptr;
    TwSynchronizer* globalLock = nullptr;
    TwString path;
    // The library reports how many hand-overs it has seen. Only a lower bound is certain for the
    // first reading, so the later check compares against this value.
    const int callsBefore = getRecord(&memoryFunctions, &globalLock, &path);
    EXPECT_GE(callsBefore, 1);
    // Addresses are compared, not contents: the library must use the host's own table and lock,
    // since equal copies would not be shared.
    EXPECT_EQ(memoryFunctions, &GetMemoryFunctions());
    EXPECT_EQ(globalLock, &GetGlobalLock());
    EXPECT_EQ(Utf8(path), libraryPath);

    // No window system yet: no configuration is sent.
    ASSERT_EQ(TwGetWindows(), nullptr);
    EXPECT_EQ(getWindows(), nullptr);

    // With one, a second hand-over shares it; the library answers the same module.
    int windowsObject = 0;
    // The int only lends its address as a recognisable pointer. No TwWindows exists behind it, so
    // neither side may call through it here.
    TwSetWindows(reinterpret_cast<TwWindows*>(&windowsObject));
    host.DLLLoaded(*library);
    // Handing over again must not create a second module; the pointer taken after the first load
    // remains the current one.
    EXPECT_EQ(library->GetModule(), libraryModule);
    EXPECT_EQ(getRecord(&memoryFunctions, &globalLock, &path), callsBefore + 1);
    EXPECT_EQ(getWindows(), reinterpret_cast<TwWindows*>(&windowsObject));

    // The library's services are reached through the library object, without case.
    TwServiceArgument clear = TwServiceArgument::FromPointer(nullptr);
    // Sending a null pointer as configuration clears the library's window system, which the next
    // check reads back. The name is written in lower case on purpose.
    EXPECT_EQ(library->CallService("twwindowsconfiguration", clear), 0);
    EXPECT_EQ(getWindows(), nullptr);
    // An unknown service is reported by a return value, unlike the missing module or missing
    // library, which throw.
    EXPECT_EQ(library->CallService("TwNoSuchService", clear), TwModule::ServiceNotFound);
    // The global still points to a local variable, and this test itself requires it to be null at
    // the start, so it must be reset before returning.
    TwSetWindows(nullptr);
}

TEST(TwDynamicLibraryTest, ALibraryWithoutBuiltInResourcesReadsTheFileOfItsNameBesideIt) {
    // mkdtemp writes the chosen name over the six X characters, so the pattern has to be a
    // writable array and not a pointer to a literal.
    char pattern[] = "/tmp/tw_library_test_XXXXXX";
    const std::filesystem::path root = mkdtemp(pattern);
    // The only dot lies before the last separator: the extension is appended.
    const std::filesystem::path folder = root / "a.b";
    std::filesystem::create_directories(folder);
    std::filesystem::copy_file(TW_WINDOWS_TEST_LIBRARY, folder / "file");
    // Searching the whole path for the last dot would cut "a.b/file" down to "a" and look for
    // "a.twrf" in the wrong folder.
    WriteResourceFile(folder / "file.twrf");
    {
        // The inner scope destroys library and host before the folder holding their files is
        // removed.
        TwWindowsModule host;
        std::unique_ptr<TwDynamicLibrary> library =
            host.LoadFrameworkLibrary((folder / "file").c_str());
        TwModule* libraryModule = library->GetModule();
        ASSERT_NE(libraryModule, nullptr);
        EXPECT_EQ(Utf8(libraryModule->GetPath()), (folder / "file").string());
        EXPECT_EQ(Utf8(libraryModule->GetName()), "file");
        ASSERT_EQ(libraryModule->GetResources().GetResources().Count(), 1);
        EXPECT_EQ(Utf8(libraryModule->GetResources().GetResources()[0]->id), "twfile");
        // The resources were read from a file, so the module holds the data itself; borrowed data
        // would point into memory owned elsewhere.
        EXPECT_FALSE(libraryModule->GetResources().IsDataBorrowed());
    }
    std::filesystem::remove_all(root);
}

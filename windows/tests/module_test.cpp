// Tests of the module objects: services, initialisation, the data folder, the one module of the
// process and its built-in resources.
#include "windows/module.h"

#include "foundation/records/startup_globals.h"
#include "testing/bounded_wait.h"
#include "testing/string_text.h"
#include "testing/temporary_folder.h"
#include "windows/dynamic_library.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <ostream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace fs = std::filesystem;

namespace {

// A resource library block: header, plain XML directory, data; one item per {id, content}.
std::vector<std::uint8_t>
MakeResourceBlock(const std::vector<std::pair<std::string, std::string>>& items) {
    // Each item's offset is the size of the data gathered before it, so the contents lie end to
    // end in the order given. With "<presets/>" (10 bytes) followed by "hello", the entries read
    // offset 0, size 10 and offset 10, size 5. Ids go into the XML unescaped, so they must hold no
    // quotes or markup.
    std::string directory = "<solution><resources>";
    std::string data;
    for (const auto& [id, content] : items) {
        directory += "<resource id=\"" + id + "\" offset=\"" + std::to_string(data.size()) +
                     "\" size=\"" + std::to_string(content.size()) + "\"/>";
        data += content;
    }
    directory += "</resources></solution>";
    std::vector<std::uint8_t> block;
    // Writes the low byte first, whatever the byte order of the machine: 0x0102 becomes 02 01 00
    // 00.
    auto putWord = [&](std::uint32_t word) {
        for (int shift = 0; shift < 32; shift += 8) {
            block.push_back(static_cast<std::uint8_t>(word >> shift));
        }
    };
    // Three words make a header of 12 bytes: zero, the directory's size, the data's size.
    // DamagedBuiltInBlockLeavesNoResources relies on this when it cuts a block to 12 bytes and
    // patches byte 4.
    putWord(0);
    putWord(static_cast<std::uint32_t>(directory.size()));
    putWord(static_cast<std::uint32_t>(data.size()));
    block.insert(block.end(), directory.begin(), directory.end());
    block.insert(block.end(), data.begin(), data.end());
    return block;
}

// The parent folders come first because an output stream does not create them. The temporary
// stream closes at the end of its statement, so the text is written out before the code under test
// looks for it.
void WriteFile(const fs::path& path, const std::string& text) {
    fs::create_directories(path.parent_path());
    std::ofstream(path) << text;
}

// A missing file reads as an empty string, just like an empty one. Callers compare with texts that
// are not empty, so a lost file fails the check.
std::string ReadFile(const fs::path& path) {
    std::ifstream stream(path);
    std::ostringstream bytes;
    bytes << stream.rdbuf();
    return bytes.str();
}

// Records what the overridable operations receive.
class RecordingModule : public TwWindowsModule {
public:
    // Counts the call and still runs the base initialisation, so the tests work on a fully set up
    // module.
    void Initialize() override {
        ++initializeCount;
        TwWindowsModule::Initialize();
    }
    void RegisterAllPlugins(const TwString& text) override { registeredText = Utf8(text); }
    void RegisterStyle(bool flag) override { registerStyleFlags.push_back(flag); }

    int initializeCount = 0;
    // The start value tells "never called" from "called with an empty text", which a null argument
    // produces.
    std::string registeredText = "<none>";
    std::vector<bool> registerStyleFlags;
};

// Atomic because the factory may be entered from several threads at once in the concurrency test;
// a second creation must be counted, not lost.
std::atomic<int> factoryCalls{0};

std::unique_ptr<TwModule> MakeRecordingModule() {
    ++factoryCalls;
    return std::make_unique<RecordingModule>();
}

// Any address stands for a window system object: the pointer is only passed on.
TwWindows* FakeWindows(int& object) {
    return reinterpret_cast<TwWindows*>(&object);
}

} // namespace

TEST(TwModuleTest, ServicesAreFoundWithoutCaseAndUnknownNamesAnswerMinusOne) {
    RecordingModule module;
    module.Initialize();
    EXPECT_EQ(module.GetServiceCount(), 3);

    int windowsObject = 0;
    TwServiceArgument configuration = TwServiceArgument::FromPointer(FakeWindows(windowsObject));
    // The pointer handed over here becomes the process-wide one that TwGetWindows answers, so it
    // outlives this call and has to be cleared before the local object goes.
    EXPECT_EQ(module.CallService("twwindowsconfiguration", configuration), 0);
    EXPECT_EQ(TwGetWindows(), FakeWindows(windowsObject));
    // Received through the service: the module does not own it and leaves it at destruction.
    EXPECT_TRUE(module.CreateWindows(nullptr, nullptr));
    EXPECT_FALSE(module.OwnsWindows());

    TwServiceArgument styleName = TwServiceArgument::FromPointer("Default");
    EXPECT_EQ(module.CallService("TwWindowsCreateStyle", styleName), 0);

    // The register-style service reads its argument as a flag: a non-null pointer means true, null
    // means false. The object behind the address plays no part.
    TwServiceArgument flagSet = TwServiceArgument::FromPointer(&windowsObject);
    TwServiceArgument flagClear = TwServiceArgument::FromPointer(nullptr);
    EXPECT_EQ(module.CallService("TWWINDOWSREGISTERSTYLE", flagSet), 0);
    EXPECT_EQ(module.CallService("TwWindowsRegisterStyle", flagClear), 0);
    EXPECT_EQ(module.registerStyleFlags, (std::vector<bool>{true, false}));

    TwServiceArgument pluginsText = TwServiceArgument::FromPointer("all of them");
    EXPECT_EQ(module.CallService("twregisterallplugins", pluginsText), 0);
    EXPECT_EQ(module.registeredText, "all of them");
    // A null text arrives as an empty string, replacing the "all of them" recorded by the call
    // before.
    EXPECT_EQ(module.CallService("TwRegisterAllPlugins", flagClear), 0);
    EXPECT_EQ(module.registeredText, "");

    EXPECT_EQ(module.CallService("TwNoSuchService", flagClear), TwModule::ServiceNotFound);
    // One extra letter is enough for a miss: the whole name has to match, not just its beginning.
    EXPECT_EQ(module.CallService("TwWindowsConfigurationX", flagClear), TwModule::ServiceNotFound);

    // The pointer is shared by the whole process and refers to a local variable, so it must not
    // survive this test. Clearing it also sets up the next check.
    TwSetWindows(nullptr);
    // Without an object the window system is not available in this build.
    EXPECT_FALSE(module.CreateWindows(nullptr, nullptr));
}

TEST(TwModuleTest, DestroyingAModuleLeavesAWindowSystemItDidNotMake) {
    int windowsObject = 0;
    {
        // The inner scope ends the module's life before the check below, which then sees what its
        // destructor left behind.
        TwWindowsModule module;
        module.Initialize();
        TwServiceArgument argument = TwServiceArgument::FromPointer(FakeWindows(windowsObject));
        module.CallService("TwWindowsConfiguration", argument);
    }
    EXPECT_EQ(TwGetWindows(), FakeWindows(windowsObject));
    TwSetWindows(nullptr);
}

// Names need not be unique: the same one is registered until the table is full, and each
// registration takes an entry of its own. One more is refused instead of replacing an earlier
// entry. As the duplicates share one function, the call does not show which of them answers.
TEST(TwModuleTest, ServiceTableHoldsSixtyFourEntries) {
    TwModule module;
    auto service = [](TwModule&, TwServiceArgument&) -> std::intptr_t { return 7; };
    for (int i = 0; i < TwModule::MaximumServiceCount; ++i) {
        EXPECT_TRUE(module.RegisterService("Service", service));
    }
    EXPECT_FALSE(module.RegisterService("Late", service));
    EXPECT_EQ(module.GetServiceCount(), TwModule::MaximumServiceCount);
    TwServiceArgument argument;
    EXPECT_EQ(module.CallService("service", argument), 7);
    EXPECT_EQ(module.CallService("Late", argument), TwModule::ServiceNotFound);
}

TEST(TwModuleTest, InitializeTakesPathAndNameFromTheImageAndKeepsANameSetBefore) {
    // On Linux /proc/self/exe is a link to the running program. Resolving it gives the real path,
    // which is what the module has to report.
    const std::string program = fs::canonical("/proc/self/exe").string();
    TwModule named;
    named.SetInstance(TwGetProgramInstance());
    named.SetName("TwEqualizer");
    // Unlike the name, a path set beforehand does not last: Initialize replaces it with that of
    // the image.
    named.SetPath("/somewhere/else.so");
    named.Initialize();
    EXPECT_EQ(Utf8(named.GetPath()), program);
    EXPECT_EQ(Utf8(named.GetName()), "TwEqualizer");

    TwModule unnamed;
    unnamed.Initialize(); // a null instance stands for the program too
    EXPECT_EQ(Utf8(unnamed.GetPath()), program);
    EXPECT_EQ(Utf8(unnamed.GetName()), fs::path(program).stem().string());
}

TEST(TwModuleTest, GetModuleFileNameOfAnAddressOutsideEveryImageIsEmpty) {
    // A stack address belongs to no loaded program or library, so there is no file to name.
    int onTheStack = 0;
    EXPECT_TRUE(TwGetModuleFileName(&onTheStack).IsEmpty());
}

// A starting state of the data home: which of the two folders exist before the path is asked for.
struct DataFolderCase {
    const char* description;
    bool oldPresent;
    bool newPresent;
};

// GoogleTest finds this function by its name and the argument's type, and prints the description
// instead of raw bytes when a case fails.
void PrintTo(const DataFolderCase& layout, std::ostream* out) {
    *out << layout.description;
}

class TwModuleDataPathTest : public testing::TestWithParam<DataFolderCase> {};

TEST_P(TwModuleDataPathTest, MovesTheOlderLayoutIntoTheMakerFolder) {
    const DataFolderCase& layout = GetParam();
    TemporaryHome home;
    const fs::path oldFolder = home.GetDataHome() / "TwEqualizer";
    const fs::path newFolder = home.GetDataHome() / "Tarvelwork" / "TwEqualizer";
    if (layout.oldPresent) {
        // The two layouts hold different texts under the same file name, so the content tells
        // which copy survived. The file in "sub" shows that nested folders are carried over too.
        WriteFile(oldFolder / "GlobalConfiguration.xml", "old");
        WriteFile(oldFolder / "sub" / "a.winstate", "old state");
    }
    if (layout.newPresent) {
        WriteFile(newFolder / "GlobalConfiguration.xml", "new");
        WriteFile(newFolder / "Style.cfg", "new style");
    }

    // Asking for the path is what does the move. With both folders present,
    // GlobalConfiguration.xml stays "new", sub/a.winstate arrives from the older folder and
    // Style.cfg is left as it was.
    const TwString path = TwModule::GetDataPath("TwEqualizer");
    EXPECT_EQ(Utf8(path), newFolder.string()) << layout.description;
    EXPECT_TRUE(fs::is_directory(newFolder));
    EXPECT_FALSE(fs::exists(oldFolder));
    if (layout.oldPresent) {
        // Files only the older layout had are kept; what the current folder holds is newer.
        EXPECT_EQ(ReadFile(newFolder / "GlobalConfiguration.xml"),
                  layout.newPresent ? "new" : "old");
        EXPECT_EQ(ReadFile(newFolder / "sub" / "a.winstate"), "old state");
    }
    if (layout.newPresent) {
        EXPECT_EQ(ReadFile(newFolder / "Style.cfg"), "new style");
    }
    // With nothing to move, the call itself makes the folder and puts nothing into it.
    if (!layout.oldPresent && !layout.newPresent) {
        EXPECT_TRUE(fs::is_empty(newFolder));
    }
}

INSTANTIATE_TEST_SUITE_P(Layouts, TwModuleDataPathTest,
                         testing::Values(DataFolderCase{"old only", true, false},
                                         DataFolderCase{"neither", false, false},
                                         DataFolderCase{"both", true, true},
                                         DataFolderCase{"new only", false, true}));

// Joined to the data home, these names mean that folder itself or its parent. Treating one as an
// older layout would carry off the data of other programs, so the foreign file is checked after
// each name.
TEST(TwModuleTest, DataPathOfANameThatIsNoPlainFolderMovesNothing) {
    TemporaryHome home;
    WriteFile(home.GetDataHome() / "other" / "keep.txt", "other program's data");
    for (const char* name : {"", ".", ".."}) {
        (void)TwModule::GetDataPath(name);
        EXPECT_EQ(ReadFile(home.GetDataHome() / "other" / "keep.txt"), "other program's data")
            << name;
    }
    EXPECT_TRUE(fs::is_directory(home.GetDataHome() / "Tarvelwork"));
}

// A folder cannot be merged onto a file of the same name. Neither side may be lost then: the older
// folder keeps its only copy and the file in the newer one stays untouched.
TEST(TwModuleTest, DataPathKeepsTheOlderFolderWhenItsFilesCannotAllBeMerged) {
    TemporaryHome home;
    const fs::path oldFolder = home.GetDataHome() / "TwEqualizer";
    const fs::path newFolder = home.GetDataHome() / "Tarvelwork" / "TwEqualizer";
    WriteFile(oldFolder / "presets" / "mine.xml", "only copy");
    WriteFile(newFolder / "presets", "a file where the older layout has a folder");
    (void)TwModule::GetDataPath("TwEqualizer");
    EXPECT_EQ(ReadFile(oldFolder / "presets" / "mine.xml"), "only copy");
    EXPECT_EQ(ReadFile(newFolder / "presets"), "a file where the older layout has a folder");
}

// A plain file takes the place of the maker folder, so no folder can be made below it. The path is
// answered all the same and is therefore no proof that the folder exists.
TEST(TwModuleTest, DataPathIsAnsweredWhenTheFolderCannotBeMade) {
    TemporaryHome home;
    WriteFile(home.GetDataHome() / "Tarvelwork", "a file where the folder should be");
    const TwString path = TwModule::GetDataPath("TwTuner");
    EXPECT_EQ(Utf8(path), (home.GetDataHome() / "Tarvelwork" / "TwTuner").string());
}

// The module entry, the module and the registered resource block belong to the whole process, so
// every test starts with a fresh factory count and leaves nothing registered.
class TwModuleInstanceTest : public testing::Test {
protected:
    void SetUp() override {
        factoryCalls = 0;
        TwSetModuleEntry(&MakeRecordingModule, nullptr);
    }
    void TearDown() override {
        // The module goes first, because its resource library may still borrow the bytes of the
        // registered block.
        TwDestroyModuleInstance();
        TwSetModuleEntry(nullptr, nullptr);
        TwRegisterBuiltInResources(nullptr, 0);
    }
};

TEST_F(TwModuleInstanceTest, CreateModuleOnceMakesAndInitialisesOneModule) {
    EXPECT_EQ(TwGetModule(), nullptr);
    TwCreateModuleOnce();
    TwModule* module = TwGetModule();
    ASSERT_NE(module, nullptr);
    TwCreateModuleOnce();
    EXPECT_EQ(TwGetModule(), module);
    EXPECT_EQ(factoryCalls, 1);
    // The cast holds because the factory set in SetUp makes nothing but RecordingModule objects.
    EXPECT_EQ(static_cast<RecordingModule*>(module)->initializeCount, 1);
    // In a program the instance is the program's own.
    EXPECT_EQ(module->GetInstance(), TwGetProgramInstance());

    TwDestroyModuleInstance();
    EXPECT_EQ(TwGetModule(), nullptr);
    // Destroying when there is no module is allowed and changes nothing.
    TwDestroyModuleInstance();
    // A later instantiation makes a new module.
    TwCreateModuleOnce();
    EXPECT_NE(TwGetModule(), nullptr);
    EXPECT_EQ(factoryCalls, 2);
}

// Whichever thread comes first makes the module; the others must neither make nor initialise
// another. The counts are read after all threads are joined.
TEST_F(TwModuleInstanceTest, ConcurrentFirstInstantiationsMakeOneModule) {
    std::vector<std::thread> threads;
    for (int i = 0; i < 4; ++i) {
        threads.emplace_back([] { TwCreateModuleOnce(); });
    }
    for (auto& thread : threads) {
        TwJoin(thread);
    }
    EXPECT_EQ(factoryCalls, 1);
    ASSERT_NE(TwGetModule(), nullptr);
    EXPECT_EQ(static_cast<RecordingModule*>(TwGetModule())->initializeCount, 1);
}

TEST_F(TwModuleInstanceTest, WithoutAFactoryNoModuleIsMade) {
    // Takes back the factory that SetUp installed.
    TwSetModuleEntry(nullptr, nullptr);
    TwCreateModuleOnce();
    EXPECT_EQ(TwGetModule(), nullptr);
}

TEST_F(TwModuleInstanceTest, BuiltInBlockIsLoadedInPlaceAndReloadingKeepsTheContent) {
    // The library reads these bytes in place and the module lives until TearDown, after the test's
    // locals are gone, so the block has to be static.
    static const std::vector<std::uint8_t> block =
        MakeResourceBlock({{"twpresets", "<presets/>"}, {"twtest", "hello"}});
    TwRegisterBuiltInResources(block.data(), static_cast<std::int32_t>(block.size()));
    TwCreateModuleOnce();
    ASSERT_NE(TwGetModule(), nullptr);
    TwResourceLibrary& resources = TwGetModule()->GetResources();
    // The first round checks the initial load and the second the reload: there must still be 2
    // items, not 4. The lookup also ignores case, as the block spells the id "twtest".
    for (int round = 0; round < 2; ++round) {
        ASSERT_EQ(resources.GetResources().Count(), 2);
        EXPECT_TRUE(resources.IsDataBorrowed());
        TwResourceLibrary::Resource& item = resources.GetResource("TwTest");
        // Five bytes are read into six zeroed ones, so the text stays terminated.
        char text[6] = {};
        EXPECT_EQ(item.OpenContent().Read(text, 5), 5);
        EXPECT_STREQ(text, "hello");
        TwLoadGlobalResources();
    }
}

TEST_F(TwModuleInstanceTest, DamagedBuiltInBlockLeavesNoResources) {
    // The item claims more bytes than the data block holds.
    static std::vector<std::uint8_t> block = MakeResourceBlock({{"twtest", "hello"}});
    const std::string directory =
        "<solution><resources><resource id=\"twtest\" offset=\"0\" size=\"99\"/></resources>"
        "</solution>";
    // Keeps the header and drops the directory and data, which are then appended anew. The data
    // size in the header remains right, as "hello" is again 5 bytes.
    block.resize(12);
    // Patching the low byte of the size is enough: the new directory has 88 bytes, the old one 87,
    // and the upper three bytes are zero for both. A directory of 256 bytes or more would need the
    // whole word.
    block[4] = static_cast<std::uint8_t>(directory.size());
    block.insert(block.end(), directory.begin(), directory.end());
    block.insert(block.end(), {'h', 'e', 'l', 'l', 'o'});
    TwRegisterBuiltInResources(block.data(), static_cast<std::int32_t>(block.size()));
    TwCreateModuleOnce();
    ASSERT_NE(TwGetModule(), nullptr);
    // One bad item, claiming 99 of 5 bytes, rejects the whole block: the directory is emptied as
    // well as the item list.
    EXPECT_EQ(TwGetModule()->GetResources().GetResources().Count(), 0);
    EXPECT_EQ(TwGetModule()->GetResources().GetDirectory().GetSubItemCount(), 0);
}

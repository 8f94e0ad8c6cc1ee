// The file engine's section rules: rewritable, uninstall, flattened folders, extension mapping of
// copies, the folders it creates, and targets that lead outside.
#include "setup/file_engine.h"

#include "setup/payload_writer.h"
#include "setup/setup_progress.h"
#include "setup_test_support.h"
#include "streams/memory_stream.h"
#include "xml/large_resource_library.h"
#include "xml/xml_item.h"

#include <filesystem>

namespace fs = std::filesystem;

namespace {

// Packs a small XML definition into an in-memory payload library, runs the file engine on it in a
// temporary folder, and checks which files exist and what they hold. Load has to come first in a
// test: it fills stream and opens library on it, and Root then hands out the definition read back
// from there. ProcessFiles with the library and false installs; with a null library and true it
// removes, going by the definition alone. The library is declared after the stream it is opened
// on, so it is destroyed before it. Contents derive from file names, so a mixed-up entry shows as
// wrong text.
class TwFileEngineTest : public TwSetupTest {
protected:
    // A library whose "file" elements get their entries from the contents by their "name"; the
    // folder placeholder "@" in attributes becomes the test folder.
    void Load(std::string definition) {
        // The search resumes where the folder was just inserted, so the folder path itself must
        // hold no '@'.
        for (std::size_t at = definition.find('@'); at != std::string::npos;
             at = definition.find('@', at)) {
            definition.replace(at, 1, folder);
        }
        TwMemoryStream text;
        text.Write(definition.data(), static_cast<std::int32_t>(definition.size()));
        // Writing leaves the position at the end of the text; parsing has to start from the
        // beginning.
        text.Seek(0, TwStream::FromStart);
        TwXMLItem root;
        ASSERT_TRUE(root.Load(text));
        TwList<TwXMLItem*> files;
        root.CollectSubItems(TwString("file"), files);
        TwPayloadWriter writer;
        // Entries are added in the order the files are collected, and each item receives the
        // attributes that tie it to its entry.
        for (TwXMLItem* file : files) {
            const std::string content = "content of " + Utf8(file->GetAttribute(TwString("name")));
            SetEntryAttributes(
                *file, writer.AddBytes(content.data(), static_cast<std::int32_t>(content.size())));
        }
        // The definition goes into the library only now, because it has to carry the entry
        // attributes set in the loop.
        writer.WriteLibrary(root, stream);
        library.Open(stream);
    }
    TwXMLItem& Root() { return library.GetDirectory(); }
    // Must build the same text as Load does, or comparisons of installed files fail.
    std::string Content(const std::string& name) const { return "content of " + name; }

    TwMemoryStream stream;
    TwLargeResourceLibrary library;
    TwFileEngine engine;
};

TEST_F(TwFileEngineTest, KeptFilesAndKeptSections) {
    Load(R"(<install>
      <files enabled="1" currentpath="@/presets" rewritable="0">
        <file name="a.xml" op="create"/>
        <dir name="Eq" op="create"><file name="b.xml" op="create"/></dir></files>
      <files enabled="1" currentpath="@/styles" uninstall="0">
        <file name="s.twrf" op="create"/></files>
      <files enabled="1" currentpath="@/plugins">
        <dir name="EQ" op="create"><file name="p.so" op="create"/></dir></files>
    </install>)");
    // Present before the install, so rewritable="0" has something to protect. The setting blocks
    // overwriting, not creating: b.xml of the same section is still written.
    WriteFile(Native("/presets/a.xml"), "mine");
    engine.ProcessFiles(Root(), &library, nullptr, false);
    EXPECT_EQ(ReadFile(Native("/presets/a.xml")), "mine");
    EXPECT_EQ(ReadFile(Native("/presets/Eq/b.xml")), Content("b.xml"));
    EXPECT_EQ(ReadFile(Native("/styles/s.twrf")), Content("s.twrf"));
    EXPECT_EQ(ReadFile(Native("/plugins/EQ/p.so")), Content("p.so"));

    // Added after the install, so the definition does not know it. It keeps the plugins folder
    // from becoming empty, which is the one failure expected below.
    WriteFile(Native("/plugins/user.txt"), "user");
    engine.ProcessFiles(Root(), nullptr, nullptr, true);
    // Not rewritable, or of a section the uninstaller leaves: kept with their folders, and said
    // so; only the folder holding a file of the user's counts as a failure.
    EXPECT_TRUE(fs::exists(Native("/presets/a.xml")));
    EXPECT_TRUE(fs::exists(Native("/presets/Eq/b.xml")));
    EXPECT_TRUE(fs::exists(Native("/styles/s.twrf")));
    EXPECT_FALSE(fs::exists(Native("/plugins/EQ")));
    EXPECT_TRUE(fs::exists(Native("/plugins/user.txt")));
    EXPECT_EQ(engine.GetFailures(), 1);
    std::vector<std::string> kept;
    for (const TwString& file : engine.GetKeptFiles()) {
        kept.push_back(Utf8(file));
    }
    // The order is that of the definition. Neither p.so, which was removed, nor user.txt, which no
    // section lists, belongs here.
    EXPECT_EQ(kept, (std::vector<std::string>{Native("/presets/a.xml"), Native("/presets/Eq/b.xml"),
                                              Native("/styles/s.twrf")}));
}

// Reading every entry back before the first write takes as long as the copying: it reports its
// status, one operation per entry and the bytes read against all there are to read.
TEST_F(TwFileEngineTest, CheckingTheEntriesShowsProgress) {
    struct Recorder final : TwSetupProgress {
        void SetStatus(const TwString& text) override { lines.push_back("status " + Utf8(text)); }
        void SetOperation(const TwString& text) override { lines.push_back(Utf8(text)); }
        void SetFileProgress(std::int64_t, std::int64_t) override {}
        void SetTotalProgress(std::int64_t maximum, std::int64_t position) override {
            // Totals that directly follow the copying status are dropped. Reading back() needs an
            // earlier line, so a status or operation must be reported before the first total.
            if (lines.back() == "status Copying files...") {
                return;
            }
            lines.push_back(std::to_string(position) + "/" + std::to_string(maximum));
        }
        std::vector<std::string> lines;
    } recorder;
    Load(R"(<install>
      <files enabled="1" currentpath="@/a"><file name="x" op="create"/>
        <dir name="d" op="create"><file name="yy" op="create"/></dir></files>
    </install>)");
    engine.ProcessFiles(Root(), &library, &recorder, false);
    // One status line plus three lines for each of the two files, an operation and the totals
    // before and after it: 1 + 2 * 3 = 7.
    const std::vector<std::string> checking(recorder.lines.begin(), recorder.lines.begin() + 7);
    // "content of x" is 12 bytes, "content of yy" 13.
    EXPECT_EQ(checking, (std::vector<std::string>{"status Checking installation...",
                                                  "checking file x (0 of 2)", "0/25", "12/25",
                                                  "checking file yy (1 of 2)", "12/25", "25/25"}));
    // Copying is announced only after the last entry was checked.
    EXPECT_EQ(recorder.lines[7], "status Copying files...");
}

// Three copies share the file tree of one section. In the flat one the plain folder EQ vanishes
// while Bundle.vst stays a folder and is renamed like the files, so inner.vst ends up as
// Bundle.vst3/inner.vst3. The source extension "VST" matches ".vst", so case does not count. The
// mac copy is enabled but carries windows="0" and is left out as well.
TEST_F(TwFileEngineTest, CopiesFlattenAndRenameAndOnlyUsedFoldersAreMade) {
    Load(R"(<install>
      <files currentpath="@/vst">
        <dir name="EQ" op="create"><file name="Eq.vst" op="create"/>
          <dir name="Bundle.vst" op="create"><file name="inner.vst" op="create"/></dir></dir>
        <copy enabled="1" currentpath="@/flat" ignoresubdirs="1">
          <extension src="VST" dst="vst3"/></copy>
        <copy enabled="1" currentpath="@/mac" windows="0"/>
        <copy enabled="0" currentpath="@/off"/>
      </files>
    </install>)");
    engine.ProcessFiles(Root(), &library, nullptr, false);
    // The section itself is not enabled: only its enabled copy is installed.
    EXPECT_FALSE(fs::exists(Native("/vst")));
    EXPECT_EQ(ReadFile(Native("/flat/Eq.vst3")), Content("Eq.vst"));
    EXPECT_EQ(ReadFile(Native("/flat/Bundle.vst3/inner.vst3")), Content("inner.vst"));
    EXPECT_FALSE(fs::exists(Native("/flat/EQ")));
    EXPECT_FALSE(fs::exists(Native("/mac")));
    EXPECT_FALSE(fs::exists(Native("/off")));
    // Eq.vst and inner.vst, each counted once for the single copy that is installed.
    EXPECT_EQ(engine.GetTotalCount(), 2);
}

TEST_F(TwFileEngineTest, UnexpandedFolderIsRefusedBeforeAnythingIsWritten) {
    Load(R"(<install>
      <files enabled="1" currentpath="@/first"><file name="a" op="create"/></files>
      <files enabled="1" currentpath="{vst}/x"><file name="b" op="create"/></files>
    </install>)");
    EXPECT_EQ(MessageOf([&] { engine.ProcessFiles(Root(), &library, nullptr, false); }),
              "The installation folder \"{vst}/x\" is not an absolute path.");
    // The valid section stands first in the definition, so its folder would exist if targets were
    // checked only as their turn came.
    EXPECT_FALSE(fs::exists(Native("/first")));
}

TEST_F(TwFileEngineTest, LinksLeadingOutAreNeitherWrittenNorDeletedThrough) {
    Load(R"(<install>
      <files enabled="1" currentpath="@/plugins">
        <dir name="out" op="create"><file name="victim" op="create"/></dir></files>
    </install>)");
    fs::create_directories(Native("/plugins"));
    fs::create_directories(Native("/outside"));
    // The link sits exactly where the definition wants its folder "out", so a write to out/victim
    // would land in /outside.
    fs::create_directory_symlink(Native("/outside"), Native("/plugins/out"));
    EXPECT_EQ(MessageOf([&] { engine.ProcessFiles(Root(), &library, nullptr, false); }),
              "The path \"" + folder + "/plugins/out\" leads outside of \"" + folder +
                  "/plugins\".");
    EXPECT_FALSE(fs::exists(Native("/outside/victim")));

    // Created only after the refused install, so that removing out/victim through the link would
    // have a real file to hit.
    WriteFile(Native("/outside/victim"), "keep");
    engine.ProcessFiles(Root(), nullptr, nullptr, true);
    EXPECT_EQ(ReadFile(Native("/outside/victim")), "keep");
    // Removal reports the refused path as a failure and does not throw, unlike the install above.
    EXPECT_GE(engine.GetFailures(), 1);
}

} // namespace

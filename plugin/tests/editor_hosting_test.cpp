// Tests of editor hosting: creation without and with a window system, rebuild, destruction, the
// update timer, size changes and the default editor size.
#include "plugin/editor_hosting.h"

#include "foundation/core/exception.h"
#include "foundation/core/report.h"
#include "plugin/automation_update_thread.h"

#include "testing/editor_root_double.h"

#include "testing/open_audio_plugin.h"
#include "testing/recording_host_adapter.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <stdexcept>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

// A window system whose posted calls the test runs by hand.
class ManualWindows : public TwEventProcessor {};

ManualWindows* currentWindows = nullptr;

// An editor root that records the control-tree calls made on it into the plug-in's log.
class LoggingEditor : public TwEditorRootDouble {
public:
    LoggingEditor(std::vector<std::string>& log, TwEditorSize minimal)
        : log(log), minimal(minimal) {}

    void CreateEditorWindow() override { log.push_back("window"); }
    void DeleteChildren() override { log.push_back("delete children"); }
    void ClearRegisteredItems() override { log.push_back("clear items"); }
    void Layout() override { log.push_back("layout"); }
    void ShowChildren() override { log.push_back("show children"); }
    TwEditorSize GetMinimalSize() override { return minimal; }

    std::vector<std::string>& log;
    TwEditorSize minimal;
};

class EditorPlugin : public TwOpenAudioPlugin {
public:
    TwEditor* CreateEditorControl(TwObject* parent, const TwString& style) override {
        log.push_back("control");
        return new TwEditor(parent, style, this, std::make_unique<LoggingEditor>(log, minimalSize));
    }
    void CreateEditorContents() override {
        log.push_back("contents");
        if (contentsFailure == 1) {
            TwThrow("contents failed");
        }
        if (contentsFailure == 2) {
            throw std::runtime_error("contents failed");
        }
    }
    void DestroyEditorContents() override { log.push_back("destroy contents"); }
    void ProcessUpdate() override { ++updates; }

    std::vector<std::string> log;
    int contentsFailure = 0; // 1: TwException, 2: another exception
    int updates = 0;
    TwEditorSize minimalSize;
};

int reports = 0;

// Registers a window system (and a data folder for the defaults) for one test.
class TwEditorHostingTest : public ::testing::Test {
protected:
    void SetUp() override {
        currentWindows = &windows;
        TwEditorWindowSystemAccess access;
        access.createWindowSystem = []() -> TwEventProcessor* { return currentWindows; };
        TwSetEditorWindowSystemAccess(access);
        folder = std::filesystem::temp_directory_path() /
                 ("tw_editor_hosting_test_" + std::to_string(::getpid()));
        std::filesystem::remove_all(folder);
        std::filesystem::create_directories(folder);
        currentFolder = folder.string();
        TwAudioPluginModuleAccess moduleAccess;
        moduleAccess.getDataFolder = [] {
            return TwString(currentFolder.c_str()).Substring(0, 4096);
        };
        TwSetAudioPluginModuleAccess(moduleAccess);
        reports = 0;
        previousObserver = SetReportExceptionObserver([](const TwString&) { ++reports; });
    }
    void TearDown() override {
        SetReportExceptionObserver(previousObserver);
        TwSetEditorWindowSystemAccess(TwEditorWindowSystemAccess());
        TwSetAudioPluginModuleAccess(TwAudioPluginModuleAccess());
        currentWindows = nullptr;
        std::filesystem::remove_all(folder);
    }

    ManualWindows windows;
    std::filesystem::path folder;
    static inline std::string currentFolder;
    TwReportExceptionObserver previousObserver = nullptr;
};

} // namespace

TEST(TwEditorHostingNoWindowsTest, WithoutWindowSystemNoEditorIsCreated) {
    EditorPlugin plugin;
    EXPECT_FALSE(plugin.InitializeTwWindows());
    EXPECT_FALSE(plugin.CreateEditor());
    EXPECT_FALSE(plugin.RebuildEditor());
    EXPECT_EQ(plugin.GetEditor(), nullptr);
    EXPECT_TRUE(plugin.log.empty());
    EXPECT_EQ(plugin.automationUpdateThread, nullptr);
    plugin.DestroyEditor(); // nothing to destroy
}

TEST_F(TwEditorHostingTest, CreateBuildsControlWindowAndContentsAndStartsTheUpdateThread) {
    EditorPlugin plugin;
    ASSERT_TRUE(plugin.CreateEditor());
    ASSERT_NE(plugin.GetEditor(), nullptr);
    EXPECT_EQ(plugin.log, (std::vector<std::string>{"control", "window", "contents"}));
    TwAudioPlugin::TwEditor& editor = *plugin.GetEditor();
    EXPECT_EQ(editor.GetPlugin(), &plugin);
    EXPECT_EQ(editor.GetParent(), nullptr);
    EXPECT_EQ(editor.GetControlFlags() & TwAudioPlugin::TwEditor::EditorControlFlag, 0x20);
    EXPECT_EQ(editor.GetSize().width, 1);
    EXPECT_EQ(editor.GetSize().height, 1);

    ASSERT_NE(plugin.automationUpdateThread, nullptr);
    EXPECT_TRUE(plugin.automationUpdateThread->HasSystemThread());
    EXPECT_EQ(plugin.automationUpdateThread->GetOwner(), &plugin);
    EXPECT_EQ(plugin.automationUpdateThread->GetWindowSystem(), &windows);

    // The first form refuses while an editor exists; the editor stays as it was.
    plugin.log.clear();
    EXPECT_FALSE(plugin.CreateEditor());
    EXPECT_TRUE(plugin.log.empty());
    EXPECT_EQ(plugin.GetEditor(), &editor);
}

TEST_F(TwEditorHostingTest, RebuildReplacesTheContentsOfTheSameEditor) {
    EditorPlugin plugin;
    EXPECT_TRUE(plugin.RebuildEditor()); // without an editor: the first form
    EXPECT_EQ(plugin.log, (std::vector<std::string>{"control", "window", "contents"}));
    TwAudioPlugin::TwEditor* editor = plugin.GetEditor();
    ASSERT_NE(editor, nullptr);

    plugin.log.clear();
    plugin.editorSize = TwEditorSize{320, 200};
    EXPECT_TRUE(plugin.RebuildEditor());
    EXPECT_EQ(plugin.GetEditor(), editor);
    const std::vector<std::string> expected{"destroy contents", "delete children", "clear items",
                                            "layout",           "contents",        "show children",
                                            "layout",           "layout"};
    EXPECT_EQ(plugin.log, expected);
    // ApplyEditorSize ran: flags set, the plug-in's editor size given to the control.
    EXPECT_TRUE(plugin.editorOpen);
    EXPECT_TRUE(plugin.editorVisible);
    EXPECT_EQ(editor->GetSize().width, 320);
    EXPECT_EQ(editor->GetSize().height, 200);
}

TEST_F(TwEditorHostingTest, FailingContentsLeaveNoEditor) {
    for (int failure : {1, 2}) {
        EditorPlugin plugin;
        plugin.contentsFailure = failure;
        EXPECT_FALSE(plugin.CreateEditor()) << failure;
        EXPECT_EQ(plugin.GetEditor(), nullptr) << failure;
        // A framework exception is quiet; any other one is reported.
        EXPECT_EQ(reports, failure == 1 ? 0 : 1) << failure;
        reports = 0;
        // The next attempt starts afresh.
        plugin.contentsFailure = 0;
        EXPECT_TRUE(plugin.CreateEditor()) << failure;
    }
}

TEST_F(TwEditorHostingTest, DestroyRemovesContentsThenControl) {
    EditorPlugin plugin;
    ASSERT_TRUE(plugin.CreateEditor());
    plugin.log.clear();
    plugin.DestroyEditor();
    EXPECT_EQ(plugin.GetEditor(), nullptr);
    EXPECT_EQ(plugin.log, (std::vector<std::string>{"destroy contents"}));
    plugin.DestroyEditor();
    EXPECT_EQ(plugin.log.size(), 1u);
    // The update thread outlives the editor and serves the next one.
    ASSERT_NE(plugin.automationUpdateThread, nullptr);
    EXPECT_TRUE(plugin.automationUpdateThread->HasSystemThread());
    EXPECT_TRUE(plugin.CreateEditor());
}

TEST_F(TwEditorHostingTest, TimerRunsTheGuiUpdateOnlyWhileVisible) {
    EditorPlugin plugin;
    ASSERT_TRUE(plugin.CreateEditor());
    TwAudioPlugin::TwEditor& editor = *plugin.GetEditor();
    EXPECT_FALSE(editor.IsTimerRunning());
    editor.UpdateClipRect();
    EXPECT_TRUE(editor.IsTimerRunning());
    EXPECT_EQ(editor.GetTimerInterval(), 50);

    plugin.SetEditorVisible(false);
    editor.OnTimer();
    editor.Repaint();
    EXPECT_EQ(plugin.updates, 0);
    plugin.SetEditorVisible(true);
    editor.OnTimer();
    EXPECT_EQ(plugin.updates, 1);
}

TEST_F(TwEditorHostingTest, SizeChangesGoToTheHost) {
    EditorPlugin plugin;
    TwRecordingHostAdapter host;
    host.acceptSize = false;
    plugin.SetHostAdapter(&host);
    ASSERT_TRUE(plugin.CreateEditor());
    TwAudioPlugin::TwEditor& editor = *plugin.GetEditor();

    // The control's own size change asks the host.
    editor.SetSize(TwEditorSize{400, 300});
    ASSERT_EQ(host.requestedSizes.size(), 1u);
    EXPECT_EQ(host.requestedSizes[0].width, 400);

    // ResizeEditor resizes the control only when the host agrees, and asks it once.
    host.requestedSizes.clear();
    EXPECT_FALSE(plugin.ResizeEditor(TwEditorSize{500, 350}));
    EXPECT_EQ(editor.GetSize().width, 400);
    host.acceptSize = true;
    EXPECT_TRUE(plugin.ResizeEditor(TwEditorSize{500, 350}));
    EXPECT_EQ(host.requestedSizes.size(), 2u);
    EXPECT_EQ(editor.GetSize().width, 500);
    EXPECT_EQ(editor.GetSize().height, 350);

    // Without a host nothing resizes.
    plugin.SetHostAdapter(nullptr);
    EXPECT_FALSE(plugin.ResizeEditor(TwEditorSize{600, 400}));
    EXPECT_EQ(editor.GetSize().width, 500);
}

TEST_F(TwEditorHostingTest, DefaultSizeIsAppliedNoSmallerThanTheMinimalSize) {
    EditorPlugin plugin;
    plugin.name = "Test Plugin";
    plugin.editorSize = TwEditorSize{200, 100};
    plugin.minimalSize = TwEditorSize{450, 120};
    ASSERT_TRUE(plugin.CreateEditor());
    TwAudioPlugin::TwEditor& editor = *plugin.GetEditor();

    // No default stored: the plug-in's editor size.
    plugin.ApplyEditorSize();
    EXPECT_EQ(editor.GetSize().width, 200);
    EXPECT_EQ(editor.GetSize().height, 100);
    EXPECT_FALSE(editor.IsSizeSet());
    // Without a stored size the window size becomes the default.
    plugin.StoreEditorSizeAsDefault();
    EXPECT_EQ(plugin.GetDefaultEditorSize().width, 200);

    // A stored default, widened per dimension to what the contents need.
    plugin.SetDefaultEditorSize(TwEditorSize{300, 250});
    plugin.ApplyEditorSize();
    EXPECT_TRUE(editor.IsSizeSet());
    EXPECT_EQ(editor.GetSize().width, 450);
    EXPECT_EQ(editor.GetSize().height, 250);

    // The stored size is what becomes the default.
    plugin.StoreEditorSizeAsDefault();
    EXPECT_EQ(plugin.GetDefaultEditorSize().width, 450);
    EXPECT_EQ(plugin.GetDefaultEditorSize().height, 250);

    // Without an editor nothing is written.
    plugin.DestroyEditor();
    plugin.SetDefaultEditorSize(TwEditorSize{10, 20});
    plugin.StoreEditorSizeAsDefault();
    EXPECT_EQ(plugin.GetDefaultEditorSize().width, 10);
}

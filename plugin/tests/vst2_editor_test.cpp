// Tests of the VST 2.4 editor: the editor window's size, embedding on open and close, idle,
// keys and size requests to the host, with and without a window system.
#include "plugin/vst2/audio_plugin_vst_adapter.h"

#include "vst2_fake_host.h"

#include "foundation/core/report.h"
#include "foundation/event/event.h"
#include "foundation/event/event_processor.h"
#include "foundation/sync/erw_lock.h"
#include "plugin/editor_hosting.h"

#include "testing/editor_root_double.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

namespace {

// A window system whose wake-up requests are counted.
class CountingWindows : public TwEventProcessor {
public:
    void RequestWakeUp() override { ++wakeUps; }
    int wakeUps = 0;
};

CountingWindows* windows = nullptr;
TwEventProcessor* CreateWindows() {
    return windows;
}

// An editor root that records the native-window calls made on it.
class RecordingRoot : public TwEditorRootDouble {
public:
    explicit RecordingRoot(std::vector<std::string>& log) : log(log) {}

    void SetNativeParent(NativeWindow parentWindow) override {
        log.push_back("parent " + std::to_string(parentWindow) + Held());
        TwEditorRootDouble::SetNativeParent(parentWindow);
    }
    void ShowWindow() override {
        log.push_back("show" + Held());
        TwEditorRootDouble::ShowWindow();
    }
    void HideWindow() override {
        log.push_back("hide" + Held());
        TwEditorRootDouble::HideWindow();
    }
    void RealizeWindow() override {
        log.push_back("realize");
        nativeSize = realizedSize;
    }
    TwEditorSize GetNativeSize() override {
        log.push_back("size" + Held());
        return nativeSize;
    }
    bool DispatchEvent(int type, int code, int, int, int) override {
        log.push_back("event " + std::to_string(type) + " " + std::to_string(code));
        return true;
    }

    // " locked" while the root lock is held exclusively by this thread.
    std::string Held() { return IsRootLockHeld() ? " locked" : ""; }

    std::vector<std::string>& log;
    TwEditorSize realizedSize;
};

class EditorTestPlugin : public TwVst2TestPlugin {
public:
    TwEditor* CreateEditorControl(TwObject* parent, const TwString& style) override {
        ++controlsMade;
        auto made = std::make_unique<RecordingRoot>(log);
        root = made.get();
        root->nativeSize = nativeSize;
        root->realizedSize = realizedSize;
        editor = new TwEditor(parent, style, this, std::move(made));
        return editor;
    }
    void ProcessUpdate() override {
        ++updates;
        if (failUpdate) {
            throw std::runtime_error("update failed");
        }
    }

    std::vector<std::string> log;
    RecordingRoot* root = nullptr; // owned by the editor
    TwEditor* editor = nullptr;    // owned by the plug-in
    int controlsMade = 0;
    int updates = 0;
    bool failUpdate = false;
    TwEditorSize nativeSize;
    TwEditorSize realizedSize;
};

// A VST 2 editor of the adapter whose after-idle hook counts.
class CountingVstEditor : public TwAudioPluginVSTAdapter::TwEditor {
public:
    using TwEditor::TwEditor;
    void AfterIdle() override { ++afterIdle; }
    int afterIdle = 0;
};

std::vector<std::string> reports;
void RecordReport(const TwString& text) {
    reports.push_back(Utf8(text));
}

// An adapter around an editor test plug-in, with or without a window system.
class TwVst2EditorTest : public ::testing::Test {
protected:
    void SetUp() override {
        previousAccess = TwGetEditorWindowSystemAccess();
        windows = &windowSystem;
    }
    void TearDown() override {
        if (effect != nullptr) {
            effect->dispatcher(effect, effClose, 0, 0, nullptr, 0.0f);
        }
        TwSetEditorWindowSystemAccess(previousAccess);
        windows = nullptr;
    }

    void Make(bool withWindowSystem, TwEditorSize editorSize = {300, 200}) {
        TwEditorWindowSystemAccess access;
        access.createWindowSystem = withWindowSystem ? &CreateWindows : nullptr;
        TwSetEditorWindowSystemAccess(access);
        auto made = std::make_unique<EditorTestPlugin>();
        plugin = made.get();
        plugin->editorSize = editorSize;
        adapter = new TwAudioPluginVSTAdapter(&TwFakeVst2Host::Callback, std::move(made),
                                              TwVst2TestInstance::DefaultIdentity());
        effect = adapter->getAeffect();
    }
    VstIntPtr Dispatch(VstInt32 opcode, VstInt32 index = 0, VstIntPtr value = 0,
                       void* ptr = nullptr, float opt = 0.0f) {
        return effect->dispatcher(effect, opcode, index, value, ptr, opt);
    }
    // effEditGetRect; false when it answered 0.
    bool GetRect(ERect& rect) {
        ERect* pointer = nullptr;
        if (Dispatch(effEditGetRect, 0, 0, &pointer) == 0) {
            return false;
        }
        EXPECT_EQ(pointer, &TwGetVst2EditorRect());
        rect = *pointer;
        return true;
    }
    bool Logged(const std::string& entry) const {
        for (const std::string& line : plugin->log) {
            if (line == entry) {
                return true;
            }
        }
        return false;
    }

    TwFakeVst2Host host;
    CountingWindows windowSystem;
    TwEditorWindowSystemAccess previousAccess;
    EditorTestPlugin* plugin = nullptr;
    TwAudioPluginVSTAdapter* adapter = nullptr;
    AEffect* effect = nullptr;
};

} // namespace

TEST_F(TwVst2EditorTest, WithoutAWindowSystemThereIsNoEditor) {
    Make(false);
    // Not announced to the host, and the editor opcodes reach no editor.
    EXPECT_EQ(effect->flags & effFlagsHasEditor, 0);
    ERect rect{};
    EXPECT_FALSE(GetRect(rect));
    EXPECT_EQ(Dispatch(effEditOpen, 0, 0, reinterpret_cast<void*>(0x51)), 0);
    Dispatch(effEditClose);
    Dispatch(effEditIdle); // still the plug-in's GUI-side update
    EXPECT_EQ(plugin->updates, 1);
    EXPECT_EQ(Dispatch(effEditKeyDown, 'a', 0), 0);
    EXPECT_EQ(Dispatch(effEditKeyUp, 'a', 0), 0);
    EXPECT_FALSE(plugin->editorVisible);
    const TwEditorSize size{400, 300};
    EXPECT_FALSE(adapter->ChangeEditorSize(&size));
    EXPECT_EQ(host.Count(audioMasterSizeWindow), 0);
    EXPECT_EQ(plugin->controlsMade, 0);
}

TEST_F(TwVst2EditorTest, GetRectBeforeOpenCreatesTheWindowAndReportsItsSize) {
    struct Case {
        const char* what;
        TwEditorSize control, native, realized;
        int width, height;
        bool realizes;
    };
    const Case cases[] = {
        {"control size", {300, 200}, {0, 0}, {0, 0}, 300, 200, false},
        {"native size first", {300, 200}, {640, 480}, {0, 0}, 640, 480, false},
        {"native width only", {300, 200}, {640, 0}, {0, 0}, 640, 200, false},
        {"four pixels are nothing", {4, 100}, {0, 0}, {0, 0}, 0, 100, false},
        {"too narrow to know", {2, 3}, {0, 0}, {500, 400}, 500, 400, true},
        {"beyond 16 bits", {40000, 70000}, {0, 0}, {0, 0}, 32767, 32767, false},
    };
    for (const Case& c : cases) {
        Make(true, c.control);
        plugin->nativeSize = c.native;
        plugin->realizedSize = c.realized;
        ERect rect{1, 1, 1, 1};
        ASSERT_TRUE(GetRect(rect)) << c.what;
        EXPECT_EQ(rect.top, 0) << c.what;
        EXPECT_EQ(rect.left, 0) << c.what;
        EXPECT_EQ(rect.right, c.width) << c.what;
        EXPECT_EQ(rect.bottom, c.height) << c.what;
        EXPECT_EQ(Logged("realize"), c.realizes) << c.what;
        // The size is read under the root lock.
        EXPECT_TRUE(Logged("size locked")) << c.what;
        EXPECT_FALSE(Logged("size")) << c.what;
        EXPECT_EQ(plugin->controlsMade, 1) << c.what;
        TearDown();
        effect = nullptr;
        SetUp();
    }
}

TEST_F(TwVst2EditorTest, OpenEmbedsAndShowsCloseHidesAndDetachesTheSameWindow) {
    Make(true);
    const std::uintptr_t hostWindow = 0x4A00007;
    EXPECT_EQ(Dispatch(effEditOpen, 0, 0, reinterpret_cast<void*>(hostWindow)), 1);
    EXPECT_EQ(plugin->controlsMade, 1);
    RecordingRoot* root = plugin->root;
    EXPECT_EQ(root->GetNativeParent(), hostWindow);
    EXPECT_TRUE(root->IsWindowShown());
    EXPECT_TRUE(plugin->editorVisible);
    EXPECT_TRUE(adapter->GetVstEditor()->isOpen());
    // open embeds and shows without the root lock.
    EXPECT_TRUE(Logged("parent " + std::to_string(hostWindow)));
    EXPECT_TRUE(Logged("show"));

    plugin->log.clear();
    Dispatch(effEditClose);
    EXPECT_FALSE(plugin->editorVisible);
    EXPECT_FALSE(root->IsWindowShown());
    EXPECT_EQ(root->GetNativeParent(), 0u);
    EXPECT_FALSE(adapter->GetVstEditor()->isOpen());
    EXPECT_EQ(plugin->log, (std::vector<std::string>{"hide locked", "parent 0 locked"}));
    EXPECT_EQ(plugin->GetEditor(), plugin->editor);

    EXPECT_EQ(Dispatch(effEditOpen, 0, 0, reinterpret_cast<void*>(hostWindow + 1)), 1);
    EXPECT_EQ(plugin->controlsMade, 1);
    EXPECT_EQ(plugin->GetEditor(), plugin->editor);
    EXPECT_TRUE(root->IsWindowShown());
    EXPECT_EQ(root->GetNativeParent(), hostWindow + 1);
}

TEST_F(TwVst2EditorTest, IdleRunsTheUpdateAndTheAfterIdleHookEvenAfterAFailure) {
    Make(true);
    CountingVstEditor editor(adapter);
    editor.idle();
    EXPECT_EQ(plugin->updates, 1);
    EXPECT_EQ(editor.afterIdle, 1);

    reports.clear();
    const TwReportExceptionObserver previous = SetReportExceptionObserver(&RecordReport);
    plugin->failUpdate = true;
    editor.idle();
    SetReportExceptionObserver(previous);
    EXPECT_EQ(editor.afterIdle, 2);
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(reports[0], "SYSTEM EXCEPTION! TwAudioPluginVSTAdapter::TwEditor::idle");
}

// Counts the posted calls it receives.
class ClickReceiver : public TwEventTarget {
public:
    void OnClick(const TwOnClickParams&) { ++clicks; }
    int clicks = 0;
};

TEST_F(TwVst2EditorTest, IdleRunsTheCallsPostedToTheWindowSystem) {
    Make(true);
    ASSERT_EQ(Dispatch(effEditOpen, 0, 0, reinterpret_cast<void*>(0x10)), 1);
    ClickReceiver receiver;
    TwOnClick click;
    click.AddHandler(&receiver, &ClickReceiver::OnClick);
    TwOnClickParams params;
    ASSERT_TRUE(click.Post(&windowSystem, params));
    EXPECT_EQ(receiver.clicks, 0);
    Dispatch(effEditIdle);
    EXPECT_EQ(receiver.clicks, 1);
    EXPECT_EQ(windowSystem.GetQueuedEventCount(), 0);
}

TEST_F(TwVst2EditorTest, HostEventsWakeTheWindowSystemOnceAnEditorExists) {
    Make(true);
    VstMidiEvent note{};
    note.type = kVstMidiType;
    note.byteSize = sizeof(VstMidiEvent);
    note.midiData[0] = static_cast<char>(0x90);
    struct {
        VstInt32 numEvents;
        VstIntPtr reserved;
        VstEvent* events[2];
    } list{1, 0, {reinterpret_cast<VstEvent*>(&note), nullptr}};
    Dispatch(effProcessEvents, 0, 0, &list);
    EXPECT_EQ(windowSystem.wakeUps, 0);
    ERect rect{};
    ASSERT_TRUE(GetRect(rect));
    Dispatch(effProcessEvents, 0, 0, &list);
    EXPECT_EQ(windowSystem.wakeUps, 1);
}

TEST_F(TwVst2EditorTest, KeysGoToTheEditorRoot) {
    Make(true);
    ASSERT_EQ(Dispatch(effEditOpen, 0, 0, reinterpret_cast<void*>(0x10)), 1);
    plugin->log.clear();
    EXPECT_EQ(Dispatch(effEditKeyDown, 'a', 0), 1);
    EXPECT_EQ(Dispatch(effEditKeyUp, 0, VKEY_LEFT), 1);
    EXPECT_EQ(Dispatch(effEditKeyDown, 0, VKEY_SELECT), 0);
    EXPECT_EQ(plugin->log, (std::vector<std::string>{"event 15 97", "event 13 65", "event 14 37"}));
}

TEST_F(TwVst2EditorTest, SizeRequestsGoToTheHostOnlyWhileTheEditorIsShown) {
    Make(true);
    const TwEditorSize size{400, 300};
    EXPECT_FALSE(adapter->ChangeEditorSize(&size));
    ASSERT_EQ(Dispatch(effEditOpen, 0, 0, reinterpret_cast<void*>(0x10)), 1);
    host.calls.clear();

    EXPECT_TRUE(plugin->ResizeEditor(size));
    const TwFakeVst2Host::Call* request = host.Last(audioMasterSizeWindow);
    ASSERT_NE(request, nullptr);
    EXPECT_EQ(request->index, 400);
    EXPECT_EQ(request->value, 300);
    EXPECT_EQ(plugin->GetEditor()->GetSize().width, 400);

    // A host that refuses leaves the window as it is: nothing else resizes the host's windows.
    host.sizeWindowAnswer = 0;
    const TwEditorSize larger{500, 350};
    EXPECT_FALSE(plugin->ResizeEditor(larger));
    EXPECT_EQ(plugin->GetEditor()->GetSize().width, 400);

    host.sizeWindowAnswer = 1;
    const TwEditorSize empty{0, 300};
    host.calls.clear();
    EXPECT_FALSE(adapter->ChangeEditorSize(&empty));
    EXPECT_FALSE(adapter->ChangeEditorSize(nullptr));
    Dispatch(effEditClose);
    EXPECT_FALSE(adapter->ChangeEditorSize(&size));
    EXPECT_EQ(host.Count(audioMasterSizeWindow), 0);
}

// Tests of the VST 3 view: window types, interface and reference handling, embedding and
// detaching the editor root, sizes, keys, the host's frame and run loop, failure reports.
#include "plugin/vst3/vst3_editor.h"

#include "foundation/core/report.h"
#include "foundation/sync/erw_lock.h"
#include "platform/vst3/string128.h"
#include "plugin/editor_hosting.h"
#include "testing/hosts/vst3_host_objects.h"

#include "testing/editor_root_double.h"

#include "testing/open_audio_plugin.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

// An editor root that records the hook calls made on it. With failing set, the hooks the view
// uses throw a non-framework exception.
class RecordingRoot : public TwEditorRootDouble {
public:
    // The log is the plug-in's vector, held by reference, so hook entries land in one ordered list
    // that the tests compare whole. A further entry or a changed wording in a hook therefore
    // breaks those comparisons.
    explicit RecordingRoot(std::vector<std::string>& log) : log(log) {}

    // Fail comes first, so a failing hook leaves no entry and never reaches the double. The lock
    // is sampled at the moment of the call: detaching under the root lock is logged as "parent 0
    // locked", the same call without the lock as "parent 0".
    void SetNativeParent(NativeWindow window) override {
        Fail();
        log.push_back("parent " + std::to_string(window) + (IsRootLockHeld() ? " locked" : ""));
        TwEditorRootDouble::SetNativeParent(window);
    }
    void ShowWindow() override {
        Fail();
        log.push_back("show");
        TwEditorRootDouble::ShowWindow();
    }
    void HideWindow() override {
        Fail();
        log.push_back(std::string("hide") + (IsRootLockHeld() ? " locked" : ""));
        TwEditorRootDouble::HideWindow();
    }
    void Invalidate() override { log.push_back("invalidate"); }
    void SetSize(const TwEditorSize& newSize) override {
        Fail();
        log.push_back("size " + std::to_string(newSize.width) + "x" +
                      std::to_string(newSize.height));
        TwEditorRootDouble::SetSize(newSize);
    }
    // Writes no entry, so a size query cannot disturb a log that a test compares whole.
    TwEditorSize GetNativeSize() override {
        Fail();
        return nativeSize;
    }
    // Logs the type and code and ignores the three remaining arguments. The returned useEvents
    // stands for a control that used the event; the key test expects it to come back as the view's
    // kResultTrue or kResultFalse.
    bool DispatchEvent(int type, int code, int, int, int) override {
        Fail();
        log.push_back("event " + std::to_string(type) + " " + std::to_string(code));
        return useEvents;
    }

    // Throws a standard library exception, which the failure test expects to find in the report as
    // "SYSTEM EXCEPTION!".
    void Fail() {
        if (failing) {
            throw std::runtime_error("hook failed");
        }
    }

    std::vector<std::string>& log;
    bool useEvents = false;
    bool failing = false;
};

// The plug-in under the adapter. It builds the editor around a RecordingRoot and keeps plain
// pointers to both, so a test can change the root's state between two host calls.
class ViewPlugin : public TwOpenAudioPlugin {
public:
    ViewPlugin() {
        inputChannelNames.Add("In L");
        inputChannelNames.Add("In R");
        outputChannelNames.Add("Out L");
        outputChannelNames.Add("Out R");
    }
    TwEditor* CreateEditorControl(TwObject* parent, const TwString& style) override {
        // Counts the creations, so a test can prove that attaching again or through a new view
        // reuses the editor instead of making another.
        ++editorsMade;
        auto made = std::make_unique<RecordingRoot>(log);
        // Copied once, at creation: a test sets the plug-in's eventSources before the first
        // getSize or attached, and changes them afterwards through root->eventSources.
        made->eventSources = eventSources;
        // Taken before the move below, which leaves made empty.
        root = made.get();
        editor = new TwEditor(parent, style, this, std::move(made));
        return editor;
    }

    // Null until the first successful getSize or attached has made the editor, so tests use it
    // after such a call.
    RecordingRoot* root = nullptr;           // owned by the editor
    TwEditor* editor = nullptr;              // owned by the plug-in
    TwEditorRoot::EventSources eventSources; // what the roots made report
    std::vector<std::string> log;
    int editorsMade = 0;
};

// Has no behaviour of its own: the fixture needs an object whose address createWindowSystem can
// return as a window system.
class TwEventProcessorStandIn : public TwEventProcessor {};

// A frame whose run loop refuses every descriptor handler.
class RefusingDescriptorsFrame : public TwVst3TestPlugFrame {
public:
    // Neither records the handler nor calls the base, so eventHandlers stays empty; timers still
    // work as in the base frame.
    Vst::tresult registerEventHandler(Vst::Linux::IEventHandler*,
                                      Vst::Linux::FileDescriptor) override {
        return Vst::kNotImplemented;
    }
};

// Kept outside the fixture because the observer lambda captures nothing and so cannot reach a
// fixture's instance members.
std::vector<std::string> reports;

// One adapter with one view; a window system is registered unless the test says otherwise.
class TwVst3ViewTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Runs before the observer is installed, so the list starts empty and holds what the test
        // body causes, not reports from the setup or an earlier test.
        Make(true);
        reports.clear();
        previousObserver = SetReportExceptionObserver(
            [](const TwString& text) { reports.push_back(TwVst3ToUtf8(TwVst3ToUtf16(text))); });
    }
    // Separate from SetUp so that the derived fixture can build without a window system. A failed
    // ASSERT here leaves Make alone, possibly with view still null; TearDown checks for that.
    void Make(bool withWindows) {
        currentWindows = withWindows ? &windows : nullptr;
        TwEditorWindowSystemAccess access;
        // Reads currentWindows when it is called, not when it is installed. The function itself is
        // set in both fixtures; without windows it returns null.
        access.createWindowSystem = []() -> TwEventProcessor* { return currentWindows; };
        TwSetEditorWindowSystemAccess(access);
        auto made = std::make_unique<ViewPlugin>();
        // The adapter takes ownership of the plug-in, so this pointer is good only as long as the
        // adapter lives.
        plugin = made.get();
        adapter = new TwAudioPluginVST3Adapter(std::move(made), TwBusSlotCount);
        ASSERT_EQ(adapter->initialize(nullptr), Vst::kResultOk);
        view = adapter->createView("editor");
        ASSERT_NE(view, nullptr);
    }
    void TearDown() override {
        // The view goes first: several tests end while attached, and releasing such a view still
        // hides and detaches the root, which the plug-in owns. Tests that release the view
        // themselves set it to null to prevent a second release here.
        if (view != nullptr) {
            view->release();
        }
        adapter->terminate();
        adapter->release();
        SetReportExceptionObserver(previousObserver);
        // Reset after the adapter is gone, so its shutdown still meets the window system it was
        // made with, and before the fixture's windows member is destroyed.
        TwSetEditorWindowSystemAccess(TwEditorWindowSystemAccess());
        currentWindows = nullptr;
    }
    // The X11 window number travels in the pointer value itself and is not an address to read:
    // Parent(0x4200001) must arrive at the root as native parent 0x4200001.
    void* Parent(std::uintptr_t window) { return reinterpret_cast<void*>(window); }

    // Static because the createWindowSystem lambda captures nothing.
    static inline TwEventProcessor* currentWindows = nullptr;
    TwEventProcessorStandIn windows;
    ViewPlugin* plugin = nullptr;
    TwAudioPluginVST3Adapter* adapter = nullptr;
    Vst::IPlugView* view = nullptr;
    TwReportExceptionObserver previousObserver = nullptr;
};

class TwVst3ViewNoWindowsTest : public TwVst3ViewTest {
protected:
    void SetUp() override {
        Make(false);
        // Runs with no observer; the earlier one is still remembered, since the inherited TearDown
        // puts it back.
        previousObserver = SetReportExceptionObserver(nullptr);
    }
};

} // namespace

TEST_F(TwVst3ViewTest, AcceptsOnlyTheX11EmbedWindowType) {
    struct Case {
        const char* type;
        Vst::tresult answer;
    };
    // The name must match exactly, case included, and an empty or null name is an ordinary
    // refusal.
    const Case cases[] = {{"X11EmbedWindowID", Vst::kResultTrue},
                          {"HWND", Vst::kResultFalse},
                          {"NSView", Vst::kResultFalse},
                          {"x11embedwindowid", Vst::kResultFalse},
                          {"", Vst::kResultFalse},
                          {nullptr, Vst::kResultFalse}};
    for (const Case& c : cases) {
        EXPECT_EQ(view->isPlatformTypeSupported(c.type), c.answer) << (c.type ? c.type : "null");
    }
    // attached with another type embeds nothing.
    EXPECT_EQ(view->attached(Parent(5), "HWND"), Vst::kResultFalse);
    // The type is checked before anything is created, so a refused attach costs no editor.
    EXPECT_EQ(plugin->editorsMade, 0);
}

TEST_F(TwVst3ViewTest, InterfacesAndReferences) {
    void* found = nullptr;
    ASSERT_EQ(view->queryInterface(Vst::IPlugView::iid, &found), Vst::kResultOk);
    EXPECT_EQ(found, view);
    // A successful query adds a reference. Without this release and the one below, the counts of 2
    // and 1 checked further down would not come out.
    static_cast<Vst::IPlugView*>(found)->release();
    ASSERT_EQ(view->queryInterface(Vst::FUnknown::iid, &found), Vst::kResultOk);
    static_cast<Vst::FUnknown*>(found)->release();
    // Starts from a non-null value, so the null below proves that a failed query clears the
    // caller's pointer.
    found = reinterpret_cast<void*>(1);
    EXPECT_EQ(view->queryInterface(Vst::IPlugFrame::iid, &found), Vst::kNoInterface);
    EXPECT_EQ(found, nullptr);
    EXPECT_EQ(view->queryInterface(Vst::IPlugView::iid, nullptr), Vst::kInvalidArgument);

    // The view keeps its adapter alive; the last release deletes the view.
    EXPECT_EQ(view->addRef(), 2u);
    EXPECT_EQ(view->release(), 1u);
    EXPECT_EQ(adapter->addRef(), 3u); // the test's, the view's and this one
    adapter->release();
    EXPECT_EQ(view->release(), 0u);
    // The object is deleted, and TearDown must not release it again.
    view = nullptr;
    EXPECT_EQ(adapter->GetView(), nullptr);
    // One less than the 3 above: the deleted view has given its reference to the adapter back,
    // leaving the test's and this one.
    EXPECT_EQ(adapter->addRef(), 2u);
    adapter->release();

    EXPECT_EQ(adapter->createView("editor")->canResize(), Vst::kResultTrue);
    // Takes over the reference createView handed out in the line above, so TearDown releases it.
    view = adapter->GetView();
}

TEST_F(TwVst3ViewNoWindowsTest, WithoutAnEditorEverythingAnswersFalse) {
    Vst::ViewRect rect{0, 0, 10, 10};
    EXPECT_EQ(view->getSize(&rect), Vst::kResultFalse);
    EXPECT_EQ(view->attached(Parent(7), "X11EmbedWindowID"), Vst::kResultFalse);
    EXPECT_EQ(view->removed(), Vst::kResultFalse);
    EXPECT_EQ(view->onSize(&rect), Vst::kResultFalse);
    EXPECT_EQ(view->checkSizeConstraint(&rect), Vst::kResultFalse);
    EXPECT_EQ(view->onKeyDown(u'a', 0, 0), Vst::kResultFalse);
    EXPECT_EQ(view->onKeyUp(u'a', 0, 0), Vst::kResultFalse);
    EXPECT_EQ(view->onWheel(1.0f), Vst::kResultFalse);
    EXPECT_EQ(view->onFocus(1), Vst::kResultFalse);
    // The frame can be set without an editor, so this call succeeds where the others answer false.
    EXPECT_EQ(view->setFrame(nullptr), Vst::kResultTrue);
    // A null rectangle is an invalid argument even without an editor: the argument is judged
    // before the editor is looked for.
    EXPECT_EQ(view->getSize(nullptr), Vst::kInvalidArgument);
    EXPECT_EQ(view->onSize(nullptr), Vst::kInvalidArgument);
    EXPECT_EQ(view->checkSizeConstraint(nullptr), Vst::kInvalidArgument);
    EXPECT_EQ(plugin->GetEditor(), nullptr);
    EXPECT_FALSE(plugin->editorVisible);
}

TEST_F(TwVst3ViewTest, AttachEmbedsAndShowsRemoveHidesAndDetachesTheSameWindow) {
    ASSERT_EQ(view->attached(Parent(0x4200001), "X11EmbedWindowID"), Vst::kResultTrue);
    ASSERT_NE(plugin->root, nullptr);
    RecordingRoot* root = plugin->root;
    EXPECT_TRUE(plugin->editorVisible);
    EXPECT_EQ(root->GetNativeParent(), 0x4200001u);
    EXPECT_TRUE(root->IsWindowShown());

    plugin->log.clear();
    // The log must show the hide before parent 0. X11 destroys child windows together with their
    // parent, so the editor's window has to be out of the host's window before the host closes it.
    ASSERT_EQ(view->removed(), Vst::kResultTrue);
    EXPECT_FALSE(plugin->editorVisible);
    // Hidden and taken out under the root lock.
    EXPECT_EQ(plugin->log, (std::vector<std::string>{"hide locked", "parent 0 locked"}));
    EXPECT_FALSE(root->IsWindowShown());

    // A later attach, also through a new view, shows the same window again.
    ASSERT_EQ(view->attached(Parent(0x4200002), "X11EmbedWindowID"), Vst::kResultTrue);
    EXPECT_TRUE(plugin->editorVisible);
    ASSERT_EQ(view->removed(), Vst::kResultTrue);
    // The editor belongs to the plug-in, not to the view, so it outlives this release and the next
    // view finds the same root.
    view->release();
    view = adapter->createView("editor");
    ASSERT_EQ(view->attached(Parent(0x4200003), "X11EmbedWindowID"), Vst::kResultTrue);
    EXPECT_EQ(plugin->root, root);
    EXPECT_EQ(plugin->editorsMade, 1);
    EXPECT_EQ(root->GetNativeParent(), 0x4200003u);

    // A host that releases an attached view without removed still gets its window back.
    plugin->log.clear();
    view->release();
    view = nullptr;
    EXPECT_EQ(plugin->log, (std::vector<std::string>{"hide locked", "parent 0 locked"}));
    EXPECT_FALSE(plugin->editorVisible);
}

TEST_F(TwVst3ViewTest, SizeCreatesTheEditorAndReportsSmallDimensionsAsZero) {
    // Set before the first getSize, which creates the editor and takes this size.
    plugin->editorSize = {400, 300};
    Vst::ViewRect rect{9, 9, 9, 9};
    ASSERT_EQ(view->getSize(&rect), Vst::kResultOk);
    EXPECT_EQ(plugin->editorsMade, 1);
    EXPECT_EQ(rect.left, 0);
    EXPECT_EQ(rect.top, 0);
    EXPECT_EQ(rect.right, 400);
    EXPECT_EQ(rect.bottom, 300);
    EXPECT_FALSE(plugin->root->IsWindowShown()); // measuring shows nothing

    struct Case {
        TwEditorSize control;
        TwEditorSize native;
        Vst::int32 right;
        Vst::int32 bottom;
    };
    // Each dimension is decided by itself. In the first case the native width 640 replaces 400,
    // while a native height of 0 leaves the control's 300. Without a native size, 4 and 3 are
    // reported as 0, but 5 is kept.
    const Case cases[] = {
        {{400, 300}, {640, 0}, 640, 300}, // the window system's size where it keeps one
        {{4, 5}, {0, 0}, 0, 5},
        {{120, 3}, {0, 0}, 120, 0},
        {{5, 5}, {0, 0}, 5, 5},
    };
    for (const Case& c : cases) {
        plugin->editor->AdoptSize(c.control);
        plugin->root->nativeSize = c.native;
        // Refilled for each case, so a field that getSize failed to write shows up as 9 instead of
        // passing with the previous result.
        rect = Vst::ViewRect{9, 9, 9, 9};
        ASSERT_EQ(view->getSize(&rect), Vst::kResultOk);
        EXPECT_EQ(rect.left, 0);
        EXPECT_EQ(rect.top, 0);
        EXPECT_EQ(rect.right, c.right) << c.control.width;
        EXPECT_EQ(rect.bottom, c.bottom) << c.control.height;
    }
    EXPECT_EQ(plugin->editorsMade, 1);
}

TEST_F(TwVst3ViewTest, SizeConstraintAndHostResize) {
    auto* frame = new TwVst3TestPlugFrame;
    // Leaves the run loop out, so the test deals with the frame's resize requests alone.
    frame->offersRunLoop = false;
    view->setFrame(frame);
    EXPECT_EQ(adapter->GetPlugFrame(), frame);
    // Sizing the new editor is not a resize request: the host asks with getSize.
    plugin->editorSize = {400, 300};
    ASSERT_EQ(view->attached(Parent(1), "X11EmbedWindowID"), Vst::kResultTrue);
    EXPECT_EQ(plugin->editor->GetSize().width, 400);
    EXPECT_TRUE(frame->resizeRequests.empty());
    // Possible only now, because attached has just made the root.
    plugin->root->minimalSize = {200, 150};
    struct Case {
        Vst::ViewRect in;
        Vst::ViewRect out;
    };
    // The minimum of 200x150 applies to each dimension, and the origin never moves. The first
    // rectangle is 90x80 at (10, 20), so right becomes 10 + 200 = 210 and bottom 20 + 150 = 170.
    // The third keeps its width of 300 and grows only in height.
    const Case cases[] = {
        {{10, 20, 100, 100}, {10, 20, 210, 170}}, // enlarged to the minimum
        {{0, 0, 300, 400}, {0, 0, 300, 400}},     // large enough: unchanged
        {{0, 0, 300, 100}, {0, 0, 300, 150}},
    };
    for (const Case& c : cases) {
        Vst::ViewRect rect = c.in;
        ASSERT_EQ(view->checkSizeConstraint(&rect), Vst::kResultOk);
        EXPECT_EQ(rect.left, c.out.left);
        EXPECT_EQ(rect.top, c.out.top);
        EXPECT_EQ(rect.right, c.out.right);
        EXPECT_EQ(rect.bottom, c.out.bottom);
    }

    // The host's resize is followed without being sent back to the host.
    plugin->log.clear();
    Vst::ViewRect size{0, 0, 500, 350};
    EXPECT_EQ(view->onSize(&size), Vst::kResultTrue);
    EXPECT_EQ(plugin->log, (std::vector<std::string>{"size 500x350", "invalidate"}));
    EXPECT_EQ(plugin->editor->GetSize().width, 500);
    // A host that received its own size back as a request could resize again and so never settle.
    EXPECT_TRUE(frame->resizeRequests.empty());

    // A size the editor asks for itself does reach the frame.
    EXPECT_TRUE(plugin->ResizeEditor(TwEditorSize{520, 360}));
    ASSERT_EQ(frame->resizeRequests.size(), 1u);
    EXPECT_EQ(frame->resizeRequests[0].right, 520);
    // The adapter lets go of the frame before the test drops its own reference.
    view->setFrame(nullptr);
    EXPECT_EQ(adapter->GetPlugFrame(), nullptr);
    frame->release();
}

TEST_F(TwVst3ViewTest, KeysGoThroughTheSharedTranslation) {
    EXPECT_EQ(view->onKeyDown(u'a', 0, 0), Vst::kResultFalse); // no editor yet
    ASSERT_EQ(view->attached(Parent(1), "X11EmbedWindowID"), Vst::kResultTrue);
    plugin->log.clear();
    EXPECT_EQ(view->onKeyDown(0, Vst::KEY_LEFT, 0), Vst::kResultFalse); // nobody used it
    // An entry reads type, then code: KEY_LEFT arrives as code 37, with type 13 for key down and
    // 14 for key up.
    EXPECT_EQ(plugin->log, (std::vector<std::string>{"event 13 37"}));
    plugin->root->useEvents = true;
    plugin->log.clear();
    EXPECT_EQ(view->onKeyUp(0, Vst::KEY_LEFT, 0), Vst::kResultTrue);
    EXPECT_EQ(plugin->log, (std::vector<std::string>{"event 14 37"}));
    plugin->log.clear();
    EXPECT_EQ(view->onKeyDown(u'a', 0, 0), Vst::kResultTrue);
    // A character key sends two events in this order: type 15 with the character code (97 for
    // 'a'), then the key down, type 13, with the code of the capital letter (65).
    EXPECT_EQ(plugin->log, (std::vector<std::string>{"event 15 97", "event 13 65"}));
}

TEST_F(TwVst3ViewTest, FrameRunLoopIsKeptUntilRemovedAndNothingIsRegistered) {
    // The host's frame offers its run loop (the same object).
    auto* frame = new TwVst3TestPlugFrame;
    // Converted to the interface first, since the pointer to that base may differ from the frame's
    // own address.
    Vst::Linux::IRunLoop* runLoop = frame;
    EXPECT_EQ(view->setFrame(frame), Vst::kResultTrue);
    auto* editorView = static_cast<TwAudioPluginVST3Adapter::TwEditor*>(view);
    EXPECT_EQ(editorView->GetRunLoop(), runLoop);
    ASSERT_EQ(view->attached(Parent(1), "X11EmbedWindowID"), Vst::kResultTrue);
    // The host drops the frame before removed; the run loop stays for removed.
    view->setFrame(nullptr);
    EXPECT_EQ(editorView->GetRunLoop(), runLoop);
    ASSERT_EQ(view->removed(), Vst::kResultTrue);
    EXPECT_EQ(editorView->GetRunLoop(), nullptr);
    // The plug-in's eventSources were left at their defaults, so attaching had nothing to hand to
    // the run loop.
    EXPECT_EQ(frame->registrations, 0);
    // Frame and run loop are one object with one count; 1 proves that the references for both
    // roles have been given back.
    EXPECT_EQ(frame->GetReferenceCount(), 1u);

    // A frame without a run loop leaves none.
    auto* plainFrame = new TwVst3TestPlugFrame;
    plainFrame->offersRunLoop = false;
    view->setFrame(plainFrame);
    EXPECT_EQ(editorView->GetRunLoop(), nullptr);
    view->setFrame(nullptr);
    plainFrame->release();
    frame->release();
}

TEST_F(TwVst3ViewTest, FailuresAreReportedWithTheOperationsTexts) {
    Vst::ViewRect rect{0, 0, 100, 100};
    ASSERT_EQ(view->getSize(&rect), Vst::kResultOk); // makes the editor
    // Switched on after getSize has made the editor, because the flag lives on the root.
    plugin->root->failing = true;
    reports.clear();
    EXPECT_EQ(view->attached(Parent(1), "X11EmbedWindowID"), Vst::kResultFalse);
    EXPECT_EQ(view->removed(), Vst::kResultFalse);
    EXPECT_EQ(view->getSize(&rect), Vst::kResultFalse);
    EXPECT_EQ(view->onSize(&rect), Vst::kResultFalse);
    // One text for each of the four calls above, in call order. getSize and onSize both report
    // under the constructor's text, hence the repeated entry.
    const std::vector<std::string> expected = {
        "TwAudioPluginVST3Adapter::TwEditor::attached",
        "TwAudioPluginVST3Adapter::TwEditor::removed",
        "TwAudioPluginVST3Adapter::TwEditor::TwEditor",
        "TwAudioPluginVST3Adapter::TwEditor::TwEditor",
    };
    // An ASSERT, because the loop below indexes reports by the expected count.
    ASSERT_EQ(reports.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_NE(reports[i].find("SYSTEM EXCEPTION!"), std::string::npos) << reports[i];
        EXPECT_NE(reports[i].find(expected[i]), std::string::npos) << reports[i];
    }
    // The key translation catches its own failures and answers false.
    EXPECT_EQ(view->onKeyDown(0, Vst::KEY_LEFT, 0), Vst::kResultFalse);
    // Otherwise the hooks would keep throwing while TearDown releases the view and the adapter.
    plugin->root->failing = false;
}

TEST_F(TwVst3ViewTest, AWindowSystemWithADisplayIsPumpedByTheRunLoopWhileAttached) {
    // Two descriptors, 7 and 8, and no timer interval; set before attached, which copies them into
    // the new root.
    plugin->eventSources = TwEditorRoot::EventSources{7, 8, 0};
    auto* frame = new TwVst3TestPlugFrame;
    EXPECT_EQ(view->setFrame(frame), Vst::kResultTrue);
    ASSERT_EQ(view->attached(Parent(1), "X11EmbedWindowID"), Vst::kResultTrue);
    ASSERT_EQ(frame->eventHandlers.size(), 2u);
    EXPECT_EQ(frame->eventHandlers[0].second, 7);
    EXPECT_EQ(frame->eventHandlers[1].second, 8);
    // No window runs a timer: nothing wakes the editor but its descriptors.
    EXPECT_TRUE(frame->timers.empty());

    // A timer started in a pass is met by a host timer of its interval from then on; another
    // interval replaces it, and one that stops takes it away.
    struct Step {
        int windowTimer;
        std::size_t hostTimers;
        Vst::uint64 interval;
    };
    // The repeated 50 must leave a single timer, 16 must take its place, and 0 must remove it.
    for (const Step step : {Step{50, 1, 50}, Step{50, 1, 50}, Step{16, 1, 16}, Step{0, 0, 0}}) {
        plugin->root->eventSources.timerIntervalMs = step.windowTimer;
        // The new interval is noticed during a pump, so the host's timers change only after the
        // handlers have fired.
        frame->FireEventHandlers();
        ASSERT_EQ(frame->timers.size(), step.hostTimers) << step.windowTimer;
        if (step.hostTimers != 0) {
            EXPECT_EQ(frame->timers[0].second, step.interval);
        }
    }
    // Firing runs both descriptor handlers, and each pumps once: 4 steps x 2 = 8. Attaching itself
    // adds none.
    EXPECT_EQ(plugin->root->pumps, 8);
    plugin->root->eventSources.timerIntervalMs = 50;
    frame->FireEventHandlers();
    frame->FireTimers();
    // Two more pumps from the descriptors, which also bring the 50 ms timer back, and one from
    // that timer: 8 + 2 + 1 = 11.
    EXPECT_EQ(plugin->root->pumps, 11);

    ASSERT_EQ(view->removed(), Vst::kResultTrue);
    EXPECT_TRUE(frame->eventHandlers.empty());
    EXPECT_TRUE(frame->timers.empty());
    view->setFrame(nullptr);
    // Back to the test's own reference: the view, the run loop and the removed handlers hold none.
    EXPECT_EQ(frame->GetReferenceCount(), 1u);
    frame->release();
}

// A host whose run loop takes no descriptor: a timer polls the window system instead.
TEST_F(TwVst3ViewTest, ARunLoopWithoutDescriptorsIsPolledByATimer) {
    // The same descriptors as in the test above, so the refusal alone makes the difference.
    plugin->eventSources = TwEditorRoot::EventSources{7, 8, 0};
    auto* frame = new RefusingDescriptorsFrame;
    EXPECT_EQ(view->setFrame(frame), Vst::kResultTrue);
    ASSERT_EQ(view->attached(Parent(1), "X11EmbedWindowID"), Vst::kResultTrue);
    EXPECT_TRUE(frame->eventHandlers.empty());
    ASSERT_EQ(frame->timers.size(), 1u);
    // No window asks for a timer here, so the interval is the handler's own polling constant.
    EXPECT_EQ(frame->timers[0].second, TwVst3RunLoopHandler::PollingIntervalMs);
    frame->FireTimers();
    EXPECT_EQ(plugin->root->pumps, 1);
    ASSERT_EQ(view->removed(), Vst::kResultTrue);
    EXPECT_TRUE(frame->timers.empty());
    view->setFrame(nullptr);
    frame->release();
}

// The editor root control and the plug-in's editor hosting: creation, rebuild, destruction, size
// and the queue of pending editor updates.
#include "plugin/editor_hosting.h"

#include "foundation/core/report.h"
#include "foundation/sync/lock.h"
#include "plugin/automation_adapter.h"
#include "plugin/automation_update_thread.h"

#include <algorithm>
#include <atomic>

namespace {

// Null until TwSetEditorWindowSystemAccess registers a factory. The release store there pairs with
// the acquire loads below, so a thread that sees the pointer also sees what the registering thread
// wrote before storing it.
std::atomic<TwEventProcessor* (*)()> windowSystemFactory{nullptr};

// The style name handed to each editor control the plug-in creates: the module names none, so
// it is empty.
TwString GetModuleEditorStyle() {
    return TwString();
}

// The window system of the module, created on first use; null when none can be had.
TwEventProcessor* GetModuleWindowSystem() {
    // Loaded once into a local, so the null test and the call use the same pointer even if another
    // thread swaps the hook in between.
    auto create = windowSystemFactory.load(std::memory_order_acquire);
    return create != nullptr ? create() : nullptr;
}

void DeleteEditor(TwAudioPlugin::TwEditor* editor) {
    delete editor;
}

void DeleteUpdateThread(TwAudioPlugin::AutomationUpdateRequestThread* thread) {
    delete thread;
}

} // namespace

void TwSetEditorWindowSystemAccess(const TwEditorWindowSystemAccess& access) noexcept {
    windowSystemFactory.store(access.createWindowSystem, std::memory_order_release);
}

TwEditorWindowSystemAccess TwGetEditorWindowSystemAccess() noexcept {
    TwEditorWindowSystemAccess access;
    access.createWindowSystem = windowSystemFactory.load(std::memory_order_acquire);
    return access;
}

// ---- TwAudioPlugin::TwEditor ----

TwAudioPlugin::TwEditor::TwEditor(TwObject* parent, const TwString& style, TwAudioPlugin* plugin,
                                  std::unique_ptr<TwEditorRoot> root)
    : parent(parent), style(style), plugin(plugin), root(std::move(root)) {}

TwAudioPlugin::TwEditor::~TwEditor() = default;

// Only records the timer state that IsTimerRunning and GetTimerInterval report; the ticks
// themselves arrive through OnTimer, which calls Repaint.
void TwAudioPlugin::TwEditor::UpdateClipRect() {
    timerRunning = true;
    timerInterval = UpdateTimerIntervalMs;
}

// The host adapter's answer is ignored here. ResizeEditor is the path that asks first and gives up
// when the host refuses.
void TwAudioPlugin::TwEditor::OnSizeChanged(const TwEditorSize& newSize) {
    if (plugin != nullptr && plugin->GetHostAdapter() != nullptr) {
        plugin->GetHostAdapter()->ChangeEditorSize(&newSize);
    }
}

void TwAudioPlugin::TwEditor::Repaint() {
    if (plugin != nullptr && plugin->editorVisible) {
        plugin->RunGuiUpdate();
    }
}

void TwAudioPlugin::TwEditor::CreateEditorWindow() {
    // Matches the 1 x 1 window the root creates, and gives SetSize a value to compare with: the
    // first real size differs from it and so reaches the host.
    size = TwEditorSize{1, 1};
    if (root) {
        root->CreateEditorWindow();
    }
}

void TwAudioPlugin::TwEditor::DeleteChildren() {
    if (root) {
        root->DeleteChildren();
    }
}

void TwAudioPlugin::TwEditor::ClearRegisteredItems() {
    if (root) {
        root->ClearRegisteredItems();
    }
}

void TwAudioPlugin::TwEditor::Layout() {
    if (root) {
        root->Layout();
    }
}

void TwAudioPlugin::TwEditor::ShowChildren() {
    if (root) {
        root->ShowChildren();
    }
}

TwEditorSize TwAudioPlugin::TwEditor::GetMinimalSize() {
    return root ? root->GetMinimalSize() : TwEditorSize();
}

// The root is resized on each call, but the host is told only when the requested size differs from
// the kept one. With a minimum of 400 x 150, a request for 300 x 200 keeps 300 x 200 in `size` and
// tells the host 400 x 200; the same request again stops at the comparison.
void TwAudioPlugin::TwEditor::SetSize(const TwEditorSize& newSize) {
    TwEditorSize taken = newSize;
    if (root) {
        root->SetSize(newSize);
        // The root raises a size below its contents' minimum: the host hears the size the
        // window takes, never a smaller one it would have to grow again.
        const TwEditorSize minimal = root->GetMinimalSize();
        taken = TwEditorSize{std::max(newSize.width, minimal.width),
                             std::max(newSize.height, minimal.height)};
    }
    if (newSize.width == size.width && newSize.height == size.height) {
        return;
    }
    // Kept before the host is told, so a host that answers by calling SetSize with this same size
    // ends at the comparison above instead of looping.
    size = newSize;
    OnSizeChanged(taken);
}

void TwAudioPlugin::TwEditor::SetNativeParent(NativeWindow parentWindow) {
    if (root) {
        root->SetNativeParent(parentWindow);
    }
    nativeParent = parentWindow;
}

void TwAudioPlugin::TwEditor::ShowWindow() {
    if (root) {
        root->ShowWindow();
    }
    windowShown = true;
}

void TwAudioPlugin::TwEditor::HideWindow() {
    if (root) {
        root->HideWindow();
    }
    windowShown = false;
}

void TwAudioPlugin::TwEditor::Invalidate() {
    if (root) {
        root->Invalidate();
    }
}

bool TwAudioPlugin::TwEditor::DispatchEvent(int type, int code, int x, int y, int modifiers) {
    return root ? root->DispatchEvent(type, code, x, y, modifiers) : false;
}

TwAudioPlugin::TwEditor::CursorPosition TwAudioPlugin::TwEditor::GetCursorPos() {
    return root ? root->GetCursorPos() : CursorPosition();
}

int TwAudioPlugin::TwEditor::QueryModifierState() {
    return root ? root->QueryModifierState() : 0;
}

void TwAudioPlugin::TwEditor::RealizeWindow() {
    if (root) {
        root->RealizeWindow();
    }
}

TwEditorSize TwAudioPlugin::TwEditor::GetNativeSize() {
    return root ? root->GetNativeSize() : TwEditorSize();
}

TwEditorRoot::EventSources TwAudioPlugin::TwEditor::GetEventSources() {
    return root ? root->GetEventSources() : TwEditorRoot::EventSources();
}

int TwAudioPlugin::TwEditor::ProcessEvents() {
    return root ? root->ProcessEvents() : 0;
}

// Falls back to the control's own lock when there is no root or the root gives none, so callers
// can lock the result without a null test.
TwSynchronizationObject* TwAudioPlugin::TwEditor::GetRootLock() {
    TwSynchronizationObject* lock = root ? root->GetRootLock() : nullptr;
    return lock != nullptr ? lock : &rootLock;
}

// ---- TwAudioPlugin: editor hosting ----

bool TwAudioPlugin::InitializeTwWindows() {
    return TwGuardEntry(
        "InitializeTwWindows", [] { return GetModuleWindowSystem() != nullptr; }, false);
}

TwAudioPlugin::TwEditor* TwAudioPlugin::CreateEditorControl(TwObject* parent,
                                                            const TwString& style) {
    // No root is passed, so this control keeps its state only: its forwarding methods do nothing
    // or answer zero values.
    return new TwEditor(parent, style, this);
}

bool TwAudioPlugin::CreateEditor() {
    return TwGuardEntry(
        "TwAudioPlugin::CreateEditor",
        [this] {
            TwLocker editorLocker(editorLock);
            // False also means that an editor exists already, so a caller can't read it as "there
            // is no editor".
            if (editor || !InitializeTwWindows()) {
                return false;
            }
            TwEventProcessor* windows = GetModuleWindowSystem();
            // Owned at once, so that a failure below leaves no half-made editor behind.
            TwHostedPtr<TwEditor> made(CreateEditorControl(nullptr, GetModuleEditorStyle()),
                                       DeleteEditor);
            if (!made) {
                return false;
            }
            made->CreateEditorWindow();
            // The member is set before the contents are built, so code run by CreateEditorContents
            // finds the editor there.
            editor = std::move(made);
            try {
                CreateEditorContents();
            } catch (...) {
                // Without the reset, the next CreateEditor would find an editor with half-built
                // contents and return false. The rethrow leaves the exception to the entry guard.
                editor.reset();
                throw;
            }
            // The thread object outlives the editor: DestroyEditor leaves it alone, and a later
            // CreateEditor starts it again only if it has no system thread.
            if (!automationUpdateThread) {
                automationUpdateThread = TwHostedPtr<AutomationUpdateRequestThread>(
                    new AutomationUpdateRequestThread(), DeleteUpdateThread);
            }
            if (!automationUpdateThread->HasSystemThread()) {
                // Bound before Start, so the body has its plug-in and window system from its first
                // pass.
                automationUpdateThread->Bind(this, windows);
                // Updates queued before the thread existed are handed over on its first pass.
                if (GetQueuedEditorUpdateCount() > 0) {
                    automationUpdateThread->NoteUpdatesRequested();
                }
                automationUpdateThread->SetPriority(TwThread::Lowest);
                automationUpdateThread->Start();
            }
            return true;
        },
        false);
}

bool TwAudioPlugin::RebuildEditor() {
    return TwGuardEntry(
        "TwAudioPlugin::CreateEditor",
        [this] {
            TwLocker editorLocker(editorLock);
            if (!editor) {
                // CreateEditor takes editorLock again on this thread, as ApplyEditorSize does
                // below, so the lock has to stay recursive.
                return CreateEditor();
            }
            // The contents are torn down first, while the child controls they may refer to still
            // exist.
            DestroyEditorContents();
            editor->DeleteChildren();
            editor->ClearRegisteredItems();
            editor->Layout();
            CreateEditorContents();
            // Runs before ApplyEditorSize because it shows the children made since the last
            // layout, and ApplyEditorSize lays out again.
            editor->ShowChildren();
            ApplyEditorSize();
            return true;
        },
        false);
}

void TwAudioPlugin::DestroyEditor() {
    TwGuardEntry("TwAudioPlugin::DestroyEditor", [this] {
        TwLocker editorLocker(editorLock);
        if (editor) {
            DestroyEditorContents();
            editor.reset();
        }
    });
}

void TwAudioPlugin::ApplyEditorSize() {
    TwGuardEntry("TwAudioPlugin::ApplyEditorSize", [this] {
        TwLocker editorLocker(editorLock);
        // Both flags are set even when there is no editor; editorVisible is what lets Repaint run
        // the GUI-side update.
        editorOpen = true;
        editorVisible = true;
        if (!editor) {
            return;
        }
        editor->SetSize(editorSize);
        editor->Layout();
        const TwEditorSize defaultSize = GetDefaultEditorSize();
        // A default width of 0 or less means no default, and editorSize stays in force. Otherwise
        // each dimension is raised to the minimum separately: a default of 500 x 400 with a
        // minimum of 600 x 300 gives 600 x 400.
        if (defaultSize.width > 0) {
            editor->Layout();
            const TwEditorSize minimal = editor->GetMinimalSize();
            const TwEditorSize chosen{std::max(defaultSize.width, minimal.width),
                                      std::max(defaultSize.height, minimal.height)};
            editor->SetStoredSize(chosen);
            editor->SetSize(chosen);
        }
        editor->Layout();
    });
}

bool TwAudioPlugin::ResizeEditor(const TwEditorSize& size) {
    return TwGuardEntry(
        "TwAudioPlugin::ResizeEditor",
        [&] {
            // The host is asked before editorLock is taken and before anything changes, so a
            // refusal or a missing adapter leaves the editor as it was.
            if (hostAdapter == nullptr || !hostAdapter->ChangeEditorSize(&size)) {
                return false;
            }
            TwLocker editorLocker(editorLock);
            if (editor) {
                // The host has agreed already: the control takes the size without asking again.
                editor->AdoptSize(size);
                editor->SetStoredSize(size);
                editor->Layout();
            }
            return true;
        },
        false);
}

void TwAudioPlugin::StoreEditorSizeAsDefault() {
    TwGuardEntry("TwAudioPlugin::StoreEditorSizeAsDefault", [this] {
        TwEditorSize size;
        {
            TwLocker editorLocker(editorLock);
            if (!editor) {
                return;
            }
            // Copied under the lock, which is released before SetDefaultEditorSize runs. A size
            // chosen through SetStoredSize wins over the current window size.
            size = editor->IsSizeSet() ? editor->GetStoredSize() : editor->GetSize();
        }
        SetDefaultEditorSize(size);
    });
}

int TwAudioPlugin::NeedUpdateEditor(AutomationAdapter* adapter) {
    if (adapter == nullptr) {
        return 0;
    }
    // A flag, not a counter: two requests for one adapter before it is handled make one queued
    // update.
    adapter->editorUpdateQueued.store(true, std::memory_order_release);
    // Raised after the flag: a GUI-side take that lowered the request before it looked at this
    // adapter sees the flag now, one that looked already is followed by another pass.
    if (automationUpdateThread) {
        automationUpdateThread->NoteUpdatesRequested();
    }
    return 0;
}

int TwAudioPlugin::GetQueuedEditorUpdateCount() {
    // CreateEditor calls this while holding editorLock, so the order is editorLock, then
    // processingLock; taking them the other way round elsewhere could deadlock.
    TwLocker locker(processingLock);
    int count = 0;
    for (AutomationAdapter* adapter : automationAdapters) {
        if (adapter->editorUpdateQueued.load(std::memory_order_acquire)) {
            ++count;
        }
    }
    return count;
}

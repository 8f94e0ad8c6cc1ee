// TwAudioPluginVSTAdapter::TwEditor: the VST 2.4 editor around the plug-in's editor window.
#include "plugin/vst2/audio_plugin_vst_adapter.h"

#include "foundation/core/report.h"
#include "foundation/event/event_processor.h"
#include "foundation/sync/erw_lock.h"
#include "plugin/editor_hosting.h"
#include "plugin/key_forwarding.h"

#include <algorithm>
#include <cstdint>
#include <limits>

namespace {

// The rectangle handed to the host; every getRect overwrites it.
ERect editorRect{};

// Sides of this many pixels or fewer are reported as 0; a width below it is laid out first.
constexpr int SmallestReportedSide = 4;

// The side as the rectangle's 16-bit field.
VstInt16 ReportedSide(int pixels) noexcept {
    // A side of 4 gives 0 and a side of 5 stays 5. The upper bound is applied before the cast, so
    // 40000 becomes 32767 instead of wrapping to a negative coordinate.
    if (pixels <= SmallestReportedSide) {
        return 0;
    }
    return static_cast<VstInt16>(std::min(pixels, int{std::numeric_limits<VstInt16>::max()}));
}

// The size the window system keeps for the window, side by side the control's own when none.
TwEditorSize ReadEditorSize(TwAudioPlugin::TwEditor& root) {
    // Each side falls back by itself: a native size of 0 x 300 beside a control size of 400 x 200
    // gives 400 x 300.
    const TwEditorSize native = root.GetNativeSize();
    const TwEditorSize control = root.GetSize();
    return TwEditorSize{native.width != 0 ? native.width : control.width,
                        native.height != 0 ? native.height : control.height};
}

} // namespace

// Callers get the shared rectangle itself, not a copy, so its values change under them with the
// next getRect of any instance.
const ERect& TwGetVst2EditorRect() noexcept {
    return editorRect;
}

TwAudioPluginVSTAdapter::TwEditor::TwEditor(TwAudioPluginVSTAdapter* adapter) noexcept
    : TwVst2Editor(adapter), adapter(adapter) {}

TwAudioPluginVSTAdapter::TwEditor::~TwEditor() = default;

// Call this only right after CreateEditor answered true. It uses the plug-in without a null check,
// and both callers have made that check.
void TwAudioPluginVSTAdapter::TwEditor::PrepareNewEditor() {
    TwAudioPlugin* plugin = adapter->GetPlugin();
    plugin->ApplyEditorSize();
    // The window system exists now that an editor could be made.
    if (auto create = TwGetEditorWindowSystemAccess().createWindowSystem) {
        adapter->SetWindowSystem(create());
    }
}

bool TwAudioPluginVSTAdapter::TwEditor::getRect(ERect** rect) {
    return TwGuardEntry(
        "TwAudioPluginVSTAdapter::TwEditor::getRect",
        [&] {
            TwAudioPlugin* plugin = adapter->GetPlugin();
            // On this and every other false answer the host's pointer is left untouched.
            if (rect == nullptr || plugin == nullptr) {
                return false;
            }
            // A host may ask for the size before it opens the editor, so the editor is made here
            // on demand and open then finds it.
            if (plugin->GetEditor() == nullptr) {
                if (!plugin->CreateEditor()) {
                    return false;
                }
                PrepareNewEditor();
            }
            TwAudioPlugin::TwEditor* root = plugin->GetEditor();
            if (root == nullptr) {
                return false;
            }
            // Held until the body ends, so the size, the layout and the second reading belong to
            // one state of the editor.
            TwSyncObjectLocker locker(root->GetRootLock(), TwERWLock::Exclusive);
            TwEditorSize size = ReadEditorSize(*root);
            // Only the width decides. The size has to be read again because realizing the window
            // can change it.
            if (size.width < SmallestReportedSide) {
                root->RealizeWindow();
                size = ReadEditorSize(*root);
            }
            editorRect.top = 0;
            editorRect.left = 0;
            // With top and left at 0, right and bottom are simply the width and the height.
            editorRect.right = ReportedSide(size.width);
            editorRect.bottom = ReportedSide(size.height);
            *rect = &editorRect;
            return true;
        },
        false);
}

bool TwAudioPluginVSTAdapter::TwEditor::open(void* ptr) {
    return TwGuardEntry(
        "TwAudioPluginVSTAdapter::TwEditor::open",
        [&] {
            // Stored before the checks, so it is set even when open answers false; close clears
            // it.
            systemWindow = ptr;
            TwAudioPlugin* plugin = adapter->GetPlugin();
            if (plugin == nullptr) {
                return false;
            }
            // A false answer does not end the call: what counts is whether GetEditor finds an
            // editor below, be it new or one made earlier by getRect. Only a new one needs
            // preparing.
            if (plugin->CreateEditor()) {
                PrepareNewEditor();
            }
            TwAudioPlugin::TwEditor* root = plugin->GetEditor();
            if (root == nullptr) {
                return false;
            }
            // The parent must be known before ShowWindow, so that the window first appears inside
            // the host's window and not on the desktop.
            root->SetNativeParent(reinterpret_cast<std::uintptr_t>(ptr));
            plugin->SetEditorVisible(true);
            root->ShowWindow();
            return true;
        },
        false);
}

void TwAudioPluginVSTAdapter::TwEditor::close() {
    TwGuardEntry("TwAudioPluginVSTAdapter::TwEditor::close", [this] {
        // Forgotten first, so the host's window is dropped even when there is no editor to hide.
        systemWindow = nullptr;
        TwAudioPlugin* plugin = adapter->GetPlugin();
        if (plugin == nullptr || plugin->GetEditor() == nullptr) {
            return;
        }
        // Called before the root lock is taken. The editor object is kept, so a later open can
        // show it again.
        plugin->SetEditorVisible(false);
        TwAudioPlugin::TwEditor* root = plugin->GetEditor();
        TwSyncObjectLocker locker(root->GetRootLock(), TwERWLock::Exclusive);
        // Hidden before it loses its parent; the other way round it could show up for a moment as
        // a window of its own.
        root->HideWindow();
        root->SetNativeParent(0);
    });
}

void TwAudioPluginVSTAdapter::TwEditor::idle() {
    TwGuardEntry("TwAudioPluginVSTAdapter::TwEditor::idle", [this] {
        if (TwAudioPlugin* plugin = adapter->GetPlugin()) {
            plugin->RunGuiUpdate();
        }
        // Plug-in and editor are fetched only after RunGuiUpdate, so the pump works on what that
        // call left behind.
        TwAudioPlugin* plugin = adapter->GetPlugin();
        TwAudioPlugin::TwEditor* root = plugin != nullptr ? plugin->GetEditor() : nullptr;
        if (root != nullptr) {
            // The window system's pump: input, paints and timers (and the posted events).
            root->ProcessEvents();
        }
        // Runs without an editor too, so events posted to the window system do not wait for one.
        if (TwEventProcessor* windows = adapter->GetWindowSystem()) {
            windows->ExecutePendingEvents();
        }
    });
    // A guard of its own lets AfterIdle run even when an exception ended the work above.
    TwGuardEntry("TwAudioPluginVSTAdapter::TwEditor::idle", [this] { AfterIdle(); });
}

bool TwAudioPluginVSTAdapter::TwEditor::onKeyDown(VstKeyCode& keyCode) {
    return TwGuardEntry(
        "TwAudioPluginVSTAdapter::TwEditor::onKeyDown",
        [&] {
            TwAudioPlugin* plugin = adapter->GetPlugin();
            TwAudioPlugin::TwEditor* root = plugin != nullptr ? plugin->GetEditor() : nullptr;
            // Without an editor the key counts as unused and the host may act on it.
            return root != nullptr &&
                   ProcessVSTKeyDown(true, keyCode.virt, keyCode.character, root);
        },
        false);
}

bool TwAudioPluginVSTAdapter::TwEditor::onKeyUp(VstKeyCode& keyCode) {
    return TwGuardEntry(
        "TwAudioPluginVSTAdapter::TwEditor::onKeyUp",
        [&] {
            TwAudioPlugin* plugin = adapter->GetPlugin();
            TwAudioPlugin::TwEditor* root = plugin != nullptr ? plugin->GetEditor() : nullptr;
            // The same routine serves both directions; false marks the release.
            return root != nullptr &&
                   ProcessVSTKeyDown(false, keyCode.virt, keyCode.character, root);
        },
        false);
}

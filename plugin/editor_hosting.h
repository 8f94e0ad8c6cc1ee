// TwAudioPlugin::TwEditor, the editor control a plug-in hands to its host adapter, and the window
// system through which editors are created.
#pragma once

#include "foundation/core/object.h"
#include "foundation/event/event_processor.h"
#include "foundation/string/string.h"
#include "foundation/sync/erw_lock.h"
#include "plugin/audio_plugin.h"
#include "plugin/editor_root.h"

#include <cstdint>
#include <memory>

// How the plug-ins reach the module's window system (the object that owns the GUI thread's
// posted-event queue). The module registers the hook once it can make a window system; until
// then none is available: `InitializeTwWindows` answers false, `CreateEditor` creates no editor
// and the automation update thread has nowhere to post.
struct TwEditorWindowSystemAccess {
    // Creates the module's window system on first use and answers it; null when it cannot be
    // made. May throw TwException.
    TwEventProcessor* (*createWindowSystem)() = nullptr;
};
void TwSetEditorWindowSystemAccess(const TwEditorWindowSystemAccess& access) noexcept;
TwEditorWindowSystemAccess TwGetEditorWindowSystemAccess() noexcept;

// The root control of a plug-in's editor. It keeps the three behaviours the plug-in relies on
// (the 50 ms update timer, size changes passed to the host and the timer's repaint running the
// plug-in's GUI-side update) and the editor's own state (size, embedding, shown), and reaches the
// native window and the control tree through the TwEditorRoot the window system hands it.
// Without a root (no window system yet, or headless) it keeps its state and does nothing else:
// no window, no controls, minimal and native sizes of (0, 0), no input used, and a lock of its own.
//
// GUI thread only.
class TwAudioPlugin::TwEditor : public TwObject {
public:
    // The flag this control adds to the control flags: it is a plug-in editor root.
    static constexpr std::uint8_t EditorControlFlag = 0x20;
    // Interval of the update timer in milliseconds.
    static constexpr int UpdateTimerIntervalMs = 50;

    using NativeWindow = TwEditorRoot::NativeWindow;
    using CursorPosition = TwEditorRoot::CursorPosition;
    static constexpr int KeyDownEvent = TwEditorRoot::KeyDownEvent;
    static constexpr int KeyUpEvent = TwEditorRoot::KeyUpEvent;
    static constexpr int CharacterEvent = TwEditorRoot::CharacterEvent;

    // `root`: the window system's root window for this editor; null for none.
    TwEditor(TwObject* parent, const TwString& style, TwAudioPlugin* plugin,
             std::unique_ptr<TwEditorRoot> root = nullptr);
    TwEditor(const TwEditor&) = delete;
    TwEditor& operator=(const TwEditor&) = delete;
    ~TwEditor() override;

    TwAudioPlugin* GetPlugin() const noexcept { return plugin; }
    TwObject* GetParent() const noexcept { return parent; }
    const TwString& GetStyle() const noexcept { return style; }
    std::uint8_t GetControlFlags() const noexcept { return controlFlags; }
    // The window system's root; null without one.
    TwEditorRoot* GetRoot() const noexcept { return root.get(); }

    // ---- the three behaviours of the editor root ----

    // The clip rectangle changed: (re)starts the update timer with a 50 ms interval.
    virtual void UpdateClipRect();
    // The control's size changed: asks the host adapter to follow (nothing without one).
    virtual void OnSizeChanged(const TwEditorSize& size);
    // Runs on every timer tick instead of a repaint: when the plug-in's editor is visible, the
    // plug-in's GUI-side update (`ProcessUpdate`); nothing while it is hidden.
    virtual void Repaint();
    // One tick of the update timer (the window procedure's timer message).
    void OnTimer() { Repaint(); }
    bool IsTimerRunning() const noexcept { return timerRunning; }
    int GetTimerInterval() const noexcept { return timerInterval; }

    // ---- control tree (through the root) ----

    // The size becomes 1 x 1, then the root creates its window.
    void CreateEditorWindow();
    void DeleteChildren();
    void ClearRegisteredItems();
    void Layout();
    void ShowChildren();
    TwEditorSize GetMinimalSize();
    // The root resizes its window; a new size is kept and told to OnSizeChanged.
    void SetSize(const TwEditorSize& size);

    // The control's current size (its window size).
    TwEditorSize GetSize() const noexcept { return size; }
    // The size chosen for the editor (the stored default or a host resize), when one was set.
    bool IsSizeSet() const noexcept { return sizeSet; }
    TwEditorSize GetStoredSize() const noexcept { return storedSize; }
    void SetStoredSize(const TwEditorSize& value) noexcept {
        storedSize = value;
        sizeSet = true;
    }

    // Takes a size the host has already agreed to (or the window reports), telling no one.
    void AdoptSize(const TwEditorSize& value) noexcept { size = value; }

    // ---- native window and input (through the root; see TwEditorRoot) ----

    // Kept here too (GetNativeParent, IsWindowShown).
    void SetNativeParent(NativeWindow parentWindow);
    void ShowWindow();
    void HideWindow();
    void Invalidate();
    bool DispatchEvent(int type, int code, int x, int y, int modifiers);
    CursorPosition GetCursorPos();
    int QueryModifierState();
    void RealizeWindow();
    TwEditorSize GetNativeSize();
    // The root's run-loop sources; none without a root.
    TwEditorRoot::EventSources GetEventSources();
    // The root's pump (0 without a root).
    int ProcessEvents();
    // The root's lock, or the control's own without a root.
    TwSynchronizationObject* GetRootLock();

    NativeWindow GetNativeParent() const noexcept { return nativeParent; }
    bool IsWindowShown() const noexcept { return windowShown; }

private:
    TwObject* parent = nullptr;
    TwString style;
    TwAudioPlugin* plugin = nullptr;
    std::uint8_t controlFlags = EditorControlFlag;
    bool timerRunning = false;
    int timerInterval = 0;
    TwEditorSize size;
    TwEditorSize storedSize;
    bool sizeSet = false;
    NativeWindow nativeParent = 0;
    bool windowShown = false;
    TwERWLock rootLock;
    std::unique_ptr<TwEditorRoot> root;
};

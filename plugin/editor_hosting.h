// TwAudioPlugin::TwEditor, the editor control a plug-in hands to its host adapter, and the window
// system through which editors are created.
#pragma once

#include "foundation/core/object.h"
#include "foundation/event/event_processor.h"
#include "foundation/string/string.h"
#include "foundation/sync/erw_lock.h"
#include "plugin/audio_plugin.h"

#include <cstdint>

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

// The root control of a plug-in's editor. It belongs to the control tree of the window system;
// until that tree exists the operations marked "control tree" are hooks with no behaviour of their
// own (a subclass or the later control base supplies them), while the three behaviours the plug-in
// relies on are here: the 50 ms update timer, size changes passed to the host and the timer's
// repaint running the plug-in's GUI-side update.
//
// GUI thread only.
class TwAudioPlugin::TwEditor : public TwObject {
public:
    // The flag this control adds to the control flags: it is a plug-in editor root.
    static constexpr std::uint8_t EditorControlFlag = 0x20;
    // Interval of the update timer in milliseconds.
    static constexpr int UpdateTimerIntervalMs = 50;

    TwEditor(TwObject* parent, const TwString& style, TwAudioPlugin* plugin);
    TwEditor(const TwEditor&) = delete;
    TwEditor& operator=(const TwEditor&) = delete;
    ~TwEditor() override;

    TwAudioPlugin* GetPlugin() const noexcept { return plugin; }
    TwObject* GetParent() const noexcept { return parent; }
    const TwString& GetStyle() const noexcept { return style; }
    std::uint8_t GetControlFlags() const noexcept { return controlFlags; }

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

    // ---- control tree (hooks until the window system's controls exist) ----

    // Creates the native window: no parent, empty caption, at (0, 0), size 1 x 1. Base: records
    // the size only.
    virtual void CreateEditorWindow();
    // Deletes the child controls. Base: nothing.
    virtual void DeleteChildren();
    // Clears the editor's list of registered items under its window lock. Base: nothing.
    virtual void ClearRegisteredItems();
    // Lays the control tree out. Base: nothing.
    virtual void Layout();
    // Shows the children made since the last layout. Base: nothing.
    virtual void ShowChildren();
    // The smallest size the contents need. Base: (0, 0).
    virtual TwEditorSize GetMinimalSize();
    // Resizes the control (and its window) and tells OnSizeChanged. Base: keeps the size.
    virtual void SetSize(const TwEditorSize& size);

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

    // ---- native window and input (hooks until the window system's controls exist) ----

    // Event types of DispatchEvent.
    static constexpr int KeyDownEvent = 13;
    static constexpr int KeyUpEvent = 14;
    static constexpr int CharacterEvent = 15;
    // Bits of QueryModifierState and of the modifier argument of DispatchEvent.
    static constexpr int ModifierLeftButton = 0x01;
    static constexpr int ModifierMiddleButton = 0x02;
    static constexpr int ModifierRightButton = 0x04;
    static constexpr int ModifierControl = 0x10;
    static constexpr int ModifierAlt = 0x20;
    static constexpr int ModifierShift = 0x40;

    // A native window id of the window system (an X11 window id); 0 means none.
    using NativeWindow = std::uintptr_t;
    // A position in pixels relative to the editor window.
    struct CursorPosition {
        int x = 0;
        int y = 0;
    };

    // Embeds the root window into the host's window `parentWindow`; 0 takes it out again (the
    // window then survives the host destroying its own window at once, as hosts do after
    // closing an editor). Base: records the id (GetNativeParent).
    virtual void SetNativeParent(NativeWindow parentWindow);
    // Shows / hides the root window. Base: records the state (IsWindowShown).
    virtual void ShowWindow();
    virtual void HideWindow();
    // Asks for the whole window to be drawn again. Base: nothing.
    virtual void Invalidate();
    // Sends an input event to the control tree: `type` KeyDownEvent / KeyUpEvent with a key code
    // (Windows virtual-key numbers), or CharacterEvent with a character; the cursor position and
    // the modifier bits. True when a control used it. Base: false.
    virtual bool DispatchEvent(int type, int code, int x, int y, int modifiers);
    // The mouse cursor relative to the root window. Base: (0, 0).
    virtual CursorPosition GetCursorPos();
    // The current mouse button and modifier key state (Modifier* bits). Base: 0.
    virtual int QueryModifierState();
    // Lays the window out so that its size is known. Base: nothing.
    virtual void RealizeWindow();
    // The size the window system keeps for the native window; (0, 0) when it keeps none (base).
    virtual TwEditorSize GetNativeSize();
    // The lock of the editor's window tree, taken exclusively (TwERWLock::Exclusive, through
    // TwSyncObjectLocker) while the tree's size is read or its window hidden. Base: a lock the
    // control owns.
    virtual TwSynchronizationObject* GetRootLock();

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
};

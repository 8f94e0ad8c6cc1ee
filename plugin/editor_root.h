// TwEditorRoot: the seam between a plug-in's editor control and the window system. The window
// system implements it once per backend for the root window of an editor; the runtime and the
// host adapters reach native windows, input and the control tree only through it.
#pragma once

#include "plugin/audio_plugin_adapter.h"

#include <cstdint>

class TwSynchronizationObject;

// GUI thread only, except where said. Implementations may throw TwException; the host adapters
// and the editor hosting catch at their entries.
class TwEditorRoot {
public:
    // A native window id of the window system (an X11 window id); 0 means none.
    using NativeWindow = std::uintptr_t;
    // A position in pixels relative to the editor window.
    struct CursorPosition {
        int x = 0;
        int y = 0;
    };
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

    virtual ~TwEditorRoot() = default;

    // ---- control tree ----

    // Creates the native window: no parent, empty caption, at (0, 0), size 1 x 1.
    virtual void CreateEditorWindow() = 0;
    // Deletes the child controls.
    virtual void DeleteChildren() = 0;
    // Clears the editor's list of registered items under its window lock.
    virtual void ClearRegisteredItems() = 0;
    // Lays the control tree out.
    virtual void Layout() = 0;
    // Shows the children made since the last layout.
    virtual void ShowChildren() = 0;
    // The smallest size the contents need.
    virtual TwEditorSize GetMinimalSize() = 0;
    // Resizes the native window (the editor control has taken the size already).
    virtual void SetSize(const TwEditorSize& size) = 0;

    // ---- native window and input ----

    // Embeds the root window into the host's window `parentWindow`; 0 takes it out again. On
    // X11 taking it out reparents it to the root window, so that it survives the host destroying
    // its own window at once, as hosts do after closing an editor.
    virtual void SetNativeParent(NativeWindow parentWindow) = 0;
    virtual void ShowWindow() = 0;
    virtual void HideWindow() = 0;
    // Asks for the whole window to be drawn again.
    virtual void Invalidate() = 0;
    // Sends an input event to the control tree: `type` KeyDownEvent / KeyUpEvent with a key code
    // (Windows virtual-key numbers), or CharacterEvent with a character; the cursor position and
    // the modifier bits. True when a control used it.
    virtual bool DispatchEvent(int type, int code, int x, int y, int modifiers) = 0;
    // The mouse cursor relative to the root window.
    virtual CursorPosition GetCursorPos() = 0;
    // The current mouse button and modifier key state (Modifier* bits).
    virtual int QueryModifierState() = 0;
    // Lays the window out so that its size is known.
    virtual void RealizeWindow() = 0;
    // The size the window system keeps for the native window; (0, 0) when it keeps none.
    virtual TwEditorSize GetNativeSize() = 0;
    // What a host's run loop waits on for this editor's window system: the file descriptors it
    // watches (-1 for none), the display connection and the wake-up of posted events; and the
    // interval of the shortest timer a window runs (0 while none runs: nothing is timed).
    struct EventSources {
        int connection = -1;
        int wakeUp = -1;
        int timerIntervalMs = 0;
    };
    virtual EventSources GetEventSources() = 0;
    // Handles what the window system has waiting (input, paints, timers), then the posted
    // events. Called from the host's idle call or run loop. Returns the native events handled.
    virtual int ProcessEvents() = 0;
    // The lock of the editor's window tree (a TwERWLock), taken exclusively (through
    // TwSyncObjectLocker) while the tree's size is read or its window hidden. Never null.
    virtual TwSynchronizationObject* GetRootLock() = 0;
    // The display's scale as the host reports it (1.0: none; below 1 counts as 1): the look is
    // scaled by it. Answers the size the editor then wants, (0, 0) when nothing changed. The base
    // has no look to scale.
    virtual TwEditorSize SetContentScale(double /*factor*/) { return TwEditorSize(); }
};

// TwWindowSystem: the interface through which the framework reaches the native windows of one
// backend (X11 in a host, off-screen in the tests), and the records it exchanges with them.
#pragma once

#include "foundation/string/string.h"
#include "windows/geometry.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class TwAlphaMask;
class TwBitmap;
class TwCursor;
class TwDrawer;
class TwWindows;

// One input event of a native window, in the coordinates of its window.
struct TwSystemEvent {
    // Values of `type`.
    static constexpr int LeftButtonDown = 0;
    static constexpr int RightButtonDown = 1;
    static constexpr int MiddleButtonDown = 2;
    static constexpr int LeftButtonUp = 3;
    static constexpr int RightButtonUp = 4;
    static constexpr int MiddleButtonUp = 5;
    static constexpr int LeftDoubleClick = 6;
    static constexpr int RightDoubleClick = 7;
    static constexpr int MiddleDoubleClick = 8;
    static constexpr int MouseMove = 9;
    static constexpr int Wheel = 10;
    // Made by the controls themselves while they route events.
    static constexpr int MouseEnter = 11;
    static constexpr int MouseLeave = 12;
    static constexpr int KeyDown = 13;
    static constexpr int KeyUp = 14;
    static constexpr int Character = 15;
    static constexpr int FocusGained = 16;
    static constexpr int FocusLost = 17;
    // The window gained (gained true) or lost activation.
    static constexpr int FocusChange = 18;
    static constexpr int CollapseChanged = 19;
    static constexpr int Hidden = 20;
    static constexpr int MenuClosed = 21;
    // Bits of `modifiers` (the input-state byte).
    static constexpr std::uint8_t LeftButton = 0x01;
    static constexpr std::uint8_t MiddleButton = 0x02;
    static constexpr std::uint8_t RightButton = 0x04;
    static constexpr std::uint8_t Control = 0x10;
    static constexpr std::uint8_t Alt = 0x20;
    static constexpr std::uint8_t Shift = 0x40;
    // One wheel step.
    static constexpr int WheelStep = 120;

    int type = 0;
    int x = 0;
    int y = 0;
    std::uint8_t modifiers = 0;
    int key = 0; // virtual-key number (key down and up)
    // One UTF-16 unit per Character event: a character beyond U+FFFF comes as two events,
    // the high surrogate first.
    char16_t character = 0;
    int wheelDelta = 0;  // signed, multiples of WheelStep
    bool gained = false; // focus change
};

// The control side of one native window: what the window system calls on the GUI thread.
class TwNativeWindowClient {
public:
    virtual ~TwNativeWindowClient() = default;
    // An input event; true when a control used it.
    virtual bool OnSystemEvent(const TwSystemEvent& event) = 0;
    // Draws `area` (inclusive) of the window into its back buffer through `drawer`.
    virtual void OnPaint(TwDrawer& drawer, const TwRect& area) = 0;
    // The native window took a new size.
    virtual void OnResize(TwSize) {}
    // A tick of the window's timer (SetTimer).
    virtual void OnTimer() {}
    // The window manager asks the window to close (its close button, Alt+F4). The base keeps
    // the window open.
    virtual void OnCloseRequest() {}
    // Whether files dropped at `position` (window coordinates) would be taken; asked while a
    // drag moves over the window. The base takes none.
    virtual bool AcceptsDroppedFiles(TwPoint) { return false; }
    // Files dropped at `position`: local paths in normal form, at least one. True when a
    // control took them.
    virtual bool OnDroppedFiles(TwPoint, const TwStringList&) { return false; }
};

// What a top window is to the window manager. Popup menus and drop-downs are placed by the
// framework itself (no decoration, no manager placement) and grab the input while open.
enum class TwWindowKind : std::uint8_t { Normal, Dialog, Utility, PopupMenu, DropDown };

// What CreateNativeWindow makes a window from. The client is borrowed and must outlive the
// window.
struct TwWindowCreation {
    TwNativeWindowClient* client = nullptr;
    TwString caption;
    bool appWindow = false;
    TwPoint position;
    TwSize size{1, 1};
};

// One native window with its back buffer. Destroying the object destroys the native window and
// drops whatever is still queued or timed for it (deferred invalidations, shows, timer ticks).
// GUI thread only, except Show and Invalidate with immediate false, which any thread may call.
class TwNativeWindow {
public:
    // An X11 window id (0 for none).
    using Handle = std::uintptr_t;

    virtual ~TwNativeWindow() = default;

    virtual Handle GetNativeHandle() = 0;
    // Puts the window into the host's window `host` as a child at (0, 0); 0 takes it out again
    // (a top-level window of its own, so that it outlives the host's window).
    virtual void EmbedWindow(Handle host) = 0;
    virtual Handle GetHostWindow() = 0;
    virtual bool IsVisible() = 0;
    virtual void SetCaption(const TwString& caption) = 0;
    virtual void SetPosition(TwPoint position) = 0;
    virtual void SetSize(TwSize size) = 0;
    // Rectangles are inclusive; GetRect answers the window's own position and size.
    virtual void SetRect(const TwRect& rect) = 0;
    virtual TwRect GetRect() = 0;
    // The window's top-left corner on the screen, also for a window embedded into a host's
    // window (whose GetRect is relative to that window). The base answers GetRect's corner.
    virtual TwPoint GetScreenPosition() {
        const TwRect rect = GetRect();
        return TwPoint{rect.left, rect.top};
    }
    virtual void Show() = 0;
    // Hides the window and blocks clicks for a moment (TwWindows::BlockMouseInput).
    virtual void Hide() = 0;
    // Minimizes (iconifies) a free window; it is no longer visible until it is shown again.
    // GUI thread.
    virtual void Minimize() = 0;
    virtual void Activate() = 0;
    // Marks `area` (inclusive, window coordinates) for painting. Immediate: painted at the next
    // pump; otherwise (any thread) the whole window is invalidated later on the GUI thread.
    virtual void Invalidate(const TwRect& area, bool immediate) = 0;
    // Paints the invalid area now.
    virtual void Update() = 0;
    // The drawer of the back buffer, its clip reset to the whole buffer.
    virtual TwDrawer& GetWindowDrawer() = 0;
    // Repaints, then copies the back buffer into `target` with every alpha 255.
    virtual bool CopyWindowBitmap(TwBitmap& target) = 0;
    virtual void SetCapture(bool on) = 0;
    // The mouse position relative to the window.
    virtual TwPoint GetClientCursorPos() = 0;
    virtual bool SetCursorPos(TwPoint position) = 0;
    virtual void TrackMouseLeave(bool on) = 0;
    // Elapse <= 0 stops the timer (harmless without one); otherwise (re)starts it.
    virtual void SetTimer(int elapseMs) = 0;
    // Limits the window to the pixels whose coverage is at least ShapeThreshold; null gives it
    // back its rectangle.
    virtual void SetWindowShape(const TwAlphaMask* mask) = 0;
    // Shows one of the standard cursors (TwWindowSystem::ArrowCursor ...).
    virtual void SetStandardCursor(int cursorId) = 0;
    // Shows an image cursor with its hot spot (kept inside the image): pixels whose alpha is
    // below `alphaThreshold` are transparent, the others opaque. The image is copied.
    virtual void SetImageCursor(const TwBitmap& image, TwPoint hotSpot, int alphaThreshold) = 0;
    // Shows the cursor's image (the arrow for a cursor without one). A backend that keeps its
    // native cursor among the cursor's attachments makes it once per cursor; the base makes the
    // image cursor each time.
    virtual void SetCursor(TwCursor& cursor);

    // ---- window-manager relations (GUI thread) ----

    // The window's kind; takes effect at the next Show of a hidden window. The base ignores it.
    virtual void SetWindowKind(TwWindowKind) {}
    // The window this one stays above and is transient for (null: the editor's top-level or
    // none). The base ignores it.
    virtual void SetOwnerWindow(TwNativeWindow*) {}
    // Takes (on) or gives back the pointer and keyboard grab of an open popup; hiding or
    // destroying the window gives it back too. False when the grab could not be taken. The
    // base takes nothing and answers true.
    virtual bool GrabInput(bool) { return true; }

    // The coverage from which a mask pixel belongs to a shaped window.
    static constexpr std::uint8_t ShapeThreshold = 100;
};

// One monitor of the screen, in screen coordinates, rectangles inclusive.
struct TwMonitor {
    TwRect area;     // the monitor's pixels
    TwRect workArea; // what windows may cover (panels and docks left out)
    bool primary = false;
};

// The work area of the monitor that holds the point, else of the one nearest to it (the first
// of equally near ones); `fallback` when the list is empty.
TwRect TwWorkAreaOfMonitorAt(const std::vector<TwMonitor>& monitors, TwPoint point,
                             const TwRect& fallback);

// The native window system of one TwWindows. The thread that calls RegisterWindowClass is the GUI
// thread; every operation belongs to it except PostEvent.
class TwWindowSystem {
public:
    // Standard cursors of SetStandardCursor.
    static constexpr int ArrowCursor = 0;
    static constexpr int HandCursor = 1;
    static constexpr int TextCursor = 2;
    static constexpr int WaitCursor = 3;
    static constexpr int CrossCursor = 4;
    static constexpr int SizeHorizontalCursor = 5;
    static constexpr int SizeVerticalCursor = 6;
    // What a host's run loop waits on: the file descriptors it watches (-1 when none) and the
    // interval of the shortest window timer running (0 while none runs).
    struct EventDescriptors {
        int connection = -1;
        int wakeUp = -1;
        int timerIntervalMs = 0;
    };

    virtual ~TwWindowSystem() = default;

    virtual int GetSystemType() = 0;
    virtual TwString GetDescription() = 0;
    // Binds the system to its owner; the calling thread becomes the GUI thread.
    virtual void RegisterWindowClass(TwWindows* owner) = 0;
    // The work area of the screen, inclusive.
    virtual TwRect GetWorkArea() = 0;
    // The monitors, the primary one first. The base answers one monitor whose area and work
    // area are GetWorkArea().
    virtual std::vector<TwMonitor> GetMonitors();
    // The work area of the monitor that holds the point (else the nearest monitor).
    TwRect GetWorkAreaAt(TwPoint point);
    // The work area of the primary monitor.
    TwRect GetPrimaryWorkArea();
    virtual void EnableInput(bool mouse, bool keyboard) = 0;
    virtual bool IsMouseInputEnabled() = 0;
    virtual bool IsKeyboardInputEnabled() = 0;
    // A new top-level window, hidden. Throws TwException when it cannot be made.
    virtual std::unique_ptr<TwNativeWindow> CreateNativeWindow(const TwWindowCreation& record) = 0;
    // Dispatches what is waiting (bounded), paints, runs due timers, then the posted events of
    // the owner. Returns the number of native events handled.
    virtual int ProcessEvents() = 0;
    // Any thread, never blocks: wakes the GUI thread so that it runs the posted events.
    virtual void PostEvent() = 0;
    // The mouse position on the screen.
    virtual TwPoint GetCursorPos() = 0;
    // The input-state byte (TwSystemEvent's modifier bits).
    virtual std::uint8_t GetInputState() = 0;
    virtual EventDescriptors GetEventDescriptors() = 0;

    // ---- clipboard ----

    // Puts text on the clipboard (this system becomes its owner). By default its UTF-8 bytes go
    // to SetClipboardData under "UTF8_STRING".
    virtual bool SetClipboardText(const TwString& text);
    // The clipboard's text; empty when there is none or its owner does not answer in time. By
    // default the "UTF8_STRING" bytes of GetClipboardData, decoded.
    virtual TwString GetClipboardText();
    // Named formats: the clipboard then holds these bytes under the name.
    virtual bool SetClipboardData(const TwString& format, const std::string& bytes) = 0;
    virtual bool GetClipboardData(const TwString& format, std::string& bytes) = 0;
};

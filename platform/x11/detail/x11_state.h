// The private state of the X11 window system and of its windows (Xlib types; platform/x11 only).
#pragma once

#include "platform/x11/window_system_x11.h"
#include "raster/drawer_to_bitmap.h"
#include "windows/bitmap.h"

#include <X11/Xlib.h>
// Xlib last: its macros (None, Bool) clash with names of the framework headers above.
#include "platform/x11/detail/x11_shared_image.h"

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <unordered_map>
#include <vector>

class TwNativeWindowX11;

// Work handed to the GUI thread for one window, by its id: a window destroyed meanwhile is not
// found and its work is dropped.
struct TwX11PostedWork {
    static constexpr int InvalidateAll = 2;
    static constexpr int Show = 3;
    static constexpr int Hide = 4;
    ::Window window = 0;
    int kind = 0;
};

// The drag that is over one of the windows (the drag-and-drop protocol's target side).
struct TwX11Drag {
    ::Window source = 0;
    ::Window target = 0; // 0: no drag
    bool offersUriList = false;
    bool accepted = false;
    bool dropping = false; // the file list was asked for
    TwPoint position;      // the last position, target window coordinates
};

// Clipboard contents handed out in pieces (the INCR protocol) to one requestor's property.
struct TwX11OutgoingTransfer {
    ::Window requestor = 0;
    Atom property = 0;
    Atom type = 0;
    std::shared_ptr<const std::string> bytes; // kept when the clipboard changes meanwhile
    std::size_t sent = 0;
    bool ended = false; // the closing empty piece was written
    std::uint32_t lastActivity = 0;
};

// Where the pointer is, on the screen and in one window's coordinates, and the button and
// modifier mask it reports.
struct TwX11Pointer {
    TwPoint screen;
    TwPoint inWindow;
    unsigned int mask = 0;
};

struct TwWindowSystemX11::Impl {
    Impl();
    ~Impl();

    // Registers the atom of a name (cached by Xlib's own table).
    Atom GetAtom(const char* name) const;
    // The pointer relative to a window (the root for screen positions alone).
    TwX11Pointer QueryPointer(::Window window) const;
    // GUI thread: the window object of an X window id, or null.
    TwNativeWindowX11* Find(::Window window) const;
    void Dispatch(XEvent& event);
    void RunPostedWork();
    void RunDueTimers();
    void PaintDirtyWindows();
    void AnswerSelectionRequest(const XSelectionRequestEvent& request);
    // The drag-and-drop protocol's messages to a window, and the dropped list's arrival.
    void OnDragMessage(const XClientMessageEvent& message);
    void OnDropData(const XSelectionEvent& notify);
    void SendDragMessage(::Window to, Atom type, long flags, long action);
    void EndDrag(bool taken);
    // A window going away ends the drag over it.
    void ForgetDragTarget(::Window window) noexcept;
    void DrainWakeUpPipe() noexcept;
    // GUI thread: events a round trip read from the connection leave its descriptor quiet; the
    // wake-up descriptor calls the pump for them.
    void WakeIfEventsQueued() noexcept;
    bool IsGuiThread() const noexcept { return std::this_thread::get_id() == guiThread; }
    // Any thread: queues work and wakes the GUI thread.
    void Post(const TwX11PostedWork& work);
    // Reads (and deletes) a selection's answer from the property of `window`: 8-bit items only;
    // an incremental answer is collected piece by piece (each awaited up to the time-out).
    bool ReadSelectionProperty(::Window window, Atom property, std::string& bytes);
    // Reads a whole property (deleting it); false when it is missing.
    bool ReadWholeProperty(::Window window, Atom property, Atom& type, int& format,
                           std::string& bytes);
    // Collects an incremental answer after its announcement was deleted.
    bool ReadIncrementally(::Window window, Atom property, std::string& bytes);
    // The largest contents written to a requestor in one piece.
    std::size_t GetLargestPiece() const noexcept;
    // Starts handing `bytes` out in pieces; the requestor learns of it from the property.
    void StartOutgoingTransfer(::Window requestor, Atom property, Atom type,
                               std::shared_ptr<const std::string> bytes);
    // A requestor's property changed: its next piece is due when it deleted the last one.
    void OnPropertyNotify(const XPropertyEvent& event);
    // Drops transfers whose requestor went silent.
    void ExpireOutgoingTransfers();
    // Waits for a SelectionNotify on the clipboard window; false on time-out.
    bool WaitForSelection(XEvent& notify);
    // The top-level window that holds `window`: up the tree to the one carrying WM_STATE (a
    // window the manager took), else the last one below the root.
    ::Window FindTopLevel(::Window window) const;
    // The top-level of the first embedded editor window (its host's); 0 when none is embedded.
    ::Window FindEditorTopLevel() const;
    // The window manager's close request for one of the windows.
    void OnProtocolMessage(const XClientMessageEvent& message);
    // Gives back the pointer and keyboard grab of the popup that holds it.
    void ReleaseGrab();
    // (Re)takes the pointer and keyboard grab for the window; false when the server refused.
    bool TakeGrab(::Window window);

    Display* display = nullptr;
    // The connection while it is open (null after): native objects that other objects keep,
    // such as the cursors cached in a TwCursor, free themselves only while it is.
    std::shared_ptr<Display*> connection;
    int screen = 0;
    ::Window root = 0;
    Visual* visual = nullptr;
    int depth = 0;
    Atom wmProtocols = 0;
    Atom wmDeleteWindow = 0;
    Atom wmState = 0;
    Atom netWmName = 0;
    Atom netWmWindowType = 0;
    Atom motifWmHints = 0;
    // The input method (null when none could be opened: typed text then comes from key symbols).
    XIM inputMethod = nullptr;
    // The popup that holds the pointer and keyboard grab (0: none); one per connection.
    ::Window grabHolder = 0;
    Atom clipboard = 0;
    Atom utf8String = 0;
    Atom targets = 0;
    Atom transferProperty = 0;
    // The drag-and-drop protocol's atoms.
    Atom xdndAware = 0;
    Atom xdndEnter = 0;
    Atom xdndPosition = 0;
    Atom xdndStatus = 0;
    Atom xdndLeave = 0;
    Atom xdndDrop = 0;
    Atom xdndFinished = 0;
    Atom xdndSelection = 0;
    Atom xdndTypeList = 0;
    Atom xdndActionCopy = 0;
    Atom uriList = 0;
    Atom dropProperty = 0;
    TwX11Drag drag;

    // Windows paint through shared-memory images (when the server offers them).
    bool sharedImages = false;

    int wakeRead = -1;
    int wakeWrite = -1;

    TwWindows* owner = nullptr;
    std::thread::id guiThread = std::this_thread::get_id();
    bool mouseInput = true;
    bool keyboardInput = true;

    std::unordered_map<::Window, TwNativeWindowX11*> windows;

    std::mutex postedMutex;
    std::vector<TwX11PostedWork> posted; // guarded by postedMutex

    // The clipboard: an unmapped window owns the selection; contents by format atom.
    ::Window clipboardWindow = 0;
    std::map<Atom, std::shared_ptr<const std::string>> clipboardContents;
    std::vector<TwX11OutgoingTransfer> outgoingTransfers;
    Atom incr = 0;

    // The last press, for double-clicks.
    ::Window lastPressWindow = 0;
    unsigned int lastPressButton = 0;
    Time lastPressTime = 0;
    int lastPressX = 0;
    int lastPressY = 0;
};

class TwNativeWindowX11 final : public TwNativeWindow {
public:
    TwNativeWindowX11(TwWindowSystemX11::Impl& system, const TwWindowCreation& record);
    ~TwNativeWindowX11() override;

    Handle GetNativeHandle() override { return window; }
    void EmbedWindow(Handle host) override;
    Handle GetHostWindow() override { return hostWindow; }
    bool IsVisible() override { return mapped; }
    void SetCaption(const TwString& caption) override;
    void SetPosition(TwPoint position) override;
    void SetSize(TwSize size) override;
    void SetRect(const TwRect& rect) override;
    TwRect GetRect() override;
    TwPoint GetScreenPosition() override;
    void Show() override;
    void Hide() override;
    void Minimize() override;
    void Activate() override;
    void Invalidate(const TwRect& area, bool immediate) override;
    void Update() override;
    TwDrawer& GetWindowDrawer() override;
    bool CopyWindowBitmap(TwBitmap& target) override;
    void SetCapture(bool on) override;
    TwPoint GetClientCursorPos() override;
    bool SetCursorPos(TwPoint position) override;
    void TrackMouseLeave(bool) override {}
    void SetTimer(int elapseMs) override;
    void SetWindowShape(const TwAlphaMask* mask) override;
    void SetStandardCursor(int cursorId) override;
    void SetImageCursor(const TwBitmap& image, TwPoint hotSpot, int alphaThreshold) override;
    void SetCursor(TwCursor& cursor) override;
    void SetWindowKind(TwWindowKind kind) override { this->kind = kind; }
    void SetOwnerWindow(TwNativeWindow* owner) override;
    bool GrabInput(bool on) override;

    // GUI thread, from the system's pump.
    void OnConfigure(int width, int height);
    // A ConfigureNotify: one the server sent before it handled this window's last resize
    // request tells a size that request has replaced, and is passed over.
    void OnConfigureNotify(const XConfigureEvent& event);
    void OnExpose(const TwRect& area) { AddDirty(area); }
    bool OnMouse(const XEvent& event);
    void OnKey(const XKeyEvent& event, bool press);
    void OnFocus(bool gained);
    // MapNotify (true) and UnmapNotify: a focus asked for before the map is given now.
    void OnMapped(bool viewable);
    void OnCloseRequest();
    bool IsPopup() const noexcept {
        return kind == TwWindowKind::PopupMenu || kind == TwWindowKind::DropDown;
    }
    bool AcceptsDrop(TwPoint position);
    bool DropFiles(TwPoint position, const TwStringList& files);
    void OnPostedWork(int kind);
    // A tick due now, or within the few milliseconds a host's timer may fire before it: a
    // host timer of the same interval meets every tick.
    void RunTimerIfDue(std::uint32_t now);
    // The timer's interval; 0 while none runs.
    int GetTimerInterval() const noexcept { return timerElapse; }
    void PaintDirty();
    bool HasDirty() const noexcept { return hasDirty; }

private:
    void AddDirty(const TwRect& area);
    void SetEmbedInfo();
    // Before a map: override-redirect, the window type and the transient-for window.
    void SetManagerHints();
    void SetTransientFor();
    void SetInputFocus(Time time);
    void UseCursor(Cursor cursor);
    bool DispatchMouse(int type, int x, int y, std::uint8_t modifiers, int wheelDelta);
    // Sends the back buffer's `area` to a drawable of the window's size.
    void PutBackBuffer(Drawable target, const TwRect& area);
    void FreeFrame() noexcept;

    TwWindowSystemX11::Impl& system;
    TwNativeWindowClient* client = nullptr;
    ::Window window = 0;
    ::Window hostWindow = 0;
    GC gc = nullptr;
    Cursor cursor = 0; // owned
    TwPoint position;
    TwSize size;
    unsigned long resizeSerial = 0; // the request number of the last XResizeWindow
    bool mapped = false;
    bool viewable = false;     // mapped as the server reported (MapNotify)
    bool focusPending = false; // Activate came before the window was viewable
    TwWindowKind kind = TwWindowKind::Normal;
    ::Window ownerWindow = 0; // the owner's native window (0: none)
    XIC inputContext = nullptr;
    TwBitmap backBuffer;
    TwX11SharedImage sharedImage; // the back buffer's copy the server reads, when offered
    Pixmap frame = 0;             // the last painted picture, the window's background
    TwSize frameSize;
    TwDrawerToTwBitmap drawer{&backBuffer};
    TwRect dirty;
    bool hasDirty = false;
    int timerElapse = 0;
    std::uint32_t timerDue = 0;
};

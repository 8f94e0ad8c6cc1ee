// The X11 window system: the connection, the pump, the wake-up pipe and the clipboard.
#include "platform/x11/window_system_x11.h"

#include "foundation/core/exception.h"
#include "foundation/core/report.h"
#include "foundation/datetime/millisecond_clock.h"
#include "platform/x11/detail/x11_state.h"
#include "platform/x11/x11_keys.h"
#include "raster/bitmap_stretch.h"
#include "windows/windows.h"

// Xlib last: its macros (None, Bool) clash with names of the framework headers above.
#include "platform/x11/detail/x11_error_handler.h"

#include <X11/XKBlib.h>
#include <X11/Xatom.h>
#include <X11/Xutil.h>

#include <cerrno>
#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

namespace {

// At most this many native events are handled by one pump, so that an idle call returns.
constexpr int MaximumEventsPerPump = 1024;

// Built from pointer and size, so zero bytes inside the text are kept. An empty text gives an
// empty string without touching the buffer's pointer.
std::string UTF8FromText(const TwString& text) {
    const TwCharBuffer buffer = text.ToUTF8(false);
    return buffer.GetSize() > 0 ? std::string(buffer.GetChars(), buffer.GetSize()) : std::string();
}

} // namespace

// ---- Impl ----

TwWindowSystemX11::Impl::Impl() {
    // A null name makes Xlib use the DISPLAY environment variable.
    display = XOpenDisplay(nullptr);
    if (display == nullptr) {
        throw TwException("TwWindowSystemX11", "Could not open the X display.");
    }
    // A shared cell holding the connection. The destructor sets it to null, so whoever still holds
    // the cell can see that the connection is gone.
    connection = std::make_shared<Display*>(display);
    TwX11ErrorHandler::AddConnection(display);
    screen = DefaultScreen(display);
    root = RootWindow(display, screen);
    visual = DefaultVisual(display, screen);
    depth = DefaultDepth(display, screen);
    // Atoms keep their number for the server's lifetime, so the ones used often are looked up once
    // here and compared as plain numbers later.
    wmProtocols = GetAtom("WM_PROTOCOLS");
    wmDeleteWindow = GetAtom("WM_DELETE_WINDOW");
    wmState = GetAtom("WM_STATE");
    netWmName = GetAtom("_NET_WM_NAME");
    netWmWindowType = GetAtom("_NET_WM_WINDOW_TYPE");
    motifWmHints = GetAtom("_MOTIF_WM_HINTS");
    clipboard = GetAtom("CLIPBOARD");
    utf8String = GetAtom("UTF8_STRING");
    targets = GetAtom("TARGETS");
    transferProperty = GetAtom("TW_CLIPBOARD_TRANSFER");
    xdndAware = GetAtom("XdndAware");
    xdndEnter = GetAtom("XdndEnter");
    xdndPosition = GetAtom("XdndPosition");
    xdndStatus = GetAtom("XdndStatus");
    xdndLeave = GetAtom("XdndLeave");
    xdndDrop = GetAtom("XdndDrop");
    xdndFinished = GetAtom("XdndFinished");
    xdndSelection = GetAtom("XdndSelection");
    xdndTypeList = GetAtom("XdndTypeList");
    xdndActionCopy = GetAtom("XdndActionCopy");
    uriList = GetAtom("text/uri-list");
    dropProperty = GetAtom("TW_DROP_TRANSFER");
    incr = GetAtom("INCR");
    int pipeEnds[2] = {-1, -1};
    // Non-blocking at both ends: DrainWakeUpPipe reads until nothing is left and must not hang
    // there, and a writer must not stall on a full pipe. O_CLOEXEC keeps the ends out of programs
    // the process starts.
    if (pipe2(pipeEnds, O_NONBLOCK | O_CLOEXEC) != 0) {
        // A constructor that throws gets no destructor call, so the connection is closed and
        // unregistered by hand.
        XCloseDisplay(display);
        TwX11ErrorHandler::RemoveConnection(display);
        throw TwException("TwWindowSystemX11", "Could not create the wake-up pipe.");
    }
    sharedImages = TwX11SharedImage::IsOffered(display);
    // A held key repeats as presses without releases between them.
    XkbSetDetectableAutoRepeat(display, True, nullptr);
    // The input method the user's XMODIFIERS names, else Xlib's own (dead keys, compose).
    // The modifiers are the process's: the host's own are put back afterwards.
    if (XSupportsLocale()) {
        const char* current = XSetLocaleModifiers(nullptr);
        // Copied before the next call, because the returned string belongs to Xlib.
        const std::string hosts = current != nullptr ? current : "";
        XSetLocaleModifiers("");
        inputMethod = XOpenIM(display, nullptr, nullptr, nullptr);
        if (inputMethod == nullptr) {
            XSetLocaleModifiers("@im=none");
            // This can fail too. inputMethod then stays null, and ProcessEvents passes the keys on
            // unfiltered.
            inputMethod = XOpenIM(display, nullptr, nullptr, nullptr);
        }
        XSetLocaleModifiers(hosts.c_str());
    }
    wakeRead = pipeEnds[0];
    wakeWrite = pipeEnds[1];
    XSetWindowAttributes attributes{};
    // Incremental clipboard transfers signal their pieces through property changes, so this window
    // has to hear of them.
    attributes.event_mask = PropertyChangeMask;
    // A window that serves as clipboard owner and requestor and is not meant to be seen:
    // InputOnly, one pixel, outside the screen. It is not in `windows`, so Dispatch cannot reach
    // its events through Find.
    clipboardWindow = XCreateWindow(display, root, -10, -10, 1, 1, 0, CopyFromParent, InputOnly,
                                    CopyFromParent, CWEventMask, &attributes);
    XFlush(display);
}

TwWindowSystemX11::Impl::~Impl() {
    if (clipboardWindow != 0) {
        XDestroyWindow(display, clipboardWindow);
    }
    if (inputMethod != nullptr) {
        // The input method uses the connection, so it is closed before the display.
        XCloseIM(inputMethod);
    }
    *connection = nullptr;
    XCloseDisplay(display);
    // Unregistered after the close, since XCloseDisplay still syncs with the server and can bring
    // in late errors.
    TwX11ErrorHandler::RemoveConnection(display);
    close(wakeRead);
    close(wakeWrite);
}

Atom TwWindowSystemX11::Impl::GetAtom(const char* name) const {
    // False creates an atom the server does not know yet, so a name nobody has used still gets a
    // valid one. A lookup can cost a round trip.
    return XInternAtom(display, name, False);
}

TwX11Pointer TwWindowSystemX11::Impl::QueryPointer(::Window window) const {
    ::Window rootReturn = 0;
    ::Window child = 0;
    int rootX = 0;
    int rootY = 0;
    int x = 0;
    int y = 0;
    unsigned int mask = 0;
    // If the pointer is on another screen, X reports zero for the position in the window, while
    // the root position is still filled in.
    XQueryPointer(display, window, &rootReturn, &child, &rootX, &rootY, &x, &y, &mask);
    return TwX11Pointer{TwPoint{rootX, rootY}, TwPoint{x, y}, mask};
}

TwNativeWindowX11* TwWindowSystemX11::Impl::Find(::Window window) const {
    auto found = windows.find(window);
    return found != windows.end() ? found->second : nullptr;
}

// Work may be queued from another thread, hence the mutex. The item goes in before the byte is
// written, so a pump woken by that byte finds it.
void TwWindowSystemX11::Impl::Post(const TwX11PostedWork& work) {
    {
        std::lock_guard<std::mutex> lock(postedMutex);
        posted.push_back(work);
    }
    const char byte = 1;
    // A full pipe already holds a wake-up.
    [[maybe_unused]] ssize_t written = write(wakeWrite, &byte, 1);
}

// Events that Xlib has already read no longer make its socket readable, and a host polling the
// descriptors would sleep over them. A byte in the pipe makes wakeRead readable in their place.
void TwWindowSystemX11::Impl::WakeIfEventsQueued() noexcept {
    if (XEventsQueued(display, QueuedAlready) > 0) {
        const char byte = 1;
        [[maybe_unused]] ssize_t written = write(wakeWrite, &byte, 1);
    }
}

void TwWindowSystemX11::Impl::DrainWakeUpPipe() noexcept {
    char bytes[64];
    // Many bytes may have gathered, but one pump serves them together. The loop ends when the
    // empty pipe makes read return -1.
    while (read(wakeRead, bytes, sizeof bytes) > 0) {
    }
}

void TwWindowSystemX11::Impl::RunPostedWork() {
    std::vector<TwX11PostedWork> work;
    {
        std::lock_guard<std::mutex> lock(postedMutex);
        // The swap takes the whole batch and frees the mutex before any work runs, so OnPostedWork
        // can post again without a deadlock. What it posts waits for the next pump, with its own
        // byte in the pipe.
        work.swap(posted);
    }
    for (const TwX11PostedWork& item : work) {
        // Looked up now: work for a window destroyed since it was queued is dropped.
        if (TwNativeWindowX11* window = Find(item.window)) {
            window->OnPostedWork(item.kind);
        }
    }
}

void TwWindowSystemX11::Impl::RunDueTimers() {
    // One reading of the clock serves the whole round, so the windows are judged against the same
    // moment.
    const std::uint32_t now = TwGetMillisecondClock();
    // A tick may destroy windows: collect the ids first and look each up again.
    std::vector<::Window> ids;
    ids.reserve(windows.size());
    for (const auto& entry : windows) {
        ids.push_back(entry.first);
    }
    for (::Window id : ids) {
        if (TwNativeWindowX11* window = Find(id)) {
            window->RunTimerIfDue(now);
        }
    }
}

void TwWindowSystemX11::Impl::PaintDirtyWindows() {
    for (const auto& entry : windows) {
        if (entry.second->HasDirty()) {
            entry.second->PaintDirty();
        }
    }
}

void TwWindowSystemX11::Impl::Dispatch(XEvent& event) {
    // The kinds handled before Find concern the connection or windows outside `windows`, such as
    // clipboardWindow. Below the lookup they would be dropped as events of an unknown window.
    if (event.type == SelectionRequest) {
        AnswerSelectionRequest(event.xselectionrequest);
        return;
    }
    if (event.type == SelectionClear) {
        if (event.xselectionclear.selection == clipboard) {
            // Another client owns the clipboard now, so the old contents must not be offered any
            // more.
            clipboardContents.clear();
        }
        return;
    }
    if (event.type == PropertyNotify) {
        OnPropertyNotify(event.xproperty);
        return;
    }
    if (event.type == ClientMessage) {
        if (event.xclient.message_type == wmProtocols) {
            OnProtocolMessage(event.xclient);
        } else {
            // Other client messages are tried as drag and drop, whose steps such as XdndEnter and
            // XdndDrop arrive as messages of their own types.
            OnDragMessage(event.xclient);
        }
        return;
    }
    if (event.type == MappingNotify) {
        // The keymap changed: key symbols are looked up in the new one.
        XRefreshKeyboardMapping(&event.xmapping);
        return;
    }
    if (event.type == SelectionNotify) {
        // Answers for the clipboard are taken out of the queue by WaitForSelection. One that
        // arrives after its time ran out can land here and is ignored.
        if (event.xselection.selection == xdndSelection) {
            OnDropData(event.xselection);
        }
        return;
    }
    TwNativeWindowX11* window = Find(event.xany.window);
    // Events can still be queued for a window that has been destroyed; there is nobody left to
    // receive them.
    if (window == nullptr) {
        return;
    }
    switch (event.type) {
    case Expose:
        // X gives a size, TwRect inclusive edges: x 10 and width 20 become left 10 and right 29.
        window->OnExpose(TwRect{event.xexpose.x, event.xexpose.y,
                                event.xexpose.x + event.xexpose.width - 1,
                                event.xexpose.y + event.xexpose.height - 1});
        break;
    case ConfigureNotify:
        window->OnConfigureNotify(event.xconfigure);
        break;
    case ButtonPress:
    case ButtonRelease:
    case MotionNotify:
        window->OnMouse(event);
        break;
    case KeyPress:
    case KeyRelease:
        window->OnKey(event.xkey, event.type == KeyPress);
        break;
    case FocusIn:
    case FocusOut:
        // A grab moves the focus only for its duration (a popup's keyboard grab): the windows
        // are not activated or deactivated by it; the pointer's focus is no window's.
        if (event.xfocus.mode == NotifyNormal || event.xfocus.mode == NotifyWhileGrabbed) {
            if (event.xfocus.detail != NotifyPointer) {
                window->OnFocus(event.type == FocusIn);
            }
        }
        break;
    case MapNotify:
    case UnmapNotify:
        window->OnMapped(event.type == MapNotify);
        break;
    default:
        break;
    }
}

void TwWindowSystemX11::Impl::OnProtocolMessage(const XClientMessageEvent& message) {
    TwNativeWindowX11* window = Find(message.window);
    // The items may be read as longs only in a message of format 32.
    if (window != nullptr && message.format == 32 &&
        static_cast<Atom>(message.data.l[0]) == wmDeleteWindow) {
        window->OnCloseRequest();
    }
}

::Window TwWindowSystemX11::Impl::FindTopLevel(::Window window) const {
    for (;;) {
        Atom type = None;
        int format = 0;
        unsigned long count = 0;
        unsigned long remaining = 0;
        unsigned char* data = nullptr;
        // WM_STATE is set by window managers on the top-levels they manage. A read of length zero
        // fetches no contents, yet still tells the type, which stays None when the property is
        // missing.
        if (XGetWindowProperty(display, window, wmState, 0, 0, False, AnyPropertyType, &type,
                               &format, &count, &remaining, &data) == Success) {
            if (data != nullptr) {
                XFree(data);
            }
            if (type != None) {
                return window;
            }
        }
        ::Window rootReturn = 0;
        ::Window parent = 0;
        ::Window* children = nullptr;
        unsigned int childCount = 0;
        // Zero means the query failed, for instance because the window is gone; the caller then
        // gets no top-level.
        if (XQueryTree(display, window, &rootReturn, &parent, &children, &childCount) == 0) {
            return 0;
        }
        if (children != nullptr) {
            XFree(children);
        }
        // A child of the root is the best answer when no WM_STATE was met on the way up, as
        // without a window manager.
        if (parent == 0 || parent == root) {
            return window;
        }
        window = parent;
    }
}

::Window TwWindowSystemX11::Impl::FindEditorTopLevel() const {
    for (const auto& entry : windows) {
        // Takes the first window found that is embedded in a host; further editors are not looked
        // at. Without one the result is 0.
        if (const auto host = static_cast<::Window>(entry.second->GetHostWindow())) {
            return FindTopLevel(host);
        }
    }
    return 0;
}

void TwWindowSystemX11::Impl::ReleaseGrab() {
    // Ungrabbing affects the grabs of this connection alone and does nothing when there are none,
    // so this may be called after a grab that failed halfway.
    grabHolder = 0;
    XUngrabPointer(display, CurrentTime);
    XUngrabKeyboard(display, CurrentTime);
    // Sent at once: while the request sat in Xlib's buffer, other programs would still get no
    // input.
    XFlush(display);
}

bool TwWindowSystemX11::Impl::TakeGrab(::Window window) {
    // Owner events: the pointer keeps reaching this connection's other windows (a submenu);
    // elsewhere it goes to the popup, which closes on a click outside.
    constexpr unsigned int GrabbedPointerEvents =
        ButtonPressMask | ButtonReleaseMask | PointerMotionMask | EnterWindowMask | LeaveWindowMask;
    // The window must be viewable, or X refuses. A new grab by the same client replaces its
    // earlier one, which is how a submenu takes over from its menu without a gap.
    const int pointer = XGrabPointer(display, window, True, GrabbedPointerEvents, GrabModeAsync,
                                     GrabModeAsync, None, None, CurrentTime);
    // The keyboard is asked for only once the pointer is held; otherwise the pointer's failure
    // code is carried on to the check below.
    const int keyboard =
        pointer == GrabSuccess
            ? XGrabKeyboard(display, window, True, GrabModeAsync, GrabModeAsync, CurrentTime)
            : pointer;
    if (pointer != GrabSuccess || keyboard != GrabSuccess) {
        // Nothing half taken: the last holder's grab is gone with the new request too.
        ReleaseGrab();
        return false;
    }
    grabHolder = window;
    return true;
}

void TwWindowSystemX11::Impl::AnswerSelectionRequest(const XSelectionRequestEvent& request) {
    XSelectionEvent answer{};
    answer.type = SelectionNotify;
    answer.display = request.display;
    answer.requestor = request.requestor;
    answer.selection = request.selection;
    answer.target = request.target;
    answer.time = request.time;
    // Old clients name no property: the target serves as one.
    const Atom property = request.property != None ? request.property : request.target;
    // None tells the requestor that it was refused. It stays so for a selection other than the
    // clipboard and for a format that is not held.
    answer.property = None;
    if (request.selection == clipboard && request.target == targets) {
        std::vector<Atom> offered{targets};
        for (const auto& entry : clipboardContents) {
            offered.push_back(entry.first);
        }
        // Format 32 expects an array of longs, which is what a vector of Atom holds.
        XChangeProperty(display, request.requestor, property, XA_ATOM, 32, PropModeReplace,
                        reinterpret_cast<const unsigned char*>(offered.data()),
                        static_cast<int>(offered.size()));
        answer.property = property;
    } else if (request.selection == clipboard) {
        auto found = clipboardContents.find(request.target);
        // Contents above the largest piece go out in several steps through an outgoing transfer;
        // the others fit into a single property.
        if (found != clipboardContents.end() && found->second->size() > GetLargestPiece()) {
            StartOutgoingTransfer(request.requestor, property, request.target, found->second);
            answer.property = property;
        } else if (found != clipboardContents.end()) {
            XChangeProperty(display, request.requestor, property, request.target, 8,
                            PropModeReplace,
                            reinterpret_cast<const unsigned char*>(found->second->data()),
                            static_cast<int>(found->second->size()));
            answer.property = property;
        }
    }
    XEvent sent{};
    sent.xselection = answer;
    // Sent after the property is written, because the requestor reads it as soon as this arrives.
    // The empty mask addresses the client that created the requestor window.
    XSendEvent(display, request.requestor, False, NoEventMask, &sent);
    XFlush(display);
}

bool TwWindowSystemX11::Impl::WaitForSelection(XEvent& notify) {
    const std::uint32_t start = TwGetMillisecondClock();
    for (;;) {
        // Takes just the awaited answer out of the queue and leaves other events in their order.
        // ProcessEvents handles them later.
        if (XCheckTypedWindowEvent(display, clipboardWindow, SelectionNotify, &notify)) {
            return true;
        }
        // The unsigned difference stays right when the clock wraps: from 0xFFFFFFF0 to 0x10 gives
        // 32 ms.
        const std::uint32_t waited = TwGetMillisecondClock() - start;
        if (waited >= static_cast<std::uint32_t>(ClipboardTimeoutMs)) {
            return false;
        }
        pollfd connection{ConnectionNumber(display), POLLIN, 0};
        // Any traffic on the connection ends the poll early, so the loop checks again and waits
        // for the remaining time only.
        poll(&connection, 1, static_cast<int>(ClipboardTimeoutMs - waited));
        // Moves what has arrived from the socket into Xlib's queue, so the next poll does not
        // return at once for the same bytes.
        XEventsQueued(display, QueuedAfterReading);
    }
}

// ---- TwWindowSystemX11 ----

TwWindowSystemX11::TwWindowSystemX11() : impl(std::make_unique<Impl>()) {
    // Editors resize their images through the rasterizer.
    TwInstallBitmapStretch();
}

TwWindowSystemX11::~TwWindowSystemX11() = default;

TwString TwWindowSystemX11::GetDescription() {
    return TwString("X11 native window-system");
}

// Also records the calling thread as the GUI thread, so this has to be called on it. Input is
// switched on again, whatever EnableInput had set.
void TwWindowSystemX11::RegisterWindowClass(TwWindows* owner) {
    impl->owner = owner;
    impl->guiThread = std::this_thread::get_id();
    impl->mouseInput = true;
    impl->keyboardInput = true;
}

TwRect TwWindowSystemX11::GetWorkArea() {
    // The whole screen is the fallback when the root window has no usable work area, as without a
    // window manager.
    TwRect area{0, 0, DisplayWidth(impl->display, impl->screen) - 1,
                DisplayHeight(impl->display, impl->screen) - 1};
    Atom type = None;
    int format = 0;
    unsigned long count = 0;
    unsigned long remaining = 0;
    unsigned char* data = nullptr;
    constexpr long WorkAreaLongs = 4;
    if (XGetWindowProperty(impl->display, impl->root, impl->GetAtom("_NET_WORKAREA"), 0,
                           WorkAreaLongs, False, XA_CARDINAL, &type, &format, &count, &remaining,
                           &data) == Success &&
        data != nullptr) {
        // The property lists x, y, width and height per desktop; the first four values belong to
        // the first desktop. Fewer than four would not make a rectangle.
        if (format == 32 && count >= WorkAreaLongs) {
            // Xlib hands format-32 items as longs.
            const long* values = reinterpret_cast<const long*>(data);
            // Converts sizes to inclusive edges: 0, 27, 1920, 1053 becomes right 1919 and bottom
            // 1079.
            area =
                TwRect{static_cast<std::int32_t>(values[0]), static_cast<std::int32_t>(values[1]),
                       static_cast<std::int32_t>(values[0] + values[2] - 1),
                       static_cast<std::int32_t>(values[1] + values[3] - 1)};
        }
        XFree(data);
    }
    return area;
}

void TwWindowSystemX11::EnableInput(bool mouse, bool keyboard) {
    impl->mouseInput = mouse;
    impl->keyboardInput = keyboard;
}

bool TwWindowSystemX11::IsMouseInputEnabled() {
    return impl->mouseInput;
}

bool TwWindowSystemX11::IsKeyboardInputEnabled() {
    return impl->keyboardInput;
}

std::unique_ptr<TwNativeWindow>
TwWindowSystemX11::CreateNativeWindow(const TwWindowCreation& record) {
    // The window keeps working with this system's Impl, so it has to be destroyed before the
    // system is.
    return std::make_unique<TwNativeWindowX11>(*impl, record);
}

int TwWindowSystemX11::ProcessEvents() {
    // Drained before the posted work is run. A byte written from now on stays in the pipe and
    // wakes the next pump, so work queued during this one is not forgotten.
    impl->DrainWakeUpPipe();
    int handled = 0;
    // XPending also flushes the requests and reads what has arrived. The limit keeps a steady
    // stream of events from holding back timers and painting.
    while (handled < MaximumEventsPerPump && XPending(impl->display) > 0) {
        XEvent event;
        XNextEvent(impl->display, &event);
        // Counted before the filter, so keys taken by the input method are part of the result too.
        ++handled;
        // The input method takes the keys of dead keys and compose sequences.
        if (impl->inputMethod != nullptr && XFilterEvent(&event, None) == True) {
            continue;
        }
        TwGuardEntry("TwWindowProc (messages)", [&] { impl->Dispatch(event); });
    }
    // Painting comes last, so that areas made dirty by events, posted work or timers are drawn
    // together in the same pass.
    TwGuardEntry("TwWindowProc (messages)", [&] {
        impl->ExpireOutgoingTransfers();
        impl->RunPostedWork();
        impl->RunDueTimers();
        impl->PaintDirtyWindows();
    });
    XFlush(impl->display);
    // There is no owner until RegisterWindowClass was called with one.
    if (impl->owner != nullptr) {
        TwGuardEntry("TwWindowProc (events)", [&] { impl->owner->ExecutePendingEvents(); });
    }
    // Events left for the next pass (more than one pass takes, or read by a round trip
    // meanwhile).
    impl->WakeIfEventsQueued();
    return handled;
}

void TwWindowSystemX11::PostEvent() {
    const char byte = 1;
    [[maybe_unused]] ssize_t written = write(impl->wakeWrite, &byte, 1);
}

TwPoint TwWindowSystemX11::GetCursorPos() {
    return impl->QueryPointer(impl->root).screen;
}

std::uint8_t TwWindowSystemX11::GetInputState() {
    return TwPointerModifiersFromX11State(impl->QueryPointer(impl->root).mask);
}

TwWindowSystem::EventDescriptors TwWindowSystemX11::GetEventDescriptors() {
    // Zero stands for no timer. Intervals of 50, 0 and 20 give 20, so the host wakes often enough
    // for the quickest window.
    int shortest = 0;
    for (const auto& entry : impl->windows) {
        const int interval = entry.second->GetTimerInterval();
        if (interval > 0 && (shortest == 0 || interval < shortest)) {
            shortest = interval;
        }
    }
    return EventDescriptors{ConnectionNumber(impl->display), impl->wakeRead, shortest};
}

int TwWindowSystemX11::GetWindowCount() const noexcept {
    return static_cast<int>(impl->windows.size());
}

void TwWindowSystemX11::EnableSharedMemoryImages(bool on) {
    // A request to switch it on has no effect where the server does not offer shared images.
    impl->sharedImages = on && TwX11SharedImage::IsOffered(impl->display);
}

bool TwWindowSystemX11::UsesSharedMemoryImages() const noexcept {
    return impl->sharedImages;
}

// ---- clipboard ----

bool TwWindowSystemX11::SetClipboardText(const TwString& text) {
    // This clears the old contents and takes the selection; the further formats are added
    // afterwards, or they would be wiped again.
    if (!SetClipboardData(TwString("UTF8_STRING"), UTF8FromText(text))) {
        return false;
    }
    auto& contents = impl->clipboardContents;
    const std::shared_ptr<const std::string> utf8 = contents[impl->utf8String];
    // Both names share one string, so the bytes are not stored twice.
    contents[impl->GetAtom("text/plain;charset=utf-8")] = utf8;
    std::string latin1;
    for (int i = 0; i < text.GetLength(); ++i) {
        constexpr char16_t LastLatin1 = 0xFF;
        // STRING means Latin-1. One unit above 0xFF leaves the format out altogether rather than
        // offering damaged text; surrogates are above it too. The call still succeeds with the
        // UTF-8 formats.
        if (text[i] > LastLatin1) {
            return true;
        }
        // Code points up to 0xFF equal their Latin-1 bytes, so U+00FC becomes the byte FC.
        latin1.push_back(static_cast<char>(text[i]));
    }
    contents[XA_STRING] = std::make_shared<const std::string>(std::move(latin1));
    return true;
}

bool TwWindowSystemX11::SetClipboardData(const TwString& format, const std::string& bytes) {
    const std::string name = UTF8FromText(format);
    if (name.empty()) {
        return false;
    }
    // Each call replaces what the clipboard held, as a new owner does.
    impl->clipboardContents.clear();
    impl->clipboardContents[impl->GetAtom(name.c_str())] =
        std::make_shared<const std::string>(bytes);
    XSetSelectionOwner(impl->display, impl->clipboard, impl->clipboardWindow, CurrentTime);
    // The request to own a selection gets no reply, so asking who the owner is shows whether it
    // worked.
    const bool owned = XGetSelectionOwner(impl->display, impl->clipboard) == impl->clipboardWindow;
    XFlush(impl->display);
    return owned;
}

bool TwWindowSystemX11::GetClipboardData(const TwString& format, std::string& bytes) {
    const std::string name = UTF8FromText(format);
    if (name.empty()) {
        return false;
    }
    const Atom target = impl->GetAtom(name.c_str());
    // Served from memory when this side is the owner. Asking the server would wait in vain, since
    // the request would come back to this very queue while WaitForSelection looks for the answer
    // alone.
    if (XGetSelectionOwner(impl->display, impl->clipboard) == impl->clipboardWindow) {
        auto found = impl->clipboardContents.find(target);
        if (found == impl->clipboardContents.end()) {
            return false;
        }
        // Copied, so the caller's bytes stay as they are when the clipboard changes later.
        bytes = *found->second;
        return true;
    }
    // Removes what an earlier transfer may have left, so old data cannot be taken for the new
    // answer.
    XDeleteProperty(impl->display, impl->clipboardWindow, impl->transferProperty);
    XConvertSelection(impl->display, impl->clipboard, target, impl->transferProperty,
                      impl->clipboardWindow, CurrentTime);
    XFlush(impl->display);
    XEvent notify;
    // No answer in time and a refusal by the owner both end here, with the caller's bytes
    // unchanged.
    if (!impl->WaitForSelection(notify) || notify.xselection.property == None) {
        return false;
    }
    return impl->ReadSelectionProperty(impl->clipboardWindow, impl->transferProperty, bytes);
}

bool TwWindowSystemX11::Impl::ReadSelectionProperty(::Window window, Atom property,
                                                    std::string& bytes) {
    Atom type = None;
    int format = 0;
    // Read into a local first: `bytes` is not touched until the type and format are known.
    std::string read;
    if (!ReadWholeProperty(window, property, type, format, read)) {
        return false;
    }
    if (type == incr) {
        // Deleting the announcement (done by the read) asks the owner for the first piece.
        return ReadIncrementally(window, property, bytes);
    }
    // The result is a string of bytes, so items of 16 or 32 bits are refused instead of being
    // passed on in Xlib's own layout.
    if (format != 8) {
        return false;
    }
    bytes = std::move(read);
    return true;
}

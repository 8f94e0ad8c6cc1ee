// One native X11 window: creation, embedding, geometry, input, painting from the back buffer,
// timer, shape and cursor.
#include "platform/x11/detail/x11_state.h"

#include "foundation/core/exception.h"
#include "foundation/core/report.h"
#include "foundation/datetime/millisecond_clock.h"
#include "platform/x11/x11_keys.h"
#include "windows/alpha_mask.h"
#include "windows/cursor.h"
#include "windows/windows.h"

#include <X11/Xatom.h>
#include <X11/Xcursor/Xcursor.h>
#include <X11/Xutil.h>
#include <X11/cursorfont.h>
#include <X11/extensions/shape.h>

#include <algorithm>
#include <cstdlib>
#include <vector>

namespace {

constexpr long WindowEventMask = ExposureMask | ButtonPressMask | ButtonReleaseMask |
                                 PointerMotionMask | KeyPressMask | KeyReleaseMask |
                                 StructureNotifyMask | FocusChangeMask | LeaveWindowMask |
                                 PropertyChangeMask; // dropped lists may come in pieces
// Two presses of one button closer than this in time, and no farther apart than the distance
// in either direction, are a double-click (a quick click on another control is a click).
constexpr Time DoubleClickMs = 500;
constexpr int DoubleClickDistance = 4;
// The embedding protocol's version and its "mapped" flag.
constexpr long XEmbedVersion = 0;
constexpr long XEmbedMapped = 1;

// The modifier bit of buttons 1 to 3 (left, middle, right); 0 for the others.
std::uint8_t ButtonBit(unsigned int button) noexcept {
    switch (button) {
    case Button1:
        return TwSystemEvent::LeftButton;
    case Button2:
        return TwSystemEvent::MiddleButton;
    case Button3:
        return TwSystemEvent::RightButton;
    default:
        return 0;
    }
}

TwRect Intersect(const TwRect& a, const TwRect& b) noexcept {
    return TwRect{std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
                  std::min(a.bottom, b.bottom)};
}

} // namespace

TwNativeWindowX11::TwNativeWindowX11(TwWindowSystemX11::Impl& system,
                                     const TwWindowCreation& record)
    : system(system), client(record.client),
      position(record.position), size{std::max(record.size.width, 1),
                                      std::max(record.size.height, 1)} {
    XSetWindowAttributes attributes{};
    attributes.event_mask = WindowEventMask;
    // The back buffer covers every pixel: the server never clears the window itself.
    attributes.background_pixmap = None;
    attributes.bit_gravity = NorthWestGravity;
    window = XCreateWindow(system.display, system.root, position.x, position.y,
                           static_cast<unsigned>(size.width), static_cast<unsigned>(size.height), 0,
                           system.depth, InputOutput, system.visual,
                           CWEventMask | CWBackPixmap | CWBitGravity, &attributes);
    if (window == 0) {
        throw TwException("TwWindowSystemX11::CreateNativeWindow", "GDI operation error.", 768);
    }
    gc = XCreateGC(system.display, window, 0, nullptr);
    XSetWMProtocols(system.display, window, &system.wmDeleteWindow, 1);
    // The framework draws the caption and border of its windows itself: no decorations.
    constexpr long MotifDecorationsFlag = 2;
    const long motifHints[5] = {MotifDecorationsFlag, 0, 0, 0, 0};
    XChangeProperty(system.display, window, system.motifWmHints, system.motifWmHints, 32,
                    PropModeReplace, reinterpret_cast<const unsigned char*>(motifHints), 5);
    if (system.inputMethod != nullptr) {
        inputContext =
            XCreateIC(system.inputMethod, XNInputStyle, XIMPreeditNothing | XIMStatusNothing,
                      XNClientWindow, window, XNFocusWindow, window, nullptr);
    }
    if (inputContext != nullptr) {
        // The input method may want events the window does not select itself.
        long filtered = 0;
        XGetICValues(inputContext, XNFilterEvents, &filtered, nullptr);
        XSelectInput(system.display, window, WindowEventMask | filtered);
    }
    SetCaption(record.caption);
    SetEmbedInfo();
    // Drag sources look for this before they offer a drop; the client decides per position.
    constexpr long XdndVersion = 5;
    XChangeProperty(system.display, window, system.xdndAware, XA_ATOM, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(&XdndVersion), 1);
    system.windows[window] = this;
}

void TwNativeWindowX11::SetEmbedInfo() {
    // Hosts that embed through the protocol read the version and whether the window wants to
    // be mapped.
    const long info[2] = {XEmbedVersion, mapped ? XEmbedMapped : 0};
    const Atom atom = system.GetAtom("_XEMBED_INFO");
    XChangeProperty(system.display, window, atom, atom, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(info), 2);
}

TwNativeWindowX11::~TwNativeWindowX11() {
    // Posted work and timer ticks name the window by id; once it is unlisted they are dropped.
    system.windows.erase(window);
    system.ForgetDragTarget(window);
    if (system.lastPressWindow == window) {
        system.lastPressWindow = 0;
    }
    if (system.grabHolder == window) {
        system.ReleaseGrab();
    }
    if (inputContext != nullptr) {
        XDestroyIC(inputContext);
    }
    if (cursor != 0) {
        XFreeCursor(system.display, cursor);
    }
    sharedImage.Free();
    FreeFrame();
    XFreeGC(system.display, gc);
    XDestroyWindow(system.display, window);
    // A round trip: the window is gone on the server before the host goes on (it may destroy
    // its own window or count its children next).
    XSync(system.display, False);
}

void TwNativeWindowX11::EmbedWindow(Handle host) {
    hostWindow = static_cast<::Window>(host);
    const ::Window parent = hostWindow != 0 ? hostWindow : system.root;
    if (hostWindow != 0) {
        position = TwPoint{0, 0};
    }
    XReparentWindow(system.display, window, parent, position.x, position.y);
    if (hostWindow == 0) {
        // Taken out of the host's window: wait until the server has moved it, so that a host
        // destroying its window right after this call cannot take the editor's window with it.
        XSync(system.display, False);
        system.WakeIfEventsQueued();
    } else {
        XFlush(system.display);
    }
}

void TwNativeWindowX11::SetCaption(const TwString& caption) {
    const TwCharBuffer text = caption.ToUTF8(true);
    char* chars = const_cast<char*>(text.GetSize() > 0 ? text.GetChars() : "");
    // Managers read the UTF-8 name; the classic name carries what its encodings can.
    XChangeProperty(system.display, window, system.netWmName, system.utf8String, 8, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(chars),
                    static_cast<int>(std::char_traits<char>::length(chars)));
    XTextProperty classic{};
    if (Xutf8TextListToTextProperty(system.display, &chars, 1, XStdICCTextStyle, &classic) >=
        Success) {
        XSetWMName(system.display, window, &classic);
        XFree(classic.value);
    }
}

void TwNativeWindowX11::SetPosition(TwPoint newPosition) {
    position = newPosition;
    XMoveWindow(system.display, window, position.x, position.y);
}

void TwNativeWindowX11::SetSize(TwSize newSize) {
    newSize.width = std::max(newSize.width, 1);
    newSize.height = std::max(newSize.height, 1);
    // The size the window has or was last asked for: a client taking the size a
    // ConfigureNotify told (it hands it back here) sends the server nothing, and no stale
    // resize is asked for again.
    if (newSize.width == size.width && newSize.height == size.height) {
        return;
    }
    resizeSerial = NextRequest(system.display);
    XResizeWindow(system.display, window, static_cast<unsigned>(newSize.width),
                  static_cast<unsigned>(newSize.height));
    OnConfigure(newSize.width, newSize.height);
}

void TwNativeWindowX11::SetRect(const TwRect& rect) {
    SetPosition(TwPoint{rect.left, rect.top});
    SetSize(TwSize{rect.right - rect.left + 1, rect.bottom - rect.top + 1});
}

TwRect TwNativeWindowX11::GetRect() {
    return TwRect{position.x, position.y, position.x + size.width - 1,
                  position.y + size.height - 1};
}

TwPoint TwNativeWindowX11::GetScreenPosition() {
    int x = position.x;
    int y = position.y;
    ::Window child = 0;
    // The server knows where a window embedded into a host's window is on the screen.
    if (XTranslateCoordinates(system.display, window, system.root, 0, 0, &x, &y, &child) == 0) {
        return position;
    }
    return TwPoint{x, y};
}

void TwNativeWindowX11::Show() {
    if (!system.IsGuiThread()) {
        system.Post(TwX11PostedWork{window, TwX11PostedWork::Show});
        return;
    }
    if (!mapped) {
        SetManagerHints();
    }
    // A window that is not a popup takes the input from a popup's grab: a dialog opened from a
    // menu gets its clicks and keys.
    if (!IsPopup() && system.grabHolder != 0) {
        system.ReleaseGrab();
    }
    XMapWindow(system.display, window);
    mapped = true;
    SetEmbedInfo();
    AddDirty(TwRect{0, 0, size.width - 1, size.height - 1});
    XFlush(system.display);
}

void TwNativeWindowX11::Hide() {
    if (!system.IsGuiThread()) {
        system.Post(TwX11PostedWork{window, TwX11PostedWork::Hide});
        return;
    }
    if (system.grabHolder == window) {
        system.ReleaseGrab();
    }
    XUnmapWindow(system.display, window);
    mapped = false;
    focusPending = false;
    SetEmbedInfo();
    XFlush(system.display);
    if (system.owner != nullptr) {
        system.owner->BlockMouseInput();
    }
}

void TwNativeWindowX11::Minimize() {
    // The window manager iconifies the window; it maps it again on Show.
    XIconifyWindow(system.display, window, system.screen);
    XFlush(system.display);
}

void TwNativeWindowX11::Activate() {
    if (system.grabHolder != 0 && system.grabHolder != window) {
        system.ReleaseGrab();
    } else if (system.grabHolder == 0) {
        XUngrabPointer(system.display, CurrentTime);
    }
    if (!mapped) {
        return;
    }
    // The server refuses the focus for a window that is not viewable yet: it follows the map.
    if (viewable) {
        SetInputFocus(CurrentTime);
    } else {
        focusPending = true;
    }
}

void TwNativeWindowX11::SetInputFocus(Time time) {
    XSetInputFocus(system.display, window, RevertToParent, time);
    XFlush(system.display);
}

void TwNativeWindowX11::OnMapped(bool nowViewable) {
    viewable = nowViewable;
    if (viewable && focusPending) {
        focusPending = false;
        SetInputFocus(CurrentTime);
    }
}

void TwNativeWindowX11::OnCloseRequest() {
    if (client != nullptr) {
        TwGuardEntry("TwWindowProc (messages)", [&] { client->OnCloseRequest(); });
    }
}

void TwNativeWindowX11::SetOwnerWindow(TwNativeWindow* owner) {
    ownerWindow = owner != nullptr ? static_cast<::Window>(owner->GetNativeHandle()) : 0;
    if (mapped && hostWindow == 0) {
        SetTransientFor();
    }
}

void TwNativeWindowX11::SetManagerHints() {
    if (hostWindow != 0) {
        // Embedded: a child of the host's window, no business of the window manager.
        return;
    }
    XSetWindowAttributes attributes{};
    attributes.override_redirect = IsPopup() ? True : False;
    XChangeWindowAttributes(system.display, window, CWOverrideRedirect, &attributes);
    const char* typeName = "_NET_WM_WINDOW_TYPE_NORMAL";
    switch (kind) {
    case TwWindowKind::Dialog:
        typeName = "_NET_WM_WINDOW_TYPE_DIALOG";
        break;
    case TwWindowKind::Utility:
        typeName = "_NET_WM_WINDOW_TYPE_UTILITY";
        break;
    case TwWindowKind::PopupMenu:
        typeName = "_NET_WM_WINDOW_TYPE_POPUP_MENU";
        break;
    case TwWindowKind::DropDown:
        typeName = "_NET_WM_WINDOW_TYPE_DROPDOWN_MENU";
        break;
    case TwWindowKind::Normal:
        break;
    }
    const Atom type = system.GetAtom(typeName);
    XChangeProperty(system.display, window, system.netWmWindowType, XA_ATOM, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(&type), 1);
    // The framework places and sizes its windows itself: the manager maps them where and as
    // large as asked, instead of at a place of its own choosing or the corner of the screen.
    XSizeHints hints{};
    hints.flags = USPosition | PPosition | USSize | PSize;
    hints.x = position.x;
    hints.y = position.y;
    hints.width = size.width;
    hints.height = size.height;
    XSetWMNormalHints(system.display, window, &hints);
    SetTransientFor();
}

void TwNativeWindowX11::SetTransientFor() {
    // Transient for the top-level that holds the owner (a host's, for an embedded owner); with
    // no owner, or one destroyed since, for the editor's top-level when there is one.
    ::Window transientFor = 0;
    if (ownerWindow != 0 && system.Find(ownerWindow) != nullptr) {
        transientFor = system.FindTopLevel(ownerWindow);
    } else {
        transientFor = system.FindEditorTopLevel();
    }
    if (transientFor != 0 && transientFor != window) {
        XSetTransientForHint(system.display, window, transientFor);
    } else {
        XDeleteProperty(system.display, window, XA_WM_TRANSIENT_FOR);
    }
}

bool TwNativeWindowX11::GrabInput(bool on) {
    if (!on) {
        if (system.grabHolder == window) {
            system.ReleaseGrab();
        }
        return true;
    }
    if (!mapped) {
        return false;
    }
    return system.TakeGrab(window);
}

void TwNativeWindowX11::Invalidate(const TwRect& area, bool immediate) {
    if (immediate && system.IsGuiThread()) {
        AddDirty(area);
        return;
    }
    system.Post(TwX11PostedWork{window, TwX11PostedWork::InvalidateAll});
}

void TwNativeWindowX11::Update() {
    PaintDirty();
    XFlush(system.display);
}

TwDrawer& TwNativeWindowX11::GetWindowDrawer() {
    if (backBuffer.GetWidth() != size.width || backBuffer.GetHeight() != size.height) {
        backBuffer.Create(size, false);
    }
    backBuffer.ResetClipRect();
    return drawer;
}

bool TwNativeWindowX11::CopyWindowBitmap(TwBitmap& target) {
    AddDirty(TwRect{0, 0, size.width - 1, size.height - 1});
    PaintDirty();
    target.Free();
    target.CopyFrom(backBuffer);
    target.SetAlpha(255);
    return true;
}

void TwNativeWindowX11::SetCapture(bool on) {
    if (on) {
        XGrabPointer(system.display, window, False,
                     ButtonPressMask | ButtonReleaseMask | PointerMotionMask, GrabModeAsync,
                     GrabModeAsync, None, None, CurrentTime);
    } else if (system.grabHolder != 0) {
        // The capture ends, the open popup's grab goes on.
        system.TakeGrab(system.grabHolder);
    } else {
        XUngrabPointer(system.display, CurrentTime);
    }
}

TwPoint TwNativeWindowX11::GetClientCursorPos() {
    return system.QueryPointer(window).inWindow;
}

bool TwNativeWindowX11::SetCursorPos(TwPoint point) {
    XWarpPointer(system.display, None, window, 0, 0, 0, 0, point.x, point.y);
    XFlush(system.display);
    return true;
}

void TwNativeWindowX11::SetTimer(int elapseMs) {
    timerElapse = std::max(elapseMs, 0);
    timerDue = TwGetMillisecondClock() + static_cast<std::uint32_t>(timerElapse);
}

void TwNativeWindowX11::RunTimerIfDue(std::uint32_t now) {
    constexpr std::int32_t EarlyMs = 2;
    // Signed distance to the due time: correct across the clock's wrap-around.
    if (timerElapse <= 0 || static_cast<std::int32_t>(now - timerDue) < -EarlyMs) {
        return;
    }
    timerDue = now + static_cast<std::uint32_t>(timerElapse);
    if (client != nullptr) {
        client->OnTimer();
    }
}

void TwNativeWindowX11::SetWindowShape(const TwAlphaMask* mask) {
    if (mask == nullptr) {
        XShapeCombineMask(system.display, window, ShapeBounding, 0, 0, None, ShapeSet);
        return;
    }
    // One rectangle per run of covered pixels in a row.
    std::vector<XRectangle> runs;
    for (std::int32_t y = 0; y < mask->GetHeight(); ++y) {
        std::int32_t x = 0;
        while (x < mask->GetWidth()) {
            while (x < mask->GetWidth() && mask->Get(x, y) < TwNativeWindow::ShapeThreshold) {
                ++x;
            }
            const std::int32_t start = x;
            while (x < mask->GetWidth() && mask->Get(x, y) >= TwNativeWindow::ShapeThreshold) {
                ++x;
            }
            if (x > start) {
                runs.push_back(XRectangle{static_cast<short>(start), static_cast<short>(y),
                                          static_cast<unsigned short>(x - start), 1});
            }
        }
    }
    XShapeCombineRectangles(system.display, window, ShapeBounding, 0, 0, runs.data(),
                            static_cast<int>(runs.size()), ShapeSet, YXBanded);
}

void TwNativeWindowX11::UseCursor(Cursor made) {
    XDefineCursor(system.display, window, made);
    if (cursor != 0) {
        XFreeCursor(system.display, cursor);
    }
    cursor = made;
}

void TwNativeWindowX11::SetStandardCursor(int cursorId) {
    struct Named {
        const char* name;
        unsigned int font;
    };
    static constexpr Named Cursors[] = {{"left_ptr", XC_left_ptr},
                                        {"hand2", XC_hand2},
                                        {"xterm", XC_xterm},
                                        {"watch", XC_watch},
                                        {"crosshair", XC_crosshair},
                                        {"sb_h_double_arrow", XC_sb_h_double_arrow},
                                        {"sb_v_double_arrow", XC_sb_v_double_arrow}};
    const Named& named =
        Cursors[cursorId >= 0 && cursorId < static_cast<int>(std::size(Cursors)) ? cursorId : 0];
    Cursor made = XcursorLibraryLoadCursor(system.display, named.name);
    if (made == 0) {
        made = XCreateFontCursor(system.display, named.font);
    }
    UseCursor(made);
}

namespace {

// An ARGB cursor of the image; 0 when none could be made.
Cursor MakeImageCursor(Display* display, const TwBitmap& image, TwPoint hotSpot,
                       int alphaThreshold) {
    if (image.GetWidth() <= 0 || image.GetHeight() <= 0 || image.IsIndexed()) {
        return 0;
    }
    XcursorImage* made = XcursorImageCreate(image.GetWidth(), image.GetHeight());
    if (made == nullptr) {
        return 0;
    }
    made->xhot = static_cast<XcursorDim>(std::clamp(hotSpot.x, 0, image.GetWidth() - 1));
    made->yhot = static_cast<XcursorDim>(std::clamp(hotSpot.y, 0, image.GetHeight() - 1));
    for (std::int32_t y = 0; y < image.GetHeight(); ++y) {
        for (std::int32_t x = 0; x < image.GetWidth(); ++x) {
            // Below the threshold transparent, else opaque (so no premultiplication is due).
            const TwColor c = image.At(x, y);
            made->pixels[y * image.GetWidth() + x] =
                c.alpha < alphaThreshold ? XcursorPixel{0}
                                         : (XcursorPixel{0xFF} << 24 | (c.ToValue() & 0xFFFFFF));
        }
    }
    const Cursor cursor = XcursorImageLoadCursor(display, made);
    XcursorImageDestroy(made);
    return cursor;
}

// The native cursor kept in a TwCursor: freed with it while its connection is open.
class TwX11NativeCursor final : public TwObject {
public:
    TwX11NativeCursor(std::shared_ptr<Display*> connection, const void* system, Cursor cursor)
        : connection(std::move(connection)), system(system), cursor(cursor) {}
    ~TwX11NativeCursor() override {
        if (*connection != nullptr && cursor != 0) {
            XFreeCursor(*connection, cursor);
        }
    }
    TwX11NativeCursor(const TwX11NativeCursor&) = delete;
    TwX11NativeCursor& operator=(const TwX11NativeCursor&) = delete;

    std::shared_ptr<Display*> connection;
    const void* system; // the window system that made it
    Cursor cursor;
};

} // namespace

void TwNativeWindowX11::SetImageCursor(const TwBitmap& image, TwPoint hotSpot, int alphaThreshold) {
    if (const Cursor made = MakeImageCursor(system.display, image, hotSpot, alphaThreshold)) {
        UseCursor(made);
    }
}

void TwNativeWindowX11::SetCursor(TwCursor& shown) {
    const TwBitmap* image = shown.GetBitmap();
    if (image == nullptr) {
        SetStandardCursor(TwWindowSystem::ArrowCursor);
        return;
    }
    auto* native = dynamic_cast<TwX11NativeCursor*>(shown.GetAttachment(TwCursor::NativeCursorTag));
    if (native == nullptr || native->system != &system) {
        const Cursor made =
            MakeImageCursor(system.display, *image, shown.GetHotSpot(), shown.GetAlphaThreshold());
        if (made == 0) {
            return;
        }
        auto owned = std::make_unique<TwX11NativeCursor>(system.connection, &system, made);
        native = owned.get();
        shown.SetAttachment(TwCursor::NativeCursorTag, std::move(owned));
    }
    // The cursor keeps its native cursor; the server keeps it alive while a window shows it.
    XDefineCursor(system.display, window, native->cursor);
    if (cursor != 0) {
        XFreeCursor(system.display, cursor);
        cursor = 0;
    }
}

// ---- from the pump ----

void TwNativeWindowX11::OnConfigureNotify(const XConfigureEvent& event) {
    if (event.serial < resizeSerial) {
        return;
    }
    OnConfigure(event.width, event.height);
}

void TwNativeWindowX11::OnConfigure(int width, int height) {
    if (width == size.width && height == size.height) {
        return;
    }
    size = TwSize{width, height};
    // A segment and a frame of the old size are of no further use.
    sharedImage.Free();
    FreeFrame();
    AddDirty(TwRect{0, 0, width - 1, height - 1});
    if (client != nullptr) {
        client->OnResize(size);
    }
}

void TwNativeWindowX11::OnPostedWork(int kind) {
    switch (kind) {
    case TwX11PostedWork::InvalidateAll:
        AddDirty(TwRect{0, 0, size.width - 1, size.height - 1});
        break;
    case TwX11PostedWork::Show:
        Show();
        break;
    case TwX11PostedWork::Hide:
        Hide();
        break;
    default:
        break;
    }
}

bool TwNativeWindowX11::DispatchMouse(int type, int x, int y, std::uint8_t modifiers,
                                      int wheelDelta) {
    // Clicks right after a window was hidden belong to the hidden pop-up.
    if (type != TwSystemEvent::MouseMove && system.owner != nullptr &&
        !system.owner->IsMouseInputAllowed()) {
        return true;
    }
    if (client == nullptr) {
        return false;
    }
    TwSystemEvent event;
    event.type = type;
    event.x = x;
    event.y = y;
    event.modifiers = modifiers;
    event.wheelDelta = wheelDelta;
    return TwGuardEntry(
        "WndProcMouse", [&] { return client->OnSystemEvent(event); }, false);
}

bool TwNativeWindowX11::OnMouse(const XEvent& event) {
    if (!system.mouseInput) {
        return false;
    }
    if (event.type == MotionNotify) {
        return DispatchMouse(TwSystemEvent::MouseMove, event.xmotion.x, event.xmotion.y,
                             TwPointerModifiersFromX11State(event.xmotion.state), 0);
    }
    const XButtonEvent& button = event.xbutton;
    // The state is that before the event: the pressed button joins it, the released one leaves.
    std::uint8_t modifiers = TwPointerModifiersFromX11State(button.state);
    constexpr unsigned int WheelUp = Button4;
    constexpr unsigned int WheelDown = Button5;
    if (button.button == WheelUp || button.button == WheelDown) {
        if (event.type != ButtonPress) {
            return false;
        }
        return DispatchMouse(TwSystemEvent::Wheel, button.x, button.y, modifiers,
                             button.button == WheelUp ? TwSystemEvent::WheelStep
                                                      : -TwSystemEvent::WheelStep);
    }
    const std::uint8_t bit = ButtonBit(button.button);
    if (bit == 0) {
        return false;
    }
    const int index = bit == TwSystemEvent::LeftButton    ? 0
                      : bit == TwSystemEvent::RightButton ? 1
                                                          : 2;
    if (event.type == ButtonRelease) {
        modifiers &= static_cast<std::uint8_t>(~bit);
        return DispatchMouse(TwSystemEvent::LeftButtonUp + index, button.x, button.y, modifiers, 0);
    }
    modifiers |= bit;
    if (hostWindow != 0 && viewable &&
        (system.owner == nullptr || system.owner->IsMouseInputAllowed())) {
        // A host does not hand its keyboard focus to an embedded window: a click takes it.
        SetInputFocus(button.time);
    }
    const bool doubleClick = system.lastPressWindow == window &&
                             system.lastPressButton == button.button &&
                             button.time - system.lastPressTime < DoubleClickMs &&
                             std::abs(button.x - system.lastPressX) <= DoubleClickDistance &&
                             std::abs(button.y - system.lastPressY) <= DoubleClickDistance;
    system.lastPressWindow = doubleClick ? 0 : window;
    system.lastPressButton = button.button;
    system.lastPressTime = button.time;
    system.lastPressX = button.x;
    system.lastPressY = button.y;
    if (doubleClick &&
        DispatchMouse(TwSystemEvent::LeftDoubleClick + index, button.x, button.y, modifiers, 0)) {
        return true;
    }
    // A double-click nobody takes is a press again.
    return DispatchMouse(TwSystemEvent::LeftButtonDown + index, button.x, button.y, modifiers, 0);
}

void TwNativeWindowX11::OnKey(const XKeyEvent& event, bool press) {
    if (!system.keyboardInput || client == nullptr) {
        return;
    }
    XKeyEvent copy = event;
    KeySym keySym = NoSymbol;
    std::string typed;
    if (press && inputContext != nullptr) {
        // The input method gives the text as UTF-8, also what dead keys and compose sequences
        // made (after XFilterEvent took their keys).
        char buffer[64];
        Status status = 0;
        int length =
            Xutf8LookupString(inputContext, &copy, buffer, sizeof buffer, &keySym, &status);
        if (status == XBufferOverflow && length > 0) {
            std::string larger(static_cast<std::size_t>(length), '\0');
            length =
                Xutf8LookupString(inputContext, &copy, larger.data(), length, &keySym, &status);
            typed.assign(larger.data(), static_cast<std::size_t>(std::max(length, 0)));
        } else if (status == XLookupChars || status == XLookupBoth) {
            typed.assign(buffer, static_cast<std::size_t>(std::max(length, 0)));
        }
        if (status != XLookupKeySym && status != XLookupBoth) {
            keySym = NoSymbol;
        }
    } else {
        char text[8];
        XLookupString(&copy, text, sizeof text, &keySym, nullptr);
    }
    TwSystemEvent key;
    key.type = press ? TwSystemEvent::KeyDown : TwSystemEvent::KeyUp;
    key.x = event.x;
    key.y = event.y;
    key.modifiers = TwModifiersFromX11State(event.state);
    key.key = TwVirtualKeyFromKeySym(keySym);
    // A handler may destroy the window (a key that closes a popup): each event after the first
    // goes out only while the window is still listed.
    TwWindowSystemX11::Impl& windows = system;
    const ::Window id = window;
    const auto alive = [&windows, id, self = this] { return windows.Find(id) == self; };
    // Text the input method composed comes without a key of its own.
    if (event.keycode != 0) {
        TwGuardEntry(
            press ? "Processing keyboard event TwSystemEvent::KeyDown"
                  : "Processing keyboard event TwSystemEvent::KeyUp",
            [&] { return client->OnSystemEvent(key); }, false);
    }
    if (!press) {
        return;
    }
    // One event per UTF-16 unit: a character above U+FFFF comes as its two surrogates.
    for (const char16_t unit : TwTypedUnits(typed, keySym)) {
        if (!alive()) {
            return;
        }
        TwSystemEvent character = key;
        character.type = TwSystemEvent::Character;
        character.key = 0;
        character.character = unit;
        TwGuardEntry(
            "Processing keyboard event TwSystemEvent::Character",
            [&] { return client->OnSystemEvent(character); }, false);
    }
}

void TwNativeWindowX11::OnFocus(bool gained) {
    if (inputContext != nullptr) {
        gained ? XSetICFocus(inputContext) : XUnsetICFocus(inputContext);
    }
    if (client == nullptr) {
        return;
    }
    TwSystemEvent event;
    event.type = TwSystemEvent::FocusChange;
    event.gained = gained;
    TwGuardEntry(
        "TwWindowProc (messages)", [&] { return client->OnSystemEvent(event); }, false);
}

bool TwNativeWindowX11::AcceptsDrop(TwPoint point) {
    return client != nullptr && TwGuardEntry(
                                    "TwWindowProc (messages)",
                                    [&] { return client->AcceptsDroppedFiles(point); }, false);
}

bool TwNativeWindowX11::DropFiles(TwPoint point, const TwStringList& files) {
    return client != nullptr && TwGuardEntry(
                                    "TwWindowProc (messages)",
                                    [&] { return client->OnDroppedFiles(point, files); }, false);
}

void TwNativeWindowX11::AddDirty(const TwRect& area) {
    const TwRect clipped = Intersect(area, TwRect{0, 0, size.width - 1, size.height - 1});
    if (clipped.right < clipped.left || clipped.bottom < clipped.top) {
        return;
    }
    if (!hasDirty) {
        dirty = clipped;
        hasDirty = true;
        return;
    }
    dirty = TwRect{std::min(dirty.left, clipped.left), std::min(dirty.top, clipped.top),
                   std::max(dirty.right, clipped.right), std::max(dirty.bottom, clipped.bottom)};
}

void TwNativeWindowX11::PaintDirty() {
    if (!hasDirty) {
        return;
    }
    hasDirty = false;
    const bool resized =
        backBuffer.GetWidth() != size.width || backBuffer.GetHeight() != size.height;
    if (resized) {
        backBuffer.Create(size, false);
        dirty = TwRect{0, 0, size.width - 1, size.height - 1};
    }
    const TwRect area = dirty;
    if (client != nullptr) {
        // A failed drawing leaves the buffer partly drawn; the copy to the screen still happens.
        TwGuardEntry("TwWindowSystemX11::PaintWindow", [&] {
            backBuffer.SetClipRect(area);
            client->OnPaint(drawer, area);
        });
        backBuffer.ResetClipRect();
    }
    if (!mapped) {
        return;
    }
    TwRect copied = area;
    if (frame == 0 || frameSize.width != size.width || frameSize.height != size.height) {
        // The window's background is the last painted frame: the server restores uncovered
        // parts of the window itself, also while a host leaves long gaps between its pumps.
        FreeFrame();
        frame =
            XCreatePixmap(system.display, window, static_cast<unsigned>(size.width),
                          static_cast<unsigned>(size.height), static_cast<unsigned>(system.depth));
        frameSize = size;
        XSetWindowBackgroundPixmap(system.display, window, frame);
        copied = TwRect{0, 0, size.width - 1, size.height - 1};
    }
    PutBackBuffer(frame, copied);
    XCopyArea(system.display, frame, window, gc, area.left, area.top,
              static_cast<unsigned>(area.right - area.left + 1),
              static_cast<unsigned>(area.bottom - area.top + 1), area.left, area.top);
}

void TwNativeWindowX11::FreeFrame() noexcept {
    if (frame != 0) {
        XSetWindowBackgroundPixmap(system.display, window, None);
        XFreePixmap(system.display, frame);
        frame = 0;
    }
}

void TwNativeWindowX11::PutBackBuffer(Drawable target, const TwRect& area) {
    if (!system.sharedImages) {
        sharedImage.Free();
    } else if (sharedImage.GetWidth() != size.width || sharedImage.GetHeight() != size.height) {
        // A server that refuses a segment is not asked again: pixels are sent from now on.
        system.sharedImages = sharedImage.Create(system.display, system.visual, system.depth,
                                                 size.width, size.height);
    }
    if (sharedImage.IsCreated()) {
        sharedImage.Put(target, gc, reinterpret_cast<const unsigned char*>(backBuffer.GetPixels()),
                        size.width * 4, area.left, area.top, area.right, area.bottom);
        return;
    }
    // The image borrows the back buffer's pixels (blue, green, red, pad: a 24-bit TrueColor
    // visual's 32-bit layout on this little-endian machine).
    XImage* image = XCreateImage(system.display, system.visual, static_cast<unsigned>(system.depth),
                                 ZPixmap, 0, reinterpret_cast<char*>(backBuffer.GetPixels()),
                                 static_cast<unsigned>(size.width),
                                 static_cast<unsigned>(size.height), 32, size.width * 4);
    if (image == nullptr) {
        return;
    }
    XPutImage(system.display, target, gc, image, area.left, area.top, area.left, area.top,
              static_cast<unsigned>(area.right - area.left + 1),
              static_cast<unsigned>(area.bottom - area.top + 1));
    image->data = nullptr;
    XDestroyImage(image);
}

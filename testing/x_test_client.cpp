/*
 * Drives and observes an X server over a separate connection. Queries about windows that may
 * vanish run inside an error trap, which uses process-wide variables because Xlib has a single
 * error handler for all connections. Input takes two routes: synthetic events sent straight to a
 * window, and XTest input that the server routes like a real device's. The XTest functions are
 * looked up at run time, so HasXTest must have succeeded before any of them is called. Most
 * operations end with XSync, so the server has processed their requests when they return.
 */
#include "testing/x_test_client.h"

#include <algorithm>

#include <dlfcn.h>

#include <X11/Xlib.h>
#include <X11/Xlibint.h>
#include <X11/Xutil.h>

namespace {

// A request of the test client that fails (a window not viewable yet, or destroyed meanwhile) is
// an answer, not a reason to end the program: its error is recorded while the request runs, and
// errors of every other connection go on to the handler installed before (the window system's).
// Test programs make their X requests on one thread.
Display* trappedDisplay = nullptr;
bool trappedError = false;
XErrorHandler handlerBeforeTrap = nullptr;

// Runs inside Xlib while it reads replies, so it only sets a flag. Xlib ignores the returned
// value.
int RecordTrappedError(Display* display, XErrorEvent* event) {
    if (display == trappedDisplay) {
        trappedError = true;
        return 0;
    }
    return handlerBeforeTrap != nullptr ? handlerBeforeTrap(display, event) : 0;
}

// Runs request on display with its errors trapped; false when one came.
template <typename Request>
bool RunTrapped(Display* display, Request request) {
    // Flushes out the errors of earlier requests while the old handler is still installed;
    // otherwise they would be counted against this request.
    XSync(display, False);
    trappedDisplay = display;
    trappedError = false;
    handlerBeforeTrap = XSetErrorHandler(&RecordTrappedError);
    request();
    // Errors arrive asynchronously, and a request without a reply returns before its error is
    // known. Waiting here brings the error in while the trap is still set.
    XSync(display, False);
    XSetErrorHandler(handlerBeforeTrap);
    trappedDisplay = nullptr;
    return !trappedError;
}

// The entry points of the XTest client library, as it exports them (C linkage, Xlib types).
using QueryExtensionFunction = int (*)(Display*, int*, int*, int*, int*);
using FakeKeyFunction = int (*)(Display*, unsigned int, int, unsigned long);
using FakeButtonFunction = int (*)(Display*, unsigned int, int, unsigned long);
using FakeMotionFunction = int (*)(Display*, int, int, int, unsigned long);

// A missing symbol gives a null pointer, which HasXTest tests for before it keeps the library.
template <typename Function>
Function Resolve(void* library, const char* name) {
    return reinterpret_cast<Function>(dlsym(library, name));
}

constexpr KeySym ShiftKeysym = 0xffe1;   // Shift_L
constexpr KeySym ControlKeysym = 0xffe3; // Control_L

} // namespace

TwXTestClient::TwXTestClient() : display(XOpenDisplay(nullptr)) {}

TwXTestClient::~TwXTestClient() {
    if (display != nullptr) {
        XCloseDisplay(display);
    }
    // After the display: the extension's close hook lives in the library.
    if (xtestLibrary != nullptr) {
        dlclose(xtestLibrary);
    }
}

bool TwXTestClient::Viewable(XWindow window) {
    XWindowAttributes attributes{};
    Status status = 0;
    const bool answered =
        RunTrapped(display, [&] { status = XGetWindowAttributes(display, window, &attributes); });
    // All three are needed: no trapped error, a successful status, and a map state that also takes
    // the ancestors into account. IsUnviewable, a mapped window below an unmapped one, counts as
    // false.
    return answered && status != 0 && attributes.map_state == IsViewable;
}

std::vector<std::uint32_t> TwXTestClient::ReadPixels(XWindow window, int left, int top, int width,
                                                     int height) {
    std::vector<std::uint32_t> pixels;
    XImage* image = nullptr;
    const bool answered = RunTrapped(display, [&] {
        image = XGetImage(display, window, left, top, static_cast<unsigned>(width),
                          static_cast<unsigned>(height), AllPlanes, ZPixmap);
    });
    if (image == nullptr) {
        return pixels;
    }
    // The image is owned here from the moment XGetImage returns it, so it is destroyed on this
    // path as well.
    if (!answered) {
        XDestroyImage(image);
        return pixels;
    }
    pixels.reserve(static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            // Keeps the low 24 bits, so a pixel held as 0xFF405060 is returned as 0x405060.
            pixels.push_back(static_cast<std::uint32_t>(XGetPixel(image, x, y) & 0xFFFFFFu));
        }
    }
    XDestroyImage(image);
    return pixels;
}

TwXTestClient::XWindow TwXTestClient::CreateHostWindow(int width, int height) {
    XSetWindowAttributes attributes{};
    attributes.backing_store = Always;
    // Areas that nothing has painted read back as 0.
    attributes.background_pixel = 0;
    const Window made =
        XCreateWindow(display, DefaultRootWindow(display), 0, 0, static_cast<unsigned>(width),
                      static_cast<unsigned>(height), 0, CopyFromParent, InputOutput, CopyFromParent,
                      CWBackingStore | CWBackPixel, &attributes);
    XMapWindow(display, made);
    // Creation and mapping have reached the server before the id is handed out, so another
    // connection can use it as a parent at once.
    XSync(display, False);
    return made;
}

// The result of RunTrapped is not needed: a failed query leaves status 0 and the list empty. Xlib
// allocates the child array, so it is copied and then released with XFree.
std::vector<TwXTestClient::XWindow> TwXTestClient::Children(XWindow window) {
    Window rootReturn = 0;
    Window parent = 0;
    Window* children = nullptr;
    unsigned int count = 0;
    std::vector<XWindow> result;
    Status status = 0;
    RunTrapped(display, [&] {
        status = XQueryTree(display, window, &rootReturn, &parent, &children, &count);
    });
    if (status != 0 && children != nullptr) {
        result.assign(children, children + count);
    }
    if (children != nullptr) {
        XFree(children);
    }
    return result;
}

TwXTestClient::Creator TwXTestClient::CreatorOf(XWindow window) const {
    // Every client's ids share the mask of the id bits the client chooses; the rest is its part.
    return window & ~display->resource_mask;
}

std::vector<TwXTestClient::XWindow> TwXTestClient::TopLevelWindowsOf(Creator creator) {
    std::vector<XWindow> made = Children(DefaultRootWindow(display));
    made.erase(std::remove_if(made.begin(), made.end(),
                              [&](XWindow window) { return CreatorOf(window) != creator; }),
               made.end());
    // Children come in stacking order, which changes when windows are raised; sorting by id makes
    // the result independent of that.
    std::sort(made.begin(), made.end());
    return made;
}

void TwXTestClient::WatchDestruction(XWindow window) {
    // Replaces the event mask this connection had on the window; the selections of other clients
    // are unaffected.
    XSelectInput(display, window, StructureNotifyMask);
    XSync(display, False);
}

bool TwXTestClient::Destroyed(XWindow window) {
    // Makes the server's pending events arrive in the local queue, where the loop below can find
    // them.
    XSync(display, False);
    XEvent event;
    // Takes only DestroyNotify events and leaves others queued. Every report is stored, because a
    // call asking about one window may draw the report of another, which a later call will ask
    // for.
    while (XCheckTypedEvent(display, DestroyNotify, &event) != 0) {
        destroyed.push_back(event.xdestroywindow.window);
    }
    return std::find(destroyed.begin(), destroyed.end(), window) != destroyed.end();
}

void TwXTestClient::PressLeft(XWindow target, TwPoint point) {
    SendLeft(target, ButtonPress, point);
}

void TwXTestClient::MoveLeftHeld(XWindow target, TwPoint point) {
    SendLeft(target, MotionNotify, point);
}

void TwXTestClient::ReleaseLeft(XWindow target, TwPoint point) {
    SendLeft(target, ButtonRelease, point);
}

void TwXTestClient::ClickLeft(XWindow target, TwPoint point) {
    PressLeft(target, point);
    ReleaseLeft(target, point);
}

void TwXTestClient::TurnWheel(XWindow target, TwPoint point, bool up) {
    for (const int type : {ButtonPress, ButtonRelease}) {
        XEvent event{};
        event.xbutton.type = type;
        event.xbutton.display = display;
        event.xbutton.window = target;
        event.xbutton.button = up ? Button4 : Button5;
        event.xbutton.x = point.x;
        event.xbutton.y = point.y;
        event.xbutton.same_screen = True;
        // The mask names the event type a client must have selected on the target to receive the
        // event; False for propagation keeps it from passing to ancestors.
        XSendEvent(display, target, False,
                   type == ButtonPress ? ButtonPressMask : ButtonReleaseMask, &event);
    }
    XSync(display, False);
}

// Motion has an event structure of its own, while press and release share the button one; the
// fields are therefore filled in separately.
void TwXTestClient::SendLeft(XWindow target, int type, TwPoint point) {
    XEvent event{};
    if (type == MotionNotify) {
        event.xmotion.type = MotionNotify;
        event.xmotion.display = display;
        event.xmotion.window = target;
        event.xmotion.state = Button1Mask;
        event.xmotion.x = point.x;
        event.xmotion.y = point.y;
        event.xmotion.same_screen = True;
    } else {
        event.xbutton.type = type;
        event.xbutton.display = display;
        event.xbutton.window = target;
        event.xbutton.button = Button1;
        // X reports the button state from just before the event: no button yet for a press, button
        // 1 still down for a release.
        event.xbutton.state = type == ButtonRelease ? Button1Mask : 0;
        event.xbutton.x = point.x;
        event.xbutton.y = point.y;
        event.xbutton.same_screen = True;
    }
    const long mask = type == ButtonPress     ? ButtonPressMask
                      : type == ButtonRelease ? ButtonReleaseMask
                                              : PointerMotionMask;
    XSendEvent(display, target, False, mask, &event);
    XSync(display, False);
}

bool TwXTestClient::HasXTest() {
    // The search is made once and a failure is remembered too, so later calls cost nothing and
    // give the same answer.
    if (!xtestChecked) {
        xtestChecked = true;
        void* library =
            display != nullptr ? dlopen("libXtst.so.6", RTLD_NOW | RTLD_LOCAL) : nullptr;
        auto query = library != nullptr
                         ? Resolve<QueryExtensionFunction>(library, "XTestQueryExtension")
                         : nullptr;
        int event = 0;
        int error = 0;
        int major = 0;
        int minor = 0;
        // The library is kept only when the server has the extension and all three input functions
        // resolve, so the Fake methods can call them without testing for null.
        if (query != nullptr && query(display, &event, &error, &major, &minor) != 0 &&
            Resolve<FakeKeyFunction>(library, "XTestFakeKeyEvent") != nullptr &&
            Resolve<FakeButtonFunction>(library, "XTestFakeButtonEvent") != nullptr &&
            Resolve<FakeMotionFunction>(library, "XTestFakeMotionEvent") != nullptr) {
            xtestLibrary = library;
        } else if (library != nullptr) {
            dlclose(library);
        }
    }
    return xtestLibrary != nullptr;
}

void TwXTestClient::FakeMotion(XWindow target, TwPoint point) {
    if (!HasXTest()) {
        return;
    }
    // XTest takes screen coordinates. For a window whose origin is at (100, 50) on the root, the
    // point (10, 20) becomes (110, 70).
    const Window root = DefaultRootWindow(display);
    int x = 0;
    int y = 0;
    Window child = 0;
    if (!XTranslateCoordinates(display, target, root, point.x, point.y, &x, &y, &child)) {
        return;
    }
    Resolve<FakeMotionFunction>(xtestLibrary,
                                "XTestFakeMotionEvent")(display, DefaultScreen(display), x, y, 0);
    XSync(display, False);
}

void TwXTestClient::FakeClickLeft(XWindow target, TwPoint point) {
    if (!HasXTest()) {
        return;
    }
    // XTest button events carry no position: they act wherever the pointer is, so it has to be
    // moved first.
    FakeMotion(target, point);
    auto button = Resolve<FakeButtonFunction>(xtestLibrary, "XTestFakeButtonEvent");
    button(display, Button1, True, 0);
    button(display, Button1, False, 0);
    XSync(display, False);
}

// The map is one flat array with perKey keysyms for each keycode. With minimum 8 and perKey 7,
// keycode 38 with Shift is entry (38 - 8) * 7 + 1 = 211. The lowest keycode wins, and its plain
// column is looked at before the shifted one. The outputs are written only on success.
bool TwXTestClient::FindKey(unsigned long keysym, unsigned int& keycode, int& column) {
    int minimum = 0;
    int maximum = 0;
    XDisplayKeycodes(display, &minimum, &maximum);
    int perKey = 0;
    KeySym* map =
        XGetKeyboardMapping(display, static_cast<KeyCode>(minimum), maximum - minimum + 1, &perKey);
    if (map == nullptr) {
        return false;
    }
    bool found = false;
    for (int code = minimum; code <= maximum && !found; ++code) {
        // Columns beyond the second need other modifiers than Shift, so they are not searched; a
        // map with one column per key is searched in that one alone.
        for (int index = 0; index < (perKey < 2 ? perKey : 2) && !found; ++index) {
            if (map[(code - minimum) * perKey + index] == keysym) {
                keycode = static_cast<unsigned int>(code);
                column = index;
                found = true;
            }
        }
    }
    XFree(map);
    return found;
}

// Expects HasXTest to have succeeded, and leaves flushing to the caller, so that a whole key
// combination goes out together.
void TwXTestClient::FakeKeyEvent(unsigned int keycode, bool press) {
    Resolve<FakeKeyFunction>(xtestLibrary, "XTestFakeKeyEvent")(display, keycode,
                                                                press ? True : False, 0);
}

bool TwXTestClient::FakeKeysym(unsigned long keysym, bool control) {
    unsigned int keycode = 0;
    int column = 0;
    // MapKeysym has to come before FindKey, since it may add the key that FindKey then reports.
    if (!HasXTest() || !MapKeysym(keysym) || !FindKey(keysym, keycode, column)) {
        return false;
    }
    unsigned int shift = 0;
    unsigned int ctrl = 0;
    int unused = 0;
    // Both modifiers are looked up before anything is pressed, so a failure here cannot leave a
    // key held down.
    if ((column == 1 && !FindKey(ShiftKeysym, shift, unused)) ||
        (control && !FindKey(ControlKeysym, ctrl, unused))) {
        return false;
    }
    // X keycodes start at 8, so 0 serves as "modifier not needed". The modifiers go down before
    // the key and come up after it, in reverse order.
    if (ctrl != 0) {
        FakeKeyEvent(ctrl, true);
    }
    if (shift != 0) {
        FakeKeyEvent(shift, true);
    }
    FakeKeyEvent(keycode, true);
    FakeKeyEvent(keycode, false);
    if (shift != 0) {
        FakeKeyEvent(shift, false);
    }
    if (ctrl != 0) {
        FakeKeyEvent(ctrl, false);
    }
    XSync(display, False);
    return true;
}

bool TwXTestClient::FakeTyping(const std::u16string& text) {
    // Stops at the first character without a key; those before it have already been typed.
    for (char16_t character : text) {
        if (!FakeKeysym(character)) {
            return false;
        }
    }
    return true;
}

bool TwXTestClient::MapKeysym(unsigned long keysym) {
    unsigned int keycode = 0;
    int column = 0;
    if (FindKey(keysym, keycode, column)) {
        return true;
    }
    int minimum = 0;
    int maximum = 0;
    XDisplayKeycodes(display, &minimum, &maximum);
    int perKey = 0;
    KeySym* map =
        XGetKeyboardMapping(display, static_cast<KeyCode>(minimum), maximum - minimum + 1, &perKey);
    if (map == nullptr) {
        return false;
    }
    int spare = 0;
    for (int code = minimum; code <= maximum && spare == 0; ++code) {
        const KeySym* syms = map + (code - minimum) * perKey;
        // A key is spare only when all its columns are NoSymbol, not just the two that FindKey
        // reads, so no existing binding is overwritten. As above, 0 means none was found.
        spare =
            std::all_of(syms, syms + perKey, [](KeySym sym) { return sym == NoSymbol; }) ? code : 0;
    }
    XFree(map);
    if (spare == 0) {
        return false;
    }
    // With the same keysym in both columns, FindKey finds it in column 0, so FakeKeysym types it
    // without Shift.
    KeySym both[2] = {keysym, keysym};
    // This changes the server's keymap, which other clients share, and it stays changed after this
    // connection closes.
    XChangeKeyboardMapping(display, spare, 2, both, 1);
    XSync(display, False);
    // Reads the map back from the server, so true means that the key really makes the keysym now.
    return FindKey(keysym, keycode, column);
}

TwXTestClient::XWindow TwXTestClient::GetInputFocus() {
    Window focus = 0;
    int revert = 0;
    XGetInputFocus(display, &focus, &revert);
    return focus;
}

bool TwXTestClient::CanGrabPointerAndKeyboard() {
    const Window root = DefaultRootWindow(display);
    const int pointer = XGrabPointer(display, root, False, ButtonPressMask, GrabModeAsync,
                                     GrabModeAsync, None, None, CurrentTime);
    // Tried even when the pointer grab failed; each grab is then released only if it was granted,
    // so none outlasts the call.
    const int keyboard =
        XGrabKeyboard(display, root, False, GrabModeAsync, GrabModeAsync, CurrentTime);
    if (pointer == GrabSuccess) {
        XUngrabPointer(display, CurrentTime);
    }
    if (keyboard == GrabSuccess) {
        XUngrabKeyboard(display, CurrentTime);
    }
    XSync(display, False);
    return pointer == GrabSuccess && keyboard == GrabSuccess;
}

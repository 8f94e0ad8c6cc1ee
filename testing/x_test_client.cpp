#include "testing/x_test_client.h"

#include <algorithm>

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
    XSync(display, False);
    trappedDisplay = display;
    trappedError = false;
    handlerBeforeTrap = XSetErrorHandler(&RecordTrappedError);
    request();
    XSync(display, False);
    XSetErrorHandler(handlerBeforeTrap);
    trappedDisplay = nullptr;
    return !trappedError;
}

} // namespace

TwXTestClient::TwXTestClient() : display(XOpenDisplay(nullptr)) {}

TwXTestClient::~TwXTestClient() {
    if (display != nullptr) {
        XCloseDisplay(display);
    }
}

bool TwXTestClient::Viewable(XWindow window) {
    XWindowAttributes attributes{};
    Status status = 0;
    const bool answered =
        RunTrapped(display, [&] { status = XGetWindowAttributes(display, window, &attributes); });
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
    if (!answered) {
        XDestroyImage(image);
        return pixels;
    }
    pixels.reserve(static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            pixels.push_back(static_cast<std::uint32_t>(XGetPixel(image, x, y) & 0xFFFFFFu));
        }
    }
    XDestroyImage(image);
    return pixels;
}

TwXTestClient::XWindow TwXTestClient::CreateHostWindow(int width, int height) {
    XSetWindowAttributes attributes{};
    attributes.backing_store = Always;
    attributes.background_pixel = 0;
    const Window made =
        XCreateWindow(display, DefaultRootWindow(display), 0, 0, static_cast<unsigned>(width),
                      static_cast<unsigned>(height), 0, CopyFromParent, InputOutput, CopyFromParent,
                      CWBackingStore | CWBackPixel, &attributes);
    XMapWindow(display, made);
    XSync(display, False);
    return made;
}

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
    std::sort(made.begin(), made.end());
    return made;
}

void TwXTestClient::WatchDestruction(XWindow window) {
    XSelectInput(display, window, StructureNotifyMask);
    XSync(display, False);
}

bool TwXTestClient::Destroyed(XWindow window) {
    XSync(display, False);
    XEvent event;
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

// Shared-memory images: creation with the server's consent, copying and freeing.
#include "platform/x11/detail/x11_shared_image.h"

#include <X11/Xutil.h>

#include <algorithm>
#include <cstring>
#include <mutex>
#include <sys/ipc.h>
#include <sys/shm.h>
#include <sys/socket.h>

namespace {

// One attach is checked at a time, by swapping the process's error handler around its round
// trip: the server refuses a segment with an error event.
std::mutex attachRoundTripMutex;
// The handler may run on any thread that calls Xlib meanwhile.
std::mutex attachStateMutex;
Display* attachDisplay = nullptr;       // guarded by attachStateMutex
XErrorHandler attachPrevious = nullptr; // guarded by attachStateMutex
bool attachFailed = false;              // guarded by attachStateMutex

// Records the error of the attach; other displays' errors (a host's connection) go to the handler
// that was installed before.
int RecordAttachError(Display* display, XErrorEvent* event) {
    XErrorHandler forward = nullptr;
    {
        std::lock_guard<std::mutex> lock(attachStateMutex);
        if (display == attachDisplay) {
            attachFailed = true;
            return 0;
        }
        forward = attachPrevious;
    }
    // Called outside the lock: the previous handler may end the process or call Xlib.
    return forward != nullptr ? forward(display, event) : 0;
}

// Has the server attach the segment; false when it refused it.
bool Attach(Display* display, XShmSegmentInfo& segment) {
    std::lock_guard<std::mutex> roundTrip(attachRoundTripMutex);
    // Errors of earlier requests go to the installed handler, not to this check.
    XSync(display, False);
    {
        std::lock_guard<std::mutex> lock(attachStateMutex);
        attachDisplay = display;
        attachFailed = false;
        attachPrevious = XSetErrorHandler(&RecordAttachError);
    }
    const bool attached = XShmAttach(display, &segment) == True;
    XSync(display, False);
    std::lock_guard<std::mutex> lock(attachStateMutex);
    XSetErrorHandler(attachPrevious);
    // `attachPrevious` stays: a call that began before the handler was put back still forwards.
    attachDisplay = nullptr;
    return attached && !attachFailed;
}

} // namespace

bool TwX11SharedImage::IsOffered(Display* display) {
    sockaddr_storage address{};
    socklen_t length = sizeof address;
    if (getsockname(ConnectionNumber(display), reinterpret_cast<sockaddr*>(&address), &length) !=
            0 ||
        address.ss_family != AF_UNIX) {
        return false;
    }
    return XShmQueryExtension(display) == True;
}

bool TwX11SharedImage::Create(Display* forDisplay, Visual* visual, int depth, int width,
                              int height) {
    Free();
    display = forDisplay;
    image = XShmCreateImage(display, visual, static_cast<unsigned>(depth), ZPixmap, nullptr,
                            &segment, static_cast<unsigned>(width), static_cast<unsigned>(height));
    if (image == nullptr) {
        return false;
    }
    segment.shmid = shmget(IPC_PRIVATE,
                           static_cast<std::size_t>(image->bytes_per_line) *
                               static_cast<std::size_t>(image->height),
                           IPC_CREAT | 0600);
    if (segment.shmid < 0) {
        XDestroyImage(image);
        image = nullptr;
        return false;
    }
    void* address = shmat(segment.shmid, nullptr, 0);
    if (address == reinterpret_cast<void*>(-1)) {
        shmctl(segment.shmid, IPC_RMID, nullptr);
        XDestroyImage(image);
        image = nullptr;
        return false;
    }
    segment.shmaddr = static_cast<char*>(address);
    image->data = segment.shmaddr;
    segment.readOnly = False;
    const bool attached = Attach(display, segment);
    // Marked for removal now: the segment goes away once both sides have detached, even if the
    // process ends without freeing it.
    shmctl(segment.shmid, IPC_RMID, nullptr);
    if (!attached) {
        shmdt(segment.shmaddr);
        image->data = nullptr;
        XDestroyImage(image);
        image = nullptr;
        return false;
    }
    return true;
}

void TwX11SharedImage::Free() noexcept {
    if (image == nullptr) {
        return;
    }
    XShmDetach(display, &segment);
    // The server must have detached before the memory is released.
    XSync(display, False);
    shmdt(segment.shmaddr);
    image->data = nullptr;
    XDestroyImage(image);
    image = nullptr;
    segment = XShmSegmentInfo{};
}

void TwX11SharedImage::Put(Drawable drawable, GC gc, const unsigned char* pixels, int stride,
                           int left, int top, int right, int bottom) {
    right = std::min(right, image->width - 1);
    bottom = std::min(bottom, image->height - 1);
    if (right < left || bottom < top) {
        return;
    }
    const std::size_t rowBytes = static_cast<std::size_t>(right - left + 1) * 4;
    for (int y = top; y <= bottom; ++y) {
        std::memcpy(image->data + static_cast<std::ptrdiff_t>(y) * image->bytes_per_line +
                        static_cast<std::ptrdiff_t>(left) * 4,
                    pixels + static_cast<std::ptrdiff_t>(y) * stride +
                        static_cast<std::ptrdiff_t>(left) * 4,
                    rowBytes);
    }
    XShmPutImage(display, drawable, gc, image, left, top, left, top,
                 static_cast<unsigned>(right - left + 1), static_cast<unsigned>(bottom - top + 1),
                 False);
    XSync(display, False);
}

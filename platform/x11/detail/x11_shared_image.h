// TwX11SharedImage: an image in a shared-memory segment that the X server reads directly, so
// that painting a window does not send its pixels through the connection.
#pragma once

#include <X11/Xlib.h>
#include <X11/extensions/XShm.h>

// One segment of one size, attached to the server while the object lives. GUI thread only.
class TwX11SharedImage {
public:
    TwX11SharedImage() = default;
    ~TwX11SharedImage() { Free(); }
    TwX11SharedImage(const TwX11SharedImage&) = delete;
    TwX11SharedImage& operator=(const TwX11SharedImage&) = delete;

    // Whether the server offers shared-memory images to this connection: the extension is there
    // and the connection is local (a segment cannot be shared with a remote server).
    static bool IsOffered(Display* display);

    // A segment of width x height pixels; false (and nothing held) when the server refuses it.
    bool Create(Display* display, Visual* visual, int depth, int width, int height);
    // Detaches the segment from the server and frees it; nothing when none is held.
    void Free() noexcept;

    bool IsCreated() const noexcept { return image != nullptr; }
    int GetWidth() const noexcept { return image != nullptr ? image->width : 0; }
    int GetHeight() const noexcept { return image != nullptr ? image->height : 0; }
    // Copies the rows top..bottom, columns left..right of 32-bit pixels (`stride` bytes a row)
    // into the segment, then has the server draw them into `drawable` at the same place and
    // waits until it has read them (so the next copy cannot change pixels still being read).
    void Put(Drawable drawable, GC gc, const unsigned char* pixels, int stride, int left, int top,
             int right, int bottom);

private:
    Display* display = nullptr;
    XImage* image = nullptr;
    XShmSegmentInfo segment{};
};

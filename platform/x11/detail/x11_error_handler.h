// TwX11ErrorHandler: the process's X error handler while this library has connections of its own.
#pragma once

#include <X11/Xlib.h>

// Errors of this library's connections are ignored (requests about windows a host destroyed
// meanwhile are expected); every other display's error goes to the handler that was installed
// before ours, so that a host's connection keeps its own handling (Xlib's default one ends the
// process). Any thread: the handler may run on every thread that calls Xlib.
class TwX11ErrorHandler {
public:
    TwX11ErrorHandler() = delete;

    // Counts `display` as one of this library's connections; the first one installs the handler,
    // unless ours is still in the chain of handlers from an earlier connection.
    static void AddConnection(Display* display);
    // Forgets `display`; call it after XCloseDisplay, so that errors of the close itself are still
    // ignored. The last one puts back the handler that was installed before, but only while ours
    // is the installed one: another library that chained its handler on top keeps it, and ours
    // goes on forwarding every error to the previous one. Nothing when `display` is not counted.
    static void RemoveConnection(Display* display);
};

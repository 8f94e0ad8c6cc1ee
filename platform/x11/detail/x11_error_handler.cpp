// The X error handler of this library's connections and its place in the process's chain.
#include "platform/x11/detail/x11_error_handler.h"

#include <algorithm>
#include <mutex>
#include <vector>

namespace {

struct HandlerState {
    std::mutex mutex;
    std::vector<Display*> connections; // guarded by mutex
    XErrorHandler previous = nullptr;  // guarded by mutex
    // Ours was installed and not put back: it is the installed one, or another handler chained
    // on top hands it the errors it does not take.
    bool inChain = false; // guarded by mutex
};

// Built on first use: the library has no static constructors.
HandlerState& State() {
    static HandlerState state;
    return state;
}

int HandleXError(Display* display, XErrorEvent* event) {
    HandlerState& state = State();
    XErrorHandler forward = nullptr;
    {
        std::lock_guard<std::mutex> lock(state.mutex);
        if (std::find(state.connections.begin(), state.connections.end(), display) !=
            state.connections.end()) {
            return 0;
        }
        forward = state.previous;
    }
    // Called outside the lock: the previous handler may end the process or call Xlib.
    return forward != nullptr ? forward(display, event) : 0;
}

} // namespace

void TwX11ErrorHandler::AddConnection(Display* display) {
    HandlerState& state = State();
    // Held while swapping, so that an error on another thread meanwhile waits for `previous`.
    std::lock_guard<std::mutex> lock(state.mutex);
    if (state.connections.empty() && !state.inChain) {
        state.previous = XSetErrorHandler(&HandleXError);
        state.inChain = true;
    }
    state.connections.push_back(display);
}

void TwX11ErrorHandler::RemoveConnection(Display* display) {
    HandlerState& state = State();
    std::lock_guard<std::mutex> lock(state.mutex);
    const auto found = std::find(state.connections.begin(), state.connections.end(), display);
    if (found == state.connections.end()) {
        return;
    }
    state.connections.erase(found);
    if (!state.connections.empty() || !state.inChain) {
        return;
    }
    // Xlib tells the installed handler only by replacing it.
    const XErrorHandler installed = XSetErrorHandler(state.previous);
    if (installed == &HandleXError) {
        state.previous = nullptr;
        state.inChain = false;
    } else {
        // Another handler was chained on top of ours and may forward to it: it stays installed.
        XSetErrorHandler(installed);
    }
}

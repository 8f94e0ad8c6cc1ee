// The target side of the drag-and-drop protocol: windows take dropped file lists
// (text/uri-list) and hand their local paths to the window's client.
#include "platform/x11/detail/x11_state.h"

#include "foundation/core/report.h"
#include "foundation/text/string_list.h"
#include "platform/x11/x11_uri_list.h"

#include <X11/Xatom.h>

#include <climits>
#include <unistd.h>

namespace {

// Flag bits of the protocol's messages.
constexpr long EnterHasTypeList = 1;  // XdndEnter: more than three types, read the list
constexpr long StatusAccepts = 1;     // XdndStatus: a drop here would be taken
constexpr long StatusWantsMotion = 2; // XdndStatus: send every position (acceptance varies)
constexpr long FinishedAccepted = 1;  // XdndFinished: the drop was taken
constexpr int EnterVersionShift = 24; // XdndEnter: the source's version in the top byte
constexpr long OldestVersion = 3;     // the version from which the messages are as read here
constexpr long TypeListLongs = 1024;  // the longest type list read

std::string LocalHostName() {
    char name[HOST_NAME_MAX + 1] = {};
    if (gethostname(name, sizeof name - 1) != 0) {
        return std::string();
    }
    return std::string(name);
}

} // namespace

void TwWindowSystemX11::Impl::SendDragMessage(::Window to, Atom type, long flags, long action) {
    XEvent message{};
    message.xclient.type = ClientMessage;
    message.xclient.display = display;
    message.xclient.window = to;
    message.xclient.message_type = type;
    message.xclient.format = 32;
    message.xclient.data.l[0] = static_cast<long>(drag.target);
    message.xclient.data.l[1] = flags;
    // The status's rectangle (2 and 3) stays empty: positions are wanted everywhere.
    message.xclient.data.l[4] = action;
    if (type == xdndFinished) {
        message.xclient.data.l[2] = action;
        message.xclient.data.l[4] = 0;
    }
    XSendEvent(display, to, False, NoEventMask, &message);
    XFlush(display);
}

void TwWindowSystemX11::Impl::EndDrag(bool taken) {
    if (drag.target != 0 && drag.source != 0) {
        SendDragMessage(drag.source, xdndFinished, taken ? FinishedAccepted : 0,
                        taken ? static_cast<long>(xdndActionCopy) : 0);
    }
    drag = TwX11Drag{};
}

void TwWindowSystemX11::Impl::ForgetDragTarget(::Window window) noexcept {
    if (drag.target == window) {
        drag = TwX11Drag{};
    }
}

void TwWindowSystemX11::Impl::OnDragMessage(const XClientMessageEvent& message) {
    TwNativeWindowX11* window = Find(message.window);
    if (window == nullptr || message.format != 32) {
        return;
    }
    const auto source = static_cast<::Window>(message.data.l[0]);
    if (message.message_type == xdndEnter) {
        const long version = (message.data.l[1] >> EnterVersionShift) & 0xFF;
        drag = TwX11Drag{};
        if (version < OldestVersion) {
            return;
        }
        drag.source = source;
        drag.target = message.window;
        if ((message.data.l[1] & EnterHasTypeList) == 0) {
            for (int slot = 2; slot <= 4; ++slot) {
                drag.offersUriList |= static_cast<Atom>(message.data.l[slot]) == uriList;
            }
            return;
        }
        Atom type = None;
        int format = 0;
        unsigned long count = 0;
        unsigned long remaining = 0;
        unsigned char* data = nullptr;
        if (XGetWindowProperty(display, source, xdndTypeList, 0, TypeListLongs, False, XA_ATOM,
                               &type, &format, &count, &remaining, &data) == Success &&
            data != nullptr) {
            // Xlib hands format-32 items as longs.
            const auto* atoms = reinterpret_cast<const unsigned long*>(data);
            for (unsigned long i = 0; format == 32 && i < count; ++i) {
                drag.offersUriList |= atoms[i] == uriList;
            }
            XFree(data);
        }
        return;
    }
    // The other messages belong to the drag that entered this window.
    if (drag.target != message.window || drag.source != source) {
        return;
    }
    if (message.message_type == xdndPosition) {
        const long packed = message.data.l[2];
        const int rootX = static_cast<int>((packed >> 16) & 0xFFFF);
        const int rootY = static_cast<int>(packed & 0xFFFF);
        int x = 0;
        int y = 0;
        ::Window child = 0;
        XTranslateCoordinates(display, root, drag.target, rootX, rootY, &x, &y, &child);
        drag.position = TwPoint{x, y};
        drag.accepted = !drag.dropping && drag.offersUriList && window->AcceptsDrop(drag.position);
        SendDragMessage(source, xdndStatus, (drag.accepted ? StatusAccepts : 0) | StatusWantsMotion,
                        drag.accepted ? static_cast<long>(xdndActionCopy) : 0);
    } else if (message.message_type == xdndLeave) {
        drag = TwX11Drag{};
    } else if (message.message_type == xdndDrop && !drag.dropping) {
        if (!drag.accepted) {
            EndDrag(false);
            return;
        }
        drag.dropping = true;
        XDeleteProperty(display, drag.target, dropProperty);
        XConvertSelection(display, xdndSelection, uriList, dropProperty, drag.target,
                          static_cast<Time>(message.data.l[2]));
        XFlush(display);
    }
}

void TwWindowSystemX11::Impl::OnDropData(const XSelectionEvent& notify) {
    if (!drag.dropping || notify.requestor != drag.target) {
        return;
    }
    std::string list;
    const bool read =
        notify.property != None && ReadSelectionProperty(drag.target, notify.property, list);
    TwStringList files;
    if (read) {
        files = TwFilePathsFromUriList(list, LocalHostName());
    }
    // The client may destroy the window while it takes the files: the source still hears the
    // end of its drag.
    const TwX11Drag ending = drag;
    bool taken = false;
    if (files.Count() > 0) {
        if (TwNativeWindowX11* window = Find(drag.target)) {
            taken = window->DropFiles(drag.position, files);
        }
    }
    drag = ending;
    EndDrag(taken);
}

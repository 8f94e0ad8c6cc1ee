// Clipboard contents too large for one request: reading whole properties and the incremental
// (INCR) protocol in both directions.
#include "platform/x11/detail/x11_state.h"

#include "foundation/datetime/millisecond_clock.h"

#include <X11/Xatom.h>

#include <algorithm>
#include <poll.h>

namespace {

// Items read by one property request (in 32-bit units).
constexpr long PropertyReadLongs = 1 << 16;
// Room left in a request beside the piece (the property request's own fields).
constexpr std::size_t RequestHeaderBytes = 64;

struct AwaitedProperty {
    ::Window window;
    Atom property;
};

Bool IsNewValueOf(Display*, XEvent* event, XPointer argument) {
    const auto* awaited = reinterpret_cast<const AwaitedProperty*>(argument);
    return event->type == PropertyNotify && event->xproperty.window == awaited->window &&
                   event->xproperty.atom == awaited->property &&
                   event->xproperty.state == PropertyNewValue
               ? True
               : False;
}

// Appends `count` items of `format` bits as Xlib hands them (16 as short, 32 as long) in their
// wire sizes.
void AppendItems(std::string& bytes, const unsigned char* data, unsigned long count, int format) {
    if (format == 8) {
        bytes.append(reinterpret_cast<const char*>(data), count);
        return;
    }
    for (unsigned long i = 0; i < count; ++i) {
        if (format == 16) {
            const auto item = static_cast<std::uint16_t>(reinterpret_cast<const short*>(data)[i]);
            bytes.append(reinterpret_cast<const char*>(&item), sizeof item);
        } else {
            const auto item = static_cast<std::uint32_t>(reinterpret_cast<const long*>(data)[i]);
            bytes.append(reinterpret_cast<const char*>(&item), sizeof item);
        }
    }
}

} // namespace

bool TwWindowSystemX11::Impl::ReadWholeProperty(::Window window, Atom property, Atom& type,
                                                int& format, std::string& bytes) {
    bytes.clear();
    long offset = 0;
    for (;;) {
        int pieceFormat = 0;
        Atom pieceType = None;
        unsigned long count = 0;
        unsigned long remaining = 0;
        unsigned char* data = nullptr;
        // The property is deleted by the request that reads its end.
        if (XGetWindowProperty(display, window, property, offset, PropertyReadLongs, True,
                               AnyPropertyType, &pieceType, &pieceFormat, &count, &remaining,
                               &data) != Success) {
            return false;
        }
        if (pieceType == None) {
            if (data != nullptr) {
                XFree(data);
            }
            return false;
        }
        type = pieceType;
        format = pieceFormat;
        if (data != nullptr) {
            AppendItems(bytes, data, count, pieceFormat);
            XFree(data);
        }
        if (remaining == 0) {
            return true;
        }
        if (count == 0) {
            // A server that hands nothing while more remains would keep this loop going.
            return false;
        }
        offset += static_cast<long>(count * static_cast<unsigned long>(pieceFormat) / 32);
    }
}

bool TwWindowSystemX11::Impl::ReadIncrementally(::Window window, Atom property,
                                                std::string& bytes) {
    bytes.clear();
    AwaitedProperty awaited{window, property};
    std::uint32_t pieceStart = TwGetMillisecondClock();
    for (;;) {
        XEvent event;
        if (!XCheckIfEvent(display, &event, &IsNewValueOf, reinterpret_cast<XPointer>(&awaited))) {
            const std::uint32_t waited = TwGetMillisecondClock() - pieceStart;
            if (waited >= static_cast<std::uint32_t>(ClipboardTimeoutMs)) {
                return false;
            }
            pollfd connection{ConnectionNumber(display), POLLIN, 0};
            poll(&connection, 1, static_cast<int>(ClipboardTimeoutMs - waited));
            XEventsQueued(display, QueuedAfterReading);
            continue;
        }
        Atom type = None;
        int format = 0;
        std::string piece;
        // A notice of a value read already (the announcement's own) finds no property.
        if (!ReadWholeProperty(window, property, type, format, piece)) {
            continue;
        }
        if (format != 8) {
            return false;
        }
        if (piece.empty()) {
            return true;
        }
        bytes += piece;
        pieceStart = TwGetMillisecondClock();
    }
}

std::size_t TwWindowSystemX11::Impl::GetLargestPiece() const noexcept {
    // The core limit (in 32-bit units), which every server takes without extensions.
    const auto largest = static_cast<std::size_t>(XMaxRequestSize(display)) * 4;
    return largest > 2 * RequestHeaderBytes ? largest - RequestHeaderBytes : largest;
}

void TwWindowSystemX11::Impl::StartOutgoingTransfer(::Window requestor, Atom property, Atom type,
                                                    std::shared_ptr<const std::string> bytes) {
    // The requestor's deletions of the property ask for the pieces.
    XSelectInput(display, requestor, PropertyChangeMask);
    const long announcedSize = static_cast<long>(bytes->size());
    XChangeProperty(display, requestor, property, incr, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(&announcedSize), 1);
    TwX11OutgoingTransfer transfer;
    transfer.requestor = requestor;
    transfer.property = property;
    transfer.type = type;
    transfer.bytes = std::move(bytes);
    transfer.lastActivity = TwGetMillisecondClock();
    outgoingTransfers.push_back(std::move(transfer));
}

void TwWindowSystemX11::Impl::OnPropertyNotify(const XPropertyEvent& event) {
    if (event.state != PropertyDelete) {
        return;
    }
    auto found = std::find_if(outgoingTransfers.begin(), outgoingTransfers.end(),
                              [&](const TwX11OutgoingTransfer& transfer) {
                                  return transfer.requestor == event.window &&
                                         transfer.property == event.atom;
                              });
    if (found == outgoingTransfers.end()) {
        return;
    }
    const std::size_t size = found->bytes->size();
    const std::size_t piece = std::min(GetLargestPiece(), size - found->sent);
    // The last piece is empty: it tells the requestor the contents are complete.
    XChangeProperty(display, found->requestor, found->property, found->type, 8, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(found->bytes->data() + found->sent),
                    static_cast<int>(piece));
    found->sent += piece;
    found->lastActivity = TwGetMillisecondClock();
    if (piece == 0) {
        const ::Window requestor = found->requestor;
        outgoingTransfers.erase(found);
        const bool more = std::any_of(
            outgoingTransfers.begin(), outgoingTransfers.end(),
            [&](const TwX11OutgoingTransfer& transfer) { return transfer.requestor == requestor; });
        if (!more) {
            XSelectInput(display, requestor, NoEventMask);
        }
    }
    XFlush(display);
}

void TwWindowSystemX11::Impl::ExpireOutgoingTransfers() {
    if (outgoingTransfers.empty()) {
        return;
    }
    // A requestor that asks for no piece within twice its own time-out has given up.
    const std::uint32_t now = TwGetMillisecondClock();
    std::erase_if(outgoingTransfers, [&](const TwX11OutgoingTransfer& transfer) {
        const bool expired =
            now - transfer.lastActivity > 2 * static_cast<std::uint32_t>(ClipboardTimeoutMs);
        if (expired) {
            XSelectInput(display, transfer.requestor, NoEventMask);
        }
        return expired;
    });
}

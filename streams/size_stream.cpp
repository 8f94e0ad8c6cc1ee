// TwSizeStream: a fixed-length window onto a target stream.
#include "streams/size_stream.h"

#include "foundation/core/exception.h"

#include <algorithm>
#include <limits>

namespace {

constexpr int ErrorCodeIO = 256;

// The window's size, held so that start + size stays in the 64-bit range (a size read from a
// damaged header may be anything).
std::int64_t WindowSize(std::int64_t start, std::int64_t size) {
    const std::int64_t room =
        std::numeric_limits<std::int64_t>::max() - std::max<std::int64_t>(start, 0);
    return std::clamp<std::int64_t>(size, 0, room);
}

} // namespace

TwSizeStream::TwSizeStream(TwStream& target, std::int64_t size, bool seekable)
    : target(&target), seekable(seekable), start(target.GetPosition()),
      size(WindowSize(start, size)) {}

TwSizeStream::TwSizeStream(std::unique_ptr<TwStream> owned, std::int64_t size, bool seekable)
    : ownedTarget(std::move(owned)), target(ownedTarget.get()), seekable(seekable),
      start(target != nullptr ? target->GetPosition() : 0), size(WindowSize(start, size)) {}

TwSizeStream::~TwSizeStream() {
    target = nullptr;
}

std::int32_t TwSizeStream::Read(void* buffer, std::int32_t count) {
    const auto allowed = static_cast<std::int32_t>(std::min<std::int64_t>(count, size - position));
    if (allowed <= 0 || target == nullptr) {
        return 0;
    }
    const std::int32_t read = std::clamp(target->Read(buffer, allowed), 0, allowed);
    position += read;
    return read;
}

void TwSizeStream::Write(const void* data, std::int32_t count) {
    if (count <= 0) {
        return;
    }
    const auto allowed = static_cast<std::int32_t>(std::min<std::int64_t>(count, size - position));
    if (allowed > 0) {
        if (target == nullptr) {
            ThrowNotImplemented("write to stream");
        }
        target->Write(data, allowed);
        position += allowed;
    }
    if (allowed < count) {
        TwThrowTranslated(
            TwString("The stream cannot be written, because its size is out of range."),
            ErrorCodeIO);
    }
}

void TwSizeStream::Seek(std::int64_t offset, std::int32_t origin) {
    if (!seekable) {
        TwThrowTranslated(TwString("Seeking operation is forbidden for the size-stream."),
                          ErrorCodeIO);
    }
    const std::int64_t base = GetSeekBase(origin, position, size);
    // 0 <= base <= size, so clamping the offset to +-size first keeps the sum in range.
    position = std::clamp(base + std::clamp(offset, -size, size), std::int64_t{0}, size);
    if (target != nullptr) {
        target->Seek(start + position, FromStart);
    }
}

std::int64_t TwSizeStream::GetPosition() {
    return position;
}

std::int64_t TwSizeStream::GetSize() {
    return size;
}

bool TwSizeStream::IsEOF() {
    return position == size;
}

TwStream* TwSizeStream::GetSubstream() {
    return target;
}

void TwSizeStream::Flush() {
    if (target == nullptr) {
        ThrowNotImplemented("flush stream");
    }
    target->Flush();
}

bool TwSizeStream::IsOpen() {
    return target != nullptr;
}

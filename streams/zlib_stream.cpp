// TwZLibStream: deflate and inflate through zlib.
#include "streams/zlib_stream.h"

#include "foundation/core/exception.h"
#include "streams/detail/compression_level.h"

#include <zlib.h>

namespace {

constexpr int ErrorCodeIO = 256;
constexpr int ErrorCodeOpen = 257;

[[noreturn]] void ThrowInvalidContent(int code) {
    TwThrowTranslated(TwString("Source compressed stream has invalid content."), code);
}

} // namespace

struct TwZLibStream::State {
    z_stream stream{};
};

TwZLibStream::TwZLibStream() noexcept = default;

TwZLibStream::TwZLibStream(TwStream* target, bool compressing, int level) {
    Open(target, compressing, level);
}

TwZLibStream::~TwZLibStream() {
    Unbind();
}

bool TwZLibStream::Unbind() noexcept {
    bool unfinished = false;
    if (state != nullptr) {
        if (compressing) {
            deflateEnd(&state->stream);
            unfinished = true;
        } else {
            inflateEnd(&state->stream);
        }
        state.reset();
    }
    target = nullptr;
    return unfinished;
}

void TwZLibStream::Close() {
    if (Unbind()) {
        TwThrow(TwString("ZLIB stream has not been terminated."), ErrorCodeIO);
    }
}

void TwZLibStream::Open(TwStream* newTarget, bool compress, int level) {
    Close();
    compressing = compress;
    target = newTarget;
    total = 0;
    ended = false;
    if (target == nullptr) {
        return;
    }
    auto fresh = std::make_unique<State>();
    if (compressing) {
        if (deflateInit(&fresh->stream, TwLibraryCompressionLevel(level)) != Z_OK) {
            target = nullptr;
            TwThrowTranslated(TwString("Could not initialize deflating."), ErrorCodeOpen);
        }
    } else if (inflateInit(&fresh->stream) != Z_OK) {
        target = nullptr;
        TwThrowTranslated(TwString("Could not initialize inflating."), ErrorCodeOpen);
    }
    state = std::move(fresh);
}

void TwZLibStream::Write(const void* data, std::int32_t count) {
    if (!compressing || state == nullptr) {
        TwStream::Write(data, count);
        return;
    }
    if (count <= 0) {
        return;
    }
    z_stream& stream = state->stream;
    stream.next_in = static_cast<Bytef*>(const_cast<void*>(data));
    stream.avail_in = static_cast<uInt>(count);
    do {
        stream.next_out = output;
        stream.avail_out = BufferSize;
        deflate(&stream, Z_NO_FLUSH);
        const auto produced = static_cast<std::int32_t>(BufferSize - stream.avail_out);
        if (produced > 0) {
            target->Write(output, produced);
        }
    } while (stream.avail_out == 0);
    total += count;
}

void TwZLibStream::Finish() {
    if (!compressing || state == nullptr) {
        return;
    }
    z_stream& stream = state->stream;
    stream.next_in = nullptr;
    stream.avail_in = 0;
    do {
        stream.next_out = output;
        stream.avail_out = BufferSize;
        deflate(&stream, Z_FINISH);
        const auto produced = static_cast<std::int32_t>(BufferSize - stream.avail_out);
        if (produced > 0) {
            target->Write(output, produced);
        }
    } while (stream.avail_out == 0);
    deflateEnd(&stream);
    state.reset();
}

std::int32_t TwZLibStream::Read(void* buffer, std::int32_t count) {
    if (compressing || state == nullptr) {
        return TwStream::Read(buffer, count);
    }
    if (count <= 0 || ended) {
        return 0;
    }
    z_stream& stream = state->stream;
    stream.next_out = static_cast<Bytef*>(buffer);
    stream.avail_out = static_cast<uInt>(count);
    bool sourceDrained = false;
    while (stream.avail_out > 0) {
        if (stream.avail_in == 0 && !sourceDrained) {
            const std::int32_t read = target->Read(input, BufferSize);
            if (read > 0) {
                stream.next_in = input;
                stream.avail_in = static_cast<uInt>(read);
            } else {
                // The compressor may still hold the last bits; one more round without input
                // tells whether the data really ended early.
                sourceDrained = true;
            }
        }
        const uInt roomBefore = stream.avail_out;
        const int status = inflate(&stream, Z_SYNC_FLUSH);
        if (status == Z_STREAM_END) {
            ended = true;
            const auto produced = static_cast<std::int32_t>(count - stream.avail_out);
            total += produced;
            return produced;
        }
        if (status == Z_NEED_DICT || status == Z_DATA_ERROR || status == Z_MEM_ERROR ||
            status == Z_STREAM_ERROR) {
            ThrowInvalidContent(ErrorCodeIO);
        }
        if (sourceDrained && stream.avail_out == roomBefore) {
            ThrowInvalidContent(0);
        }
    }
    total += count;
    return count;
}

TwStream* TwZLibStream::GetSubstream() {
    return target;
}

std::int64_t TwZLibStream::GetPosition() {
    return total;
}

void TwZLibStream::Flush() {
    if (target == nullptr) {
        ThrowNotImplemented("flush stream");
    }
    target->Flush();
}

bool TwZLibStream::IsEOF() {
    if (!compressing) {
        return ended;
    }
    if (target == nullptr) {
        ThrowNotImplemented("end of stream test");
    }
    return target->IsEOF();
}

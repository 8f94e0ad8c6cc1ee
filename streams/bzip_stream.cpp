// TwBZIPStream: compression and decompression through libbzip2.
#include "streams/bzip_stream.h"

#include "foundation/core/exception.h"
#include "streams/detail/compression_level.h"

#include <bzlib.h>

namespace {

constexpr int ErrorCodeIO = 256;
constexpr int ErrorCodeOpen = 257;
constexpr int Verbosity = 0;
constexpr int WorkFactor = 30;
constexpr int NormalMemoryMode = 0;

[[noreturn]] void ThrowInvalidContent(int code) {
    TwThrowTranslated(TwString("Source compressed stream has invalid content."), code);
}

} // namespace

struct TwBZIPStream::State {
    bz_stream stream{};
};

TwBZIPStream::TwBZIPStream() noexcept = default;

TwBZIPStream::TwBZIPStream(TwStream* target, bool compressing, int level) {
    Open(target, compressing, level);
}

TwBZIPStream::~TwBZIPStream() {
    Unbind();
}

bool TwBZIPStream::Unbind() noexcept {
    bool unfinished = false;
    if (state != nullptr) {
        if (compressing) {
            BZ2_bzCompressEnd(&state->stream);
            unfinished = true;
        } else {
            BZ2_bzDecompressEnd(&state->stream);
        }
        state.reset();
    }
    target = nullptr;
    return unfinished;
}

void TwBZIPStream::Close() {
    if (Unbind()) {
        TwThrow(TwString("BZIP2 stream has not been terminated."), ErrorCodeIO);
    }
}

void TwBZIPStream::Open(TwStream* newTarget, bool compress, int level) {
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
        const int blockSize = TwLibraryCompressionLevel(level);
        if (BZ2_bzCompressInit(&fresh->stream, blockSize, Verbosity, WorkFactor) != BZ_OK) {
            target = nullptr;
            TwThrowTranslated(TwString("Could not initialize deflating."), ErrorCodeOpen);
        }
    } else if (BZ2_bzDecompressInit(&fresh->stream, Verbosity, NormalMemoryMode) != BZ_OK) {
        target = nullptr;
        TwThrowTranslated(TwString("Could not initialize inflating."), ErrorCodeOpen);
    }
    state = std::move(fresh);
}

void TwBZIPStream::Write(const void* data, std::int32_t count) {
    if (!compressing || state == nullptr) {
        TwStream::Write(data, count);
        return;
    }
    if (count <= 0) {
        return;
    }
    bz_stream& stream = state->stream;
    stream.next_in = static_cast<char*>(const_cast<void*>(data));
    stream.avail_in = static_cast<unsigned int>(count);
    while (stream.avail_in > 0) {
        stream.next_out = output;
        stream.avail_out = OutputSize;
        if (BZ2_bzCompress(&stream, BZ_RUN) < 0) {
            TwThrow(TwString("Data could not be compressed."), ErrorCodeIO);
        }
        const auto produced = static_cast<std::int32_t>(OutputSize - stream.avail_out);
        if (produced > 0) {
            target->Write(output, produced);
        }
    }
    total += count;
}

void TwBZIPStream::Finish() {
    if (!compressing || state == nullptr) {
        return;
    }
    bz_stream& stream = state->stream;
    stream.next_in = nullptr;
    stream.avail_in = 0;
    int status = BZ_FINISH_OK;
    do {
        stream.next_out = output;
        stream.avail_out = OutputSize;
        status = BZ2_bzCompress(&stream, BZ_FINISH);
        if (status < 0) {
            BZ2_bzCompressEnd(&stream);
            state.reset();
            TwThrow(TwString("Data could not be compressed."), 0);
        }
        const auto produced = static_cast<std::int32_t>(OutputSize - stream.avail_out);
        if (produced > 0) {
            target->Write(output, produced);
        }
    } while (status != BZ_STREAM_END);
    BZ2_bzCompressEnd(&stream);
    state.reset();
}

std::int32_t TwBZIPStream::Read(void* buffer, std::int32_t count) {
    if (compressing || state == nullptr) {
        return TwStream::Read(buffer, count);
    }
    if (count <= 0 || ended) {
        return 0;
    }
    bz_stream& stream = state->stream;
    stream.next_out = static_cast<char*>(buffer);
    stream.avail_out = static_cast<unsigned int>(count);
    bool sourceDrained = false;
    while (stream.avail_out > 0) {
        if (stream.avail_in == 0 && !sourceDrained) {
            const std::int32_t read = target->Read(input, InputSize);
            if (read > 0) {
                stream.next_in = input;
                stream.avail_in = static_cast<unsigned int>(read);
            } else {
                // Output may still be pending inside the decompressor; one more round without
                // input tells whether the data really ended early.
                sourceDrained = true;
            }
        }
        const unsigned int roomBefore = stream.avail_out;
        const int status = BZ2_bzDecompress(&stream);
        if (status == BZ_STREAM_END) {
            ended = true;
            const auto produced = static_cast<std::int32_t>(count - stream.avail_out);
            total += produced;
            return produced;
        }
        if (status < 0) {
            ThrowInvalidContent(ErrorCodeIO);
        }
        if (sourceDrained && stream.avail_out == roomBefore) {
            ThrowInvalidContent(0);
        }
    }
    total += count;
    return count;
}

TwStream* TwBZIPStream::GetSubstream() {
    return target;
}

std::int64_t TwBZIPStream::GetPosition() {
    return total;
}

void TwBZIPStream::Flush() {
    if (target == nullptr) {
        ThrowNotImplemented("flush stream");
    }
    target->Flush();
}

bool TwBZIPStream::IsEOF() {
    return ended;
}

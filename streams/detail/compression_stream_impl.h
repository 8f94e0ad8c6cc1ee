// The member definitions of TwCompressionStream; included only by the library streams' sources.
#pragma once

#include "streams/detail/compression_stream.h"

#include "foundation/core/exception.h"
#include "streams/detail/compression_level.h"

// Moves data between a target stream and a compression library through two fixed buffers. Open
// prepares the library's record; after that Write and then Finish push compressed output to the
// target, or Read pulls compressed input from it. A non-null record means library state that still
// has to be freed, and together with the compressing flag it decides which calls are accepted.
// Finish drops the record but keeps the target, which is how Close tells a finished stream from an
// abandoned one.
template <typename Format>
TwCompressionStream<Format>::TwCompressionStream() noexcept = default;

template <typename Format>
TwCompressionStream<Format>::TwCompressionStream(TwStream* target, bool compressing, int level) {
    // When Open throws here the destructor does not run; nothing leaks because Open stores the
    // record only after the library has accepted it.
    Open(target, compressing, level);
}

template <typename Format>
TwCompressionStream<Format>::~TwCompressionStream() {
    // Unbind instead of Close, since Close can throw and a destructor must not.
    Unbind();
}

template <typename Format>
void TwCompressionStream<Format>::ThrowInvalidContent(int code) {
    TwThrowTranslated(TwString("Source compressed stream has invalid content."), code);
}

template <typename Format>
bool TwCompressionStream<Format>::Unbind() noexcept {
    // A compressing record that still exists was never completed, because Finish resets it. The
    // position and the ended flag are left alone, so both can still be asked after closing.
    bool unfinished = false;
    if (record != nullptr) {
        if (compressing) {
            Library::EndCompressing(*record);
            unfinished = true;
        } else {
            Library::EndDecompressing(*record);
        }
        record.reset();
    }
    target = nullptr;
    return unfinished;
}

template <typename Format>
void TwCompressionStream<Format>::Close() {
    if (Unbind()) {
        TwThrow(TwString(Format::NotTerminatedMessage), ErrorCodeIO);
    }
}

template <typename Format>
void TwCompressionStream<Format>::Open(TwStream* newTarget, bool compress, int level) {
    // Must run before the compressing flag is overwritten, as Unbind uses the old value to choose
    // the matching End call. If it throws, the old binding is already freed and the new target is
    // not bound.
    Close();
    compressing = compress;
    target = newTarget;
    total = 0;
    ended = false;
    if (target == nullptr) {
        return;
    }
    // Value-initialised, so the record starts zeroed and the first Read sees no pending input. It
    // stays local until initialisation succeeds; Unbind therefore never ends a record the library
    // did not set up.
    auto fresh = std::make_unique<Record>();
    if (compressing) {
        if (!Library::StartCompressing(*fresh, TwLibraryCompressionLevel(level))) {
            target = nullptr;
            TwThrowTranslated(TwString("Could not initialize deflating."), ErrorCodeOpen);
        }
    } else if (!Library::StartDecompressing(*fresh)) {
        target = nullptr;
        TwThrowTranslated(TwString("Could not initialize inflating."), ErrorCodeOpen);
    }
    record = std::move(fresh);
}

template <typename Format>
void TwCompressionStream<Format>::WriteProduced() {
    // The space used is the size less the room left: with a 16384-byte buffer and avail_out at
    // 16000, 384 bytes are written.
    const auto produced = static_cast<std::int32_t>(Format::OutputSize - record->avail_out);
    if (produced > 0) {
        target->Write(output, produced);
    }
}

template <typename Format>
void TwCompressionStream<Format>::Write(const void* data, std::int32_t count) {
    if (!compressing || record == nullptr) {
        TwStream::Write(data, count);
        return;
    }
    if (count <= 0) {
        return;
    }
    // The record's pointer type is not const, but the compressor only reads through it.
    record->next_in = static_cast<Byte*>(const_cast<void*>(data));
    record->avail_in = static_cast<unsigned int>(count);
    // Each round reuses the whole output buffer, so its bytes must reach the target before the
    // next round. A round may produce nothing while the library gathers input.
    do {
        record->next_out = output;
        record->avail_out = Format::OutputSize;
        if (Library::CompressFailed(Library::Compress(*record))) {
            // The record is kept here, so a later Close still counts the binding as unfinished.
            TwThrow(TwString("Data could not be compressed."), ErrorCodeIO);
        }
        WriteProduced();
    } while (Library::MoreToWrite(*record));
    total += count;
}

template <typename Format>
void TwCompressionStream<Format>::Finish() {
    if (!compressing || record == nullptr) {
        return;
    }
    record->next_in = nullptr;
    record->avail_in = 0;
    int status = 0;
    // Repeats until the library has handed over everything it held. For bzip2, 40000 remaining
    // bytes take three rounds: 16384, 16384 and 7232.
    do {
        record->next_out = output;
        record->avail_out = Format::OutputSize;
        status = Library::CompleteCompress(*record);
        if (Library::CompressFailed(status)) {
            // Freed before throwing, so a following Close finds no record and stays silent.
            Library::EndCompressing(*record);
            record.reset();
            TwThrow(TwString("Data could not be compressed."), 0);
        }
        WriteProduced();
    } while (Library::MoreToFinish(*record, status));
    Library::EndCompressing(*record);
    record.reset();
}

template <typename Format>
std::int32_t TwCompressionStream<Format>::Read(void* buffer, std::int32_t count) {
    if (compressing || record == nullptr) {
        return TwStream::Read(buffer, count);
    }
    if (count <= 0 || ended) {
        return 0;
    }
    // Produce at most one byte past the limit: enough to tell a document of exactly the limit
    // from a larger one without inflating the rest.
    ThrowWhenPastLimit();
    // With a limit of 100 and 90 bytes given, a request for 50 becomes 11. The check above
    // guarantees that the difference is not negative, and being below count it fits the cast.
    if (decompressedLimit - total < count) {
        count = static_cast<std::int32_t>(decompressedLimit - total + 1);
    }
    record->next_out = static_cast<Byte*>(buffer);
    record->avail_out = static_cast<unsigned int>(count);
    bool sourceDrained = false;
    while (record->avail_out > 0) {
        // Unused input stays in the member buffer for the next Read, with the record pointing into
        // it. The target is read in blocks, so its position can lie beyond the end of the
        // compressed data.
        if (record->avail_in == 0 && !sourceDrained) {
            const std::int32_t read = target->Read(input, Format::InputSize);
            if (read > 0) {
                record->next_in = input;
                record->avail_in = static_cast<unsigned int>(read);
            } else {
                // The decompressor may still hold output; one more round without input tells
                // whether the data really ended early.
                sourceDrained = true;
            }
        }
        const unsigned int roomBefore = record->avail_out;
        const int status = Library::Decompress(*record);
        if (Library::IsStreamEnd(status)) {
            ended = true;
            // The end may come before the buffer is full; this is the one path that returns a
            // short count above zero.
            const auto produced = static_cast<std::int32_t>(count - record->avail_out);
            total += produced;
            ThrowWhenPastLimit();
            return produced;
        }
        if (Library::IsCorrupt(status)) {
            ThrowInvalidContent(ErrorCodeIO);
        }
        // No input left and no byte produced in this round: the data was cut off, reported with
        // code 0 to differ from corrupt data.
        if (sourceDrained && record->avail_out == roomBefore) {
            ThrowInvalidContent(0);
        }
    }
    total += count;
    ThrowWhenPastLimit();
    return count;
}

template <typename Format>
void TwCompressionStream<Format>::ThrowWhenPastLimit() const {
    // Strictly greater: with a limit of 100, a total of 100 passes and 101 throws.
    if (total > decompressedLimit) {
        TwThrowTranslated(TwString("The compressed data is larger than allowed."), ErrorCodeIO);
    }
}

template <typename Format>
TwStream* TwCompressionStream<Format>::GetSubstream() {
    return target;
}

template <typename Format>
std::int64_t TwCompressionStream<Format>::GetPosition() {
    return total;
}

template <typename Format>
void TwCompressionStream<Format>::Flush() {
    if (target == nullptr) {
        ThrowNotImplemented("flush stream");
    }
    target->Flush();
}

template <typename Format>
bool TwCompressionStream<Format>::IsEOF() {
    // A decompressing stream answers from its own flag, because the target may be used up while
    // output is still pending.
    if (!compressing || !Format::CompressingEndIsTargetEnd) {
        return ended;
    }
    if (target == nullptr) {
        ThrowNotImplemented("end of stream test");
    }
    return target->IsEOF();
}

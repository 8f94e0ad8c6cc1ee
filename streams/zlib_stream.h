// TwZLibStream: zlib (RFC 1950) compression of what is written, or decompression of what is read.
#pragma once

#include "foundation/stream/stream.h"

#include <cstdint>
#include <memory>

// A filter over a target stream it does not own. Compressing, it is only written to and then
// finished (Finish completes the data and frees the library state); decompressing, it is only
// read from. Close ends the binding; closing a compressing binding that was not finished frees
// it and throws "ZLIB stream has not been terminated." (code 256). The destructor ends the
// binding silently.
//
// Failures: "Could not initialize deflating." / "Could not initialize inflating." (257);
// "Source compressed stream has invalid content." (256 for corrupt data, 0 when the compressed
// data ends early). Writing to a decompressing or finished stream, or reading from a compressing
// one, fails as not implemented (code 1).
class TwZLibStream : public TwStream {
public:
    // The level every caller passes: best compression.
    static constexpr int BestLevel = 100;

    // Unbound until Open is called with a target.
    TwZLibStream() noexcept;
    // Open with the arguments; a null target leaves the stream unbound.
    TwZLibStream(TwStream* target, bool compressing, int level = BestLevel);
    ~TwZLibStream() override;

    // Compressing: feeds all bytes to the compressor and writes the produced data to the target.
    void Write(const void* data, std::int32_t count) override;
    // Decompressing: up to count bytes, fewer only at the end of the compressed data; 0 for
    // every read after the end.
    std::int32_t Read(void* buffer, std::int32_t count) override;
    // The target (null when unbound).
    TwStream* GetSubstream() override;
    // Uncompressed bytes that passed through.
    std::int64_t GetPosition() override;
    // The target's flush (data still held by the compressor is not pushed).
    void Flush() override;
    // Decompressing: whether the compressed data has reached its end. Compressing: the target's.
    bool IsEOF() override;

    virtual void Close();
    // Completes the compressed data, writes the rest to the target and frees the library state.
    // Call once after the last Write; does nothing when there is no compressing state.
    virtual void Finish();

    // Closes the previous binding first (throwing as Close does), then binds the target; level
    // is on the scale 1-100.
    void Open(TwStream* target, bool compressing, int level = BestLevel);

    bool IsCompressing() const noexcept { return compressing; }

private:
    struct State;
    static constexpr int BufferSize = 4096;

    // Frees the library state and clears the binding; returns true when a compressing binding
    // was left unfinished.
    bool Unbind() noexcept;

    std::unique_ptr<State> state;
    TwStream* target = nullptr;
    std::int64_t total = 0;
    bool compressing = false;
    bool ended = false;
    std::uint8_t input[BufferSize];
    std::uint8_t output[BufferSize];
};

// TwBZIPStream: bzip2 compression of what is written, or decompression of what is read.
#pragma once

#include "foundation/stream/stream.h"

#include <cstdint>
#include <memory>

// The same filter pattern as TwZLibStream, for the bzip2 format. The level argument (1-100)
// becomes the block size in units of 100,000 bytes; bzip2 takes 1 to 9 only, so arguments up to
// 10 fail at opening with "Could not initialize deflating.".
//
// Failures: "Could not initialize deflating." / "Could not initialize inflating." (257);
// "Data could not be compressed." (256 from Write, 0 from Finish; untranslated);
// "Source compressed stream has invalid content." (256 for corrupt data, 0 when the compressed
// data ends early); closing an unfinished compressing binding frees it and throws "BZIP2 stream
// has not been terminated." (256, untranslated). The destructor ends the binding silently.
class TwBZIPStream : public TwStream {
public:
    static constexpr int BestLevel = 100;

    TwBZIPStream() noexcept;
    TwBZIPStream(TwStream* target, bool compressing, int level = BestLevel);
    ~TwBZIPStream() override;

    void Write(const void* data, std::int32_t count) override;
    std::int32_t Read(void* buffer, std::int32_t count) override;
    TwStream* GetSubstream() override;
    std::int64_t GetPosition() override;
    void Flush() override;
    // Whether the compressed data has reached its end (not the target's end).
    bool IsEOF() override;

    virtual void Close();
    // Completes the compressed data and frees the library state; does nothing when there is no
    // compressing state. A failure frees the state too.
    virtual void Finish();

    void Open(TwStream* target, bool compressing, int level = BestLevel);

    bool IsCompressing() const noexcept { return compressing; }

private:
    struct State;
    static constexpr int InputSize = 4096;
    static constexpr int OutputSize = 16384;

    bool Unbind() noexcept;

    std::unique_ptr<State> state;
    TwStream* target = nullptr;
    std::int64_t total = 0;
    bool compressing = false;
    bool ended = false;
    char input[InputSize];
    char output[OutputSize];
};

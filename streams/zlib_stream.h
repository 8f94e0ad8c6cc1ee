// TwZLibStream: zlib (RFC 1950) compression of what is written, or decompression of what is read.
#pragma once

#include "streams/detail/compression_stream.h"

#include <cstdint>

// The zlib format for the compression filter; its library calls are in zlib_stream.cpp.
struct TwZLibFormat {
    using Byte = unsigned char;
    static constexpr int InputSize = 4096;
    static constexpr int OutputSize = 4096;
    static constexpr const char* NotTerminatedMessage = "ZLIB stream has not been terminated.";
    static constexpr bool CompressingEndIsTargetEnd = true;
    // zlib inflates up to about 1000:1, so a few hundred kilobytes of a state, a preset or a
    // clipboard text can stand for gigabytes; no real document comes near this many bytes.
    static constexpr std::int64_t DefaultDecompressedLimit = std::int64_t{64} << 20;
};

extern template class TwCompressionStream<TwZLibFormat>;

// Compressing, the stream is only written to and then finished (Finish completes the data and
// frees the library state); decompressing, it is only read from. Close ends the binding; closing
// a compressing binding that was not finished frees it and throws "ZLIB stream has not been
// terminated." (code 256). The destructor ends the binding silently. IsEOF: decompressing,
// whether the compressed data has reached its end; compressing, the target's.
//
// Failures: "Could not initialize deflating." / "Could not initialize inflating." (257);
// "Source compressed stream has invalid content." (256 for corrupt data, 0 when the compressed
// data ends early). Writing to a decompressing or finished stream, or reading from a compressing
// one, fails as not implemented (code 1). Decompressing more than the decompressed limit (64 MB
// unless SetDecompressedLimit says otherwise) fails with "The compressed data is larger than
// allowed." (256) as soon as the limit is passed.
class TwZLibStream : public TwCompressionStream<TwZLibFormat> {
public:
    // Unbound until Open is called with a target.
    TwZLibStream() noexcept;
    // Open with the arguments; a null target leaves the stream unbound.
    TwZLibStream(TwStream* target, bool compressing, int level = BestLevel);
};

// TwBZIPStream: bzip2 compression of what is written, or decompression of what is read.
#pragma once

#include "streams/detail/compression_stream.h"

// The bzip2 format for the compression filter; its library calls are in bzip_stream.cpp.
struct TwBZIPFormat {
    using Byte = char;
    static constexpr int InputSize = 4096;
    static constexpr int OutputSize = 16384;
    static constexpr const char* NotTerminatedMessage = "BZIP2 stream has not been terminated.";
    static constexpr bool CompressingEndIsTargetEnd = false;
    // The installer's payload: files of any size.
    static constexpr std::int64_t DefaultDecompressedLimit = INT64_MAX;
};

extern template class TwCompressionStream<TwBZIPFormat>;

// The same filter as TwZLibStream, for the bzip2 format. The level argument (1-100) becomes the
// block size in units of 100,000 bytes; bzip2 takes 1 to 9 only, so arguments up to 10 fail at
// opening with "Could not initialize deflating.". IsEOF is whether the compressed data has
// reached its end (not the target's end).
//
// Failures: "Could not initialize deflating." / "Could not initialize inflating." (257);
// "Data could not be compressed." (256 from Write, 0 from Finish, which frees the state too;
// untranslated); "Source compressed stream has invalid content." (256 for corrupt data, 0 when
// the compressed data ends early); closing an unfinished compressing binding frees it and throws
// "BZIP2 stream has not been terminated." (256, untranslated). The destructor ends the binding
// silently.
class TwBZIPStream : public TwCompressionStream<TwBZIPFormat> {
public:
    TwBZIPStream() noexcept;
    TwBZIPStream(TwStream* target, bool compressing, int level = BestLevel);
};

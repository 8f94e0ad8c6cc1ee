// TwBZIPStream: compression and decompression through libbzip2.
#include "streams/bzip_stream.h"

#include "streams/detail/compression_stream_impl.h"

#include <bzlib.h>

#include <type_traits>

namespace {

constexpr int Verbosity = 0;
constexpr int WorkFactor = 30;
constexpr int NormalMemoryMode = 0;

} // namespace

using TwBZIPLibrary = TwCompressionLibrary<TwBZIPFormat>;

template <>
struct TwBZIPLibrary::Record : bz_stream {};

static_assert(std::is_same_v<TwBZIPFormat::Byte*, decltype(bz_stream::next_out)>);

// The library level is the block size in units of 100,000 bytes, which bzip2 takes from 1 to 9.
template <>
bool TwBZIPLibrary::StartCompressing(Record& record, int libraryLevel) {
    return BZ2_bzCompressInit(&record, libraryLevel, Verbosity, WorkFactor) == BZ_OK;
}

template <>
bool TwBZIPLibrary::StartDecompressing(Record& record) {
    return BZ2_bzDecompressInit(&record, Verbosity, NormalMemoryMode) == BZ_OK;
}

template <>
void TwBZIPLibrary::EndCompressing(Record& record) noexcept {
    BZ2_bzCompressEnd(&record);
}

template <>
void TwBZIPLibrary::EndDecompressing(Record& record) noexcept {
    BZ2_bzDecompressEnd(&record);
}

template <>
int TwBZIPLibrary::Compress(Record& record) {
    return BZ2_bzCompress(&record, BZ_RUN);
}

template <>
int TwBZIPLibrary::CompleteCompress(Record& record) {
    return BZ2_bzCompress(&record, BZ_FINISH);
}

template <>
int TwBZIPLibrary::Decompress(Record& record) {
    return BZ2_bzDecompress(&record);
}

// Every negative status is a failure, compressing and decompressing alike.
template <>
bool TwBZIPLibrary::CompressFailed(int status) {
    return status < 0;
}

template <>
bool TwBZIPLibrary::IsStreamEnd(int status) {
    return status == BZ_STREAM_END;
}

template <>
bool TwBZIPLibrary::IsCorrupt(int status) {
    return status < 0;
}

// Writing goes on while input remains; finishing until the stream end status.
template <>
bool TwBZIPLibrary::MoreToWrite(const Record& record) {
    return record.avail_in > 0;
}

template <>
bool TwBZIPLibrary::MoreToFinish(const Record& /*record*/, int status) {
    return status != BZ_STREAM_END;
}

template class TwCompressionStream<TwBZIPFormat>;

TwBZIPStream::TwBZIPStream() noexcept = default;

TwBZIPStream::TwBZIPStream(TwStream* target, bool compressing, int level)
    : TwCompressionStream(target, compressing, level) {}

// TwZLibStream: deflate and inflate through zlib.
#include "streams/zlib_stream.h"

#include "streams/detail/compression_stream_impl.h"

#include <zlib.h>

#include <type_traits>

using TwZLibLibrary = TwCompressionLibrary<TwZLibFormat>;

template <>
struct TwZLibLibrary::Record : z_stream {};

static_assert(std::is_same_v<TwZLibFormat::Byte*, decltype(z_stream::next_out)>);

template <>
bool TwZLibLibrary::StartCompressing(Record& record, int libraryLevel) {
    return deflateInit(&record, libraryLevel) == Z_OK;
}

template <>
bool TwZLibLibrary::StartDecompressing(Record& record) {
    return inflateInit(&record) == Z_OK;
}

template <>
void TwZLibLibrary::EndCompressing(Record& record) noexcept {
    deflateEnd(&record);
}

template <>
void TwZLibLibrary::EndDecompressing(Record& record) noexcept {
    inflateEnd(&record);
}

template <>
int TwZLibLibrary::Compress(Record& record) {
    return deflate(&record, Z_NO_FLUSH);
}

template <>
int TwZLibLibrary::CompleteCompress(Record& record) {
    return deflate(&record, Z_FINISH);
}

template <>
int TwZLibLibrary::Decompress(Record& record) {
    return inflate(&record, Z_SYNC_FLUSH);
}

// The deflate status is not checked.
template <>
bool TwZLibLibrary::CompressFailed(int /*status*/) {
    return false;
}

template <>
bool TwZLibLibrary::IsStreamEnd(int status) {
    return status == Z_STREAM_END;
}

// A buffer error only means no progress; the filter tells an early end of the data by itself.
template <>
bool TwZLibLibrary::IsCorrupt(int status) {
    return status == Z_NEED_DICT || status == Z_DATA_ERROR || status == Z_MEM_ERROR ||
           status == Z_STREAM_ERROR;
}

// Writing and finishing go on while a round fills the output buffer completely: deflate may
// still hold output.
template <>
bool TwZLibLibrary::MoreToWrite(const Record& record) {
    return record.avail_out == 0;
}

template <>
bool TwZLibLibrary::MoreToFinish(const Record& record, int /*status*/) {
    return record.avail_out == 0;
}

template class TwCompressionStream<TwZLibFormat>;

TwZLibStream::TwZLibStream() noexcept = default;

TwZLibStream::TwZLibStream(TwStream* target, bool compressing, int level)
    : TwCompressionStream(target, compressing, level) {}

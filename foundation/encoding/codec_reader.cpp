// TwCodecReader: the codec choice and the header check at construction.
#include "foundation/encoding/codec_reader.h"

namespace {

// The codec checks its header before the reader's buffer is set up.
TwStream& AfterHeader(const TwEncoding::Codec& codec, TwStream& stream) {
    codec.ReadHeader(stream);
    return stream;
}

} // namespace

TwCodecReader::TwCodecReader(TwStream& stream, const TwString& encoding, int bufferSize)
    : codec(&TwEncoding::GetCodec(encoding)), source(AfterHeader(*codec, stream), bufferSize) {}

// TwCodecWriter: the codec choice, the header and the final write of the buffer.
#include "foundation/encoding/codec_writer.h"

namespace {

// The codec writes its header to the stream at once, before anything is buffered.
TwStream& AfterHeader(const TwEncoding::Codec& codec, TwStream& stream) {
    codec.WriteHeader(stream);
    return stream;
}

} // namespace

TwCodecWriter::TwCodecWriter(TwStream& stream, const TwString& encoding, int bufferSize)
    : codec(&TwEncoding::GetCodec(encoding)), sink(AfterHeader(*codec, stream), bufferSize) {}

TwCodecWriter::~TwCodecWriter() {
    try {
        sink.Flush();
    } catch (...) {
        // Destructors never throw; Flush reports the failure to callers that need it.
    }
}

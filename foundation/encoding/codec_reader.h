// TwCodecReader: lines of text read from a stream through a text codec.
#pragma once

#include "foundation/encoding/encoding.h"

class TwStream;

// Reads the stream in blocks of the buffer size and hands out its lines decoded by a codec; the
// line break is not part of a line. The stream is borrowed and must outlive the reader. One
// thread at a time.
class TwCodecReader {
public:
    // Chooses the codec for the encoding name (TwEncoding::GetCodec: an unknown name throws) and
    // lets it read its header from the stream (the UTF-16 codec checks its byte-order mark).
    // bufferSize below 1 counts as 1; a reader with a 1-byte buffer takes no byte from the
    // stream beyond the line it returns (UTF-8 and the 8-bit codecs).
    TwCodecReader(TwStream& stream, const TwString& encoding, int bufferSize = 1024);
    TwCodecReader(const TwCodecReader&) = delete;
    TwCodecReader& operator=(const TwCodecReader&) = delete;

    // The next line into line; false (and an empty line) once the data has ended. Errors of the
    // stream pass through.
    bool ReadLine(TwString& line) { return codec->ReadLine(source, line); }

    const TwEncoding::Codec& GetCodec() const noexcept { return *codec; }
    // Decodes the lines read from now on with another codec (no header is read).
    void SetCodec(const TwEncoding::Codec& newCodec) noexcept { codec = &newCodec; }
    TwStream& GetStream() const noexcept { return source.GetStream(); }

private:
    const TwEncoding::Codec* codec;
    TwEncoding::ByteSource source;
};

// TwCodecWriter: text written to a stream through a text codec and a byte buffer.
#pragma once

#include "foundation/encoding/encoding.h"

class TwStream;

// Encodes text into a byte buffer that is written to the stream whenever it is full. The stream
// is borrowed and must outlive the writer. One thread at a time.
class TwCodecWriter {
public:
    // Default buffer size in bytes.
    static constexpr int DefaultBufferSize = 1024;

    // Chooses the codec for the encoding name (TwEncoding::GetCodec: an unknown name throws) and
    // lets it write its header to the stream at once (the UTF-16 codec writes FF FE).
    TwCodecWriter(TwStream& stream, const TwString& encoding, int bufferSize = DefaultBufferSize);
    TwCodecWriter(const TwCodecWriter&) = delete;
    TwCodecWriter& operator=(const TwCodecWriter&) = delete;
    // Writes the bytes still waiting. A failure of the stream here is swallowed: call Flush
    // first wherever a failed write must be seen.
    ~TwCodecWriter();

    void Write(const TwString& text) { codec->Write(sink, text); }
    // The text followed by a line feed (no carriage return).
    void WriteLine(const TwString& text) { codec->WriteLine(sink, text); }
    // Writes the waiting bytes to the stream; the stream's own Flush is not called. Errors of the
    // stream pass through.
    void Flush() { sink.Flush(); }

    const TwEncoding::Codec& GetCodec() const noexcept { return *codec; }
    TwStream& GetStream() const noexcept { return sink.GetStream(); }
    // Bytes encoded but not yet written to the stream.
    int GetWaitingBytes() const noexcept { return sink.GetLength(); }

private:
    const TwEncoding::Codec* codec;
    TwEncoding::ByteSink sink;
};

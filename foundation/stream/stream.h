// TwStream: the framework's abstract byte stream, with the utility operations every stream gets.
#pragma once

#include "foundation/core/object.h"
#include "foundation/string/string.h"

#include <cstdint>

// Positions, sizes and counts are bytes. Each virtual operation has a base behaviour: most throw
// TwException "Service \"<name>\" is not implemented." (code 1); WriteZeros, ReadLine,
// WriteString, WriteLine and Seek are built on Read, Write, GetPosition and GetSize, so a
// subclass that only reads or only writes gets them for free.
//
// Streams are not synchronised: one thread uses a stream object at a time. Failures are
// TwException with an empty context; bytes already written stay written.
class TwStream : public TwObject {
public:
    // Seek origins.
    static constexpr std::int32_t FromStart = 0;
    static constexpr std::int32_t FromCurrent = 1;
    static constexpr std::int32_t FromEnd = 2;

    // ReadLine results.
    static constexpr int LineRead = 0;      // a whole line was read (or the data ended after it)
    static constexpr int LineTruncated = 1; // the buffer filled first; the rest stays unread
    static constexpr int LineAtEnd = 2;     // nothing read: the stream was already at its end

    TwStream() = default;
    TwStream(const TwStream&) = delete;
    TwStream& operator=(const TwStream&) = delete;
    ~TwStream() override;

    // The stream a filter reads from or writes to. Base: not implemented ("return substream").
    virtual TwStream* GetSubstream();

    // Writes count bytes (count <= 0 writes nothing in every stream of the framework).
    // Base: not implemented ("write to stream").
    virtual void Write(const void* data, std::int32_t count);

    // Writes count zero bytes through Write, in pieces of at most 1,024; count <= 0 writes nothing.
    virtual void WriteZeros(std::int32_t count);

    // Reads up to count bytes and returns how many were read: fewer than asked, down to 0, only
    // at the end of the data. Base: not implemented ("read from stream").
    virtual std::int32_t Read(void* buffer, std::int32_t count);

    // Reads one line of 8-bit text into buffer (at most size - 1 characters, always
    // 0-terminated) and returns LineRead, LineTruncated or LineAtEnd. Base: byte by byte through
    // Read; a line feed or a zero byte ends the line and is consumed, carriage returns are
    // dropped. size 1 gives the empty text and LineTruncated without reading; size < 1 writes
    // nothing and gives LineTruncated.
    virtual int ReadLine(char* buffer, std::int32_t size);

    // Writes the text as UTF-8 with one Write, without a terminator.
    virtual void WriteString(const TwString& text);

    // Writes the text as UTF-8 followed by one line feed byte (0x0A).
    virtual void WriteLine(const TwString& text);

    // Moves the position; origin FromStart, FromCurrent or FromEnd, another origin throws
    // "Invalid seek origin." (code 2, untranslated). Base: forward only, by reading and
    // discarding (a backward move throws "Service \"backward seek in a stream\" is not
    // implemented.", code 1); the end of the data ends the move silently.
    virtual void Seek(std::int64_t offset, std::int32_t origin);

    // Base: not implemented ("get stream position").
    virtual std::int64_t GetPosition();

    // Pushes buffered output to its destination. Base: not implemented ("flush stream").
    virtual void Flush();

    // Whether the position is at the end. Base: not implemented ("end of stream test").
    virtual bool IsEOF();

    // Makes the current position the end of the data. Base: not implemented ("truncate stream").
    virtual void Truncate();

    // Base: not implemented ("stream size detection").
    virtual std::int64_t GetSize();

    // Whether the stream is usable. Base: true.
    virtual bool IsOpen();

    // Copies the rest of this stream into the destination in chunks of 4,096 bytes, until a read
    // returns fewer than 4,096 (a source that reads short before its end is copied up to there).
    void CopyStream(TwStream& destination);

    // The bytes read until the end as upper-case hexadecimal text ("00ABFF"), two digits a byte,
    // high nibble first. fromStart: seek to the start first.
    [[nodiscard]] TwString ReadStreamAsHexText(bool fromStart);

    // The bytes read until the end as 8-bit text (widened with sign), zero bytes turned into line
    // feeds, then the control characters U+0001-U+0008 and U+000B-U+001F removed.
    // fromStart: seek to the start first.
    [[nodiscard]] TwString ReadAllText(bool fromStart);

    // Writes one byte per pair of hexadecimal digits (either case), one Write a byte. A last
    // unpaired character is ignored. A non-digit throws "Invalid character to be converted to a
    // number." (code 0); the bytes before it are already written.
    void WriteHexText(const TwString& hexText);

protected:
    // Throws the "Service \"{0}\" is not implemented." failure (code 1) for the service name.
    [[noreturn]] static void ThrowNotImplemented(const char* service);

    // Throws "Invalid seek origin." (code 2, untranslated).
    [[noreturn]] static void ThrowInvalidSeekOrigin();

    // The position a seek of the origin counts from, for a stream that knows its position and
    // size: 0, position or size. Another origin throws "Invalid seek origin.".
    static std::int64_t GetSeekBase(std::int32_t origin, std::int64_t position, std::int64_t size);
};

// Throws "Could not read required data from stream." (code 256): the failure of a reader that got
// fewer bytes than its format requires.
[[noreturn]] void ThrowStreamReadError();

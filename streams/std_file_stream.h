// TwStdFileStream and TwConsoleStream: streams over the C runtime's buffered files.
#pragma once

#include "foundation/stream/stream.h"
#include "foundation/string/string.h"

#include <cstdint>
#include <cstdio>

// A file opened by its path (the TwString narrowed as UTF-8) with 64-bit positions. Closed until
// Open succeeds. An opened file uses one FILE handle for reading and writing; switching between
// the two directions inserts the repositioning the C runtime requires.
//
// Failures (TwException, empty context, messages translated before the path is inserted):
//   257 "File \"{0}\" could not be created. Make sure there is no write-protected file already
//       existing." (mode with Create) or "File \"{0}\" could not be open. Make sure it exists."
//   258 "File stream is not initialized." (any file operation while closed)
//   256 "Error writing to file \"{0}\". Probably disk full." (write, flush, truncate, close),
//       "Error reading from file \"{0}\".", "Could not perform file seek."
class TwStdFileStream : public TwStream {
public:
    // Open flags. Write | Create: create or empty the file ("w+b"); Write: an existing file for
    // reading and writing ("r+b"); Read: reading only ("rb"); no flag: opening fails.
    enum class Mode : std::uint8_t { Read = 1, Write = 2, Create = 4 };

    // Closed, empty path.
    TwStdFileStream() = default;
    // Opens the path (see Open); throws when it cannot.
    TwStdFileStream(const TwString& path, Mode mode);
    // Closes the file; a failure while closing is dropped here (call Close to see it).
    ~TwStdFileStream() override;

    void Write(const void* data, std::int32_t count) override;
    std::int32_t Read(void* buffer, std::int32_t count) override;
    // Origins FromStart, FromCurrent, FromEnd; anything the C runtime refuses throws
    // "Could not perform file seek.".
    void Seek(std::int64_t offset, std::int32_t origin) override;
    std::int64_t GetPosition() override;
    void Flush() override;
    // Position >= the size the file had when it was opened (writes do not move that mark).
    bool IsEOF() override;
    // Cuts the file at the current position.
    void Truncate() override;
    std::int64_t GetSize() override;
    // Either handle is set.
    bool IsOpen() override;

    // Closes the handles (both become null); closing a closed stream does nothing. Throws the
    // write failure when buffered output could not be written out.
    virtual void Close();

    // Closes first. A non-empty path replaces the stored one; an empty one reopens the stored
    // path. On failure the stream stays closed (with the new path stored) and it throws (257).
    // Folders are refused like missing files.
    void Open(const TwString& path, Mode mode);

    const TwString& GetPath() const noexcept { return path; }

protected:
    // For the console stream, which works on the process's standard handles.
    void SetHandles(std::FILE* reading, std::FILE* writing) noexcept;
    std::FILE* GetReadingHandle() const noexcept { return readingHandle; }
    std::FILE* GetWritingHandle() const noexcept { return writingHandle; }
    // Throws "File stream is not initialized." (258) when neither handle is set.
    void CheckOpen() const;

private:
    enum class Direction : std::uint8_t { None, Reading, Writing };

    // Closes the handles; returns false when closing the writing handle lost buffered output.
    bool CloseHandles() noexcept;
    // Before a read or a write on a shared handle: the C runtime needs a repositioning between
    // output and input on one FILE.
    void SwitchDirection(Direction next);
    [[noreturn]] void ThrowWriteError() const;

    TwString path;
    std::FILE* readingHandle = nullptr;
    std::FILE* writingHandle = nullptr;
    std::int64_t openedSize = 0;
    Direction lastDirection = Direction::None;
};

constexpr TwStdFileStream::Mode operator|(TwStdFileStream::Mode a, TwStdFileStream::Mode b) {
    return static_cast<TwStdFileStream::Mode>(static_cast<std::uint8_t>(a) |
                                              static_cast<std::uint8_t>(b));
}

// True when the two modes share a flag.
constexpr bool HasModeFlag(TwStdFileStream::Mode mode, TwStdFileStream::Mode flag) {
    return (static_cast<std::uint8_t>(mode) & static_cast<std::uint8_t>(flag)) != 0;
}

// The process's standard input (reading) and standard output (writing). Open from construction;
// it never closes either handle, and destroying it leaves both open. Text is written as UTF-8
// bytes.
class TwConsoleStream : public TwStdFileStream {
public:
    TwConsoleStream() noexcept;
    // Flushes standard output (failures dropped) and leaves both handles open.
    ~TwConsoleStream() override;

    // One line from standard input (at most size - 1 characters), cut at its last carriage
    // return and its last line feed. LineAtEnd at the end of input; otherwise LineRead, also
    // when the line was longer than the buffer (the rest comes with the next call).
    int ReadLine(char* buffer, std::int32_t size) override;
    // Whether standard input has reported its end.
    bool IsEOF() override;
    // Flushes standard output; the standard handles stay open and the stream usable.
    void Close() override;
};

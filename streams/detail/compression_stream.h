// TwCompressionStream: the filter stream shared by the zlib and bzip2 streams, over a format.
#pragma once

#include "foundation/stream/stream.h"

#include <cstdint>
#include <memory>

// The calls into a compression library, declared once for every format. The format's own source
// (the one that includes the library's header) defines them as specializations, states there how
// its library's algorithm differs, and instantiates TwCompressionStream for the format.
template <typename Format>
struct TwCompressionLibrary {
    // The library's stream record, zeroed; it has the fields next_in, avail_in, next_out and
    // avail_out.
    struct Record;

    // Initialise the record for compressing (at the library level 0-9 of
    // TwLibraryCompressionLevel) or decompressing; true on success.
    static bool StartCompressing(Record& record, int libraryLevel);
    static bool StartDecompressing(Record& record);
    // Free the library's state of an initialised record.
    static void EndCompressing(Record& record) noexcept;
    static void EndDecompressing(Record& record) noexcept;
    // One round of compressing, of completing the compressed data, of decompressing; each
    // returns the library's status.
    static int Compress(Record& record);
    static int CompleteCompress(Record& record);
    static int Decompress(Record& record);
    // Compress or CompleteCompress failed: "Data could not be compressed.".
    static bool CompressFailed(int status);
    // Decompress reached the end of the compressed data.
    static bool IsStreamEnd(int status);
    // Decompress failed on the data: "Source compressed stream has invalid content." (256).
    static bool IsCorrupt(int status);
    // After a Compress round: whether Write runs another one.
    static bool MoreToWrite(const Record& record);
    // After a CompleteCompress round: whether Finish runs another one.
    static bool MoreToFinish(const Record& record, int status);
};

// A filter over a target stream it does not own. Compressing, it is only written to and then
// finished; decompressing, it is only read from. `Format` (TwZLibFormat, TwBZIPFormat) gives:
// - `Byte`: the byte type of the record's buffer pointers; `InputSize`, `OutputSize`: the
//   sizes of the buffers kept inside the stream.
// - `NotTerminatedMessage`: what closing an unfinished compressing binding throws.
// - `CompressingEndIsTargetEnd`: IsEOF of a compressing stream is the target's (else the ended
//   flag, which stays false when compressing).
// - `DefaultDecompressedLimit`: the most bytes a decompressing stream gives before it fails.
// The calls into the library are TwCompressionLibrary<Format>.
//
// The member definitions are in compression_stream_impl.h; each format's source includes them
// and instantiates the template once, and its header declares that instantiation extern.
template <typename Format>
class TwCompressionStream : public TwStream {
public:
    // The level every caller passes: best compression.
    static constexpr int BestLevel = 100;

    // Ends the binding silently (an unfinished compressing binding is freed without a failure).
    ~TwCompressionStream() override;

    // Compressing: feeds all bytes to the compressor and writes the produced data to the target.
    // Otherwise (decompressing, finished, unbound): not implemented.
    void Write(const void* data, std::int32_t count) override;
    // Decompressing: up to count bytes, fewer only at the end of the compressed data; 0 for
    // every read after the end. Otherwise: not implemented.
    std::int32_t Read(void* buffer, std::int32_t count) override;
    // The target (null when unbound).
    TwStream* GetSubstream() override;
    // Uncompressed bytes that passed through.
    std::int64_t GetPosition() override;
    // The target's flush (data still held by the compressor is not pushed).
    void Flush() override;
    bool IsEOF() override;

    // Ends the binding; a compressing binding that was not finished is freed, then the failure
    // NotTerminatedMessage (code 256, untranslated) is thrown. An unbound stream does nothing.
    virtual void Close();
    // Completes the compressed data, writes the rest to the target and frees the library state.
    // Call once after the last Write; does nothing when there is no compressing state.
    virtual void Finish();

    // Closes the previous binding first (throwing as Close does), then binds the target; level
    // is on the scale 1-100. A null target leaves the stream unbound.
    void Open(TwStream* target, bool compressing, int level = BestLevel);

    bool IsCompressing() const noexcept { return compressing; }

    // The most uncompressed bytes a decompressing binding may give; a read that would pass it
    // throws "The compressed data is larger than allowed." (256). Kept across Open.
    void SetDecompressedLimit(std::int64_t bytes) noexcept { decompressedLimit = bytes; }

protected:
    TwCompressionStream() noexcept;
    TwCompressionStream(TwStream* target, bool compressing, int level);

private:
    using Library = TwCompressionLibrary<Format>;
    using Record = typename Library::Record;
    using Byte = typename Format::Byte;

    static constexpr int ErrorCodeIO = 256;
    static constexpr int ErrorCodeOpen = 257;

    // Frees the library state and clears the binding; returns true when a compressing binding
    // was left unfinished.
    bool Unbind() noexcept;
    // Writes what the last round put into the output buffer to the target.
    void WriteProduced();
    [[noreturn]] static void ThrowInvalidContent(int code);
    // Throws "The compressed data is larger than allowed." once more than the limit was read.
    void ThrowWhenPastLimit() const;

    std::unique_ptr<Record> record;
    TwStream* target = nullptr;
    std::int64_t total = 0;
    std::int64_t decompressedLimit = Format::DefaultDecompressedLimit;
    bool compressing = false;
    bool ended = false;
    Byte input[Format::InputSize];
    Byte output[Format::OutputSize];
};

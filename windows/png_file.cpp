// Reading and writing PNG images through libpng on a TwStream.
//
// libpng reports errors by a long jump to the recovery point of the call that failed. Every call
// into libpng therefore runs inside one of the small guarded functions below, whose frames hold
// nothing with a destructor, so a jump never skips one; the callers own every resource (the
// libpng structures, buffers, the bitmap) and turn a failed step into a TwException. The stream
// callbacks catch every exception before it can cross libpng's C frames.
#include "foundation/core/exception.h"
#include "foundation/stream/stream.h"
#include "streams/std_file_stream.h"
#include "windows/bitmap.h"

#include <png.h>

#include <array>
#include <csetjmp>
#include <cstdint>
#include <vector>

namespace {

// Width and height accepted from a file; TGA and alpha masks are limited alike.
constexpr png_uint_32 MaximumDimension = 32767;

// libpng hands this pointer back to the callbacks through png_get_io_ptr. It borrows the stream
// and sits on the stack of LoadPNG or SavePNG, so it has to outlive every libpng call that reads
// or writes.
struct PngIo {
    TwStream* stream = nullptr;
};

// Succeeds only when exactly `length` bytes arrive; a short read counts as an error just like an
// exception. The length is checked first because the stream takes a signed 32-bit count.
void ReadCallback(png_structp png, png_bytep data, png_size_t length) {
    auto* io = static_cast<PngIo*>(png_get_io_ptr(png));
    bool complete = false;
    try {
        complete =
            length <= 0x7FFFFFFF && io->stream->Read(data, static_cast<std::int32_t>(length)) ==
                                        static_cast<std::int32_t>(length);
    } catch (...) {
        complete = false;
    }
    // The error is raised after the handler has ended: png_error jumps and does not return, and a
    // long jump out of a catch block would skip the end of the exception's handling.
    if (!complete) {
        png_error(png, "read error");
    }
}

// Write's outcome is known only by whether it throws, so `written` is set after the call returns.
// An over-long block is not written at all and ends in the same error.
void WriteCallback(png_structp png, png_bytep data, png_size_t length) {
    auto* io = static_cast<PngIo*>(png_get_io_ptr(png));
    bool written = false;
    try {
        if (length <= 0x7FFFFFFF) {
            io->stream->Write(data, static_cast<std::int32_t>(length));
            written = true;
        }
    } catch (...) {
        written = false;
    }
    if (!written) {
        png_error(png, "write error");
    }
}

// Follows the write callback's pattern: an exception from Flush becomes a libpng error, which
// makes WriteGuarded return false.
void FlushCallback(png_structp png) {
    auto* io = static_cast<PngIo*>(png_get_io_ptr(png));
    bool flushed = false;
    try {
        io->stream->Flush();
        flushed = true;
    } catch (...) {
        flushed = false;
    }
    if (!flushed) {
        png_error(png, "flush error");
    }
}

// libpng prints nothing to the terminal inside a host; an error jumps to the recovery point.
void SilentWarning(png_structp, png_const_charp) {}
// libpng requires that its error handler does not return. The value 1 makes the setjmp of the
// guarded function now running answer non-zero, so that function returns false.
[[noreturn]] void SilentError(png_structp png, png_const_charp) {
    png_longjmp(png, 1);
}

// The image description after the transforms below.
struct PngHeader {
    png_uint_32 width = 0;
    png_uint_32 height = 0;
    // Steers LoadPNG's choice between index rows and colour rows. It is the file's type except for
    // grey with a transparent level, which is recorded as RGB with alpha to match the transformed
    // rows.
    int colourType = 0;
    int interlace = 0;
    bool validPalette = true;
    int paletteCount = 0;
    // Points into libpng's info structure, as does transparentAlpha; both are valid only while the
    // PngReader lives.
    png_colorp paletteEntries = nullptr;
    // May be smaller than paletteCount, because a PNG may leave out the alpha of trailing opaque
    // entries.
    int transparentCount = 0;
    png_bytep transparentAlpha = nullptr;
};

// Reads the header and chooses the transforms to one byte per index or four bytes per pixel.
bool ReadHeaderGuarded(png_structp png, png_infop info, PngHeader& header) {
    // Each guarded function sets its own recovery point, since jumping to one whose function has
    // already returned is undefined.
    if (setjmp(png_jmpbuf(png))) {
        return false;
    }
    png_read_info(png, info);
    int depth = 0;
    png_get_IHDR(png, info, &header.width, &header.height, &depth, &header.colourType,
                 &header.interlace, nullptr, nullptr);
    if (depth == 16) {
        png_set_strip_16(png);
    }
    switch (header.colourType) {
    case PNG_COLOR_TYPE_GRAY:
        if (png_get_valid(png, info, PNG_INFO_tRNS) != 0) {
            // A transparent grey level needs an alpha per pixel: read as colour.
            png_set_expand(png);
            // The expansion alone gives grey plus alpha, two bytes per pixel; this step makes it
            // the four bytes LoadPNG expects.
            png_set_gray_to_rgb(png);
            header.colourType = PNG_COLOR_TYPE_RGB_ALPHA;
        } else if (depth < 8) {
            // Scales the levels to the full range, so a 2-bit level 2 becomes 170 and can serve
            // directly as an index into LoadPNG's 256-step grey palette.
            png_set_expand_gray_1_2_4_to_8(png);
        }
        break;
    case PNG_COLOR_TYPE_PALETTE:
        if (depth < 8) {
            // Unpacks to one index per byte without scaling: index 3 of a 2-bit image stays 3, as
            // the palette lookup needs.
            png_set_packing(png);
        }
        if (png_get_PLTE(png, info, &header.paletteEntries, &header.paletteCount) == 0) {
            header.validPalette = false;
        }
        if (png_get_valid(png, info, PNG_INFO_tRNS) != 0) {
            png_get_tRNS(png, info, &header.transparentAlpha, &header.transparentCount, nullptr);
        }
        break;
    case PNG_COLOR_TYPE_GRAY_ALPHA:
        png_set_gray_to_rgb(png);
        break;
    default:
        if (png_get_valid(png, info, PNG_INFO_tRNS) != 0) {
            png_set_tRNS_to_alpha(png);
        } else {
            // Gives an RGB pixel an opaque fourth byte. Pixels that already carry alpha have four
            // channels and are not changed by the filler.
            png_set_filler(png, 0xFF, PNG_FILLER_AFTER);
        }
        break;
    }
    // Must follow all the transform calls: it fixes the row layout that png_read_row then
    // delivers.
    png_read_update_info(png, info);
    return true;
}

// Reads the next row, top to bottom. `row` must hold the transformed row: width bytes for grey or
// palette images, four times the width otherwise.
bool ReadRowGuarded(png_structp png, png_bytep row) {
    if (setjmp(png_jmpbuf(png))) {
        return false;
    }
    png_read_row(png, row, nullptr);
    return true;
}

// Reads the chunks after the pixels up to the end marker, so a file cut off behind its last row
// still fails to load.
bool ReadEndGuarded(png_structp png) {
    if (setjmp(png_jmpbuf(png))) {
        return false;
    }
    png_read_end(png, nullptr);
    return true;
}

// Owns the two libpng structures for one load, so that a TwException thrown after a failed step
// still releases them.
class PngReader {
public:
    PngReader() {
        png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, SilentError, SilentWarning);
        if (png == nullptr) {
            TwThrow("Could not initialize libpng.");
        }
        info = png_create_info_struct(png);
        if (info == nullptr) {
            // The destructor does not run for a constructor that throws, so the first structure is
            // released by hand.
            png_destroy_read_struct(&png, nullptr, nullptr);
            TwThrow("Could not initialize libpng info structure.");
        }
    }
    ~PngReader() { png_destroy_read_struct(&png, &info, nullptr); }
    PngReader(const PngReader&) = delete;
    PngReader& operator=(const PngReader&) = delete;

    png_structp png = nullptr;
    png_infop info = nullptr;
};

class PngWriter {
public:
    PngWriter() {
        png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, SilentError, SilentWarning);
        if (png == nullptr) {
            TwThrow("Could not initialize libpng.");
        }
        info = png_create_info_struct(png);
        if (info == nullptr) {
            png_destroy_write_struct(&png, nullptr);
            TwThrow("Could not initialize libpng info structure.");
        }
    }
    ~PngWriter() { png_destroy_write_struct(&png, &info); }
    PngWriter(const PngWriter&) = delete;
    PngWriter& operator=(const PngWriter&) = delete;

    png_structp png = nullptr;
    png_infop info = nullptr;
};

[[noreturn]] void ThrowLoadError() {
    TwThrowTranslated("Error loading a PNG file.");
}

// Everything that writes: header, palette, rows, end. The row pointers are prepared by the caller.
bool WriteGuarded(png_structp png, png_infop info, const TwBitmap& bitmap, png_colorp entries,
                  png_bytep alpha, bool withAlpha, png_bytepp rows) {
    if (setjmp(png_jmpbuf(png))) {
        return false;
    }
    // The highest zlib level: slower to write, smaller output, same pixels.
    png_set_compression_level(png, 9);
    const auto width = static_cast<png_uint_32>(bitmap.GetWidth());
    const auto height = static_cast<png_uint_32>(bitmap.GetHeight());
    if (bitmap.IsIndexed()) {
        png_set_IHDR(png, info, width, height, 8, PNG_COLOR_TYPE_PALETTE, PNG_INTERLACE_NONE,
                     PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
        png_set_PLTE(png, info, entries, 256);
        if (withAlpha) {
            png_set_tRNS(png, info, alpha, 256, nullptr);
        }
    } else {
        png_set_IHDR(png, info, width, height, 8, PNG_COLOR_TYPE_RGB_ALPHA, PNG_INTERLACE_NONE,
                     PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    }
    // Writes everything before the pixels, so the header, palette and alpha table must be set by
    // now.
    png_write_info(png, info);
    if (!bitmap.IsIndexed()) {
        // Memory order is blue, green, red, alpha.
        png_set_bgr(png);
    }
    png_write_rows(png, rows, height);
    png_write_end(png, info);
    return true;
}

} // namespace

// The old image is freed first, so a failed load does not bring it back. The header step picks the
// row format, then the bitmap is created and filled row by row.
void TwBitmap::LoadPNG(TwStream& stream) {
    Free();
    PngReader reader;
    PngIo io{&stream};
    png_set_read_fn(reader.png, &io, ReadCallback);
    // A larger image fails while its header is read, before any bitmap is created, and the casts
    // to signed 32-bit sizes below cannot overflow.
    png_set_user_limits(reader.png, MaximumDimension, MaximumDimension);
    PngHeader header;
    // Interlaced files are refused because the loops below pass over the rows once, while
    // interlaced data comes in several passes.
    if (!ReadHeaderGuarded(reader.png, reader.info, header) ||
        header.interlace != PNG_INTERLACE_NONE) {
        ThrowLoadError();
    }
    const TwSize size{static_cast<std::int32_t>(header.width),
                      static_cast<std::int32_t>(header.height)};
    if (header.colourType == PNG_COLOR_TYPE_GRAY || header.colourType == PNG_COLOR_TYPE_PALETTE) {
        std::array<TwColor, 256> entries{};
        if (header.colourType == PNG_COLOR_TYPE_GRAY) {
            for (int i = 0; i < 256; ++i) {
                const auto level = static_cast<std::uint8_t>(i);
                entries[static_cast<std::size_t>(i)] = TwColor{level, level, level, 255};
            }
        } else {
            // The upper bound keeps the copy below inside the 256 entries.
            if (!header.validPalette || header.paletteCount > 256) {
                TwThrowTranslated("Error loading PNG palette.");
            }
            for (int i = 0; i < header.paletteCount; ++i) {
                const png_color& entry = header.paletteEntries[i];
                entries[static_cast<std::size_t>(i)] =
                    TwColor{entry.blue, entry.green, entry.red, 255};
            }
            // Entries without a stored alpha keep the 255 set above: with 10 colours and 3 alphas,
            // entries 3 to 9 stay opaque.
            for (int i = 0; i < std::min(header.transparentCount, 256); ++i) {
                entries[static_cast<std::size_t>(i)].alpha = header.transparentAlpha[i];
            }
        }
        CreateIndexed(size, entries);
        for (std::int32_t y = 0; y < size.height; ++y) {
            // The row is decoded straight into the bitmap, which works because the transforms left
            // one byte per index.
            if (!ReadRowGuarded(reader.png, GetIndexRow(y))) {
                ThrowLoadError();
            }
        }
    } else {
        Create(size, true);
        // Colour rows go through this buffer, reused for each row, because libpng delivers red
        // first while TwColor starts with blue.
        std::vector<png_byte> row(static_cast<std::size_t>(size.width) * 4);
        for (std::int32_t y = 0; y < size.height; ++y) {
            if (!ReadRowGuarded(reader.png, row.data())) {
                ThrowLoadError();
            }
            TwColor* target = GetRow(y);
            for (std::int32_t x = 0; x < size.width; ++x) {
                const png_byte* p = row.data() + 4 * x;
                // Bytes 10, 20, 30, 40 become blue 30, green 20, red 10, alpha 40.
                target[x] = TwColor{p[2], p[1], p[0], p[3]};
            }
        }
    }
    if (!ReadEndGuarded(reader.png)) {
        ThrowLoadError();
    }
}

void TwBitmap::LoadPNGFile(const TwString& path) {
    TwStdFileStream file(path, TwStdFileStream::Mode::Read);
    LoadPNG(file);
}

void TwBitmap::SavePNG(TwStream& stream) const {
    if (IsEmpty()) {
        TwThrowTranslated("Empty image cannot be saved to PNG.");
    }
    PngWriter writer;
    PngIo io{&stream};
    png_set_write_fn(writer.png, &io, WriteCallback, FlushCallback);
    std::array<png_color, 256> entries{};
    std::array<png_byte, 256> alpha{};
    // Stays false when all entries are opaque; the file then gets no transparency chunk.
    bool withAlpha = false;
    if (IsIndexed()) {
        for (std::size_t i = 0; i < 256; ++i) {
            const TwColor& entry = (*GetPalette())[i];
            entries[i] = png_color{entry.red, entry.green, entry.blue};
            alpha[i] = entry.alpha;
            withAlpha = withAlpha || entry.alpha != 255;
        }
    }
    // Holds pointers into the bitmap's own pixels, not copies. It is allocated here rather than in
    // WriteGuarded, where a jump would skip its destructor.
    std::vector<png_bytep> rows(static_cast<std::size_t>(GetHeight()));
    for (std::int32_t y = 0; y < GetHeight(); ++y) {
        // libpng only reads the rows it is given for writing.
        rows[static_cast<std::size_t>(y)] =
            IsIndexed() ? const_cast<png_bytep>(GetIndexRow(y))
                        : reinterpret_cast<png_bytep>(const_cast<TwColor*>(GetRow(y)));
    }
    if (!WriteGuarded(writer.png, writer.info, *this, entries.data(), alpha.data(), withAlpha,
                      rows.data())) {
        TwThrow("Could not write PNG image.");
    }
}

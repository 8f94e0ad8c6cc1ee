// TGA, PNG and alpha-mask streams: decoding rules, round trips and refused input.
#include "foundation/core/exception.h"
#include "streams/memory_stream.h"
#include "streams/zlib_stream.h"
#include "testing/exception_message.h"
#include "windows/alpha_mask.h"
#include "windows/bitmap.h"

#include <gtest/gtest.h>
#include <png.h>

#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<std::uint8_t>;

// Taking ints lets the calls mix plain numbers and expressions without narrowing errors in the
// braces; each value is cut to its low byte.
void Append(Bytes& bytes, std::initializer_list<int> values) {
    for (int v : values) {
        bytes.push_back(static_cast<std::uint8_t>(v));
    }
}

void AppendWord(Bytes& bytes, std::uint32_t v) {
    // Low byte first, as the mask format stores its words: 0x12345699 becomes 99 56 34 12.
    Append(bytes, {int(v & 0xFF), int(v >> 8 & 0xFF), int(v >> 16 & 0xFF), int(v >> 24)});
}

// An 18-byte TGA header.
Bytes TgaHeader(int idLength, int mapType, int imageType, int mapLength, int entrySize, int width,
                int height, int depth, int descriptor) {
    Bytes h;
    // Two-byte fields are stored low byte first. The colour map's first index and the image origin
    // are always zero here.
    Append(h, {idLength, mapType, imageType, 0, 0, mapLength & 0xFF, mapLength >> 8, entrySize, 0,
               0, 0, 0, width & 0xFF, width >> 8, height & 0xFF, height >> 8, depth, descriptor});
    return h;
}

struct Stream {
    explicit Stream(const Bytes& bytes) {
        stream.Write(bytes.data(), static_cast<std::int32_t>(bytes.size()));
        // Writing leaves the position at the end, and the loaders read from the current position,
        // so the stream has to be rewound.
        stream.Seek(0, TwStream::FromStart);
    }
    TwMemoryStream stream;
};

} // namespace

TEST(TwTgaTest, PixelEncodings) {
    struct Case {
        const char* name;
        int depth;
        Bytes pixel;
        TwColor expected;
    };
    // A 16-bit pixel holds five bits per channel, shifted up by three: 31 << 3 = 248. The top bit
    // becomes alpha 128 or 0. In the red case the bytes 0x00, 0x7C form 0x7C00, which sets only
    // the red bits.
    const Case cases[] = {
        {"32-bit", 32, {1, 2, 3, 4}, TwColor{1, 2, 3, 4}},
        {"24-bit", 24, {1, 2, 3}, TwColor{1, 2, 3, 255}},
        {"16-bit all set", 16, {0xFF, 0xFF}, TwColor{248, 248, 248, 128}},
        {"16-bit red", 16, {0x00, 0x7C}, TwColor{0, 0, 248, 0}},
        {"grey", 8, {77}, TwColor{77, 77, 77, 255}},
    };
    for (const Case& c : cases) {
        // Every case uses image type 2, so the depth alone selects the decoding, grey included.
        // Descriptor 0x20 means that the top row comes first.
        Bytes file = TgaHeader(0, 0, 2, 0, 0, 1, 1, c.depth, 0x20);
        file.insert(file.end(), c.pixel.begin(), c.pixel.end());
        Stream s(file);
        TwBitmap bitmap;
        bitmap.LoadTGA(s.stream, false);
        ASSERT_EQ(bitmap.GetWidth(), 1) << c.name;
        EXPECT_EQ(bitmap.At(0, 0), c.expected) << c.name;
    }
}

TEST(TwTgaTest, IdSkipRunLengthAndBottomUpRows) {
    // 3 x 2, ID of 200 bytes, run-length encoded, bottom row stored first.
    Bytes file = TgaHeader(200, 0, 10, 0, 0, 3, 2, 24, 0);
    // A length of 200 does not fit a signed byte and would be read as -56. If the ID were not
    // skipped in full, its bytes would be taken for packets.
    file.insert(file.end(), 200, 0xEE);
    // The top bit marks a run and the low seven bits hold the count minus one: 0x82 is a run of 3,
    // 0x01 two literal pixels and 0x80 a run of 1.
    Append(file, {0x82, 10, 20, 30});                      // three equal pixels: the bottom row
    Append(file, {0x01, 1, 2, 3, 4, 5, 6, 0x80, 7, 8, 9}); // two literals, then a run of one
    Stream s(file);
    TwBitmap bitmap;
    bitmap.LoadTGA(s.stream, true);
    ASSERT_EQ(bitmap.GetWidth(), 3);
    EXPECT_TRUE(bitmap.HasSystemBitmap());
    EXPECT_EQ(bitmap.At(0, 0), (TwColor{1, 2, 3, 255}));
    EXPECT_EQ(bitmap.At(2, 0), (TwColor{7, 8, 9, 255}));
    // The row stored first ends up at y = 1, because descriptor 0 means that the file starts at
    // the bottom.
    for (int x = 0; x < 3; ++x) {
        EXPECT_EQ(bitmap.At(x, 1), (TwColor{10, 20, 30, 255}));
    }
}

TEST(TwTgaTest, RunPastTheLastPixelIsCut) {
    Bytes file = TgaHeader(0, 0, 10, 0, 0, 2, 1, 32, 0x20);
    // 0x7F + 1 = 128 pixels are announced. The decoder has to stop after the second one, or it
    // would write past the end of the bitmap.
    Append(file, {0xFF, 1, 2, 3, 4}); // a run of 128 pixels into an image of 2
    Stream s(file);
    TwBitmap bitmap;
    bitmap.LoadTGA(s.stream, false);
    EXPECT_EQ(bitmap.At(1, 0), (TwColor{1, 2, 3, 4}));
}

TEST(TwTgaTest, ColourMappedImageIsIndexed) {
    // Image type 1 with a map of two 32-bit entries and 8-bit pixels, each pixel being an index
    // into that map.
    Bytes file = TgaHeader(0, 1, 1, 2, 32, 2, 1, 8, 0x20);
    Append(file, {1, 2, 3, 4, 5, 6, 7, 8}); // two 32-bit entries
    // The indexes are stored in reverse order, so a decoder that counted pixels instead of reading
    // them would fail.
    Append(file, {1, 0});
    Stream s(file);
    TwBitmap bitmap;
    bitmap.LoadTGA(s.stream, false);
    ASSERT_TRUE(bitmap.IsIndexed());
    EXPECT_EQ(bitmap.GetIndexRow(0)[0], 1);
    EXPECT_EQ((*bitmap.GetPalette())[1], (TwColor{5, 6, 7, 8}));
    EXPECT_EQ(bitmap.GetPixels(), nullptr);
}

TEST(TwTgaTest, EmptyImageLeavesTheBitmapEmpty) {
    Stream s(TgaHeader(0, 0, 2, 0, 0, 0, 5, 32, 0));
    // The bitmap starts with contents to show that a zero width in the file discards them; a
    // height of 5 alone does not make an image.
    TwBitmap bitmap(TwSize{2, 2}, false);
    bitmap.LoadTGA(s.stream, false);
    EXPECT_TRUE(bitmap.IsEmpty());
}

TEST(TwTgaTest, RefusedInput) {
    const std::string contents = "Invalid file contents. ";
    const std::string shortRead = "Could not read required data from stream.";
    // 2 x 2 pixels of 4 bytes need 16 bytes, and only 3 follow the header.
    Bytes truncated = TgaHeader(0, 0, 2, 0, 0, 2, 2, 32, 0);
    Append(truncated, {1, 2, 3});
    // The header claims 32767 * 32767 * 4 bytes, almost 4 GB, with no data behind it. The expected
    // answer is the short read, not a failed allocation.
    Bytes hugeForItsData = TgaHeader(0, 0, 2, 0, 0, 0x7FFF, 0x7FFF, 32, 0);
    Bytes endlessRuns = TgaHeader(0, 0, 10, 0, 0, 4, 4, 32, 0);
    // One literal packet supplies a single pixel out of 16, after which the next packet header is
    // missing.
    Append(endlessRuns, {0x00, 1, 2, 3, 4});
    struct Case {
        const char* name;
        Bytes file;
        std::string message;
    };
    // The first file is one byte short of the 18-byte header. A map of 257 entries is refused
    // because an 8-bit index reaches only 256.
    const Case cases[] = {
        {"short header", Bytes(17, 0), contents + "No TGA header present."},
        {"16-bit colour map", TgaHeader(0, 1, 1, 2, 16, 1, 1, 8, 0),
         contents + "Invalid TGA header."},
        {"257 map entries", TgaHeader(0, 1, 1, 257, 24, 1, 1, 8, 0),
         contents + "Invalid TGA header."},
        {"truncated pixels", truncated, shortRead},
        {"size beyond the data", hugeForItsData, shortRead},
        {"runs ending early", endlessRuns, shortRead},
    };
    for (const Case& c : cases) {
        Stream s(c.file);
        TwBitmap bitmap;
        EXPECT_EQ(MessageOf([&] { bitmap.LoadTGA(s.stream, false); }), c.message) << c.name;
    }
}

TEST(TwPngTest, ColourRoundTripKeepsEveryByte) {
    TwBitmap source(TwSize{5, 3}, false);
    for (int y = 0; y < 3; ++y) {
        for (int x = 0; x < 5; ++x) {
            // The four channels follow different formulas, so swapped channels or rows would show.
            // Pixel (4, 2) is {160, 180, 6, 175}; alpha varies as well and never reaches 0.
            source.At(x, y) = TwColor{std::uint8_t(x * 40), std::uint8_t(y * 90),
                                      std::uint8_t(x + y), std::uint8_t(255 - x * y * 10)};
        }
    }
    TwMemoryStream stream;
    source.SavePNG(stream);
    // Saving leaves the position behind the last byte, so the stream is rewound before it is read.
    stream.Seek(0, TwStream::FromStart);
    TwBitmap loaded;
    loaded.LoadPNG(stream);
    ASSERT_EQ(loaded.GetWidth(), 5);
    ASSERT_EQ(loaded.GetHeight(), 3);
    EXPECT_FALSE(loaded.IsIndexed());
    for (int y = 0; y < 3; ++y) {
        for (int x = 0; x < 5; ++x) {
            EXPECT_EQ(loaded.At(x, y), source.At(x, y)) << x << "," << y;
        }
    }
}

TEST(TwPngTest, IndexedRoundTripAndTransparencyChunk) {
    std::array<TwColor, 256> palette{};
    for (int i = 0; i < 256; ++i) {
        // The palette starts fully opaque; blue and green run in opposite directions, so entries
        // that are shifted or mirrored do not match.
        palette[std::size_t(i)] = TwColor{std::uint8_t(i), std::uint8_t(255 - i), 7, 255};
    }
    for (const bool translucent : {false, true}) {
        TwBitmap source;
        source.CreateIndexed(TwSize{3, 2}, palette);
        if (translucent) {
            (*source.GetPalette())[9].alpha = 60;
        }
        // The index runs through both rows of three as one block. The values are 0, 3, 6, 9, 12
        // and 15, so the entry made translucent above is used by a pixel.
        for (int i = 0; i < 6; ++i) {
            source.GetIndexRow(0)[i] = std::uint8_t(i * 3);
        }
        TwMemoryStream stream;
        source.SavePNG(stream);
        const TwCharBuffer block = stream.GetSharedBuffer();
        // Built with an explicit length because PNG data contains zero bytes, which would end a C
        // string early.
        const std::string bytes(block.GetChars(), std::size_t(stream.GetSize()));
        // The transparency chunk is written only when some palette entry is not opaque, so its
        // name must be absent from the first file and present in the second.
        EXPECT_EQ(bytes.find("tRNS") != std::string::npos, translucent);
        stream.Seek(0, TwStream::FromStart);
        TwBitmap loaded;
        loaded.LoadPNG(stream);
        ASSERT_TRUE(loaded.IsIndexed());
        for (int i = 0; i < 6; ++i) {
            EXPECT_EQ(loaded.GetIndexRow(0)[i], i * 3);
        }
        EXPECT_EQ((*loaded.GetPalette())[9], (*source.GetPalette())[9]);
        // No pixel uses entry 200, so this shows that the whole palette is stored and not just the
        // entries in use.
        EXPECT_EQ((*loaded.GetPalette())[200], palette[200]);
    }
}

namespace {

// A PNG written straight through libpng, for the colour types the framework does not write.
Bytes EncodePng(int width, int height, int colourType, int depth, const Bytes& rows) {
    Bytes out;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    // libpng reports errors with longjmp, which lands here a second time with a non-zero value.
    // The structures are then freed and an empty result is returned.
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return Bytes();
    }
    png_set_write_fn(
        png, &out,
        [](png_structp p, png_bytep data, png_size_t length) {
            // libpng hands back the pointer registered as its I/O pointer, here the output vector,
            // and may call this many times with pieces of the file.
            auto* target = static_cast<Bytes*>(png_get_io_ptr(p));
            target->insert(target->end(), data, data + length);
        },
        nullptr);
    png_set_IHDR(png, info, png_uint_32(width), png_uint_32(height), depth, colourType,
                 PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    // The row length follows from the data, so the rows must be packed and equally long: 6 bytes
    // for a height of 1 are one row of two RGB pixels.
    const std::size_t stride = rows.size() / std::size_t(height);
    for (int y = 0; y < height; ++y) {
        png_write_row(png, rows.data() + std::size_t(y) * stride);
    }
    png_write_end(png, info);
    png_destroy_write_struct(&png, &info);
    return out;
}

} // namespace

TEST(TwPngTest, RgbIsOpaqueAndGreyIsIndexed) {
    {
        Stream s(EncodePng(2, 1, PNG_COLOR_TYPE_RGB, 8, Bytes{10, 20, 30, 40, 50, 60}));
        TwBitmap bitmap;
        bitmap.LoadPNG(s.stream);
        ASSERT_EQ(bitmap.GetWidth(), 2);
        // PNG stores red first and TwColor blue first: the bytes 40, 50, 60 become {60, 50, 40},
        // with alpha 255 because the file has none.
        EXPECT_EQ(bitmap.At(1, 0), (TwColor{60, 50, 40, 255}));
    }
    {
        Stream s(EncodePng(3, 1, PNG_COLOR_TYPE_GRAY, 8, Bytes{0, 128, 255}));
        TwBitmap bitmap;
        bitmap.LoadPNG(s.stream);
        ASSERT_TRUE(bitmap.IsIndexed());
        // A grey sample is used directly as the index, and the palette is a grey ramp, so entry
        // 128 holds the grey 128.
        EXPECT_EQ(bitmap.GetIndexRow(0)[1], 128);
        EXPECT_EQ((*bitmap.GetPalette())[128], (TwColor{128, 128, 128, 255}));
    }
    {
        // Grey with alpha at 16 bits becomes 8-bit colour.
        Stream s(EncodePng(1, 1, PNG_COLOR_TYPE_GRAY_ALPHA, 16, Bytes{0x40, 0, 0x80, 0}));
        TwBitmap bitmap;
        bitmap.LoadPNG(s.stream);
        // PNG stores 16-bit samples high byte first, and the high byte is what remains: 0x4000
        // becomes 0x40 and 0x8000 becomes 0x80.
        EXPECT_EQ(bitmap.At(0, 0), (TwColor{0x40, 0x40, 0x40, 0x80}));
    }
}

TEST(TwPngTest, Failures) {
    TwBitmap empty;
    TwMemoryStream target;
    EXPECT_EQ(MessageOf([&] { empty.SavePNG(target); }), "Empty image cannot be saved to PNG.");
    // The refusal comes before anything is written, so the target does not hold a partial file.
    EXPECT_EQ(target.GetSize(), 0);

    TwBitmap source(TwSize{4, 4}, false);
    TwMemoryStream whole;
    source.SavePNG(whole);
    const TwCharBuffer block = whole.GetSharedBuffer();
    const Bytes bytes(block.GetChars(), block.GetChars() + whole.GetSize());
    // The cuts leave nothing, the 8-byte signature alone, a header chunk without its full check
    // sum, and a file whose closing chunk is incomplete. In the last case all pixels are present,
    // yet loading must still fail.
    for (const std::size_t cut :
         {std::size_t(0), std::size_t(8), std::size_t(30), bytes.size() - 5}) {
        Stream s(Bytes(bytes.begin(), bytes.begin() + std::ptrdiff_t(cut)));
        TwBitmap bitmap;
        EXPECT_EQ(MessageOf([&] { bitmap.LoadPNG(s.stream); }), "Error loading a PNG file.") << cut;
    }
}

namespace {

Bytes MaskHeader(int width, int height) {
    Bytes bytes;
    AppendWord(bytes, std::uint32_t(width));
    AppendWord(bytes, std::uint32_t(height));
    // Twelve further header bytes follow the two sizes, which makes 20 bytes before the first
    // tile.
    bytes.insert(bytes.end(), 12, 0);
    return bytes;
}

} // namespace

TEST(TwAlphaMaskStreamTest, UniformAndFullTiles) {
    Bytes file = MaskHeader(20, 3); // two tiles in one row
    // State 0 is a uniform tile with one value word, of which only the low byte 0x99 counts. State
    // 1 is followed by all 256 bytes of a 16 x 16 tile.
    AppendWord(file, 0);
    AppendWord(file, 0x1234'5699);
    AppendWord(file, 1);
    // The tile is stored complete although only 4 columns and 3 rows of it lie inside the 20 x 3
    // mask.
    for (int i = 0; i < 256; ++i) {
        file.push_back(std::uint8_t(i));
    }
    AppendWord(file, 0x4B53414D);
    Stream s(file);
    TwAlphaMask mask;
    mask.ReadFromStream(s.stream);
    ASSERT_EQ(mask.GetWidth(), 20);
    EXPECT_TRUE(mask.IsTileUniform(0, 0));
    EXPECT_EQ(mask.Get(15, 2), 0x99);
    EXPECT_EQ(mask.Get(16, 0), 0);
    // Column 19 is column 3 of the second tile, and tiles are stored row by row, so the byte is 2
    // * 16 + 3 = 35.
    EXPECT_EQ(mask.Get(19, 2), 2 * 16 + 3);
}

TEST(TwAlphaMaskStreamTest, RefusedInput) {
    Bytes badState = MaskHeader(1, 1);
    // Two more words follow the unknown state, so the error comes from the state itself and not
    // from missing data.
    AppendWord(badState, 2);
    AppendWord(badState, 0);
    AppendWord(badState, 0);
    Bytes badEnd = MaskHeader(1, 1);
    AppendWord(badEnd, 0);
    AppendWord(badEnd, 0);
    // The tile is valid and the closing word differs from the accepted one only in its lowest
    // byte, so the whole word has to be compared.
    AppendWord(badEnd, 0x4B53414E);
    // 0x7FFF0 pixels are 32767 tiles in each direction, over a billion in all, and just one word
    // follows. The answer must be the short read and not an attempt to allocate them.
    Bytes huge = MaskHeader(0x7FFF0, 0x7FFF0);
    AppendWord(huge, 0);
    const std::string shortRead = "Could not read required data from stream.";
    struct Case {
        const char* name;
        Bytes file;
        std::string message;
    };
    const Case cases[] = {
        {"state 2", badState, "Invalid file contents. Invalid sector state."},
        {"terminator", badEnd, "Invalid file contents. No alpha mask terminator found."},
        {"larger than its data", huge, shortRead},
        {"short header", Bytes(10, 0), shortRead},
    };
    for (const Case& c : cases) {
        Stream s(c.file);
        TwAlphaMask mask;
        EXPECT_EQ(MessageOf([&] { mask.ReadFromStream(s.stream); }), c.message) << c.name;
    }
}

TEST(TwTgaTest, PlainAndCompressedResources) {
    Bytes file = TgaHeader(0, 0, 2, 0, 0, 1, 1, 24, 0x20);
    Append(file, {1, 2, 3});
    for (const bool compressed : {false, true}) {
        TwResourceLibrary::Resource resource;
        resource.compressed = compressed;
        if (compressed) {
            TwZLibStream deflater(&resource.stream, true);
            deflater.Write(file.data(), static_cast<std::int32_t>(file.size()));
            // Finish writes out what the compressor still holds; without it the resource would
            // contain an incomplete stream.
            deflater.Finish();
        } else {
            resource.stream.Write(file.data(), static_cast<std::int32_t>(file.size()));
        }
        TwBitmap bitmap;
        // Neither branch rewinds the resource's stream after writing, so the loader itself has to
        // begin at the start of the data.
        bitmap.LoadTGAResource(resource, false);
        ASSERT_EQ(bitmap.GetWidth(), 1) << compressed;
        EXPECT_EQ(bitmap.At(0, 0), (TwColor{1, 2, 3, 255})) << compressed;
    }
}

// A small PNG writer over libpng: rows of blue, green, red, alpha turned into RGBA.
#include "raster/test_card/png_file.h"

#include "foundation/core/exception.h"
#include "windows/bitmap.h"

#include <png.h>

#include <cstdio>
#include <memory>
#include <vector>

namespace {

// unique_ptr calls this only for a non-null pointer, so a failed fopen never reaches fclose.
struct FileCloser {
    void operator()(std::FILE* file) const { std::fclose(file); }
};

} // namespace

void TwWritePngFile(const TwBitmap& bitmap, const char* path) {
    std::unique_ptr<std::FILE, FileCloser> file(std::fopen(path, "wb"));
    if (!file) {
        TwThrow("Could not write PNG file.");
    }
    // The null callbacks select libpng's default error handling, which jumps to the buffer that
    // setjmp fills below.
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png != nullptr ? png_create_info_struct(png) : nullptr;
    // info stays null when either creation fails, so one test covers both.
    if (info == nullptr) {
        png_destroy_write_struct(&png, nullptr);
        TwThrow("Could not initialize libpng.");
    }
    // One row is reused for the whole image, at four bytes a pixel.
    std::vector<png_byte> row(static_cast<std::size_t>(bitmap.GetWidth()) * 4);
    // libpng reports errors by long jump; nothing with a destructor is created after this point.
    if (setjmp(png_jmpbuf(png))) {
        // Nothing else owns the libpng structures, so they go before the throw; unwinding then
        // closes the file.
        png_destroy_write_struct(&png, &info);
        TwThrow("Could not write PNG file.");
    }
    png_init_io(png, file.get());
    png_set_IHDR(png, info, static_cast<png_uint_32>(bitmap.GetWidth()),
                 static_cast<png_uint_32>(bitmap.GetHeight()), 8, PNG_COLOR_TYPE_RGB_ALPHA,
                 PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    for (std::int32_t y = 0; y < bitmap.GetHeight(); ++y) {
        const TwColor* pixels = bitmap.GetRow(y);
        for (std::int32_t x = 0; x < bitmap.GetWidth(); ++x) {
            // Channels are copied by name because PNG wants red first. Pixel 2, for example, fills
            // bytes 8 to 11.
            row[4 * x] = pixels[x].red;
            row[4 * x + 1] = pixels[x].green;
            row[4 * x + 2] = pixels[x].blue;
            row[4 * x + 3] = pixels[x].alpha;
        }
        png_write_row(png, row.data());
    }
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
}

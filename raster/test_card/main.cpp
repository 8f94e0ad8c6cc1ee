// tw_raster_test_card <file.png>: renders the rasterizer's test card, writes it as PNG and prints
// the hash of its pixels (the golden value the test compares with).
#include "foundation/core/exception.h"
#include "raster/test_card/test_card.h"
#include "streams/std_file_stream.h"
#include "windows/bitmap.h"

#include <cinttypes>
#include <cstdio>

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: tw_raster_test_card <file.png>\n");
        return 2;
    }
    try {
        TwBitmap card;
        TwDrawTestCard(card);
        TwStdFileStream file(TwString::FromChars(argv[1]),
                             TwStdFileStream::Mode::Write | TwStdFileStream::Mode::Create);
        card.SavePNG(file);
        std::printf("%016" PRIx64 "\n", TwHashPixels(card));
        return 0;
    } catch (const TwException& e) {
        const TwCharBuffer message = e.GetMessage().ToChars(true);
        std::fprintf(stderr, "%s\n", message.GetChars());
    } catch (...) {
        std::fprintf(stderr, "unexpected failure\n");
    }
    return 1;
}

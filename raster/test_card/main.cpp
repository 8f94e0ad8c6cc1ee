// tw_raster_test_card <file.png>: renders the rasterizer's test card, writes it as PNG and prints
// the hash of its pixels (the golden value the test compares with).
#include "raster/test_card/render_program.h"
#include "raster/test_card/test_card.h"
#include "windows/bitmap.h"

#include <cinttypes>
#include <cstdio>

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: tw_raster_test_card <file.png>\n");
        return 2;
    }
    return TwRunRenderProgram([&] {
        TwBitmap card;
        TwDrawTestCard(card);
        TwWritePNGFile(card, argv[1]);
        std::printf("%016" PRIx64 "\n", TwHashPixels(card));
        return 0;
    });
}

/*
 * Saves a bitmap through a file stream and wraps a program's work so that exceptions end as a line
 * on stderr and exit code 1, while the work's own return value passes through unchanged.
 */
#include "raster/test_card/render_program.h"

#include "foundation/core/exception.h"
#include "streams/std_file_stream.h"
#include "windows/bitmap.h"

#include <cstdio>

void TwWritePNGFile(const TwBitmap& bitmap, const char* path) {
    TwStdFileStream file(TwString::FromChars(path),
                         TwStdFileStream::Mode::Write | TwStdFileStream::Mode::Create);
    bitmap.SavePNG(file);
}

int TwRunRenderProgram(const std::function<int()>& work) {
    try {
        return work();
    } catch (const TwException& e) {
        const TwCharBuffer message = e.GetMessage().ToChars(true);
        std::fprintf(stderr, "%s\n", message.GetChars());
    } catch (...) {
        std::fprintf(stderr, "unexpected failure\n");
    }
    return 1;
}

// tw_style_demo <out-dir>: renders the style demo's form headless at 100 % and 200 % and writes
// style_demo_<scale>.png and style_demo_<scale>.hash (the FNV-1a hash of its pixels, the golden
// value the tests compare with) for each into the folder, made when missing.
#include "foundation/core/exception.h"
#include "streams/std_file_stream.h"
#include "styles/demo/style_demo_render.h"

#include <cstdio>
#include <filesystem>
#include <fstream>

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: tw_style_demo <out-dir>\n");
        return 2;
    }
    try {
        const std::filesystem::path folder(argv[1]);
        std::error_code ignored; // a folder that cannot be made fails at the first file
        std::filesystem::create_directories(folder, ignored);
        for (const int scale : TwStyleDemoScales) {
            const TwStyleDemoRender demo(scale);
            const TwBitmap& render = demo.GetBitmap();
            const std::filesystem::path base = folder / TwStyleDemoBaseName(scale);
            {
                const std::string png = base.string() + ".png";
                TwStdFileStream file(TwString::FromChars(png.c_str()),
                                     TwStdFileStream::Mode::Write | TwStdFileStream::Mode::Create);
                render.SavePNG(file);
            }
            const std::string hash = TwStyleDemoHash(render);
            std::ofstream hashFile(base.string() + ".hash");
            hashFile << hash << '\n';
            if (!hashFile.flush()) {
                std::fprintf(stderr, "cannot write %s.hash\n", base.c_str());
                return 1;
            }
            std::printf("%s %dx%d %s\n", base.c_str(), render.GetWidth(), render.GetHeight(),
                        hash.c_str());
        }
        return 0;
    } catch (const TwException& e) {
        const TwCharBuffer message = e.GetMessage().ToChars(true);
        std::fprintf(stderr, "%s\n", message.GetChars());
    } catch (...) {
        std::fprintf(stderr, "unexpected failure\n");
    }
    return 1;
}

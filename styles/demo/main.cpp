// tw_style_demo <out-dir>: renders the style demo's five pages headless at 100 % and 200 % and
// writes style_demo_<scale>.png, style_demo_page2_<scale>.png, style_demo_page3_<scale>.png,
// style_demo_graphs_<scale>.png and style_demo_editors_<scale>.png, each with its .hash (the
// FNV-1a hash of its pixels, the golden value the tests compare with), into the folder, made when
// missing.
#include "raster/test_card/render_program.h"
#include "styles/demo/style_demo_editors.h"
#include "styles/demo/style_demo_graphs.h"
#include "styles/demo/style_demo_render.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: tw_style_demo <out-dir>\n");
        return 2;
    }
    return TwRunRenderProgram([&] {
        const std::filesystem::path folder(argv[1]);
        std::error_code ignored; // a folder that cannot be made fails at the first file
        std::filesystem::create_directories(folder, ignored);
        const auto write = [&](const TwBitmap& render, const std::string& name) {
            const std::filesystem::path base = folder / name;
            TwWritePNGFile(render, (base.string() + ".png").c_str());
            const std::string hash = TwStyleDemoHash(render);
            std::ofstream hashFile(base.string() + ".hash");
            hashFile << hash << '\n';
            if (!hashFile.flush()) {
                std::fprintf(stderr, "cannot write %s.hash\n", base.c_str());
                return false;
            }
            std::printf("%s %dx%d %s\n", base.c_str(), render.GetWidth(), render.GetHeight(),
                        hash.c_str());
            return true;
        };
        for (const int scale : TwStyleDemoScales) {
            if (!write(TwStyleDemoRender(scale).GetBitmap(), TwStyleDemoBaseName(scale))) {
                return 1;
            }
        }
        for (const int scale : TwStyleDemoScales) {
            if (!write(TwStyleDemoPageTwoRender(scale).GetBitmap(),
                       TwStyleDemoPageTwoBaseName(scale))) {
                return 1;
            }
        }
        for (const int scale : TwStyleDemoScales) {
            if (!write(TwStyleDemoGraphsRender(scale).GetBitmap(),
                       TwStyleDemoGraphsBaseName(scale))) {
                return 1;
            }
            if (!write(TwStyleDemoPageThreeRender(scale).GetBitmap(),
                       TwStyleDemoPageThreeBaseName(scale))) {
                return 1;
            }
        }
        for (const int scale : TwStyleDemoScales) {
            if (!write(TwStyleDemoEditorsRender(scale).GetBitmap(),
                       TwStyleDemoEditorsBaseName(scale))) {
                return 1;
            }
        }
        return 0;
    });
}

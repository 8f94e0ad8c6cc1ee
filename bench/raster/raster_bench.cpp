// Rasterizer rates in pixels per second on a 600 x 400 target: fills, blends, stretches and text.
#include "raster/drawer_to_bitmap.h"
#include "windows/alpha_mask.h"
#include "windows/bitmap.h"
#include "windows/font.h"

#include <benchmark/benchmark.h>

#include <map>
#include <memory>
#include <string>

namespace {

// Draws repeatedly into one bitmap through TwDrawerToTwBitmap and turns the iteration count into a
// pixel rate. Each benchmark builds its own Target and its source bitmap or text before the loop,
// so that only drawing is timed, and calls Report after it. The target is not cleared between
// iterations, so a blend works on the result of the one before.
constexpr std::int32_t Width = 600;
constexpr std::int32_t Height = 400;
// Widened before the multiplication, so the product and later totals are 64-bit; one call covers
// 240,000 pixels.
constexpr std::int64_t Pixels = std::int64_t{Width} * Height;
// Right and bottom are inclusive, hence the minus one.
const TwRect Whole{0, 0, Width - 1, Height - 1};

// A 10-pixel font of 7 x 9 glyphs with antialiased edges and run lists, like rendered text.
class BenchFont final : public TwFont {
public:
    BenchFont() { SetMetrics(9, 3, 13); }
    const TwGlyph& GetGlyph(char32_t code) override {
        Entry& entry = glyphs[code];
        // A zero advance marks an entry the map has just created. Both branches below set a
        // nonzero advance, so each glyph is built once, and later requests cost only the lookup.
        if (entry.glyph.advanceX == 0) {
            // A space gets an advance but no mask; other glyphs advance by their 7 columns plus
            // one.
            entry.glyph.advanceX = code == U' ' ? 3 : 8;
            if (code != U' ') {
                entry.mask = std::make_unique<TwAlphaMask>();
                entry.mask->Create(7, 9);
                for (int y = 0; y < 9; ++y) {
                    for (int x = 0; x < 7; ++x) {
                        const bool edge = x == 0 || x == 6 || y == 0 || y == 8;
                        // Leaves out every third cell along a row, shifted by the character code,
                        // so that runs are short. For 'G' (71), x = 0 in row 0 is set (71 % 3 is
                        // 2) and x = 1 is skipped (72 % 3 is 0).
                        if ((x + y + static_cast<int>(code)) % 3 != 0) {
                            entry.mask->Set(x, y, edge ? 96 : 255);
                        }
                    }
                }
                entry.mask->BuildRunList();
                // The glyph only borrows the mask that its entry owns. Map nodes do not move on
                // insertion, so this pointer and the returned reference survive later glyphs.
                entry.glyph.mask = entry.mask.get();
                entry.glyph.top = 2;
            }
        }
        return entry.glyph;
    }

private:
    struct Entry {
        TwGlyph glyph;
        std::unique_ptr<TwAlphaMask> mask;
    };
    std::map<char32_t, Entry> glyphs;
};

struct Target {
    Target() { bitmap.Fill(TwColor{40, 60, 80, 255}); }
    // Declared before the drawer, which takes its address: the bitmap is constructed first and
    // destroyed last.
    TwBitmap bitmap{TwSize{Width, Height}, false};
    TwDrawerToTwBitmap drawer{&bitmap};
};

void Report(benchmark::State& state, std::int64_t pixelsPerCall) {
    state.SetItemsProcessed(state.iterations() * pixelsPerCall);
    // kIsRate divides the total by the elapsed time: 1,000 iterations make 240 million pixels,
    // which in half a second is 480 million per second.
    state.counters["pixels_per_second"] = benchmark::Counter(
        static_cast<double>(state.iterations() * pixelsPerCall), benchmark::Counter::kIsRate);
}

void FillCopy(benchmark::State& state) {
    Target t;
    for (auto _ : state) {
        t.drawer.FillRectangle(0, 0, Width - 1, Height - 1, TwColor{1, 2, 3, 255}, TwColorOp::Copy);
        benchmark::DoNotOptimize(t.bitmap.GetPixels());
    }
    Report(state, Pixels);
}

void FillAlphablend(benchmark::State& state) {
    Target t;
    for (auto _ : state) {
        t.drawer.FillRectangle(0, 0, Width - 1, Height - 1, TwColor{200, 100, 50, 128},
                               TwColorOp::Alphablend);
        benchmark::DoNotOptimize(t.bitmap.GetPixels());
    }
    Report(state, Pixels);
}

void BlendBitBlt(benchmark::State& state) {
    Target t;
    TwBitmap source(TwSize{Width, Height}, false);
    for (std::int32_t y = 0; y < Height; ++y) {
        for (std::int32_t x = 0; x < Width; ++x) {
            // The casts wrap at 256, so alpha runs through all values and changes at each step in
            // x: at x = 200, y = 100 the sum 300 is stored as 44.
            source.At(x, y) = TwColor{static_cast<std::uint8_t>(x), static_cast<std::uint8_t>(y),
                                      90, static_cast<std::uint8_t>(x + y)};
        }
    }
    for (auto _ : state) {
        t.drawer.BitBlt(Whole, source, 0, 0, 255, TwColorOp::Alphablend);
        benchmark::DoNotOptimize(t.bitmap.GetPixels());
    }
    Report(state, Pixels);
}

void StretchAlphablend(benchmark::State& state) {
    Target t;
    TwBitmap source(TwSize{150, 100}, false);
    for (std::int32_t y = 0; y < 100; ++y) {
        for (std::int32_t x = 0; x < 150; ++x) {
            source.At(x, y) =
                TwColor{static_cast<std::uint8_t>(x), static_cast<std::uint8_t>(y), 90, 200};
        }
    }
    for (auto _ : state) {
        // Enlarges four times each way, so a source pixel covers 16 target pixels; the rate counts
        // the target's.
        t.drawer.StretchBlt(Whole, source, TwRect{0, 0, 149, 99}, 255, TwColorOp::Alphablend);
        benchmark::DoNotOptimize(t.bitmap.GetPixels());
    }
    Report(state, Pixels);
}

void TextAlphablend(benchmark::State& state) {
    Target t;
    BenchFont font;
    std::string text;
    // The phrase has 33 characters, so the loop stops after 122 copies, at 4,026.
    while (text.size() < 4000) {
        text += "Gain 12.5 dB Freq 1000 Hz Q 0.71 ";
    }
    const TwString string(text.c_str());
    for (auto _ : state) {
        t.drawer.AlignedTextOut(&font, 0, 0, Width - 1, Height - 1, string, 0,
                                TwColor{240, 240, 240, 255}, TwColorOp::Alphablend);
        benchmark::DoNotOptimize(t.bitmap.GetPixels());
    }
    // The rate counts the text rectangle's pixels.
    Report(state, Pixels);
}

} // namespace

BENCHMARK(FillCopy);
BENCHMARK(FillAlphablend);
BENCHMARK(BlendBitBlt);
BENCHMARK(StretchAlphablend);
BENCHMARK(TextAlphablend);

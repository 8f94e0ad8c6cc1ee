// Tiles, cells and the run list of alpha masks.
#include "windows/alpha_mask.h"

#include "foundation/core/exception.h"
#include "windows/bitmap.h"
#include "windows/color.h"

#include <algorithm>
#include <limits>

TwAlphaMask::~TwAlphaMask() {
    Free();
}

void TwAlphaMask::Create(std::int32_t width, std::int32_t height) {
    // Emptying first means that a size of zero or less, or a throw below, leaves an empty mask and
    // not the old one.
    Free();
    if (width <= 0 || height <= 0) {
        return;
    }
    // Rounds up to whole tiles: 16 gives 1, 17 gives 2. In 64 bits, adding 15 to a width near the
    // int32 limit cannot overflow.
    const std::int64_t columns = (static_cast<std::int64_t>(width) + 15) >> 4;
    const std::int64_t rows = (static_cast<std::int64_t>(height) + 15) >> 4;
    if (columns > std::numeric_limits<std::int16_t>::max() ||
        rows > std::numeric_limits<std::int16_t>::max()) {
        TwThrow("Alpha mask too large.");
    }
    // New tiles are uniform with value 0. The dimensions are set afterwards, so they stay 0 if
    // this allocation throws.
    tiles.resize(static_cast<std::size_t>(columns * rows));
    tileColumns = static_cast<std::int16_t>(columns);
    tileRows = static_cast<std::int16_t>(rows);
    SetSize(width, height);
}

void TwAlphaMask::Free() noexcept {
    tiles.clear();
    tiles.shrink_to_fit();
    tileColumns = 0;
    tileRows = 0;
    runs.reset();
    SetSize(0, 0);
}

// Leaves the run list untouched: BuildRunList has to follow the last Set for the list to match the
// cells.
void TwAlphaMask::Set(std::int32_t x, std::int32_t y, std::uint8_t coverage) {
    Tile& tile = tiles[TileIndex(x, y)];
    if (!tile.cells) {
        if (coverage == tile.value) {
            return;
        }
        tile.cells = std::make_unique<std::uint8_t[]>(TileSize * TileSize);
        // The tile's other 255 pixels keep the coverage they had while it was uniform.
        std::fill_n(tile.cells.get(), TileSize * TileSize, tile.value);
    }
    tile.cells[CellIndex(x, y)] = coverage;
}

void TwAlphaMask::BuildRunList() {
    auto list = std::make_unique<std::vector<TwAlphaMaskRun>>();
    for (std::int32_t y = 0; y < GetHeight(); ++y) {
        std::int32_t x = 0;
        while (x < GetWidth()) {
            if (Get(x, y) == 0) {
                ++x;
                continue;
            }
            // Here x moves to the last covered column: coverage 0 5 9 0 7 gives the runs 1-2 and
            // 4-4.
            const std::int32_t first = x;
            while (x + 1 < GetWidth() && Get(x + 1, y) != 0) {
                ++x;
            }
            list->push_back(TwAlphaMaskRun{y, first, x});
            ++x;
        }
    }
    // The old list is replaced only once the new one is complete.
    runs = std::move(list);
}

void TwAlphaMask::ToBitmap(TwBitmap& bitmap, TwColor colour) const {
    const std::int32_t width = GetWidth();
    const std::int32_t height = GetHeight();
    bitmap.Create(TwSize{width, height}, true);
    if (bitmap.GetPixels() == nullptr) {
        return;
    }
    // The + 1 lets full alpha keep coverage exactly: 255 * 256 / 256 = 255. Alpha 127 turns
    // coverage 255 into 127, and alpha 0 gives 0 throughout.
    const int scale = colour.alpha + 1;
    for (std::int32_t y = 0; y < height; ++y) {
        TwColor* row = bitmap.GetRow(y);
        for (std::int32_t x = 0; x < width; ++x) {
            TwColor pixel = colour;
            pixel.alpha = static_cast<std::uint8_t>(Get(x, y) * scale / 256);
            row[x] = pixel;
        }
    }
}

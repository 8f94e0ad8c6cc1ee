// TwAlphaMask: 8-bit coverage in 16 x 16 tiles, with an optional list of its covered runs.
#pragma once

#include "windows/base_bitmap.h"

#include <cstdint>
#include <memory>
#include <vector>

class TwBitmap;
class TwStream;
struct TwColor;

// One run of non-zero coverage on a row; lastColumn is inclusive.
struct TwAlphaMaskRun {
    std::int32_t row = 0;
    std::int32_t firstColumn = 0;
    std::int32_t lastColumn = 0;
    friend constexpr bool operator==(const TwAlphaMaskRun&, const TwAlphaMaskRun&) = default;
};

// Coverage 0 = uncovered, 255 = fully covered. A uniform tile is stored as one value; writing a
// different value into it expands it to 256 bytes, and tiles never collapse back. Glyph masks carry
// a run list (BuildRunList) listing exactly their non-zero pixels as maximal runs, ordered by row
// and column; other masks have none.
class TwAlphaMask : public TwBaseBitmap {
public:
    static constexpr int TileSize = 16;

    TwAlphaMask() = default;
    ~TwAlphaMask() override;

    // All coverage 0, no run list. A width or height <= 0 leaves an empty mask; a size beyond
    // 32767 tiles in either direction throws TwException "Alpha mask too large.".
    void Create(std::int32_t width, std::int32_t height);
    void Free() noexcept;
    // Replaces the mask with the tiled mask stream at the stream's position: width and height
    // (int32), 12 reserved bytes, per tile (rows of tiles, each left to right) an int32 state, 0
    // with an int32 whose low byte is the tile's value or 1 with its 256 cells, and the
    // terminator "MASK". Throws "Invalid file contents. Invalid sector state." or "... No alpha
    // mask terminator found." (code 256), the stream's read error on short data (also when the
    // stream's size shows the tiles cannot all be there); what was read before stays.
    void ReadFromStream(TwStream& stream);

    // The caller keeps (x, y) inside the mask.
    std::uint8_t Get(std::int32_t x, std::int32_t y) const noexcept {
        const Tile& tile = tiles[TileIndex(x, y)];
        return tile.cells ? tile.cells[CellIndex(x, y)] : tile.value;
    }
    void Set(std::int32_t x, std::int32_t y, std::uint8_t coverage);

    // Makes the bitmap a system bitmap of the mask's size in the colour's red, green and blue,
    // each pixel's alpha the coverage scaled by the colour's alpha (m * (alpha + 1) / 256).
    void ToBitmap(TwBitmap& bitmap, TwColor colour) const;

    std::int16_t GetTileColumns() const noexcept { return tileColumns; }
    std::int16_t GetTileRows() const noexcept { return tileRows; }
    // True when the tile holding (x, y) is stored as one value.
    bool IsTileUniform(std::int32_t x, std::int32_t y) const noexcept {
        return !tiles[TileIndex(x, y)].cells;
    }

    // Replaces the run list by a scan of the rows for maximal runs of non-zero coverage.
    void BuildRunList();
    // Drops the run list (a mask without one is drawn pixel by pixel).
    void DropRunList() noexcept { runs.reset(); }
    bool HasRunList() const noexcept { return runs != nullptr; }
    // The run list, or null.
    const std::vector<TwAlphaMaskRun>* GetRunList() const noexcept { return runs.get(); }

private:
    struct Tile {
        std::uint8_t value = 0;
        std::unique_ptr<std::uint8_t[]> cells;
    };
    std::size_t TileIndex(std::int32_t x, std::int32_t y) const noexcept {
        return static_cast<std::size_t>(y >> 4) * tileColumns + static_cast<std::size_t>(x >> 4);
    }
    static std::size_t CellIndex(std::int32_t x, std::int32_t y) noexcept {
        return static_cast<std::size_t>((y & 15) << 4 | (x & 15));
    }

    std::vector<Tile> tiles;
    std::int16_t tileColumns = 0;
    std::int16_t tileRows = 0;
    std::unique_ptr<std::vector<TwAlphaMaskRun>> runs;
};

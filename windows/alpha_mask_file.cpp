// Reading the tiled alpha-mask stream.
#include "foundation/stream/stream.h"
#include "windows/alpha_mask.h"
#include "windows/detail/file_contents_error.h"
#include "windows/detail/remaining_bytes.h"

#include <cstring>

namespace {

// Rebuilds an alpha mask from a stream of little-endian words: width, height, a reserved block,
// one record per tile and a closing terminator. The size is checked against the bytes left before
// the tiles are created, then the tiles are filled in their stored order. A record is a state word
// followed by either a value word or a full block of cells. Bad data ends the read with an
// exception.
constexpr std::uint32_t Terminator = 0x4B53414D; // "MASK"
constexpr int ReservedBytes = 12;

// Joins the bytes by shifts, so the result does not depend on the machine's byte order: 4D 41 53
// 4B gives 0x4B53414D.
std::uint32_t ReadWord(TwStream& stream) {
    std::uint8_t bytes[4];
    if (stream.Read(bytes, 4) != 4) {
        ThrowStreamReadError();
    }
    return static_cast<std::uint32_t>(bytes[0]) | static_cast<std::uint32_t>(bytes[1]) << 8 |
           static_cast<std::uint32_t>(bytes[2]) << 16 | static_cast<std::uint32_t>(bytes[3]) << 24;
}

} // namespace

void TwAlphaMask::ReadFromStream(TwStream& stream) {
    Free();
    const auto width = static_cast<std::int32_t>(ReadWord(stream));
    const auto height = static_cast<std::int32_t>(ReadWord(stream));
    std::uint8_t reserved[ReservedBytes];
    if (stream.Read(reserved, ReservedBytes) != ReservedBytes) {
        ThrowStreamReadError();
    }
    if (width > 0 && height > 0) {
        // Every tile takes at least 8 bytes: a mask larger than its data is not allocated.
        const std::int64_t tileCount = ((static_cast<std::int64_t>(width) + 15) >> 4) *
                                       ((static_cast<std::int64_t>(height) + 15) >> 4);
        const std::int64_t remaining = TwRemainingBytes(stream);
        // A 40 x 20 mask has 3 x 2 tiles and needs at least 6 * 8 + 4 = 52 bytes, the last 4 for
        // the terminator. A negative count skips the test.
        if (remaining >= 0 && remaining < tileCount * 8 + 4) {
            ThrowStreamReadError();
        }
    }
    Create(width, height);
    for (Tile& tile : tiles) {
        switch (ReadWord(stream)) {
        case 0:
            tile.value = static_cast<std::uint8_t>(ReadWord(stream) & 0xFF);
            break;
        case 1:
            tile.cells.reset(new std::uint8_t[TileSize * TileSize]);
            // Gives the cells defined contents before the read, which may stop short and throw
            // with the array already in the tile.
            std::memset(tile.cells.get(), tile.value, TileSize * TileSize);
            if (stream.Read(tile.cells.get(), TileSize * TileSize) != TileSize * TileSize) {
                ThrowStreamReadError();
            }
            break;
        default:
            TwThrowInvalidFileContents("Invalid sector state.");
        }
    }
    if (ReadWord(stream) != Terminator) {
        TwThrowInvalidFileContents("No alpha mask terminator found.");
    }
}

// TwEqualizerAreas: the labelled frequency areas the equalizer's graph shows, with their lock
// and their stored form.
#pragma once

#include "analyzer/analyzer_color.h"
#include "foundation/string/string.h"
#include "foundation/sync/lock.h"

#include <cstdint>
#include <vector>

class TwStoreContext;

// The item list of the equalizer's areas graph without its drawing. Items, row layout and
// opacity are guarded by the lock; Store takes it (waiting without limit), other callers take
// it around their own reads and writes.
class TwEqualizerAreas {
public:
    // Edge range: the base-10 logarithm of 20 Hz .. 20 kHz.
    static constexpr double MinimumEdge = 1.3010299956639813;
    static constexpr double MaximumEdge = 4.301029995663981;
    static constexpr int DefaultRowHeight = 20;
    static constexpr double DefaultAlpha = 0.5;

    // One area.
    struct Item {
        // Bits 0-1: the "Enabled" state (0 off).
        static constexpr std::uint8_t EnabledMask = 0x03;
        static constexpr std::uint8_t NewFlags = 0x27;

        std::uint8_t flags = NewFlags;
        TwString name = "Undefined";
        double minimum = 2.0; // log10 Hz of the lower edge (100 Hz)
        double maximum = 2.0; // log10 Hz of the upper edge
        TwAnalyzerColor color{255, 0, 0, 100};
        std::int32_t row = 0;
        std::int32_t height = 1;

        int GetEnabledState() const noexcept { return flags & EnabledMask; }
        bool IsEnabled() const noexcept { return GetEnabledState() != 0; }
    };

    TwEqualizerAreas() = default;
    TwEqualizerAreas(const TwEqualizerAreas&) = delete;
    TwEqualizerAreas& operator=(const TwEqualizerAreas&) = delete;

    // Under the lock. Storing replaces the item's "Item" sub-items by one per area, in list
    // order, then writes "RowHeight", "FromTop", "InvertRows", "MaximizeRows" and "Alpha"
    // (eliding their defaults). Loading replaces every area by the item's "Item" sub-items, in
    // document order; loaded edges, rows, heights, the row height and the opacity are held
    // within their ranges. A null item does nothing.
    void Store(TwStoreContext& context);

    TwLock& GetLock() noexcept { return lock; }

    // Guarded by the lock.
    std::vector<Item> items;
    std::int32_t rowHeight = DefaultRowHeight;
    bool fromTop = false;
    bool invertRows = false;
    bool maximizeRows = false;
    double alpha = DefaultAlpha;

private:
    TwLock lock;
};

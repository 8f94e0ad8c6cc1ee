// Rich-text tables: rows that share their width out among cells, and cells that pad and align
// their contents.
#pragma once

#include "controls/stml/item.h"

#include <cstdint>
#include <memory>
#include <vector>

// A cell: a container inset by its padding and border. Its width is pixels or a metric (plus
// twice the inset), a percentage of what the fixed cells leave (0 % cells share the rest
// equally), or, for autosize cells, its contents' natural width. Vertical alignment 0 top,
// 1 centre, 2 bottom.
class TwSTMLTableCell : public TwSTMLContainer {
public:
    TwSTMLTableCell();
    TwSTMLTableCell(const TwSTMLTableCell& other) = default;
    ~TwSTMLTableCell() override;

    std::unique_ptr<TwSTMLItem> Clone() const override;
    std::int32_t Layout(const TwSTMLContext& context, std::int32_t width,
                        std::int32_t height) override;
    std::int32_t HeightForWidth(const TwSTMLContext& context, std::int32_t width,
                                std::int32_t& usedWidth) override;
    std::int32_t MinimalWidth(const TwSTMLContext& context) override;
    std::int32_t LineHeight(const TwSTMLContext& context) override;
    void Draw(const TwSTMLContext& context, std::int32_t x1, std::int32_t y1, std::int32_t x2,
              std::int32_t y2, bool inverted) override;

    // Padding plus border.
    std::int32_t Inset() const noexcept { return padding + border; }

    std::int32_t computedWidth = 0;
    TwSTMLSize width;
    std::int16_t padding = 2;
    std::uint8_t borderAlpha = 255;
    std::int16_t border = 0;
    std::int32_t verticalAlignment = 0;
    bool autosize = false;
};

// A row of cells side by side, inset by its padding and border, with spacing between cells.
// A set pixel or metric height is what the row reports when measured; its layout is never
// shorter than its tallest cell.
class TwSTMLTableRow : public TwSTMLItem {
public:
    TwSTMLTableRow() = default;
    TwSTMLTableRow(const TwSTMLTableRow& other);
    ~TwSTMLTableRow() override;

    std::unique_ptr<TwSTMLItem> Clone() const override;
    std::int32_t Layout(const TwSTMLContext& context, std::int32_t width,
                        std::int32_t height) override;
    std::int32_t HeightForWidth(const TwSTMLContext& context, std::int32_t width,
                                std::int32_t& usedWidth) override;
    std::int32_t MinimalWidth(const TwSTMLContext& context) override;
    std::int32_t LineHeight(const TwSTMLContext& context) override;
    void Draw(const TwSTMLContext& context, std::int32_t x1, std::int32_t y1, std::int32_t x2,
              std::int32_t y2, bool inverted) override;
    bool IsMultiLine() const override;

    // Gives the 0 % cells that are not autosize equal shares of what remains of 100 % (the last
    // ones take the rounding); the shares stay in the cells.
    void DistributePercent(std::int32_t remaining);
    // Computes the autosize and fixed cells' widths and shares out the percentages; the sum of
    // the fixed widths.
    std::int64_t FixedWidth(const TwSTMLContext& context);
    // The width pass: every percent cell gets its share of the available width less the fixed
    // widths.
    void AssignWidths(const TwSTMLContext& context, std::int64_t available);

    // Padding plus border.
    std::int32_t Inset() const noexcept { return padding + border; }
    // Cell spacing times the gaps between cells.
    std::int64_t Spacing() const noexcept {
        return cells.empty() ? 0 : std::int64_t{cellSpacing} * std::int64_t(cells.size() - 1);
    }

    std::vector<std::unique_ptr<TwSTMLTableCell>> cells;
    TwSTMLSize height;
    std::int16_t padding = 0;
    std::uint8_t borderAlpha = 255;
    std::int16_t border = 0;
    std::int16_t cellSpacing = 0;
};

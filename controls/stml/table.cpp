// Table rows and cells: the width pass, measuring, layout and drawing.
#include "controls/stml/table.h"

#include <algorithm>

namespace {

// Largest 32-bit width. FixedWidth measures autosize cells against it, so that the limit given
// does not narrow their contents; the cell takes its inset off in 64 bits.
constexpr std::int32_t Unbounded = 2147483647;
constexpr std::int64_t WholePercent = 100;

// (value * 100 + p - 1) / p: the width of which value is p percent, rounded up.
std::int64_t WidthForShare(std::int64_t value, std::int64_t percent) {
    // Adding percent - 1 before dividing rounds up, so that AssignWidths, which rounds down, still
    // yields at least value. For 50 at 33 %: 5032 / 33 = 152, and 152 * 33 / 100 = 50, whereas 151
    // would give 49. Percent must not be 0; both callers test for that.
    return (value * WholePercent + percent - 1) / percent;
}

} // namespace

// --- Cell ---

TwSTMLTableCell::TwSTMLTableCell() {
    // The percent kind makes a new cell take a share of the row instead of counting as fixed.
    width.kind = TwSTMLSize::Percent;
}

TwSTMLTableCell::~TwSTMLTableCell() = default;

std::unique_ptr<TwSTMLItem> TwSTMLTableCell::Clone() const {
    return std::make_unique<TwSTMLTableCell>(*this);
}

// Takes and returns outer sizes; the container sees them less the inset on both sides. With
// padding 2 and border 1, a width of 100 leaves 94 for the contents, and contents 20 high give 26.
// Draw depends on the height stored here.
std::int32_t TwSTMLTableCell::Layout(const TwSTMLContext& context, std::int32_t w, std::int32_t h) {
    const std::int64_t inset = 2 * std::int64_t{Inset()};
    const std::int32_t inner =
        TwSTMLContainer::Layout(context, TwSTMLClamp(w - inset), TwSTMLClamp(h - inset));
    return layoutHeight = TwSTMLClamp(inner + inset);
}

std::int32_t TwSTMLTableCell::HeightForWidth(const TwSTMLContext& context, std::int32_t w,
                                             std::int32_t& usedWidth) {
    const std::int64_t inset = 2 * std::int64_t{Inset()};
    const std::int32_t inner =
        TwSTMLContainer::HeightForWidth(context, TwSTMLClamp(w - inset), usedWidth);
    // The container reports the width of the contents alone; callers expect the outer width.
    usedWidth = TwSTMLClamp(usedWidth + inset);
    return TwSTMLClamp(inner + inset);
}

std::int32_t TwSTMLTableCell::MinimalWidth(const TwSTMLContext& context) {
    std::int64_t widest = TwSTMLContainer::MinimalWidth(context);
    // A pixel or metric width is a lower bound for the contents, so it is compared before the
    // inset is added.
    if (!width.IsPercent()) {
        widest = std::max<std::int64_t>(widest, context.ResolveWidth(width));
    }
    return TwSTMLClamp(widest + 2 * std::int64_t{Inset()});
}

std::int32_t TwSTMLTableCell::LineHeight(const TwSTMLContext& context) {
    return TwSTMLClamp(TwSTMLContainer::LineHeight(context) + 2 * std::int64_t{Inset()});
}

void TwSTMLTableCell::Draw(const TwSTMLContext& context, std::int32_t x1, std::int32_t y1,
                           std::int32_t x2, std::int32_t y2, bool inverted) {
    const bool state = DrawBackground(context, x1, y1, x2, y2, inverted, border, borderAlpha);
    const std::int64_t inset = Inset();
    std::int64_t top = y1 + inset;
    const std::int64_t bottom = y2 - inset;
    // Distance from the first to the last pixel row of the contents as last laid out, hence the -
    // 1: y2 is inclusive. With y1 = 0, y2 = 99, inset 2 and layoutHeight 24, used is 19; centred
    // contents start at 49 - 9 = 40, bottom-aligned ones at 97 - 19 = 78.
    const std::int64_t used = std::int64_t{layoutHeight} - 2 * inset - 1;
    if (verticalAlignment == 1) {
        const std::int64_t y = (std::int64_t{y1} + y2) / 2 - used / 2;
        // Contents taller than the cell keep their top at the inset and run over the bottom
        // instead of starting above the cell.
        if (top < y) {
            top = y;
        }
    } else if (verticalAlignment == 2) {
        const std::int64_t y = bottom - used;
        if (y >= top) {
            top = y;
        }
    }
    DrawChildren(context, TwSTMLClamp(x1 + inset), TwSTMLClamp(top), TwSTMLClamp(x2 - inset),
                 state);
}

// --- Row ---

TwSTMLTableRow::TwSTMLTableRow(const TwSTMLTableRow& other)
    : TwSTMLItem(other), height(other.height), padding(other.padding),
      borderAlpha(other.borderAlpha), border(other.border), cellSpacing(other.cellSpacing) {
    cells.reserve(other.cells.size());
    for (const std::unique_ptr<TwSTMLTableCell>& cell : other.cells) {
        // Copies through the concrete type, because Clone returns the base item. Percentages
        // already written into a cell by DistributePercent go with the copy.
        cells.push_back(std::make_unique<TwSTMLTableCell>(*cell));
    }
}

TwSTMLTableRow::~TwSTMLTableRow() = default;

std::unique_ptr<TwSTMLItem> TwSTMLTableRow::Clone() const {
    return std::make_unique<TwSTMLTableRow>(*this);
}

// Dividing what is left by the cells still waiting hands out the whole remainder: 100 over three
// cells gives 33, then 67 / 2 = 33, then 34. Cells given a nonzero share no longer match the 0 %
// test, so repeated width passes leave them unchanged.
void TwSTMLTableRow::DistributePercent(std::int32_t remaining) {
    // Percentages above 100 leave nothing to share, not a negative share.
    remaining = std::max(remaining, 0);
    std::int32_t waiting = 0;
    for (const std::unique_ptr<TwSTMLTableCell>& cell : cells) {
        if (cell->width.IsPercent() && cell->width.value == 0 && !cell->autosize) {
            ++waiting;
        }
    }
    for (const std::unique_ptr<TwSTMLTableCell>& cell : cells) {
        if (waiting == 0) {
            break;
        }
        if (cell->width.IsPercent() && cell->width.value == 0 && !cell->autosize) {
            const std::int32_t share = remaining / waiting;
            cell->width.value = share;
            remaining -= share;
            --waiting;
        }
    }
}

std::int64_t TwSTMLTableRow::FixedWidth(const TwSTMLContext& context) {
    if (cells.empty()) {
        return 0;
    }
    std::int64_t fixed = 0;
    std::int64_t percent = 0;
    for (const std::unique_ptr<TwSTMLTableCell>& cell : cells) {
        // Autosize is tested first and wins over whatever kind of width the cell has.
        if (cell->autosize) {
            std::int32_t used = 0;
            // Only the used width matters here; the returned height is dropped. That width already
            // includes the inset, which the fixed branch below has to add itself.
            cell->HeightForWidth(context, Unbounded, used);
            cell->computedWidth = used;
            fixed += used;
        } else if (!cell->width.IsPercent()) {
            cell->computedWidth =
                TwSTMLClamp(std::int64_t{context.ResolveWidth(cell->width)} +
                            2 * std::int64_t{cell->padding} + 2 * std::int64_t{cell->border});
            fixed += cell->computedWidth;
        } else {
            percent += cell->width.value;
        }
    }
    // Runs after the loop because it needs the sum of all percentages already given.
    DistributePercent(TwSTMLClamp(WholePercent - percent));
    return fixed;
}

// The available width must already exclude the row's inset and spacing. FixedWidth has to run
// first, as it writes the percentages the loop reads. With 300 available, one fixed cell of 100
// and two 0 % cells, rest is 200 and each of the two gets 50 %, so 100. Division rounds down, so a
// few pixels may stay unassigned.
void TwSTMLTableRow::AssignWidths(const TwSTMLContext& context, std::int64_t available) {
    const std::int64_t rest = available - FixedWidth(context);
    for (const std::unique_ptr<TwSTMLTableCell>& cell : cells) {
        if (cell->width.IsPercent() && !cell->autosize) {
            cell->computedWidth = TwSTMLClamp(rest * cell->width.value / WholePercent);
        }
    }
}

std::int32_t TwSTMLTableRow::Layout(const TwSTMLContext& context, std::int32_t w, std::int32_t h) {
    const std::int64_t inset = 2 * std::int64_t{Inset()};
    AssignWidths(context, w - Spacing() - inset);
    std::int64_t tallest = 0;
    for (const std::unique_ptr<TwSTMLTableCell>& cell : cells) {
        tallest = std::max<std::int64_t>(
            tallest, cell->Layout(context, cell->computedWidth, TwSTMLClamp(h - inset)));
    }
    const std::int64_t contents = tallest + inset;
    std::int64_t result = contents;
    if (height.IsSet()) {
        if (height.IsPercent()) {
            // A percentage refers to the height offered: 50 % of 200 gives 100, but contents of
            // 120 win.
            result = std::max(contents, std::int64_t{h} * height.value / WholePercent);
        } else {
            // A fixed height is cut to the height offered before the contents can raise it: 80
            // requested with 60 offered and contents of 40 gives 60.
            result = std::max(contents, std::min<std::int64_t>(h, context.ResolveHeight(height)));
        }
    }
    return layoutHeight = TwSTMLClamp(result);
}

std::int32_t TwSTMLTableRow::HeightForWidth(const TwSTMLContext& context, std::int32_t w,
                                            std::int32_t& usedWidth) {
    // A fixed height needs no measuring of the cells at width w, so the minimal width is reported
    // as the used one.
    if (height.IsSet() && !height.IsPercent()) {
        usedWidth = MinimalWidth(context);
        return context.ResolveHeight(height);
    }
    const std::int64_t base = Spacing() + 2 * std::int64_t{Inset()};
    AssignWidths(context, w - base);
    std::int64_t tallest = 0;
    std::int64_t used = base;
    std::int64_t shareNeed = 0;
    for (const std::unique_ptr<TwSTMLTableCell>& cell : cells) {
        std::int32_t cellUsed = 0;
        tallest = std::max<std::int64_t>(
            tallest, cell->HeightForWidth(context, cell->computedWidth, cellUsed));
        if (!cell->width.IsPercent() || cell->autosize) {
            used += cell->computedWidth;
        } else if (cell->width.value > 0) {
            // All percent cells share the same rest, so the most demanding one decides and the
            // needs are not summed: 30 used at 25 % needs 120, 40 used at 50 % needs 80, so the
            // result is 120.
            shareNeed = std::max(shareNeed, WidthForShare(cellUsed, cell->width.value));
        }
    }
    usedWidth = TwSTMLClamp(used + shareNeed);
    return TwSTMLClamp(tallest + 2 * std::int64_t{Inset()});
}

std::int32_t TwSTMLTableRow::MinimalWidth(const TwSTMLContext& context) {
    // Must come before the loop: it turns 0 % cells into real shares, without which they would be
    // skipped below.
    const std::int64_t fixed = FixedWidth(context);
    std::int64_t need = 0;
    for (const std::unique_ptr<TwSTMLTableCell>& cell : cells) {
        if (cell->width.IsPercent() && !cell->autosize && cell->width.value > 0) {
            need = std::max(need, WidthForShare(cell->MinimalWidth(context), cell->width.value));
        }
    }
    return TwSTMLClamp(need + Spacing() + 2 * std::int64_t{Inset()} + fixed);
}

std::int32_t TwSTMLTableRow::LineHeight(const TwSTMLContext& context) {
    if (height.IsSet() && !height.IsPercent()) {
        return context.ResolveHeight(height);
    }
    std::int64_t tallest = 0;
    for (const std::unique_ptr<TwSTMLTableCell>& cell : cells) {
        tallest = std::max<std::int64_t>(tallest, cell->LineHeight(context));
    }
    return TwSTMLClamp(tallest + 2 * std::int64_t{Inset()});
}

void TwSTMLTableRow::Draw(const TwSTMLContext& context, std::int32_t x1, std::int32_t y1,
                          std::int32_t x2, std::int32_t y2, bool inverted) {
    const bool state = DrawBackground(context, x1, y1, x2, y2, inverted, border, borderAlpha);
    const std::int64_t inset = Inset();
    std::int64_t x = x1 + inset;
    // Widths are worked out again from the rectangle actually drawn, which may differ from the one
    // laid out. Its right edge is inclusive, hence the + 1: x1 = 0, x2 = 99 and inset 2 give 97 -
    // 2 + 1 = 96.
    AssignWidths(context, (x2 - inset) - x + 1 - Spacing());
    for (const std::unique_ptr<TwSTMLTableCell>& cell : cells) {
        cell->Draw(context, TwSTMLClamp(x), TwSTMLClamp(y1 + inset),
                   TwSTMLClamp(x + cell->computedWidth - 1), TwSTMLClamp(y2 - inset), state);
        x += cell->computedWidth + std::int64_t{cellSpacing};
    }
}

bool TwSTMLTableRow::IsMultiLine() const {
    return std::any_of(
        cells.begin(), cells.end(),
        [](const std::unique_ptr<TwSTMLTableCell>& cell) { return cell->IsMultiLine(); });
}

// The areas graph: row layout and drawing of the bands, and their stored form.
#include "graphs/areas_graph.h"

#include "controls/core/style.h"
#include "foundation/core/exception.h"
#include "foundation/format/format.h"
#include "foundation/string/conversion.h"
#include "graphs/graph_editor.h"
#include "windows/drawer.h"
#include "windows/text_layout.h"
#include "xml/xml_item.h"

#include <algorithm>
#include <climits>
#include <cmath>

namespace {

// log10 of 20 Hz and 20 kHz: the range of the area values.
constexpr double LogLowest = 1.3010299956639813;
// The two ends are exactly three decades apart, so a frequency's place in the range is (log10 -
// LogLowest) / 3: 200 Hz lies at one third.
constexpr double LogHighest = 4.301029995663981;
// Differences below this count as equal when deciding what to store.
constexpr double StoreTolerance = 1e-50;
// Converting a double outside the integer's range is undefined in C++. This bound is below the
// 32-bit limit of about 2.147e9, so a clamped value, infinity included, converts properly.
constexpr double PixelLimit = 1e9;

// Halves go up, also below zero: 2.5 gives 3 and -2.5 gives -2, where std::round would give -3.
// NaN passes through std::clamp unchanged, so it is replaced by 0 first.
std::int32_t RoundHalfUp(double value) noexcept {
    const double clamped = std::isnan(value) ? 0.0 : std::clamp(value, -PixelLimit, PixelLimit);
    const double floor = std::floor(clamped);
    return static_cast<std::int32_t>(clamped - floor >= 0.5 ? floor + 1.0 : floor);
}

// Cuts toward zero, so -2.7 gives -2, with the same treatment of NaN and huge values as
// RoundHalfUp.
std::int32_t Truncate(double value) noexcept {
    return static_cast<std::int32_t>(
        std::isnan(value) ? 0.0 : std::clamp(value, -PixelLimit, PixelLimit));
}

// The fallback stands in only for a missing attribute; one that is present goes to the parser
// whatever its text.
std::int32_t ReadInt(const TwXMLItem& item, const char* name, std::int32_t fallback) {
    const TwAttribute* attribute = item.FindAttribute(name);
    return attribute != nullptr ? static_cast<std::int32_t>(ParseInteger(item.GetAttribute(name)))
                                : fallback;
}

template <typename Value>
void StoreOrLoadItem(typename TwAreasGraphT<Value>::Item& area, TwXMLItem& item, bool store) {
    if (store) {
        area.minimum.Store(*item.AddSubItem("Min"));
        area.maximum.Store(*item.AddSubItem("Max"));
        item.SetAttribute("Color", AreaColorToText(area.color));
        item.SetAttributeInt("Enabled", area.enabled);
        item.SetAttributeInt("Row", area.row);
        item.SetAttributeInt("Height", area.height);
        item.SetAttribute("Name", area.name);
        return;
    }
    // Each part is optional on loading. What is missing keeps the value the area already has,
    // which for a newly added area is the constructor's default.
    if (TwXMLItem* minimum = item.FindSubItem("Min")) {
        area.minimum.Load(*minimum);
    }
    if (TwXMLItem* maximum = item.FindSubItem("Max")) {
        area.maximum.Load(*maximum);
    }
    // An area without a colour keeps the default one rather than turning opaque black.
    if (item.FindAttribute("Color") != nullptr) {
        area.color = AreaColorFromText(item.GetAttribute("Color"));
    }
    // A missing attribute means visible, and gives 1 here rather than the 3 that a new area starts
    // with.
    area.enabled = ReadInt(item, "Enabled", 1);
    area.row = ReadInt(item, "Row", area.row);
    area.height = ReadInt(item, "Height", area.height);
    if (item.FindAttribute("Name") != nullptr) {
        area.name = item.GetAttribute("Name");
    }
}

} // namespace

TwString AreaColorToText(TwColor colour) {
    return TwFormat::Format("{0x;02}{1x;02}{2x;02}{3x;02}", colour.red, colour.green, colour.blue,
                            colour.alpha);
}

TwColor AreaColorFromText(const TwString& text) {
    constexpr int Base = 16;
    constexpr int FullLength = 8;
    const auto value = static_cast<std::uint32_t>(ParseInteger(text, Base));
    if (text.GetLength() == FullLength) {
        // The initialisers run blue, green, red, alpha, the reverse of the text's colour digits.
        // "FF000064" gives red 255, green 0, blue 0 and alpha 100, so the text from
        // AreaColorToText reads back to the same colour.
        return {static_cast<std::uint8_t>(value >> 8), static_cast<std::uint8_t>(value >> 16),
                static_cast<std::uint8_t>(value >> 24), static_cast<std::uint8_t>(value)};
    }
    // Without alpha digits the colour sits eight bits lower: "FF8000" gives red 255, green 128,
    // blue 0.
    return {static_cast<std::uint8_t>(value), static_cast<std::uint8_t>(value >> 8),
            static_cast<std::uint8_t>(value >> 16), 255};
}

TwColor AreaLineColor(TwColor colour, std::uint8_t alpha) {
    std::uint8_t hue = 0;
    std::uint8_t saturation = 0;
    std::uint8_t value = 0;
    colour.ToHSV(hue, saturation, value);
    // Dark colours get a light line, bright ones a dark line, the middle the far end.
    constexpr int Dark = 76;
    constexpr int Middle = 128;
    constexpr int Light = 180;
    // Hue and saturation stay as they are. For the value, 0 becomes 180 and 75 becomes 255, 76 to
    // 127 become 255, 128 to 179 become 0, and 255 becomes 75. Dark and Light add up to 256, so
    // the addition just fits a byte; raising either one would make it wrap.
    if (value < Dark) {
        value = static_cast<std::uint8_t>(value + Light);
    } else if (value < Middle) {
        value = 255;
    } else if (value < Light) {
        value = 0;
    } else {
        value = static_cast<std::uint8_t>(value - Light);
    }
    TwColor line = colour;
    line.FromHSV(hue, saturation, value);
    line.alpha = alpha;
    return line;
}

// The two values point at the logarithms inside the same Item, so an Item must never move in
// memory. That is why the list holds them through unique_ptr.
template <typename Value>
TwAreasGraphT<Value>::Item::Item()
    : minimum(&minimumLog, LogLowest, LogHighest), maximum(&maximumLog, LogLowest, LogHighest) {}

// The returned reference stays valid while the list grows, because only the pointers move. It ends
// when the area is removed or a load replaces the list.
template <typename Value>
typename TwAreasGraphT<Value>::Item& TwAreasGraphT<Value>::AddArea() {
    items.push_back(std::make_unique<Item>());
    return *items.back();
}

template <typename Value>
void TwAreasGraphT<Value>::RemoveArea(std::int32_t index) {
    if (index < 0 || index >= static_cast<std::int32_t>(items.size())) {
        TwThrowTranslated("Index out of range.");
    }
    items.erase(items.begin() + index);
}

template <typename Value>
void TwAreasGraphT<Value>::Draw(TwGraphEditor& editor, TwDrawer& drawer) {
    TwLocker locker(lock);
    if (items.empty()) {
        return;
    }
    const TwRect& area = editor.GetGraphArea();
    double pitch = editor.ScaleY(rowHeight);
    const double gap = editor.ScaleY(0);
    // Inverting and maximizing work on usedRow, computed afresh for each paint, so the row the
    // user set and the stored form are unaffected.
    for (const std::unique_ptr<Item>& item : items) {
        item->usedRow = item->row;
    }
    if (invertRows || maximizeRows) {
        std::int32_t top = INT_MIN;
        std::int32_t bottomRow = INT_MAX;
        for (const std::unique_ptr<Item>& item : items) {
            if (item->enabled != 0) {
                top = std::max(top, item->row + item->height);
                bottomRow = std::min(bottomRow, item->row);
            }
        }
        // No enabled area has touched the start values, so there is nothing to draw, and the row
        // arithmetic below would overflow with them.
        if (top == INT_MIN) {
            return;
        }
        for (const std::unique_ptr<Item>& item : items) {
            if (invertRows) {
                // Mirrors the area within the occupied rows. With one area in row 0 of height 1
                // and another in row 1 of height 2, top is 3 and bottomRow 0: the first moves to
                // row 2 and the second to row 0.
                item->usedRow = top + bottomRow - item->row - item->height;
            }
            if (maximizeRows) {
                // Shifts the lowest occupied row to 0, so that empty rows beneath the areas take
                // no space.
                item->usedRow -= bottomRow;
            }
        }
        if (maximizeRows) {
            const double span = static_cast<double>(top) - bottomRow;
            // The span is 0 when the enabled areas have no height, and the division has to be
            // skipped. Otherwise the height left after the gaps is shared: 300 pixels, three rows
            // and a gap of 6 give (300 - 12) / 3 = 96.
            if (span > 0.0) {
                pitch = (area.bottom - area.top - gap * (span - 1.0)) / span;
            }
        }
    }
    // Row offsets are subtracted from base and y grows downward, so a positive pitch stacks the
    // rows upward from the bottom edge. Starting at the top edge with the pitch negated makes them
    // run downward.
    double base = area.bottom;
    if (fromTop) {
        base = area.top;
        pitch = -pitch;
    }
    const double step = pitch + gap;
    TwRect previous;
    // The earlier clip is kept and put back after the loop. A return added between these points
    // would leave the drawer clipped to the graph's area.
    drawer.GetClipRect(previous);
    TwRect clip;
    drawer.SetClipRect(clip.Intersect(previous, area));
    TwStyle* style = editor.GetStyle();
    TwFont* font = style != nullptr
                       ? style->GetFont(TwStdFont::Small, &editor, editor.GetDrawState())
                       : nullptr;
    // A loaded opacity is not checked on reading, so it is limited here before the conversion to a
    // byte. The default 0.5 gives 127.
    const double shown = std::isnan(opacity) ? DefaultOpacity : std::clamp(opacity, 0.0, 1.0);
    const auto alpha = static_cast<std::uint8_t>(shown * 255.0);
    const double viewSpan = editor.GetViewXMax() - editor.GetViewXMin();
    // The view's ends are fractions of the whole range, as u is. For 100 Hz the logarithm is 2 and
    // u about 0.233; with the full range in view and 300 pixels starting at 0, the column is 69. A
    // view span of zero yields infinity or NaN, which Truncate turns into a finite number.
    auto column = [&](double logFrequency) {
        const double u = (logFrequency - LogLowest) / (LogHighest - LogLowest);
        return Truncate(area.left +
                        (area.right - area.left) * (u - editor.GetViewXMin()) / viewSpan);
    };
    for (const std::unique_ptr<Item>& item : items) {
        if (item->enabled == 0) {
            continue;
        }
        const std::int32_t a = column(item->minimumLog);
        const std::int32_t b = column(item->maximumLog);
        // Both edges are rounded as multiples of the step instead of rounding a height. The end of
        // one area and the start of the next are then the same number, so touching areas neither
        // overlap nor leave a seam.
        const std::int32_t e0 = RoundHalfUp(item->usedRow * step);
        const std::int32_t e1 = RoundHalfUp((item->usedRow + item->height) * step);
        // The edges are sorted because a range may be entered with its minimum above its maximum,
        // and because a negative step puts e1 on the other side of e0.
        const TwRect band{std::min(a, b), Truncate(std::min(base - e1, base - e0)), std::max(a, b),
                          Truncate(std::max(base - e1, base - e0))};
        TwColor fill = item->color;
        // Scales the graph's opacity by the area's own alpha. Adding 1 makes 255 leave it
        // unchanged; 127 with an area alpha of 100 gives 127 * 101 / 256 = 50. The line and the
        // name use the unscaled opacity, so they stay visible on a faint band.
        fill.alpha = static_cast<std::uint8_t>(alpha * (item->color.alpha + 1) / 256);
        drawer.FillRectangle(band.left, band.top, band.right, band.bottom, fill,
                             TwColorOp::Alphablend);
        const TwColor line = AreaLineColor(item->color, alpha);
        drawer.Rectangle(band.left, band.top, band.right, band.bottom, line, TwColorOp::Alphablend);
        drawer.AlignedTextOut(font, band.left + 1, band.top + 1, band.right - 1, band.bottom - 1,
                              item->name, TwTextAlignCentre | TwTextAlignMiddle, line,
                              TwColorOp::Alphablend);
    }
    drawer.SetClipRect(previous);
}

// Takes the lock itself, unlike AddArea and RemoveArea, and holds it throughout, so a paint sees
// either the old list or the complete new one.
template <typename Value>
void TwAreasGraphT<Value>::StoreOrLoadSettings(TwXMLItem& item, bool store) {
    TwLocker locker(lock);
    if (store) {
        for (const std::unique_ptr<Item>& area : items) {
            StoreOrLoadItem<Value>(*area, *item.AddSubItem("Item"), true);
        }
        // The default is left out, and loading puts DefaultRowHeight in its place. Changing that
        // constant would therefore change how presets without the attribute look.
        if (rowHeight != DefaultRowHeight) {
            item.SetAttributeInt("RowHeight", rowHeight);
        }
        const std::pair<const char*, bool> flags[] = {
            {"FromTop", fromTop}, {"InvertRows", invertRows}, {"MaximizeRows", maximizeRows}};
        for (const auto& [name, on] : flags) {
            if (on) {
                item.SetAttributeInt(name, 1);
            } else {
                // A missing flag reads as off, so switching one off means removing whatever the
                // item held before.
                item.RemoveAttribute(name);
            }
        }
        // The negated comparison also stores a NaN, for which a plain "greater than" test would be
        // false.
        if (!(std::abs(opacity - DefaultOpacity) < StoreTolerance)) {
            item.SetAttributeDouble("Alpha", opacity);
        }
        return;
    }
    items.clear();
    for (TwXMLItem* sub : item.GetSubItems()) {
        // Sub-items with other names are skipped. An "Item" without content still adds an area,
        // with the defaults.
        if (TwString::Compare(sub->name, TwString("Item")) == 0) {
            StoreOrLoadItem<Value>(AddArea(), *sub, false);
        }
    }
    rowHeight = ReadInt(item, "RowHeight", DefaultRowHeight);
    fromTop = ReadInt(item, "FromTop", 0) != 0;
    invertRows = ReadInt(item, "InvertRows", 0) != 0;
    // A missing attribute means off here, although a newly created graph starts with this flag on.
    maximizeRows = ReadInt(item, "MaximizeRows", 0) != 0;
    opacity = item.FindAttribute("Alpha") != nullptr ? StringToDouble(item.GetAttribute("Alpha"))
                                                     : DefaultOpacity;
}

void AreasGraphLoadSettings(TwAreasGraph& graph, TwXMLItem& item, bool store) {
    graph.StoreOrLoadSettings(item, store);
}

// The member bodies are defined in this source file, so other sources can link only against the
// instantiations listed here. Another value type needs its own line.
template class TwAreasGraphT<TwValueFrequencyLog>;

// Envelope presets: the envelope's stored form with its ranges, and the picture of a row.
#include "graphs/envelope/envelope_presets.h"

#include "controls/core/control.h"
#include "envelopes/envelope_computer.h"
#include "foundation/core/exception.h"
#include "foundation/string/conversion.h"
#include "foundation/sync/lock.h"
#include "graphs/envelope/detail/envelope_graph_support.h"
#include "windows/bitmap.h"
#include "xml/store_context.h"
#include "xml/values/content.h"
#include "xml/xml_item.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <memory>

namespace {
// Matches, draws, saves and loads envelope presets that are tied to the envelope's four range
// values. Saving writes the ranges as attributes and then the envelope's settings into the same
// item. The row picture compares those attributes with the graph's current ranges, loads the item
// into a local envelope, builds a computer from it and rasterises the curve. The picture path
// holds the graph's lock just long enough to copy the ranges, so drawing does not block other
// users of the envelope.
constexpr const char* RangeNames[4] = {"minx", "maxx", "miny", "maxy"};
constexpr std::int32_t PictureDesignSize = 48;

// The order must follow RangeNames, because the comparison and the writer pair the two arrays by
// index.
std::array<double, 4> RangesOf(const TwEnvelope& envelope) {
    return {envelope.minimumX, envelope.maximumX, envelope.minimumY, envelope.maximumY};
}

bool HasRanges(TwXMLItem& preset, const std::array<double, 4>& ranges) {
    for (std::size_t i = 0; i < ranges.size(); ++i) {
        const TwAttribute* attribute = preset.FindAttribute(RangeNames[i]);
        // The comparison has no tolerance, which relies on StorePreset writing the attributes with
        // SetAttributeExactDouble. A single missing attribute is enough to reject the preset.
        if (attribute == nullptr || StringToDouble(attribute->value) != ranges[i]) {
            return false;
        }
    }
    return true;
}

// The curve as an alpha mask: one opaque pixel per row it passes in each column.
std::shared_ptr<TwBitmap> DrawPicture(const TwEnvelopeComputer& source, const TwEnvelope& envelope,
                                      std::int32_t width, std::int32_t height) {
    auto bitmap = std::make_shared<TwBitmap>();
    bitmap->Create(TwSize{width, height}, false);
    TwColor* pixels = bitmap->GetPixels();
    // Starting fully transparent makes the early return below yield a valid, empty picture.
    std::fill(pixels, pixels + static_cast<std::ptrdiff_t>(width) * height,
              TwColor{255, 255, 255, 0});
    // Rewind and Seek run on a working copy, since the source is const.
    TwEnvelopeComputer computer = source;
    const double spanX = envelope.maximumX - envelope.minimumX;
    const double spanY = envelope.maximumY - envelope.minimumY;
    // Keeps the divisions by width - 1 and by the spans defined; the negated comparisons also
    // catch NaN ranges.
    if (width < 2 || height < 2 || !(spanX > 0.0) || !(spanY > 0.0)) {
        return bitmap;
    }
    auto rowAt = [&](double column) {
        // With a width of 48, column 0 falls on minimumX and column 47 on maximumX. A value at
        // maximumY gives row 0, one at minimumY the bottom row.
        const double x = envelope.minimumX + spanX * column / (width - 1);
        computer.Rewind(x);
        const double v = std::clamp((computer.Seek(x) - envelope.minimumY) / spanY, 0.0, 1.0);
        return (1.0 - v) * (height - 1);
    };
    for (std::int32_t column = 0; column < width; ++column) {
        // Sampling half a column to either side makes neighbours share a boundary (column 10 ends
        // at 10.5, where column 11 begins), so steep parts stay connected.
        const double left = rowAt(std::max(0.0, column - 0.5));
        const double right = rowAt(std::min(width - 1.0, column + 0.5));
        // Rounding outwards, rows 20.3 and 22.6 light pixels 20 to 23.
        const auto low = static_cast<std::int32_t>(std::floor(std::min(left, right)));
        const auto high = static_cast<std::int32_t>(std::ceil(std::max(left, right)));
        for (std::int32_t row = std::max(0, low); row <= std::min(height - 1, high); ++row) {
            pixels[static_cast<std::ptrdiff_t>(row) * width + column].alpha = 255;
        }
    }
    return bitmap;
}
} // namespace

bool TwPresetOperations<TwEnvelopeGraph>::GetPresetContent(TwEnvelopeGraph& graph,
                                                           TwXMLItem& preset, TwContentRef& content,
                                                           TwControl* window) {
    TwEnvelope envelope;
    {
        TwEnvelopeGraphDetail::TwOptionalLockGuard guard(graph.GetLock());
        envelope.minimumX = graph.GetEnvelope()->minimumX;
        envelope.maximumX = graph.GetEnvelope()->maximumX;
        envelope.minimumY = graph.GetEnvelope()->minimumY;
        envelope.maximumY = graph.GetEnvelope()->maximumY;
    }
    if (!HasRanges(preset, RangesOf(envelope))) {
        return false;
    }
    TwEnvelopeComputer computer;
    try {
        TwStoreContext context(false, &preset);
        // Fills the local envelope from the item, so the graph's own envelope is not changed by
        // drawing a row.
        envelope.StoreSettings(context);
        computer.Build(envelope);
    } catch (const TwException&) {
        return false;
    }
    const std::int32_t width =
        window != nullptr ? window->ScaleX(PictureDesignSize) : PictureDesignSize;
    const std::int32_t height =
        window != nullptr ? window->ScaleY(PictureDesignSize) : PictureDesignSize;
    std::shared_ptr<TwBitmap> bitmap = DrawPicture(computer, envelope, width, height);
    content = TwContentRef::FromBitmap(bitmap.get(), 0);
    TwContentData& data = content.MakeUnique();
    data.imageKind = TwContentImageMask;
    // The content shares ownership of the bitmap, which would otherwise die with the local
    // pointer.
    data.keptBitmap = std::move(bitmap);
    return true;
}

bool TwPresetOperations<TwEnvelopeGraph>::StorePreset(TwEnvelopeGraph& graph, TwXMLItem& preset,
                                                      int /*presetCount*/, TwControl* /*parent*/,
                                                      bool /*replacing*/) {
    TwEnvelopeGraphDetail::TwOptionalLockGuard guard(graph.GetLock());
    TwEnvelope& envelope = *graph.GetEnvelope();
    // Ranges and settings are read under one lock, so they belong to the same state of the
    // envelope.
    const std::array<double, 4> ranges = RangesOf(envelope);
    for (std::size_t i = 0; i < ranges.size(); ++i) {
        preset.SetAttributeExactDouble(RangeNames[i], ranges[i]);
    }
    TwStoreContext context(true, &preset);
    envelope.StoreSettings(context);
    return true;
}

bool TwPresetOperations<TwEnvelopeGraph>::LoadPreset(TwEnvelopeGraph& graph, TwXMLItem& preset,
                                                     TwControl* /*control*/) {
    {
        TwEnvelopeGraphDetail::TwOptionalLockGuard guard(graph.GetLock());
        TwStoreContext context(false, &preset);
        graph.GetEnvelope()->StoreSettings(context);
    }
    // Posted after the guard's scope has ended, so handlers do not run inside this lock.
    graph.PostChange();
    return true;
}

// TwPullPointGraph: a graph of draggable points (the equalizer's bands) with the tests that find
// the point, width handle or level handle under the pointer, and the deferred selection
// notification.
#pragma once

#include "controls/core/control.h"
#include "foundation/event/event.h"
#include "graphs/graph.h"
#include "windows/windows.h"

#include <cmath>
#include <cstdint>
#include <memory>
#include <vector>

// Whether a point of the equalizer's filter type (0 "Peak" ... 8 "Notch") has width handles or
// level handles; the type's stored name, empty for an index without one.
bool BandTypeHasWidthHandle(std::int32_t type) noexcept;
bool BandTypeHasLevelHandle(std::int32_t type) noexcept;
TwString BandTypeName(std::int32_t type);

// A point in graph units; P of the graph derives from it.
struct TwPullPoint {
    double x = 0.0;
    double y = 0.0;
    std::uint8_t selected = 0;
    std::int32_t type = 0;
};

// The owning list of points.
template <typename P>
class TwPullPointList {
public:
    std::vector<std::unique_ptr<P>> points;
};

// Drawing and dragging belong to the owner; this holds the hit tests (pixel coordinates of the
// editor). GUI thread.
template <typename List>
class TwPullPointGraph : public List, public TwGraphWithRangesBase<0, 1, 0, 1> {
public:
    static constexpr std::uint32_t PendingNotifyFlag = 64;
    static constexpr std::uint32_t NotifyAtOnceFlag = 128;
    static constexpr std::uint32_t LeftOfHandleFlag = 256;
    static constexpr std::uint32_t LevelHandlesFlag = 1024;
    static constexpr std::uint32_t LevelAboveFlag = 2048;
    static constexpr std::uint32_t LevelBelowFlag = 4096;
    // How far handles reach beyond the hit radius, in pixels.
    static constexpr std::int32_t HandleReach = 50;

    struct Pixel {
        std::int32_t x;
        std::int32_t y;
    };

    // The point's pixel; non-finite coordinates land far outside every area.
    Pixel PixelOf(const TwPullPoint& point) const noexcept {
        auto truncate = [](double value) {
            constexpr double Limit = 1e9;
            return static_cast<std::int32_t>(
                std::isnan(value) ? -Limit : std::fmax(-Limit, std::fmin(Limit, value)));
        };
        return {truncate(transform.XToPixel(point.x)), truncate(transform.YToPixel(point.y))};
    }

    // The first selected point within the radius, else the last one in list order; -1 for none.
    std::int32_t PointIndexAt(TwGraphEditor&, std::int32_t px, std::int32_t py) const noexcept {
        std::int32_t found = -1;
        for (std::size_t i = 0; i < this->points.size(); ++i) {
            const Pixel p = PixelOf(*this->points[i]);
            if (std::abs(p.x - px) <= radius && std::abs(p.y - py) <= radius) {
                if (this->points[i]->selected != 0) {
                    return static_cast<std::int32_t>(i);
                }
                found = static_cast<std::int32_t>(i);
            }
        }
        return found;
    }

    auto* PointAt(TwGraphEditor& editor, std::int32_t px, std::int32_t py) const noexcept {
        const std::int32_t index = PointIndexAt(editor, px, py);
        return index < 0 ? nullptr : this->points[static_cast<std::size_t>(index)].get();
    }

    // The first selected point with a width handle within reach sideways; rememberSide records
    // whether the pointer is left of the point.
    std::int32_t WidthHandleAt(std::int32_t px, std::int32_t py, bool rememberSide) noexcept {
        for (std::size_t i = 0; i < this->points.size(); ++i) {
            const TwPullPoint& point = *this->points[i];
            if (point.selected == 0 || !BandTypeHasWidthHandle(point.type)) {
                continue;
            }
            const Pixel p = PixelOf(point);
            if (std::abs(p.y - py) <= radius && std::abs(p.x - px) <= radius + HandleReach) {
                if (rememberSide) {
                    SetGraphFlag(LeftOfHandleFlag, px < p.x);
                }
                return static_cast<std::int32_t>(i);
            }
        }
        return -1;
    }

    // Only with level handles on: the first selected point with a level handle above or below
    // it (as the flags say) within reach.
    std::int32_t LevelHandleAt(std::int32_t px, std::int32_t py) noexcept {
        if (!HasGraphFlag(LevelHandlesFlag)) {
            return -1;
        }
        for (std::size_t i = 0; i < this->points.size(); ++i) {
            const TwPullPoint& point = *this->points[i];
            if (point.selected == 0 || !BandTypeHasLevelHandle(point.type)) {
                continue;
            }
            const Pixel p = PixelOf(point);
            if (std::abs(p.x - px) > radius) {
                continue;
            }
            const std::int32_t d = p.y - py;
            const bool above = HasGraphFlag(LevelAboveFlag) && d >= 0 && d <= radius + HandleReach;
            const bool below =
                HasGraphFlag(LevelBelowFlag) && -d >= 0 && -d <= radius + HandleReach;
            if (above || below) {
                SetGraphFlag(LeftOfHandleFlag, true);
                return static_cast<std::int32_t>(i);
            }
        }
        return -1;
    }

    // Until notifications go out at once, the value waits as the pending selection; then a
    // notify request posts the selection event with the graph and the value.
    void SetSelection(bool notify, std::int32_t value) {
        if (!HasGraphFlag(NotifyAtOnceFlag)) {
            pendingSelection = value;
            SetGraphFlag(PendingNotifyFlag, notify);
            return;
        }
        if (notify) {
            TwOnItemParams<TwObject*> params;
            params.item = this;
            params.value = value;
            selectionEvent.Post(TwControl::GetWindows(), params);
        }
    }

    std::int32_t radius = 6;
    std::int32_t pendingSelection = -1;
    TwOnItem<TwObject*> changeEvent;
    // Carries the graph as the item and the selection as the value.
    TwOnItem<TwObject*> selectionEvent;
};

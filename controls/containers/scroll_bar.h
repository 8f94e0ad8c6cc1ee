// TwScrollBar: the integer scroll bar: a range, a page and a position, with its keys, wheel and
// thumb arithmetic.
#pragma once

#include "controls/core/control.h"

#include <cstdint>

// The orientation is the control type (hscrollbar or vscrollbar). Every setter keeps the
// position in [minimum, maximum - page size + 1]; a set notify argument posts the notification
// after a change. The style draws the bar and hands its mouse presses to TrackMouse with the
// lengths of its arrow zones and of the shortest thumb. GUI thread.
class TwScrollBar : public TwControl {
public:
    static constexpr std::int32_t Horizontal = 1;
    static constexpr std::int32_t Vertical = 0;

    // Orientation 1 (Horizontal) is horizontal, any other value vertical. The numbers are stored
    // as given, then the position goes through SetPosition without notification. Never a tab
    // stop. The XML creator's bar is vertical over 0 to 100 with page 10 and increase 1.
    TwScrollBar(TwControl* parent, const TwString& name, std::int32_t orientation = Vertical,
                std::int32_t minimum = 0, std::int32_t maximum = 100, std::int32_t position = 0,
                std::int32_t pageSize = 10, std::int32_t increase = 1);

    // "vertical" (absent: vertical), then "mmin", "mmax", "pagesize", "increase", "position"
    // stored as they stand.
    void LoadFromXml(TwXMLItem& element) override;
    std::int32_t OnEvent(const TwSystemEvent& event) override;
    // The style's answer from the bar's geometry.
    std::int32_t HitTest(std::int32_t x, std::int32_t y, TwCursor*& cursorOverride) override;
    // The control state, then "mmin", "mmax", "pos", "pagesize".
    bool SaveState(TwXMLItem& element) override;
    // The control state, then the four numbers (the current ones where absent) through SetRange.
    void LoadState(TwXMLItem& element) override;

    bool IsHorizontal() const noexcept { return GetControlType() == TwControlType::HScrollBar; }

    std::int32_t GetPosition() const noexcept { return position; }
    std::int32_t GetPageSize() const noexcept { return pageSize; }
    std::int32_t GetMinimum() const noexcept { return minimum; }
    std::int32_t GetMaximum() const noexcept { return maximum; }
    // The step of a line (LineUp, LineDown, the arrow zones and the wheel).
    std::int32_t GetIncrease() const noexcept { return increase; }
    // Stored as given; the position is not touched.
    void SetIncrease(std::int32_t newIncrease) noexcept { increase = newIncrease; }
    // First and last pixel of the thumb along the bar, from the last ComputeThumb.
    std::int32_t GetThumbStart() const noexcept { return thumbStart; }
    std::int32_t GetThumbEnd() const noexcept { return thumbEnd; }
    // Whether the thumb is grabbed, and the pixels from the thumb start to where it was grabbed
    // (-1 without a drag).
    bool IsDragging() const noexcept { return dragging; }
    std::int32_t GetDragOffset() const noexcept { return dragOffset; }

    // The checked setter: the page limited to the range's count (at least 0), the position to
    // the range; the bar is enabled exactly when there is something to scroll. Notifies even
    // when nothing changed.
    void SetRange(std::int32_t newMinimum, std::int32_t newMaximum, std::int32_t newPosition,
                  std::int32_t newPageSize, bool notify);
    // SetRange(0, 100, 0, 100), then disabled.
    void Reset(bool notify);
    // Clamped into the range; invalidates and notifies only when the position changed.
    void SetPosition(std::int32_t newPosition, bool notify);
    void LineUp(bool notify);
    void LineDown(bool notify);
    void PageUp(bool notify);
    void PageDown(bool notify);
    void ScrollToMinimum(bool notify);
    void ScrollToMaximum(bool notify);

    // The bar's length along its axis (the collapsed size while collapsed and not 0).
    std::int32_t GetBarLength() const noexcept;
    // Sets thumbStart and thumbEnd for arrow zones of arrowLength pixels and a thumb of at least
    // minimalThumb pixels. The style calls it before it draws the bar.
    void ComputeThumb(std::int32_t arrowLength, std::int32_t minimalThumb);
    // The track logic of a press, release or move (the style's scroll-bar mouse operation):
    // a press in an arrow zone steps a line, a press on the free track a page, a press on the
    // thumb grabs it; a move drags the grabbed thumb; a release lets it go. Every position
    // change notifies. Returns 1.
    std::int32_t TrackMouse(const TwSystemEvent& event, std::int32_t arrowLength,
                            std::int32_t minimalThumb);
    // The cursor at the point (control coordinates): "move" while dragging or on the thumb,
    // "link" on an arrow zone, "arrow" elsewhere on the track.
    TwStdCursor::Value TrackCursor(std::int32_t x, std::int32_t y, std::int32_t arrowLength,
                                   std::int32_t minimalThumb);

private:
    std::int32_t position = 0;
    std::int32_t pageSize = 0;
    std::int32_t minimum = 0;
    std::int32_t maximum = 0;
    std::int32_t increase = 1;
    std::int32_t thumbStart = 0;
    std::int32_t thumbEnd = 0;
    std::int32_t dragOffset = -1;
    bool dragging = false;

    // SetPosition in 64 bits, so that steps near the ends of the integer range cannot wrap.
    void MoveTo(std::int64_t target, bool notify);
    // The point (control coordinates) along the bar's axis, clamped to the bar.
    std::int32_t AlongBar(std::int32_t x, std::int32_t y) const noexcept;
};

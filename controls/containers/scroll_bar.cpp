// The scroll bar: its range arithmetic, keys and wheel, thumb computation and track logic,
// XML attributes and stored state.
#include "controls/containers/scroll_bar.h"

#include "controls/core/control_state.h"
#include "windows/virtual_keys.h"
#include "windows/window_system.h"
#include "xml/xml_item.h"

#include <algorithm>
#include <climits>
#include <cmath>

namespace {

// Keeps an integer position within a range and turns keys, wheel and mouse into changes of it.
// Steps, paging and dragging end in MoveTo, which limits the target, repaints and notifies;
// SetRange replaces range, page and position together. Mouse events go to the style, which calls
// back into TrackMouse and TrackCursor with its own arrow and thumb sizes. Both use ComputeThumb
// to translate the position into pixels, and a drag translates pixels back into a position.
bool IsScrollKey(int key) noexcept {
    return key >= TwVirtualKey::PageUp && key <= TwVirtualKey::Down;
}

// Rounds half up: the floor, plus one when the fraction is at least one half.
std::int64_t RoundHalfUp(double value) noexcept {
    // Halves go up for negative values too: 2.5 gives 3, and -2.5 has the floor -3 and the
    // fraction 0.5, which gives -2.
    const double floor = std::floor(value);
    return static_cast<std::int64_t>(floor) + (value - floor >= 0.5 ? 1 : 0);
}

std::int32_t ReadInt(const TwXMLItem& element, const char* name, std::int32_t current) {
    return TwReadStateInt(element, TwString(name), current, INT_MIN, INT_MAX);
}

} // namespace

TwScrollBar::TwScrollBar(TwControl* parent, const TwString& name, std::int32_t orientation,
                         std::int32_t minimumValue, std::int32_t maximumValue,
                         std::int32_t positionValue, std::int32_t pageSizeValue,
                         std::int32_t increaseValue)
    : TwControl(parent, name), pageSize(pageSizeValue), minimum(minimumValue),
      maximum(maximumValue), increase(increaseValue) {
    GetFlags().SetTabStop(false);
    GetFlags().SetBarePosition(true);
    GetFlags().SetHighlightOnHover(true);
    GetFlags().SetUseParentHelp(true);
    SetLayoutPlacement(0);
    // SetOrientation takes 2 for vertical although the class constant Vertical is 0, so the
    // argument is mapped rather than passed on.
    SetOrientation(orientation == Horizontal ? Horizontal : 2);
    // Must come after the range and page are stored, since the limits are computed from them. A
    // position of 95 over 0 to 100 with page 10 becomes 91.
    SetPosition(positionValue, false);
}

void TwScrollBar::LoadFromXml(TwXMLItem& element) {
    TwControl::LoadFromXml(element);
    const bool vertical = TwReadStateFlag(element, TwString("vertical"), true);
    SetOrientation(vertical ? 2 : Horizontal);
    minimum = ReadInt(element, "mmin", minimum);
    maximum = ReadInt(element, "mmax", maximum);
    pageSize = ReadInt(element, "pagesize", pageSize);
    increase = ReadInt(element, "increase", increase);
    // The attribute here is "position", while the saved state uses "pos". The numbers bypass
    // SetRange, so neither the limits nor the enabled state are worked out at this point.
    position = ReadInt(element, "position", position);
}

void TwScrollBar::SetRange(std::int32_t newMinimum, std::int32_t newMaximum,
                           std::int32_t newPosition, std::int32_t newPageSize, bool notify) {
    TwAssertGuiThread(*this);
    minimum = newMinimum;
    maximum = newMaximum;
    // Computed in 64 bits, because the full integer range holds 2^32 values, more than 32 bits can
    // count.
    const std::int64_t count = std::int64_t{newMaximum} - newMinimum + 1;
    const std::int64_t page = std::max<std::int64_t>(0, std::min<std::int64_t>(newPageSize, count));
    pageSize = static_cast<std::int32_t>(page);
    // The last position that still shows a full page: 0 to 100 with page 10 gives 91, so a
    // requested 95 becomes 91. The minimum is applied last and wins when the range is empty.
    const std::int64_t highest = std::int64_t{newMaximum} - page + 1;
    position = static_cast<std::int32_t>(
        std::max<std::int64_t>(newMinimum, std::min<std::int64_t>(newPosition, highest)));
    // With page 10 over 0 to 100 there is something to scroll, as 10 <= 100; a page of 101 covers
    // all the values and disables the bar.
    SetEnabled(std::int64_t{newMinimum} + page <= newMaximum);
    Invalidate();
    if (notify) {
        PostNotify();
    }
}

void TwScrollBar::Reset(bool notify) {
    SetRange(0, 100, 0, 100, notify);
    // Needed after SetRange: the range has 101 values and the page 100, so SetRange leaves one
    // step to scroll and enables the bar.
    SetEnabled(false);
}

void TwScrollBar::MoveTo(std::int64_t target, bool notify) {
    bool changed = false;
    TwAssertGuiThread(*this);
    std::int64_t next = target;
    if (target < minimum) {
        // Compares the last value the page would show with the maximum. Over 0 to 100 with page
        // 10, a target of 95 would reach 104 and is pulled back to 91.
        next = minimum;
    } else if (target + pageSize - 1 > maximum) {
        next = std::int64_t{maximum} - pageSize + 1;
    }
    // With a page of 0 and a maximum of INT_MAX the upper limit is one more than INT_MAX, so the
    // value is limited again before it is narrowed.
    next = std::clamp<std::int64_t>(next, INT_MIN, INT_MAX);
    if (next != position) {
        position = static_cast<std::int32_t>(next);
        changed = true;
        Invalidate();
    }
    if (changed && notify) {
        PostNotify();
    }
}

void TwScrollBar::SetPosition(std::int32_t newPosition, bool notify) {
    MoveTo(newPosition, notify);
}
void TwScrollBar::LineUp(bool notify) {
    // Widened before the subtraction, since 32-bit arithmetic could overflow near the ends of the
    // range.
    MoveTo(std::int64_t{position} - increase, notify);
}
void TwScrollBar::LineDown(bool notify) {
    MoveTo(std::int64_t{position} + increase, notify);
}
void TwScrollBar::PageUp(bool notify) {
    MoveTo(std::int64_t{position} - pageSize, notify);
}
void TwScrollBar::PageDown(bool notify) {
    MoveTo(std::int64_t{position} + pageSize, notify);
}
void TwScrollBar::ScrollToMinimum(bool notify) {
    MoveTo(minimum, notify);
}
void TwScrollBar::ScrollToMaximum(bool notify) {
    // Ends at the last full page rather than at the maximum itself: 91 for 0 to 100 with page 10.
    MoveTo(maximum, notify);
}

std::int32_t TwScrollBar::OnEvent(const TwSystemEvent& event) {
    switch (event.type) {
    case TwSystemEvent::KeyDown:
        // Right and Down raise the position, Left and Up lower it, whatever the orientation.
        switch (event.key) {
        case TwVirtualKey::PageUp:
            PageUp(true);
            return 1;
        case TwVirtualKey::PageDown:
            PageDown(true);
            return 1;
        case TwVirtualKey::End:
            ScrollToMaximum(true);
            return 1;
        case TwVirtualKey::Home:
            ScrollToMinimum(true);
            return 1;
        case TwVirtualKey::Right:
        case TwVirtualKey::Down:
            LineDown(true);
            return 1;
        case TwVirtualKey::Left:
        case TwVirtualKey::Up:
            LineUp(true);
            return 1;
        default:
            return TwControl::OnEvent(event);
        }
    case TwSystemEvent::KeyUp:
        // The releases of the scroll keys are reported as handled like their presses, so the base
        // class does not see half of a keystroke.
        return IsScrollKey(event.key) ? 1 : TwControl::OnEvent(event);
    case TwSystemEvent::Wheel: {
        // A wheel turned away from the user scrolls towards the minimum: up, or to the left.
        const double steps =
            static_cast<double>(event.wheelDelta) / TwSystemEvent::WheelStep * increase;
        // With an increase of 3, one step away from the user lowers the position by 3. Half a step
        // gives 1.5, rounded to 2; half a step the other way gives -1.5, rounded to -1, and raises
        // the position by 1.
        MoveTo(std::int64_t{position} - RoundHalfUp(steps), true);
        return 1;
    }
    case TwSystemEvent::LeftButtonDown:
    case TwSystemEvent::LeftDoubleClick:
    case TwSystemEvent::LeftButtonUp:
        if (TwStyle* current = GetStyle()) {
            return current->ScrollBarMouse(*this, event);
        }
        return TwControl::OnEvent(event);
    case TwSystemEvent::MouseMove:
        // Moves matter to the track only while the left button is down; the others stay with the
        // base class.
        if (GetFlags().IsLeftDown()) {
            if (TwStyle* current = GetStyle()) {
                return current->ScrollBarMouse(*this, event);
            }
        }
        return TwControl::OnEvent(event);
    default:
        return TwControl::OnEvent(event);
    }
}

std::int32_t TwScrollBar::HitTest(std::int32_t x, std::int32_t y, TwCursor*& cursorOverride) {
    cursorOverride = nullptr;
    if (TwStyle* current = GetStyle()) {
        return current->ScrollBarCursor(*this, x, y);
    }
    return dragging ? TwStdCursor::Move : TwStdCursor::Arrow;
}

bool TwScrollBar::SaveState(TwXMLItem& element) {
    const bool result = TwControl::SaveState(element);
    element.SetAttributeInt("mmin", minimum);
    element.SetAttributeInt("mmax", maximum);
    element.SetAttributeInt("pos", position);
    element.SetAttributeInt("pagesize", pageSize);
    return result;
}

void TwScrollBar::LoadState(TwXMLItem& element) {
    TwControl::LoadState(element);
    // The four numbers are read before SetRange runs, so an absent attribute falls back to the
    // value held until now. SetRange also sets the enabled state from the range, after the base
    // class has loaded its part.
    const std::int32_t page = ReadInt(element, "pagesize", pageSize);
    const std::int32_t at = ReadInt(element, "pos", position);
    const std::int32_t high = ReadInt(element, "mmax", maximum);
    const std::int32_t low = ReadInt(element, "mmin", minimum);
    SetRange(low, high, at, page, false);
}

std::int32_t TwScrollBar::GetBarLength() const noexcept {
    const TwPoint effective = GetEffectiveSize();
    return IsHorizontal() ? effective.x : effective.y;
}

std::int32_t TwScrollBar::AlongBar(std::int32_t x, std::int32_t y) const noexcept {
    const std::int32_t along = IsHorizontal() ? x : y;
    // The pointer can be beyond the bar during a drag; it then counts as the nearest end pixel.
    // The inner max keeps the upper bound from falling below 0 for a bar without length, which
    // std::clamp does not allow.
    return std::clamp(along, 0, std::max(0, GetBarLength() - 1));
}

void TwScrollBar::ComputeThumb(std::int32_t arrowLength, std::int32_t minimalThumb) {
    const double track = static_cast<double>(GetBarLength()) - 2.0 * arrowLength;
    const double count = static_cast<double>(maximum) - minimum + 1.0;
    double start = 0.0;
    double end = 1.0;
    // Start and end are first shares of the track; an empty range keeps 0 and 1, a thumb over the
    // whole track. For length 120, arrows of 10, range 0 to 99, page 10 and position 50, the track
    // is 100 and the shares 0.5 and 0.6 give a thumb from 60 to 70.
    if (count > 0) {
        start = std::clamp((static_cast<double>(position) - minimum) / count, 0.0, 1.0);
        end = std::clamp((static_cast<double>(position) + pageSize - minimum) / count, 0.0, 1.0);
    }
    start *= track;
    end *= track;
    // The + 1.0 counts both end pixels. A thumb from 50 to 60 on the track has 11; if 21 are
    // required, it grows by 5 on each side, to 45 and 65.
    if (minimalThumb > end - start + 1.0) {
        const double grow = (minimalThumb - (end - start + 1.0)) / 2.0;
        start -= grow;
        end += grow;
        if (start < 0.0) {
            // Growth that sticks out at one end is moved to the other: -5 and 15 become 0 and 20.
            // The end must be corrected before start is reset.
            end -= start;
            start = 0.0;
        }
        if (end > track) {
            start -= end - track;
            end = track;
            // On a track shorter than the minimal thumb, the thumb fills the track.
            start = std::max(start, 0.0);
        }
    }
    thumbStart = arrowLength + static_cast<std::int32_t>(RoundHalfUp(start));
    thumbEnd = arrowLength + static_cast<std::int32_t>(RoundHalfUp(end));
}

std::int32_t TwScrollBar::TrackMouse(const TwSystemEvent& event, std::int32_t arrowLength,
                                     std::int32_t minimalThumb) {
    // The thumb is computed afresh, so the tests below match the current position and size even if
    // nothing was drawn since the last change.
    ComputeThumb(arrowLength, minimalThumb);
    const std::int32_t length = GetBarLength();
    const std::int32_t point =
        AlongBar(event.x - GetWindowOrigin().x, event.y - GetWindowOrigin().y);
    // The second press of a quick pair arrives as a double click; counting it as a press makes
    // every click step.
    const bool press =
        event.type == TwSystemEvent::LeftButtonDown || event.type == TwSystemEvent::LeftDoubleClick;
    if (!dragging) {
        // Only the press acts, so that one click steps once.
        if (!press) {
            return 1;
        }
        // The arrow zones are tested before the thumb, so they win where the two meet.
        if (point < arrowLength) {
            LineUp(true);
        } else if (point >= length - arrowLength) {
            LineDown(true);
        } else if (point < thumbStart) {
            dragOffset = -1;
            PageUp(true);
        } else if (point > thumbEnd) {
            dragOffset = -1;
            PageDown(true);
        } else {
            // Remembers which pixel of the thumb was grabbed, so that the thumb does not jump to
            // the pointer on the first move.
            dragOffset = point - thumbStart;
            dragging = true;
        }
        return 1;
    }
    if (event.type == TwSystemEvent::LeftButtonUp) {
        dragOffset = -1;
        dragging = false;
        // Letting go does not change the position, so MoveTo is not involved and the repaint has
        // to be asked for here.
        Invalidate();
    } else if (event.type == TwSystemEvent::MouseMove && dragOffset >= 0) {
        const std::int32_t track = length - 2 * arrowLength;
        // A bar with no room between its arrows has no track to divide by.
        if (track > 0) {
            // Reverses the mapping of ComputeThumb. With the thumb from 60 to 70 described there,
            // grabbed at 63, the offset is 3; moving to 83 gives 100 * (83 - 3 - 10) / 100 = 70.
            const double count = static_cast<double>(maximum) - minimum + 1.0;
            const double target =
                minimum + count * (point - dragOffset - arrowLength) / static_cast<double>(track);
            // The bounds fit a 64-bit integer and leave room for the page that MoveTo adds.
            MoveTo(static_cast<std::int64_t>(std::clamp(target, -9.0e18, 9.0e18)), true);
        }
    }
    return 1;
}

TwStdCursor::Value TwScrollBar::TrackCursor(std::int32_t x, std::int32_t y,
                                            std::int32_t arrowLength, std::int32_t minimalThumb) {
    // Tested first, so the cursor stays the same while a drag leaves the thumb or crosses an arrow
    // zone.
    if (dragging) {
        return TwStdCursor::Move;
    }
    ComputeThumb(arrowLength, minimalThumb);
    const std::int32_t point = AlongBar(x, y);
    if (point < arrowLength || point >= GetBarLength() - arrowLength) {
        return TwStdCursor::Link;
    }
    if (point >= thumbStart && point <= thumbEnd) {
        return TwStdCursor::Move;
    }
    return TwStdCursor::Arrow;
}

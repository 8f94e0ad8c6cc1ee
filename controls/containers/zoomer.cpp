// The zoomer: view arithmetic, its bar and buttons, XML, stored state and help.
#include "controls/containers/zoomer.h"

#include "controls/basic/button.h"
#include "controls/containers/scroll_bar.h"
#include "controls/core/control_state.h"
#include "controls/layouts/side_layout.h"
#include "foundation/core/report.h"
#include "foundation/string/conversion.h"
#include "xml/xml_item.h"

#include <algorithm>
#include <cmath>

namespace {

// The double nearest 1 / BarRange.
constexpr double InverseBarRange = 9.313225754828403e-10;
// Margin of the button enabling comparisons.
constexpr double Tiny = 2.3e-308;

double ReadDouble(const TwXMLItem& element, const char* name, double current) {
    const TwAttribute* attribute = element.FindAttribute(TwString(name));
    return attribute != nullptr ? StringToDouble(attribute->value) : current;
}

// Halves go up, so 2.5 gives 3 and -2.5 gives -2. The clamp comes before the cast because
// converting a double outside the int32 range is undefined.
std::int32_t RoundHalfUp(double value) {
    const double rounded = std::floor(value + 0.5);
    return static_cast<std::int32_t>(std::clamp(rounded, -2147483648.0, 2147483647.0));
}

// Drops the fraction towards zero, with the same clamp before the cast.
std::int32_t Truncate(double value) {
    return static_cast<std::int32_t>(std::clamp(std::trunc(value), -2147483648.0, 2147483647.0));
}

} // namespace

// Leaves the bar and button pointers null, which is why ClampView tests each one before using it.
TwZoomer::TwZoomer(TwControl* parent, const TwString& name) : TwControl(parent, name) {
    SetControlTypeValue(TwControlType::Empty);
    GetFlags().SetTabStop(false);
    SetDefaultSize();
}

TwZoomer::TwZoomer(TwControl* parent, const TwString& name, std::int32_t orientation,
                   double minimumValue, double maximumValue, std::uint8_t buttons,
                   double minimalPage)
    : TwControl(parent, name), minimum(minimumValue), maximum(maximumValue),
      minimalPageSize(minimalPage), position(minimumValue), pageSize(maximumValue - minimumValue) {
    SetControlTypeValue(TwControlType::Empty);
    GetFlags().SetTabStop(false);
    SetDefaultSize();
    // The bar comes first because AddZoomButton reads its orientation. ClampView comes last so
    // that it reaches the new children; with the full range in view it disables zoom-out and
    // default.
    CreateScrollBar(orientation);
    CreateButtons(buttons);
    ClampView(false);
}

void TwZoomer::CreateScrollBar(std::int32_t orientation) {
    // These numbers are provisional: both callers go on to ClampView, which sets the real range,
    // position, page and line step.
    scrollBar = new TwScrollBar(this, TwString("ScrollBar"), orientation, 0, 100, 0, 10, 1);
    SetClientControl(scrollBar);
    scrollBar->GetFlags().SetUseParentHelp(true);
    scrollBar->GetNotifyEvent().AddHandler(this, &TwZoomer::OnScroll);
}

TwButton* TwZoomer::AddZoomButton(const TwString& name, std::int32_t icon,
                                  void (TwZoomer::*handler)(const TwOnClickParams&)) {
    auto* button = new TwButton(this, name, TwContentRef::FromIcon(icon, 0), this, handler);
    button->GetFlags().SetUseParentHelp(true);
    button->SetControlTypeValue(TwControlType::NoBackground);
    button->GetFlags().SetTabStop(false);
    button->SetLayoutPlacement(0);
    // Buttons go to the right of a horizontal bar and to the bottom otherwise, including when
    // there is no bar yet.
    const bool horizontal = scrollBar != nullptr && scrollBar->IsHorizontal();
    auto* side = new TwLayoutSide(this, horizontal ? TwLayoutSide::Right : TwLayoutSide::Bottom);
    side->AddControl(button);
    return button;
}

// Bits are tested independently: mask 5 makes the default and zoom-in buttons and leaves
// zoomOutButton null.
void TwZoomer::CreateButtons(std::uint8_t mask) {
    if ((mask & ZoomDefaultButton) != 0) {
        zoomDefaultButton = AddZoomButton(TwString("ZoomDefault"), TwStdIcon::ZoomDefault,
                                          &TwZoomer::OnZoomDefault);
    }
    if ((mask & ZoomOutButton) != 0) {
        zoomOutButton =
            AddZoomButton(TwString("ZoomOut"), TwStdIcon::ZoomOut, &TwZoomer::OnZoomOut);
    }
    if ((mask & ZoomInButton) != 0) {
        zoomInButton = AddZoomButton(TwString("ZoomIn"), TwStdIcon::ZoomIn, &TwZoomer::OnZoomIn);
    }
}

void TwZoomer::LoadFromXml(TwXMLItem& element) {
    TwControl::LoadFromXml(element);
    const bool isVertical = TwReadStateFlag(element, TwString("vertical"), true);
    minimum = ReadDouble(element, "mmin", minimum);
    maximum = ReadDouble(element, "mmax", maximum);
    minimalPageSize = ReadDouble(element, "minpagesize", minimalPageSize);
    pageSize = ReadDouble(element, "pagesize", pageSize);
    position = ReadDouble(element, "position", position);
    // Children are made once. Loading again rereads the numbers but keeps the existing bar, its
    // orientation and the buttons.
    if (scrollBar == nullptr) {
        CreateScrollBar(isVertical ? 0 : TwScrollBar::Horizontal);
        scrollBar->SetLayoutPlacement(0);
        CreateButtons(ZoomDefaultButton | ZoomOutButton | ZoomInButton);
    }
    ClampView(false);
}

void TwZoomer::ClampView(bool notify) {
    TwAssertGuiThread(*this);
    const double range = maximum - minimum;
    // The page is settled before the position, whose upper limit depends on it. In 0 to 10 with
    // page 4, a position of 8 becomes 6. The minimal page is applied after the range, so it wins
    // when the range is smaller.
    pageSize = std::min(range, pageSize);
    if (pageSize < minimalPageSize) {
        pageSize = minimalPageSize;
    }
    position = std::min(maximum - pageSize, position);
    if (position < minimum) {
        position = minimum;
    }
    // An almost empty range uses a scale of 1 instead of dividing by a value near zero.
    const double scale = std::fabs(range) < 1e-50 ? 1.0 : 1.0 / range;
    if (scrollBar != nullptr) {
        // Bar units per unit of the range. For 0 to 10 with position 6 and page 4, the bar gets
        // position 644245093 and page 429496729. The page is kept at one unit or more, however far
        // the view is zoomed in.
        const double units = scale * BarRange;
        scrollBar->SetRange(0, BarRange, Truncate((position - minimum) * units),
                            RoundHalfUp(std::max(1.0, pageSize * units)), false);
        // The line step is a share of the page, not of the range, so it shrinks as the view zooms
        // in.
        scrollBar->SetIncrease(Truncate(lineFraction * pageSize * units));
    }
    if (zoomInButton != nullptr) {
        zoomInButton->SetEnabled(pageSize > minimalPageSize + Tiny);
    }
    const bool belowRange = pageSize < maximum - minimum - Tiny;
    if (zoomOutButton != nullptr) {
        zoomOutButton->SetEnabled(belowRange);
    }
    if (zoomDefaultButton != nullptr) {
        zoomDefaultButton->SetEnabled(belowRange);
    }
    // The cells are written before the notification is posted, so a handler reading them finds the
    // new view.
    if (viewStart != nullptr) {
        *viewStart = position;
    }
    if (viewEnd != nullptr) {
        *viewEnd = position + pageSize;
    }
    if (notify) {
        PostNotify();
        if (linkedControl != nullptr) {
            linkedControl->Invalidate();
        }
    }
}

void TwZoomer::ZoomIn(bool notify) {
    // Uses the old page size, so it must run before the page shrinks. With factor 0.5, position 2
    // and page 4 become 3 and 2; the centre stays at 4.
    position += (1.0 - zoomFactor) * pageSize / 2.0;
    pageSize = zoomFactor * pageSize;
    ClampView(notify);
}

void TwZoomer::ZoomOut(bool notify) {
    // Here the page grows first, because the shift is half of what the new page gains: position 3
    // and page 2 go back to 2 and 4. Near an end of the range, ClampView may move the centre.
    pageSize = pageSize / zoomFactor;
    position -= pageSize * (1.0 - zoomFactor) / 2.0;
    ClampView(notify);
}

void TwZoomer::ZoomInAt(double x, bool notify) {
    // The distance from the start to x shrinks by the same factor as the page. With x 5, position
    // 2 and page 4, the result is 3.5 and 2, and x stays three quarters of the way along.
    position = x - (x - position) * zoomFactor;
    pageSize = zoomFactor * pageSize;
    ClampView(notify);
}

void TwZoomer::ZoomOutAt(double x, bool notify) {
    pageSize = pageSize / zoomFactor;
    position = x - (x - position) / zoomFactor;
    ClampView(notify);
}

void TwZoomer::ZoomDefault(bool notify) {
    pageSize = maximum - minimum;
    position = minimum;
    ClampView(notify);
}

void TwZoomer::SetZoom(double fraction, bool notify) {
    const double newPage = (maximum - minimum) * fraction;
    // Needs the old page size to find the centre, so pageSize is assigned afterwards.
    position = position + pageSize / 2.0 - newPage / 2.0;
    pageSize = newPage;
    ClampView(notify);
}

void TwZoomer::SetPosition(double x, bool notify) {
    // Compares the request before clamping, so an out-of-range value still runs ClampView and can
    // notify even if the view ends up where it was.
    if (x != position) {
        position = x;
        ClampView(notify);
    }
}

// Keeps the start of the view, not its centre; ClampView moves the start back only if the larger
// page no longer fits.
void TwZoomer::SetPageSize(double size, bool notify) {
    if (size != pageSize) {
        pageSize = size;
        ClampView(notify);
    }
}

void TwZoomer::SetView(double newMinimum, double newMaximum, double newPosition, double newPageSize,
                       bool notify) {
    // All four values are set before the single clamp, so the new view is never limited by the old
    // bounds.
    minimum = newMinimum;
    maximum = newMaximum;
    position = newPosition;
    pageSize = newPageSize;
    ClampView(notify);
}

void TwZoomer::OnScroll(const TwOnNotifyParams&) {
    if (scrollBar == nullptr) {
        return;
    }
    // Turns the bar's integer back into a range value: 268435456 in 0 to 10 gives about 2.5. The
    // page size is unchanged.
    position = minimum + scrollBar->GetPosition() * (maximum - minimum) * InverseBarRange;
    ClampView(true);
}

void TwZoomer::OnZoomIn(const TwOnClickParams&) {
    ZoomIn(true);
}

void TwZoomer::OnZoomOut(const TwOnClickParams&) {
    ZoomOut(true);
}

void TwZoomer::OnZoomDefault(const TwOnClickParams&) {
    ZoomDefault(true);
}

bool TwZoomer::SaveState(TwXMLItem& element) {
    TwControl::SaveState(element);
    // LoadState reads these same names, and the position is "pos" here but "position" in
    // LoadFromXml. The minimal page size and zoom steps are not stored.
    element.SetAttributeExactDouble(TwString("mmin"), minimum);
    element.SetAttributeExactDouble(TwString("mmax"), maximum);
    element.SetAttributeExactDouble(TwString("pos"), position);
    element.SetAttributeExactDouble(TwString("pagesize"), pageSize);
    return true;
}

void TwZoomer::LoadState(TwXMLItem& element) {
    TwControl::LoadState(element);
    const double page = ReadDouble(element, "pagesize", pageSize);
    const double at = ReadDouble(element, "pos", position);
    const double high = ReadDouble(element, "mmax", maximum);
    const double low = ReadDouble(element, "mmin", minimum);
    SetView(low, high, at, page, false);
}

void TwZoomer::WriteHelpInfo(TwXMLItem& element) {
    TwControl::WriteHelpInfo(element);
    element.SetAttribute(TwString("controlname"), TranslateText(TwString("Zoomer")));
    element.SetAttribute(
        TwString("control"),
        TranslateText(
            TwString("Zoomer provides a simple way to zoom and move in an enlargeable view. ")));
    // The last entry is one string joined from two literals, so the loop adds three items.
    const char* const items[] = {
        "<control>Plus (+) button</control> zooms-in.",
        "<control>Minus (-) button</control> zooms-out.",
        ("<control>Slash (/) button</control> zooms to default ratio, which typically means full "
         "zoom-out."),
    };
    for (const char* item : items) {
        element.AddSubItem(TwString("controlitem"))->text = TranslateText(TwString(item));
    }
}

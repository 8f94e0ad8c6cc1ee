// The scroller: its bars in a corner layout and the container they move.
#include "controls/containers/scroller.h"

#include "controls/basic/static_controls.h"
#include "controls/containers/scroll_bar.h"
#include "controls/core/control_state.h"
#include "controls/core/style.h"
#include "controls/layouts/corner_layout.h"
#include "windows/window_system.h"
#include "xml/xml_item.h"

#include <algorithm>

namespace {

// Pixels one bar line moves.
constexpr std::int32_t LineStep = 16;

} // namespace

// Both bars are created even when their flag is clear; they are only hidden, so the getters return
// a bar in either case and LoadFromXml can show one later. The corner layout receives the bars but
// not the container, which UpdateClipRect places itself while a bar is shown.
TwScroller::TwScroller(TwControl* parent, const TwString& name, std::uint8_t barFlags,
                       std::int32_t controlType)
    : TwControl(parent, name) {
    verticalBar =
        new TwScrollBar(this, TwString("vscrollbar"), TwScrollBar::Vertical, 0, 100, 0, 10, 1);
    horizontalBar =
        new TwScrollBar(this, TwString("hscrollbar"), TwScrollBar::Horizontal, 0, 100, 0, 10, 1);
    container = new TwPanel(this, TwString("container"), false);
    for (TwScrollBar* bar : {verticalBar, horizontalBar}) {
        bar->SetIncrease(LineStep);
        bar->GetNotifyEvent().AddHandler(this, &TwScroller::OnBarMoved);
    }
    auto* corner = new TwLayoutCorner(this);
    if (TwStyle* current = GetStyle()) {
        corner->SetLayoutSpace(current->GetSize(TwStyleSizeScrollerLayoutSpace));
    }
    corner->GetRightStack().AddControl(verticalBar);
    corner->GetBottomRow().AddControl(horizontalBar);
    horizontalBar->SetVisible((barFlags & HorizontalBar) != 0);
    verticalBar->SetVisible((barFlags & VerticalBar) != 0);
    GetFlags().SetTabStop(false);
    GetFlags().SetHitTestsToParent(true);
    // The container is larger than the scroller: its size must not raise the scroller's.
    GetFlags().SetChildrenAbsolute(false);
    SetControlTypeValue(controlType);
    SetDefaultSize();
}

// An absent attribute keeps the visibility chosen by the constructor's flags, because the current
// state is passed as the default.
void TwScroller::LoadFromXml(TwXMLItem& element) {
    TwControl::LoadFromXml(element);
    horizontalBar->SetVisible(
        TwReadStateFlag(element, TwString("hscrollbar"), horizontalBar->GetFlags().IsVisible()));
    verticalBar->SetVisible(
        TwReadStateFlag(element, TwString("vscrollbar"), verticalBar->GetFlags().IsVisible()));
}

// Writes only the directions without a bar. For a direction with a bar the caller's value stays
// untouched, so large content there does not enlarge the scroller.
void TwScroller::GetContentSize(std::int32_t& x, std::int32_t& y) {
    if (!horizontalBar->GetFlags().IsVisible()) {
        x = container->GetMinimalSize().x;
    }
    if (!verticalBar->GetFlags().IsVisible()) {
        y = container->GetMinimalSize().y;
    }
}

void TwScroller::UpdateClipRect() {
    TwControl::UpdateClipRect();
    const bool horizontal = horizontalBar->GetFlags().IsVisible();
    const bool vertical = verticalBar->GetFlags().IsVisible();
    // Without bars nothing can move, so the container stays as the TwControl pass left it.
    if (!horizontal && !vertical) {
        return;
    }
    const TwRect area = GetLayoutArea();
    const std::int32_t width = area.right - area.left + 1;
    const std::int32_t height = area.bottom - area.top + 1;
    const TwPoint minimal = container->GetMinimalSize();
    // The container never gets smaller than the visible area, so short content still fills it.
    const std::int32_t contentWidth = std::max(minimal.x, width);
    const std::int32_t contentHeight = std::max(minimal.y, height);
    TwPoint offset{0, 0};
    TwPoint size{width, height};
    // With a 200 pixel wide area, a minimal width of 500 and the bar at 120, the container becomes
    // 500 wide and is shifted by -120. With a minimal width of 150 the bar is reset and the width
    // is 200. The position is read after SetRange or Reset, so the offset follows what the bar
    // holds by then.
    if (horizontal) {
        if (contentWidth > width) {
            horizontalBar->SetRange(0, contentWidth, horizontalBar->GetPosition(), width, false);
        } else {
            horizontalBar->Reset(false);
        }
        offset.x = -horizontalBar->GetPosition();
        size.x = contentWidth;
    }
    if (vertical) {
        if (contentHeight > height) {
            verticalBar->SetRange(0, contentHeight, verticalBar->GetPosition(), height, false);
        } else {
            verticalBar->Reset(false);
        }
        offset.y = -verticalBar->GetPosition();
        size.y = contentHeight;
    }
    container->SetPositionValue({0, 0});
    container->SetLayoutOffset(offset);
    container->SetSizeValue(size);
}

// The minimal size has to be renewed first, since GetContentSize and UpdateClipRect both read it.
void TwScroller::Refresh() {
    container->UpdateMinimalSize();
    UpdateLayout();
}

void TwScroller::OnBarMoved(const TwOnNotifyParams&) {
    UpdateLayout();
}

// Wheel events go straight to the vertical bar; the horizontal one gets none from here.
std::int32_t TwScroller::OnEvent(const TwSystemEvent& event) {
    if (event.type == TwSystemEvent::Wheel) {
        return verticalBar->OnEvent(event);
    }
    return TwControl::OnEvent(event);
}

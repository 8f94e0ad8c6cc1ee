// Control geometry: origins, effective sizes, areas, visible rectangles and property setters.
#include "controls/core/control.h"

#include "controls/core/top_window.h"

#include "controls/core/caption_button.h"
#include "controls/core/layout.h"
#include "controls/core/renderer.h"
#include "windows/text_layout.h"
#include "windows/window_system.h"
#include "windows/windows.h"

#include <algorithm>

namespace {

// Used when the window system reports an empty work area (headless, or a failed query).
constexpr TwRect DefaultWorkArea{0, 0, 1023, 767};

// Places a client control along one direction of an area: the extent grows to the layout
// ratio's share (percent) of the area less the borders, and the placement bits put it at the
// start (bit 0), the end (bit 1) or in the middle. Returns the position; extent is in/out.
std::int32_t PlaceClientControl(std::int32_t ratio, std::int32_t border, std::int32_t start,
                                std::int32_t end, std::uint8_t placement, std::int32_t& extent) {
    const std::int64_t available = std::int64_t{end} - start + 1 - 2 * std::int64_t{border};
    if (ratio > 0 && available > 0) {
        const std::int64_t share = available * ratio / 100;
        extent = static_cast<std::int32_t>(std::max<std::int64_t>(extent, share));
    }
    if ((placement & 1) != 0) {
        return start + border;
    }
    if ((placement & 2) != 0) {
        return end - border - extent + 1;
    }
    return static_cast<std::int32_t>(start + border + (available - extent) / 2);
}

} // namespace

// ---------------------------------------------------------------------------------------------
// Coordinates and extents

std::int32_t TwControl::GetOffsetX() const {
    if (GetFlags().IsOverlayControl()) {
        return position.x;
    }
    if (!GetFlags().IsLayoutPlaced()) {
        return layoutOffset.x + position.x + (parent != nullptr ? parent->layoutArea.left : 0);
    }
    return GetFlags().IsBarePosition() ? position.x : layoutOffset.x + position.x;
}

std::int32_t TwControl::GetOffsetY() const {
    if (GetFlags().IsOverlayControl()) {
        return position.y;
    }
    if (!GetFlags().IsLayoutPlaced()) {
        return layoutOffset.y + position.y + (parent != nullptr ? parent->layoutArea.top : 0);
    }
    return GetFlags().IsBarePosition() ? position.y : layoutOffset.y + position.y;
}

TwPoint TwControl::GetEffectiveSize() const noexcept {
    TwPoint effective = size;
    if (GetFlags().IsCollapsed()) {
        if (collapsedSize.x != 0) {
            effective.x = collapsedSize.x;
        }
        if (collapsedSize.y != 0) {
            effective.y = collapsedSize.y;
        }
    }
    return effective;
}

TwRect TwControl::GetWindowRect() const {
    const TwPoint effective = GetEffectiveSize();
    const std::int32_t x = GetOffsetX();
    const std::int32_t y = GetOffsetY();
    return {x, y, x + effective.x - 1, y + effective.y - 1};
}

bool TwControl::IsShown() const {
    const TwPoint effective = GetEffectiveSize();
    if (effective.x <= 0 || effective.y <= 0) {
        return false;
    }
    for (const TwControl* control = this; control != nullptr; control = control->parent) {
        if (!control->GetFlags().IsVisible()) {
            return false;
        }
    }
    return true;
}

TwRect& TwControl::GetContentRect(TwRect& rect) {
    rect = clientRect;
    if (TwStyle* current = GetStyle()) {
        current->AdjustContentRect(*this, rect);
    }
    return rect;
}

std::int32_t TwControl::ScaleX(std::int32_t value) const {
    TwStyle* current = GetStyle();
    return current != nullptr ? current->ScaleX(value) : value;
}

std::int32_t TwControl::ScaleY(std::int32_t value) const {
    TwStyle* current = GetStyle();
    return current != nullptr ? current->ScaleY(value) : value;
}

namespace {

TwRect SaneOrDefault(const TwRect& area) {
    if (area.right - area.left + 1 <= 0 || area.bottom - area.top + 1 <= 0) {
        return DefaultWorkArea;
    }
    return area;
}

} // namespace

TwRect TwControl::GetWorkArea(const TwControl* control) {
    TwWindows* windows = GetWindows();
    if (windows == nullptr) {
        return DefaultWorkArea;
    }
    TwWindowSystem& system = windows->GetWindowSystem();
    const TwControl* window = control != nullptr ? control->root : nullptr;
    if (window == nullptr) {
        return SaneOrDefault(system.GetPrimaryWorkArea());
    }
    // A top window's position is on the screen; an embedded window's is in its host's window.
    TwPoint corner = window->position;
    if (TwNativeWindow* native =
            window->GetWindowState().IsEmbedded() ? window->GetNativeWindow() : nullptr) {
        corner = native->GetScreenPosition();
    }
    const TwPoint extent = window->GetEffectiveSize();
    return SaneOrDefault(
        system.GetWorkAreaAt(TwPoint{corner.x + extent.x / 2, corner.y + extent.y / 2}));
}

TwRect TwControl::GetWorkAreaAt(TwPoint screenPoint) {
    TwWindows* windows = GetWindows();
    if (windows == nullptr) {
        return DefaultWorkArea;
    }
    return SaneOrDefault(windows->GetWindowSystem().GetWorkAreaAt(screenPoint));
}

// ---------------------------------------------------------------------------------------------
// Size and layout

void TwControl::SetSize(const TwPoint& newSize) {
    TwAssertGuiThread(*this);
    if (newSize == size) {
        return;
    }
    size = newSize;
    if (IsTopWindow()) {
        if (GetFlags().IsRealized()) {
            UpdateLayout();
        }
        if (TwNativeWindow* native = GetFlags().HasNativeWindow() ? GetNativeWindow() : nullptr) {
            const TwPoint effective = GetEffectiveSize();
            native->SetSize({effective.x, effective.y});
            OnWindowResized();
        }
        return;
    }
    if (!root->GetFlags().IsRealized()) {
        return;
    }
    if (GetFlags().IsLayoutPlaced()) {
        parent->UpdateClipRects();
        parent->Invalidate();
    } else {
        Invalidate();
    }
}

void TwControl::Resize(std::int32_t width, std::int32_t height) {
    TwAssertGuiThread(*this);
    if ((width != size.x || height != size.y) && !GetFlags().IsCollapsed()) {
        LayoutSuspendGuard suspend(*this);
        SetSize({std::max(width, minimalSize.x), std::max(height, minimalSize.y)});
    }
    if (root->GetFlags().IsRealized()) {
        UpdateLayout();
    }
}

void TwControl::SetDefaultSize() {
    TwAssertGuiThread(*this);
    std::int32_t width = 0;
    std::int32_t height = 0;
    if (TwStyle* current = GetStyle()) {
        current->GetDefaultSize(*this, width, height);
    }
    size = {width, height};
    minimalSize = {0, 0};
}

void TwControl::SetOrientation(std::int32_t orientation) {
    TwAssertGuiThread(*this);
    if (orientation == 1) {
        controlType = TwControlType::HScrollBar;
        layoutAttributes.ratio = {100, 0};
    } else {
        controlType = TwControlType::VScrollBar;
        layoutAttributes.ratio = {0, 100};
    }
    SetDefaultSize();
}

void TwControl::ReadWindowRect(bool takeSize) {
    TwAssertGuiThread(*this);
    TwNativeWindow* native = GetNativeWindow();
    if (native == nullptr) {
        return;
    }
    const TwRect rect = native->GetRect();
    position = {rect.left, rect.top};
    if (!takeSize) {
        return;
    }
    const std::int32_t width = rect.right - rect.left + 1;
    const std::int32_t height = rect.bottom - rect.top + 1;
    if (GetFlags().IsCollapsed()) {
        if (collapsedSize.x == width && collapsedSize.y == height) {
            return;
        }
        collapsedSize = {width, height};
    } else {
        SetSize({std::max(width, minimalSize.x), std::max(height, minimalSize.y)});
    }
    UpdateLayout();
}

void TwControl::UpdateLayout() {
    TwAssertGuiThread(*this);
    if (!root->GetFlags().IsRealized()) {
        return;
    }
    if (IsTopWindow()) {
        RealizeWindow();
    } else if (GetFlags().IsVisible()) {
        Invalidate();
        UpdateClipRects();
    }
}

void TwControl::UpdateLayoutAreas() {
    TwAssertGuiThread(*this);
    TwStyle* current = GetStyle();
    const TwPoint effective = GetEffectiveSize();
    if (current != nullptr) {
        current->ComputeClientRects(*this, clientRect, layoutArea);
    } else {
        clientRect = {0, 0, effective.x - 1, effective.y - 1};
        layoutArea = clientRect;
    }
    AdjustLayoutAreas();
    clientControlArea = layoutArea;
    if (parent != nullptr) {
        windowOrigin = {parent->windowOrigin.x + GetOffsetX(),
                        parent->windowOrigin.y + GetOffsetY()};
    } else {
        windowOrigin = {0, 0};
    }
    if (current != nullptr) {
        for (TwControl* child : children) {
            if (child->GetFlags().IsCollapsed()) {
                current->GetCollapsedSize(*child, child->collapsedSize.x, child->collapsedSize.y);
            }
        }
    }
    for (TwLayout* layout : layouts) {
        layoutArea = layout->Arrange(*this, layoutArea);
    }
    clientRect = TwIntersectRect(clientRect, layoutArea);
    if (clientControl != nullptr) {
        TwControl& client = *clientControl;
        const TwPoint clientSize = client.GetEffectiveSize();
        std::int32_t width = clientSize.x;
        std::int32_t height = clientSize.y;
        const std::int32_t x = PlaceClientControl(
            client.layoutAttributes.ratio.x, client.layoutAttributes.border.x, layoutArea.left,
            layoutArea.right, client.layoutAttributes.placement & 3, width);
        const std::int32_t y = PlaceClientControl(
            client.layoutAttributes.ratio.y, client.layoutAttributes.border.y, layoutArea.top,
            layoutArea.bottom, (client.layoutAttributes.placement >> 2) & 3, height);
        client.position = {x - client.layoutOffset.x, y - client.layoutOffset.y};
        client.size.x = width;
        if (!client.GetFlags().IsCollapsed()) {
            client.size.y = height;
        }
        client.windowOrigin = {windowOrigin.x + client.GetOffsetX(),
                               windowOrigin.y + client.GetOffsetY()};
    }
}

void TwControl::UpdateClipRect() {
    TwAssertGuiThread(*this);
    constexpr std::uint8_t helpBit = 8;
    if (captionType != TwCaptionType::NoCaption && (captionButtonMask & helpBit) != 0 &&
        !GetFlags().IsUseParentHelp()) {
        UpdateHelpButton();
    }
    if (TwStyle* current = GetStyle()) {
        current->PrepareControl(*this);
        if (TwRenderer* renderer = current->GetRenderer(this)) {
            renderer->RegisterControl(*this);
        }
        GetFlags().SetStyleRegistered(true);
    }
    UpdateLayoutAreas();
    if (parent == nullptr) {
        const TwPoint effective = GetEffectiveSize();
        visibleRect = {0, 0, effective.x - 1, effective.y - 1};
        return;
    }
    TwRect rect = GetWindowRect();
    if (!GetFlags().IsOverlayControl()) {
        rect = TwIntersectRect(rect, GetFlags().IsLayoutPlaced() ? parent->clientControlArea
                                                                 : parent->layoutArea);
    }
    rect = TwIntersectRect(rect, parent->visibleRect);
    visibleRect = TwOffsetRect(rect, -GetOffsetX(), -GetOffsetY());
}

// ---------------------------------------------------------------------------------------------
// Property setters

void TwControl::SetCollapsed(bool value) {
    TwAssertGuiThread(*this);
    if (GetFlags().IsCollapsed() == value) {
        return;
    }
    GetFlags().SetCollapsed(value);
    OnCollapsedChanged();
    for (TwControl* member = collapseGroupNext; member != nullptr && member != this;
         member = member->collapseGroupNext) {
        member->SetCollapsed(value);
    }
    if (!root->GetFlags().IsRealized()) {
        return;
    }
    TwSystemEvent event;
    event.type = TwSystemEvent::CollapseChanged;
    DispatchEvent(event);
    if (parent != nullptr) {
        parent->UpdateClipRects();
        parent->Invalidate();
    } else {
        UpdateLayout();
        if (TwNativeWindow* native = GetFlags().HasNativeWindow() ? GetNativeWindow() : nullptr) {
            const TwPoint effective = GetEffectiveSize();
            native->SetSize({effective.x, effective.y});
            OnWindowResized();
        }
    }
}

void TwControl::SetVisible(bool value) {
    TwAssertGuiThread(*this);
    if (GetFlags().IsVisible() == value) {
        return;
    }
    const bool wasShown = IsShown();
    if (!value && wasShown) {
        NotifyHidden();
    }
    const bool onFocusPath = !value && IsOnFocusPath();
    GetFlags().SetVisible(value);
    if (label != nullptr) {
        label->SetVisible(value);
    }
    if (!root->GetFlags().IsRealized()) {
        return;
    }
    if (onFocusPath) {
        FocusNext();
    }
    if (parent == nullptr) {
        Invalidate();
        return;
    }
    if (!parent->IsShown()) {
        return;
    }
    if (GetFlags().IsLayoutPlaced()) {
        parent->UpdateLayout();
        return;
    }
    if (value) {
        // A control shown again may have moved while hidden: its areas are computed anew.
        UpdateClipRects();
    }
    parent->InvalidateRect(GetWindowRect());
}

void TwControl::SetEnabled(bool value) {
    TwAssertGuiThread(*this);
    if (GetFlags().IsEnabled() == value) {
        return;
    }
    const bool onFocusPath = !value && IsOnFocusPath();
    GetFlags().SetEnabled(value);
    Invalidate();
    if (label != nullptr) {
        label->SetEnabled(value);
    }
    if (onFocusPath && root->GetFlags().IsRealized()) {
        FocusNext();
    }
}

void TwControl::SetCaption(const TwString& text, std::int32_t type) {
    TwAssertGuiThread(*this);
    captionContent.Release();
    if (type == captionType && text == caption) {
        return;
    }
    caption = text;
    captionType = type;
    if (IsTopWindow()) {
        if (TwNativeWindow* native = GetFlags().HasNativeWindow() ? GetNativeWindow() : nullptr) {
            native->SetCaption(text);
        }
    }
    UpdateLayout();
}

void TwControl::SetCaptionContent(const TwContentRef& content) {
    TwAssertGuiThread(*this);
    captionContent = content;
}

TwContentRef TwControl::GetCaptionContent() const {
    if (!captionContent.IsNull()) {
        return captionContent;
    }
    // Text layout 24: left, vertically centred, one line.
    return TwContentRef::FromText(caption, TwTextAlignMiddleLine);
}

void TwControl::SetCaptionType(std::int32_t type) {
    TwAssertGuiThread(*this);
    if (captionType == type) {
        return;
    }
    captionType = type;
    UpdateLayout();
}

void TwControl::SetShowHelp(std::uint8_t mask) {
    TwAssertGuiThread(*this);
    if (captionButtonMask == mask) {
        return;
    }
    captionButtonMask = mask;
    UpdateLayout();
}

void TwControl::SetClientControl(TwControl* child) {
    TwAssertGuiThread(*this);
    if (child == clientControl) {
        return;
    }
    if (clientControl != nullptr) {
        clientControl->GetFlags().SetLayoutPlaced(true);
    }
    if (child != nullptr) {
        child->GetFlags().SetLayoutPlaced(true);
    }
    clientControl = child;
}

void TwControl::SetFont(std::int32_t fontId) {
    TwAssertGuiThread(*this);
    if (font == fontId) {
        return;
    }
    font = fontId;
    Invalidate();
}

void TwControl::SetControlType(std::int32_t type) {
    TwAssertGuiThread(*this);
    if (controlType == type) {
        return;
    }
    controlType = type;
    Invalidate();
}

void TwControl::SetButtonBackground(bool value) {
    SetControlType(value ? TwControlType::Button : TwControlType::NoBackground);
}

void TwControl::MakeDefault() {
    TwAssertGuiThread(*this);
    classFlags |= DefaultControlFlag;
    SetFont(TwStdFont::Bold);
    AddUnhandledEventReceiver();
}

void TwControl::AddCaptionButton(std::unique_ptr<TwCaptionButton> button) {
    TwAssertGuiThread(*this);
    if (button) {
        captionButtons.push_back(button.release());
    }
}

void TwControl::ClearCaptionButtons() {
    TwAssertGuiThread(*this);
    if (TwStyle* current = GetStyle()) {
        // The style lets go of what it shows for the buttons first.
        current->ReleaseControl(*this);
    }
    for (TwCaptionButton* button : captionButtons) {
        delete button;
    }
    captionButtons.clear();
}

void TwControl::InsertCaptionButton(std::int32_t index, std::unique_ptr<TwCaptionButton> button) {
    TwAssertGuiThread(*this);
    if (!button) {
        return;
    }
    const auto at = static_cast<std::size_t>(
        std::clamp<std::int64_t>(index, 0, static_cast<std::int64_t>(captionButtons.size())));
    captionButtons.insert(captionButtons.begin() + static_cast<std::ptrdiff_t>(at),
                          button.release());
}

// ---------------------------------------------------------------------------------------------
// Batches of changes

LayoutSuspendGuard::LayoutSuspendGuard(TwControl& control)
    : window(control.GetRoot()), wasRealized(control.GetRoot()->GetFlags().IsRealized()) {
    window->GetFlags().SetRealized(false);
}

void LayoutSuspendGuard::Restore() noexcept {
    if (window != nullptr) {
        window->GetFlags().SetRealized(wasRealized);
        window = nullptr;
    }
}

void TwControlList::RefreshAll() {
    for (TwControl* control : *this) {
        control->Refresh();
    }
}

void TwControlList::SetEnabled(bool value) {
    for (TwControl* control : *this) {
        control->SetEnabled(value);
    }
}

void TwControlList::ShowOnly(TwControl* control, bool relayout) {
    if (empty()) {
        return;
    }
    TwControl* parent = control != nullptr ? control->GetParent() : front()->GetParent();
    {
        LayoutSuspendGuard suspend(*front());
        for (TwControl* member : *this) {
            member->SetVisible(member == control);
        }
    }
    if (relayout && parent != nullptr) {
        parent->UpdateLayout();
    }
}

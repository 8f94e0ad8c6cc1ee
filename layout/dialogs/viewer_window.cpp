// The viewer, the viewer window and the menu-like window base.
#include "layout/dialogs/viewer_window.h"
#include "controls/core/top_window.h"

#include "controls/basic/static_controls.h"
#include "foundation/core/report.h"
#include "layout/dialogs/button_rows.h"
#include "layout/occupy_border_layout.h"
#include "xml/values/name_table_gui.h"

#include <algorithm>
#include <cmath>

namespace {

// Free pixels between the viewer's edges and its text.
constexpr int ViewerBorder = 10;
// The static fills the viewer in both directions; a narrower text is not squeezed below this.
constexpr std::int32_t StaticShare = 100;
constexpr std::int32_t StaticMinimalWidth = 200;
// The target width of a text is never below this share of the work area's width.
constexpr std::int32_t MinimalWidthShare = 8;

// The pixels a style gives this many design units tell its scale.
constexpr std::int32_t DesignUnit = 100;

// The fewest design units that scale to at least `pixels` (scaledUnit: DesignUnit scaled).
std::int32_t ToDesignUnits(std::int32_t pixels, std::int32_t scaledUnit) {
    if (scaledUnit <= 0) {
        return pixels;
    }
    const std::int64_t units =
        (static_cast<std::int64_t>(pixels) * DesignUnit + scaledUnit - 1) / scaledUnit;
    return static_cast<std::int32_t>(units);
}

} // namespace

TwViewer::TwViewer(TwControl* parent, const TwString& name, const TwContentRef& content,
                   bool chooseSize)
    : TwScroller(parent, name, VerticalBar, TwControlType::Panel) {
    TwPanel* container = GetContainer();
    new TwLayoutOccupyBorder(container, ViewerBorder, ViewerBorder, ViewerBorder,
                             ViewerBorder); // owned by the layout stack it joins

    staticControl = new TwStaticMultiLine(container, "static", TwString(), 0);
    staticControl->SetContentUnlocked(content);
    staticControl->SetLayoutRatio({StaticShare, StaticShare});
    staticControl->SetMinClientSize({StaticMinimalWidth, staticControl->GetMinClientSize().y});
    staticControl->GetFlags().SetPlastic(true);
    container->SetClientControl(staticControl);

    if (!chooseSize) {
        return;
    }
    const TwDrawScope scope(*staticControl);
    TwDrawer* drawer = scope.GetDrawer();
    if (drawer == nullptr) {
        return; // no style to measure with: the layouts size the viewer
    }
    const TwRect work = GetWorkArea(this);
    const TwContentRef shown = staticControl->GetContent();
    TwPoint natural;
    shown->Measure(shown, *drawer, natural.x, natural.y);
    const TwPoint chosen =
        ChooseSize({work.right - work.left + 1, work.bottom - work.top + 1}, natural,
                   [&](std::int32_t width, std::int32_t& usedWidth) {
                       return shown->MeasureForWidth(shown, *drawer, width, &usedWidth);
                   });
    // The text was measured in pixels; minimal client sizes are design units the style scales.
    const TwPoint design{ToDesignUnits(chosen.x, ScaleX(DesignUnit)),
                         ToDesignUnits(chosen.y, ScaleY(DesignUnit))};
    staticControl->SetMinClientSize(design);
    SetMinClientSize(design);
}

TwPoint TwViewer::ChooseSize(TwPoint workSize, TwPoint natural, const WidthMeasure& measure) {
    const std::int32_t halfWidth = workSize.x / 2;
    const std::int32_t halfHeight = std::max(workSize.y / 2, 1);
    TwPoint size = natural;
    if (size.x > halfWidth) {
        std::int32_t used = 0;
        size.y = measure(halfWidth, used);
        size.x = used;
        if (size.y > halfHeight) {
            return {size.x, halfHeight}; // the text scrolls
        }
    }
    // Width : height about halfWidth : halfHeight at the same area.
    const double area = static_cast<double>(size.y) * static_cast<double>(size.x);
    const auto target =
        std::max(static_cast<std::int32_t>(std::sqrt(area * halfWidth / halfHeight)),
                 workSize.x / MinimalWidthShare);
    std::int32_t used = 0;
    const std::int32_t height = measure(target, used);
    return {used, height};
}

TwViewerWindow::TwViewerWindow(TwControl* owner, const TwString& name, const TwContentRef& content,
                               const TwString& caption, std::uint32_t flags)
    : TwWindow(owner, name, caption.IsEmpty() ? TranslateText("Information", TwString()) : caption,
               flags) {
    if (TwNativeWindow* native = GetNativeWindow()) {
        native->SetWindowKind(TwWindowKind::Dialog);
    }
    viewer = new TwViewer(this, "viewer", content, true);
    viewer->SetControlType(TwControlType::NoBackground);
    SetClientControl(viewer);
    buttons = std::make_unique<TwOkCancelButtons>(*this, false);
}

TwViewerWindow::~TwViewerWindow() = default;

TwButton* TwViewerWindow::GetOkButton() const noexcept {
    return buttons->okButton;
}

TwWindowMenu::TwWindowMenu(const TwString& name)
    : TwWindow(nullptr, name, TwString(), AppWindowFlag) {
    GetFlags().SetMoveToScreenCenter(false);
    GetFlags().SetAutoSaveState(false);
    if (TwTopWindow* part = TwTopWindow::Find(*this)) {
        part->SetActivateOnPress(true);
    }
    constexpr std::uint8_t CloseButtonOnly = 1;
    SetCaptionButtonMask(CloseButtonOnly);
    SetControlType(TwControlType::Menu);
    SetCaptionType(TwCaptionType::NoCaption);
}

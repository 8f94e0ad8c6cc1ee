// The layout pass of a top window, the minimal and current-content sizes built from a control's
// layouts, client control, absolutely placed children and content, and the plastic size search.
#include "controls/core/control.h"

#include "controls/core/top_window.h"

#include "controls/core/layout.h"
#include "controls/core/style.h"
#include "windows/alpha_mask.h"

#include <algorithm>
#include <cmath>

namespace {

// Sets the plastic flag for the duration of the plastic search and clears it at its end, also
// when it was set before and when a plastic law throws: the control keeps the box the search
// chose instead of following the extent its parent's layout gives it.
class PlasticSearchScope {
public:
    explicit PlasticSearchScope(TwControl& control) : control(control) {
        control.GetFlags().SetPlastic(true);
    }
    ~PlasticSearchScope() { control.GetFlags().SetPlastic(false); }
    PlasticSearchScope(const PlasticSearchScope&) = delete;
    PlasticSearchScope& operator=(const PlasticSearchScope&) = delete;

private:
    TwControl& control;
};

} // namespace

// Builds the size from the inside out: the centre is the largest of what the layouts need,
// minClientSize, the client, the absolute children and the content; the layouts' used extents are
// added around it, then the style's frame. With `minimal` true the client's stored minimalSize is
// read, so children must be up to date first, which `UpdateMinimalSize` ensures by its order.
TwPoint TwControl::ComputeOuterSize(bool minimal) {
    TwStyle* current = GetStyle();
    TwLayout::Extents extents;
    if (!minimal || GetFlags().IsLayoutsInMinimalSize()) {
        for (TwLayout* layout : layouts) {
            if (minimal) {
                layout->ComputeMinimalSize(*this, extents);
            } else {
                layout->ComputeCurrentSize(*this, extents);
            }
        }
    }
    std::int32_t centreWidth = extents.neededWidth;
    std::int32_t centreHeight = extents.neededHeight;
    std::int32_t usedWidth = extents.usedWidth;
    std::int32_t usedHeight = extents.usedHeight;
    bool centreEmpty = true;

    if (layoutAttributes.minClientSize.x != 0) {
        centreWidth = std::max(centreWidth, ScaleX(layoutAttributes.minClientSize.x));
    }
    if (layoutAttributes.minClientSize.y != 0) {
        centreHeight = std::max(centreHeight, ScaleY(layoutAttributes.minClientSize.y));
    }

    if (clientControl != nullptr && clientControl->GetFlags().IsVisible()) {
        TwControl& client = *clientControl;
        if (client.GetFlags().IsPlastic()) {
            auto toInner = [&](bool vertical, std::int32_t value) {
                return current != nullptr ? current->OuterToInner(client, vertical, value) : value;
            };
            auto toOuter = [&](bool vertical, std::int32_t value) {
                return current != nullptr ? current->InnerToOuter(client, vertical, value) : value;
            };
            // A keeps the height and takes the width the plastic law gives for it; B keeps the
            // width. The smaller growth of the centre wins, B on a tie.
            const std::int32_t heightA = std::max(client.minimalSize.y, centreHeight);
            const std::int32_t widthA = std::max(
                toOuter(false, client.ComputePlasticSize(1, toInner(true, heightA))), centreWidth);
            const std::int32_t widthB = std::max(client.minimalSize.x, centreWidth);
            const std::int32_t heightB = std::max(
                toOuter(true, client.ComputePlasticSize(0, toInner(false, widthB))), centreHeight);
            // For a centre of 100 x 40, a candidate A of 160 x 40 grows it by 60 and a candidate B
            // of 100 x 90 by 50, so B is taken.
            auto growth = [&](std::int32_t width, std::int32_t height) {
                return std::max(0, width - centreWidth) + std::max(0, height - centreHeight);
            };
            if (growth(widthA, heightA) < growth(widthB, heightB)) {
                centreWidth = widthA;
                centreHeight = heightA;
            } else {
                centreWidth = widthB;
                centreHeight = heightB;
            }
        } else {
            const TwPoint clientSize = minimal ? client.minimalSize : client.GetEffectiveSize();
            centreWidth = std::max(centreWidth, clientSize.x);
            centreHeight = std::max(centreHeight, clientSize.y);
        }
        centreWidth += 2 * client.layoutAttributes.border.x;
        centreHeight += 2 * client.layoutAttributes.border.y;
        centreEmpty = false;
    }

    // A child is counted by its far edge: one at x 20 with width 50 needs 70. Its effective size
    // is used in the minimal pass too, unlike that of a client without the plastic flag.
    if (GetFlags().IsChildrenAbsolute()) {
        for (TwControl* child : children) {
            if (!child->GetFlags().IsVisible() || child->GetFlags().IsLayoutPlaced() ||
                child->GetFlags().IsOverlayControl()) {
                continue;
            }
            const TwPoint effective = child->GetEffectiveSize();
            centreWidth = std::max(centreWidth, child->position.x + effective.x);
            centreHeight = std::max(centreHeight, child->position.y + effective.y);
            centreEmpty = false;
        }
    }

    std::int32_t contentWidth = 0;
    std::int32_t contentHeight = 0;
    // The plastic search gets the centre as its floor and replaces the content query below; it
    // asks `GetContentSize` itself for its starting width.
    if (GetFlags().IsPlasticAdaptSize()) {
        contentWidth = centreWidth;
        contentHeight = centreHeight;
        AdjustPlasticSize(contentWidth, contentHeight);
    } else if (minimal) {
        GetContentSize(contentWidth, contentHeight);
    } else {
        QueryContentSize(contentWidth, contentHeight);
    }
    centreWidth = std::max(centreWidth, contentWidth);
    centreHeight = std::max(centreHeight, contentHeight);

    // Without a client or a counted child the gaps the layouts reserved around the centre are
    // taken back: a used width of 30 with gaps of 4 on both sides becomes 22.
    if (centreEmpty) {
        usedWidth -= extents.gapLeft + extents.gapRight;
        usedHeight -= extents.gapTop + extents.gapBottom;
    }

    std::int32_t innerWidth = usedWidth + centreWidth;
    std::int32_t innerHeight = usedHeight + centreHeight;
    if (current == nullptr) {
        return TwPoint{innerWidth, innerHeight};
    }
    std::int32_t minimalWidth = 0;
    std::int32_t minimalHeight = 0;
    current->GetMinimalInnerSize(*this, minimalWidth, minimalHeight);
    innerWidth = std::max(innerWidth, minimalWidth);
    innerHeight = std::max(innerHeight, minimalHeight);
    TwPoint outer;
    current->GetOuterSize(*this, innerWidth, innerHeight, outer.x, outer.y, false);
    return outer;
}

void TwControl::UpdateMinimalSize() {
    TwAssertGuiThread(*this);
    // Children first: `ComputeOuterSize` below reads the client's minimalSize, and a stale one
    // would size this control for the old content.
    for (TwControl* child : children) {
        child->UpdateMinimalSize();
    }
    TwPoint computed = ComputeOuterSize(true);
    if (GetFlags().IsAutoDetectMinimalSize()) {
        // A fixed minimal size replaces the computed one for the ratio and the size below as well.
        // Without auto detection minimalSize stays untouched, while the computed value still
        // drives both.
        if (GetFlags().IsMinimalSizeFixed()) {
            computed = minimalSize;
        } else {
            minimalSize = computed;
        }
    }
    if (GetFlags().IsRatioFromMinimalSize()) {
        layoutAttributes.ratio = computed;
    }
    if (!GetFlags().IsSizeByStyle() || GetFlags().IsOverlayControl()) {
        return;
    }
    TwPoint newSize = computed;
    // Unless the size is to fit the minimum, it only grows: 200 x 50 with a computed 120 x 80
    // becomes 200 x 80.
    if (!GetFlags().IsSizeFitsMinimal()) {
        newSize.x = std::max(size.x, computed.x);
        newSize.y = std::max(size.y, computed.y);
    }
    // A top window falls back to the computed extent on an axis its stretch flags lack, so there
    // it can shrink too: the 200 above becomes 120 without AdaptX.
    if (IsTopWindow() && !GetFlags().IsKeepSizeInStretch()) {
        const std::uint8_t stretch = GetStretchFlags();
        if ((stretch & TwLayout::AdaptX) == 0) {
            newSize.x = computed.x;
        }
        if ((stretch & TwLayout::AdaptY) == 0) {
            newSize.y = computed.y;
        }
    }
    SetSize(newSize);
}

void TwControl::AdaptSize() {
    TwAssertGuiThread(*this);
    const TwPoint computed = ComputeOuterSize(false);
    SetSize(TwPoint{std::max(size.x, computed.x), std::max(size.y, computed.y)});
    minimalSize = computed;
}

void TwControl::GetContentSize(std::int32_t& x, std::int32_t& y) {
    x = 0;
    y = 0;
}

void TwControl::QueryContentSize(std::int32_t& x, std::int32_t& y) {
    x = 0;
    y = 0;
    GetContentSize(x, y);
}

// Looks for a box whose width to height comes near the work area's, times plasticAspect.
// `ComputePlasticSize` gives the height for a width with direction 0 and the width for a height
// with direction 1. Two boxes, one from the content's width and one from the work area's, are the
// ends; each step replaces the one with the worse aspect.
void TwControl::AdjustPlasticSize(std::int32_t& width, std::int32_t& height) {
    TwAssertGuiThread(*this);
    const PlasticSearchScope plasticScope(*this);

    std::int32_t lowerWidth = width;
    std::int32_t startHeight = 0;
    GetContentSize(lowerWidth, startHeight);
    std::int32_t lowerHeight = ComputePlasticSize(0, lowerWidth);

    // GetWorkArea never reports an empty area; the guard keeps the division safe regardless.
    const TwRect work = GetWorkArea(this);
    const std::int32_t workWidth = std::max(work.right - work.left + 1, 1);
    const std::int32_t workHeight = std::max(work.bottom - work.top + 1, 1);
    const double aspect = static_cast<double>(workWidth) / static_cast<double>(workHeight) *
                          layoutAttributes.plasticAspect;

    TwStyle* current = GetStyle();
    const std::int32_t innerWorkWidth =
        current != nullptr ? current->OuterToInner(*this, false, workWidth) : workWidth;
    // Asking for the width back from the height drops width the content does not use: a law that
    // answers 20 for a width of 1900 may answer 300 for a height of 20.
    std::int32_t upperHeight = ComputePlasticSize(0, innerWorkWidth);
    std::int32_t upperWidth = ComputePlasticSize(1, upperHeight);

    // How far a box is from the aimed aspect: 1 is a match, larger is worse either way.
    auto error = [aspect](std::int32_t boxWidth, std::int32_t boxHeight) {
        // With aspect 2 a box of 300 x 100 has the ratio 200 / 300, whose inverse 1.5 is the
        // error; 200 x 100 gives 1.
        const double ratio = aspect * boxHeight / std::max(boxWidth, 1);
        return std::max(ratio, 1.0 / ratio);
    };
    constexpr int searchSteps = 4;
    for (int step = 0; step < searchSteps; ++step) {
        // The sum of the ideal widths for both heights; half of it is their midpoint. With aspect
        // 1.5 and heights 300 and 100 it is 450 + 150 = 600, so the law is asked for width 300.
        const auto sum = static_cast<std::int32_t>(
            std::floor(aspect * upperHeight + aspect * lowerHeight + 0.5));
        std::int32_t candidateHeight = ComputePlasticSize(0, sum / 2);
        std::int32_t candidateWidth = ComputePlasticSize(1, candidateHeight);
        // A candidate as wide as one of the ends would bring no progress, so the middle between
        // the two widths is tried instead.
        if (candidateWidth == lowerWidth || candidateWidth == upperWidth) {
            candidateWidth = (lowerWidth + upperWidth) / 2;
            candidateHeight = ComputePlasticSize(0, candidateWidth);
        }
        if (error(lowerWidth, lowerHeight) > error(upperWidth, upperHeight)) {
            lowerWidth = candidateWidth;
            lowerHeight = candidateHeight;
        } else {
            upperWidth = candidateWidth;
            upperHeight = candidateHeight;
        }
    }
    // The incoming size is a floor on each axis, so the result may be larger than the box found
    // and miss its aspect.
    width = std::max(width, upperWidth);
    height = std::max(height, upperHeight);
}

void TwControl::RealizeWindow() {
    TwAssertGuiThread(*this);
    GetFlags().SetRealized(false);

    bool stateLoadedNow = false;
    if (GetFlags().IsAutoSaveState() && !GetWindowState().IsStateLoaded()) {
        // Once per window, whatever the result: a missing or unreadable file leaves the window
        // as it is laid out.
        LoadStateFromFile();
        WindowPart().SetStateLoaded(true);
        stateLoadedNow = true;
    }

    TwStyle* current = GetStyle();
    // Asked after the state was loaded, because loading can change whether the window is
    // collapsed.
    if (GetFlags().IsCollapsed() && current != nullptr) {
        current->GetCollapsedSize(*this, collapsedSize.x, collapsedSize.y);
    }
    BuildTabOrder();

    if (!GetFlags().IsAdaptDone()) {
        RunAdaptPass();
        // Set after the pass, so a pass that throws is run again on the next call.
        GetFlags().SetAdaptDone(true);
    }

    if (GetFlags().IsAutoDetectMinimalSize() && !GetFlags().IsMinimalSizeComputed()) {
        ApplyStyleDefaultSizes();
        UpdateMinimalSize();
        GetFlags().SetMinimalSizeComputed(true);
        const std::uint8_t stretch = GetStretchFlags();
        GetFlags().SetResizableX((stretch & TwLayout::AdaptX) != 0);
        GetFlags().SetResizableY((stretch & TwLayout::AdaptY) != 0);
    }

    GetFlags().SetRealized(true);

    TwNativeWindow* native = GetNativeWindow();
    // A background bitmap takes precedence over the style's shape, and an empty mask leaves the
    // native window's shape untouched.
    if (GetWindowState().GetBackgroundBitmap() == nullptr && current != nullptr &&
        native != nullptr) {
        TwAlphaMask shape;
        current->BuildWindowShape(*this, shape);
        if (!shape.IsEmpty()) {
            native->SetWindowShape(&shape);
        }
    }

    UpdateClipRects();

    if (GetFlags().IsMoveToScreenCenter()) {
        // Centring would overwrite a rectangle restored in this very call, so it is skipped then.
        // The request is cleared either way, so it acts once; a request made after an earlier load
        // is honoured, because stateLoadedNow is false by then.
        if (!(stateLoadedNow && GetWindowState().IsWindowRectRestored())) {
            CenterOnWorkArea();
        }
        GetFlags().SetMoveToScreenCenter(false);
    }

    Invalidate();
    if (native != nullptr) {
        const TwPoint cursor = GetCursorPos();
        UpdateHover(cursor.x, cursor.y, nullptr);
        RefreshCursor();
    }
}

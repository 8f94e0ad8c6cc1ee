// The layout base: registration of controls, the common attributes, the spacing and the two
// size computers.
#include "controls/core/layout.h"

#include "controls/core/control.h"
#include "controls/core/style.h"
#include "foundation/core/exception.h"
#include "foundation/string/conversion.h"
#include "windows/windows.h"
#include "xml/xml_item.h"

#include <algorithm>

namespace {

int ReadInteger(const TwAttribute& attribute) {
    return static_cast<int>(ParseInteger(attribute.value));
}

// A missing style adds no spacing, so callers can pass a null pointer.
int StyleSpacing(TwStyle* style) {
    return style != nullptr ? style->GetSize(TwStyleSizeDefLayoutSpace) : 0;
}

} // namespace

int TwLayout::CurrentSizeComputer::GetSizeX(const TwControl& control) const {
    int width = control.GetSizeValue().x;
    // Plastic is tested first and wins over collapsed. For a control 100 wide with a border of 4
    // the result is 108. Collapsed to an extent of 20 it is 28; with a collapsed extent of 0 that
    // axis does not shrink and stays at 108.
    if (control.GetFlags().IsPlastic()) {
        width = control.GetMinimalSize().x;
    } else if (control.GetFlags().IsCollapsed() && control.GetCollapsedSizeValue().x != 0) {
        width = control.GetCollapsedSizeValue().x;
    }
    return width + 2 * control.GetLayoutBorder().x;
}

int TwLayout::CurrentSizeComputer::GetSizeY(const TwControl& control) const {
    int height = control.GetSizeValue().y;
    if (control.GetFlags().IsPlastic()) {
        height = control.GetMinimalSize().y;
    } else if (control.GetFlags().IsCollapsed() && control.GetCollapsedSizeValue().y != 0) {
        height = control.GetCollapsedSizeValue().y;
    }
    return height + 2 * control.GetLayoutBorder().y;
}

int TwLayout::MinimalSizeComputer::GetSizeX(const TwControl& control) const {
    int width = control.GetMinimalSize().x;
    // A ratio of 0 means the child does not give up width, so its current extent is the least it
    // needs. With a minimal width of 40, a current width of 100 and a border of 3, ratio 0 gives
    // 106, while any other ratio or a plastic child gives 46.
    if (control.GetLayoutRatio().x == 0 && !control.GetFlags().IsPlastic()) {
        const int current =
            control.GetFlags().IsCollapsed() && control.GetCollapsedSizeValue().x != 0
                ? control.GetCollapsedSizeValue().x
                : control.GetSizeValue().x;
        width = std::max(width, current);
    }
    return width + 2 * control.GetLayoutBorder().x;
}

int TwLayout::MinimalSizeComputer::GetSizeY(const TwControl& control) const {
    // Returns before the border is added, so a collapsed child takes no height at all. GetSizeX
    // has no such exit: the child still counts with its width and border there.
    if (control.GetFlags().IsCollapsed()) {
        return 0;
    }
    int height = control.GetMinimalSize().y;
    if (control.GetLayoutRatio().y == 0 && !control.GetFlags().IsPlastic()) {
        height = std::max(height, control.GetSizeValue().y);
    }
    return height + 2 * control.GetLayoutBorder().y;
}

// Layouts stand in the owner's stack in the order they were constructed.
TwLayout::TwLayout(TwControl* owner) : owner(owner) {
    if (owner != nullptr) {
        owner->layouts.push_back(this);
    }
}

TwLayout::~TwLayout() {
    // RemoveControl of this class: derived layouts are already gone.
    while (!controls.empty()) {
        // Each call erases the first entry, so the loop ends. It also clears the control's owner
        // layout if that is this one, so the control keeps no pointer to a destroyed layout.
        TwLayout::RemoveControl(controls.front());
    }
    if (owner != nullptr) {
        // The layout erases itself from the owner's vector, which invalidates iterators into it;
        // code that deletes layouts must not be iterating over that vector. Not being found there
        // is accepted.
        auto found = std::find(owner->GetLayouts().begin(), owner->GetLayouts().end(), this);
        if (found != owner->GetLayouts().end()) {
            owner->layouts.erase(found);
        }
    }
}

void TwLayout::LoadFromXml(const TwXMLItem& item) {
    if (const TwAttribute* space = item.FindAttribute("layoutspace")) {
        layoutSpace = ReadInteger(*space);
    }
    if (const TwAttribute* borderX = item.FindAttribute("deflayoutborderx")) {
        defaultBorderX = ReadInteger(*borderX);
    }
    if (const TwAttribute* borderY = item.FindAttribute("deflayoutbordery")) {
        defaultBorderY = ReadInteger(*borderY);
    }
}

void TwLayout::LoadControlAttributes(TwControl* control, const TwXMLItem& item) {
    (void)control;
    (void)item;
}

void TwLayout::RegisterControl(TwControl* control) {
    // A control belongs to one layout at a time: the previous one lets it go first, so that it
    // never keeps a pointer to a control that another layout has taken.
    if (control->GetOwnerLayout() != nullptr && control->GetOwnerLayout() != this) {
        // Has to run before the lines below: removal clears the placed flag and the owner layout,
        // which are then set for this layout. Remove is virtual, so a derived layout can update
        // its own records as well.
        control->GetOwnerLayout()->Remove(control);
    }
    control->GetFlags().SetLayoutPlaced(true);
    // The axes are independent, and 0 is a real border. Defaults of 5 and -1 turn a border of (2,
    // 3) into (5, 3).
    if (defaultBorderX >= 0) {
        control->SetLayoutBorder({defaultBorderX, control->GetLayoutBorder().y});
    }
    if (defaultBorderY >= 0) {
        control->SetLayoutBorder({control->GetLayoutBorder().x, defaultBorderY});
    }
    control->SetOwnerLayout(this);
    controls.push_back(control);
}

void TwLayout::RemoveControl(TwControl* control) {
    auto found = std::find(controls.begin(), controls.end(), control);
    if (found == controls.end()) {
        TwThrow("Index out of range.");
    }
    controls.erase(found);
    // A control that already names another layout keeps that layout and its placed flag; only the
    // entry in this list goes.
    if (control->GetOwnerLayout() == this) {
        control->GetFlags().SetLayoutPlaced(false);
        control->SetOwnerLayout(nullptr);
    }
}

void TwLayout::AddControl(TwControl* control) {
    RegisterControl(control);
    // Set after RegisterControl, so a layout word written by an override of it is reset to 0 too.
    control->SetLayoutWord(0);
}

void TwLayout::Remove(TwControl* control) {
    RemoveControl(control);
}

TwRect TwLayout::Arrange(TwControl& owner, const TwRect& area) {
    (void)owner;
    return area;
}

void TwLayout::ComputeSize(TwControl& owner, Extents& extents, const SizeComputer& computer) {
    (void)owner;
    (void)extents;
    (void)computer;
}

void TwLayout::ComputeMinimalSize(TwControl& owner, Extents& extents) {
    // A concrete layout needs to override only ComputeSize to serve both measurements. The
    // computer is a temporary that ends with this call, so its reference must not be kept.
    ComputeSize(owner, extents, MinimalSizeComputer());
}

void TwLayout::ComputeCurrentSize(TwControl& owner, Extents& extents) {
    ComputeSize(owner, extents, CurrentSizeComputer());
}

std::uint8_t TwLayout::GetAdaptFlags() {
    return 0;
}

int TwLayout::GetSpacing() const {
    // Without controls the result is 0 even when layoutSpace is set. Otherwise the first control
    // decides for all: a style size of 4 and a layoutSpace of 2 give 6.
    if (controls.empty()) {
        return 0;
    }
    return StyleSpacing(controls.front()->GetStyle()) + layoutSpace;
}

int TwLayout::GetDefaultStyleSpacing() const {
    // Needs no control in the layout. Without a window system or a default style only layoutSpace
    // remains.
    TwWindows* windows = TwControl::GetWindows();
    return StyleSpacing(windows != nullptr ? windows->GetDefaultStyle() : nullptr) + layoutSpace;
}

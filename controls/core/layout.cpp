// The layout base: registration with its owner and its controls.
#include "controls/core/layout.h"

#include "controls/core/control.h"

#include <algorithm>

TwLayout::TwLayout(TwControl* owner) : owner(owner) {
    if (owner != nullptr) {
        owner->layouts.push_back(this);
    }
}

TwLayout::~TwLayout() {
    for (TwControl* control : controls) {
        if (control->ownerLayout == this) {
            control->ownerLayout = nullptr;
            control->layoutPlaced = false;
        }
    }
    if (owner != nullptr) {
        auto found = std::find(owner->layouts.begin(), owner->layouts.end(), this);
        if (found != owner->layouts.end()) {
            owner->layouts.erase(found);
        }
    }
}

void TwLayout::AddControl(TwControl* control) {
    if (control == nullptr) {
        return;
    }
    if (control->ownerLayout != nullptr && control->ownerLayout != this) {
        control->ownerLayout->Remove(control);
    }
    if (std::find(controls.begin(), controls.end(), control) == controls.end()) {
        controls.push_back(control);
    }
    control->ownerLayout = this;
    control->layoutPlaced = true;
}

void TwLayout::Remove(TwControl* control) {
    auto found = std::find(controls.begin(), controls.end(), control);
    if (found == controls.end()) {
        return;
    }
    controls.erase(found);
    if (control->ownerLayout == this) {
        control->ownerLayout = nullptr;
        control->layoutPlaced = false;
    }
}

std::uint8_t TwLayout::GetAdaptFlags() {
    return 0;
}

TwRect TwLayout::Arrange(TwControl&, const TwRect& area) {
    return area;
}

// TwLayout: the base of the layouts a control stacks to place its children.
#pragma once

#include "foundation/core/object.h"
#include "windows/geometry.h"

#include <cstdint>
#include <vector>

class TwControl;

// A layout belongs to its owner control: the constructor pushes it onto the owner's layout stack
// (at the end) and the owner deletes it. Controls added to it are borrowed; a control's
// destructor takes itself out (Remove). GUI thread, under the owner's root lock.
class TwLayout : public TwObject {
public:
    // Bits of GetAdaptFlags.
    static constexpr std::uint8_t AdaptX = 1;
    static constexpr std::uint8_t AdaptY = 2;

    explicit TwLayout(TwControl* owner);
    TwLayout(const TwLayout&) = delete;
    TwLayout& operator=(const TwLayout&) = delete;
    // Lets every control still registered go (their ownerLayout becomes null).
    ~TwLayout() override;

    // Takes the control: it becomes layoutPlaced and names this layout as its ownerLayout.
    virtual void AddControl(TwControl* control);
    // Lets the control go; nothing when it is not in this layout.
    virtual void Remove(TwControl* control);
    // The directions in which the layout lets its owner grow (AdaptX, AdaptY); 0 here.
    virtual std::uint8_t GetAdaptFlags();
    // Places the layout's controls inside the area and returns the rectangle it leaves free;
    // the base returns the area unchanged.
    virtual TwRect Arrange(TwControl& control, const TwRect& area);

    TwControl* GetOwner() const noexcept { return owner; }
    const std::vector<TwControl*>& GetControls() const noexcept { return controls; }

protected:
    TwControl* owner = nullptr;       // not owned; owns this layout
    std::vector<TwControl*> controls; // not owned, in the order added
};

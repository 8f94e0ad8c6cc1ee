// TwLayout: the base of the layouts a control stacks to place its children, and the two size
// computers through which the stack tells how large the control must be.
#pragma once

#include "foundation/core/object.h"
#include "windows/geometry.h"

#include <cstdint>
#include <vector>

class TwControl;
class TwXMLItem;

// A layout belongs to its owner control: the constructor pushes it onto the owner's layout stack
// (at the end) and the owner deletes it; a layout made without owner (embedded in another
// layout) is pushed nowhere. Controls added to it are borrowed, in the order added; a control's
// destructor takes itself out (Remove). GUI thread (the owner's); layouts take no
// lock themselves and allocate nothing while measuring or arranging.
class TwLayout : public TwObject {
public:
    // Bits of GetAdaptFlags.
    static constexpr std::uint8_t AdaptX = 1;
    static constexpr std::uint8_t AdaptY = 2;
    // What a layout returns when it leaves nothing.
    static constexpr TwRect EmptyRect{0, 0, -1, -1};

    // The eight accumulators of a size computation, all starting at 0:
    // used: the extent the strips along the sides consumed so far, spacing after each included;
    // needed: what the layouts so far still need inside what the strips leave;
    // gaps: the part of the spacing after the last strip on that side that is not needed when
    // nothing follows it.
    struct Extents {
        int usedWidth = 0;
        int usedHeight = 0;
        int neededWidth = 0;
        int neededHeight = 0;
        int gapLeft = 0;
        int gapTop = 0;
        int gapRight = 0;
        int gapBottom = 0;
    };

    // The footprint of a child along each axis, twice its layout border included. Stateless;
    // made on the stack for each computation.
    class SizeComputer {
    public:
        virtual ~SizeComputer() = default;
        virtual int GetSizeX(const TwControl& control) const = 0;
        virtual int GetSizeY(const TwControl& control) const = 0;
    };

    // What the children currently occupy: a plastic child its minimal size, a collapsed child
    // its non-zero collapsed extent, any other its size.
    class CurrentSizeComputer final : public SizeComputer {
    public:
        int GetSizeX(const TwControl& control) const override;
        int GetSizeY(const TwControl& control) const override;
    };

    // What the children need at least: the minimal size, raised to the current extent along an
    // axis where the child has no ratio and is not plastic; a collapsed child is 0 high.
    class MinimalSizeComputer final : public SizeComputer {
    public:
        int GetSizeX(const TwControl& control) const override;
        int GetSizeY(const TwControl& control) const override;
    };

    explicit TwLayout(TwControl* owner);
    TwLayout(const TwLayout&) = delete;
    TwLayout& operator=(const TwLayout&) = delete;
    // Lets every control still registered go; the controls are not deleted.
    ~TwLayout() override;

    // ---- what a concrete layout overrides ----

    // "layoutspace", "deflayoutborderx", "deflayoutbordery", each only when present.
    virtual void LoadFromXml(const TwXMLItem& item);
    // The attributes a child element carries for this layout; nothing here.
    virtual void LoadControlAttributes(TwControl* control, const TwXMLItem& item);
    // Takes the control: it becomes layoutPlaced and names this layout as its ownerLayout; a
    // default border of 0 or more replaces the control's layout border.
    virtual void RegisterControl(TwControl* control);
    // Lets the control go; one that the layout does not hold throws "Index out of range." and
    // changes nothing.
    virtual void RemoveControl(TwControl* control);
    // The public way to add a child: RegisterControl, then the child's layout word becomes 0.
    virtual void AddControl(TwControl* control);
    // What a control's destructor calls: RemoveControl.
    virtual void Remove(TwControl* control);
    // Places the layout's controls inside the area and returns the rectangle it leaves free;
    // the base returns the area unchanged.
    virtual TwRect Arrange(TwControl& owner, const TwRect& area);
    // Adds the layout's needs to the accumulators; nothing here.
    virtual void ComputeSize(TwControl& owner, Extents& extents, const SizeComputer& computer);
    virtual void ComputeMinimalSize(TwControl& owner, Extents& extents);
    virtual void ComputeCurrentSize(TwControl& owner, Extents& extents);
    // The directions in which the layout lets its owner grow (AdaptX, AdaptY); 0 here.
    virtual std::uint8_t GetAdaptFlags();

    // Default borders given to every control the layout takes; -1 leaves a control's own.
    void SetDefaultBorders(int x, int y) noexcept {
        defaultBorderX = x;
        defaultBorderY = y;
    }
    int GetDefaultBorderX() const noexcept { return defaultBorderX; }
    int GetDefaultBorderY() const noexcept { return defaultBorderY; }
    int GetLayoutSpace() const noexcept { return layoutSpace; }
    void SetLayoutSpace(int space) noexcept { layoutSpace = space; }

    // The spacing between neighbouring children: the style size 0 of the first control's style
    // plus the layout space; 0 while the layout holds no control.
    int GetSpacing() const;
    // The style size 0 of the window system's default style plus the layout space.
    int GetDefaultStyleSpacing() const;

    TwControl* GetOwner() const noexcept { return owner; }
    const std::vector<TwControl*>& GetControls() const noexcept { return controls; }

protected:
    TwControl* owner = nullptr;       // not owned; owns this layout (null when embedded)
    std::vector<TwControl*> controls; // not owned, in the order added
    int layoutSpace = 0;
    int defaultBorderX = -1;
    int defaultBorderY = -1;
};

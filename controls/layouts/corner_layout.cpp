// The corner layout: corner cells and the four edge stacks around the middle.
#include "controls/layouts/corner_layout.h"

#include "controls/core/control.h"
#include "foundation/core/exception.h"
#include "xml/xml_item.h"

#include <algorithm>

TwLayoutCorner::TwLayoutCorner(TwControl* owner)
    : TwLayout(owner), leftStack(nullptr), rightStack(nullptr), topRow(nullptr),
      bottomRow(nullptr) {}

// The edge layouts let their controls go as members; the TwLayout part then lets the corner
// controls go.
TwLayoutCorner::~TwLayoutCorner() = default;

void TwLayoutCorner::SetCorner(Corner corner, TwControl* control) {
    if (TwControl* previous = corners[corner]) {
        RemoveControl(previous);
    }
    RegisterControl(control);
    control->SetLayoutPlacement(0);
    corners[corner] = control;
}

void TwLayoutCorner::LoadControlAttributes(TwControl* control, const TwXMLItem& item) {
    const TwString target = item.GetRequiredAttribute("target");
    static constexpr const char* cornerTargets[] = {"corner0", "corner1", "corner2", "corner3"};
    for (int corner = TopLeft; corner <= BottomRight; ++corner) {
        if (TwString::Compare(target, TwString(cornerTargets[corner])) == 0) {
            SetCorner(static_cast<Corner>(corner), control);
            return;
        }
    }
    TwLayoutSideBase* edge = nullptr;
    if (TwString::Compare(target, TwString("left")) == 0) {
        edge = &leftStack;
    } else if (TwString::Compare(target, TwString("top")) == 0) {
        edge = &topRow;
    } else if (TwString::Compare(target, TwString("right")) == 0) {
        edge = &rightStack;
    } else if (TwString::Compare(target, TwString("bottom")) == 0) {
        edge = &bottomRow;
    } else {
        TwThrow("Invalid target for corner layout.");
    }
    edge->AddControl(control);
    edge->LoadControlAttributes(control, item);
}

void TwLayoutCorner::AddControl(TwControl* control) {
    (void)control;
}

void TwLayoutCorner::RemoveControl(TwControl* control) {
    TwLayout::RemoveControl(control);
    for (TwControl*& corner : corners) {
        if (corner == control) {
            corner = nullptr;
        }
    }
}

TwLayoutCorner::Edges TwLayoutCorner::MeasureEdges(TwControl& owner) {
    auto measure = [&owner](TwLayout& edge) {
        Extents extents;
        edge.ComputeMinimalSize(owner, extents);
        return extents;
    };
    const Extents left = measure(leftStack);
    const Extents right = measure(rightStack);
    const Extents top = measure(topRow);
    const Extents bottom = measure(bottomRow);
    Edges edges;
    edges.left = left.usedWidth;
    edges.right = right.usedWidth;
    edges.top = top.usedHeight;
    edges.bottom = bottom.usedHeight;
    edges.columnHeight = std::max(left.neededHeight, right.neededHeight);
    edges.rowWidth = std::max(top.neededWidth, bottom.neededWidth);
    auto raise = [](int& width, int& height, const TwControl* cell) {
        if (cell != nullptr) {
            width = std::max(width, cell->GetMinimalSize().x);
            height = std::max(height, cell->GetMinimalSize().y);
        }
    };
    raise(edges.left, edges.top, corners[TopLeft]);
    raise(edges.right, edges.top, corners[TopRight]);
    raise(edges.left, edges.bottom, corners[BottomLeft]);
    raise(edges.right, edges.bottom, corners[BottomRight]);
    return edges;
}

TwRect TwLayoutCorner::Arrange(TwControl& owner, const TwRect& rect) {
    // The spacing comes from the default style whether or not a cell is filled.
    const int spacing = GetDefaultStyleSpacing();
    const Edges edges = MeasureEdges(owner);
    const int l = rect.left;
    const int t = rect.top;
    const int r = rect.right;
    const int b = rect.bottom;
    if (TwControl* cell = corners[TopLeft]) {
        cell->SetLayoutRect(TwRect{l, t, l + edges.left - 1, t + edges.top - 1});
    }
    if (TwControl* cell = corners[TopRight]) {
        cell->SetLayoutRect(TwRect{r - edges.right + 1, t, r, t + edges.top - 1});
    }
    if (TwControl* cell = corners[BottomLeft]) {
        cell->SetLayoutRect(TwRect{l, b - edges.bottom + 1, l + edges.left - 1, b});
    }
    if (TwControl* cell = corners[BottomRight]) {
        cell->SetLayoutRect(TwRect{r - edges.right + 1, b - edges.bottom + 1, r, b});
    }
    const bool topLeft = corners[TopLeft] != nullptr;
    const bool topRight = corners[TopRight] != nullptr;
    const bool bottomLeft = corners[BottomLeft] != nullptr;
    const bool bottomRight = corners[BottomRight] != nullptr;
    leftStack.Arrange(owner, TwRect{l, t + edges.top + (topLeft ? spacing : 0), l + edges.left - 1,
                                    b - edges.bottom - (bottomLeft ? spacing : 0)});
    topRow.Arrange(owner, TwRect{l + edges.left + (topLeft ? spacing : 0), t,
                                 r - edges.right - (topRight ? spacing : 0), t + edges.top - 1});
    rightStack.Arrange(owner, TwRect{r - edges.right + 1, t + edges.top + (topRight ? spacing : 0),
                                     r, b - edges.bottom - (bottomRight ? spacing : 0)});
    bottomRow.Arrange(owner,
                      TwRect{l + edges.left + (bottomLeft ? spacing : 0), b - edges.bottom + 1,
                             r - edges.right - (bottomRight ? spacing : 0), b});
    return TwRect{l + edges.left + (edges.left > 0 ? spacing : 0),
                  t + edges.top + (edges.top > 0 ? spacing : 0),
                  r - edges.right - (edges.right > 0 ? spacing : 0),
                  b - edges.bottom - (edges.bottom > 0 ? spacing : 0)};
}

void TwLayoutCorner::ComputeSize(TwControl& owner, Extents& extents, const SizeComputer& computer) {
    (void)computer;
    const Edges edges = MeasureEdges(owner);
    // GetSpacing reads the first registered control, which is a corner control.
    const int spacing = GetSpacing();
    auto filled = [this](Corner a, Corner b) {
        return (corners[a] != nullptr ? 1 : 0) + (corners[b] != nullptr ? 1 : 0);
    };
    const int across =
        edges.left + edges.right +
        spacing * std::max(filled(TopRight, BottomRight), filled(TopLeft, BottomLeft));
    const int down = edges.top + edges.bottom +
                     spacing * std::max(filled(BottomLeft, BottomRight), filled(TopLeft, TopRight));
    extents.usedWidth += across;
    extents.usedHeight += down;
    extents.neededWidth = std::max(std::max(extents.neededWidth - across, 0), edges.rowWidth);
    extents.neededHeight = std::max(std::max(extents.neededHeight - down, 0), edges.columnHeight);
    extents.gapLeft = 0;
    extents.gapTop = 0;
    extents.gapRight = 0;
    extents.gapBottom = 0;
}

std::uint8_t TwLayoutCorner::GetAdaptFlags() {
    return leftStack.GetAdaptFlags() | rightStack.GetAdaptFlags() | topRow.GetAdaptFlags() |
           bottomRow.GetAdaptFlags();
}

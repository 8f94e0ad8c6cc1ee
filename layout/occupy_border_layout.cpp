// The occupy-border layout: margins only.
#include "layout/occupy_border_layout.h"

#include "foundation/core/exception.h"
#include "foundation/core/report.h"
#include "foundation/format/format.h"
#include "foundation/string/conversion.h"
#include "xml/xml_item.h"

#include <algorithm>

void TwLayoutOccupyBorder::LoadFromXml(const TwXMLItem& item) {
    TwLayout::LoadFromXml(item);
    if (const TwAttribute* x1 = item.FindAttribute("x1")) {
        left = static_cast<int>(ParseInteger(x1->value));
    }
    if (const TwAttribute* y1 = item.FindAttribute("y1")) {
        top = static_cast<int>(ParseInteger(y1->value));
        bottom = top;
    }
    if (const TwAttribute* x2 = item.FindAttribute("x2")) {
        right = static_cast<int>(ParseInteger(x2->value));
    }
}

void TwLayoutOccupyBorder::AddControl(TwControl* control) {
    (void)control;
    const TwString pattern = TranslateText(TwString("Service \"{0}\" is not implemented."));
    throw TwException(TwString(), TwFormat::Format(pattern, "add control to occupy-space layout"),
                      1);
}

TwRect TwLayoutOccupyBorder::Arrange(TwControl& owner, const TwRect& rect) {
    (void)owner;
    const int newLeft = rect.left + left;
    const int newTop = rect.top + top;
    return TwRect{newLeft, newTop, std::max(rect.right - right, newLeft),
                  std::max(rect.bottom - bottom, newTop)};
}

void TwLayoutOccupyBorder::ComputeSize(TwControl& owner, Extents& extents,
                                       const SizeComputer& computer) {
    (void)owner;
    (void)computer;
    const int spacing = GetSpacing();
    extents.usedHeight += spacing + top + bottom;
    extents.neededHeight = std::max(extents.neededHeight - spacing - top - bottom, 0);
    extents.neededWidth = std::max(extents.neededWidth, left + right);
    extents.usedWidth += left + right + spacing;
    extents.neededWidth = std::max(extents.neededWidth - left - right - spacing, 0);
    extents.neededHeight = std::max(extents.neededHeight, top + bottom);
    extents.gapLeft = 0;
    extents.gapTop = 0;
    extents.gapRight = 0;
    extents.gapBottom = 0;
}

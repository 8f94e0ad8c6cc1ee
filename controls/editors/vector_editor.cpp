// The vector editor: its cell, mouse, drawing, XML, state and help.
#include "controls/editors/vector_editor.h"

#include "controls/basic/content_style.h"
#include "controls/core/control_support.h"
#include "foundation/core/report.h"
#include "foundation/string/conversion.h"
#include "windows/drawer.h"
#include "xml/xml_item.h"

#include <algorithm>
#include <cmath>

namespace {

// Edits a direction, drawn as a line from the centre of a circle. The vector is reached through
// vectorCell, which points to ownVector or to a cell of the caller. The mouse goes from OnEvent to
// SetFromPoint, which writes the cell and posts the notify event; XML and stored state go through
// SetVectorRef, which does not notify. The yUp flag flips the vertical axis in both SetFromPoint
// and DrawContents, so the two must change together.
constexpr std::int32_t ContentDesignSize = 64;
constexpr std::int32_t CentreDotRadius = 3;
// The circle and the centre dot take 120/256 of the shape colour's alpha.
constexpr std::int32_t FaintAlphaFactor = 120;

TwVector2DEditor::Vector Normalized(TwVector2DEditor::Vector v) noexcept {
    const double square = v.x * v.x + v.y * v.y;
    // The zero vector has no direction and is returned unchanged, which avoids a division by zero.
    // Otherwise (3, 4) has length 5 and becomes (0.6, 0.8).
    if (square != 0.0) {
        const double length = std::sqrt(square);
        v.x /= length;
        v.y /= length;
    }
    return v;
}

double ReadDouble(const TwXMLItem& element, const char* name, double current) {
    const TwAttribute* attribute = element.FindAttribute(TwString(name));
    return attribute != nullptr ? StringToDouble(attribute->value) : current;
}

} // namespace

TwVector2DEditor::TwVector2DEditor(TwControl* parent, const TwString& name,
                                   const TwStateRef<Vector>& vector)
    : TwControl(parent, name) {
    SetControlTypeValue(TwControlType::Control);
    GetFlags().SetTabStop(true);
    SetLayoutRatio({0, 0});
    SetLayoutPlacement(0);
    if (vector.cell != nullptr) {
        vectorCell = vector.cell;
    } else if (vector.given) {
        ownVector = vector.value;
    }
}

void TwVector2DEditor::SetVectorRef(const TwStateRef<Vector>& vector) {
    TwAssertGuiThread(*this);
    if (vector.cell != nullptr) {
        if (vector.cell == vectorCell) {
            return;
        }
        // Binding also writes: the code below scales the vector to length 1 in the caller's cell,
        // so a bound (3, 4) turns into (0.6, 0.8) there.
        vectorCell = vector.cell;
        vectorChanged = true;
    } else if (vector.given) {
        vectorChanged = true;
        // The given vector is compared unscaled with the stored one. A difference below Tolerance
        // on both axes skips the write and the repaint, though the change flag is already set.
        if (std::fabs(vector.value.x - vectorCell->x) < Tolerance &&
            std::fabs(vector.value.y - vectorCell->y) < Tolerance) {
            return;
        }
        *vectorCell = vector.value;
    } else {
        if (vectorCell == &ownVector) {
            return;
        }
        vectorCell = &ownVector;
    }
    *vectorCell = Normalized(*vectorCell);
    Invalidate();
}

TwPoint TwVector2DEditor::GetCentre() const noexcept {
    const TwRect& client = GetClientRect();
    return {(client.left + client.right) / 2, (client.top + client.bottom) / 2};
}

void TwVector2DEditor::SetFromPoint(std::int32_t x, std::int32_t y) {
    TwAssertGuiThread(*this);
    // The centre is in the control's coordinates, so the window origin comes off the event
    // position too. A point 30 right of and 40 below the centre gives (0.6, 0.8), or (0.6, -0.8)
    // with yUp. A click exactly on the centre stores the zero vector.
    const TwPoint centre = GetCentre();
    const double dx = x - GetWindowOrigin().x - centre.x;
    double dy = y - GetWindowOrigin().y - centre.y;
    if (yUp) {
        dy = -dy;
    }
    *vectorCell = Normalized({dx, dy});
    vectorChanged = true;
    Invalidate();
    PostNotify();
}

std::int32_t TwVector2DEditor::OnEvent(const TwSystemEvent& event) {
    if (event.type == TwSystemEvent::LeftButtonDown) {
        Invalidate();
        CaptureMouse();
        SetFromPoint(event.x, event.y);
        return 1;
    }
    if (event.type == TwSystemEvent::MouseMove) {
        Invalidate();
        // The capture keeps a drag going outside the control, and requiring it ignores drags begun
        // elsewhere.
        if ((event.modifiers & TwSystemEvent::LeftButton) != 0 && HoldsCapture()) {
            SetFromPoint(event.x, event.y);
        }
        return 1;
    }
    if (event.type == TwSystemEvent::LeftButtonUp && HoldsCapture()) {
        ReleaseMouse();
    }
    return TwControl::OnEvent(event);
}

void TwVector2DEditor::GetContentSize(std::int32_t& x, std::int32_t& y) {
    x = ScaleX(ContentDesignSize);
    y = ScaleY(ContentDesignSize);
}

void TwVector2DEditor::DrawContents(TwDrawer& drawer) {
    const TwRect& client = GetClientRect();
    const TwPoint centre = GetCentre();
    // The edges are inclusive, hence the +1: a client area from 0 to 63 is 64 wide and gives
    // radius 32. The smaller side decides.
    const std::int32_t radius =
        std::min(client.right - client.left + 1, client.bottom - client.top + 1) / 2;
    const TwContentStyle style(drawer);
    const TwColor shape = style.GetColor(TwStdColor::Shape);
    TwColor faint = shape;
    // Adding 1 lets full alpha scale exactly: 256 * 120 / 256 is 120, and alpha 0 stays 0.
    faint.alpha = static_cast<std::uint8_t>((shape.alpha + 1) * FaintAlphaFactor / 256);
    drawer.FillCircle(centre, CentreDotRadius, faint, TwColorOp::Alphablend);
    drawer.Circle(centre, radius, faint, TwColorOp::Alphablend);
    const Vector v = *vectorCell;
    // Screen y grows downwards, so yUp subtracts. With centre 31, radius 32 and y 0.8 the line
    // ends at row 56, or at row 5 with yUp.
    const double endY = yUp ? centre.y - radius * v.y : centre.y + radius * v.y;
    drawer.MoveTo(centre);
    drawer.LineTo(
        {static_cast<std::int32_t>(centre.x + radius * v.x), static_cast<std::int32_t>(endY)},
        shape, TwColorOp::Alphablend);
}

void TwVector2DEditor::LoadFromXml(TwXMLItem& element) {
    TwControl::LoadFromXml(element);
    if (const TwAttribute* attribute = element.FindAttribute(TwString("value"))) {
        Vector v;
        TwParseValuePair(attribute->value, v.x, v.y);
        SetVectorRef(TwStateRef<Vector>::Value(v));
    }
}

bool TwVector2DEditor::SaveState(TwXMLItem& element) {
    TwControl::SaveState(element);
    // Exact doubles let a saved vector come back without drifting through rounded text.
    element.SetAttributeExactDouble(TwString("x"), vectorCell->x);
    element.SetAttributeExactDouble(TwString("y"), vectorCell->y);
    return true;
}

void TwVector2DEditor::LoadState(TwXMLItem& element) {
    TwControl::LoadState(element);
    Vector v;
    // Each component falls back to its current value on its own, so state with only one of them
    // changes just that one before the vector is scaled to length 1.
    v.y = ReadDouble(element, "y", vectorCell->y);
    v.x = ReadDouble(element, "x", vectorCell->x);
    SetVectorRef(TwStateRef<Vector>::Value(v));
}

void TwVector2DEditor::WriteHelpInfo(TwXMLItem& element) {
    TwControl::WriteHelpInfo(element);
    element.SetAttribute(TwString("controlname"), TranslateText(TwString("Vector editor")));
    element.SetAttribute(
        TwString("control"),
        TranslateText(TwString("Vector editor is a simple control used to specify a 2D vector.")));
    element.AddSubItem(TwString("controlitem"))->text =
        TranslateText(TwString("<control>Click/drag using left mouse button</control> to set the "
                               "vector direction."));
}

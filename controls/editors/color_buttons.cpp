// Colour buttons: the swatch face, the colour cell, XML and state; the select button's modal
// colour editor.
#include "controls/editors/color_buttons.h"

#include "controls/basic/content_style.h"
#include "controls/editors/color_editor.h"
#include "controls/layouts/side_layout.h"
#include "foundation/core/report.h"
#include "windows/drawer.h"
#include "xml/xml_item.h"

#include <memory>

namespace {

constexpr std::int32_t ContentDesignWidth = 32;
constexpr std::int32_t ContentDesignHeight = 16;
// DrawContents applies this without ScaleX or ScaleY, so the margin stays the same while the
// content size scales.
constexpr std::int32_t SwatchInset = 4;

} // namespace

TwColorButton::TwColorButton(TwControl* parent, const TwString& name,
                             const TwStateRef<TwColor>& colour)
    : TwButton(parent, name, TwContentRef::FromText(TwString(), TwContentData::DefaultTextLayout)) {
    // Sets the members directly instead of going through SetColorRef, so an initial colour leaves
    // the changed flag false. A bound cell is held by plain pointer and has to outlive its use
    // here.
    if (colour.cell != nullptr) {
        colorCell = colour.cell;
    } else if (colour.given) {
        ownColor = colour.value;
    }
}

void TwColorButton::SetColorRef(const TwStateRef<TwColor>& colour) {
    TwAssertGuiThread(*this);
    // A cell takes precedence over a value. Binding another cell counts as a change even when both
    // hold the same colour.
    if (colour.cell != nullptr) {
        if (colour.cell == colorCell) {
            return;
        }
        colorCell = colour.cell;
    } else if (colour.given) {
        // The value goes through the pointer, so with a bound cell the external variable itself is
        // overwritten.
        if (*colorCell == colour.value) {
            return;
        }
        *colorCell = colour.value;
    } else {
        // The external colour is not copied back: the button shows again whatever its own cell
        // last held.
        if (colorCell == &ownColor) {
            return;
        }
        colorCell = &ownColor;
    }
    // Reached only past the early returns above; no method of this class clears the flag again.
    colorChanged = true;
    Invalidate();
}

void TwColorButton::LoadFromXml(TwXMLItem& element) {
    TwButton::LoadFromXml(element);
    if (const TwAttribute* attribute = element.FindAttribute(TwString("color"))) {
        SetColorRef(TwStateRef<TwColor>::Value(TwColorEditor::ParseHexText(attribute->value)));
    }
}

void TwColorButton::GetContentSize(std::int32_t& x, std::int32_t& y) {
    x = ScaleX(ContentDesignWidth);
    y = ScaleY(ContentDesignHeight);
}

void TwColorButton::DrawContents(TwDrawer& drawer) {
    TwRect rect;
    GetContentRect(rect);
    // A content rectangle of (0, 0, 32, 16) gives an outline of (4, 4, 28, 12) and a fill of (5,
    // 5, 27, 11).
    rect = {rect.left + SwatchInset, rect.top + SwatchInset, rect.right - SwatchInset,
            rect.bottom - SwatchInset};
    const TwContentStyle style(drawer);
    const TwColor shape = style.GetColor(TwStdColor::Shape);
    drawer.Rectangle(rect.left, rect.top, rect.right, rect.bottom, shape, TwColorOp::Alphablend);
    // Works on a copy, so replacing the alpha for drawing leaves the stored colour as it is.
    TwColor fill = *colorCell;
    fill.alpha = shape.alpha;
    drawer.FillRectangle(rect.left + 1, rect.top + 1, rect.right - 1, rect.bottom - 1, fill,
                         TwColorOp::Alphablend);
}

bool TwColorButton::SaveState(TwXMLItem& element) {
    TwControl::SaveState(element);
    element.SetAttribute(TwString("color"), TwColorEditor::FormatHexText(*colorCell));
    return true;
}

void TwColorButton::LoadState(TwXMLItem& element) {
    TwControl::LoadState(element);
    // The current colour is the fallback, so a state without the attribute does not reset the
    // button.
    const TwString text =
        element.GetAttribute(TwString("color"), TwColorEditor::FormatHexText(*colorCell));
    SetColorRef(TwStateRef<TwColor>::Value(TwColorEditor::ParseHexText(text)));
}

// ---------------------------------------------------------------------------------------------
// TwColorSelectButton

TwColorSelectButton::TwColorSelectButton(TwControl* parent, const TwString& name,
                                         const TwStateRef<TwColor>& colour)
    : TwColorButton(parent, name, colour) {}

void TwColorSelectButton::Click(std::int32_t x, std::int32_t y) {
    TwButton::Click(x, y);
    // Taken by value before the editor opens, because live edits overwrite the cell during the
    // run.
    const TwColor saved = GetColor();

    TwString editorName = GetName();
    editorName += "Editor";
    auto editor =
        std::make_unique<TwColorEditor>(nullptr, editorName, TwStateRef<TwColor>::Value(saved));
    // The bottom row: OK ends the run with 1, Cancel with 2.
    auto* row = new TwLayoutBottom(editor.get()); // pushes itself
    editor->MoveLastLayoutFirst();
    row->AddControl(new TwButton(editor.get(), TwString("buttonok"), TwButton::OkKind));
    row->AddControl(new TwButton(editor.get(), TwString("buttoncancel"), TwButton::CancelKind));
    editor->InitWindow(this, TranslateText(TwString("Select a color")), 0, TwPoint{0, 0},
                       TwSize{0, 0}, 0);
    editor->SetControlType(TwControlType::Window);
    editor->SetCaptionType(TwCaptionType::Normal);
    editor->RealizeWindow();

    // The start colour is set before the handler is attached, so setting it does not come back
    // through OnEditorChanged.
    editor->SetColorRef(TwStateRef<TwColor>::Value(saved), true);
    editor->GetNotifyEvent().AddHandler(this, &TwColorSelectButton::OnEditorChanged);

    // Set only around the modal run, during which OnEditorChanged is called; cleared before the
    // editor is destroyed at the end of this method.
    openEditor = editor.get();
    const std::int32_t result = editor->ShowModal(KeepCurrentOwner());
    openEditor = nullptr;
    // If the button was red and the editor's blue was already written live, a result of 2 writes
    // red back.
    SetColorRef(
        TwStateRef<TwColor>::Value(result == TwModalValue::Ok ? editor->GetColor() : saved));
    PostNotify();
}

void TwColorSelectButton::OnEditorChanged(const TwOnNotifyParams& params) {
    // Drops notifications that arrive outside the modal run or come from another sender.
    if (openEditor == nullptr || params.sender != openEditor) {
        return;
    }
    SetColorRef(TwStateRef<TwColor>::Value(openEditor->GetColor()));
    PostNotify();
}

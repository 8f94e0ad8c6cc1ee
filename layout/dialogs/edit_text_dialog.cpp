// TwEditTextDialog: building the window, its two ways to run, and the typed value entry of the
// value controls.
#include "layout/dialogs/edit_text_dialog.h"
#include "controls/core/top_window.h"

#include "controls/basic/button.h"
#include "controls/basic/control_value.h"
#include "controls/basic/static_controls.h"
#include "controls/layouts/client_layout.h"
#include "controls/layouts/side_layout.h"
#include "controls/text/edit.h"
#include "windows/text_layout.h"
#include "windows/windows.h"
#include "xml/values/name_table_gui.h"

#include <optional>

namespace {

// Borders around the message and the edit.
constexpr TwPoint MessageBorder{5, 10};
constexpr TwPoint EditorBorder{5, 5};
// The least client size of the multi-line edit.
constexpr TwPoint MultiLineEditorSize{200, 200};
constexpr std::int32_t OkModalValue = 1;
constexpr std::int32_t CancelModalValue = 2;

// Empty: nothing to show, or only an empty text.
bool IsEmptyMessage(const TwContentRef& message) {
    if (message.IsNull()) {
        return true;
    }
    const std::uint16_t shown = message->kindFlags & ~TwContentOwnBorders;
    return shown == 0 || (shown == TwContentHasText && message->text.IsEmpty() &&
                          message->textProvider == nullptr);
}

} // namespace

TwEditTextDialog::ForcedCursorPause::ForcedCursorPause() noexcept {
    if (TwWindows* windows = TwControl::GetWindows()) {
        savedCursor = windows->GetCursorId();
        windows->SetCursorId(-1);
    }
}

TwEditTextDialog::ForcedCursorPause::~ForcedCursorPause() {
    if (TwWindows* windows = TwControl::GetWindows()) {
        windows->SetCursorId(savedCursor);
        for (TwControl* window : windows->GetTopWindows()) {
            window->RefreshCursor();
        }
    }
}

TwEditTextDialog::TwEditTextDialog(TwControl* owner, const TwContentRef& message,
                                   const TwString& text, bool withCancel, const TwString& caption,
                                   const TwCharFilter::Interface* filter, bool password,
                                   bool multiLine)
    : TwControl(nullptr, TwString(multiLine ? "EditDialogMultiLine" : "EditDialog")) {
    // A quarter of the primary monitor's work area wide; the first show fits the height (and
    // a wider content) to the contents.
    const TwRect workArea = TwControl::GetWorkArea(nullptr);
    const std::int32_t width = (workArea.right - workArea.left + 1) / 4;
    InitWindow(owner, caption, AppWindowFlag, {0, 0}, {width, 1}, 0);
    // The quarter is in pixels already: the style's scale must not widen it again.
    SetSize({width, GetSizeValue().y});
    GetFlags().SetSaveSubControlState(false);
    GetFlags().SetAutoDetectMinimalSize(false);
    GetFlags().SetSizeByStyle(true);
    // The first show grows the window to what its layouts need.
    GetFlags().SetAdaptDone(false);
    if (caption.IsEmpty()) {
        SetCaptionType(TwCaptionType::NoCaption);
        GetFlags().SetClicksConsumed(false);
    }
    auto* buttonRow = new TwLayoutBottom(this);
    const bool hasMessage = !IsEmptyMessage(message);
    if (multiLine) {
        auto* column = new TwLayoutVertical(this);
        if (hasMessage) {
            info = new TwStatic(this, TwString("Info"), message);
            info->SetLayoutBorder(MessageBorder);
            info->SetLayoutRatio({info->GetLayoutRatio().x, 0});
            column->AddControl(info);
        }
        editor = new TwMultiLineEdit(this, TwString("Editor"), text);
        editor->SetMinClientSize(MultiLineEditorSize);
        column->AddControl(editor);
    } else {
        if (hasMessage) {
            info = new TwStatic(this, TwString("Info"), message);
            info->SetLayoutBorder(MessageBorder);
            SetClientControl(info);
        }
        editor = new TwEdit(this, TwString("Editor"), text);
        editor->SetCaret(text.GetLength());
        editor->SetSelection(0, WholeText);
        auto* editorRow = new TwLayoutBottom(this);
        editorRow->AddControl(editor);
    }
    editor->SetCharFilter(filter);
    editor->SetLayoutBorder(EditorBorder);
    if (password) {
        editor->SetPasswordChar(PasswordCharacter);
    }
    okButton = new TwButton(this, TwString("Ok"), TwContentRef::FromIcon(TwStdIcon::Ok, 0));
    okButton->SetModalValue(OkModalValue);
    okButton->MakeDefault();
    buttonRow->AddControl(okButton);
    if (withCancel) {
        cancelButton =
            new TwButton(this, TwString("Cancel"), TwContentRef::FromIcon(TwStdIcon::Cancel, 0));
        cancelButton->SetModalValue(CancelModalValue);
        buttonRow->AddControl(cancelButton);
    }
}

TwEditTextDialog::~TwEditTextDialog() = default;

void TwEditTextDialog::OnClosed() {
    TwControl::OnClosed();
    if (GetWindowState().GetModalResult() == OkModalValue) {
        TwOnStringParams params;
        params.sender = this;
        params.text = editor->GetText();
        OnText.Fire(params);
    }
}

bool TwEditTextDialog::Execute(const TwContentRef& message, TwString& text, bool withCancel,
                               TwControl* owner, const TwString& caption,
                               const TwCharFilter::Interface* filter, bool password) {
    const ForcedCursorPause pause;
    TwEditTextDialog dialog(owner, message, text, withCancel, caption, filter, password, false);
    if (dialog.ShowModal(owner) != OkModalValue) {
        return false;
    }
    text = dialog.editor->GetText();
    return true;
}

namespace {

// The typed entry of one value: "Ok" hands the text to the control's value.
class ValueEntryDialog final : public TwEditTextDialog {
public:
    ValueEntryDialog(TwControlValue& control, bool second, const TwString& title,
                     const TwString& text)
        : TwEditTextDialog(&control, TwContentRef::FromText(title, TwTextAlignMiddleLine), text,
                           true, TwString(), nullptr, false, false),
          control(control), second(second) {
        OnText.AddHandler(this, &ValueEntryDialog::OnEntered);
    }

    void OnEntered(const TwOnStringParams& params) {
        TwAcceptValueEntry(control, second, params.text);
    }

    // Lays the window out at its contents' size (a stored size included) and puts it just below
    // the pointer, where the click on the value was, or below the control when the pointer is
    // elsewhere (the entry asked for by a key); without room for it below, just above the
    // control, so that it does not cover the control it edits; kept on the screen. Runs before
    // the window is shown, so that the window manager is told this place with the first map.
    void PlaceNearControl() {
        GetFlags().SetMoveToScreenCenter(false);
        RealizeWindow();
        TwPoint anchor = GetCursorScreenPos();
        std::optional<TwRect> controlArea;
        if (TwNativeWindow* native = control.GetNativeWindow()) {
            const TwPoint corner = native->GetScreenPosition();
            const TwPoint origin = control.GetWindowOrigin();
            const TwPoint extent = control.GetEffectiveSize();
            const TwRect area{corner.x + origin.x, corner.y + origin.y,
                              corner.x + origin.x + extent.x - 1,
                              corner.y + origin.y + extent.y - 1};
            if (!area.Contains({anchor.x, anchor.y})) {
                anchor = TwPoint{(area.left + area.right) / 2, area.bottom};
            }
            controlArea = area;
        }
        const TwPoint shown = GetEffectiveSize();
        TwPoint place{anchor.x - shown.x / 2, anchor.y + PointerGap};
        const TwRect work = GetWorkAreaAt(anchor);
        if (controlArea && place.y + shown.y - 1 > work.bottom &&
            controlArea->top - shown.y >= work.top) {
            place.y = controlArea->top - shown.y;
        }
        SetPositionInWorkArea(place);
    }

private:
    // Distance between the pointer and the window's top edge, so that the window does not
    // open under the pointer.
    static constexpr std::int32_t PointerGap = 16;

    TwControlValue& control;
    bool second;
};

void OpenValueEntryDialog(TwControlValue& control, bool second, const TwString& title,
                          const TwString& text) {
    // One typed entry per control: the one opened before goes first.
    control.SetValueEntryDialog(nullptr);
    const TwEditTextDialog::ForcedCursorPause pause;
    auto dialog = std::make_unique<ValueEntryDialog>(control, second, title, text);
    dialog->PlaceNearControl();
    dialog->Show(&control);
    control.SetValueEntryDialog(std::move(dialog));
}

} // namespace

TwValueEntryPrompt TwInstallEditTextValueEntry() noexcept {
    return TwSetValueEntryPrompt(&OpenValueEntryDialog);
}

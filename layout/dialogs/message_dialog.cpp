// The message box: construction, the common frame of its entry points and the close question.
#include "layout/dialogs/message_dialog.h"

#include "controls/basic/button.h"
#include "controls/basic/static_controls.h"
#include "controls/layouts/side_layout.h"
#include "foundation/core/report.h"
#include "foundation/string/conversion.h"
#include "layout/dialogs/forced_cursor.h"
#include "windows/text_layout.h"
#include "windows/window_system.h"
#include "xml/values/name_table_gui.h"

#include <algorithm>

namespace {

// "center,center".
constexpr std::uint8_t CentredAlignment = 0;
// The message takes the free space in both directions, 10 pixels from its neighbours.
constexpr std::int32_t MessageShare = 100;
constexpr std::int32_t MessageBorder = 10;

// The content is made unique before it is changed, so the bitmap is set on an object this
// reference does not share.
TwContentRef StdBitmapContent(std::int32_t bitmap) {
    TwContentRef content;
    content.MakeUnique().SetStdBitmap(bitmap);
    return content;
}

// A caption from the caller is shown as given; only the default goes through translation.
TwString CaptionOrDefault(const TwString& caption, const char* defaultCaption) {
    return caption.GetLength() != 0 ? caption : TranslateText(defaultCaption, TwString());
}

TwContentRef TranslatedTextWithIcon(const char* text, std::int32_t icon) {
    return TwContentRef::FromTextWithIcon(TranslateText(text, TwString()), icon,
                                          TwContentImageLeft);
}

// Matches the hook that TwControl::SetCloseQuestion takes. The question arrives as plain text and
// is wrapped as content here; true means that "Yes" was pressed.
bool AskBeforeClosing(TwControl& window, const TwString& question) {
    return TwMessageDialogWindow::AskQuestion(
        TwContentRef::FromText(question, TwTextAlignMiddleLine), &window, true, TwString());
}

} // namespace

// The base starts without parent or name, and InitWindow then makes the real window. The children
// follow, since they attach to this control, and the default button is chosen last, once the
// buttons exist.
TwMessageDialogWindow::TwMessageDialogWindow(TwControl* owner, const TwString& caption,
                                             const TwContentRef& message, const TwContentRef& image,
                                             int buttonCount, int defaultButton)
    : TwControl(nullptr, TwString()) {
    const TwRect work = GetWorkArea(nullptr);
    constexpr std::int32_t WorkAreaShare = 4;
    // The edges are inclusive, hence the 1: a work area from 0 to 1919 is 1920 wide and gives a
    // box of 480.
    const std::int32_t width = (work.right - work.left + 1) / WorkAreaShare;
    InitWindow(owner, caption, AppWindowFlag, TwPoint{0, 0}, TwSize{width, 1}, 0);
    // The kind is set on the native window, so this step is passed over when there is none.
    if (TwNativeWindow* native = GetNativeWindow()) {
        native->SetWindowKind(TwWindowKind::Dialog);
    }

    GetFlags().SetResizableX(false);
    GetFlags().SetResizableY(false);
    GetFlags().SetAutoSaveState(false);
    GetFlags().SetAutoDetectMinimalSize(false);
    // The height grows to what the layouts need when the box is first shown.
    GetFlags().SetAdaptDone(false);
    SetCaptionButtonMask(0);

    imageStatic = new TwStatic(this, "Image", image, false);

    // Copying the reference may still share the content with the caller. MakeUnique separates the
    // two before the alignment is written, so the caller's message stays as it was.
    TwContentRef ownMessage = message;
    ownMessage.MakeUnique().alignment = CentredAlignment;
    messageStatic = new TwStatic(this, "Info", ownMessage, false);
    messageStatic->GetFlags().SetPlasticAdaptSize(true);
    messageStatic->SetLayoutRatio({MessageShare, MessageShare});
    messageStatic->SetLayoutBorder({MessageBorder, MessageBorder});
    SetClientControl(messageStatic);

    auto* row = new TwLayoutBottom(this); // owned by the layout stack it joins
    // Out-of-range counts are cut and not refused: 12 makes 8 buttons, -3 makes none. A caller has
    // to check GetButton before using an index beyond that.
    const int count = std::clamp(buttonCount, 0, MaxButtons);
    for (int index = 0; index < count; ++index) {
        // The names follow the index, "button0", "button1" and so on, and match the positions
        // GetButton takes.
        TwString buttonName("button");
        buttonName += Int64ToString(index);
        auto* button = new TwButton(this, buttonName,
                                    TwContentRef::FromText(TwString(), TwTextAlignMiddleLine));
        // Until a caller changes it, every button ends the run with the same value, so a box with
        // several buttons must set its own values to tell the answers apart.
        button->SetModalValue(TwModalValue::Ok);
        row->AddControl(button);
        buttons.push_back(button);
    }
    // GetButton gives null for an index outside the row, which is how a caller asks for no
    // default, for example with -1.
    if (TwButton* chosen = GetButton(defaultButton)) {
        chosen->MakeDefault();
        chosen->SetFocus();
    }

    auto* column = new TwLayoutLeft(this); // owned by the layout stack it joins
    column->AddControl(imageStatic);
}

TwButton* TwMessageDialogWindow::GetButton(int index) const noexcept {
    // The negative test comes before the cast, which would otherwise turn -1 into a huge index.
    return index >= 0 && index < GetButtonCount() ? buttons[static_cast<std::size_t>(index)]
                                                  : nullptr;
}

void TwMessageDialogWindow::ShowInformation(const TwContentRef& message, TwControl* owner,
                                            const TwString& caption) {
    // Made before the box and so destroyed after it; the forced cursor comes back when the window
    // has gone, on an exception too.
    const TwForcedCursorPause cursorPause;
    TwMessageDialogWindow box(owner, CaptionOrDefault(caption, "Information"), message,
                              StdBitmapContent(TwStdBitmap::Notice), 1, 0);
    // One button was requested above, so index 0 exists and needs no null test. It keeps the modal
    // value from the constructor.
    box.GetButton(0)->SetContent(TwContentRef::FromIcon(TwStdIcon::Ok, 0));
    box.ShowModal(KeepCurrentOwner());
}

void TwMessageDialogWindow::ShowError(const TwContentRef& message, TwControl* owner,
                                      const TwString& caption) {
    const TwForcedCursorPause cursorPause;
    TwMessageDialogWindow box(owner, CaptionOrDefault(caption, "Error"), message,
                              StdBitmapContent(TwStdBitmap::Exclamation), 1, 0);
    box.GetButton(0)->SetContent(TranslatedTextWithIcon("Close", TwStdIcon::Close));
    box.ShowModal(KeepCurrentOwner());
}

bool TwMessageDialogWindow::AskQuestion(const TwContentRef& message, TwControl* owner,
                                        bool yesIsDefault, const TwString& caption) {
    const TwForcedCursorPause cursorPause;
    constexpr int YesIndex = 0;
    constexpr int NoIndex = 1;
    // The two indices serve both the default choice here and the lookups below, so the focused
    // button and its label cannot drift apart.
    TwMessageDialogWindow box(owner, CaptionOrDefault(caption, "Question"), message,
                              StdBitmapContent(TwStdBitmap::Question), 2,
                              yesIsDefault ? YesIndex : NoIndex);
    TwButton* yes = box.GetButton(YesIndex);
    TwButton* no = box.GetButton(NoIndex);
    yes->SetContent(TranslatedTextWithIcon("Yes", TwStdIcon::Ok));
    // Replaces the shared value from the constructor; without distinct values both buttons would
    // end the run alike and the comparison below could not tell them apart.
    yes->SetModalValue(TwModalValue::Yes);
    no->SetContent(TranslatedTextWithIcon("No", TwStdIcon::Close));
    no->SetModalValue(TwModalValue::No);
    // A question needs an answer: Escape must not pass for either.
    box.GetFlags().SetCloseOnEscape(false);
    // Compares with the one accepting value, so any other way the run ends counts as a refusal.
    return box.ShowModal(KeepCurrentOwner()) == TwModalValue::Yes;
}

void TwMessageDialogWindow::InstallCloseQuestion() noexcept {
    TwControl::SetCloseQuestion(&AskBeforeClosing);
}

void TwMessageDialogWindow::RemoveCloseQuestion() noexcept {
    // Reading the hook means replacing it, so it is cleared first and put back when it belongs to
    // someone else. Calling this without a prior install therefore leaves another question in
    // place.
    const TwControl::CloseQuestion previous = TwControl::SetCloseQuestion(nullptr);
    if (previous != &AskBeforeClosing) {
        TwControl::SetCloseQuestion(previous);
    }
}

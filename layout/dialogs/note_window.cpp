// The note windows.
#include "layout/dialogs/note_window.h"

#include "controls/basic/button.h"
#include "controls/basic/static_controls.h"
#include "controls/layouts/grid_layout.h"
#include "controls/layouts/side_layout.h"
#include "controls/text/edit.h"
#include "foundation/core/exception.h"
#include "foundation/core/report.h"
#include "layout/dialog_parts.h"
#include "layout/dialogs/button_rows.h"
#include "layout/dialogs/progress_window.h"
#include "layout/occupy_border_layout.h"
#include "presets/exchange/exchange_transport.h"
#include "presets/exchange/note_submission.h"
#include "windows/text_layout.h"
#include "xml/values/name_table_gui.h"

#include <atomic>
#include <chrono>
#include <exception>
#include <thread>

namespace {

// The information text: justified and vertically centred, the picture before it.
constexpr int InformationLayout = 11;
constexpr int PictureBeforeText = 1;
constexpr std::int32_t FullShare = 100;
constexpr TwPoint NoteTextSize{300, 300};
constexpr std::int32_t InformationMinimalWidth = 300;
constexpr float ContactInformationAspect = 2.0f;
constexpr int ProgressTextFlags = 0;
// How long the GUI thread sleeps between two looks at a running post.
constexpr std::chrono::milliseconds ProgressPollInterval{10};

TwStaticMultiLine* AddInformation(TwControl& window, const TwContentRef& content) {
    auto* info = new TwStaticMultiLine(&window, "info", TwString(), InformationLayout);
    info->SetContentUnlocked(content);
    info->SetLayoutRatio({FullShare, FullShare});
    info->GetFlags().SetPlasticAdaptSize(true);
    auto* top = new TwLayoutTop(&window);
    top->AddControl(info);
    return info;
}

TwEdit* AddLabelledEdit(TwControl& window, const char* name, const char* label,
                        bool notRequiredHint) {
    auto* edit = new TwEdit(&window, TwString(name), TwString());
    if (notRequiredHint) {
        edit->SetHintText(TranslateText("Not required", ""));
    }
    AddWithLabel(window, TwContentRef::FromText(TranslateText(label, ""), TwTextAlignMiddleLine),
                 edit);
    return edit;
}

TwString CaptionOr(const TwString& caption, const char* fallback) {
    return caption.IsEmpty() ? TranslateText(fallback, "") : caption;
}

// Without a service nothing can be sent: the information says so and only "Cancel" is left.
void ShowServiceMissing(TwStaticMultiLine* info, const TwOkCancelButtons& buttons) {
    const TwString notice =
        TranslateText("No note service is configured, so nothing can be sent from here.", "");
    if (info != nullptr) {
        TwContentRef content = info->GetContent();
        TwContentData& data = content.MakeUnique();
        data.text = data.text.IsEmpty() ? notice : data.text.Concat("\n\n").Concat(notice);
        info->SetContentUnlocked(content);
    }
    buttons.okButton->SetEnabled(false);
    buttons.okButton->SetHelp(notice);
    if (buttons.cancelButton != nullptr) {
        buttons.cancelButton->MakeDefault();
    }
}

} // namespace

void TwPostWithProgress(TwControl* owner, const std::function<void()>& post) {
    TwProgressWindow progress(
        TwContentRef::FromText(TranslateText("Sending to Tarvelwork...", ""), ProgressTextFlags),
        owner, 0.0, 1.0, 0.0, false, 1, TwString());
    progress.ShowNonModal();
    std::atomic<bool> done{false};
    bool failed = false;
    bool outOfMemory = false;
    TwString message;
    int code = 0;
    std::thread worker([&] {
        try {
            post();
        } catch (const TwException& exception) {
            failed = true;
            message = exception.GetMessage();
            code = exception.GetCode();
        } catch (const std::exception&) {
            failed = true;
            outOfMemory = true;
        }
        done = true;
    });
    while (!done.load()) {
        progress.RefreshProgress();
        std::this_thread::sleep_for(ProgressPollInterval);
    }
    worker.join();
    progress.HideWindow();
    if (outOfMemory) {
        TwThrowOutOfMemory();
    }
    if (failed) {
        TwThrow(message, code);
    }
}

TwNoteWindow::TwNoteWindow(TwControl* owner, const TwString& name, const TwString& caption,
                           const TwContentRef& information)
    : TwWindow(owner, name, CaptionOr(caption, "Enter your note"), AppWindowFlag) {
    if (!information.IsNull()) {
        info = AddInformation(*this, information);
        // The text wraps to a box twice as wide, relative to the screen, as a plain one.
        info->SetPlasticAspect(ContactInformationAspect);
    }
    new TwLayoutGrid(this, 2, 0); // owned by the layout stack it joins
    emailEdit = AddLabelledEdit(*this, "email", "E-mail", false);
    textEdit = new TwMultiLineEdit(this, "text", TwString());
    textEdit->SetMinClientSize(NoteTextSize);
    textEdit->GetFlags().SetEnableSaveState(false);
    buttons = std::make_unique<TwOkCancelButtons>(*this, true);
    SetClientControl(textEdit);
}

TwNoteWindow::~TwNoteWindow() = default;

void TwNoteWindow::SetServiceMissing() {
    ShowServiceMissing(info, *buttons);
}

TwString TwNoteWindow::GetEmail() const {
    return emailEdit->GetText();
}

TwString TwNoteWindow::GetNoteText() const {
    return textEdit->GetText();
}

void TwNoteWindow::Submit(TwFormTransport& transport, const TwString& address,
                          const TwString& subject, const TwString& requestId) {
    if (GetNoteText().IsEmpty()) {
        TwThrowTranslated("You did not specify any note.");
    }
    const TwString text = GetNoteText();
    const TwString email = GetEmail();
    TwPostWithProgress(GetWindowState().GetOwnerWindow(),
                       [&] { TwSubmitNote(transport, address, subject, requestId, text, email); });
}

void TwNoteWindow::Submit(const TwString& address, const TwString& subject,
                          const TwString& requestId) {
    if (GetNoteText().IsEmpty()) {
        TwThrowTranslated("You did not specify any note.");
    }
    const std::unique_ptr<TwFormTransport> transport = TwMakeFormTransport(address);
    Submit(*transport, address, subject, requestId);
}

TwNoteWindowWithAttachement::TwNoteWindowWithAttachement(const TwString& name,
                                                         const TwString& caption)
    : TwWindow(nullptr, name, CaptionOr(caption, "Submit preset"), AppWindowFlag) {
    info = AddInformation(
        *this,
        TwContentRef::FromTextWithStdBitmap(
            TranslateText("If you click Ok, current settings will be sent to Tarvelwork. We can "
                          "then make it public in the next version or even create a template "
                          "from it. You can specify info about you, which may be seen by all "
                          "users of the preset. Creators of good presets may be also awarded by "
                          "software for free.",
                          ""),
            TwStdBitmap::Notice, PictureBeforeText));
    info->SetMinClientSize({InformationMinimalWidth, info->GetMinClientSize().y});
    buttons = std::make_unique<TwOkCancelButtons>(*this, true);
    new TwLayoutOccupyBorder(this, 0, 8, 0, 8); // owned by the layout stack it joins
    new TwLayoutGrid(this, 2, 0);
    nameEdit = AddLabelledEdit(*this, "name", "Name", true);
    emailEdit = AddLabelledEdit(*this, "email", "E-mail", false);
    websiteEdit = AddLabelledEdit(*this, "www", "Website", true);
    notesEdit = AddLabelledEdit(*this, "note", "Notes", true);
}

TwNoteWindowWithAttachement::~TwNoteWindowWithAttachement() = default;

TwPresetAuthor TwNoteWindowWithAttachement::GetAuthor() const {
    return {nameEdit->GetText(), emailEdit->GetText(), websiteEdit->GetText(),
            notesEdit->GetText()};
}

void TwNoteWindowWithAttachement::SetServiceMissing() {
    ShowServiceMissing(info, *buttons);
}

void TwNoteWindowWithAttachement::Store(TwXMLItem& item) const {
    TwStorePresetAuthor(item, GetAuthor());
}

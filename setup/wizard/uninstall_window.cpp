// The uninstall window and its removal thread.
#include "setup/wizard/uninstall_window.h"

#include "controls/basic/button.h"
#include "controls/basic/check_box.h"
#include "controls/basic/progress_bar.h"
#include "controls/basic/static_controls.h"
#include "controls/layouts/client_layout.h"
#include "controls/layouts/side_layout.h"
#include "controls/stml/document.h"
#include "controls/text/edit.h"
#include "foundation/core/exception.h"
#include "foundation/core/report.h"
#include "foundation/format/format.h"
#include "foundation/string/conversion.h"
#include "layout/dialogs/message_dialog.h"
#include "layout/occupy_border_layout.h"
#include "presets/exchange/exchange_transport.h"
#include "presets/exchange/note_submission.h"
#include "setup/path_macros.h"
#include "setup/uninstall_thread.h"
#include "setup/wizard/setup_page.h"
#include "streams/path.h"
#include "windows/text_layout.h"
#include "windows/windows.h"
#include "xml/values/name_table_gui.h"

#include <algorithm>

namespace {

// The files were kept on purpose: the report names them, at most KeptFilesShown of them.
constexpr int KeptFilesShown = 8;

TwString DescribeKeptFiles(const TwStringList& kept) {
    if (kept.IsEmpty()) {
        return TwString();
    }
    TwString text = TranslateText("<p><p>These files have been kept for you:");
    const int shown = std::min(kept.Count(), KeptFilesShown);
    for (int index = 0; index < shown; ++index) {
        text += "<p>";
        text += TwSTMLEscape(kept[index]);
    }
    if (kept.Count() > shown) {
        text += "<p>";
        text += TwFormat::Format(TranslateText("and {0} more."), kept.Count() - shown);
    }
    return text;
}

constexpr int Gap = 10;
constexpr std::int32_t QuestionMinimalWidth = 500;
constexpr std::int32_t DetailsMinimalHeight = 64;
constexpr std::int32_t EndedAtOnce = 1;

void AddGap(TwControl& window) {
    new TwLayoutOccupyBorder(&window, 0, Gap, 0, 0); // owned by the stack it joins
}

template <typename Control>
Control* AddTop(TwControl& window, Control* control) {
    (new TwLayoutTop(&window))->AddControl(control);
    return control;
}

} // namespace

const char* const TwUninstallWindow::Reasons[ReasonCount] = {
    "I like it, I will install it again.",
    "It is too complicated for me.",
    "It is too slow.",
    "I just don't like it.",
    "It does not work... <i>(please specify what it does)</i>",
    "I use another software... <i>(please specify)</i>",
    "Something else... <i>(please specify)</i>"};

// The removal: the note first (when one is due), then the uninstall thread's body.
class TwUninstallWindow::RemovalThread : public UninstallThread {
public:
    RemovalThread(const TwUninstallRequest& request, TwString address, TwString subject,
                  TwString text)
        : UninstallThread(request), address(std::move(address)), subject(std::move(subject)),
          text(std::move(text)) {}
    ~RemovalThread() override { Stop(); }

protected:
    int Thread() override {
        if (!address.IsEmpty() && !text.IsEmpty()) {
            try {
                const std::unique_ptr<TwFormTransport> transport = TwMakeFormTransport(address);
                TwSubmitNote(*transport, address, subject, TwMakeRequestId(), text, TwString());
            } catch (const TwException&) {
                // The note is a courtesy: the removal goes on without it.
            } catch (const std::exception&) {
                // As above (the transport's own failures).
            }
        }
        return UninstallThread::Thread();
    }

private:
    TwString address;
    TwString subject;
    TwString text;
};

TwUninstallWindow::TwUninstallWindow(const TwUninstallWindowSource& source)
    : TwWindow(nullptr, "uninstaller", TranslateText("Uninstaller"), AppWindowFlag),
      source(source) {
    reports.GetRefresh().AddHandler(this, &TwUninstallWindow::OnRefresh);
    try {
        record.LoadFromFile(source.statePath);
        recordLoaded = true;
    } catch (const TwException&) {
        TwMessageDialogWindow::ShowError(
            TwContentRef::FromText(
                TranslateText("Sorry. The software definition file has not been found."),
                TwTextAlignMiddle),
            nullptr);
        return;
    }
    productName = record.GetRequiredAttribute(TwString("name"));
    AddGradientHeader(*this,
                      TwContentRef::FromText(productName.Concat(TranslateText(" uninstaller")),
                                             TwTextAlignMiddleLine));
    new TwLayoutOccupyBorder(this, Gap, Gap, Gap, Gap);
    auto* top = AddTop(
        *this,
        new TwStatic(this, "top",
                     TwContentRef::FromText(
                         TwFormat::Format(TranslateText("Are you sure you want to uninstall {0}?"),
                                          productName),
                         TwTextAlignMiddleLine)));
    top->SetFont(TwStdFont::Large1);
    top->SetMinClientSize({QuestionMinimalWidth, top->GetMinClientSize().y});
    AddGap(*this);
    auto* top2 = AddTop(
        *this, new TwStaticMultiLine(
                   this, "top2",
                   TranslateText("If you are certain you want to remove the software from your "
                                 "computer, please help us improve it by selecting the reasons "
                                 "you are doing so. We would appreciate any information that "
                                 "would help us make our software better. Thank you!"),
                   TwTextAlignMiddle));
    top2->GetFlags().SetPlastic(true);
    AddGap(*this);
    for (int index = 0; index < ReasonCount; ++index) {
        reasons[static_cast<std::size_t>(index)] =
            AddTop(*this, new TwCheckBox(this, TwFormat::Format("option{0}", index),
                                         RichText(TranslateText(Reasons[index]))));
    }
    AddGap(*this);
    details = AddTop(*this, new TwMultiLineEdit(this, "details", TwString()));
    details->SetWrapLines(true);
    details->SetLayoutRatio({details->GetLayoutRatio().x, FullShare});
    details->SetCaption(TranslateText("Comments"), 1);
    details->SetMinClientSize({details->GetMinClientSize().x, DetailsMinimalHeight});
    details->GetFlags().SetEnableSaveState(false);

    auto* bottom = new TwLayoutBottom(this);
    const auto makeButton = [&](const char* name) {
        auto* button =
            new TwButton(this, TwString(name),
                         TwContentRef::FromText(TranslateText(name), TwTextAlignMiddleLine));
        button->SetFont(TwStdFont::Large1);
        bottom->AddControl(button);
        return button;
    };
    uninstallButton = makeButton("Uninstall");
    uninstallButton->clickEvent.AddHandler(this, &TwUninstallWindow::OnUninstall);
    updateButton = makeButton("Update");
    updateButton->clickEvent.AddHandler(this, &TwUninstallWindow::OnUpdate);
    updateButton->SetVisible(static_cast<bool>(source.runUpdate));
    cancelButton = makeButton("Cancel");
    cancelButton->SetModalValue(TwModalValue::Cancel);
    AddGap(*this);
    info = AddTop(*this, new TwStatic(this, "info",
                                      TwContentRef::FromText(TranslateText("Preparing..."),
                                                             TwTextAlignMiddleLine),
                                      true));
    info->SetLayoutRatio({FullShare, info->GetLayoutRatio().y});
    AddGap(*this);
    progress = AddTop(*this, new TwProgressBar(this, "progress", 0.0, 100.0));
    AddGap(*this);
    SetMinClientSize({WindowMinimalWidth, GetMinClientSize().y});
    mainPath = record.GetRequiredAttribute(TwString("mainpath"));
}

TwUninstallWindow::~TwUninstallWindow() {
    if (thread != nullptr) {
        thread->finished.RemoveTarget(this);
        thread->Stop();
    }
}

std::int32_t TwUninstallWindow::ShowModal(TwControl* owner) {
    TwAssertGuiThread(*this);
    if (!recordLoaded) {
        return EndedAtOnce;
    }
    return TwWindow::ShowModal(owner);
}

TwString TwUninstallWindow::MakeNoteText(const std::array<bool, ReasonCount>& ticked,
                                         const TwString& comments) {
    TwString reasonsText;
    for (int index = 0; index < ReasonCount; ++index) {
        if (ticked[static_cast<std::size_t>(index)]) {
            reasonsText += Reasons[index];
            reasonsText += "\n";
        }
    }
    const TwString trimmed = comments.Trimmed();
    if (reasonsText.IsEmpty() && trimmed.IsEmpty()) {
        return TwString();
    }
    return reasonsText.Concat(TwString("\n\n")).Concat(trimmed);
}

void TwUninstallWindow::OnUninstall(const TwOnClickParams&) {
    try {
        std::array<bool, ReasonCount> ticked{};
        for (std::size_t index = 0; index < ticked.size(); ++index) {
            ticked[index] = reasons[index]->GetCheckState() == TwCheckBox::On;
        }
        noteText = MakeNoteText(ticked, details->GetText());
        uninstallButton->SetEnabled(false);
        updateButton->SetEnabled(false);
        cancelButton->SetEnabled(false);

        const bool allUsers =
            ParseInteger(record.GetAttribute(TwString("adminrights"), TwString("0"))) != 0;
        TwUninstallRequest request;
        request.macros.CreatePathMacros(TwInstallScope{allUsers});
        request.definition = &record;
        request.mainPath = GetPathDirectory(GetFullPath(source.statePath));
        request.progress = this;
        thread = std::make_unique<RemovalThread>(request, source.noteAddress,
                                                 TwString("UNINSTALLATION - ").Concat(productName),
                                                 noteText);
        thread->SetNotifyWindows(GetWindows());
        thread->finished.AddHandler(this, &TwUninstallWindow::OnFinished);
        thread->Start();
    } catch (const TwException& error) {
        TwMessageDialogWindow::ShowError(
            TwContentRef::FromText(error.GetMessage(), TwTextAlignMiddle), this);
        EndModal(EndedAtOnce);
    }
}

void TwUninstallWindow::OnUpdate(const TwOnClickParams&) {
    try {
        EndModal(EndedAtOnce);
        HideWindow();
        if (source.runUpdate) {
            source.runUpdate();
        }
    } catch (const TwException&) {
        // The update installer shows its own failures.
    }
}

void TwUninstallWindow::OnFinished(const TwOnThreadNotifyParams&) {
    try {
        thread->Wait(-1); // the body has returned: this only joins the system thread
        progress->SetRange(0.0, 1.0, 1.0);
        if (!thread->GetErrorText().IsEmpty()) {
            // A removal that stopped half-way is no completed one.
            TwMessageDialogWindow::ShowError(
                TwContentRef::FromText(thread->GetErrorText(), TwTextAlignMiddle), this);
        } else if (thread->GetFailures() < 1 && thread->GetKeptFiles().IsEmpty()) {
            TwMessageDialogWindow::ShowInformation(
                TwContentRef::FromText(TranslateText("Uninstallation has been completed."),
                                       TwTextAlignMiddle),
                this);
        } else {
            TwString text = TranslateText("<b>Uninstallation has been completed.</b>");
            if (thread->GetFailures() > 0) {
                text += TranslateText("<p><p>Some of the files could not be deleted. You may "
                                      "delete them manually, but they are completely harmless.");
            }
            text += DescribeKeptFiles(thread->GetKeptFiles());
            TwMessageDialogWindow::ShowInformation(RichText(text), this);
        }
    } catch (const TwException&) {
        // The window ends all the same.
    }
    EndModal(EndedAtOnce);
}

template <class Change>
void TwUninstallWindow::PostReport(Change change) {
    reports.Update(change,
                   [this] { return thread != nullptr ? thread->GetNotifyWindows() : nullptr; });
}

void TwUninstallWindow::SetStatus(const TwString& text) {
    PostReport([&](Report& pending) { pending.status = text; });
}

void TwUninstallWindow::SetOperation(const TwString&) {}

void TwUninstallWindow::SetFileProgress(std::int64_t, std::int64_t) {}

void TwUninstallWindow::SetTotalProgress(std::int64_t maximum, std::int64_t position) {
    PostReport([&](Report& pending) {
        pending.maximum = maximum;
        pending.position = position;
    });
}

void TwUninstallWindow::OnRefresh(const TwOnClickParams&) {
    const Report shown = reports.Take();
    if (!shown.status.IsEmpty()) {
        info->SetContent(TwContentRef::FromText(shown.status, TwTextAlignMiddleLine));
    }
    progress->SetRange(0.0, static_cast<double>(shown.maximum > 0 ? shown.maximum : 1),
                       static_cast<double>(shown.position));
}

// The update installer window and its front end.
#include "setup/wizard/update_installer_window.h"

#include "controls/basic/button.h"
#include "controls/basic/progress_bar.h"
#include "controls/basic/static_controls.h"
#include "controls/layouts/client_layout.h"
#include "controls/layouts/grid_layout.h"
#include "controls/layouts/side_layout.h"
#include "foundation/core/exception.h"
#include "foundation/core/report.h"
#include "layout/dialog_parts.h"
#include "layout/dialogs/message_dialog.h"
#include "layout/switch_layout.h"
#include "setup/wizard/setup_page.h"
#include "windows/text_layout.h"
#include "windows/windows.h"
#include "xml/values/name_table_gui.h"

namespace {

constexpr std::int32_t SettingsMinimalHeight = 200;
constexpr std::int32_t DescriptionMinimalWidth = 600;
constexpr std::int32_t ListMinimalHeight = 150;
constexpr std::int32_t ListSpacing = 8;
constexpr std::int32_t EndedRun = 1;

TwListBox* MakeEntryList(TwControl* parent, const char* name, bool checks) {
    auto* list = new TwListBox(parent, TwString(name));
    list->EnsureItemList();
    list->SetOption(TwListBoxBase::ItemChecks, checks);
    list->SetItemSize(0); // rows as high as their rich text
    list->SetMinClientSize({list->GetMinClientSize().x, ListMinimalHeight});
    return list;
}

} // namespace

TwUpdateInstallerWindow::TwUpdateInstallerWindow(TwUpdateInstaller& installer)
    : TwWindow(nullptr, "updateinstaller", TranslateText("Update installer"), AppWindowFlag),
      installer(installer), packageMode(installer.GetPackageDescription().GetLength() > 0) {
    reports.GetRefresh().AddHandler(this, &TwUpdateInstallerWindow::OnRefresh);
    showBox.AddHandler(this, &TwUpdateInstallerWindow::OnShowInformation);
    GetFlags().SetAutoSaveState(false);
    AddGradientHeader(*this, TwContentRef::FromText(installer.GetTitle(), TwTextAlignMiddleLine));

    auto* bottom = new TwLayoutBottom(this);
    const auto makeButton = [&](const char* name, const TwString& text,
                                void (TwUpdateInstallerWindow::*handler)(const TwOnClickParams&)) {
        auto* button =
            new TwButton(this, TwString(name), TwContentRef::FromText(text, TwTextAlignMiddleLine),
                         this, handler);
        button->SetFont(TwStdFont::Large1);
        bottom->AddControl(button);
        return button;
    };
    processButton = makeButton(
        "Process", packageMode ? TranslateText("Install") : TranslateText("Download and install"),
        &TwUpdateInstallerWindow::OnProcess);
    processButton->MakeDefault();
    exitButton = makeButton("Exit", TranslateText("Exit"), &TwUpdateInstallerWindow::OnExit);

    auto* panels = new TwLayoutSwitch(this);
    settingsPanel = new TwContainer(this, "settings");
    settingsPanel->SetMinClientSize({settingsPanel->GetMinClientSize().x, SettingsMinimalHeight});
    processingPanel = new TwContainer(this, "processing");
    panels->AddControl(settingsPanel);
    panels->AddControl(processingPanel);
    BuildSettings();
    BuildProcessing();
    processingPanel->SetVisible(false);
    SetMinClientSize({WindowMinimalWidth, GetMinClientSize().y});
}

TwUpdateInstallerWindow::~TwUpdateInstallerWindow() {
    if (thread == nullptr) {
        return;
    }
    thread->finished.RemoveTarget(this);
    {
        // A box the thread waits for can no longer be shown: it goes on without it.
        std::lock_guard locked(boxLock);
        closing = true;
    }
    boxClosed.notify_all();
    installer.RequestStop();
    thread->Stop();
}

void TwUpdateInstallerWindow::BuildSettings() {
    TwContainer& panel = *settingsPanel;
    if (packageMode) {
        auto* text = new TwStaticMultiLine(&panel, "info", TwString(), TwTextAlignMiddle);
        text->SetContent(RichText(installer.GetPackageDescription()));
        text->SetLayoutRatio({FullShare, FullShare});
        text->SetMinClientSize({DescriptionMinimalWidth, text->GetMinClientSize().y});
        text->GetFlags().SetPlastic(true);
        (new TwLayoutVertical(&panel))->AddControl(text);
        return;
    }
    auto* column = new TwLayoutVertical(&panel);
    const auto heading = [&](const char* text) {
        auto* label = new TwStatic(&panel, TwString(),
                                   TwContentRef::FromText(TwString(text), TwTextAlignMiddleLine));
        label->SetLayoutRatio({label->GetLayoutRatio().x, 0});
        column->AddControl(label);
    };
    heading("Available updates");
    updatesList = MakeEntryList(&panel, "UpdatesListBox", false);
    column->AddControl(updatesList);
    column->AddControl(new TwSpacer(&panel, TwString(), ListSpacing, ListSpacing));
    heading("Available packages");
    packagesList = MakeEntryList(&panel, "PackagesListBox", true);
    packagesList->CheckEvent.AddHandler(this, &TwUpdateInstallerWindow::OnPackageChecked);
    column->AddControl(packagesList);
    summary = new TwStaticMultiLine(&panel, "info", TwString(), TwTextAlignMiddle);
    summary->SetLayoutRatio({summary->GetLayoutRatio().x, 0});
    column->AddControl(summary);
    UpdateSummary();
}

void TwUpdateInstallerWindow::BuildProcessing() {
    TwContainer& panel = *processingPanel;
    processingInfo = new TwStaticMultiLine(&panel, "info", TranslateText("Processing files..."),
                                           TwTextAlignMiddle);
    processingInfo->SetFont(TwStdFont::Bold);
    processingInfo->GetFlags().SetPlastic(true);
    (new TwLayoutTop(&panel))->AddControl(processingInfo);
    new TwLayoutGrid(&panel, 2, 0);
    totalBar = new TwProgressBar(&panel, "totalprogress", 0.0, 100.0);
    AddWithLabel(panel,
                 TwContentRef::FromText(TranslateText("Total progress"), TwTextAlignMiddleLine),
                 totalBar);
    fileInfo = new TwStatic(
        &panel, "fileinfo",
        TwContentRef::FromText(TranslateText("Processing files..."), TwTextAlignMiddleLine), true);
    AddWithLabel(panel, TwContentRef::FromText(TwString(), TwTextAlignMiddleLine), fileInfo);
    fileBar = new TwProgressBar(&panel, "opprogress", 0.0, 100.0);
    AddWithLabel(panel,
                 TwContentRef::FromText(TranslateText("File progress"), TwTextAlignMiddleLine),
                 fileBar);
}

void TwUpdateInstallerWindow::FillLists() {
    TwAssertGuiThread(*this);
    if (packageMode || updatesList == nullptr) {
        return;
    }
    const auto fill = [](TwListBox& list, const std::vector<TwXMLItem*>& entries, bool checks) {
        list.Clear();
        list.EnsureItemList();
        for (const TwXMLItem* entry : entries) {
            const std::uint8_t features =
                checks ? TwListBoxItem::InitialFeatures : TwListBoxItem::Enabled;
            list.AddItem(
                new TwListBoxItem(RichText(TwUpdateInstaller::GetRowText(*entry)), features));
        }
    };
    fill(*updatesList, installer.GetUpdates(), false);
    fill(*packagesList, installer.GetPackages(), true);
    UpdateSummary();
}

void TwUpdateInstallerWindow::UpdateSummary() {
    TwAssertGuiThread(*this);
    if (packagesList == nullptr) {
        return;
    }
    const int packages = static_cast<int>(installer.GetPackages().size());
    for (int index = 0; index < packages && index < packagesList->GetItemCount(); ++index) {
        installer.SetPackageTicked(index, packagesList->GetItem(index)->GetCheck() != 0);
    }
    const TwUpdateSummary counts = installer.GetSummary();
    summaryText = counts.text;
    summary->SetContent(RichText(summaryText));
    processButton->SetEnabled(counts.toProcess > 0);
}

void TwUpdateInstallerWindow::OnPackageChecked(const TwOnItemParams<TwListBoxItem*>&) {
    try {
        UpdateSummary();
    } catch (const TwException& error) {
        TwMessageDialogWindow::ShowError(
            TwContentRef::FromText(error.GetMessage(), TwTextAlignMiddle), this);
    }
}

void TwUpdateInstallerWindow::OnProcess(const TwOnClickParams&) {
    if (thread != nullptr) {
        return;
    }
    settingsPanel->SetVisible(false);
    processingPanel->SetVisible(true);
    processButton->SetEnabled(false);
    if (packageMode) {
        exitButton->SetEnabled(false);
    }
    thread = std::make_unique<TwUpdateProcessingThread>(installer, this);
    thread->SetNotifyWindows(GetWindows());
    thread->finished.AddHandler(this, &TwUpdateInstallerWindow::OnProcessingFinished);
    try {
        thread->Start();
    } catch (const TwException& error) {
        thread.reset();
        TwMessageDialogWindow::ShowError(
            TwContentRef::FromText(error.GetMessage(), TwTextAlignMiddle), this);
        EndModal(EndedRun);
    }
}

void TwUpdateInstallerWindow::OnProcessingFinished(const TwOnThreadNotifyParams&) {
    try {
        thread->Wait(-1); // the body has returned: this only joins the system thread
        if (!installer.GetErrorText().IsEmpty()) {
            TwMessageDialogWindow::ShowError(
                TwContentRef::FromText(installer.GetErrorText(), TwTextAlignMiddle), this);
        } else {
            TwMessageDialogWindow::ShowInformation(
                TwContentRef::FromText(TranslateText("Updates has been successfuly installed."),
                                       TwTextAlignMiddle),
                this);
        }
    } catch (const TwException&) {
        // The window ends all the same.
    }
    EndModal(EndedRun);
}

void TwUpdateInstallerWindow::OnExit(const TwOnClickParams&) {
    try {
        if (thread != nullptr) {
            if (TwMessageDialogWindow::AskQuestion(
                    TwContentRef::FromText(
                        TranslateText("Are you sure you want to terminate the installation?"),
                        TwTextAlignMiddle),
                    this, false)) {
                installer.RequestStop();
                TwMessageDialogWindow::ShowInformation(
                    TwContentRef::FromText(
                        TranslateText(
                            "Program will terminate as soon as current update is installed."),
                        TwTextAlignMiddle),
                    this);
            }
            return;
        }
        if (TwMessageDialogWindow::AskQuestion(
                TwContentRef::FromText(
                    TranslateText("Are you sure you want to close the application?"),
                    TwTextAlignMiddle),
                this, false)) {
            EndModal(EndedRun);
        }
    } catch (const TwException&) {
        // A box that cannot be shown leaves the window as it is.
    }
}

bool TwUpdateInstallerWindow::QueryClose() {
    // While an update package installs, Exit is disabled: so is closing.
    if (exitButton->GetFlags().IsEnabled()) {
        OnExit(TwOnClickParams{});
    }
    return false;
}

template <class Change>
void TwUpdateInstallerWindow::PostReport(Change change) {
    reports.Update(change,
                   [this] { return thread != nullptr ? thread->GetNotifyWindows() : nullptr; });
}

void TwUpdateInstallerWindow::SetStatus(const TwString&) {}

void TwUpdateInstallerWindow::SetOperation(const TwString& text) {
    PostReport([&](Report& pending) { pending.fileText = text; });
}

void TwUpdateInstallerWindow::SetFileProgress(std::int64_t maximum, std::int64_t position) {
    PostReport([&](Report& pending) {
        pending.fileMaximum = maximum;
        pending.filePosition = position;
    });
}

void TwUpdateInstallerWindow::SetTotalProgress(std::int64_t maximum, std::int64_t position) {
    PostReport([&](Report& pending) {
        pending.totalMaximum = maximum;
        pending.totalPosition = position;
    });
}

void TwUpdateInstallerWindow::SetProcessingText(const TwString& richText) {
    PostReport([&](Report& pending) { pending.processingText = richText; });
}

void TwUpdateInstallerWindow::OnRefresh(const TwOnClickParams&) {
    const Report shown = reports.Take();
    if (!shown.processingText.IsEmpty()) {
        processingInfo->SetContent(RichText(shown.processingText));
    }
    if (!shown.fileText.IsEmpty()) {
        fileInfo->SetContent(TwContentRef::FromText(shown.fileText, TwTextAlignMiddleLine));
    }
    const auto apply = [](TwProgressBar& bar, std::int64_t maximum, std::int64_t position) {
        bar.SetRange(0.0, static_cast<double>(maximum > 0 ? maximum : 1),
                     static_cast<double>(position));
    };
    apply(*fileBar, shown.fileMaximum, shown.filePosition);
    apply(*totalBar, shown.totalMaximum, shown.totalPosition);
}

void TwUpdateInstallerWindow::ShowInformation(const TwString& richText) {
    TwEventProcessor* windows = thread != nullptr ? thread->GetNotifyWindows() : nullptr;
    std::unique_lock locked(boxLock);
    if (windows == nullptr || closing) {
        return;
    }
    boxText = richText;
    boxOpen = true;
    showBox.Post(windows, TwOnClickParams{});
    boxClosed.wait(locked, [this] { return !boxOpen || closing; });
}

void TwUpdateInstallerWindow::OnShowInformation(const TwOnClickParams&) {
    TwString text;
    {
        std::lock_guard locked(boxLock);
        text = boxText;
    }
    try {
        TwMessageDialogWindow::ShowInformation(RichText(text), this);
    } catch (const TwException&) {
        // The processing goes on without the box.
    }
    {
        std::lock_guard locked(boxLock);
        boxOpen = false;
    }
    boxClosed.notify_all();
}

// ---------------------------------------------------------------------------------------------
// Front end

TwUpdateInstallerWindowFrontEnd::TwUpdateInstallerWindowFrontEnd() = default;
TwUpdateInstallerWindowFrontEnd::~TwUpdateInstallerWindowFrontEnd() = default;

void TwUpdateInstallerWindowFrontEnd::Show(TwUpdateInstaller& installer) {
    window = std::make_unique<TwUpdateInstallerWindow>(installer);
    window->ShowNonModal();
}

void TwUpdateInstallerWindowFrontEnd::RunModal(TwUpdateInstaller& installer) {
    if (window == nullptr) {
        window = std::make_unique<TwUpdateInstallerWindow>(installer);
    }
    window->FillLists();
    window->ShowModal(nullptr);
}

void TwUpdateInstallerWindowFrontEnd::ShowInformation(const TwString& text) {
    TwMessageDialogWindow::ShowInformation(TwContentRef::FromText(text, TwTextAlignMiddle),
                                           window.get());
}

void TwUpdateInstallerWindowFrontEnd::ShowError(const TwString& text) {
    TwMessageDialogWindow::ShowError(TwContentRef::FromText(text, TwTextAlignMiddle), window.get());
}

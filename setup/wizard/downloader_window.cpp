// The downloader's progress window.
#include "setup/wizard/downloader_window.h"

#include "foundation/core/exception.h"
#include "foundation/core/report.h"
#include "foundation/stream/stream.h"
#include "layout/dialogs/message_dialog.h"
#include "layout/dialogs/progress_window.h"
#include "windows/text_layout.h"

TwDownloaderWindowView::TwDownloaderWindowView(const TwString& caption) : caption(caption) {}

TwDownloaderWindowView::~TwDownloaderWindowView() = default;

TwProgressWindow& TwDownloaderWindowView::Window(const TwString& text) {
    if (window == nullptr) {
        window =
            std::make_unique<TwProgressWindow>(TwContentRef::FromText(text, TwTextAlignMiddleLine),
                                               nullptr, 0.0, 1.0, 0.0, true, 1, caption);
        // The downloader asks IsCancelled after each stored part; reports never throw.
        window->SetThrowWhenCancelled(false);
        window->ShowNonModal();
    }
    return *window;
}

void TwDownloaderWindowView::SetActivity(const TwString& text) {
    TwProgressWindow& shown = Window(text);
    shown.SetCaption(TwContentRef::FromText(text, TwTextAlignMiddleLine), 0);
}

void TwDownloaderWindowView::SetProgress(std::int64_t maximum, std::int64_t position) {
    TwProgressWindow& shown = Window(TwString());
    shown.SetRange(0.0, static_cast<double>(maximum > 0 ? maximum : 1), 0);
    shown.SetPosition(static_cast<double>(position), 0);
    shown.RefreshProgress();
}

void TwDownloaderWindowView::SetStatistics(const TwString& text) {
    TwProgressWindow& shown = Window(TwString());
    shown.SetCustomStatistics(text);
    shown.UpdateStatistics();
    shown.RefreshProgress();
}

bool TwDownloaderWindowView::IsCancelled() {
    if (window == nullptr) {
        return false;
    }
    window->RefreshProgress(); // handles a pending click on Cancel
    return window->IsCancelled();
}

void TwDownloaderWindowView::Hide() {
    if (window != nullptr) {
        window->HideWindow();
    }
}

void TwDownloaderWindowView::ShowError(const TwString& text) {
    Hide();
    TwMessageDialogWindow::ShowError(TwContentRef::FromText(text, TwTextAlignMiddle), nullptr);
}

void TwDownloaderWindowView::ShowInformation(const TwString& text) {
    Hide();
    TwMessageDialogWindow::ShowInformation(TwContentRef::FromText(text, TwTextAlignMiddle),
                                           nullptr);
}

void TwRunDownloaderWindow(TwStream& description, const TwDownloaderOptions& options) {
    const std::int64_t start = description.GetPosition();
    TwString caption;
    try {
        caption = LoadDownloaderDescription(description).id.Concat(TranslateText(" downloader"));
    } catch (const TwException& error) {
        TwMessageDialogWindow::ShowError(
            TwContentRef::FromText(error.GetMessage(), TwTextAlignMiddle), nullptr);
        return;
    }
    description.Seek(start, TwStream::FromStart);
    TwDownloaderWindowView view(caption);
    RunDownloader(description, options, view);
}

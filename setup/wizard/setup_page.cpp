// The setup page base: navigation between the wizard's pages.
#include "setup/wizard/setup_page.h"

#include "controls/basic/button.h"
#include "controls/layouts/side_layout.h"
#include "foundation/core/exception.h"
#include "foundation/core/report.h"
#include "layout/dialogs/message_dialog.h"
#include "layout/occupy_border_layout.h"
#include "setup/wizard/setup_pages.h"
#include "setup/wizard/setup_window.h"
#include "windows/text_layout.h"
#include "xml/values/name_table_gui.h"
#include "xml/xml_item.h"

#include <algorithm>

namespace {

// Free pixels around what a window adds below its gradient band.
constexpr int HeaderMargin = 10;
constexpr std::int32_t RunPastLastPage = 1;
constexpr std::int32_t LeftFromClosingPage = 2;

bool IsUsable(const TwControl& control) {
    return control.GetFlags().IsVisible() && control.GetFlags().IsEnabled();
}

// The first visible, enabled tab stop below parent, depth first in creation order.
TwControl* FindFirstTabStop(TwControl& parent) {
    for (TwControl* child : parent.GetChildren()) {
        if (!IsUsable(*child)) {
            continue;
        }
        if (child->GetFlags().IsTabStop()) {
            return child;
        }
        if (TwControl* inner = FindFirstTabStop(*child)) {
            return inner;
        }
    }
    return nullptr;
}

} // namespace

TwContentRef RichText(const TwString& markup, int layout) {
    TwContentRef content = TwContentRef::FromText(TwString(), layout);
    content.MakeUnique().SetSTMLText(markup);
    return content;
}

void AddGradientHeader(TwControl& window, const TwContentRef& content) {
    auto* band = new TwPanelGradientBlack(&window, "gradient", content);
    band->SetFont(TwStdFont::Large3);
    (new TwLayoutTop(&window))->AddControl(band); // layouts are owned by the stack they join
    window.SetCaptionType(TwCaptionType::NoCaption);
    // Without a caption bar the band is where the window is taken to move it.
    window.GetFlags().SetMovable(true);
    window.GetFlags().SetAutoSaveState(false);
    new TwLayoutOccupyBorder(&window, HeaderMargin, HeaderMargin, HeaderMargin, HeaderMargin);
}

TwSetupPage::TwSetupPage(TwSetupWindow& window, const TwString& name)
    : TwPanel(&window, name, false), window(window) {
    SetVisible(false);
}

bool TwSetupPage::OnEnter(bool) {
    return false;
}
bool TwSetupPage::CanGoNext() {
    return true;
}
bool TwSetupPage::CanGoBack() {
    return true;
}
bool TwSetupPage::CanExit() {
    return true;
}
bool TwSetupPage::Leave() {
    return true;
}
bool TwSetupPage::CanLeaveBackward() {
    return true;
}
void TwSetupPage::OnExit() {}

bool TwSetupPage::IsFirstPage() const {
    const std::vector<TwSetupPage*>& pages = window.GetPages();
    return !pages.empty() && pages.front() == this;
}

bool TwSetupPage::IsLastPage() const {
    const std::vector<TwSetupPage*>& pages = window.GetPages();
    return pages.empty() || pages.back() == this;
}

void TwSetupPage::UpdateButtons() {
    TwButton* next = window.GetNextButton();
    TwButton* previous = window.GetPreviousButton();
    // Only the linked pages count for the ends: the abort and error pages close the list.
    const bool lastLinked = nextPage == nullptr;
    if (next != nullptr) {
        next->SetVisible(!final);
        next->SetEnabled(!IsLastPage() && !lastLinked && CanGoNext());
    }
    if (previous != nullptr) {
        previous->SetVisible(!final);
        previous->SetEnabled(!IsFirstPage() && previousPage != nullptr && CanGoBack());
    }
    if (TwButton* exit = window.GetExitButton()) {
        exit->SetVisible(CanExit());
    }
}

void TwSetupPage::FocusFirstControl() {
    // Enter presses the focused button: it must never be Exit of a page that is not final.
    TwButton* goOn = final ? window.GetExitButton() : window.GetNextButton();
    if (goOn != nullptr && IsUsable(*goOn)) {
        goOn->SetFocus();
    } else if (TwControl* first = FindFirstTabStop(*this)) {
        first->SetFocus();
    }
}

void TwSetupPage::ActivatePage(bool backward) {
    TwAssertGuiThread(*this);
    try {
        if (OnEnter(backward)) {
            TwSetupPage* other = backward ? previousPage : nextPage;
            if (other == nullptr) {
                window.EndRun(RunPastLastPage);
                return;
            }
            Leave();
            SetVisible(false);
            other->ActivatePage(backward);
            return;
        }
        window.SetCurrentPage(this);
        SetVisible(true);
        UpdateButtons();
        FocusFirstControl();
    } catch (const TwException& error) {
        SetVisible(false);
        TwSetupPage* errorPage = window.GetErrorPage();
        if (errorPage != nullptr && errorPage != this) {
            errorPage->ActivatePage(false);
        }
        TwMessageDialogWindow::ShowError(
            TwContentRef::FromText(error.GetMessage(), TwTextAlignMiddle), this);
    }
}

void TwSetupPage::MoveTo(TwSetupPage& page) {
    SetVisible(false);
    page.ActivatePage(false);
}

void TwSetupPage::GoNext() {
    TwAssertGuiThread(*this);
    // nextPage null: the last linked page (its successors in the list are the closing pages).
    if (IsLastPage() || !CanGoNext() || !Leave()) {
        return;
    }
    if (nextPage == nullptr) {
        window.EndRun(RunPastLastPage);
        return;
    }
    MoveTo(*nextPage);
}

void TwSetupPage::GoBack() {
    TwAssertGuiThread(*this);
    if (IsFirstPage() || previousPage == nullptr || !CanGoBack() || !CanLeaveBackward()) {
        return;
    }
    SetVisible(false);
    previousPage->ActivatePage(true);
}

void TwSetupPage::Exit() {
    TwAssertGuiThread(*this);
    if (final) {
        OnExit();
        window.EndRun(LeftFromClosingPage);
        return;
    }
    const TwXMLItem& root = window.GetDefinition();
    const TwString question =
        root.FindAttribute(TwString("exitconfirm")) != nullptr
            ? root.GetAttribute(TwString("exitconfirm"))
            : TranslateText("Are you sure you want to exit the installation.");
    if (!TwMessageDialogWindow::AskQuestion(TwContentRef::FromText(question, TwTextAlignMiddle),
                                            this, true)) {
        return;
    }
    OnExit();
    if (TwSetupPage* abort = window.GetAbortPage()) {
        MoveTo(*abort);
    }
}

// TwWindow and the native-window record of a top window.
#include "controls/core/top_window.h"

#include "foundation/core/report.h"

#include <atomic>
#include <cstdint>

TwWindow::TwWindow(TwControl* owner, const TwString& name, const TwString& caption,
                   std::uint32_t flags)
    : TwControl(nullptr, name) {
    InitWindow(owner, caption, flags, TwPoint{0, 0}, TwSize{1, 1}, 0);
}

TwTopWindowRecord* TwTopWindowRecord::Find(const TwControl& control) noexcept {
    const TwControl* window = control.GetRoot() != nullptr ? control.GetRoot() : &control;
    TwTopWindowRecord* record = window->GetTopWindowPart();
    return record != nullptr && record->windowCreated ? record : nullptr;
}

// ---------------------------------------------------------------------------------------------
// The top-window part of TwControl

namespace {

const std::vector<TwControl*> noControls;

} // namespace

TwTopWindowRecord& TwControl::WindowPart() {
    if (!windowPart) {
        windowPart = std::make_unique<TwTopWindowRecord>(*this);
    }
    return *windowPart;
}

const std::vector<TwControl*>& TwControl::GetUnhandledEventReceivers() const noexcept {
    return windowPart ? windowPart->unhandledEventReceivers : noControls;
}

TwControl* TwControl::GetFocusedControl() const noexcept {
    return windowPart ? windowPart->focusedControl : nullptr;
}

void TwControl::SetFocusedControl(TwControl* value) {
    if (windowPart || value != nullptr) {
        WindowPart().focusedControl = value;
    }
}

std::int32_t TwControl::GetModalResult() const noexcept {
    return windowPart ? windowPart->modalResult : 0;
}

void TwControl::SetModalResult(std::int32_t value) {
    if (windowPart || value != 0) {
        WindowPart().modalResult = value;
    }
}

TwControl* TwControl::GetOwnerWindow() const noexcept {
    return windowPart ? windowPart->ownerWindow : nullptr;
}

const std::vector<TwControl*>& TwControl::GetOwnedWindows() const noexcept {
    return windowPart ? windowPart->ownedWindows : noControls;
}

TwBitmap* TwControl::GetBackgroundBitmap() const noexcept {
    return windowPart ? windowPart->backgroundBitmap : nullptr;
}

std::uint8_t TwControl::GetResizeBorder() const noexcept {
    constexpr std::uint8_t DefaultResizeBorder = 6;
    return windowPart ? windowPart->resizeBorder : DefaultResizeBorder;
}

std::uint8_t TwControl::GetDragEdges() const noexcept {
    return windowPart ? windowPart->dragEdges : 0;
}

TwRect TwControl::GetDragRect() const noexcept {
    return windowPart ? windowPart->dragRect : TwRect{0, 0, 0, 0};
}

bool TwControl::IsOpenModal() const noexcept {
    return windowPart && windowPart->openModal;
}

void TwControl::SetOpenModal(bool value) {
    if (windowPart || value) {
        WindowPart().openModal = value;
    }
}

bool TwControl::IsModeless() const noexcept {
    return windowPart && windowPart->modeless;
}

void TwControl::SetModeless(bool value) {
    if (windowPart || value) {
        WindowPart().modeless = value;
    }
}

bool TwControl::IsMoving() const noexcept {
    return windowPart && windowPart->moving;
}

void TwControl::SetMoving(bool value) {
    if (windowPart || value) {
        WindowPart().moving = value;
    }
}

bool TwControl::IsWindowDragCapture() const noexcept {
    return windowPart && windowPart->windowDragCapture;
}

void TwControl::SetWindowDragCapture(bool value) {
    if (windowPart || value) {
        WindowPart().windowDragCapture = value;
    }
}

bool TwControl::IsEmbedded() const noexcept {
    return windowPart && windowPart->embedded;
}

void TwControl::SetEmbedded(bool value) {
    if (windowPart || value) {
        WindowPart().embedded = value;
    }
}

bool TwControl::IsActive() const noexcept {
    return windowPart && windowPart->active;
}

void TwControl::SetActive(bool value) {
    if (windowPart || value) {
        WindowPart().active = value;
    }
}

bool TwControl::IsStateLoaded() const noexcept {
    return windowPart && windowPart->stateLoaded;
}

void TwControl::SetStateLoaded(bool value) {
    if (windowPart || value) {
        WindowPart().stateLoaded = value;
    }
}

bool TwControl::IsWindowRectRestored() const noexcept {
    return windowPart && windowPart->windowRectRestored;
}

void TwControl::SetWindowRectRestored(bool value) {
    if (windowPart || value) {
        WindowPart().windowRectRestored = value;
    }
}

bool TwControl::IsPaintingSuspended() const noexcept {
    return windowPart && windowPart->paintingSuspended;
}

void TwControl::SetPaintingSuspended(bool value) {
    if (windowPart || value) {
        WindowPart().paintingSuspended = value;
    }
}

namespace {

// The result of a modal run a handler failed in: the run ends as a close ends it, so callers
// take the path of a window that was not accepted.
constexpr std::int32_t HandlerFailedValue = 2;

// Runs a handler entry of a top window under the entry-point convention. A handler that
// throws while the window is in a modal run also ends that run: the handler that would have
// ended it may be the one that failed, and the loop would otherwise wait for ever.
template <typename Function, typename Result>
Result GuardWindowHandler(TwControl& window, const char* entryName, Function&& function,
                          Result neutral) noexcept {
    return TwGuardEntry(
        entryName,
        [&]() -> Result {
            try {
                return function();
            } catch (...) {
                if (window.IsOpenModal() && !window.IsModeless()) {
                    window.EndModal(HandlerFailedValue);
                }
                throw;
            }
        },
        neutral);
}

template <typename Function>
void GuardWindowHandler(TwControl& window, const char* entryName, Function&& function) noexcept {
    GuardWindowHandler(
        window, entryName,
        [&] {
            function();
            return true;
        },
        true);
}

} // namespace

bool TwTopWindowRecord::Client::OnSystemEvent(const TwSystemEvent& event) {
    return GuardWindowHandler(
        window, "TwWindowProc (messages)",
        [&] {
            const bool mouse = event.type <= TwSystemEvent::Wheel;
            // A modal window above this one takes the mouse for itself.
            if (mouse && !window.IsNotBlockedByModal()) {
                return false;
            }
            const TwTopWindowRecord* record = TwTopWindowRecord::Find(window);
            if (event.type <= TwSystemEvent::MiddleButtonDown && record != nullptr &&
                record->activateOnPress) {
                window.ActivateWindow();
            }
            if (window.DispatchEvent(event) != 0) {
                return true;
            }
            // A double click nobody used counts as a second press. The controls it passed took
            // the mouse as for a press, the window last: that capture goes, or the window would
            // keep the press instead of handing it to the control under the pointer.
            if (event.type >= TwSystemEvent::LeftDoubleClick &&
                event.type <= TwSystemEvent::MiddleDoubleClick) {
                window.ReleaseMouse();
                TwSystemEvent press = event;
                press.type =
                    event.type - TwSystemEvent::LeftDoubleClick + TwSystemEvent::LeftButtonDown;
                return window.DispatchEvent(press) != 0;
            }
            return false;
        },
        false);
}

void TwTopWindowRecord::Client::OnPaint(TwDrawer&, const TwRect& area) {
    TwGuardEntry("TwWindowSystem::PaintWindow", [&] {
        TwAssertGuiThread(window);
        window.PreparePaint(&area);
        window.DrawTree();
    });
}

void TwTopWindowRecord::Client::OnResize(TwSize) {
    // The window system resized the window (the user, the host, a maximize): the tree takes
    // the native window's size. Resizes the framework asked for come back here too; with the
    // size unchanged they cost nothing.
    TwGuardEntry("TwWindowSystem::OnResize", [&] {
        TwAssertGuiThread(window);
        window.ReadWindowRect(true);
    });
}

void TwTopWindowRecord::Client::OnTimer() {
    // One native timer serves every control of the tree that runs a timer.
    GuardWindowHandler(window, "TwWindowSystem::OnTimer", [&] { window.DispatchTimerTick(); });
}

void TwTopWindowRecord::Client::OnCloseRequest() {
    GuardWindowHandler(window, "TwWindowSystem::OnCloseRequest", [&] {
        TwAssertGuiThread(window);
        if (window.FindShownModalWindow() != nullptr) {
            window.ActivateWindow();
            return;
        }
        if (window.IsOpenModal()) {
            window.EndModal(2);
        } else {
            window.OnCloseButton();
        }
    });
}

// ---------------------------------------------------------------------------------------------
// The question before a window closes

namespace {

std::atomic<TwControl::CloseQuestion> closeQuestion{nullptr};

} // namespace

TwControl::CloseQuestion TwControl::SetCloseQuestion(CloseQuestion question) noexcept {
    return closeQuestion.exchange(question);
}

bool TwControl::QueryClose() {
    if (!GetFlags().IsConfirmClose()) {
        return true;
    }
    const CloseQuestion ask = closeQuestion.load();
    if (ask == nullptr) {
        return true;
    }
    return ask(*this, TranslateText("Are you sure you want to close the application?", ""));
}

// TwWindow and the top-window part of a root control.
#include "controls/core/top_window.h"

#include "foundation/core/report.h"
#include "foundation/datetime/millisecond_clock.h"
#include "windows/window_system.h"

#include <poll.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <thread>

TwWindow::TwWindow(TwControl* owner, const TwString& name, const TwString& caption,
                   std::uint32_t flags)
    : TwControl(nullptr, name) {
    InitWindow(owner, caption, flags, TwPoint{0, 0}, TwSize{1, 1}, 0);
}

TwTopWindow* TwTopWindow::Find(const TwControl& control) noexcept {
    const TwControl* window = control.GetRoot() != nullptr ? control.GetRoot() : &control;
    TwTopWindow* part = window->GetTopWindowPart();
    return part != nullptr && part->windowCreated ? part : nullptr;
}

const TwTopWindow& TwTopWindow::None() noexcept {
    static const TwTopWindow none;
    return none;
}

void TwTopWindow::RemoveOwnedWindow(TwControl* window) noexcept {
    std::erase(ownedWindows, window);
}

void TwTopWindow::AddUnhandledEventReceiver(TwControl* control) {
    if (std::find(unhandledEventReceivers.begin(), unhandledEventReceivers.end(), control) ==
        unhandledEventReceivers.end()) {
        unhandledEventReceivers.push_back(control);
    }
}

void TwTopWindow::RemoveUnhandledEventReceiver(TwControl* control) noexcept {
    std::erase(unhandledEventReceivers, control);
}

std::optional<TwRect> TwTopWindow::TakeRestoreRect() noexcept {
    std::optional<TwRect> kept;
    kept.swap(restoreRect);
    return kept;
}

// ---------------------------------------------------------------------------------------------
// Timers: one native timer per window ticks at the shortest interval of the tree's timers.

std::int32_t TwTopWindow::ShortestInterval() const noexcept {
    std::int32_t shortest = 0;
    for (const Timer& timer : timers) {
        if (shortest == 0 || timer.intervalMs < shortest) {
            shortest = timer.intervalMs;
        }
    }
    return shortest;
}

std::int32_t TwTopWindow::StartTimer(TwControl* control, std::int32_t intervalMs,
                                     std::uint32_t now) {
    auto found = std::find_if(timers.begin(), timers.end(),
                              [control](const Timer& timer) { return timer.control == control; });
    const Timer timer{control, intervalMs, now};
    if (found != timers.end()) {
        *found = timer;
    } else {
        timers.push_back(timer);
    }
    return ShortestInterval();
}

std::int32_t TwTopWindow::StopTimer(const TwControl* control) noexcept {
    std::erase_if(timers, [control](const Timer& timer) { return timer.control == control; });
    return ShortestInterval();
}

std::vector<TwControl*> TwTopWindow::TakeDueTimers(std::uint32_t now) {
    std::vector<TwControl*> due;
    for (Timer& timer : timers) {
        if (now - timer.startedAt >= static_cast<std::uint32_t>(timer.intervalMs)) {
            timer.startedAt = now;
            due.push_back(timer.control);
        }
    }
    return due;
}

void TwTopWindow::DispatchTimerTick() {
    for (TwControl* control : TakeDueTimers(TwGetMillisecondClock())) {
        // A handler may stop or delete other timers' controls: only those still listed tick.
        if (HasTimer(control)) {
            control->OnTimer();
        }
    }
}

bool TwTopWindow::HasTimer(const TwControl* control) const noexcept {
    return std::any_of(timers.begin(), timers.end(),
                       [control](const Timer& timer) { return timer.control == control; });
}

// ---------------------------------------------------------------------------------------------
// The modal loop

namespace {

// Longest wait of the modal loop between two looks at its end condition.
constexpr int ModalWaitMs = 10;

// Sleeps until the window system has input for the GUI thread or the time is up. Without
// descriptors to watch (the off-screen system) it only yields for a moment.
void WaitForWindowEvents(TwWindowSystem& windowSystem, int timeoutMs) {
    const TwWindowSystem::EventDescriptors descriptors = windowSystem.GetEventDescriptors();
    pollfd watched[2]{};
    nfds_t count = 0;
    for (int descriptor : {descriptors.connection, descriptors.wakeUp}) {
        if (descriptor >= 0) {
            watched[count].fd = descriptor;
            watched[count].events = POLLIN;
            ++count;
        }
    }
    if (count == 0) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
        return;
    }
    poll(watched, count, timeoutMs);
}

} // namespace

void TwTopWindow::RunModalLoop(TwWindowSystem& windowSystem) const {
    // Handlers of the events posted to the window run inside this loop, on this thread.
    while (!IsRunEnding()) {
        if (windowSystem.ProcessEvents() == 0) {
            if (IsRunEnding()) {
                break;
            }
            WaitForWindowEvents(windowSystem, ModalWaitMs);
        }
    }
}

// ---------------------------------------------------------------------------------------------
// The top-window part of TwControl

TwTopWindow& TwControl::WindowPart() {
    if (!windowPart) {
        windowPart = std::make_unique<TwTopWindow>(*this);
    }
    return *windowPart;
}

const TwTopWindow& TwControl::GetWindowState() const noexcept {
    return windowPart ? *windowPart : TwTopWindow::None();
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
                if (window.GetWindowState().IsOpenModal() &&
                    !window.GetWindowState().IsModeless()) {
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

bool TwTopWindow::Client::OnSystemEvent(const TwSystemEvent& event) {
    TwControl& window = *windowControl;
    return GuardWindowHandler(
        window, "TwWindowProc (messages)",
        [&] {
            TwAssertGuiThread(window);
            const bool mouse = event.type <= TwSystemEvent::Wheel;
            // A modal window above this one takes the mouse for itself.
            if (mouse && !window.IsNotBlockedByModal()) {
                return false;
            }
            const TwTopWindow* part = TwTopWindow::Find(window);
            if (event.type <= TwSystemEvent::MiddleButtonDown && part != nullptr &&
                part->IsActivateOnPress()) {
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

void TwTopWindow::Client::OnPaint(TwDrawer&, const TwRect& area) {
    TwControl& window = *windowControl;
    TwGuardEntry("TwWindowSystem::PaintWindow", [&] {
        TwAssertGuiThread(window);
        window.PreparePaint(&area);
        window.DrawTree();
    });
}

void TwTopWindow::Client::OnResize(TwSize) {
    TwControl& window = *windowControl;
    // The window system resized the window (the user, the host, a maximize): the tree takes
    // the native window's size. Resizes the framework asked for come back here too; with the
    // size unchanged they cost nothing.
    TwGuardEntry("TwWindowSystem::OnResize", [&] {
        TwAssertGuiThread(window);
        window.ReadWindowRect(true);
    });
}

void TwTopWindow::Client::OnTimer() {
    TwControl& window = *windowControl;
    // One native timer serves every control of the tree that runs a timer.
    GuardWindowHandler(window, "TwWindowSystem::OnTimer", [&] {
        TwAssertGuiThread(window);
        if (TwTopWindow* part = window.GetTopWindowPart()) {
            part->DispatchTimerTick();
        }
    });
}

void TwTopWindow::Client::OnCloseRequest() {
    TwControl& window = *windowControl;
    GuardWindowHandler(window, "TwWindowSystem::OnCloseRequest", [&] {
        TwAssertGuiThread(window);
        if (window.FindShownModalWindow() != nullptr) {
            window.ActivateWindow();
            return;
        }
        if (window.GetWindowState().IsOpenModal()) {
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

// The process-wide GUI object and its force-execute thread.
#include "windows/windows.h"

#include "foundation/core/exception.h"
#include "foundation/datetime/millisecond_clock.h"
#include "windows/window_system.h"

#include <algorithm>
#include <chrono>

TwWindows::TwWindows(TwModule* module, std::unique_ptr<TwWindowSystem> system)
    : module(module), windowSystem(std::move(system)) {
    if (!windowSystem) {
        throw TwException("TwWindows::TwWindows", "No window system.");
    }
    windowSystem->RegisterWindowClass(this);
    forceExecuteThread = std::thread([this] { ForceExecuteThread(); });
}

TwWindows::~TwWindows() {
    {
        std::lock_guard<std::mutex> lock(stopMutex);
        stopping = true;
    }
    stopSignal.notify_all();
    // Wakes the thread from its wait for a request; it sees the stop first.
    pending.store(1, std::memory_order_release);
    pending.notify_all();
    if (forceExecuteThread.joinable()) {
        forceExecuteThread.join();
    }
    // The default style outlives every control; the windows' events are dropped with the
    // queue; the system goes last.
    defaultStyle = nullptr;
    defaultStyleOwner.reset();
    windowSystem.reset();
}

namespace {

// Constant-initialized: no static constructor.
std::atomic<TwWindows::HelpDisplay> helpDisplay{nullptr};

} // namespace

TwWindows::HelpDisplay TwWindows::SetHelpDisplay(HelpDisplay display) noexcept {
    return helpDisplay.exchange(display);
}

void TwWindows::ShowHelp(std::int32_t mode, TwControl* control) {
    const HelpDisplay display = helpDisplay.load();
    if (control != nullptr && display != nullptr) {
        display(mode, control);
    }
}

void TwWindows::AddTopWindow(TwControl* window) {
    if (std::find(topWindows.begin(), topWindows.end(), window) == topWindows.end()) {
        topWindows.push_back(window);
    }
}

void TwWindows::RemoveTopWindow(TwControl* window) noexcept {
    auto found = std::find(topWindows.begin(), topWindows.end(), window);
    if (found != topWindows.end()) {
        topWindows.erase(found);
    }
}

void TwWindows::ForceExecuteThread() {
    for (;;) {
        // Sleeps until a request (or the stop) raises the flag.
        pending.wait(0, std::memory_order_acquire);
        rounds.fetch_add(1, std::memory_order_relaxed);
        std::unique_lock<std::mutex> lock(stopMutex);
        if (stopping) {
            return;
        }
        // A request set while the wake-up is sent is absorbed by it: the poster queued its
        // event before raising the flag.
        if (pending.exchange(0, std::memory_order_acq_rel) != 0) {
            lock.unlock();
            windowSystem->PostEvent();
            wakeUps.fetch_add(1, std::memory_order_relaxed);
            lock.lock();
        }
        // The rest of the round: requests meanwhile share the next wake-up.
        if (stopSignal.wait_for(lock, std::chrono::milliseconds(ForceExecuteIntervalMs),
                                [this] { return stopping; })) {
            return;
        }
    }
}

std::uint32_t TwWindows::ClockNow() noexcept {
    return TwGetMillisecondClock();
}

void TwWindows::BlockMouseInputAt(std::uint32_t now) noexcept {
    mouseBlocked = true;
    mouseBlockStart = now;
}

bool TwWindows::IsMouseInputAllowedAt(std::uint32_t now) noexcept {
    if (!mouseBlocked) {
        return true;
    }
    // Unsigned difference: correct across the clock's wrap-around.
    if (now - mouseBlockStart < MouseBlockMs) {
        return false;
    }
    mouseBlocked = false;
    return true;
}

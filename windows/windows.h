// TwWindows: the process-wide GUI object of a deliverable: its native window system, the queue
// of posted events and the force-execute thread that wakes the GUI thread for them.
#pragma once

#include "foundation/core/object.h"
#include "foundation/event/event_processor.h"

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

class TwControl;
class TwModule;
class TwStyle;
class TwWindowSystem;

// Created by the first editor (or the installer's run) on the thread that becomes the GUI thread.
// Worker threads post events (TwEvent::Post) and request execution; the force-execute thread turns
// any number of requests within one 10 ms round into one wake-up of the window system. Without
// requests it sleeps until one comes: an idle editor costs no wake-ups of it.
class TwWindows : public TwEventProcessor {
public:
    // Length of a round: requests within it after its wake-up wait for its end.
    static constexpr int ForceExecuteIntervalMs = 10;
    // How long clicks are swallowed after a window was hidden.
    static constexpr std::uint32_t MouseBlockMs = 100;

    // Takes the window system (it must not be null) and binds it to this object.
    TwWindows(TwModule* module, std::unique_ptr<TwWindowSystem> windowSystem);
    ~TwWindows() override;

    TwModule* GetModule() const noexcept { return module; }
    TwWindowSystem& GetWindowSystem() const noexcept { return *windowSystem; }

    // Any thread, no lock, no allocation: asks for one wake-up of the GUI thread. The first
    // request of a round wakes the force-execute thread (a futex wake, never blocking).
    void ForceExecuteEvents() noexcept {
        if (pending.exchange(1, std::memory_order_acq_rel) == 0) {
            pending.notify_one();
        }
    }
    void RequestWakeUp() override { ForceExecuteEvents(); }

    // Number of wake-ups the force-execute thread has sent.
    std::uint64_t GetWakeUpCount() const noexcept {
        return wakeUps.load(std::memory_order_relaxed);
    }
    // Number of rounds the force-execute thread has run (one per wake-up of its own).
    std::uint64_t GetRoundCount() const noexcept { return rounds.load(std::memory_order_relaxed); }

    // ---- mouse block after a hide ----

    void BlockMouseInput() noexcept { BlockMouseInputAt(ClockNow()); }
    bool IsMouseInputAllowed() noexcept { return IsMouseInputAllowedAt(ClockNow()); }
    // The same against a given millisecond clock value (the clock wraps).
    void BlockMouseInputAt(std::uint32_t now) noexcept;
    bool IsMouseInputAllowedAt(std::uint32_t now) noexcept;

    // ---- default style and top windows ----

    // The style of every control whose top window has none; null until one is given.
    TwStyle* GetDefaultStyle() const noexcept { return defaultStyle; }
    // Takes the style as the default (the previous one is deleted). The caller initializes it
    // with this object (TwStyle::Initialize). Style is a class derived from TwStyle.
    template <typename Style>
    void SetDefaultStyle(std::unique_ptr<Style> style) {
        defaultStyle = style.get();
        defaultStyleOwner = std::move(style);
    }
    // The top windows that have a native window, in the order they got one.
    const std::vector<TwControl*>& GetTopWindows() const noexcept { return topWindows; }
    void AddTopWindow(TwControl* window);
    void RemoveTopWindow(TwControl* window) noexcept;

    // A cursor forced on every window; -1 lets each window choose.
    int GetCursorId() const noexcept { return cursorId; }
    void SetCursorId(int id) noexcept { cursorId = id; }

    // ---- help ----

    // Shows the help of a control (mode 0: F1, silent without help; mode 1: an explicit
    // request) through the installed help display; a null control or no display does nothing.
    // The help window's library, which lies above this one, installs its display. GUI thread.
    using HelpDisplay = void (*)(std::int32_t mode, TwControl* control);
    static HelpDisplay SetHelpDisplay(HelpDisplay display) noexcept;
    void ShowHelp(std::int32_t mode, TwControl* control);

private:
    static std::uint32_t ClockNow() noexcept;
    void ForceExecuteThread();

    TwModule* module = nullptr;
    std::unique_ptr<TwWindowSystem> windowSystem;
    // Owns the default style through its TwObject base (this folder sees no style class).
    std::unique_ptr<TwObject> defaultStyleOwner;
    TwStyle* defaultStyle = nullptr;
    std::vector<TwControl*> topWindows; // not owned
    int cursorId = -1;
    // GUI thread: block deadline active and its start.
    bool mouseBlocked = false;
    std::uint32_t mouseBlockStart = 0;

    // 1 while a request waits for its wake-up (an int: waited on through the kernel directly).
    std::atomic<int> pending{0};
    std::atomic<std::uint64_t> wakeUps{0};
    std::atomic<std::uint64_t> rounds{0};
    std::mutex stopMutex;
    std::condition_variable stopSignal;
    bool stopping = false; // guarded by stopMutex
    std::thread forceExecuteThread;
};

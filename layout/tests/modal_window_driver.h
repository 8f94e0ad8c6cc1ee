// Drives the modal windows of one kind that a test opens on the off-screen window system: a
// posted tick runs inside the window's modal loop, finds the open window and takes one scripted
// step per pass of the loop. A window still open at the deadline is ended with TimedOut, and
// one that never opens stops the ticks at the deadline: no test waits for ever.
#pragma once

#include "controls/core/top_window.h"
#include "foundation/event/event.h"
#include "platform/offscreen/window_system_offscreen.h"
#include "windows/windows.h"

#include <chrono>
#include <cstddef>
#include <functional>
#include <utility>
#include <vector>

template <typename Window>
class ModalWindowDriver : public TwEventTarget {
public:
    // The modal value of a window the driver had to end.
    static constexpr std::int32_t TimedOut = 99;
    using Step = std::function<void(Window& window)>;

    explicit ModalWindowDriver(TwWindows& windows) : windows(windows) {
        tick.AddHandler(this, &ModalWindowDriver::OnTick);
    }

    ModalWindowDriver& Then(Step step) {
        steps.push_back(std::move(step));
        return *this;
    }
    void Start() {
        deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        tick.Post(&windows, TwOnClickParams{});
    }

    // A key pressed and released over the window, as the window system delivers it.
    static Step Key(TwWindowSystemOffscreen& system, int key) {
        return [&system, key](Window& window) {
            TwSystemEvent event;
            event.key = key;
            event.type = TwSystemEvent::KeyDown;
            system.SendInput(window.GetNativeWindow()->GetNativeHandle(), event);
            event.type = TwSystemEvent::KeyUp;
            system.SendInput(window.GetNativeWindow()->GetNativeHandle(), event);
        };
    }

    bool TimedOutOnce() const noexcept { return timedOut; }
    int StepsTaken() const noexcept { return static_cast<int>(next); }

private:
    Window* FindOpenWindow() const {
        const std::vector<TwControl*>& tops = windows.GetTopWindows();
        for (auto top = tops.rbegin(); top != tops.rend(); ++top) {
            auto* window = dynamic_cast<Window*>(*top);
            // A window whose run has a result is ending: no step is for it any more. One that a
            // modal window of its own blocks (a question it asked) waits until that closes.
            if (window != nullptr && window->GetWindowState().IsOpenModal() &&
                window->GetWindowState().GetModalResult() == 0 &&
                window->FindTopModalWindow() == nullptr) {
                return window;
            }
        }
        return nullptr;
    }

    void OnTick(const TwOnClickParams&) {
        Window* window = FindOpenWindow();
        if (window == nullptr && next == steps.size()) {
            return; // done: the window the steps were for has closed
        }
        if (std::chrono::steady_clock::now() > deadline) {
            timedOut = true;
            if (window != nullptr) {
                window->EndModal(TimedOut);
            }
            return;
        }
        if (window != nullptr && next < steps.size()) {
            steps[next++](*window);
        }
        tick.Post(&windows, TwOnClickParams{});
    }

    TwWindows& windows;
    std::vector<Step> steps;
    std::size_t next = 0;
    std::chrono::steady_clock::time_point deadline;
    bool timedOut = false;
    TwOnClick tick;
};

// Drives the message boxes a test opens on the off-screen window system: a posted tick runs
// inside the box's modal loop, finds the open box and takes one scripted step per pass of the
// loop, so that the input one step sends is delivered before the next step runs. A box still
// open at the deadline is ended with TimedOut: no test waits for ever.
#pragma once

#include "controls/basic/button.h"
#include "foundation/event/event.h"
#include "layout/dialogs/message_dialog.h"
#include "platform/offscreen/window_system_offscreen.h"
#include "windows/windows.h"

#include <chrono>
#include <cstddef>
#include <functional>
#include <utility>
#include <vector>

class MessageBoxDriver : public TwEventTarget {
public:
    // The modal value of a box the driver had to end.
    static constexpr std::int32_t TimedOut = 99;
    using Step = std::function<void(TwMessageDialogWindow& box)>;

    explicit MessageBoxDriver(TwWindows& windows) : windows(windows) {
        tick.AddHandler(this, &MessageBoxDriver::OnTick);
    }

    // Adds a step for the open box; Start posts the first tick.
    MessageBoxDriver& Then(Step step) {
        steps.push_back(std::move(step));
        return *this;
    }
    void Start() {
        deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        tick.Post(&windows, TwOnClickParams{});
    }

    // Steps that send input as the window system would deliver it.
    static Step Key(TwWindowSystemOffscreen& system, int key) {
        return [&system, key](TwMessageDialogWindow& box) {
            TwSystemEvent event;
            event.key = key;
            event.type = TwSystemEvent::KeyDown;
            system.SendInput(box.GetNativeWindow()->GetNativeHandle(), event);
            event.type = TwSystemEvent::KeyUp;
            system.SendInput(box.GetNativeWindow()->GetNativeHandle(), event);
        };
    }
    static Step Click(TwWindowSystemOffscreen& system, int buttonIndex) {
        return [&system, buttonIndex](TwMessageDialogWindow& box) {
            TwButton* button = box.GetButton(buttonIndex);
            TwSystemEvent event;
            event.x = button->GetWindowOrigin().x + button->GetSizeValue().x / 2;
            event.y = button->GetWindowOrigin().y + button->GetSizeValue().y / 2;
            event.type = TwSystemEvent::LeftButtonDown;
            event.modifiers = TwSystemEvent::LeftButton;
            system.SendInput(box.GetNativeWindow()->GetNativeHandle(), event);
            event.type = TwSystemEvent::LeftButtonUp;
            event.modifiers = 0;
            system.SendInput(box.GetNativeWindow()->GetNativeHandle(), event);
        };
    }
    // What the window system's close request does to a window in a modal run.
    static Step CloseRequest() {
        return [](TwMessageDialogWindow& box) { box.CloseWindowTree(); };
    }

    bool TimedOutOnce() const noexcept { return timedOut; }
    int StepsTaken() const noexcept { return static_cast<int>(next); }

private:
    TwMessageDialogWindow* FindOpenBox() const {
        const std::vector<TwControl*>& tops = windows.GetTopWindows();
        for (auto window = tops.rbegin(); window != tops.rend(); ++window) {
            auto* box = dynamic_cast<TwMessageDialogWindow*>(*window);
            // A box whose run has a result is ending: no step is for it any more.
            if (box != nullptr && box->IsOpenModal() && box->GetModalResult() == 0) {
                return box;
            }
        }
        return nullptr;
    }

    void OnTick(const TwOnClickParams&) {
        TwMessageDialogWindow* box = FindOpenBox();
        if (box == nullptr && next == steps.size()) {
            return; // done: the box the steps were for has closed
        }
        if (std::chrono::steady_clock::now() > deadline) {
            timedOut = true;
            if (box != nullptr) {
                box->EndModal(TimedOut);
            }
            return;
        }
        if (box != nullptr && next < steps.size()) {
            steps[next++](*box);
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

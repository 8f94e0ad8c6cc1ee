// TwStyleDemoForm: the sample form the style demo renders: a captioned window with every basic
// control kind, each holding a value other than its default so that the drawing shows it.
#pragma once

#include "controls/basic/check_box.h"

#include <memory>

class TwButton;
class TwControl;
class TwKnob;
class TwPanel;
class TwProgressBar;
class TwRotator;
class TwScrollBar;
class TwTracker;
class TwWindow;

// Needs the process's GUI object (TwSetWindows) with a default style; the window is a top
// window of it, not shown yet. GUI thread. The controls below are borrowed from the window.
class TwStyleDemoForm {
public:
    // Design size of the window (scaled by the style's resize factors); above the form's
    // minimal size at 100 % and 200 %, so that the 200 % window is exactly twice as large.
    static constexpr int Width = 480;
    static constexpr int Height = 460;
    // The values the controls are bound to.
    static constexpr int GainValue = 65;
    static constexpr int DriveValue = 30;
    static constexpr int MixValue = 80;
    static constexpr int PanValue = 20;
    static constexpr int ScrollPosition = 30; // of 0 to 100
    static constexpr int ScrollPage = 20;
    static constexpr int ProgressPercent = 60;

    TwStyleDemoForm();
    ~TwStyleDemoForm();
    TwStyleDemoForm(const TwStyleDemoForm&) = delete;
    TwStyleDemoForm& operator=(const TwStyleDemoForm&) = delete;

    TwWindow& GetWindow() noexcept { return *window; }
    // Shows the window (laid out on the way) and gives it its design size, or its minimal size
    // where that is larger.
    void Show();

    // Row of buttons and check boxes, the radio group, the value controls.
    TwPanel* buttonPanel = nullptr;
    TwPanel* modePanel = nullptr;
    TwPanel* valuePanel = nullptr;
    TwButton* applyButton = nullptr;
    TwButton* bypassButton = nullptr; // a switch, on
    TwCheckBox* enabledBox = nullptr; // on
    TwCheckBox* muteBox = nullptr;    // off
    static constexpr int RadioCount = 3;
    TwCheckBox* radioBoxes[RadioCount] = {}; // "Low", "Mid" (selected), "High"
    TwTracker* gainTracker = nullptr;        // labelled, 0 to 100
    TwTracker* rangeTracker = nullptr;       // an interval, 20 to 70
    TwRotator* panRotator = nullptr;
    TwKnob* driveKnob = nullptr;
    TwKnob* mixKnob = nullptr;
    TwScrollBar* scrollBar = nullptr;     // vertical, at the right
    TwProgressBar* progressBar = nullptr; // at the bottom

private:
    std::unique_ptr<TwWindow> window;
    TwCheckBoxGroup radioGroup;
};

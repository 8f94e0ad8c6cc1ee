// The settings window of one equalizer band: its filter type, frequency, Q and gain, gain
// inversion, the harmonics, and the band's copy and paste through the clipboard.
#pragma once

#include "controls/core/top_window.h"
#include "foundation/text/string_list.h"
#include "plugins/equalizer/band_point.h"
#include "xml/values/content.h"

#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

class TwButton;
class TwCaptionButton;
class TwEqualizerBase;

// A text for a caption button of the equalizer's panels: in the small font and without vertical
// borders, so that the whole line, descenders included, fits the panel's caption band.
TwContentRef TwEqualizerCaptionButtonText(const char* text);

// Shows a copy of the band, taken when the window opens and again by ShowBand whenever the band
// changed elsewhere (the graph, the band list, the host). Only the setting a user edits goes
// into the band, then to the host and the filters through the equalizer, then to the change
// handler (the editor redraws its graph and band list). The controls keep no stored state of
// their own, so every opening shows the band's current settings. GUI thread.
class TwEqualizerBandWindow : public TwWindow {
public:
    static constexpr const char* Name = "EqBandSettings";
    static constexpr int OrderCount = 10;

    // Wide (the editor's knobs mode): knobs in grids of six columns; otherwise labelled
    // sliders in two columns. The window opens centred over its owner's window (the editor's).
    TwEqualizerBandWindow(TwEqualizerBase& equalizer, int bandIndex, bool wide = false,
                          TwControl* owner = nullptr);
    ~TwEqualizerBandWindow() override;

    int GetBandIndex() const noexcept { return bandIndex; }
    bool IsWide() const noexcept { return wide; }
    TwButton* GetTypeButton(int type) const noexcept { return typeButtons[type]; }
    TwControl* GetHarmonicSwitch(int index) const noexcept { return harmonicBoxes[index]; }
    // The switcher of the pass filters' order ("12 dB/oct" .. "120 dB/oct").
    TwControl* GetOrderControl() const noexcept { return orderControl; }
    // Takes the band's current settings into every control, the type buttons included.
    void ShowBand();
    // Shows the type on the type buttons and enables the order, gain and Q controls by it.
    void UpdateFromBand();
    // The window's actions, also reached through its buttons.
    void SelectType(int type);
    void InvertGain();
    void Copy();
    // A refused paste shows its message in the error box; the band is then unchanged.
    void Paste();

    // Called after every change the window makes to the band; empty for none.
    void SetChangeHandler(std::function<void()> handler) { onChanged = std::move(handler); }

private:
    // The settings the window edits one by one.
    enum class Setting {
        Frequency,
        Q,
        Gain,
        Depth,
        Semitones,
        MaximalCount,
        Order,
        Type,
        Harmonics
    };
    struct ValueControl {
        TwControl* control = nullptr;
        Setting setting = Setting::Frequency;
    };

    std::function<void()> onChanged;

    void OnValueChanged(const TwOnNotifyParams& params);
    void OnTypeClicked(const TwOnClickParams& params);
    // A double click on a type button closes the window.
    void OnTypeDoubleClicked(const TwOnClickParams& params);
    void OnInvertClicked(const TwOnItemParams<TwCaptionButton*>& params);
    void OnOrderChanged(const TwOnNotifyParams& params);
    void OnOkClicked(const TwOnClickParams& params);
    void OnHarmonicChanged(const TwOnNotifyParams& params);
    void OnCopyClicked(const TwOnItemParams<TwCaptionButton*>& params);
    void OnPasteClicked(const TwOnItemParams<TwCaptionButton*>& params);
    // The shown setting goes into the band (under the update lock), then to the host.
    void Apply(Setting setting);

    TwEqualizerBase& equalizer;
    int bandIndex;
    bool wide;
    // What the controls show and edit; the band itself changes only through Apply.
    BandPoint shown;
    TwButton* typeButtons[9] = {};
    TwControl* orderControl = nullptr;
    // "12 dB/oct" .. "120 dB/oct", read by the order switcher's value.
    TwStringList orderTexts;
    TwControl* gainControl = nullptr;
    TwControl* qControl = nullptr;
    std::vector<ValueControl> valueControls;
    // The harmonic switches' states (0 off), mirrored from and into the shown switches.
    std::int32_t harmonicCells[10] = {};
    TwControl* harmonicBoxes[10] = {};
};

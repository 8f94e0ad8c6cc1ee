// The settings window of one equalizer band: its filter type, frequency, Q and gain, gain
// inversion, the harmonics, and the band's copy and paste through the clipboard.
#pragma once

#include "controls/core/top_window.h"

#include <cstdint>
#include <functional>
#include <vector>

class TwButton;
class TwEqualizerBase;
struct BandPoint;

// Edits the band in place; every change goes to the host and the filters through the
// equalizer, then to onChanged (the editor redraws its graph and band list). GUI thread.
class TwEqualizerBandWindow : public TwWindow {
public:
    static constexpr const char* Name = "EqBandSettings";

    TwEqualizerBandWindow(TwEqualizerBase& equalizer, int bandIndex);
    ~TwEqualizerBandWindow() override;

    int GetBandIndex() const noexcept { return bandIndex; }
    TwButton* GetTypeButton(int type) const noexcept { return typeButtons[type]; }
    TwControl* GetHarmonicSwitch(int index) const noexcept { return harmonicBoxes[index]; }
    // Shows the band's type on the type buttons and enables the gain and Q controls by it.
    void UpdateFromBand();
    // The window's actions, also reached through its buttons.
    void SelectType(int type);
    void InvertGain();
    void Copy();
    // A refused paste shows its message in the error box; the band is then unchanged.
    void Paste();

    std::function<void()> onChanged;

private:
    struct ValueControl {
        TwControl* control = nullptr;
        int kind = -1;
    };

    void OnValueChanged(const TwOnNotifyParams& params);
    void OnTypeClicked(const TwOnClickParams& params);
    void OnInvertClicked(const TwOnClickParams& params);
    void OnOkClicked(const TwOnClickParams& params);
    void OnHarmonicChanged(const TwOnNotifyParams& params);
    void OnCopyClicked(const TwOnClickParams& params);
    void OnPasteClicked(const TwOnClickParams& params);
    void Changed(int kind);

    TwEqualizerBase& equalizer;
    int bandIndex;
    TwButton* typeButtons[9] = {};
    TwControl* gainControl = nullptr;
    TwControl* qControl = nullptr;
    std::vector<ValueControl> valueControls;
    // The harmonic switches' states (0 off), mirrored from and into the band's switches.
    std::int32_t harmonicCells[10] = {};
    TwControl* harmonicBoxes[10] = {};
};

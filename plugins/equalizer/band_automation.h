// The automation adapter that presents the six equalizer bands to the host as 42 parameters.
#pragma once

#include "plugin/automation_adapter.h"

class TwEqualizerBase;

// Parameter p (0 to 41) is kind p % 7 of band p / 7:
//   0 "Enable N"               enabled       v >= 0.5               "On" / "Off"
//   1 "Frequency N"            x             L + (H - L) v          frequency text of 10^x
//   2 "Gain N"                 y             48 v - 24              "{+0.2} dB"
//   3 "Q N"                    q             v                      the real Q, six decimals
//   4 "Type N"                 type          round(8 v), 0..8       type with slope
//   5 "Harmonics N"            depth         2 v - 1                percent
//   6 "Harmonics semitones N"  semitones     47 v + 1               "{0.02}"
// with L = log10(20), H = log10(20000) and N the band number 1 to 6. Kinds 1, 2, 3, 5 and 6 are
// smoothed by the runtime.
//
// It is a member of TwEqualizerBase (TwEqualizerBase::AutomationAdapterType) and never owned by
// the plug-in: the effect announces it as the custom special parameter "Bands" with
// `object = static_cast<TwAudioPlugin::AutomationAdapter*>(&processor.GetAutomationAdapter())`;
// the runtime then binds it (SetOwner, SetFirstParameter).
//
// Threads: SetValue runs on the host's threads; it writes the band field and, unless quiet,
// rebuilds the filters under the effect's processing lock (TwEqualizerBase::Update) and queues an
// editor update. GetValue, GetValueName and the cache read the bands under the same lock, so a
// controller thread may read while the audio thread applies values. Sub-indices outside 0..41
// are ignored (neutral answers).
class TwEqualizerBandAutomation : public TwAudioPlugin::AutomationAdapter {
public:
    static constexpr int KindsPerBand = 7;
    static constexpr int BandCount = 6;
    static constexpr int ParameterCount = BandCount * KindsPerBand;
    enum Kind : int {
        KindEnable = 0,
        KindFrequency = 1,
        KindGain = 2,
        KindQ = 3,
        KindType = 4,
        KindHarmonicsDepth = 5,
        KindHarmonicsSemitones = 6,
    };

    explicit TwEqualizerBandAutomation(TwEqualizerBase& owner);
    ~TwEqualizerBandAutomation() override;

    // ---- TwAudioPlugin::AutomationAdapter ----
    // Writes the mapped value (NaN is ignored, v held in 0..1); not quiet: the owner's Update and
    // an editor update request.
    void SetValue(int sub, double x, bool quiet) override;
    double GetValue(int sub) override;
    void GetValues(int first, int count, double* values) override;
    TwString GetName(int sub) override;
    // The own section text and "Equalizer band N" joined by " - " (only the band text when the
    // own text is empty).
    TwString GetSection(int sub) override;
    // The own section text, a blank when it is not empty, then the name ("Gain 4"): the band
    // text of the section is not part of it.
    TwString GetID(int sub) override;
    TwString GetValueName(int sub) override;
    TwString GetValueNameFrom01(int sub, double x) override;
    // Normalised value of a typed text; see the table in band_automation.cpp. Texts that are no
    // number read as 0.
    double ParseValueName(int sub, const TwString& text) override;
    bool IsSmoothed(int sub) override;
    // The normalised value of the band's setting in a fresh equalizer (TwEqualizerBase::
    // DefaultBand).
    double GetDefaultValue(int sub) override;
    // Enable is a switch, Type an enumeration, the other kinds floats.
    int GetType(int sub) override;
    // 1 for Enable, 8 for Type (nine types), 0 for the continuous kinds.
    int GetStepCount(int sub) override;
    // "Hz", "dB" and "%" for frequency, gain and harmonics depth; empty for the others.
    TwString GetUnitsName(int sub) override;
    // The inherited quiet randomisation of the 42 values, then one rebuild, an editor update and
    // the moved values sent to the host (SendAllChangedBandParameters).
    void Randomize(double amount) override;

    // ---- band changes to the host ----
    // For each kind first..last of the band: when its normalised value differs from the cached
    // one by 1e-50 or more, caches it and sends it to the host (TwAudioPlugin::SendAutomation,
    // host index first parameter + band * 7 + kind). Nothing while unbound, for last < first or a
    // band outside 0..5.
    void SendChangedBandParameters(int band, int firstKind, int lastKind);
    // SendChangedBandParameters(band, 0, 6) for all six bands: after reset, randomize, paste or
    // any change made by the plug-in itself.
    void SendAllChangedBandParameters();
    // Reads all 42 values into the cache without sending them.
    void RefreshCache();
    // The cached value (-1 until first sent or refreshed); -1 outside 0..41.
    double GetCachedValue(int sub) const noexcept;

    TwEqualizerBase& GetEqualizer() const noexcept { return equalizer; }

private:
    TwEqualizerBase& equalizer;
    double sentValues[ParameterCount];
};

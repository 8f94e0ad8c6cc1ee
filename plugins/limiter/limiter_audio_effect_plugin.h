// TwLimiterAudioEffectPlugin, the effect of the TwLimiter deliverable, and its exported effect
// interface function.
#pragma once

#include "dsp/editor_snapshot.h"
#include "dsp/gain_stage.h"
#include "dsp/parameter_ramp.h"
#include "dsp/saturation.h"
#include "plugin/parameter_description.h"
#include "plugin/plugin.h"

#include <atomic>
#include <cstdint>
#include <memory>

class TwLimiterEditor;
class TwXMLItem;

// A memoryless saturating limiter: an input gain, one of seven saturation or clipping curves
// that reach exactly full scale at 0 dBFS (linear below the threshold), an even-harmonics term
// built from the clipping error, a dry/wet mix, an optional Chebyshev harmonics generator and
// an output gain. No look-ahead, no envelope, no latency.
//
// Threads: the runtime's calls run under the processing lock; the editor (GUI thread) takes no
// lock: it reads the curve settings and the input level the effect publishes (a snapshot and an
// atomic) and draws its own copies. Process runs on the audio thread and allocates nothing.
class TwLimiterAudioEffectPlugin : public TwAudioEffectPlugin {
public:
    static constexpr int GainIndex = 0;
    static constexpr int OutputGainIndex = 1;
    static constexpr int DryWetIndex = 2;
    static constexpr int ThresholdIndex = 3;
    static constexpr int EvenHarmonicsIndex = 4;
    static constexpr int ModeIndex = 5;
    static constexpr int HarmonicsIndex = 6;
    static constexpr int HarmonicsGainIndex = 7;
    static constexpr int SecondIndex = 8; // 2nd .. 5th follow
    static constexpr int ParameterCount = 12;
    // Modes 0 .. 6 are the saturation curves ("Soft 1" .. "Clip 3"); 7 switches the curve off.
    static constexpr int DisabledMode = 7;
    static constexpr int MaximumChannels = 8;
    static constexpr double MinimumGainDb = -24.0;
    static constexpr double MaximumGainDb = 24.0;
    // Even-harmonics amounts up to this leave the term out.
    static constexpr double EvenHarmonicsFloor = 0.00001;
    // The displayed input level follows the block peak: L = 0.8 peak Gin + (1 - 0.8) L.
    static constexpr double LevelAttack = 0.8;
    static constexpr double LevelKeep = 0.19999999999999996;

    // Describes the parameters; Dry/wet factor 1, output gain factor 1, saturation on,
    // harmonics off, input level 0.
    TwLimiterAudioEffectPlugin();
    ~TwLimiterAudioEffectPlugin() override;

    // ---- TwPlugin ----
    // Mode changes bring the enabled flags of Threshold and Even harmonics in line.
    void OnParameterChanged(int index) override;
    // The curve for the mode and threshold, and the input gain; waits for a sample rate.
    void OnParametersChanged() override;
    // GUI thread: with a container (a TwControl*), builds the shape editor into it; the input
    // level starts following for the editor that asked.
    void CreateEditorContents(TwControl* parent) override;
    // GUI thread: the shape editor is gone (its graphs stay).
    void OnEditorClosed(TwControl* parent) override;
    // The parameters and "halfgain" 0. Answers 0.
    int StoreSettings(TwXMLItem& item) override;
    // The parameters; without "halfgain" a non-zero Gain is doubled (held within +-24 dB); then
    // the mode's enabled flags. Answers 0.
    int LoadSettings(TwXMLItem& item) override;

    // ---- TwAudioEffectPlugin ----
    // Stores both and puts the ramps at the values. Answers 0.
    int SetChannelsAndSampleRate(int channels, double sampleRate) override;
    // audio thread: saturation, dry/wet, harmonics and output gain. No allocation.
    void Process(TwHostSyncInfo* sync, const TwAudioBlock& block) override;
    bool IsOutputSilent() override { return true; }
    // GUI side, while an editor is open: the editor takes what was published and repaints what
    // changed (the level line, or the whole shape editor after a new curve), nothing when
    // nothing moved.
    void ProcessUpdate() override;

    // The harmonics stage on n samples in place: with x = gain v, the Chebyshev series
    // w1 x + w2 2x^2 + w3 (4x^3 - 3x) + w4 (8x^4 - 8x^2) + w5 (16x^5 - 20x^3 + 5x), that is
    // T1 .. T5 without the constants of T2 and T4, so silence stays silent. The highest non-zero
    // weight of w2 .. w5 sets the order; with all of them 0 the samples are only multiplied by
    // the gain (left alone when gain w1 is below 1e-50). weights[0] is w1.
    static void GenerateHarmonics(float* samples, int n, double gain,
                                  const double (&weights)[5]) noexcept;

    // ---- what an editor draws ----
    // Under the lock: the curve in use at a linear amplitude u >= 0: the saturated value (u
    // itself when the saturation is off).
    double GetCurveGraphValue(double u) const noexcept;
    // Any thread: the displayed input level L (a linear amplitude) of the last block that ran
    // while an editor was open.
    double GetInputLevel() const noexcept { return shownLevel.load(std::memory_order_relaxed); }
    // The curve's settings as the last recompute published them (any thread).
    struct CurveSettings {
        int mode = 0;
        double threshold = 0.0; // linear amplitude
    };
    CurveSettings GetPublishedCurve() const noexcept { return publishedCurve.Get(); }

    const TwSoftSaturationCurve& GetCurve() const noexcept { return curve; }
    bool IsSaturationActive() const noexcept { return saturationActive; }
    bool AreHarmonicsEnabled() const noexcept { return harmonicsEnabled != 0; }
    TwParameterDescription& GetParameter(int index) noexcept { return parameters[index]; }
    // The editor's contents and the graphs they draw (GUI thread).
    TwLimiterEditor& GetEditorContents() noexcept { return *editorContents; }

private:
    void DescribeParameters();
    void UpdateModeEnabling();
    void Saturate(const float* const* inputs, float* const* outputs, int channels,
                  int frames) noexcept;

    bool saturationActive = true;
    TwSoftSaturationCurve curve;
    double inputGain = 1.0;
    TwParameterRamp dryWet{1.0, 1.0};
    TwParameterRamp evenHarmonics{0.5, 0.5};
    TwParameterRamp outputGain; // dB
    TwGainStage outputStage;
    std::uint8_t harmonicsEnabled = 0;
    double inputLevel = 0.0; // audio thread

    // Published for the editor: by the recompute (under the processing lock) and by the blocks.
    TwEditorSnapshotT<CurveSettings> publishedCurve;
    std::atomic<double> shownLevel{0.0};
    TwParameterDescription parameters[ParameterCount];
    std::unique_ptr<TwLimiterEditor> editorContents;
};

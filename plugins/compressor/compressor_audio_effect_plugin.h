// TwCompressorAudioEffectPlugin, the effect of the TwCompressor deliverable, and its exported
// effect interface function.
#pragma once

#include "dsp/biquad.h"
#include "dsp/filter.h"
#include "envelopes/envelope.h"
#include "envelopes/envelope_computer.h"
#include "plugin/parameter_description.h"
#include "plugin/plugin.h"
#include "plugins/compressor/compressor_curve.h"
#include "plugins/compressor/compressor_meters.h"

#include <cstdint>
#include <memory>

class TwCompressorEditor;
class TwXMLItem;

// A feed-forward compressor: an RMS detector with attack and release, the transfer curve of
// TwCompressorCurve (hard, linear or soft knee, or a custom shape), linked or per-channel
// detection, make-up to 0 dB and a band-limiting side-chain filter that can be listened to. No
// look-ahead, no latency.
//
// Threads: the runtime's calls run under the processing lock; the editor's operations below
// (side chain, custom shape, opening the editor, the GUI-side update) take the effect's lock
// themselves. Process and Advance run on the audio thread and allocate nothing; the custom shape
// is compiled by the settings load and by EditCustomShape, never by a block.
class TwCompressorAudioEffectPlugin : public TwAudioEffectPlugin {
public:
    static constexpr int GainIndex = 0;
    static constexpr int OutputGainIndex = 1;
    static constexpr int AttackIndex = 2;
    static constexpr int ReleaseIndex = 3;
    static constexpr int RmsLengthIndex = 4;
    static constexpr int ThresholdIndex = 5;
    static constexpr int RatioIndex = 6;
    static constexpr int KneeModeIndex = 7;
    static constexpr int KneeSizeIndex = 8;
    static constexpr int LinkChannelsIndex = 9;
    static constexpr int MaximizeIndex = 10;
    static constexpr int CustomShapeIndex = 11;
    static constexpr int ParameterCount = 12;

    // Per-channel detector and side-chain state.
    static constexpr int MaximumChannels = 8;
    // The side-chain filters run on chunks of this many frames (fixed buffers, no allocation).
    static constexpr int ChunkFrames = 256;
    // Side-chain corner defaults; at these the filters are off.
    static constexpr double SideChainLowest = 20.0;
    static constexpr double SideChainHighest = 20000.0;
    // Parameter ranges the older stored forms are held within.
    static constexpr double MinimumGainDb = -24.0;
    static constexpr double MaximumGainDb = 24.0;
    static constexpr double MinimumRatio = 1.0;
    static constexpr double MaximumRatio = 20.0;

    // Describes the parameters, resets the custom shape to the identity line and sets the
    // side-chain defaults (off, 20 Hz, 20000 Hz, listen off).
    TwCompressorAudioEffectPlugin();
    ~TwCompressorAudioEffectPlugin() override;

    // ---- TwPlugin ----
    // The full recompute of the curve, the detector and meter coefficients and the side-chain
    // filters; waits for a sample rate. A knee mode change sets Knee size's enabled flag and
    // tells the host (notification 2).
    void OnParametersChanged() override;
    // With a container (a TwControl*), builds the editor's own contents into it under the lock;
    // then the meters start publishing. Without one, only the meters start.
    void CreateEditorContents(TwControl* parent) override;
    // Under the lock: the contents' controls are gone (their graphs and ranges stay).
    void OnEditorClosed(TwControl* parent) override;
    // The parameters, the custom shape in "graph", "halfgain" 0, "amplituderatio" 0 and the
    // side-chain attributes. Answers 0.
    int StoreSettings(TwXMLItem& item) override;
    // The custom shape, the side-chain attributes and the parameters; then the conversions of
    // older forms: without "halfgain" a non-zero Gain is doubled (held within +-24 dB), without
    // "amplituderatio" the ratio is converted from the older amplitude law (held within 1 .. 20;
    // a threshold of 0 dB keeps it). Answers 0.
    int LoadSettings(TwXMLItem& item) override;

    // ---- TwAudioEffectPlugin ----
    // Keeps the channel count (at most 8) and the rate (whole hertz), clears the detector, the
    // side-chain filter states and the meters.
    int SetChannelsAndSampleRate(int channels, double sampleRate) override;
    // audio thread: the block through the detector and the curve. No allocation.
    void Process(TwHostSyncInfo* sync, const TwAudioBlock& block) override;
    // GUI side, while an editor is open: the gain reduction and the meters into their ranges,
    // and with the custom shape off the shape follows a changed standard curve.
    void ProcessUpdate() override;
    bool IsOutputSilent() override { return true; }
    // audio thread: the detector decays over `frames` of silence.
    void Advance(int frames) override;

    // ---- side-chain (GUI thread: each change is followed by the recompute) ----
    struct SideChainSettings {
        bool enable = false;
        double minimumFrequency = SideChainLowest;  // the high-pass corner
        double maximumFrequency = SideChainHighest; // the low-pass corner
        bool play = false;                          // listen to the filtered signal
    };
    // Under the lock: new settings (corners that are not finite keep their values), the host is
    // told (notification 1) and the recompute runs.
    void SetSideChain(const SideChainSettings& settings);
    SideChainSettings GetSideChain() const noexcept { return sideChain; }
    bool IsLowPassActive() const noexcept { return lowPassActive; }
    bool IsHighPassActive() const noexcept { return highPassActive; }

    // ---- custom shape ----
    // The envelope the custom shape graph edits (root-amplitude scale on both axes).
    TwEnvelope& GetCustomShape() noexcept { return customShape; }
    // Under the lock: the identity line (0, 0), (0.5, 0.5), (1, 1), compiled.
    void ResetCustomShape();
    // GUI thread, after an edit of the custom shape: compiles it under the lock (a shape that
    // does not compile is reset), tells the host (notification 1) and recomputes.
    void EditCustomShape();
    // With the custom shape off, rebuilds its envelope from the standard curve: (0, 0),
    // (threshold, sqrt(M T)) and (1, sqrt(M F)), so switching the shape on starts from the hard
    // corner curve. GUI thread, under the lock.
    void FollowStandardCurve();

    // ---- what an editor draws (read under the lock) ----
    const TwCompressorCurve& GetCurve() const noexcept { return curve; }
    // The transfer-curve graph at the root coordinate u: sqrt(curve(u^2)) held within 0 .. 1.
    double GetCurveGraphValue(double u) const noexcept;
    // The level graph: sqrt(E) of slot 0 when linked, else of each channel. Answers the count
    // written (at most `capacity`).
    int GetLevelLines(double* positions, int capacity) const noexcept;
    const TwCompressorMeters& GetMeters() const noexcept { return meters; }
    // The editor's contents and the graphs they draw (GUI thread).
    TwCompressorEditor& GetEditorContents() noexcept { return *editorContents; }
    bool IsGainOnly() const noexcept { return gainOnly; }
    // Counts the recomputes of the curve.
    unsigned GetCurveVersion() const noexcept { return curveVersion; }
    // The detector envelope E of a slot (0 .. 7).
    double GetEnvelope(int slot) const noexcept { return envelope[slot]; }

    TwParameterDescription& GetParameter(int index) noexcept { return parameters[index]; }

    // "Peak" at or below 0.00001 s, else the milliseconds text; parsing reads milliseconds.
    static void FormatRMSLength(TwString& output, TwParameterDescription& record,
                                const TwString& input);

private:
    void DescribeParameters();
    TwCompressorCurve::Settings ReadCurveSettings() const noexcept;
    void ApplyKneeMode(int kneeMode);
    void UpdateSideChainFilters() noexcept;
    void ClearDetector() noexcept;
    void ReleaseSideChainStates() noexcept;
    void CompileCustomShape();
    void ConvertOlderForms(bool halfGain, bool amplitudeRatio);
    // g(E) of the gain pair in use.
    double GainOf(double level) noexcept { return curve.Gain(level, &shapeComputer); }
    void PublishGainReduction() noexcept;
    // One chunk of at most ChunkFrames frames.
    void ProcessChunk(const float* const* inputs, float* const* outputs, int channels,
                      int frames) noexcept;
    template <typename GainFunction>
    void RunDetector(const float* const* detected, const float* const* inputs,
                     float* const* outputs, int channels, int frames, GainFunction gain) noexcept;
    void DecaySilence(int slot, int frames) noexcept;

    // Detector: power P and envelope E per slot; linked detection uses slot 0.
    double power[MaximumChannels] = {};
    double envelope[MaximumChannels] = {};
    double attackCoefficient = 0.0;  // ca
    double releaseCoefficient = 0.0; // cr
    double rmsCoefficient = 0.0;     // o
    bool gainOnly = false;
    bool linked = true;
    int lastKneeMode = -1;
    // Counts the recomputes; the custom shape last followed the curve of `shapeFollowed`.
    unsigned curveVersion = 0;
    unsigned shapeFollowed = 0;
    TwCompressorCurve curve;
    TwCompressorMeters meters;

    SideChainSettings sideChain;
    bool lowPassActive = false;
    bool highPassActive = false;
    // Low-pass then high-pass, so that both run as one cascade.
    TwAudioFilters::Filter<float> sideChainFilters[2];
    TwBiquadState sideChainStates[MaximumChannels][2];
    float sideChainBuffers[MaximumChannels][ChunkFrames] = {};

    TwEnvelope customShape;
    TwEnvelopeComputer shapeComputer;
    TwParameterDescription parameters[ParameterCount];
    std::unique_ptr<TwCompressorEditor> editorContents;
};

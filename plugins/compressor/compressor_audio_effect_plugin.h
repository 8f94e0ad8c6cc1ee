// TwCompressorAudioEffectPlugin, the effect of the TwCompressor deliverable, and its exported
// effect interface function.
#pragma once

#include "dsp/audio_handover.h"
#include "dsp/biquad.h"
#include "dsp/editor_snapshot.h"
#include "dsp/filter.h"
#include "envelopes/envelope.h"
#include "envelopes/envelope_computer.h"
#include "foundation/sync/lock.h"
#include "plugin/parameter_description.h"
#include "plugin/plugin.h"
#include "plugins/compressor/compressor_curve.h"
#include "plugins/compressor/compressor_meters.h"

#include <atomic>
#include <cstdint>
#include <memory>

class TwCompressorEditor;
class TwXMLItem;

// A feed-forward compressor: an RMS detector with attack and release, the transfer curve of
// TwCompressorCurve (hard, linear or soft knee, or a custom shape), linked or per-channel
// detection, make-up to 0 dB and a band-limiting side-chain filter that can be listened to. No
// look-ahead, no latency.
//
// Threads: the runtime's calls run under the processing lock; the editor (GUI thread) never
// takes it. The blocks publish what the editor shows (levels, meter values, gain reduction)
// through a snapshot, and the recompute the curve's settings through another; the editor draws
// its own copies. The editor's changes reach the blocks as hand-overs: new side-chain settings
// and a compiled custom shape are taken by the next block (or the next settings store), which
// then recomputes. The custom shape's points and the side-chain settings as last set belong to
// the host and GUI threads under the effect's edit lock, which the audio thread never takes.
// Process and Advance run on the audio thread and allocate nothing; the custom shape is
// compiled by the settings load and the editor, never by a block.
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
    // GUI thread: with a container (a TwControl*), builds the editor's own contents into it;
    // then the meters start publishing. Without one, only the meters start.
    void CreateEditorContents(TwControl* parent) override;
    // GUI thread: the contents' controls are gone (their graphs and ranges stay).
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
    // GUI side, while an editor is open: the published gain reduction and meter values into the
    // ranges, the published curve into the editor's copy, and with the custom shape off the
    // shape follows a changed standard curve.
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
    // New settings (corners that are not finite keep their values), handed to the next block,
    // which recomputes; the host is told (notification 1). Waits for no block.
    void SetSideChain(const SideChainSettings& settings);
    // The settings as last set (GUI or host thread).
    SideChainSettings GetSideChain() const;
    // Under the processing lock: the filters the blocks run.
    bool IsLowPassActive() const noexcept { return lowPassActive; }
    bool IsHighPassActive() const noexcept { return highPassActive; }

    // ---- custom shape ----
    // The envelope the custom shape graph edits (root-amplitude scale on both axes), guarded
    // by GetEditLock().
    TwEnvelope& GetCustomShape() noexcept { return customShape; }
    // Orders the GUI's and the host's access to the custom shape's points and the side-chain
    // settings; the audio thread never takes it. Re-entrant.
    TwSynchronizer& GetEditLock() const noexcept { return editLock; }
    // The identity line (0, 0), (0.5, 0.5), (1, 1), compiled and handed to the next block.
    void ResetCustomShape();
    // GUI thread, after an edit of the custom shape: compiles it (a shape that does not compile
    // is reset) and hands it to the next block, which recomputes; tells the host
    // (notification 1). Waits for no block.
    void EditCustomShape();
    // With the custom shape off, rebuilds its envelope from the standard curve of the settings
    // the recompute last published: (0, 0), (threshold, sqrt(M T)) and (1, sqrt(M F)), so
    // switching the shape on starts from the hard corner curve. GUI thread.
    void FollowStandardCurve();

    // ---- what the blocks use (under the processing lock) ----
    const TwCompressorCurve& GetCurve() const noexcept { return curve; }
    // The transfer-curve graph at the root coordinate u: sqrt(curve(u^2)) held within 0 .. 1.
    double GetCurveGraphValue(double u) const noexcept;
    // The level graph: sqrt(E) of slot 0 when linked, else of each channel. Answers the count
    // written (at most `capacity`).
    int GetLevelLines(double* positions, int capacity) const noexcept;
    bool IsGainOnly() const noexcept { return gainOnly; }
    // The detector envelope E of a slot (0 .. 7).
    double GetEnvelope(int slot) const noexcept { return envelope[slot]; }

    // ---- what an editor draws (GUI thread) ----
    // What the blocks last published for the editor.
    struct Readings {
        double levels[MaximumChannels] = {}; // sqrt(E) of the level lines
        int levelCount = 0;
        double fastValue = 0.0; // the meters' values
        double slowValue = 0.0;
        double gainRatio = 1.0; // g(level) / G0
        bool gainOnly = false;
    };
    Readings GetReadings() const noexcept { return readings.Get(); }
    // The curve's settings as the last recompute published them.
    TwCompressorCurve::Settings GetPublishedCurve() const noexcept { return publishedCurve.Get(); }
    // The meter ranges the GUI-side update last filled.
    const TwCompressorMeters& GetMeters() const noexcept { return shownMeters; }
    // The editor's contents and the graphs they draw.
    TwCompressorEditor& GetEditorContents() noexcept { return *editorContents; }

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
    // Under the edit lock: the shape's computer, built and handed to the blocks (a shape that
    // does not compile is reset to the identity first).
    void CompileCustomShape();
    void ResetShapePoints();
    // Under the processing lock: the editor's hand-overs reach the blocks (then the recompute).
    void TakeEditorChanges();
    // audio thread, while an editor is open: the readings of the block just processed.
    void PublishReadings() noexcept;
    void ConvertOlderForms(bool halfGain, bool amplitudeRatio);
    // g(E) of the gain pair in use.
    double GainOf(double level) noexcept { return curve.Gain(level, &shapeComputer.Get()); }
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
    TwCompressorCurve curve;
    TwCompressorMeters meters;

    SideChainSettings sideChain; // the blocks' copy
    bool lowPassActive = false;
    bool highPassActive = false;
    // Low-pass then high-pass, so that both run as one cascade.
    TwAudioFilters::Filter<float> sideChainFilters[2];
    TwBiquadState sideChainStates[MaximumChannels][2];
    float sideChainBuffers[MaximumChannels][ChunkFrames] = {};

    // The blocks' compiled custom shape; offers come from the threads holding editLock.
    TwAudioHandoverT<TwEnvelopeComputer> shapeComputer;
    TwParameterDescription parameters[ParameterCount];

    // Host and GUI threads, guarded by editLock: the custom shape's points and the side-chain
    // settings as last set.
    mutable TwLock editLock;
    TwEnvelope customShape;
    SideChainSettings requestedSideChain;
    // The side chain handed to the blocks (written under editLock).
    TwEditorSnapshotT<SideChainSettings> sideChainOffer;
    // Raised with a new side chain or shape; the next block recomputes.
    TwEditorRequest editorChange;

    // Published for the editor (single writers: the blocks, and the recompute under the
    // processing lock).
    TwEditorSnapshotT<Readings> readings;
    TwEditorSnapshotT<TwCompressorCurve::Settings> publishedCurve;

    // GUI thread: the ranges the editor's meters draw and the curve the shape last followed.
    TwCompressorMeters shownMeters;
    TwCompressorCurve::Settings shapeFollowed;
    bool shapeFollowedOnce = false;
    std::unique_ptr<TwCompressorEditor> editorContents;
};

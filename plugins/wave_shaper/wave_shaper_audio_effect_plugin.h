// TwWaveShaperAudioEffectPlugin, the effect of the TwWaveShaper deliverable: a static wave shaper
// whose odd-symmetric transfer curve is a drawn envelope read in one of four scales, with input
// and output gain and dry/wet; and its exported interface function.
#pragma once

#include "dsp/audio_handover.h"
#include "dsp/parameter_ramp.h"
#include "envelopes/envelope.h"
#include "envelopes/envelope_computer.h"
#include "foundation/sync/lock.h"
#include "plugin/parameter_description.h"
#include "plugin/plugin.h"

#include <cstdint>
#include <memory>

class TwWaveShaperEditor;
class TwXMLItem;

// Threads: Process runs on the audio thread under the processing lock. The shape is changed only
// on the host's or GUI thread (SetShape, LoadSettings, construction): its computer and its table
// are built there into a new object that the next block swaps in (TwAudioHandoverT) and the
// offering side frees after, so no block waits for a shape and none allocates; the recompute
// (OnParametersChanged), which may run on the audio thread, only derives the gains. The shape's
// points as last set are kept apart for the host and GUI threads under a lock of their own,
// which the audio thread never takes; the editor takes no processing lock.
class TwWaveShaperAudioEffectPlugin : public TwAudioEffectPlugin {
public:
    enum ParameterIndex : int {
        DryWetIndex,
        GainIndex,
        OutputGainIndex,
        ModeIndex,
        ParameterCount
    };
    enum Mode : int { Linear, Squared, Cubic, Logarithmic, ModeCount };

    TwWaveShaperAudioEffectPlugin();
    ~TwWaveShaperAudioEffectPlugin() override;

    // ---- TwPlugin ----
    // Gin = 10^(gain / 20), Gout = 10^(outputgain / 20), once a sample rate is known.
    void OnParametersChanged() override;
    // The parameters, then the shape in the sub-item "graph" (emptied first). Answers 0.
    int StoreSettings(TwXMLItem& item) override;
    // The shape from "graph" (the identity when it holds fewer than 2 points), then the
    // parameters; the framework loader's result.
    int LoadSettings(TwXMLItem& item) override;
    // GUI thread: with a container (a TwControl*), builds the shape editor into it.
    void CreateEditorContents(TwControl* parent) override;
    // GUI thread: the shape editor is gone (its graph stays).
    void OnEditorClosed(TwControl* parent) override;

    // ---- TwAudioEffectPlugin ----
    int SetChannelsAndSampleRate(int channels, double sampleRate) override;
    // audio thread: no allocation; frames <= 0 do nothing.
    void Process(TwHostSyncInfo* sync, const TwAudioBlock& block) override;
    bool IsOutputSilent() override { return true; }
    // GUI side, while an editor is open: a shape changed elsewhere (settings loaded) is shown.
    // Frees a shape a block swapped out.
    void ProcessUpdate() override;

    // ---- the shape (host or GUI thread) ----
    // A copy of the current shape.
    TwEnvelope GetShape() const;
    // Takes the points of the shape (normalised into the range; the identity when fewer than 2
    // remain) and builds its computer; throws TwException when a point's type is invalid, and
    // then keeps the previous shape.
    void SetShape(const TwEnvelope& shape);
    // An edit in the editor: SetShape and the host is told (notification 1); the next block
    // takes the shape.
    void EditShape(const TwEnvelope& shape);
    // The editor's contents and the graph they draw (GUI thread).
    TwWaveShaperEditor& GetEditorContents() noexcept { return *editorContents; }

    // s(a) of the mode for a magnitude a >= 0 (a NaN or infinite magnitude reads as 0 or as the
    // largest the computer evaluates). The audio path reads s from a table of these values for
    // 2^-20 <= a < 32 (linear between 256 points per octave) and computes it here elsewhere; the
    // identity shape (y = x up to 1, then 1) is min(a, 1) without either. Call under GetLock():
    // a shape set since the last block is taken first.
    double Shape(int mode, double magnitude) noexcept;

    // The s(a) of every mode at the table's points, built with the shape.
    struct ShapeTable {
        static constexpr int LowestExponent = -20;
        static constexpr int HighestExponent = 5;
        static constexpr int PointsPerOctave = 256;
        static constexpr int PointCount = (HighestExponent - LowestExponent) * PointsPerOctave + 1;
        float values[ModeCount][PointCount];
    };

    TwParameterDescription& GetParameter(int index) noexcept { return parameters[index]; }

private:
    void DescribeParameters();
    // What a block shapes with: the compiled shape and its table.
    struct CompiledShape {
        TwEnvelopeComputer computer;
        // Null for the identity shape, which needs none.
        std::unique_ptr<ShapeTable> table;
        bool identity = true;
    };
    // Normalises the points into the shape, replacing fewer than 2 by the identity, builds the
    // computer and offers it to the blocks.
    void ApplyShape(TwEnvelope shape);
    static std::unique_ptr<CompiledShape> Compile(const TwEnvelope& shape);
    // s(a) from the table; magnitudes outside it (NaN too) from Shape.
    double TableShape(CompiledShape& shape, int mode, double magnitude) noexcept;

    TwParameterDescription parameters[ParameterCount];
    // Host and GUI threads, guarded by shapeLock: the points as last set, and the count of
    // shapes set.
    mutable TwLock shapeLock;
    TwEnvelope envelope;
    unsigned shapeVersion = 0;
    // The audio side's compiled shape; offers come from the threads holding shapeLock.
    TwAudioHandoverT<CompiledShape> compiled;
    // Guarded by the processing lock (GetLock()).
    double inputFactor = 1.0;
    double outputFactor = 1.0;
    // dB values the previous block ended at, for the gain ramps.
    double previousGain = 0.0;
    double previousOutputGain = 0.0;
    TwParameterRamp dryWetRamp;
    // GUI thread: the editor's graph shows the shape of this count.
    unsigned shapeShown = 0;
    std::unique_ptr<TwWaveShaperEditor> editorContents;
};

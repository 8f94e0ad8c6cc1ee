// A small test effect for the effect adapter's tests: a gain effect with one float, one integer,
// one enumeration and one switch parameter (plus a "Dry/wet" float), its interface function, and
// an adapter around it.
#pragma once

#include "effect/adapter/audio_effect_plugin_adapter.h"
#include "plugin/parameter_description.h"
#include "plugin/plugin.h"
#include "testing/open_audio_plugin.h"

#include <atomic>
#include <cmath>
#include <cstdint>

// Gain (float -24..24 dB, default 0), Steps (integer 0..10, default 3), Shape (enumeration
// "Soft", "Hard", "Fold", default "Hard"), Active (switch, default on), Dry/wet (float 0..100,
// default 100). Process writes input * linear gain * dry/wet fraction to the output when Active
// is on, else copies; it counts its calls and frames. Nothing here allocates on the audio path.
class TwTestEffect : public TwAudioEffectPlugin {
public:
    static constexpr int GainIndex = 0;
    static constexpr int StepsIndex = 1;
    static constexpr int ShapeIndex = 2;
    static constexpr int ActiveIndex = 3;
    static constexpr int DryWetIndex = 4;
    static constexpr int RecordCount = 5;
    static constexpr const char* ShapeNames[3] = {"Soft", "Hard", "Fold"};

    // Live instances, to check that the adapter deletes its effect.
    static std::atomic<int>& LiveCount() {
        static std::atomic<int> count{0};
        return count;
    }
    // Settings applied to the next effect constructed (set before creating a plug-in).
    struct Options {
        std::int32_t channelCount = 1; // input buses including sidechains
        std::int32_t largestInputBuses = 1;
        std::uint32_t extraFlags = 0;        // e.g. TwPluginDescription::FlagAdapterSetting
        std::int32_t maximumBlockLength = 0; // 0 keeps the description's default
        int latency = 0;
        int tail = 0;
    };
    static Options& NextOptions() {
        static Options options;
        return options;
    }

    TwTestEffect() {
        ++LiveCount();
        records[GainIndex].SetFloat("Gain", "gain", "Output gain", -24.0, 24.0, 0.0, "{0} dB");
        records[StepsIndex].SetInteger("Steps", "steps", "Step count", 0, 10, 3);
        records[ShapeIndex].SetEnumeration("Shape", "shape", "Curve shape", ShapeNames, 3, 1);
        records[ActiveIndex].SetSwitch("Active", "active", "Processing on", true);
        records[DryWetIndex].SetFloat("Dry/wet", "drywet", "Mix", 0.0, 100.0, 100.0, "{0} %");
        TwPluginDescription& description = GetDescription();
        description.records = records;
        description.recordCount = RecordCount;
        const Options& options = NextOptions();
        description.channelCounts[0] = options.channelCount;
        description.channelCounts[1] = options.largestInputBuses;
        description.flags.fetch_or(options.extraFlags);
        if (options.maximumBlockLength > 0) {
            description.maximumBlockLength = options.maximumBlockLength;
        }
        latency = options.latency;
        tail = options.tail;
    }
    ~TwTestEffect() override { --LiveCount(); }

    int SetChannelsAndSampleRate(int channels, double rate) override {
        channelCount = channels;
        sampleRate = rate;
        return 0;
    }
    void OnParametersChanged() override { ++parametersChangedCalls; }
    void RefreshEditor() override { ++refreshEditorCalls; }
    void ProcessUpdate() override { ++processUpdateCalls; }
    int GetLatency() override { return latency; }
    int GetTailSize() override { return tail; }

    // audio thread
    void Process(TwHostSyncInfo* sync, const TwAudioBlock& block) override {
        (void)sync;
        const int frames = block.GetFrames();
        ++processCalls;
        processedFrames += frames;
        const bool active = records[ActiveIndex].switchValues.value != 0;
        const double gain = std::pow(10.0, records[GainIndex].FloatInEffect() / 20.0) *
                            (records[DryWetIndex].FloatInEffect() / 100.0);
        for (int c = 0; c < channelCount && c < 2; ++c) {
            const float* input = block.GetInputSlot(c);
            float* output = block.GetOutputSlot(c);
            if (input == nullptr || output == nullptr) {
                continue;
            }
            for (int i = 0; i < frames; ++i) {
                output[i] = active ? static_cast<float>(input[i] * gain) : input[i];
            }
        }
    }

    TwParameterDescription records[RecordCount];
    int channelCount = 2;
    double sampleRate = 0.0;
    int latency = 0;
    int tail = 0;
    int parametersChangedCalls = 0;
    int refreshEditorCalls = 0;
    int processUpdateCalls = 0;
    int processCalls = 0;
    long long processedFrames = 0;
};

// The test effect's interface function.
inline std::intptr_t TwTestEffectInterface(void* effect, int code, TwHostMessage* message) {
    return TwPluginInterface<TwTestEffect>(effect, code, message);
}

// An adapter of the given build created around the test effect (the creation step run), the
// way the maker's subclass creates it.
class TwTestAdapter : public TwAudioEffectPluginToAudioPluginAdapter {
public:
    explicit TwTestAdapter(
        const TwEffectAdapterFeatures& features = TwMakeAdapterFeatures(TwEffectAdapterBuild::Full))
        : TwAudioEffectPluginToAudioPluginAdapter(features) {}
    // The deferred-work thread calls this object's virtual operations: it ends before the
    // object stops being a TwTestAdapter.
    ~TwTestAdapter() override { StopDeferredWork(); }

    bool Create() {
        return Initialize("TwTestEffect", "Tarvelwork", &TwTestEffectInterface, TwEditorSize());
    }
    TwTestEffect* GetTestEffect() const { return static_cast<TwTestEffect*>(GetEffect()); }

    // The adapter's and the plug-in object's state, opened for the tests that set it up or
    // look at it.
    TW_OPEN_AUDIO_PLUGIN_STATE
    using Base = TwAudioEffectPluginToAudioPluginAdapter;
    using Base::activePresetEdited;
    using Base::activePresets;
    using Base::automationAdapterTable;
    using Base::barStart;
    using Base::controllerAssignments;
    using Base::creationDone;
    using Base::currentActivePreset;
    using Base::currentProgramSlot;
    using Base::dynamicParameterTable;
    using Base::editorMode;
    using Base::editorReferences;
    using Base::effectMaximumBlockLength;
    using Base::effectReportsGainReduction;
    using Base::heldNotes;
    using Base::hostData;
    using Base::hostSyncInfo;
    using Base::hostSyncWanted;
    using Base::itemEvent;
    using Base::lastNote;
    using Base::MaxLFOBlockSize;
    using Base::meterGroup;
    using Base::noteControllers;
    using Base::perSampleMultiParameterActive;
    using Base::presetManager;
    using Base::previousProgramSlot;
    using Base::programSlots;
    using Base::requestedProgramSlot;
    using Base::timeSignatureDenominator;
    using Base::timeSignatureNumerator;
};

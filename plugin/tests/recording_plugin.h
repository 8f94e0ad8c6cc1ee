// Test doubles for the plug-in object: a plug-in that records the sub-blocks it is given, a
// smoothed test parameter and an allocation counter.
#pragma once

#include "testing/allocation_counter.h"
#include "testing/open_audio_plugin.h"

#include "plugin/audio_plugin.h"
#include "plugin/automation_adapter.h"

#include <cstdint>
#include <string>
#include <vector>

// A parameter with plain values per sub-index that follows the smoothing protocol: while
// smoothing is on, writes go to the smoothed value and the value keeps the target.
class TwTestParameter : public TwAudioPlugin::AutomationAdapter {
public:
    explicit TwTestParameter(std::vector<std::string> names, bool smoothedValues = false)
        : AutomationAdapter(static_cast<int>(names.size())), names(std::move(names)),
          values(this->names.size(), 0.0), smoothedValues(this->names.size(), 0.0),
          smoothingOn(this->names.size(), false), smoothed(smoothedValues) {}

    void SetValue(int sub, double x, bool quiet) override {
        if (smoothingOn[sub]) {
            smoothedValues[sub] = x;
        } else {
            values[sub] = x;
        }
        if (!quiet) {
            ++notifications;
        }
    }
    double GetValue(int sub) override { return values[sub]; }
    TwString GetName(int sub) override { return TwString(names[sub].c_str()).Substring(0, 1000); }
    bool IsSmoothed(int sub) override {
        (void)sub;
        return smoothed;
    }
    void SetSmoothing(int sub, bool on) override {
        smoothingOn[sub] = on;
        smoothedValues[sub] = values[sub];
    }
    int GetType(int sub) override {
        (void)sub;
        return 2;
    }
    // What an effect reads: the smoothed value while smoothing is on.
    double Effective(int sub) const { return smoothingOn[sub] ? smoothedValues[sub] : values[sub]; }

    std::vector<std::string> names;
    std::vector<double> values;
    std::vector<double> smoothedValues;
    std::vector<bool> smoothingOn;
    bool smoothed;
    int notifications = 0;
};

// One recorded call of Process.
struct TwRecordedSubBlock {
    int frames = 0;
    double gain = 0.0;     // the gain parameter's effective value during the call
    double position = 0.0; // the song position the sub-block carried
};

// A stereo plug-in whose Process multiplies the handed channels by processGain and by the
// effective value of its optional gain parameter, and records every call in a fixed array (the
// audio path must not allocate, the test double neither).
class TwRecordingPlugin : public TwOpenAudioPlugin {
public:
    static constexpr int MaxRecords = 4096;

    explicit TwRecordingPlugin(bool withGainParameter = false) {
        inputChannelNames.Add("In L");
        inputChannelNames.Add("In R");
        outputChannelNames.Add("Out L");
        outputChannelNames.Add("Out R");
        if (withGainParameter) {
            gain = new TwTestParameter({"Gain"}, true);
            gain->SetValue(0, 1.0, true);
            AddAutomationAdapter(gain);
            UpdateAutomationAdapters();
        }
    }

    int GetLatency() override { return latency; }
    double GetOutputLimit() override { return outputLimit; }
    void InitProcessing() override {
        ++initProcessingCalls;
        TwAudioPlugin::InitProcessing();
    }
    void PreProcessBlock(const TwAudioBlock&, bool) override { ++preBlockCalls; }
    void PostProcessBlock(const TwAudioBlock&, bool) override { ++postBlockCalls; }
    void OnParameterValuesChanged() override { ++valueChangedCalls; }

    int Process(const TwAudioBlock& block) override {
        const int frames = block.GetFrames();
        const double g = gain != nullptr ? gain->Effective(0) : 1.0;
        if (recordCount < MaxRecords) {
            records[recordCount++] = {frames, g, block.GetSongPosition()};
        }
        ++processCalls;
        const int channels = GetOutputChannelsProcessed();
        for (int c = 0; c < channels; ++c) {
            float* out = block.GetOutputSlot(c);
            const float* in = block.GetInputSlot(c);
            for (int i = 0; i < frames; ++i) {
                out[i] = static_cast<float>((in != nullptr ? in[i] : 0.0f) * processGain * g);
            }
        }
        return frames;
    }

    void ClearRecords() { recordCount = 0; }

    TwTestParameter* gain = nullptr; // owned by the plug-in's adapter list
    int latency = 0;
    double outputLimit = -1.0;
    double processGain = 2.0;
    int initProcessingCalls = 0;
    int preBlockCalls = 0;
    int postBlockCalls = 0;
    int valueChangedCalls = 0;
    int processCalls = 0;
    TwRecordedSubBlock records[MaxRecords];
    int recordCount = 0;
};

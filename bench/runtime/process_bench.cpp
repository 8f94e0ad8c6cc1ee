// Benchmarks of the plug-in object's block processing: the cost ProcessAudio adds around a
// pass-through effect, stereo at 48 kHz, plain, with smoothed parameters and with 2x up-sampling.
#include "bench/runtime/pass_through.h"
#include "foundation/cpu/cpu_features.h"
#include "plugin/audio_plugin.h"
#include "plugin/automation_adapter.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <vector>

namespace {

constexpr int SampleRate = 48000;
constexpr int LargestBlock = 4096;
// Smoothed parameters of the smoothing case: a typical small effect.
constexpr int SmoothedParameterCount = 4;

// A smoothed parameter as the plug-in object drives it: while smoothing is on, writes go to the
// ramped value and the value keeps its target. Allocation-free like the real kinds.
class SmoothedParameter : public TwAudioPlugin::AutomationAdapter {
public:
    void SetValue(int, double x, bool) override { (smoothing ? ramped : value) = x; }
    double GetValue(int) override { return value; }
    bool IsSmoothed(int) override { return true; }
    void SetSmoothing(int, bool on) override {
        smoothing = on;
        ramped = value;
    }
    double Effective() const noexcept { return smoothing ? ramped : value; }

private:
    double value = 0.5;
    double ramped = 0.5;
    bool smoothing = false;
};

// Stereo pass-through: Process copies the handed inputs to the outputs.
class PassThroughPlugin : public TwAudioPlugin {
public:
    explicit PassThroughPlugin(bool withSmoothedParameters) {
        inputChannelNames.Add("In L");
        inputChannelNames.Add("In R");
        outputChannelNames.Add("Out L");
        outputChannelNames.Add("Out R");
        if (withSmoothedParameters) {
            for (int i = 0; i < SmoothedParameterCount; ++i) {
                AddAutomationAdapter(new SmoothedParameter());
            }
            UpdateAutomationAdapters();
        }
    }

    int Process(const TwAudioBlock& block) override {
        return TwBenchPassThrough(block, GetOutputChannelsProcessed());
    }
};

enum class Variant { Plain, Smoothed, Upsampled2x };

void BM_ProcessAudio(benchmark::State& state, Variant variant) {
    const int frames = static_cast<int>(state.range(0));
    // The library entry detects the processor's features before any plug-in exists.
    DetectCPUFeatures();
    PassThroughPlugin plugin(variant == Variant::Smoothed);
    plugin.SetSampleRate(SampleRate);
    plugin.SetMaximumBlockSize(LargestBlock);
    if (variant == Variant::Upsampled2x) {
        plugin.SetUpsamplingFactor(2);
    }
    plugin.InitProcessing();

    std::vector<float> inLeft(frames), inRight(frames), outLeft(frames), outRight(frames);
    for (int i = 0; i < frames; ++i) {
        inLeft[i] = static_cast<float>((i % 97) - 48) / 64.0f;
        inRight[i] = -inLeft[i];
    }
    float* inputs[TwMaxChannelSlots] = {inLeft.data(), inRight.data()};
    float* outputs[TwMaxChannelSlots] = {outLeft.data(), outRight.data()};

    plugin.ProcessAudio(TwAudioBlock(inputs, outputs, frames, plugin.GetBlockLayout()),
                        true); // the first block only records values
    bool high = false;
    for (auto _ : state) {
        if (variant == Variant::Smoothed) {
            // A host moving every parameter each block keeps every ramp running.
            high = !high;
            for (int p = 0; p < SmoothedParameterCount; ++p) {
                plugin.SetParameter(p, high ? 0.75 : 0.25, 0);
            }
        }
        plugin.ProcessAudio(TwAudioBlock(inputs, outputs, frames, plugin.GetBlockLayout()), true);
        benchmark::DoNotOptimize(outLeft.data());
        benchmark::DoNotOptimize(outRight.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * frames);
    // Time per sample frame (both channels).
    state.counters["per_sample"] = benchmark::Counter(
        static_cast<double>(frames),
        benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

} // namespace

BENCHMARK_CAPTURE(BM_ProcessAudio, plain, Variant::Plain)->Arg(32)->Arg(256)->Arg(4096);
BENCHMARK_CAPTURE(BM_ProcessAudio, smoothed, Variant::Smoothed)->Arg(32)->Arg(256)->Arg(4096);
BENCHMARK_CAPTURE(BM_ProcessAudio, upsampled_2x, Variant::Upsampled2x)
    ->Arg(32)
    ->Arg(256)
    ->Arg(4096);

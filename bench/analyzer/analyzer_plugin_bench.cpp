// The analyzer effect's audio-thread cost beside the six-biquad yardstick: 48 kHz stereo at its
// largest FFT (16384 points), both channels analysed ("Left and right") with every processor
// kind and the sonogram, and both meters of its panel fed. The analysis and the loudness meter run
// on the feed's worker; their cost there is not the audio thread's.
#include "bench/yardstick.h"
#include "controls/core/renderer.h"
#include "platform/offscreen/window_system_offscreen.h"
#include "plugins/analyzer/analyzer_audio_effect_plugin.h"
#include "styles/base/base_style.h"
#include "testing/blank_style_parts.h"
#include "windows/module.h"
#include "windows/windows.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>
#include <memory>

namespace {

constexpr double SampleRate = 48000.0;
constexpr float NoiseAmplitude = 0.5f;

// The base style with nothing to read: the meters only need a style to exist.
class AnalyzerBenchStyle final : public TwBlankStyleParts<TwBaseStyle> {
public:
    AnalyzerBenchStyle() { SetRenderer(std::make_unique<TwRenderer>(*this)); }
    void Initialize(TwWindows* owner) override { TwStyle::Initialize(owner); }
    std::int32_t GetCaptionHeight(TwControlType::Value, TwCaptionType::Value, bool) override {
        return 0;
    }
    void GetBorderSizes(TwControlType::Value, bool, std::int32_t& borderX,
                        std::int32_t& borderY) override {
        borderX = borderY = 0;
    }
    void DrawDecoration(TwControl&, TwDrawer&) override {}
};

// The effect set up for stereo with its editor contents built in an off-screen window.
class AnalyzerBench {
public:
    AnalyzerBench() : windows(nullptr, std::make_unique<TwWindowSystemOffscreen>()) {
        TwSetWindows(&windows);
        style.Initialize(&windows);
        window.SetStyleValue(&style);
        window.SetControlTypeValue(TwControlType::Window);
        window.SetSizeValue({700, 560});
        TwSpectralAnalyzerAdvanced& analyzer = effect.GetAnalyzer();
        analyzer.fftSize = TwAnalyzerFFT16384;
        analyzer.analyzerChannelMode = TwAnalyzerChannelLeftAndRight;
        for (TwSpectralAnalyzerAdvanced::ProcessorSettings& kind : analyzer.processors) {
            kind.enabled = true;
        }
        analyzer.sonogramEnabled = true;
        // The window is never shown: the hidden feed keeps the engine analysing.
        analyzer.enableWhenHidden = true;
        effect.SetChannelsAndSampleRate(2, SampleRate);
        effect.CreateEditorContents(&window);
    }
    ~AnalyzerBench() {
        effect.OnEditorClosed(&window);
        // The contents (the graph editor among them) go while the effect still exists.
        window.DeleteChildren();
        TwSetWindows(nullptr);
    }

    void Drain() { effect.GetAnalysisFeed().Drain(); }
    std::uint64_t GetDroppedFrames() { return effect.GetAnalysisFeed().GetDroppedFrames(); }

    void Process(float* const* channels, int frames) {
        float* buffers[2] = {channels[0], channels[1]};
        effect.Process(nullptr, TwAudioBlock(buffers, buffers, frames, {1, 1, 2, 2}));
    }

private:
    TwWindows windows;
    AnalyzerBenchStyle style;
    TwControl window{nullptr, TwString("analyzer")};
    TwAnalyzerAudioEffectPlugin effect;
};

// The audio thread's time only: each block is timed on its own and the feed is drained between
// blocks outside the timing (the loop runs far faster than real time, and a full ring would drop
// the blocks, which costs less than taking them). The yardstick runs as many blocks after.
void BM_AnalyzerEffectStereo(benchmark::State& state) {
    AnalyzerBench bench;
    const int frames = static_cast<int>(state.range(0));
    TwBenchStereoBlock block(frames, NoiseAmplitude);
    std::chrono::steady_clock::duration effectTime{};
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        bench.Process(block.channels, frames);
        benchmark::DoNotOptimize(block.left.data());
        effectTime += std::chrono::steady_clock::now() - start;
        bench.Drain();
    }
    TwBenchStereoBlock yardstickBlock(frames, NoiseAmplitude);
    const float* const noise[2] = {yardstickBlock.source[0].data(),
                                   yardstickBlock.source[1].data()};
    TwBenchYardstick yardstick;
    const auto yardstickStart = std::chrono::steady_clock::now();
    for (benchmark::IterationCount i = 0; i < state.iterations(); ++i) {
        yardstick.Process(noise, yardstickBlock.channels, frames);
        benchmark::DoNotOptimize(yardstickBlock.left.data());
    }
    const auto yardstickTime = std::chrono::steady_clock::now() - yardstickStart;
    const double totalFrames = static_cast<double>(state.iterations()) * frames;
    const double effectNs = std::chrono::duration<double, std::nano>(effectTime).count();
    const double yardstickNs = std::chrono::duration<double, std::nano>(yardstickTime).count();
    state.counters["ns_frame"] = effectNs / totalFrames;
    state.counters["yardstick_ns_frame"] = yardstickNs / totalFrames;
    state.counters["ratio"] = yardstickNs > 0 ? effectNs / yardstickNs : 0.0;
    state.counters["dropped_frames"] = static_cast<double>(bench.GetDroppedFrames());
}

BENCHMARK(BM_AnalyzerEffectStereo)->Arg(256)->Arg(32)->Arg(4096);

} // namespace

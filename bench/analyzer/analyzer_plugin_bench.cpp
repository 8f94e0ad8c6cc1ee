// The analyzer effect's audio-thread cost beside the six-biquad yardstick: 48 kHz stereo at its
// largest FFT (16384 points), both channels analysed ("Left and right") with every processor
// kind and the sonogram, and both meters of its panel fed. The analysis and the loudness meter run
// on the feed's worker; their cost there is not the audio thread's.
#include "bench/common/headless_gui.h"
#include "bench/yardstick.h"
#include "plugins/analyzer/analyzer_audio_effect_plugin.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>
#include <memory>

namespace {

constexpr double SampleRate = 48000.0;
constexpr float NoiseAmplitude = 0.5f;

// The effect set up for stereo with its editor contents built in an off-screen window.
class AnalyzerBench {
public:
    // The meters only need a style to exist.
    AnalyzerBench() {
        style.Initialize(&gui.GetWindows());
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
    }

    void Drain() { effect.GetAnalysisFeed().Drain(); }
    std::uint64_t GetDroppedFrames() { return effect.GetAnalysisFeed().GetDroppedFrames(); }

    void Process(float* const* channels, int frames) {
        float* buffers[2] = {channels[0], channels[1]};
        effect.Process(nullptr, TwAudioBlock(buffers, buffers, frames, {1, 1, 2, 2}));
    }

private:
    TwBenchHeadlessGui gui;
    TwBenchBlankStyle style;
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
    const double effectSeconds = std::chrono::duration<double>(effectTime).count();
    TwReportBesideYardstick(state, frames, effectSeconds,
                            TwTimeYardstick(state.iterations(), frames, NoiseAmplitude));
    state.counters["dropped_frames"] = static_cast<double>(bench.GetDroppedFrames());
}

BENCHMARK(BM_AnalyzerEffectStereo)->Arg(256)->Arg(32)->Arg(4096);

} // namespace

// The meters: the audio side's feed of stereo input and output meters beside the scalar
// yardstick, and one frame of a meters panel of 8 bars (the meters refreshed, the panel
// repainted).
#include "bench/common/headless_gui.h"
#include "bench/yardstick.h"
#include "dsp/meter_group.h"
#include "dsp/vector.h"
#include "graphs/meters/peak_meter.h"
#include "windows/drawer.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

namespace {

constexpr double SampleRate = 48000.0;
constexpr float NoiseAmplitude = 0.5f;
constexpr int Bars = 8;
constexpr std::int32_t PanelWidth = 200;
constexpr std::int32_t PanelHeight = 300;

// The colour table of the blank style: the frame is the meters' own drawing.
constexpr std::uint32_t MeterColours[TwStdColor::Count] = {
    0xFF101010, 0xFF606870, 0xFF3070C0, 0xFFE0E4E8, 0xFF202428, 0xFFC03030, 0xFF30C030, 0xFF3030C0};

// A realized window whose client is one meter item (input, output and gain-reduction items are
// alike in drawing), fed through the group as the adapter feeds it.
class MeterBench {
public:
    explicit MeterBench(int channels) {
        style.Initialize(&gui.GetWindows());
        window.SetStyleValue(&style);
        window.SetControlTypeValue(TwControlType::Window);
        window.SetSizeValue({PanelWidth, PanelHeight});
        group.SetChannelCount(channels);
        group.SetSampleRate(SampleRate);
        input = meterSet.CreatePeakMeter(&window, TwAdapterMeterGroup::InputMeter, "In");
        output = meterSet.CreatePeakMeter(&window, TwAdapterMeterGroup::OutputMeter, "Out");
        output->SetVisible(false);
        input->SetPositionValue({0, 0});
        input->SetSizeValue({PanelWidth, PanelHeight});
        gui.Realize(window);
    }
    ~MeterBench() { meterSet.Detach(); }

    // The adapter's pre- and post-block feed of every shown channel, then the refresh.
    void Feed(float* const* channels, int frames) {
        for (int c = 0; c < group.shownChannels; ++c) {
            group.meters[TwAdapterMeterGroup::InputMeter]->FeedPeak(
                c, static_cast<double>(MaxAbs(channels[c], frames)), frames);
        }
        for (int c = 0; c < group.shownChannels; ++c) {
            group.meters[TwAdapterMeterGroup::OutputMeter]->FeedSignal(c, channels[c], frames);
        }
        for (TwAdapterPeakMeter* meter : group.meters) {
            if (meter != nullptr) {
                meter->EndBlock();
            }
        }
    }

    void PaintFrame() {
        window.MarkAllDirty();
        window.PaintWindow();
    }

    TwPeakMeter::PeakMeter* GetInput() const noexcept { return input; }

private:
    TwBenchHeadlessGui gui;
    TwBenchBlankStyle style{MeterColours};
    TwControl window{nullptr, TwString("meters")};
    TwAdapterMeterGroup group;
    TwPeakMeter meterSet{group};
    TwPeakMeter::PeakMeter* input = nullptr;
    TwPeakMeter::PeakMeter* output = nullptr;
};

// The audio side of stereo input and output meters per block, beside the six-biquad yardstick.
void BM_StereoMeterFeed(benchmark::State& state) {
    MeterBench bench(2);
    TwRunBesideYardstick(state, NoiseAmplitude,
                         [&](float** channels, int frames) { bench.Feed(channels, frames); });
    state.SetLabel("ratio target under 0.05");
}
BENCHMARK(BM_StereoMeterFeed)->Arg(256);

// One frame of a panel of 8 bars: a block fed to every bar, then the whole panel repainted.
void BM_MeterPanelFrameEightBars(benchmark::State& state) {
    MeterBench bench(Bars);
    constexpr int Frames = 256;
    std::vector<std::vector<float>> signal(Bars, std::vector<float>(Frames));
    std::vector<float*> channels;
    for (int c = 0; c < Bars; ++c) {
        for (int i = 0; i < Frames; ++i) {
            signal[c][i] = NoiseAmplitude * static_cast<float>((i * (c + 3)) % 17) / 17.0f;
        }
        channels.push_back(signal[c].data());
    }
    bench.Feed(channels.data(), Frames);
    bench.PaintFrame();
    TwRect bar;
    bench.GetInput()->GetBar(Bars - 1)->GetContentRect(bar);
    if (bar.bottom - bar.top < 10) {
        state.SkipWithError("the bars were not laid out");
        return;
    }
    for (auto _ : state) {
        bench.Feed(channels.data(), Frames);
        bench.PaintFrame();
    }
    state.SetLabel("time per frame; target under 0.3 ms");
}
BENCHMARK(BM_MeterPanelFrameEightBars)->Unit(benchmark::kMicrosecond);

} // namespace

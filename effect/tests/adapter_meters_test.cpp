// The meters fed by the effect adapter: processing start resets them, blocks feed the shown
// channels, nothing is fed while no meters panel exists, and the path allocates nothing.
#include "effect/tests/test_effect.h"
#include "graphs/meters/peak_meter.h"

#include "controls/tests/control_test_fixture.h"
#include "testing/allocation_counter.h"
#include "testing/stereo_buffers.h"
#include "testing/test_data_folder.h"

#include <gtest/gtest.h>

namespace {

// Builds a real meter set on a panel, with input, output and gain-reduction meters tied to the
// adapter's meter group. The constructor leaves the set without a panel to watch, so a test calls
// SetPanel when it wants the meters fed.
class TwAdapterMetersTest : public TwControlTest {
protected:
    TwAdapterMetersTest() {
        window.SetSizeValue({300, 200});
        MakeWindow(window);
        // The options are shared static state, so they go back to defaults before Create, or
        // values left by another test could shape this effect.
        TwTestEffect::NextOptions() = TwTestEffect::Options();
        EXPECT_TRUE(adapter.Create());
        adapter.SetSampleRate(48000);
        adapter.SetMaximumBlockSize(512);
        in = meterSet.CreatePeakMeter(&panel, TwAdapterMeterGroup::InputMeter, "In");
        out = meterSet.CreatePeakMeter(&panel, TwAdapterMeterGroup::OutputMeter, "Out");
        reduction = meterSet.CreateGainReductionMeterLogarithmic(
            &panel, TwAdapterMeterGroup::GainReductionMeter, "R", -20.0, TwStdColor::Shape);
    }
    // Runs while the panel, window and adapter members still exist, since members are destroyed
    // after this body.
    ~TwAdapterMetersTest() override { meterSet.Detach(); }

    void Process(TwStereoBuffers& buffers) {
        adapter.ProcessAudio(TwAudioBlock(buffers.inputs, buffers.outputs,
                                          static_cast<int>(buffers.inLeft.size()),
                                          adapter.GetBlockLayout()),
                             true);
    }

    TwTestDataFolder folder;
    TwTestAdapter adapter;
    TwTestControl window{nullptr, "W"};
    TwPanel panel{&window, "Meters", false};
    // Takes the adapter's meter group, so it must stay declared after the adapter.
    TwPeakMeter meterSet{adapter.GetMeterGroup()};
    TwPeakMeter::PeakMeter* in = nullptr;
    TwPeakMeter::PeakMeter* out = nullptr;
    TwPeakMeter::GainReductionMeterLogarithmic* reduction = nullptr;
};

TEST_F(TwAdapterMetersTest, ProcessingFeedsTheMetersOnlyWhileThePanelIsWatched) {
    adapter.InitProcessing();
    EXPECT_EQ(in->GetChannelCount(), adapter.GetOutputChannelsProcessed());
    EXPECT_EQ(in->GetBallistics(0).holdLength, 96000) << "two seconds at 48 kHz";

    TwStereoBuffers buffers(256, 0.25f, -0.5f);
    Process(buffers);
    EXPECT_EQ(in->GetMaximum(0), 0.0) << "no panel: the audio side does nothing";

    meterSet.SetPanel(&panel);
    // The reduction meter is fed only when the effect is marked as reporting gain reduction.
    adapter.effectReportsGainReduction = true;
    adapter.hostData.gainReduction[1] = 0.5;
    Process(buffers);
    // 20 * log10(0.5) is -6.02 dB. The left input's 0.25 would read -12.04, so the box shows the
    // louder channel.
    EXPECT_EQ(in->GetValueBox()->GetShownText(), TwString("-6.02")) << "the right input's 0.5";
    EXPECT_GT(out->GetMaximum(0), 0.0);
    EXPECT_EQ(reduction->GetValueBox()->GetShownText(), TwString("-6.02"));
    // The bar uses a square-root scale, so a level of 0.5 ends at about 0.707 of the range.
    EXPECT_NEAR(in->GetPeakRange(1).GetEndValue(), std::sqrt(0.5), 1e-6);

    adapter.InitProcessing();
    EXPECT_EQ(in->GetMaximum(0), 0.0) << "processing start resets the peak meters";
    EXPECT_EQ(in->GetBallistics(0).level, 0.0);
}

TEST_F(TwAdapterMetersTest, FeedWithRealMetersAllocatesNothing) {
    adapter.InitProcessing();
    meterSet.SetPanel(&panel);
    adapter.effectReportsGainReduction = true;
    TwStereoBuffers buffers(256, 0.25f, -0.5f);
    Process(buffers); // the first block warms up
    // Counting starts after the warm-up block, so allocations made once at the start are left out.
    const TwHeapAllocationCounter counter;
    for (int block = 0; block < 100; ++block) {
        Process(buffers);
    }
    EXPECT_EQ(counter.Allocations(), 0);
}

} // namespace

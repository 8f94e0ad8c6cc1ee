// The meter set and its items: ballistics over time, the display scale, the value box texts,
// the channel menu, the gain-reduction meters, non-finite input and the allocation-free feed.
#include "graphs/meters/peak_meter.h"

#include "graphs/meters/meter_scale.h"

#include "controls/lists/menu.h"
#include "controls/lists/menu_presenters.h"
#include "controls/tests/control_test_fixture.h"
#include "testing/allocation_counter.h"
#include "windows/virtual_keys.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <limits>
#include <thread>
#include <vector>

namespace {

// The expected times below follow from these two: two seconds are 88200 frames, or 172.3 blocks,
// and the 300 ms fall has a time constant of 13230 frames.
constexpr double Rate = 44100.0;
constexpr int Block = 512;

class TwPeakMeterTest : public TwControlTest {
protected:
    TwPeakMeterTest() {
        window.SetSizeValue({400, 300});
        MakeWindow(window);
        // Two channels are set but no sample rate. Tests about timing set it themselves, and one
        // relies on its absence.
        group.SetChannelCount(2);
    }

    // n blocks of `peak` on bar 0 through the adapter's feed, each followed by the refresh.
    static void Feed(TwPeakMeter::Item& item, double peak, int blocks, int frames = Block) {
        for (int i = 0; i < blocks; ++i) {
            // Bar 0 alone is fed; the other bars get no data from this helper.
            item.FeedPeak(0, peak, frames);
            // EndBlock brings the ranges and the value box up to date, so they can be read right
            // after a Feed.
            item.EndBlock();
        }
    }

    TwTestControl window{nullptr, "W"};
    TwAdapterMeterGroup group;
    TwPeakMeter meterSet{group};
};

TEST_F(TwPeakMeterTest, CreationStoresBindsAndSizesTheItem) {
    group.SetSampleRate(Rate);
    TwPeakMeter::PeakMeter* in = meterSet.CreatePeakMeter(&window, 0, "In");
    EXPECT_EQ(group.meters[0], in);
    EXPECT_EQ(in->GetMeterGroup(), &group);
    EXPECT_EQ(in->GetChannelCount(), 2);
    EXPECT_TRUE(in->GetBar(1)->GetFlags().IsVisible());
    // Bars exist for channels that are not shown, too; they are merely hidden, and their names
    // count from 0.
    EXPECT_FALSE(in->GetBar(2)->GetFlags().IsVisible()) << "bars beyond the shown channels hide";
    EXPECT_EQ(in->GetBar(7)->GetName(), TwString("Channel7"));
    // The decay is a factor per frame: after 13230 frames, 0.3 seconds, the squared amplitude is
    // down to 1/e.
    EXPECT_NEAR(in->GetBallistics(0).decay, std::exp(-1.0 / (0.3 * Rate)), 1e-15);
    // Two seconds at 44100 frames per second.
    EXPECT_EQ(in->GetBallistics(0).holdLength, 88200);
    EXPECT_EQ(in->GetBallistics(2).holdLength, TwMeterBallistics::InitialHoldLength)
        << "hidden channels keep the constants of construction";
    // Deleting the item must also clear the group's pointer to it, since the group would otherwise
    // be left with a dangling one.
    delete in;
    EXPECT_EQ(group.meters[0], nullptr) << "a destroyed item leaves its slot";
}

// A full-scale block, then silence: the bar falls by exp(-n / (0.3 fs)) per block in squared
// amplitude; the marker holds for two seconds of blocks, then drops to the block's peak.
TEST_F(TwPeakMeterTest, FallOffAndPeakHoldOverTime) {
    group.SetSampleRate(Rate);
    TwPeakMeter::PeakMeter& in = *meterSet.CreatePeakMeter(&window, 0, "In");
    Feed(in, 1.0, 1);
    // The fall over one block, exp(-512 / 13230), is about 0.962.
    const double perBlock = std::exp(-Block / (0.3 * Rate));
    struct Step {
        int silentBlocks; // total silent blocks after the full-scale one
        double marker;    // peak range position
    };
    // 88200 hold samples: 172 blocks (88064) still hold, the 173rd (88576) drops.
    const Step steps[] = {{1, 1.0}, {10, 1.0}, {100, 1.0}, {172, 1.0}, {173, 0.0}, {200, 0.0}};
    int fed = 0;
    for (const Step& step : steps) {
        // The table holds running totals, so just the difference is fed: the step at 10 adds 9
        // blocks to the 1 already fed.
        Feed(in, 0.0, step.silentBlocks - fed);
        fed = step.silentBlocks;
        const double level = in.GetBallistics(0).level;
        // The level starts at 1 and is multiplied by the same factor per block, for example
        // 0.962^10, about 0.68. The tolerance absorbs the tiny amount that keeps silence above
        // zero.
        EXPECT_NEAR(level, std::pow(perBlock, fed), 1e-12) << fed << " blocks";
        // The level is a squared amplitude. The first root gives the amplitude, the second its
        // position on the display.
        EXPECT_DOUBLE_EQ(in.GetLevelRange(0).GetEndValue(), std::sqrt(std::sqrt(level)));
        // The marker is a range whose start and end coincide.
        EXPECT_EQ(in.GetPeakRange(0).GetStartValue(), step.marker) << fed << " blocks";
        EXPECT_EQ(in.GetPeakRange(0).GetEndValue(), step.marker);
    }
    // The text outlives the marker: 200 silent blocks later it still shows the full-scale block.
    EXPECT_EQ(in.GetValueBox()->GetShownText(), TwString("0.00")) << "the largest peak, 0 dB";
}

TEST_F(TwPeakMeterTest, SilenceSettlesJustAboveZeroAndResetDarkens) {
    group.SetSampleRate(Rate);
    TwPeakMeter::PeakMeter& in = *meterSet.CreatePeakMeter(&window, 0, "In");
    Feed(in, 0.5, 3);
    in.Reset();
    // Refreshes without feeding, because even a block of zeros would lift the level slightly above
    // 0 and the bar would no longer read exactly 0.
    in.RefreshMeter();
    EXPECT_EQ(in.GetLevelRange(0).GetEndValue(), 0.0) << "dark right after a reset";
    // For this meter a reset also clears the largest peak; the gain-reduction meter keeps its own.
    EXPECT_EQ(in.GetValueBox()->GetShownText(), TwString("silence"));
    Feed(in, 0.0, 2000);
    // 1e-15 per block settles at 1e-15 / (1 - decay^512): the bar end about 0.0004.
    const double settled = static_cast<double>(1e-15f) / (1.0 - std::exp(-Block / (0.3 * Rate)));
    // Each block multiplies the level by 0.962 and adds 1e-15, a geometric series with the sum
    // 1e-15 / 0.038, about 2.6e-14. After 2000 blocks the rest of the 0.5 peaks has long vanished.
    EXPECT_NEAR(in.GetBallistics(0).level, settled, settled * 1e-6);
    // The position is the fourth root of the level: 2.6e-14 gives about 0.0004.
    EXPECT_NEAR(in.GetLevelRange(0).GetEndValue(), 0.000403, 0.000005);
}

TEST_F(TwPeakMeterTest, EqualPeaksKeepCountingAndNoRateFollowsEachBlock) {
    TwPeakMeter::PeakMeter& in = *meterSet.CreatePeakMeter(&window, 0, "In");
    // Without a rate the fall cannot be timed. A decay of 0 drops the old level at once, and a
    // hold length of 0 lets the marker follow each block.
    EXPECT_EQ(in.GetBallistics(0).decay, 0.0) << "no sample rate known yet";
    EXPECT_EQ(in.GetBallistics(0).holdLength, 0);
    Feed(in, 0.8, 1);
    Feed(in, 0.3, 1);
    // 0.3 squared; nothing of the 0.8 before it is left.
    EXPECT_NEAR(in.GetBallistics(0).level, 0.09, 1e-12) << "the bar follows the block exactly";
    EXPECT_NEAR(in.GetPeakRange(0).GetEndValue(), std::sqrt(0.3), 1e-15);

    // A rate set on the group must reach a meter that already exists.
    group.SetSampleRate(Rate);
    // 0.6 is above the marker's 0.3, so it becomes the new peak and the hold counter starts from
    // 0.
    Feed(in, 0.6, 1);
    Feed(in, 0.6, 3);
    // Three equal blocks advance the counter to 1536. If an equal peak restarted the hold, a
    // steady tone would leave it at 0.
    EXPECT_EQ(in.GetBallistics(0).holdCounter, 3 * Block) << "an equal peak restarts nothing";
}

TEST_F(TwPeakMeterTest, DisplayScaleShowsAmplitudeAsPositionSquared) {
    group.SetSampleRate(Rate);
    TwPeakMeter::PeakMeter& in = *meterSet.CreatePeakMeter(&window, 0, "In");
    struct Case {
        double db;
        double position;
    };
    // p = 10^(dB / 40).
    for (const Case& c :
         {Case{0.0, 1.0}, Case{-6.0, 0.708}, Case{-12.0, 0.501}, Case{-24.0, 0.251}}) {
        // The cases get quieter, so without a reset the held marker and the slowly falling bar
        // would still show the one before.
        in.Reset();
        Feed(in, std::pow(10.0, c.db / 20.0), 1);
        // One block after a reset already gives the full reading: the rise is immediate, and
        // marker and bar agree. For -6 dB the amplitude is 0.501 and its root 0.708.
        EXPECT_NEAR(in.GetPeakRange(0).GetEndValue(), c.position, 0.001) << c.db << " dB";
        EXPECT_NEAR(in.GetLevelRange(0).GetEndValue(), c.position, 0.001) << c.db << " dB";
    }
}

TEST_F(TwPeakMeterTest, ValueBoxTextsAndClickReset) {
    group.SetSampleRate(Rate);
    TwPeakMeter::PeakMeter& in = *meterSet.CreatePeakMeter(&window, 0, "In");
    struct Case {
        double peak;
        const char* text;
    };
    // The texts carry three digits, so -6.02 has two decimals and -40.0 has one.
    for (const Case& c : {Case{0.0, "silence"}, Case{0.5, "-6.02"}, Case{0.01, "-40.0"}}) {
        // Needed for the third case: 0.01 is quieter than 0.5, and the box keeps the larger one
        // until the maximum is reset.
        in.ResetMaximum();
        Feed(in, c.peak, 1);
        EXPECT_EQ(in.GetValueBox()->GetShownText(), TwString(c.text)) << c.peak;
    }
    // 0.005 is about -46 dB, below the stored maximum, so the text must not change.
    Feed(in, 0.005, 1);
    EXPECT_EQ(in.GetValueBox()->GetShownText(), TwString("-40.0")) << "it keeps the largest";
    in.ResetMaximum();
    EXPECT_EQ(in.GetMaximum(0), 0.0);
}

TEST_F(TwPeakMeterTest, NonFinitePeaksNeitherPoisonNorStick) {
    group.SetSampleRate(Rate);
    TwPeakMeter::PeakMeter& in = *meterSet.CreatePeakMeter(&window, 0, "In");
    Feed(in, std::numeric_limits<double>::quiet_NaN(), 1);
    // The next level is computed from the last one, so a NaN stored once would stay in each later
    // block.
    EXPECT_TRUE(std::isfinite(in.GetBallistics(0).level)) << "a NaN block counts as silence";
    EXPECT_EQ(in.GetValueBox()->GetShownText(), TwString("silence"));
    Feed(in, std::numeric_limits<double>::infinity(), 1);
    // The bar may go past full scale but must remain finite, because an infinite level could never
    // decay.
    EXPECT_GE(in.GetLevelRange(0).GetEndValue(), 1.0) << "an infinite peak shows full scale";
    EXPECT_TRUE(std::isfinite(in.GetLevelRange(0).GetEndValue()));
    // 20 * 44100 / 512 gives 1722 whole blocks, more than 60 time constants of the fall.
    Feed(in, 0.0, 20 * static_cast<int>(Rate) / Block); // twenty seconds
    // Position 0.01 is an amplitude of 0.0001, or -80 dB.
    EXPECT_LT(in.GetLevelRange(0).GetEndValue(), 0.01) << "and falls back";
}

// The channel menu the item popped up, when it is on screen.
TwMenu* ShownMenu(const TwControl& item) {
    // The menu object can outlast its popup, so finding one is not enough: visibility tells
    // whether it is open.
    TwMenu* menu = TwGetKeptMenu(item, TwMeterMenuTag);
    return menu != nullptr && menu->GetFlags().IsVisible() ? menu : nullptr;
}

void Press(TwMenu& menu, int key) {
    // The event goes straight to the menu, so the test needs neither keyboard focus nor a real key
    // press.
    TwSystemEvent event;
    event.type = TwSystemEvent::KeyDown;
    event.key = key;
    menu.DispatchEvent(event);
}

TEST_F(TwPeakMeterTest, ChannelMenuOffersEveryWindowOfShownChannels) {
    TwPeakMeter::PeakMeter& in = *meterSet.CreatePeakMeter(&window, 0, "In");
    group.SetChannelCount(8);
    in.ShowChannelMenu({0, 0});
    EXPECT_EQ(ShownMenu(in), nullptr) << "eight channels fit: no menu";

    // A window of 8 out of 10 channels can start at channel 0, 1 or 2, which makes 10 - 8 + 1 = 3
    // entries.
    group.SetChannelCount(10);
    in.ShowChannelMenu({3, 4});
    TwMenu* menu = ShownMenu(in);
    ASSERT_NE(menu, nullptr);
    ASSERT_EQ(menu->GetItemCount(), 3);
    // An entry's value is the zero-based first channel of its window.
    EXPECT_EQ(menu->GetItem(2)->value, 2);
    // End moves to the last entry, so Escape has a pending choice to discard.
    Press(*menu, TwVirtualKey::End);
    Press(*menu, TwVirtualKey::Escape);
    EXPECT_EQ(ShownMenu(in), nullptr);
    EXPECT_EQ(group.firstShownChannel, 0) << "Escape changes nothing";

    in.ShowChannelMenu({3, 4});
    ASSERT_NE(ShownMenu(in), nullptr);
    // The same move as before, now confirmed with Return, which stores the last entry's value as
    // the first shown channel.
    Press(*ShownMenu(in), TwVirtualKey::End);
    Press(*ShownMenu(in), TwVirtualKey::Return);
    EXPECT_EQ(group.firstShownChannel, 2);
    // With 8 channels and 8 bars 0 is the sole valid start, so the stored 2 has to go.
    group.SetChannelCount(8);
    EXPECT_EQ(group.firstShownChannel, 0) << "the next channel count clamps the choice";

    // The entries depend on the group alone, so a separate group without any meter is enough.
    TwAdapterMeterGroup ten;
    ten.SetChannelCount(10);
    ten.ChooseFirstChannel(2);
    const std::vector<TwMeterMenuEntry> entries = TwPeakMeter::FillChannelMenu(ten);
    ASSERT_EQ(entries.size(), 3u);
    // Captions count channels from 1 while values count from 0: value 2 is shown as channels 3 to
    // 10.
    EXPECT_EQ(entries[0].caption, TwString("Show channels 1 & 2 & 3 & 4 & 5 & 6 & 7 & 8"));
    EXPECT_EQ(entries[2].caption, TwString("Show channels 3 & 4 & 5 & 6 & 7 & 8 & 9 & 10"));
    EXPECT_FALSE(entries[0].checked);
    EXPECT_TRUE(entries[2].checked) << "the current window is checked";

    // This group shows two bars, so three channels give two overlapping pairs.
    TwAdapterMeterGroup stereo(2);
    stereo.SetChannelCount(3);
    const std::vector<TwMeterMenuEntry> pairs = TwPeakMeter::FillChannelMenu(stereo);
    ASSERT_EQ(pairs.size(), 2u);
    EXPECT_EQ(pairs[0].caption, TwString("Show channels 1 & 2"));
    EXPECT_EQ(pairs[1].caption, TwString("Show channels 2 & 3"));
    EXPECT_EQ(pairs[1].value, 1);
}

TEST_F(TwPeakMeterTest, GainReductionMetersHangFromTheTop) {
    group.SetSampleRate(Rate);
    // The third argument from the end, -20 dB, is the bottom of this meter's scale; a reduction of
    // d dB is placed at (d + 20) / 20.
    auto& reduction =
        *meterSet.CreateGainReductionMeterLogarithmic(&window, 2, "R", -20.0, TwStdColor::Shape);
    // Built directly instead of through the meter set, so its channel count and sample rate have
    // to be set by hand.
    TwPeakMeter::GainReductionMeter squareRoot(&window, "S", TwStdColor::Shape);
    squareRoot.SetChannelCount(2);
    squareRoot.SetSampleRate(Rate, &group);
    // The end of the range stays at 1.0 and the start moves down with the reduction, so the bar
    // hangs from the top.
    EXPECT_EQ(reduction.GetBarRange(0).GetStartValue(), 1.0) << "a fresh meter sits at the top";
    EXPECT_EQ(reduction.GetMarkerRange(0).GetEndValue(), 1.0);
    EXPECT_EQ(reduction.GetValueBox()->GetShownText(), TwString("0.00"));

    // 430 blocks, more than 16 time constants, so the smoothed value has settled on the steady
    // factor.
    const int fiveSeconds = 5 * static_cast<int>(Rate) / Block;
    for (int i = 0; i < fiveSeconds; ++i) {
        reduction.FeedGainReduction(0, 0.5, Block);
        reduction.EndBlock();
        squareRoot.FeedGainReduction(0, 0.5, Block);
        squareRoot.EndBlock();
    }
    // 0.5 is -6.02 dB, and (20 - 6.02) / 20 = 0.699. The other meter shows the plain square root,
    // 0.707.
    EXPECT_NEAR(reduction.GetBarRange(0).GetStartValue(), 0.699, 0.001);
    EXPECT_NEAR(squareRoot.GetBarRange(0).GetStartValue(), std::sqrt(0.5), 0.001);
    EXPECT_EQ(reduction.GetBarRange(0).GetEndValue(), 1.0);
    EXPECT_EQ(reduction.GetValueBox()->GetShownText(), TwString("-6.02"));

    // A fresh dip, then no reduction: the marker holds the dip for two seconds (172 blocks of
    // 512 frames at 44.1 kHz), the bar rises back with the 300 ms fall of g^2.
    reduction.FeedGainReduction(0, 0.25, Block);
    reduction.EndBlock();
    // Read before any further block; it comes to about 0.398, for -12.04 dB.
    const double dip = reduction.GetMarkerRange(0).GetStartValue();
    EXPECT_NEAR(dip, (20.0 * std::log10(0.25) + 20.0) / 20.0, 1e-12);
    // A factor of 1.0 means no reduction. It is still fed, because hold and fall advance by the
    // frames of the blocks.
    const auto feedNoReduction = [&](int blocks) {
        for (int i = 0; i < blocks; ++i) {
            reduction.FeedGainReduction(0, 1.0, Block);
            reduction.EndBlock();
        }
    };
    feedNoReduction(172);
    EXPECT_EQ(reduction.GetMarkerRange(0).GetStartValue(), dip);
    EXPECT_GT(reduction.GetBarRange(0).GetStartValue(), 0.9) << "the bar rises back";
    // The 173rd block brings the hold to 88576 frames, past the 88200 of two seconds, and the
    // marker returns to the top.
    feedNoReduction(1);
    EXPECT_EQ(reduction.GetMarkerRange(0).GetStartValue(), 1.0);

    reduction.Reset();
    EXPECT_EQ(reduction.GetValueBox()->GetShownText(), TwString("-12.0"))
        << "a reset keeps the deepest reduction until a click";
    // Neither 0 nor a negative factor has a logarithm, and NaN would spread through the smoothing,
    // so all three must still give a finite position.
    for (double factor : {0.0, -3.0, std::numeric_limits<double>::quiet_NaN()}) {
        reduction.FeedGainReduction(0, factor, Block);
        reduction.EndBlock();
        EXPECT_TRUE(std::isfinite(reduction.GetBarRange(0).GetStartValue())) << factor;
    }
    EXPECT_EQ(reduction.GetBarRange(0).GetStartValue(), 0.0) << "total reduction fills the bar";
    EXPECT_EQ(reduction.GetValueBox()->GetShownText(), TwString("silence"));
}

TEST_F(TwPeakMeterTest, AudioSideFeedAllocatesNothing) {
    group.SetSampleRate(48000.0);
    TwPeakMeter::PeakMeter& in = *meterSet.CreatePeakMeter(&window, 0, "In");
    TwPeakMeter::PeakMeter& out = *meterSet.CreatePeakMeter(&window, 1, "Out");
    auto& reduction =
        *meterSet.CreateGainReductionMeterLogarithmic(&window, 2, "R", -20.0, TwStdColor::Shape);
    // 0.25 is exact as a float, which is why the maximum can be compared for equality at the end.
    std::vector<float> samples(Block, 0.25f);
    // Starts after the meters and the buffer exist, so just the feed and the refreshes are
    // counted.
    const TwHeapAllocationCounter counter;
    for (int i = 0; i < 10; ++i) {
        for (int c = 0; c < 2; ++c) {
            in.FeedPeak(c, 0.5, Block);
            out.FeedSignal(c, samples.data(), Block);
            reduction.FeedGainReduction(c, 0.7, Block);
        }
        // EndBlock belongs to the audio side too, so refreshing the values and the text must not
        // allocate.
        in.EndBlock();
        out.EndBlock();
        reduction.EndBlock();
    }
    EXPECT_EQ(counter.Allocations(), 0);
    EXPECT_EQ(out.GetMaximum(0), 0.25);
}

TEST_F(TwPeakMeterTest, PanelInvalidatorActivatesTheGroup) {
    EXPECT_FALSE(group.IsActive()) << "no panel: the adapter feeds nothing";
    TwPanel panel(&window, "Meters", false);
    // Attaching a panel is what switches the group on; the container it then reports is this
    // panel.
    meterSet.SetPanel(&panel);
    EXPECT_TRUE(group.IsActive());
    EXPECT_EQ(group.container, &panel);
    meterSet.CreatePeakMeter(&panel, 0, "In");
    // Called while the local panel still exists. It must both deactivate the group and empty its
    // slots, as the group lives on in the fixture.
    meterSet.Detach();
    EXPECT_FALSE(group.IsActive());
    EXPECT_EQ(group.meters[0], nullptr);
}

TEST_F(TwPeakMeterTest, ItemFrameAndScaleColumnShareTheBarBand) {
    TwPeakMeter::PeakMeter& in = *meterSet.CreatePeakMeter(&window, 0, "In");
    TwPeakMeter::AxisBase axis(&window, false);
    // The item and the scale get the same top and height, so their rows can be compared directly;
    // they differ just in their columns.
    in.SetPositionValue({40, 0});
    in.SetSizeValue({60, 200});
    axis.SetPositionValue({0, 0});
    axis.SetSizeValue({40, 200});
    // The window rectangles are read after this call, which applies the new positions and sizes.
    window.UpdateLayout();
    const TwRect bar = in.GetBar(0)->GetWindowRect();
    const TwRect box = in.GetValueBox()->GetWindowRect();
    // The bottom row belongs to the rectangle, hence the + 1 for a height and for the first row or
    // column of a neighbour.
    EXPECT_GE(box.bottom - box.top + 1, 16) << "the value box keeps its height";
    EXPECT_EQ(bar.bottom + 1, box.top) << "bars end where the box begins";
    EXPECT_GT(bar.bottom - bar.top, 100);
    EXPECT_EQ(axis.GetLayoutArea().top, bar.top) << "scale and bars share one band";
    EXPECT_EQ(axis.GetLayoutArea().bottom, bar.bottom);
    EXPECT_EQ(in.GetBar(1)->GetWindowRect().left, bar.right + 1) << "bars side by side";

    // A step of 0 or below asks for an automatic one, a quarter of the range: 20 / 4 = 5. A
    // positive step, as in the last case, is used as given.
    EXPECT_EQ(TwPeakMeter::AxisBase::AutomaticStep(-20.0, 0.0, 0.0), 5.0);
    EXPECT_EQ(TwPeakMeter::AxisBase::AutomaticStep(-30.0, 0.0, -1.0), 8.0) << "7.5 rounds up";
    EXPECT_EQ(TwPeakMeter::AxisBase::AutomaticStep(-36.0, 18.0, 6.0), 6.0);
}

TEST_F(TwPeakMeterTest, MeterScaleColumnDrawsOverTheBarBand) {
    TwPeakMeter::PeakMeter& in = *meterSet.CreatePeakMeter(&window, 0, "In");
    auto* scale = static_cast<TwPeakMeter::AxisdB*>(CreateAxisdB(&window, true, false));
    in.SetPositionValue({40, 0});
    in.SetSizeValue({60, 200});
    scale->SetPositionValue({0, 0});
    scale->SetSizeValue({40, 200});
    window.UpdateLayout();
    TwStaticAxis* axis = scale->GetAxis();
    EXPECT_EQ(axis->GetName(), TwString("dB"));
    EXPECT_EQ(scale->GetClientControl(), axis);
    EXPECT_TRUE(axis->GetLayoutParams().flip);
    EXPECT_FALSE(axis->GetLayoutParams().ticks);
    const TwRect bar = in.GetBar(0)->GetWindowRect();
    // Without equal bands a decibel mark would sit beside the wrong bar height.
    EXPECT_EQ(axis->GetWindowRect().top, bar.top) << "a mark at p lies on the row of bar value p";
    EXPECT_EQ(axis->GetWindowRect().bottom, bar.bottom);
    const auto& marks = scale->GetRenderer().GetMarks();
    ASSERT_EQ(marks.size(), 22U);
    EXPECT_EQ(marks.front()->label, TwString("silence"));
    EXPECT_EQ(marks.back()->label, TwString("0 dB"));
    EXPECT_DOUBLE_EQ(marks.back()->position, 1.0);
    // The mark next to the last one. Its position uses the same root as the bars: an amplitude of
    // 0.501 gives 0.708.
    EXPECT_NEAR(marks[20]->position, std::sqrt(std::pow(10.0, -6.0 / 20.0)), 1e-12) << "-6 dB";
}

// The gain-reduction scale: automatic steps, the grid through 0 dB, reversed and empty ranges.
TEST_F(TwPeakMeterTest, LogarithmicScaleColumnMarks) {
    constexpr double NaN = std::numeric_limits<double>::quiet_NaN();
    struct Case {
        double minimum, maximum, step;
        std::vector<const char*> labels;
    };
    const Case cases[] = {
        {-20, 0, 0, {"-20 dB", "-15 dB", "-10 dB", "-5 dB", "0 dB"}},
        {-30, 0, 0, {"-24 dB", "-16 dB", "-8 dB", "0 dB"}}, // step 7.5 rounds up to 8
        {-25, 6, 6, {"-24 dB", "-18 dB", "-12 dB", "-6 dB", "0 dB", "6 dB"}},
        {-12, -2, 5, {"-12 dB", "-7 dB", "-2 dB"}}, // no 0 in the range: no grid shift
        {0, -20, 0, {}},                            // reversed
        {0, -20, 5, {}},
        {-10, -10, 0, {}}, // empty: the automatic step is 0
        {NaN, 0, 5, {}},
    };
    // The grid goes through 0 dB when the range contains it, so a range from -25 with step 6
    // starts at -24. Reversed, empty or NaN ranges must give no marks at all.
    for (const Case& c : cases) {
        // Names the range in a failure message, since all cases share the checks below.
        SCOPED_TRACE(testing::Message() << c.minimum << " to " << c.maximum << " step " << c.step);
        auto* scale = static_cast<TwPeakMeter::AxisdBLogarithmic*>(
            CreateAxisdBLogarithmic(&window, false, true, c.minimum, c.maximum, c.step));
        const auto& marks = scale->GetRenderer().GetMarks();
        // Stops here on a mismatch, because the loop indexes both lists together.
        ASSERT_EQ(marks.size(), c.labels.size());
        for (std::size_t i = 0; i < marks.size(); ++i) {
            EXPECT_EQ(marks[i]->label, TwString(c.labels[i])) << i;
            EXPECT_GE(marks[i]->position, 0.0);
            EXPECT_LE(marks[i]->position, 1.0);
        }
        if (!marks.empty()) {
            EXPECT_EQ(marks.back()->position, 1.0) << "the maximum's mark ends the axis";
        }
        EXPECT_EQ(scale->GetNameRow()->GetMinClientSize().x, TwPeakMeter::AxisBase::NameWidth)
            << "labels with a unit need the full width";
        // The column is a child of the window that all cases share, so it is removed before the
        // next one is created.
        delete scale;
    }
    // The last argument turns the unit off, so the label is "-24" instead of "-24 dB" and the
    // narrower column is enough.
    TwPeakMeter::AxisdBLogarithmic plain(&window, false, false, -24, 24, 6, false);
    EXPECT_EQ(plain.GetRenderer().GetMarks().front()->label, TwString("-24"));
    EXPECT_EQ(plain.GetNameRow()->GetMinClientSize().x, TwPeakMeter::AxisBase::CompactNameWidth);
}

// The audio thread feeds and refreshes while the GUI thread paints the bars and the value box:
// the values cross through atomics only.
TEST_F(TwPeakMeterTest, FeedBesideThePaint) {
    group.SetSampleRate(Rate);
    TwPeakMeter::PeakMeter& in = *meterSet.CreatePeakMeter(&window, 0, "In");
    in.GetBar(0)->SetPositionValue({0, 0});
    in.GetBar(0)->SetSizeValue({4, 100});
    window.UpdateClipRects();
    // Two flags cross the threads: painted tells the feed that it may start, done tells the paint
    // loop that it may stop.
    std::atomic<bool> done{false};
    std::atomic<bool> painted{false};
    std::thread audio([&] {
        // The feed starts once the first paint has run (or after a bounded wait), so the two
        // overlap however fast the blocks go.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        // The time limit keeps the thread from waiting forever if no paint happens.
        while (!painted && std::chrono::steady_clock::now() < deadline) {
            std::this_thread::yield();
        }
        std::vector<float> samples(Block);
        for (int block = 0; block < 3000; ++block) {
            for (int i = 0; i < Block; ++i) {
                // A block is constant, and its level climbs from 0 to 39 * 0.025 = 0.975 before
                // starting over, so the shown values keep changing while they are painted.
                samples[static_cast<std::size_t>(i)] = static_cast<float>((block % 40) * 0.025);
            }
            in.FeedSignal(0, samples.data(), Block);
            in.FeedSignal(1, samples.data(), Block);
            in.EndBlock();
        }
        // Set after the last EndBlock, so the painting goes on until the whole feed is over.
        done = true;
    });
    int paints = 0;
    TwDrawer sink;
    // The body runs before the first test of done, so at least one paint happens and releases the
    // waiting feed.
    do {
        in.GetBar(0)->DrawContents(sink);
        in.GetValueBox()->GetShownText();
        ++paints;
        painted = true;
    } while (!done);
    // The thread uses locals by reference and must end before they do. Nothing between its start
    // and this join may leave the test early: destroying a std::thread that is still joinable ends
    // the program.
    audio.join();
    EXPECT_GT(paints, 0);
    // The samples are floats, so 0.975 is met to float precision.
    EXPECT_NEAR(in.GetMaximum(0), 0.975, 1e-6);
}

} // namespace

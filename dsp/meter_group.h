// TwAdapterMeterGroup: the meters an editor shows and the window of channels they show, with the
// small interfaces through which the adapter feeds the meters and asks for their repaint.
#pragma once

#include <atomic>

class TwObject;
class TwAdapterMeterGroup;

// One meter item of the editor (input, output, gain reduction or loudness). The editor creates
// it; the audio thread feeds it through the noexcept operations, which allocate, lock and throw
// nothing.
class TwAdapterPeakMeter {
public:
    virtual ~TwAdapterPeakMeter() = default;
    // GUI thread (under the editor and processing locks).
    virtual void SetChannelCount(int channels) = 0;
    // Binds the meter to the group whose window of channels it shows.
    virtual void SetSampleRate(double sampleRate, TwAdapterMeterGroup* group) = 0;
    virtual void Reset() = 0;
    // audio thread: a channel's peak of this block (input meter).
    virtual void FeedPeak(int channel, double peak, int frames) noexcept = 0;
    // audio thread: a channel's samples; the meter computes its own peak (output meter).
    virtual void FeedSignal(int channel, const float* samples, int frames) noexcept = 0;
    // audio thread: a channel's gain-reduction factor of this block (gain-reduction meter).
    virtual void FeedGainReduction(int channel, double factor, int frames) noexcept = 0;
    // audio thread: all channels of the block are fed; the meter stores what it shows next.
    virtual void EndBlock() noexcept = 0;
};

// The control invalidator of the meter group: marks the meters' area dirty for the GUI side.
class TwAdapterMeterInvalidator {
public:
    virtual ~TwAdapterMeterInvalidator() = default;
    // Whether a window system exists and the invalidator watches a control.
    virtual bool IsWatching() const noexcept = 0;
    // Any thread, no allocation: the whole area is repainted on the next GUI pass.
    virtual void InvalidateAll() noexcept = 0;
};

// The meters and the window of channels they show. The meters and the invalidator are the
// editor's (borrowed, null without an editor); the window survives editor close. Written on the
// GUI thread under the plug-in's processing lock, read by the audio thread under it.
class TwAdapterMeterGroup {
public:
    static constexpr int InputMeter = 0;
    static constexpr int OutputMeter = 1;
    static constexpr int GainReductionMeter = 2;
    static constexpr int MeterCount = 3;
    // The most channels a meter shows in any build.
    static constexpr int MaximumShownChannels = 8;

    // `channels` is the most bars a meter of this group shows (8; 2 in the stereo expander),
    // held within 1 and MaximumShownChannels.
    explicit TwAdapterMeterGroup(int channels = MaximumShownChannels) noexcept;

    // The meters are fed only while this holds.
    bool IsActive() const noexcept { return invalidator != nullptr && invalidator->IsWatching(); }

    // totalChannels = the count (negative: 0), the first shown channel clamped to
    // [0, max(0, total - maximumBars)], shownChannels = min(total, maximumBars); every meter gets
    // the shown count and the invalidator marks everything dirty.
    void SetChannelCount(int channels);
    // A rate within 1e-50 of the current one, or NaN, changes nothing; otherwise every meter
    // gets the rate and is bound to this group.
    void SetSampleRate(double rate);
    // Channel-window choice of a meter's channel menu: a first channel within
    // [0, totalChannels) is taken as it stands (the next SetChannelCount clamps it); others are
    // ignored. False when ignored.
    bool ChooseFirstChannel(int channel) noexcept;

    TwAdapterPeakMeter* meters[MeterCount] = {};
    TwAdapterMeterInvalidator* invalidator = nullptr;
    TwObject* container = nullptr; // the control that holds the meters (editor shell)
    double sampleRate = 0.0;       // last rate given to the meters
    int maximumBars;               // the most bars a meter shows, 1 to MaximumShownChannels
    int shownChannels;             // never more than maximumBars
    int totalChannels;
    // Chosen by a channel menu on the GUI thread without the processing lock, read once per
    // block by the audio thread: a lone value, so relaxed loads and stores suffice.
    std::atomic<int> firstShownChannel{0};
};

// TwPeakMeter: the meter set of a plug-in's meters panel, and its meter items: the common item
// frame, the peak meter and the gain-reduction meters.
#pragma once

#include "controls/basic/button.h"
#include "controls/basic/static_controls.h"
#include "dsp/meter_group.h"
#include "graphs/meters/bar_meter.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <vector>

class TwControlInvalidator;

// One entry of a meter's context menu: caption, help text, the value the choice hands back and
// whether it shows the "checkboxon" icon ("checkboxoff" otherwise).
struct TwMeterMenuEntry {
    TwString caption;
    TwString help;
    int value = 0;
    bool checked = false;
};

// The meter set: works on the adapter's meter group (or one its owner keeps, as the analyzer
// does), which it borrows and which outlives it. Creating an item stores it in the group, binds
// it and gives it the group's shown channels and sample rate; SetPanel makes the invalidator
// that watches the meters panel, so that the adapter feeds the meters. GUI thread, under the
// plug-in's processing lock wherever the group is touched (the audio thread reads it).
class TwPeakMeter {
public:
    class Item;
    class PeakMeter;
    class GainReductionMeter;
    class GainReductionMeterLogarithmic;
    class LoudnessMeterITU1770;
    class AxisBase;
    class AxisdB;
    class AxisdBLogarithmic;

    // The most bars an item has.
    static constexpr int MaximumBars = TwAdapterMeterGroup::MaximumShownChannels;

    explicit TwPeakMeter(TwAdapterMeterGroup& group) noexcept;
    // Detaches from the group (Detach).
    ~TwPeakMeter();
    TwPeakMeter(const TwPeakMeter&) = delete;
    TwPeakMeter& operator=(const TwPeakMeter&) = delete;

    // Watches the panel with a new invalidator (null: none); the group's container becomes the
    // panel. The panel must outlive the watch: call SetPanel(nullptr) or Detach before it goes.
    void SetPanel(TwControl* panel);
    // Clears the group's items, invalidator and container (the editor closes); the group's
    // channel window and rate stay.
    void Detach() noexcept;

    void SetChannelCount(int total) { group.SetChannelCount(total); }
    void SetSampleRate(double rate) { group.SetSampleRate(rate); }

    // The item factories: a new child of the parent stored as item `index` of the group
    // (indices outside the group store nothing), bound to the group, given its shown channels
    // and sample rate.
    PeakMeter* CreatePeakMeter(TwControl* parent, int index, const TwString& name);
    GainReductionMeterLogarithmic* CreateGainReductionMeterLogarithmic(TwControl* parent, int index,
                                                                       const TwString& name,
                                                                       double minimumDb,
                                                                       TwStdColor::Value colour);
    LoudnessMeterITU1770* CreateLoudnessMeter(TwControl* parent, int index, const TwString& name);

    // The channel windows a channel menu offers: none while every channel is shown, else one
    // entry per first channel i = 0 ... total - shown, "Show channels " with the one-based
    // numbers i + 1 ... i + shown joined by " & ", value i, checked at the current window.
    static std::vector<TwMeterMenuEntry> FillChannelMenu(const TwAdapterMeterGroup& group);

    TwAdapterMeterGroup& GetGroup() noexcept { return group; }
    TwControlInvalidator* GetInvalidator() const noexcept;

private:
    class PanelInvalidator;

    void Register(Item* item, int index);

    TwAdapterMeterGroup& group;
    std::unique_ptr<PanelInvalidator> invalidator;
};

// The value box under a meter's bars: a button without background that shows its item's
// value as text. The audio thread only stores the value; the text is made here, on the GUI
// thread, when the box paints a value other than the one it last showed.
class TwMeterValueBox final : public TwButton {
public:
    TwMeterValueBox(TwPeakMeter::Item& item, const TwString& name);
    void DrawContents(TwDrawer& drawer) override;
    // The text the box shows now (made from the item's current value). GUI thread.
    TwString GetShownText();

private:
    void UpdateText();

    TwPeakMeter::Item& item;
    double shownValue = 0.0;
    bool shown = false;
};

// The frame every meter shares: an optional name at the top, the value box at the bottom and
// up to MaximumBars bars between them. An item is owned by the editor's control tree; it binds
// to a group through SetSampleRate and leaves the group's item slot on destruction.
//
// Threads: construction, the menu and ResetMaximum run on the GUI thread; SetChannelCount,
// SetSampleRate and Reset on the GUI thread under the processing lock; the Process and Feed
// operations and RefreshMeter on the audio thread (noexcept, no allocation, no lock).
class TwPeakMeter::Item : public TwPanel, public TwAdapterPeakMeter {
public:
    Item(TwControl* parent, const TwString& name);
    ~Item() override;

    // ---- the item's operations ----

    // GUI thread: every maximum back to 0.
    virtual void ResetMaximum();
    // GUI thread: the channel menu's entries as a popup menu at the mouse cursor (TwShowKeptMenu
    // under TwMeterMenuTag), "checkboxon" at the current entry and "checkboxoff" at the others;
    // a choice goes to ChooseMenuEntry. Nothing without entries. The point (the item's
    // coordinates of the click) is where a derived item may place its own menu.
    virtual void ShowChannelMenu(TwPoint at);
    // GUI thread: the choice of a menu entry with this value. The channel menu moves the
    // group's first shown channel.
    virtual void ChooseMenuEntry(int value);
    // The entries ShowChannelMenu shows.
    virtual std::vector<TwMeterMenuEntry> GetMenuEntries();
    // Per-rate constants of the shown channels.
    virtual void ApplySampleRate(double rate) = 0;
    // channelCount = count; bars below it shown, the others hidden; the minimal size again.
    void SetChannelCount(int count) override;
    // Decibel text of the amplitude ("silence" below 1e-50; two decimals below 10 dB in
    // magnitude, else one; no unit).
    virtual TwString FormatValue(double value);
    // audio thread: a bar's block peak amplitude (or gain factor) over n frames.
    virtual void ProcessPeak(int bar, double peak, int frames) noexcept;
    // audio thread: ProcessPeak with the block peak of the samples (0 for none).
    virtual void ProcessBlock(int bar, const float* samples, int frames) noexcept;
    virtual void ProcessSecondaryPeak(int bar, double peak, int frames) noexcept;
    virtual void ProcessSecondaryBlock(int bar, const float* samples, int frames) noexcept;
    // audio thread: stores what the bars and the value box show next (the value box's value is
    // maximum 0).
    virtual void RefreshMeter() noexcept;

    // ---- the adapter's feed ----

    void SetSampleRate(double rate, TwAdapterMeterGroup* group) final;
    void FeedPeak(int bar, double peak, int frames) noexcept final;
    void FeedSignal(int bar, const float* samples, int frames) noexcept final;
    void FeedGainReduction(int bar, double factor, int frames) noexcept final;
    void EndBlock() noexcept final;

    // ---- state ----

    // The value the value box shows (any thread).
    double GetShownValue() const noexcept { return shownValue.load(std::memory_order_relaxed); }
    double GetMaximum(int index) const noexcept;
    int GetChannelCount() const noexcept { return channelCount; }
    TwBarMeter* GetBar(int index) const noexcept;
    TwMeterValueBox* GetValueBox() const noexcept { return valueBox; }
    TwAdapterMeterGroup* GetMeterGroup() const noexcept { return meterGroup; }
    void BindMeterGroup(TwAdapterMeterGroup* group) noexcept { meterGroup = group; }

protected:
    // The children: the name static (when the name is not empty), the value box and the bars.
    void CreateContents(const TwString& name, int barCount);
    // maximum[index] = max(maximum[index], value) (audio thread).
    void RaiseMaximum(int index, double value) noexcept;
    void SetMaximum(int index, double value) noexcept;
    void ClearMaxima() noexcept;

    int channelCount = MaximumBars;

private:
    void OnValueBoxClick(const TwOnClickParams& params);
    void OnRightClick(const TwOnClickParams& params);

    TwBarMeter* bars[MaximumBars] = {};
    TwMeterValueBox* valueBox = nullptr;
    std::atomic<double> maximum[MaximumBars] = {};
    std::atomic<double> shownValue{0.0};
    TwAdapterMeterGroup* meterGroup = nullptr;
};

// The ballistics shared by the peak and gain-reduction meters, per bar: instant rise,
// exponential fall of the squared amount, and a held peak that drops after the hold length.
struct TwMeterBallistics {
    // One-sample fall factor and hold length before any sample rate is known.
    static constexpr double InitialDecaySamples = 256.0;
    static constexpr int InitialHoldLength = 256;

    double level = 0.0; // smoothed squared amount
    double decay;       // one-sample fall factor r
    double peak = 0.0;  // held amount
    int holdCounter = 0;
    int holdLength = InitialHoldLength;
    // decay^blockFrames of the last block length: hosts repeat one block size, so the power is
    // computed once per size instead of once per block.
    int blockFrames = -1;
    double blockDecay = 1.0;

    TwMeterBallistics() noexcept;
    // T = 0.3 s in samples; decay = exp(-1/T) (0 for T <= 1e-50), hold two seconds.
    void SetSampleRate(double rate) noexcept;
    // level = max(x^2, decay^n level) + 1e-15; the peak rises to x, or drops to x after the
    // hold length has passed.
    void Process(double x, int frames) noexcept;
    void Reset() noexcept;
};

// Input and output meters: one bar per channel with a level bar and a peak marker, both
// "shape" up to 0.9 and "red" above it.
class TwPeakMeter::PeakMeter : public TwPeakMeter::Item {
public:
    static constexpr double ColourThreshold = 0.9;

    PeakMeter(TwControl* parent, const TwString& name);

    void ApplySampleRate(double rate) override;
    void Reset() override;
    void ProcessPeak(int bar, double peak, int frames) noexcept override;
    void RefreshMeter() noexcept override;

    const TwMeterBallistics& GetBallistics(int bar) const noexcept { return channels[bar]; }
    const TwBarMeter::Range2Colors& GetLevelRange(int bar) const noexcept {
        return levelRanges[bar];
    }
    const TwBarMeter::Range2Colors& GetPeakRange(int bar) const noexcept { return peakRanges[bar]; }

private:
    TwMeterBallistics channels[MaximumBars];
    TwBarMeter::Range2Colors levelRanges[MaximumBars];
    TwBarMeter::Range2Colors peakRanges[MaximumBars];
};

// Gain reduction on the square-root amplitude scale: bars hang from the top down to the
// smoothed gain, the marker sits at the deepest recent gain; maximum 0 is the deepest
// reduction since the last click.
class TwPeakMeter::GainReductionMeter : public TwPeakMeter::Item {
public:
    GainReductionMeter(TwControl* parent, const TwString& name, TwStdColor::Value colour);

    void ApplySampleRate(double rate) override;
    // The ballistics only; the maximum stays until a click.
    void Reset() override;
    // The decibel text of the gain 1 - value.
    TwString FormatValue(double value) override;
    // x is the gain factor: the amount g = max(0, 1 - x) goes through the ballistics.
    void ProcessPeak(int bar, double peak, int frames) noexcept override;
    void RefreshMeter() noexcept override;

    const TwMeterBallistics& GetBallistics(int bar) const noexcept { return channels[bar]; }
    const TwBarMeter::RangeColor& GetBarRange(int bar) const noexcept { return barRanges[bar]; }
    const TwBarMeter::RangeColor& GetMarkerRange(int bar) const noexcept {
        return markerRanges[bar];
    }

protected:
    // The bar position of a gain factor.
    virtual double GainPosition(double gain) const noexcept;

private:
    TwMeterBallistics channels[MaximumBars];
    TwBarMeter::RangeColor barRanges[MaximumBars];
    TwBarMeter::RangeColor markerRanges[MaximumBars];
};

// Gain reduction on a linear decibel scale from minimumDb (bottom) to 0 dB (top).
class TwPeakMeter::GainReductionMeterLogarithmic final : public TwPeakMeter::GainReductionMeter {
public:
    GainReductionMeterLogarithmic(TwControl* parent, const TwString& name, TwStdColor::Value colour)
        : GainReductionMeter(parent, name, colour) {}

    double minimumDb = -20.0;

protected:
    // (20 log10(gain) - minimumDb) / -minimumDb within [0, 1]; 0 for a gain of 0 or below.
    double GainPosition(double gain) const noexcept override;
};

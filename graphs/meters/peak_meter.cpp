// The meter set, the item frame with its value box and channel menu, the peak meter and the
// gain-reduction meters.
#include "graphs/meters/peak_meter.h"

#include "controls/core/control_invalidator.h"
#include "controls/layouts/client_layout.h"
#include "controls/layouts/side_layout.h"
#include "controls/lists/menu.h"
#include "controls/lists/menu_presenters.h"
#include "dsp/vector.h"
#include "foundation/core/report.h"
#include "foundation/string/conversion.h"
#include "windows/text_layout.h"
#include "xml/values/content.h"
#include "xml/values/physical.h"

#include <algorithm>
#include <cmath>

namespace {

// Added to each level so that a silent meter settles just above 0 instead of underflowing
// (the single-precision constant 1e-15, widened).
const double LevelOffset = static_cast<double>(1e-15f);
// Fall time constant and hold time of the ballistics, in seconds.
constexpr double FallSeconds = 0.3;
// Hold time in seconds of the peak marker. SetSampleRate turns it into a sample count, 96000 at 48
// kHz.
constexpr double HoldSeconds = 2.0;
// Fall times of at most this many samples get a decay of 0, which keeps the division in
// SetSampleRate away from zero.
constexpr double RateFloor = 1e-50;
// A block peak above this (an infinite sample among them) is metered as this: the bar shows
// full scale and falls back within seconds instead of staying at infinity.
constexpr double LargestMeteredAmplitude = 1000.0;

// The value box: one blank until a value is shown, 32 x 16 pixels at least.
constexpr std::int32_t ValueBoxWidth = 32;
constexpr std::int32_t ValueBoxHeight = 16;
// Horizontal layout ratio of the value box; its vertical ratio is 0.
constexpr int ValueBoxRatioX = 100;

// A NaN amount counts as none; a huge one as the largest metered one.
double SanitiseAmount(double value) noexcept {
    // NaN needs its own test: it fails the comparison with 0 and would pass through std::min
    // unchanged.
    if (std::isnan(value) || value < 0.0) {
        return 0.0;
    }
    return std::min(value, LargestMeteredAmplitude);
}

} // namespace

// ---- the meter set ----

class TwPeakMeter::PanelInvalidator final : public TwAdapterMeterInvalidator {
public:
    // Wraps the panel's control invalidator behind the interface that the meter group calls.
    // TwPeakMeter owns this object, and the group holds a plain pointer to it.
    explicit PanelInvalidator(TwControl* panel)
        : invalidator(std::make_unique<TwControlInvalidator>(panel)) {}

    // True only while the windows object exists and the invalidator still has a control.
    bool IsWatching() const noexcept override {
        return TwControl::GetWindows() != nullptr && invalidator->GetControl() != nullptr;
    }
    void InvalidateAll() noexcept override { invalidator->InvalidateAll(); }

    TwControlInvalidator* Get() const noexcept { return invalidator.get(); }

private:
    std::unique_ptr<TwControlInvalidator> invalidator;
};

// Keeps a reference to the group, and the destructor writes to it through Detach, so the group
// must outlive this object.
TwPeakMeter::TwPeakMeter(TwAdapterMeterGroup& group) noexcept : group(group) {}

TwPeakMeter::~TwPeakMeter() {
    Detach();
}

// Replaces the panel that the group invalidates. The group's raw pointers are cleared before the
// old invalidator is destroyed, so they don't point to a freed object in between. Passing null
// just disconnects the panel; the registered meters stay in their slots.
void TwPeakMeter::SetPanel(TwControl* panel) {
    group.invalidator = nullptr;
    group.container = nullptr;
    invalidator.reset();
    if (panel != nullptr) {
        invalidator = std::make_unique<PanelInvalidator>(panel);
        group.invalidator = invalidator.get();
        group.container = panel;
    }
}

// Empties every slot and drops the panel. A repeated call finds null slots and does nothing
// further, so the destructor may run it after an explicit Detach.
void TwPeakMeter::Detach() noexcept {
    for (TwAdapterPeakMeter*& meter : group.meters) {
        // The slots hold the adapter's base type, and only an Item has a group binding to undo. A
        // meter of another type is simply taken out of its slot.
        if (auto* item = dynamic_cast<Item*>(meter)) {
            item->BindMeterGroup(nullptr);
        }
        meter = nullptr;
    }
    group.invalidator = nullptr;
    group.container = nullptr;
    invalidator.reset();
}

TwControlInvalidator* TwPeakMeter::GetInvalidator() const noexcept {
    return invalidator != nullptr ? invalidator->Get() : nullptr;
}

// Connects a new item to the group. It must be fully constructed, because SetSampleRate ends in
// the virtual ApplySampleRate.
void TwPeakMeter::Register(Item* item, int index) {
    // An index outside the slots still gets the item bound and configured, but the group then
    // holds no pointer to it.
    if (index >= 0 && index < TwAdapterMeterGroup::MeterCount) {
        group.meters[index] = item;
    }
    item->BindMeterGroup(&group);
    // The channel count goes first: ApplySampleRate in the peak and gain-reduction meters visits
    // only the bars below channelCount, so the opposite order would set up the ballistics for the
    // previous count.
    item->SetChannelCount(group.shownChannels);
    item->SetSampleRate(group.sampleRate, &group);
}

TwPeakMeter::PeakMeter* TwPeakMeter::CreatePeakMeter(TwControl* parent, int index,
                                                     const TwString& name) {
    auto* meter = new PeakMeter(parent, name); // owned by the parent
    Register(meter, index);
    return meter;
}

TwPeakMeter::GainReductionMeterLogarithmic*
TwPeakMeter::CreateGainReductionMeterLogarithmic(TwControl* parent, int index, const TwString& name,
                                                 double minimumDb, TwStdColor::Value colour) {
    auto* meter = new GainReductionMeterLogarithmic(parent, name, colour);
    // Set before Register puts the meter into the group, so the scale minimum is in place by the
    // time the group can reach the meter.
    meter->minimumDb = minimumDb;
    Register(meter, index);
    return meter;
}

// Builds one entry for each run of adjacent channels that fits the shown count. With 6 channels in
// total and 2 shown, first runs from 0 to 4 and gives five entries, from "1 & 2" to "5 & 6".
std::vector<TwMeterMenuEntry> TwPeakMeter::FillChannelMenu(const TwAdapterMeterGroup& group) {
    std::vector<TwMeterMenuEntry> entries;
    const int shown = group.shownChannels;
    const int total = group.totalChannels;
    // With all channels shown there is nothing to choose. The empty list makes ShowChannelMenu
    // return without opening a menu.
    if (shown >= total) {
        return entries;
    }
    const TwString prefix = TranslateText("Show channels ", TwString());
    for (int first = 0; first <= total - shown; ++first) {
        TwMeterMenuEntry entry;
        entry.caption = prefix;
        for (int k = 0; k < shown; ++k) {
            if (k > 0) {
                entry.caption += " & ";
            }
            entry.caption += Int64ToString(first + k + 1);
        }
        // The value counts channels from 0 while the caption counts from 1. ChooseMenuEntry hands
        // this value back to the group as the first channel.
        entry.value = first;
        entry.checked = first == group.firstShownChannel.load(std::memory_order_relaxed);
        entries.push_back(std::move(entry));
    }
    return entries;
}

// ---- the value box ----

TwMeterValueBox::TwMeterValueBox(TwPeakMeter::Item& item, const TwString& name)
    : TwButton(&item, name, TwContentRef::FromText(" ", TwTextAlignMiddleLine)), item(item) {}

// Formats the item's value only when it differs from the one last shown. The shown flag forces the
// first call through, whatever shownValue holds at that time.
void TwMeterValueBox::UpdateText() {
    const double value = item.GetShownValue();
    // NaN never equals itself: compare the bits' meaning through isnan as well.
    if (shown && (value == shownValue || (std::isnan(value) && std::isnan(shownValue)))) {
        return;
    }
    shown = true;
    shownValue = value;
    SetContentUnlocked(TwContentRef::FromText(item.FormatValue(value), TwTextAlignMiddleLine));
}

// The text is brought up to date while drawing, so whoever stores a new value need not format
// strings.
void TwMeterValueBox::DrawContents(TwDrawer& drawer) {
    UpdateText();
    TwButton::DrawContents(drawer);
}

// Updates first, so the caller gets the text of the current value even if the box has not been
// drawn since it changed.
TwString TwMeterValueBox::GetShownText() {
    UpdateText();
    return GetContent().GetText();
}

// ---- the item frame ----

TwPeakMeter::Item::Item(TwControl* parent, const TwString& name) : TwPanel(parent, name, false) {
    SetLayoutRatio({0, GetLayoutRatio().y});
}

// The item does not store its slot index, so it searches the slots for itself. This keeps the
// group from holding a pointer to a destroyed meter; an item without a group has nothing to
// remove.
TwPeakMeter::Item::~Item() {
    if (meterGroup != nullptr) {
        for (TwAdapterPeakMeter*& meter : meterGroup->meters) {
            if (meter == this) {
                meter = nullptr;
            }
        }
    }
}

// Builds the optional name label, the value box and the row of bars. Derived constructors call
// this before they use GetBar, which has no bars to return until then.
void TwPeakMeter::Item::CreateContents(const TwString& name, int barCount) {
    if (!name.IsEmpty()) {
        auto* label =
            new TwStatic(this, "name", TwContentRef::FromText(name, TwTextAlignMiddleLine));
        auto* top = new TwLayoutTop(this); // owned by the layout stack it pushed itself onto
        top->AddControl(label);
    }
    valueBox = new TwMeterValueBox(*this, "Content");
    valueBox->SetButtonBackground(false);
    valueBox->SetFontValue(TwStdFont::Small);
    valueBox->SetMinClientSize({ValueBoxWidth, ValueBoxHeight});
    valueBox->SetLayoutRatio({ValueBoxRatioX, 0});
    auto* bottom = new TwLayoutBottom(this);
    bottom->AddControl(valueBox);
    // A click on the box resets the maxima. A right click on the box or on a bar opens the same
    // menu.
    valueBox->clickEvent.AddHandler(this, &Item::OnValueBoxClick);
    valueBox->GetRightClickEvent().AddHandler(this, &Item::OnRightClick);

    auto* row = new TwLayoutHorizontal(this);
    // Bounded by the size of the bars array. Entries from count upwards get no bar, which is why
    // SetChannelCount tests for null.
    const int count = std::clamp(barCount, 0, MaximumBars);
    for (int i = 0; i < count; ++i) {
        TwString barName("Channel");
        barName += Int64ToString(i);
        bars[i] = new TwBarMeter(this, barName, false, false);
        bars[i]->GetRightClickEvent().AddHandler(this, &Item::OnRightClick);
        row->AddControl(bars[i]);
    }
}

void TwPeakMeter::Item::OnValueBoxClick(const TwOnClickParams&) {
    ResetMaximum();
    valueBox->Invalidate();
}

void TwPeakMeter::Item::OnRightClick(const TwOnClickParams& params) {
    ShowChannelMenu(
        {static_cast<std::int32_t>(params.word2), static_cast<std::int32_t>(params.word3)});
}

void TwPeakMeter::Item::ResetMaximum() {
    ClearMaxima();
}

std::vector<TwMeterMenuEntry> TwPeakMeter::Item::GetMenuEntries() {
    if (meterGroup == nullptr) {
        return {};
    }
    return FillChannelMenu(*meterGroup);
}

// Opens the menu from GetMenuEntries, so a meter with its own modes changes the menu by overriding
// that and ChooseMenuEntry. The position is not used here. The filling callback borrows the local
// entries and so must run before this function returns; the choosing callback needs only the item
// and the value.
void TwPeakMeter::Item::ShowChannelMenu(TwPoint) {
    const std::vector<TwMeterMenuEntry> entries = GetMenuEntries();
    if (entries.empty()) {
        return;
    }
    TwShowKeptMenu(
        *this, TwMeterMenuTag,
        [&entries](TwMenu& menu) {
            for (const TwMeterMenuEntry& entry : entries) {
                const std::int32_t icon =
                    entry.checked ? TwStdIcon::CheckBoxOn : TwStdIcon::CheckBoxOff;
                // An entry with a help text shows it under its caption.
                auto* item = entry.help.IsEmpty()
                                 ? new TwMenuItem(entry.caption, icon, entry.value)
                                 : new TwMenuItem(entry.caption, entry.help, icon, entry.value);
                menu.AddItem(item);
            }
        },
        [this](std::int32_t value) { ChooseMenuEntry(value); });
}

void TwPeakMeter::Item::ChooseMenuEntry(int value) {
    if (meterGroup != nullptr) {
        meterGroup->ChooseFirstChannel(value);
    }
}

// Shows the first count bars and hides the others without destroying them, so a later, larger
// count can bring them back. The minimal size is updated last, once the visibility is settled.
void TwPeakMeter::Item::SetChannelCount(int count) {
    channelCount = std::clamp(count, 0, MaximumBars);
    for (int i = 0; i < MaximumBars; ++i) {
        if (bars[i] != nullptr) {
            bars[i]->SetVisible(i < channelCount);
        }
    }
    UpdateMinimalSize();
}

void TwPeakMeter::Item::SetSampleRate(double rate, TwAdapterMeterGroup* group) {
    // The group is stored before ApplySampleRate runs, so an override already sees the new one.
    meterGroup = group;
    ApplySampleRate(rate);
}

TwString TwPeakMeter::Item::FormatValue(double value) {
    return FormatDecibelNumber(value);
}

void TwPeakMeter::Item::ProcessPeak(int, double, int) noexcept {}

// Reduces the block to its largest absolute sample. A null pointer counts as silence but is still
// passed on with its frame count, so that falling and holding go on over that time.
void TwPeakMeter::Item::ProcessBlock(int bar, const float* samples, int frames) noexcept {
    const double peak =
        samples != nullptr && frames > 0 ? static_cast<double>(MaxAbs(samples, frames)) : 0.0;
    ProcessPeak(bar, peak, frames);
}

void TwPeakMeter::Item::ProcessSecondaryPeak(int, double, int) noexcept {}

void TwPeakMeter::Item::ProcessSecondaryBlock(int bar, const float* samples, int frames) noexcept {
    const double peak =
        samples != nullptr && frames > 0 ? static_cast<double>(MaxAbs(samples, frames)) : 0.0;
    ProcessSecondaryPeak(bar, peak, frames);
}

// Copies maximum 0 into the value for the box. Cleared maxima therefore reach shownValue at the
// next refresh.
void TwPeakMeter::Item::RefreshMeter() noexcept {
    shownValue.store(maximum[0].load(std::memory_order_relaxed), std::memory_order_relaxed);
}

void TwPeakMeter::Item::FeedPeak(int bar, double peak, int frames) noexcept {
    ProcessPeak(bar, peak, frames);
}

void TwPeakMeter::Item::FeedSignal(int bar, const float* samples, int frames) noexcept {
    ProcessBlock(bar, samples, frames);
}

// Uses the same entry as a peak, so in the gain-reduction meters the peak argument of ProcessPeak
// is a gain factor, with 1 for no reduction.
void TwPeakMeter::Item::FeedGainReduction(int bar, double factor, int frames) noexcept {
    ProcessPeak(bar, factor, frames);
}

void TwPeakMeter::Item::EndBlock() noexcept {
    RefreshMeter();
}

double TwPeakMeter::Item::GetMaximum(int index) const noexcept {
    return index >= 0 && index < MaximumBars ? maximum[index].load(std::memory_order_relaxed) : 0.0;
}

TwBarMeter* TwPeakMeter::Item::GetBar(int index) const noexcept {
    return index >= 0 && index < MaximumBars ? bars[index] : nullptr;
}

void TwPeakMeter::Item::RaiseMaximum(int index, double value) noexcept {
    std::atomic<double>& cell = maximum[index];
    // A NaN fails this comparison and leaves the cell as it was.
    if (value > cell.load(std::memory_order_relaxed)) {
        cell.store(value, std::memory_order_relaxed);
    }
}

void TwPeakMeter::Item::SetMaximum(int index, double value) noexcept {
    maximum[index].store(value, std::memory_order_relaxed);
}

void TwPeakMeter::Item::ClearMaxima() noexcept {
    for (std::atomic<double>& cell : maximum) {
        cell.store(0.0, std::memory_order_relaxed);
    }
}

// ---- ballistics ----

TwMeterBallistics::TwMeterBallistics() noexcept : decay(std::exp(-1.0 / InitialDecaySamples)) {}

// Derives the decay per sample and the hold length. At 48 kHz the fall constant is 0.3 * 48000 =
// 14400 samples, so the decay is exp(-1/14400). It applies to the squared level, so the amplitude
// takes 0.6 s to fall by the same factor.
void TwMeterBallistics::SetSampleRate(double rate) noexcept {
    const double samples = FallSeconds * rate;
    decay = std::fabs(samples) <= RateFloor ? 0.0 : std::exp(-1.0 / samples);
    // Process never uses a negative frame count, so -1 matches no block and forces blockDecay to
    // be recomputed from the new decay.
    blockFrames = -1;
    const double hold = HoldSeconds * rate;
    // Truncated; a rate beyond the int range holds for the longest count.
    holdLength = hold >= 2147483647.0 ? 2147483647 : hold > 0.0 ? static_cast<int>(hold) : 0;
}

// Advances by one block with peak amplitude x. The level rises at once and falls exponentially,
// while the peak is held and then dropped in one step.
void TwMeterBallistics::Process(double x, int frames) noexcept {
    const int n = std::max(frames, 0);
    // The power is recomputed only when the block size changes. Blocks of 480 frames at 48 kHz
    // give exp(-480/14400), about 0.967.
    if (n != blockFrames) {
        blockFrames = n;
        blockDecay = std::pow(decay, n);
    }
    // The level is a squared amplitude, hence x * x. Readers have to take the root to get back to
    // an amplitude.
    level = std::max(x * x, blockDecay * level) + LevelOffset;
    // Only a strictly larger value restarts the hold; an equal one lets the counter run on.
    if (x > peak) {
        peak = x;
        holdCounter = 0;
        return;
    }
    // Counts up to the hold length without overflowing.
    holdCounter = n > holdLength - holdCounter ? holdLength : holdCounter + n;
    if (holdCounter >= holdLength) {
        // After the hold the marker takes the current block's peak, which may be far lower. With a
        // hold length of 0 it follows every block.
        peak = x;
        holdCounter = 0;
    }
}

// Clears the readings but keeps the decay and hold length, so the sample rate need not be set
// again.
void TwMeterBallistics::Reset() noexcept {
    level = 0.0;
    peak = 0.0;
    holdCounter = 0;
}

// ---- peak meter ----

TwPeakMeter::PeakMeter::PeakMeter(TwControl* parent, const TwString& name) : Item(parent, name) {
    CreateContents(name, MaximumBars);
    for (int c = 0; c < MaximumBars; ++c) {
        GetBar(c)->AddRange(&levelRanges[c]);
        GetBar(c)->AddRange(&peakRanges[c]);
        levelRanges[c].threshold = ColourThreshold;
        peakRanges[c].threshold = ColourThreshold;
    }
}

void TwPeakMeter::PeakMeter::ApplySampleRate(double rate) {
    for (int c = 0; c < channelCount; ++c) {
        channels[c].SetSampleRate(rate);
    }
}

void TwPeakMeter::PeakMeter::Reset() {
    for (int c = 0; c < channelCount; ++c) {
        channels[c].Reset();
    }
    ClearMaxima();
}

// Every bar raises the same maximum 0, so the value box shows the largest peak over all channels,
// without fall or hold.
void TwPeakMeter::PeakMeter::ProcessPeak(int bar, double peak, int frames) noexcept {
    if (bar < 0 || bar >= MaximumBars) {
        return;
    }
    const double x = SanitiseAmount(peak);
    channels[bar].Process(x, frames);
    RaiseMaximum(0, x);
}

void TwPeakMeter::PeakMeter::RefreshMeter() noexcept {
    for (int c = 0; c < channelCount; ++c) {
        // Position p shows the amplitude p^2: the level is squared, so its fourth root.
        levelRanges[c].SetEndValue(std::sqrt(std::sqrt(channels[c].level)));
        // The held peak is a plain amplitude, so one root is enough. For amplitude 0.25 the level
        // is 0.0625 with fourth root 0.5, and the marker is also at 0.5. Equal start and end
        // values make the range a mark instead of a bar.
        const double marker = std::sqrt(channels[c].peak);
        peakRanges[c].SetStartValue(marker);
        peakRanges[c].SetEndValue(marker);
    }
    Item::RefreshMeter();
}

// ---- gain-reduction meters ----

TwPeakMeter::GainReductionMeter::GainReductionMeter(TwControl* parent, const TwString& name,
                                                    TwStdColor::Value colour)
    : Item(parent, name) {
    CreateContents(name, MaximumBars);
    for (int c = 0; c < MaximumBars; ++c) {
        GetBar(c)->AddRange(&barRanges[c]);
        GetBar(c)->AddRange(&markerRanges[c]);
        for (TwBarMeter::RangeColor* range : {&barRanges[c], &markerRanges[c]}) {
            // Position 1 stands for gain 1, so the meter starts out empty. RefreshMeter moves only
            // the start of the bar range; its end stays at the 1 set here, and the bar grows
            // downwards from there.
            range->SetStartValue(1.0);
            range->SetEndValue(1.0);
            range->colour.styleColor = colour;
        }
    }
}

void TwPeakMeter::GainReductionMeter::ApplySampleRate(double rate) {
    for (int c = 0; c < channelCount; ++c) {
        channels[c].SetSampleRate(rate);
    }
}

void TwPeakMeter::GainReductionMeter::Reset() {
    for (int c = 0; c < channelCount; ++c) {
        channels[c].Reset();
    }
}

TwString TwPeakMeter::GainReductionMeter::FormatValue(double value) {
    // The stored maximum is an amount of reduction, so it is turned back into a gain first: 0.75
    // becomes the gain 0.25.
    return FormatDecibelNumber(1.0 - value);
}

// Meters the reduction 1 - factor, so that the strongest reduction behaves like a peak in the
// ballistics and the maximum. Factors above 1 are clamped to no reduction.
void TwPeakMeter::GainReductionMeter::ProcessPeak(int bar, double peak, int frames) noexcept {
    if (bar < 0 || bar >= MaximumBars) {
        return;
    }
    // A NaN factor counts as no reduction; a factor of 0 or below as total reduction.
    const double g = std::isnan(peak) ? 0.0 : std::clamp(1.0 - peak, 0.0, 1.0);
    channels[bar].Process(g, frames);
    RaiseMaximum(0, g);
}

// Uses the peak meter's square-root scale: gain 0.25 lies at position 0.5. Zero, negative and NaN
// gains give 0.
double TwPeakMeter::GainReductionMeter::GainPosition(double gain) const noexcept {
    return gain > 0.0 ? std::sqrt(gain) : 0.0;
}

void TwPeakMeter::GainReductionMeter::RefreshMeter() noexcept {
    for (int c = 0; c < channelCount; ++c) {
        // The root of the level is the reduction, and 1 minus it the gain. A factor of 0.36 gives
        // reduction 0.64, level 0.4096, gain 0.36 and position 0.6, so the bar covers 0.6 to 1. At
        // total reduction LevelOffset can push the root just above 1; GainPosition answers the
        // negative gain with 0.
        barRanges[c].SetStartValue(GainPosition(1.0 - std::sqrt(channels[c].level)));
        const double marker = GainPosition(1.0 - channels[c].peak);
        markerRanges[c].SetStartValue(marker);
        markerRanges[c].SetEndValue(marker);
    }
    Item::RefreshMeter();
}

double TwPeakMeter::GainReductionMeterLogarithmic::GainPosition(double gain) const noexcept {
    // The negated comparisons also catch NaN. They keep the logarithm away from gains of 0 or
    // below and the division away from a minimum of 0.
    if (!(gain > 0.0) || !(minimumDb < 0.0)) {
        return 0.0;
    }
    // Linear in decibels from the minimum at 0 to 0 dB at 1. With a minimum of -20, gain 0.1 is
    // -20 dB and gives 0, and a gain of -10 dB gives 0.5. Values outside the scale stop at its
    // ends.
    return std::clamp((20.0 * std::log10(gain) - minimumDb) / (0.0 - minimumDb), 0.0, 1.0);
}

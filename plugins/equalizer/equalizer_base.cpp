/*
 * Keeps the equalizer's list of bands: it fills them with defaults, edits and randomizes them, and
 * tells the host about changes. The toggle, width, enable and move methods write one band under
 * the update lock, while the two change handlers send that band's parameters through the
 * automation adapter and then call Update. PublishShape copies the bands, the active filter
 * sections and the sample rate into one shape, so that a display need not read the live lists. A
 * complex division for filter arithmetic stands apart at the end.
 */
#include "plugins/equalizer/equalizer_base.h"

#include "dsp/equalizer_channel_state.h"
#include "foundation/core/exception.h"
#include "foundation/sync/lock.h"
#include "plugin/plugin.h"

#include <algorithm>
#include <cmath>

TwEqualizerBase::TwEqualizerBase() : automation(*this) {
    InitBands(false);
}

TwEqualizerBase::~TwEqualizerBase() = default;

void TwEqualizerBase::OnWindowSystem(void* windowSystem) {
    (void)windowSystem;
}

void TwEqualizerBase::Update() {}

void TwEqualizerBase::ResetSectionRunners(TwEqualizerChannelState& state) noexcept {
    state.ResetSectionRunners();
}

// Fills the write slot completely before Publish hands it over, so a shape never goes out half
// written. Both counts are limited to the room in the shape, and bands are copied by value, so
// later edits don't reach a shape already filled.
void TwEqualizerBase::PublishShape() noexcept {
    TwEqualizerShape& shape = shapes.GetWriteSlot();
    shape.bandCount = std::min(GetBandCount(), TwEqualizerShape::MaximumBands);
    for (int i = 0; i < shape.bandCount; ++i) {
        shape.bands[i] = *bands[static_cast<std::size_t>(i)];
    }
    shape.sectionCount = std::clamp(activeSectionCount, 0, SectionPoolSize);
    std::copy_n(sectionPool, shape.sectionCount, shape.sections);
    shape.sampleRate = sampleRate;
    shapes.Publish();
}

// Without force, a list that already has BandCount entries keeps its settings. In every other case
// all bands go back to their defaults, including those that were already there.
void TwEqualizerBase::InitBands(bool force) {
    if (!force && GetBandCount() == BandCount) {
        return;
    }
    // Missing entries need real objects before the resize, because growing a vector of unique_ptr
    // by resize would add null pointers that the loop below dereferences. The resize therefore
    // only ever trims.
    while (GetBandCount() < BandCount) {
        bands.push_back(std::make_unique<BandPoint>());
    }
    bands.resize(BandCount);
    for (int i = 0; i < BandCount; ++i) {
        *bands[static_cast<std::size_t>(i)] = DefaultBand(i);
    }
    // An editor opened before the first rebuild shows these bands.
    PublishShape();
}

BandPoint TwEqualizerBase::DefaultBand(int index) noexcept {
    BandPoint band;
    band.y = 0.0;
    // Only the fourth band, at about 1036 Hz, starts switched on.
    band.enabled = index == 3;
    // Seven equal steps across the range put the six bands at about 53.7, 143.9, 386.1,
    // 1035.9, 2779 and 7455 Hz.
    constexpr double span = BandPoint::MaximumX - BandPoint::MinimumX;
    band.x = BandPoint::MinimumX + span * (index + 1) / (BandCount + 1);
    band.type = index == 0
                    ? TwAudioFilters::LowShelf
                    : (index == BandCount - 1 ? TwAudioFilters::HighShelf : TwAudioFilters::Peak);
    return band;
}

void TwEqualizerBase::ClampBands() noexcept {
    for (auto& band : bands) {
        band->Clamp();
    }
}

BandPoint& TwEqualizerBase::GetBand(int index) {
    if (index < 0 || index >= GetBandCount()) {
        TwThrow("Index out of range.");
    }
    return *bands[static_cast<std::size_t>(index)];
}

const BandPoint& TwEqualizerBase::GetBand(int index) const {
    return const_cast<TwEqualizerBase*>(this)->GetBand(index);
}

namespace {

// One draw of the shared generator: the 15-bit value and, for the type, the full 16 bits of the
// new state's upper half.
struct RandomDraw {
    int value;
    unsigned upper16;
};

RandomDraw Draw() noexcept {
    // The draw has to come first: the state read in the next statement is then the one this draw
    // produced, so both fields belong to the same step of the generator.
    const int value = TwRandomDraw();
    return {value, static_cast<unsigned>(TwGetRandomState() >> 16) & 0xFFFFu};
}

double Unit(const RandomDraw& draw) noexcept {
    return static_cast<double>(draw.value) / TwRandomMaximum;
}

} // namespace

// This method and the band edits after it change only the stored band. They neither call Update
// nor send automation; OnBandControlChanged and OnBandPointChanged do that.
void TwEqualizerBase::ToggleBand(int band) {
    TwLocker locker(GetUpdateLock());
    BandPoint& point = GetBand(band);
    point.enabled = !point.enabled;
}

void TwEqualizerBase::SetBandWidth(int band, double width) {
    TwLocker locker(GetUpdateLock());
    GetBand(band).q = width;
}

void TwEqualizerBase::ChangeBandWidth(int band, double delta) {
    TwLocker locker(GetUpdateLock());
    BandPoint& point = GetBand(band);
    point.q = std::clamp(point.q + delta, 0.0, 1.0);
}

void TwEqualizerBase::EnableBandAt(int band, double x, double y, double width) {
    TwLocker locker(GetUpdateLock());
    BandPoint& point = GetBand(band);
    // Defaults go in first so that nothing of the band's earlier use survives, and the given
    // values then replace them. Clamping comes last because x and y arrive unchecked.
    point.SetDefaults();
    point.q = width;
    point.enabled = true;
    point.x = x;
    point.y = y;
    point.Clamp();
}

void TwEqualizerBase::MoveBandTo(int band, std::optional<double> x, std::optional<double> y) {
    TwLocker locker(GetUpdateLock());
    BandPoint& point = GetBand(band);
    // An empty coordinate leaves that axis as it is, so a band can move in frequency alone or in
    // gain alone.
    if (x) {
        point.x = *x;
    }
    if (y) {
        point.y = *y;
    }
    point.Clamp();
}

void TwEqualizerBase::MoveBandBy(int band, std::optional<double> dx, std::optional<double> dy) {
    TwLocker locker(GetUpdateLock());
    BandPoint& point = GetBand(band);
    if (dx) {
        point.x += *dx;
    }
    if (dy) {
        point.y += *dy;
    }
    point.Clamp();
}

void TwEqualizerBase::RandomizeBands(double amount) {
    // A NaN would pass through std::clamp, whose comparisons are all false for it, and end up in
    // every band.
    if (std::isnan(amount)) {
        return;
    }
    constexpr double frequencySpan = 3.0; // decades at amount 1
    constexpr double gainSpan = 24.0;     // dB at amount 1
    for (auto& pointer : bands) {
        BandPoint& band = *pointer;
        // The draw from 0 to 1 is stretched to -1 to 1, so the band moves either way around its
        // present place. With amount 0.1 the shift is at most 0.3 decades, about a factor of two
        // in frequency.
        band.x = std::clamp(band.x + frequencySpan * amount * (2.0 * Unit(Draw()) - 1.0),
                            BandPoint::MinimumX, BandPoint::MaximumX);
        band.y = std::clamp(band.y + gainSpan * amount * (2.0 * Unit(Draw()) - 1.0),
                            BandPoint::MinimumGain, BandPoint::MaximumGain);
        band.q = std::clamp(band.q + amount * (2.0 * Unit(Draw()) - 1.0), 0.0, 1.0);
        // Smaller amounts only vary the existing bands; from one half upwards the filter type and
        // the on/off state are drawn anew as well.
        if (amount >= 0.5 - 1e-50) {
            band.type = static_cast<int>(Draw().upper16 % BandTypeCount);
            band.enabled = (Draw().value & 1) != 0;
        }
    }
    Update();
    automation.SendAllChangedBandParameters();
}

void TwEqualizerBase::SetProcessingParameters(double rate, double gainScale) {
    automation.RefreshCache();
    sampleRate = rate;
    // NaN is caught before the clamp, which would let it through, and counts as full scale.
    bandGainScale = std::isnan(gainScale) ? 1.0 : std::clamp(gainScale, 0.0, 1.0);
    Update();
}

void TwEqualizerBase::SetListenAtFrequency(bool on, double frequency, double width) noexcept {
    listenAtFrequency = on;
    // An unusable frequency keeps the last good one, while the on/off state is taken over
    // regardless.
    if (std::isfinite(frequency) && frequency > 0.0) {
        listenFrequency = frequency;
    }
    listenWidth = BandPoint::ClampField(width, 0.0, 1.0, listenWidth);
}

void TwEqualizerBase::OnBandControlChanged(int band, int kind) {
    // A kind outside the range, such as -1, stands for the whole band and sends all of its
    // parameters.
    if (kind >= 0 && kind < AutomationAdapterType::KindsPerBand) {
        automation.SendChangedBandParameters(band, kind, kind);
    } else {
        automation.SendChangedBandParameters(band, 0, AutomationAdapterType::KindsPerBand - 1);
    }
    Update();
}

void TwEqualizerBase::OnBandPointChanged(int band) {
    automation.SendChangedBandParameters(band, 0, AutomationAdapterType::KindsPerBand - 1);
    Update();
}

// Divides a by b in place, scaling by the larger part of b so that no squares are formed that
// could overflow early. For (1 + 2i) / (3 + 4i) the second branch runs: ratio 0.75, denominator
// 6.25, result 0.44 + 0.08i.
void ComplexDivide(double& aReal, double& aImaginary, double bReal, double bImaginary) {
    double real;
    double imaginary;
    if (std::fabs(bReal) >= std::fabs(bImaginary)) {
        // In this branch the real part is the larger one, so a zero here means that the whole
        // divisor is zero.
        if (bReal == 0.0) {
            TwThrow("Complex division by zero.");
        }
        const double ratio = bImaginary / bReal;
        const double denominator = bReal + bImaginary * ratio;
        if (denominator == 0.0) {
            TwThrow("Complex division by zero.");
        }
        real = (aReal + aImaginary * ratio) / denominator;
        imaginary = (aImaginary - aReal * ratio) / denominator;
    } else {
        const double ratio = bReal / bImaginary;
        const double denominator = bReal * ratio + bImaginary;
        if (denominator == 0.0) {
            TwThrow("Complex division by zero.");
        }
        real = (aReal * ratio + aImaginary) / denominator;
        imaginary = (aImaginary * ratio - aReal) / denominator;
    }
    // Stored only now because both formulas need the old parts of a; a throw above leaves a
    // unchanged.
    aReal = real;
    aImaginary = imaginary;
}

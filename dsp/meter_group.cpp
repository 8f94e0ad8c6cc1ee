// The meter group's window of shown channels and the rate handed to its meters.
#include "dsp/meter_group.h"

#include <algorithm>
#include <cmath>

namespace {

// Two meter sample rates closer than this count as the same rate.
constexpr double MeterRateTolerance = 1e-50;

} // namespace

TwAdapterMeterGroup::TwAdapterMeterGroup(int channels) noexcept
    : maximumBars(std::clamp(channels, 1, MaximumShownChannels)), shownChannels(maximumBars),
      totalChannels(maximumBars) {}

void TwAdapterMeterGroup::SetChannelCount(int channels) {
    const int total = std::max(channels, 0);
    totalChannels = total;
    const int first = firstShownChannel.load(std::memory_order_relaxed);
    firstShownChannel.store(std::max(0, std::min(first, total - maximumBars)),
                            std::memory_order_relaxed);
    shownChannels = std::min(total, maximumBars);
    for (TwAdapterPeakMeter* meter : meters) {
        if (meter != nullptr) {
            meter->SetChannelCount(shownChannels);
        }
    }
    if (invalidator != nullptr) {
        invalidator->InvalidateAll();
    }
}

void TwAdapterMeterGroup::SetSampleRate(double rate) {
    // A NaN rate compares as different from every rate and would be handed on: keep the old one.
    if (std::isnan(rate) || !(std::fabs(rate - sampleRate) >= MeterRateTolerance)) {
        return;
    }
    sampleRate = rate;
    for (TwAdapterPeakMeter* meter : meters) {
        if (meter != nullptr) {
            meter->SetSampleRate(rate, this);
        }
    }
}

bool TwAdapterMeterGroup::ChooseFirstChannel(int channel) noexcept {
    if (channel < 0 || channel >= totalChannels) {
        return false;
    }
    firstShownChannel.store(channel, std::memory_order_relaxed);
    return true;
}

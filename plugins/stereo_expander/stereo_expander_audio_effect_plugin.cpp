// The stereo expander: parameters, band filter design, delay lines, processing and the
// interface function.
#include "plugins/stereo_expander/stereo_expander_audio_effect_plugin.h"

#include "dsp/vector.h"
#include "effect/adapter/parameter_formatters.h"
#include "foundation/sync/lock.h"
#include "xml/values/physical.h"
#include "xml/xml_item.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

// Values closer than this count as equal, and levels below it as silence.
constexpr double Equal = 1e-50;
constexpr float Silence = 1e-20f;
// Added to the coefficients and to every section output so that the states never sink into
// denormals.
constexpr double AntiDenormal = 1e-15;
// Band edges are held below this fraction of the rate: a section tuned at or above Nyquist is
// unstable.
constexpr double HighestEdge = 0.49;
// The damping of the sections: 1.4 - 1.3 r (low-pass) and 1.4 - 1.38 r (high-pass), single
// precision constants.
constexpr double Damping = 1.4f;
constexpr double LowPassResonance = 1.3f;
constexpr double HighPassResonance = 1.38f;
constexpr double MinimumFrequency = 20.0;
constexpr double MaximumFrequency = 20000.0;

// The taps (b0, b1, b2, a0, a1, a2) of a section given as b0, b1, b2 and the feedback
// coefficients A1, A2 of y = ... + A1 y1 + A2 y2, each raised by the anti-denormal offset.
void LoadSection(TwBiquad<double, double>& section, double b0, double b1, double b2, double A1,
                 double A2) noexcept {
    const double taps[6] = {b0 + AntiDenormal,    b1 + AntiDenormal,   b2 + AntiDenormal, 1.0,
                            -(A1 + AntiDenormal), -(A2 + AntiDenormal)};
    section.SetTaps(taps);
}

} // namespace

TwStereoExpanderAudioEffectPlugin::TwStereoExpanderAudioEffectPlugin() {
    DescribeParameters();
}

TwStereoExpanderAudioEffectPlugin::~TwStereoExpanderAudioEffectPlugin() = default;

void TwStereoExpanderAudioEffectPlugin::DescribeParameters() {
    TwParameterDescription* p = parameters;
    p[DepthIndex].SetFloat("Depth", "depth",
                           "<name>Depth</name> defines how powerful is stereo excitement.", -1.0,
                           1.0, 0.3, TwString(), &FormatPercentValue);
    p[HighPassIndex].SetFloat("High pass frequency", "highpassfrequency",
                              "<name>High pass frequency</name> defines expansion passband.",
                              std::log10(MinimumFrequency), std::log10(MaximumFrequency),
                              std::log10(DefaultHighPass), TwString(), &FormatLogFrequencyValue);
    p[LowPassIndex].SetFloat("Low pass frequency", "lowpassfrequency",
                             "<name>Low pass frequency</name> defines expansion passband.",
                             std::log10(MinimumFrequency), std::log10(MaximumFrequency),
                             std::log10(DefaultLowPass), TwString(), &FormatLogFrequencyValue);
    p[ResonanceIndex].SetFloat("Resonance", "resonancereal",
                               "<name>Resonance</name> defines filter resonance.", 0.0, 1.0, 0.0,
                               TwString(), &FormatPercentValue);
    p[DelayIndex].SetFloat("Delay", "delay",
                           "<name>Delay</name> determines expansion delay time. Note that this "
                           "preserves the monophonic content.",
                           0.0, MaximumDelay, 0.002, TwString(), &FormatMillisecondsValue);
    p[DelayDepthIndex].SetFloat(
        "Delay depth", "delaydepth",
        "<name>Delay depth</name> defines how powerful the delay-based stereo excitement.", 0.0,
        1.0, 0.0, TwString(), &FormatPercentValue);
    // The depths are read every block: no recompute.
    p[DepthIndex].flags &= ~TwParameterNeedsUpdate;
    p[DelayDepthIndex].flags &= ~TwParameterNeedsUpdate;

    TwPluginDescription& description = GetDescription();
    description.records = parameters;
    description.recordCount = ParameterCount;
}

// ---- host and GUI threads (the recompute also on the audio thread) ----

void TwStereoExpanderAudioEffectPlugin::OnParametersChanged() {
    const double fs = GetExactSampleRate();
    if (fs < 1.0) {
        return;
    }
    const double r = parameters[ResonanceIndex].FloatInEffect();
    const double fh = std::pow(10.0, parameters[HighPassIndex].FloatInEffect());
    const double fl = std::pow(10.0, parameters[LowPassIndex].FloatInEffect());
    bandFilter =
        !(std::fabs(fh - DefaultHighPass) < Equal && std::fabs(fl - DefaultLowPass) < Equal);
    if (bandFilter) {
        const double highest = HighestEdge * fs;
        // Low-pass: k = 1 / tan(pi fl / fs), e = k (1.4 - 1.3 r), g = 1 / (k^2 + e + 1).
        double k = 1.0 / std::tan(std::numbers::pi * std::min(fl, highest) / fs);
        double e = k * (Damping - LowPassResonance * r);
        double g = 1.0 / (k * k + e + 1.0);
        for (auto& section : lowPass) {
            LoadSection(section, g, 2.0 * g, g, -2.0 * g * (1.0 - k * k), -g * (k * k + 1.0 - e));
        }
        // High-pass: k = tan(pi fh / fs), e = k (1.4 - 1.38 r), g = 1 / (k^2 + e + 1).
        k = std::tan(std::numbers::pi * std::min(fh, highest) / fs);
        e = k * (Damping - HighPassResonance * r);
        g = 1.0 / (k * k + e + 1.0);
        for (auto& section : highPass) {
            LoadSection(section, g, -2.0 * g, g, -2.0 * g * (k * k - 1.0), -g * (k * k + 1.0 - e));
        }
    }
    // n = floor(fs delay), at least 1; a changed length stretches the queued audio over it.
    const double samples = std::floor(fs * parameters[DelayIndex].FloatInEffect());
    const int length =
        static_cast<int>(std::clamp(samples, 1.0, double(std::max(delayCapacity, 1))));
    for (auto& line : delays) {
        if (line.GetLength() != length) {
            line.Resize(length);
        }
    }
}

int TwStereoExpanderAudioEffectPlugin::LoadSettings(TwXMLItem& item) {
    if (item.HasAttribute("parameterresonance")) {
        double old = 0.0;
        if (ParseTypedNumber(item.GetCachedAttribute(), old)) {
            item.SetAttributeDouble("parameterresonancereal", 1.0 - old);
        }
    }
    return TwPlugin::LoadSettings(item);
}

int TwStereoExpanderAudioEffectPlugin::SetChannelsAndSampleRate(int channels, double rate) {
    TwAudioEffectPlugin::SetChannelsAndSampleRate(channels, rate);
    delayCapacity =
        static_cast<int>(std::min(std::floor(GetExactSampleRate() * MaximumDelay), 1e7)) + 1;
    for (auto& line : delays) {
        line.Empty();
        line.Resize(delayCapacity);
        line.Empty();
    }
    return 0;
}

bool TwStereoExpanderAudioEffectPlugin::IsOutputSilent() {
    for (auto& line : delays) {
        if (MaxAbs(line.GetStorageItems(), line.GetLength()) >= Silence) {
            return false;
        }
    }
    return true;
}

// ---- audio thread ----

void TwStereoExpanderAudioEffectPlugin::Process(TwHostSyncInfo* sync, const TwAudioBlock& block) {
    (void)sync;
    const int frames = block.GetFrames();
    if (!block.HasInputs() || !block.HasOutputs() || frames <= 0) {
        return;
    }
    const int channelCount = GetChannelCount();
    if (channelCount == 2) {
        const float* inputs[2] = {block.GetInputSlot(0), block.GetInputSlot(1)};
        float* outputs[2] = {block.GetOutputSlot(0), block.GetOutputSlot(1)};
        if (inputs[0] != nullptr && inputs[1] != nullptr && outputs[0] != nullptr &&
            outputs[1] != nullptr) {
            ProcessStereo(inputs, outputs, frames);
            return;
        }
    }
    for (int c = 0; c < channelCount; ++c) {
        const float* in = block.GetInputSlot(c);
        float* out = block.GetOutputSlot(c);
        if (in != nullptr && out != nullptr && in != out) {
            std::copy(in, in + frames, out);
        }
    }
}

void TwStereoExpanderAudioEffectPlugin::ProcessStereo(const float* const inputs[2],
                                                      float* const outputs[2],
                                                      int frames) noexcept {
    const double d = static_cast<float>(parameters[DepthIndex].FloatInEffect());
    const double e = static_cast<float>(parameters[DelayDepthIndex].FloatInEffect());
    const bool delayed = std::fabs(e) >= Silence;
    double band[2][ChunkFrames];
    for (int start = 0; start < frames; start += ChunkFrames) {
        const int n = std::min(ChunkFrames, frames - start);
        const float* left = inputs[0] + start;
        const float* right = inputs[1] + start;
        std::copy(left, left + n, band[0]);
        std::copy(right, right + n, band[1]);
        if (bandFilter) {
            // The band signal: the low-pass output through the high-pass.
            for (int c = 0; c < 2; ++c) {
                lowPass[c].Process(band[c], band[c], n, AntiDenormal);
                highPass[c].Process(band[c], band[c], n, AntiDenormal);
            }
        }
        float* outLeft = outputs[0] + start;
        float* outRight = outputs[1] + start;
        for (int i = 0; i < n; ++i) {
            const double l = left[i];
            const double r = right[i];
            double widening = (band[0][i] - band[1][i]) * d;
            if (delayed) {
                // A non-finite band sample would stay in the line for its whole length.
                const float lb = std::isfinite(band[0][i]) ? static_cast<float>(band[0][i]) : 0.0f;
                const float rb = std::isfinite(band[1][i]) ? static_cast<float>(band[1][i]) : 0.0f;
                const double ld = delays[0].Write(lb);
                const double rd = delays[1].Write(rb);
                widening += e * (ld - rd);
            }
            // What one channel gains the other loses: L + R stays.
            outLeft[i] = static_cast<float>(l + widening);
            outRight[i] = static_cast<float>(r - widening);
        }
    }
}

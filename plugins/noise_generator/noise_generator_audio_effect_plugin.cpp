// The noise generator: parameters, the generator and its four signals, processing and the
// interface function.
#include "plugins/noise_generator/noise_generator_audio_effect_plugin.h"

#include "dsp/gain_stage.h"
#include "dsp/vector.h"
#include "effect/adapter/parameter_formatters.h"
#include "foundation/datetime/datetime.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr std::uint64_t Multiplier = 214013u;
constexpr std::uint64_t Increment = 2531011u;
constexpr std::uint64_t SeedFactor = 0xABCDEF12u;
// The 53 high bits of the state as a fraction: never reaches 1 (a plain s / 2^64 in double
// rounds the largest states up to 1).
constexpr int FractionShift = 11;
constexpr double FractionScale = 0x1p-53;
// 10^(-0.85), about -17 dB: brings the pink filter's gain near that of the white noise.
constexpr double PinkGain = 0.14125375446227545;
// A click-free sample: tiny, not 0, so that later stages never see denormal-prone silence.
constexpr float Quiet = 1e-15f;
// Frames generated per pass into the stack buffer before they are added to the output.
constexpr int ChunkFrames = 256;
// The Dry record's copied integer field.
constexpr int DryCategory = 51;
constexpr double DefaultWet = 0.7071067811865476; // sqrt(0.5): half the power
constexpr double DefaultProbability = 0.1;
// Host message: a record's enabled flag changed.
constexpr int EnabledChangedMessage = 2;

const char* const ModeNames[] = {"White noise", "Pink noise", "Clicks & pops", "Stairs"};

// The fraction of a state: its 53 high bits, which a signed conversion turns into a double in
// one instruction (they never reach the sign bit).
double Fraction(std::uint64_t state) noexcept {
    return static_cast<double>(static_cast<std::int64_t>(state >> FractionShift)) * FractionScale;
}

double Bipolar(std::uint64_t& state) noexcept {
    return 2.0 * TwNoiseGeneratorAudioEffectPlugin::NextUnit(state) - 1.0;
}

// Four steps of the generator from one state: step k is s_k = a^k s + c (a^(k-1) + .. + 1)
// (mod 2^64), so the four multiplications do not wait on each other and the values are those
// of four single steps.
constexpr std::uint64_t StepFactor(int k) noexcept {
    std::uint64_t a = 1;
    for (int i = 0; i < k; ++i) {
        a *= Multiplier;
    }
    return a;
}
constexpr std::uint64_t StepOffset(int k) noexcept {
    std::uint64_t c = 0;
    for (int i = 0; i < k; ++i) {
        c = c * Multiplier + Increment;
    }
    return c;
}

struct FourSteps {
    static constexpr std::uint64_t A1 = StepFactor(1), A2 = StepFactor(2), A3 = StepFactor(3),
                                   A4 = StepFactor(4);
    static constexpr std::uint64_t C1 = StepOffset(1), C2 = StepOffset(2), C3 = StepOffset(3),
                                   C4 = StepOffset(4);

    // The four bipolar draws 2u - 1 after state; state moves four steps on.
    static void Bipolar(std::uint64_t& state, double* values) noexcept {
        const std::uint64_t s = state;
        values[0] = 2.0 * Fraction(A1 * s + C1) - 1.0;
        values[1] = 2.0 * Fraction(A2 * s + C2) - 1.0;
        values[2] = 2.0 * Fraction(A3 * s + C3) - 1.0;
        values[3] = 2.0 * Fraction(A4 * s + C4) - 1.0;
        state = A4 * s + C4;
    }
};

// Draws taken four steps at a time for the modes that use one or two per sample; Finish leaves
// the state after the last draw taken, so the sequence is that of single steps.
class BatchedDraws {
public:
    explicit BatchedDraws(std::uint64_t& generator) noexcept : state(generator) {}
    BatchedDraws(const BatchedDraws&) = delete;
    BatchedDraws& operator=(const BatchedDraws&) = delete;
    ~BatchedDraws() { Finish(); }

    double NextUnit() noexcept {
        if (next == Batch) {
            const std::uint64_t s = state;
            steps[0] = FourSteps::A1 * s + FourSteps::C1;
            steps[1] = FourSteps::A2 * s + FourSteps::C2;
            steps[2] = FourSteps::A3 * s + FourSteps::C3;
            steps[3] = FourSteps::A4 * s + FourSteps::C4;
            state = steps[3];
            next = 0;
        }
        return Fraction(steps[next++]);
    }
    double NextBipolar() noexcept { return 2.0 * NextUnit() - 1.0; }
    void Finish() noexcept {
        if (next > 0 && next < Batch) {
            state = steps[next - 1];
            next = Batch;
        }
    }

private:
    static constexpr int Batch = 4;
    std::uint64_t& state;
    std::uint64_t steps[Batch] = {};
    int next = Batch;
};

} // namespace

TwNoiseGeneratorAudioEffectPlugin::TwNoiseGeneratorAudioEffectPlugin() {
    DescribeParameters();
    state = SeedFromTime(TwDateTime::Now().ToMicroseconds());
    dryRamp.target = dryRamp.position = parameters[DryIndex].floating.value;
    wetRamp.target = wetRamp.position = parameters[WetIndex].floating.value;
}

TwNoiseGeneratorAudioEffectPlugin::~TwNoiseGeneratorAudioEffectPlugin() = default;

void TwNoiseGeneratorAudioEffectPlugin::DescribeParameters() {
    TwParameterDescription* p = parameters;
    p[DryIndex].SetFloat("Dry", "Dry", "<name>Dry</name> defines the level of the input signal.",
                         0.0, 1.0, 0.0, TwString(), &FormatSquaredVolumeValue);
    p[WetIndex].SetFloat("Wet", "Wet", "<name>Wet</name> defines the level of the noise.", 0.0, 1.0,
                         DefaultWet, TwString(), &FormatSquaredVolumeValue);
    p[ModeIndex].SetEnumeration(
        "Mode", "Mode",
        "<name>Mode</name> defines the kind of noise: <name>White noise</name> has equal power "
        "at all frequencies, <name>Pink noise</name> equal power in every octave, "
        "<name>Clicks & pops</name> random single clicks and <name>Stairs</name> a random level "
        "held until the next random change.",
        ModeNames, ModeCount, WhiteNoise);
    p[ProbabilityIndex].SetFloat(
        "Probability", "Probability",
        "<name>Probability</name> defines a probability coefficient used in some of the modes "
        "somehow. For example for clicks & pops mode it affects how often the clicks happen.",
        0.0, 1.0, DefaultProbability, TwString(), &FormatPercentValue);
    for (int index : {DryIndex, WetIndex, ProbabilityIndex}) {
        p[index].curve = TwParameterCurveSquare;
    }
    for (int index : {DryIndex, WetIndex}) {
        p[index].flags &= ~TwParameterNeedsUpdate;
    }
    for (int index : {DryIndex, WetIndex, ModeIndex}) {
        p[index].flags &= ~TwParameterRandomizable;
    }
    p[ProbabilityIndex].flags &= ~TwParameterNeedsUpdate;
    // The default mode (white noise) makes no use of it.
    p[ProbabilityIndex].flags &= ~TwParameterEnabled;
    p[DryIndex].columns2 = 2;
    p[DryIndex].category = DryCategory;

    TwPluginDescription& description = GetDescription();
    description.records = parameters;
    description.recordCount = ParameterCount;
}

std::uint64_t TwNoiseGeneratorAudioEffectPlugin::SeedFromTime(std::int64_t microseconds) noexcept {
    const auto t = static_cast<std::uint64_t>(microseconds);
    const std::uint64_t p = t * SeedFactor;
    return (t + 1u) * p;
}

double TwNoiseGeneratorAudioEffectPlugin::NextUnit(std::uint64_t& state) noexcept {
    state = state * Multiplier + Increment;
    return Fraction(state);
}

void TwNoiseGeneratorAudioEffectPlugin::Seed(std::uint64_t seed) noexcept {
    seededState.store(seed, std::memory_order_relaxed);
    seedRequest.Raise();
}

// ---- host and GUI threads ----

void TwNoiseGeneratorAudioEffectPlugin::OnParametersChanged() {
    if (GetSampleRate() <= 0) {
        return;
    }
    const int mode = parameters[ModeIndex].enumeration.valueIndex;
    std::uint32_t& flags = parameters[ProbabilityIndex].flags;
    if (mode == ClicksAndPops || mode == Stairs) {
        flags |= TwParameterEnabled;
    } else {
        flags &= ~TwParameterEnabled;
    }
    SendHostMessage(EnabledChangedMessage);
}

void TwNoiseGeneratorAudioEffectPlugin::ResetStates() noexcept {
    for (auto& channel : pink) {
        std::fill(std::begin(channel), std::end(channel), 0.0);
    }
    std::fill(std::begin(held), std::end(held), 0.0f);
}

int TwNoiseGeneratorAudioEffectPlugin::SetChannelsAndSampleRate(int channels, double rate) {
    ResetStates();
    TwAudioEffectPlugin::SetChannelsAndSampleRate(channels, rate);
    dryStage.SetChannelCount(GetChannelCount());
    // The mix starts at its values (a loaded state among them), as a new instance's does.
    dryRamp.target = dryRamp.position = parameters[DryIndex].FloatInEffect();
    wetRamp.target = wetRamp.position = parameters[WetIndex].FloatInEffect();
    return 0;
}

// ---- audio thread ----

void TwNoiseGeneratorAudioEffectPlugin::Generate(int mode, int channel, float* out, int frames,
                                                 double probability) noexcept {
    // Four samples per pass, the rest one by one: the values are the same either way.
    constexpr int Pass = 4;
    const int whole = frames - frames % Pass;
    switch (mode) {
    case PinkNoise: {
        // Refined pink filter: six one-poles spread over the audio band plus a direct path;
        // their sum falls by about 3 dB per octave. The states stay in locals across a pass.
        double* b = pink[channel];
        double b0 = b[0], b1 = b[1], b2 = b[2], b3 = b[3], b4 = b[4], b5 = b[5], b6 = b[6];
        const auto filter = [&](double white) noexcept {
            b0 = 0.99886 * b0 + 0.0555179 * white;
            b1 = 0.99332 * b1 + 0.0750759 * white;
            b2 = 0.969 * b2 + 0.153852 * white;
            b3 = 0.8665 * b3 + 0.3104856 * white;
            b4 = 0.55 * b4 + 0.5329522 * white;
            b5 = -0.7616 * b5 - 0.016898 * white;
            const double sum = b0 + b1 + b2 + b3 + b4 + b5 + b6 + 0.5362 * white;
            b6 = 0.115926 * white;
            return static_cast<float>(sum);
        };
        double white[Pass];
        for (int i = 0; i < whole; i += Pass) {
            FourSteps::Bipolar(state, white);
            out[i] = filter(white[0]);
            out[i + 1] = filter(white[1]);
            out[i + 2] = filter(white[2]);
            out[i + 3] = filter(white[3]);
        }
        for (int i = whole; i < frames; ++i) {
            out[i] = filter(Bipolar(state));
        }
        b[0] = b0, b[1] = b1, b[2] = b2, b[3] = b3, b[4] = b4, b[5] = b5, b[6] = b6;
        break;
    }
    case ClicksAndPops: {
        BatchedDraws draws(state);
        for (int i = 0; i < frames; ++i) {
            out[i] =
                probability >= draws.NextUnit() ? static_cast<float>(draws.NextBipolar()) : Quiet;
        }
        break;
    }
    case Stairs: {
        // One draw per sample, two when the level moves: the draws come four steps at a time.
        BatchedDraws draws(state);
        float level = held[channel];
        for (int i = 0; i < frames; ++i) {
            if (probability >= draws.NextUnit()) {
                level = static_cast<float>(draws.NextBipolar());
            }
            out[i] = level;
        }
        held[channel] = level;
        break;
    }
    default: {
        double white[Pass];
        for (int i = 0; i < whole; i += Pass) {
            FourSteps::Bipolar(state, white);
            out[i] = static_cast<float>(white[0]);
            out[i + 1] = static_cast<float>(white[1]);
            out[i + 2] = static_cast<float>(white[2]);
            out[i + 3] = static_cast<float>(white[3]);
        }
        for (int i = whole; i < frames; ++i) {
            out[i] = static_cast<float>(Bipolar(state));
        }
        break;
    }
    }
}

void TwNoiseGeneratorAudioEffectPlugin::Process(TwHostSyncInfo* sync, const TwAudioBlock& block) {
    if (seedRequest.Take()) {
        state = seededState.load(std::memory_order_relaxed);
    }
    (void)sync;
    const int frames = block.GetFrames();
    if (!block.HasOutputs() || frames <= 0) {
        return;
    }
    const int mode = std::clamp(parameters[ModeIndex].enumeration.valueIndex, 0, ModeCount - 1);
    const double probability = parameters[ProbabilityIndex].FloatInEffect();
    const float* inputs[MaximumChannels] = {};
    float* outputs[MaximumChannels] = {};
    for (int c = 0; c < GetChannelCount(); ++c) {
        outputs[c] = block.GetOutputSlot(c);
        inputs[c] = block.HasInputs() ? block.GetInputSlot(c) : nullptr;
    }
    // The input at the Dry gain replaces the outputs first, so that an input sharing its
    // output's buffer is read before the noise lands there; a closed Dry reads no input at all.
    dryRamp.target = parameters[DryIndex].FloatInEffect();
    dryStage.Mix(dryRamp, TwGainScale::Squared, inputs, outputs, frames, 1.0, false);
    double wet = 0.0;
    double wetStep = 0.0;
    wetRamp.target = parameters[WetIndex].FloatInEffect();
    TwGainStage::GetGains(wetRamp, TwGainScale::Squared, frames, wet, wetStep,
                          mode == PinkNoise ? PinkGain : 1.0);
    for (int c = 0; c < GetChannelCount(); ++c) {
        float* out = outputs[c];
        if (out == nullptr) {
            continue;
        }
        float noise[ChunkFrames];
        for (int done = 0; done < frames; done += ChunkFrames) {
            const int n = std::min(ChunkFrames, frames - done);
            Generate(mode, c, noise, n, probability);
            VectorMultiplyAddRamp(out + done, noise, n, static_cast<float>(wet + wetStep * done),
                                  static_cast<float>(wetStep));
        }
    }
}

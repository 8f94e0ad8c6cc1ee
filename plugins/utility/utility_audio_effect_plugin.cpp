// The utility effect: recompute, channel set-up, the stage chain and the interface function.
#include "plugins/utility/utility_audio_effect_plugin.h"

#include "dsp/filter_guard.h"
#include "dsp/gain_stage.h"
#include "foundation/sync/lock.h"
#include "xml/xml_item.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <numbers>

namespace {

// Products this close to 0 count as 0 (an immediate coefficient).
constexpr double Zero = 1e-50;
// Added to recursive states so that they never sink into denormals.
constexpr double AntiDenormal = 1e-15;
// The DC blocker's pole: 0.995 + 0.004 Quality.
constexpr double PoleBase = 0.995;
// A higher quality moves the pole towards 1 and narrows the notch at DC. At 48 kHz the corner of
// one stage, about (1 - R) fs / 2 pi, falls from 38 Hz at 0.995 to 7.6 Hz at 0.999.
constexpr double PoleRange = 0.004;
// Tail of the DC blocker, and the factor of the RMS and envelope times in the tail.
constexpr int DCBlockerTail = 1024;
// After four time constants a state has fallen to e^-4, about 2 % of its value.
constexpr double TailTimeFactor = 4.0;
// The logarithm's floor.
constexpr double LogFloor = 1e-20;
// Values of the coder's mode record. ApplyCoder treats every other value as the half difference on
// both channels.
constexpr int CoderSplit = 0;
constexpr int CoderJoin = 1;
constexpr int CoderMono = 2;
constexpr double Half = 0.5;

// A value the host can take: non-finite values and values beyond the float range become 0.
float ToSample(double value) noexcept {
    // The test is written so that not-a-number fails it as well. It comes before the cast because
    // converting a double beyond the float range is undefined.
    return std::fabs(value) <= FLT_MAX ? static_cast<float>(value) : 0.0f;
}

// exp(-1 / (t fs)), 0 when t fs is 0.
double TimeFactor(double seconds, double sampleRate) noexcept {
    const double product = seconds * sampleRate;
    // The share of a one-pole state kept per sample: 10 ms at 48 kHz is 480 samples and gives
    // exp(-1/480), about 0.9979. A time of 0 gives 0, so the state follows its input at once and
    // the division by zero is avoided.
    return std::fabs(product) < Zero ? 0.0 : std::exp(-1.0 / product);
}

// Resets a recursive state that a non-finite input poisoned.
void Heal(double& state) noexcept {
    // Each new state is computed from the one before, so without this a single bad sample would
    // silence or saturate the channel until the next reset.
    if (!std::isfinite(state)) {
        state = 0.0;
    }
}

} // namespace

// The order matters: the records must exist before anything reads a value or the text, and the
// variables must be registered before ParseExpression binds the trees, because Bind ties an
// unknown name to null.
TwUtilityAudioEffectPlugin::TwUtilityAudioEffectPlugin() {
    DescribeParameters();
    // Every channel's variables are registered once; the audio path writes the cells.
    for (Channel& channel : channelStates) {
        // Each channel has its own table, so the histories of one channel cannot leak into the
        // other's formula.
        channel.variables = std::make_unique<Expression::Variables>();
        Expression::Variables& variables = *channel.variables;
        ExpressionCells& cells = channel.cells;
        cells.x = variables.Register("x");
        const char* inputs[] = {"x1", "x2", "x3", "x4"};
        const char* outputs[] = {"y1", "y2", "y3", "y4"};
        // Index 0 is the most recent sample: history[0] is x1, the input one frame back, and
        // history[3] is x4.
        for (int k = 0; k < 4; ++k) {
            cells.history[k] = variables.Register(inputs[k]);
            cells.outputHistory[k] = variables.Register(outputs[k]);
        }
        cells.parameter1 = variables.Register("p1");
        cells.parameter2 = variables.Register("p2");
        cells.sampleRate = variables.Register("SR");
        cells.index = variables.Register("N");
    }
    ParseExpression();
    // Target and position start equal, so the first block does not glide up from zero.
    // SetChannelsAndSampleRate repeats this for these two ramps and adds the other four.
    volumeRamp.target = volumeRamp.position = Float(VolumeIndex);
    gainRamp.target = gainRamp.position = Float(GainIndex);
}

TwUtilityAudioEffectPlugin::~TwUtilityAudioEffectPlugin() = default;

bool TwUtilityAudioEffectPlugin::Switch(int index) const noexcept {
    return parameters[index].switchValues.value != 0;
}

// ---- host and GUI threads (the recompute also on the audio thread) ----

int TwUtilityAudioEffectPlugin::GetUsableSampleRate() const noexcept {
    // Rates from 1 GHz on would overflow the delay lines' capacity.
    constexpr int Beyond = 1000000000;
    // 0 stands for no usable rate; the recompute then returns early and the reserved capacity
    // shrinks to the delay given in samples.
    return GetSampleRate() < Beyond ? GetSampleRate() : 0;
}

// Turns the records into the values the stages read: lengths, factors and active flags. It may run
// on the audio thread, so it does not parse and keeps the delay within the capacity reserved by
// SetChannelsAndSampleRate.
void TwUtilityAudioEffectPlugin::OnParametersChanged() {
    const int sampleRate = GetUsableSampleRate();
    if (sampleRate <= 0) {
        return;
    }
    const double rate = static_cast<double>(sampleRate);

    // Cleared first, so a delay that is switched on but rounds to no samples stays inactive and is
    // skipped by Process.
    delayActive = false;
    if (delayOn != 0) {
        // Halves round up; the lines were sized for the longest delay the records allow.
        const double samples = std::floor(rate * Float(DelayMillisecondsIndex) + Half) +
                               parameters[DelaySamplesIndex].IntegerInEffect();
        // The limit is applied before the cast and is the reserved capacity, so Resize stays
        // within the room the line has.
        const int length = static_cast<int>(std::clamp(samples, 0.0, double(delayCapacity)));
        if (length > 0) {
            delayActive = true;
            delayLength = length;
            for (int c = 0; c < std::min(GetChannelCount(), MaximumChannels); ++c) {
                // Only a changed length may touch the line, since Resize rearranges the queued
                // samples and this method runs for every parameter change.
                if (channelStates[c].delay.GetLength() != length) {
                    channelStates[c].delay.Resize(length);
                }
            }
        }
    }

    rmsActive = rmsOn != 0;
    // The factors are derived only while the stage is on. That is enough, because switching it on
    // passes through here before the stage can run.
    if (rmsActive) {
        rmsMemory = TimeFactor(Float(RMSLengthIndex), rate);
        rmsHold = TimeFactor(Float(RMSHoldIndex), rate);
    }
    envelopeActive = envelopeOn != 0;
    if (envelopeActive) {
        attackFactor = TimeFactor(Float(AttackIndex), rate);
        releaseFactor = TimeFactor(Float(ReleaseIndex), rate);
    }

    // The tree is parsed where its text changes (ParseExpression); here only the switch counts.
    expressionActive = expressionOn != 0 && expressions[0] != nullptr;
}

// Only the text needs work of its own. Parsing allocates, so it belongs here and not in the
// recompute that the audio thread shares.
void TwUtilityAudioEffectPlugin::OnParameterChanged(int index) {
    if (index == ExpressionTextIndex) {
        ParseExpression();
    }
}

void TwUtilityAudioEffectPlugin::ParseExpression() {
    // A failure leaves no tree, so the stage stays off until the text changes. One tree per
    // channel, each bound to its channel's variables: the audio path then reads the cells
    // without looking names up.
    std::unique_ptr<Expression::Item> parsed[MaximumChannels];
    // The trees are built aside and the current ones stay in place until all channels are done.
    // Both channels parse the same text, so they succeed or fail together.
    try {
        for (int c = 0; c < MaximumChannels; ++c) {
            parsed[c] = Expression::Parse(parameters[ExpressionTextIndex].text);
            parsed[c]->Bind(*channelStates[c].variables);
        }
    } catch (const TwException&) {
        // Drops the trees finished before the failure, so that expressions holds either a tree for
        // every channel or none. Testing expressions[0] therefore answers for all channels.
        for (auto& tree : parsed) {
            tree.reset();
        }
    }
    for (int c = 0; c < MaximumChannels; ++c) {
        // The previous trees move into the local array and are destroyed when the method returns,
        // after the new ones are in place.
        std::swap(expressions[c], parsed[c]);
    }
    // Repeated from the recompute because a change of the text alone does not run it.
    expressionActive = expressionOn != 0 && expressions[0] != nullptr;
}

int TwUtilityAudioEffectPlugin::LoadSettings(TwXMLItem& item) {
    // Asked before the base class works on the item, which it receives by non-const reference.
    const bool hasText = item.HasAttribute("parameterExpression");
    const int result = TwPlugin::LoadSettings(item);
    if (!hasText) {
        // Without this a state that lacks the text would go on using the formula of the state
        // loaded before it.
        parameters[ExpressionTextIndex].text = TwString("x");
    }
    // Parsed here in any case, so the trees match the text whichever way the record was filled.
    ParseExpression();
    return result;
}

int TwUtilityAudioEffectPlugin::SetChannelsAndSampleRate(int channels, double rate) {
    // The base class goes first, as the channel count and the sample rate used below are read back
    // from it.
    TwAudioEffectPlugin::SetChannelsAndSampleRate(channels, rate);
    const int channelCount = GetChannelCount();
    // Every line can take the longest delay, so the recompute never allocates. The room is only
    // reserved: the recompute's Resize writes the zeros of the length in use.
    const double longest = std::floor(double(GetUsableSampleRate()) * MaximumDelaySeconds + Half);
    // Both delay settings add up, so the room must hold the longest time and the most samples at
    // once.
    delayCapacity = static_cast<int>(longest) + MaximumDelaySamples;
    for (int c = 0; c < MaximumChannels; ++c) {
        TwAudioFilters::Delay<float>& line = channelStates[c].delay;
        // Every line is emptied, including those of channels no longer in use, while only the used
        // ones reserve the room.
        line.Empty();
        if (c < channelCount) {
            line.Reserve(delayCapacity);
        }
    }
    delayLength = 0;
    // Must follow the base call, because it writes the new rate into the SR cells.
    ResetStates();
    // The ramps start at the values (a loaded state among them), as a new instance's do.
    volumeRamp.target = volumeRamp.position = Float(VolumeIndex);
    gainRamp.target = gainRamp.position = Float(GainIndex);
    // Clamped in the same way as in ApplyVolumeAndPanorama, so the first block finds the ramp
    // already at its target.
    panRamp.target = panRamp.position = std::clamp(Float(PanoramaIndex), -1.0, 1.0);
    addRamp.target = addRamp.position = Float(AddIndex);
    expRamp.target = expRamp.position = Float(ExpIndex);
    logRamp.target = logRamp.position = Float(LogIndex);
    return 0;
}

// Clears the recursive states and the variables' cells; the delay lines and ramps are left to the
// caller. The SR cell is written only here, so a new rate must pass through this method, and the
// sample index starts again at 0.
void TwUtilityAudioEffectPlugin::ResetStates() noexcept {
    for (Channel& channel : channelStates) {
        std::fill(std::begin(channel.dcInput), std::end(channel.dcInput), 0.0);
        std::fill(std::begin(channel.dcOutput), std::end(channel.dcOutput), 0.0);
        channel.rms = 0.0;
        channel.envelope = 0.0;
        ExpressionCells& cells = channel.cells;
        *cells.x = 0.0;
        for (int k = 0; k < 4; ++k) {
            *cells.history[k] = 0.0;
            *cells.outputHistory[k] = 0.0;
        }
        *cells.parameter1 = 0.0;
        *cells.parameter2 = 0.0;
        *cells.sampleRate = static_cast<double>(GetUsableSampleRate());
        *cells.index = 0.0;
    }
}

int TwUtilityAudioEffectPlugin::GetTailSize() {
    if (expressionActive) {
        // A formula can repeat its own output through y1 to y4 or sound from the index alone, so
        // no finite length would be right.
        return -1;
    }
    const double rate = static_cast<double>(GetUsableSampleRate());
    // The stages run one after another, so each tail begins where the one before ends and the
    // lengths add up.
    double tail = 0.0;
    if (delayOn != 0 && delayActive) {
        tail += delayLength;
    }
    if (dcBlockerOn != 0) {
        tail += DCBlockerTail;
    }
    if (rmsActive) {
        // An RMS length of 10 ms without hold gives 4 * 48000 * 0.01 = 1920 samples.
        tail += std::floor(TailTimeFactor * rate * (Float(RMSLengthIndex) + Float(RMSHoldIndex)));
    }
    if (envelopeActive) {
        tail += std::floor(TailTimeFactor * rate * (Float(AttackIndex) + Float(ReleaseIndex)));
    }
    // Limited while still a double, since the sum may not fit an int.
    return static_cast<int>(std::min(tail, double(INT32_MAX)));
}

// ---- audio thread ----

void TwUtilityAudioEffectPlugin::Process(TwHostSyncInfo* sync, const TwAudioBlock& block) {
    (void)sync;
    const int frames = block.GetFrames();
    if (!block.HasInputs() || !block.HasOutputs() || frames <= 0) {
        return;
    }
    // The base holds the count within MaximumChannels: every channel has its state.
    const int channelCount = GetChannelCount();
    const int channels = channelCount;
    float* samples[MaximumChannels] = {};
    int used = 0;
    for (int c = 0; c < channels; ++c) {
        // Stops at the first channel without both buffers, so the used channels are a gapless run
        // from 0 and the stages need no null checks.
        if (block.GetInputSlot(c) == nullptr || block.GetOutputSlot(c) == nullptr) {
            break;
        }
        // These are the output buffers. The first stage copies the input into them, and the later
        // stages work on them in place.
        samples[c] = block.GetOutputSlot(c);
        used = c + 1;
    }
    if (used == 0) {
        return;
    }
    // Runs even at unit volume and centre pan, because no other stage reads the input slots;
    // without it the outputs would keep what the host left in them.
    ApplyVolumeAndPanorama(block, used, frames);
    ApplyGain(samples, used, frames);
    if (dcBlockerOn != 0) {
        ApplyDCBlocker(samples, used, frames);
    }
    ApplyInversionAndSwap(samples, used, frames);
    if (delayActive) {
        ApplyDelay(samples, used, frames);
    }
    if (rmsActive) {
        ApplyRMS(samples, used, frames);
    }
    if (envelopeActive) {
        ApplyEnvelope(samples, used, frames);
    }
    if (mathOn != 0) {
        ApplyMath(samples, used, frames);
    }
    if (expressionActive) {
        ApplyExpression(samples, used, frames);
    }
    // The coder combines both channels, so a stereo instance that was given only one buffer skips
    // it.
    if (coderOn != 0 && used == 2 && channelCount == 2) {
        ApplyCoder(samples, used, frames);
    }
}

void TwUtilityAudioEffectPlugin::ApplyVolumeAndPanorama(const TwAudioBlock& block, int channels,
                                                        int frames) noexcept {
    // The record supplies the target and the ramp moves towards it. Gain and step describe a
    // straight line over the block, so frame i is scaled by gain + gainStep * i.
    volumeRamp.target = Float(VolumeIndex);
    double gain = 1.0;
    double gainStep = 0.0;
    TwGainStage::GetGains(volumeRamp, TwGainScale::Squared, frames, gain, gainStep, 1.0);

    panRamp.target = std::clamp(Float(PanoramaIndex), -1.0, 1.0);
    double pan = 0.0;
    double panStep = 0.0;
    // Advanced in mono too, so that the position keeps up with the record. The moving flag is
    // needed beside the value: a glide that starts from the centre has pan 0 at frame 0 and would
    // otherwise be skipped for the whole block.
    const bool panMoving = panRamp.Advance(frames, pan, panStep);
    const bool panned =
        channels == 2 && GetChannelCount() == 2 && (panMoving || std::fabs(pan) >= Zero);
    // At p = 0 the matrix below is the plain gain, so changing between the two paths causes no
    // jump.
    if (!panned) {
        for (int c = 0; c < channels; ++c) {
            const float* in = block.GetInputSlot(c);
            float* out = block.GetOutputSlot(c);
            for (int i = 0; i < frames; ++i) {
                out[i] = static_cast<float>(in[i] * (gain + gainStep * i));
            }
        }
        return;
    }
    const float* inLeft = block.GetInputSlot(0);
    const float* inRight = block.GetInputSlot(1);
    float* outLeft = block.GetOutputSlot(0);
    float* outRight = block.GetOutputSlot(1);
    for (int i = 0; i < frames; ++i) {
        const double g = gain + gainStep * i;
        const double p = pan + panStep * i;
        // Both samples are read before either output is written, since input and output may be the
        // same buffers.
        const double left = inLeft[i];
        const double right = inRight[i];
        // The side being left is moved across, not just turned down, so the sum of the channels
        // stays g (L + R). With L = 0.5, R = 0.25 and p = -0.2 the outputs are 0.55 and 0.2.
        if (p < 0.0) {
            outLeft[i] = static_cast<float>(g * (left - p * right));
            outRight[i] = static_cast<float>(g * (1.0 + p) * right);
        } else {
            // The mirror case: p = 0.2 gives 0.4 on the left and 0.25 + 0.1 = 0.35 on the right.
            outLeft[i] = static_cast<float>(g * (1.0 - p) * left);
            outRight[i] = static_cast<float>(g * (right + p * left));
        }
    }
}

void TwUtilityAudioEffectPlugin::ApplyGain(float* const* samples, int channels,
                                           int frames) noexcept {
    gainRamp.target = Float(GainIndex);
    // The stage is made anew for each block; what has to last from block to block is in gainRamp.
    TwGainStage stage(channels);
    stage.Process(gainRamp, TwGainScale::Decibels, samples, frames, 1.0);
}

void TwUtilityAudioEffectPlugin::ApplyDCBlocker(float* const* samples, int channels,
                                                int frames) noexcept {
    const double pole = PoleBase + PoleRange * Float(DCBlockerQualityIndex);
    // Index 0 means one stage. The clamp keeps the stage number within the state arrays.
    const int stages = std::clamp(parameters[DCBlockerAttenuationIndex].enumeration.valueIndex, 0,
                                  DCBlockerStages - 1) +
                       1;
    for (int c = 0; c < channels; ++c) {
        Channel& channel = channelStates[c];
        float* x = samples[c];
        // Each stage passes over the whole block and reads what the one before left in the buffer,
        // which equals a sample-by-sample cascade because every stage has its own state.
        for (int stage = 0; stage < stages; ++stage) {
            double previousInput = channel.dcInput[stage];
            double previousOutput = channel.dcOutput[stage];
            // y[n] = R y[n-1] + x[n] - x[n-1]: a zero at DC, a pole just inside it.
            for (int i = 0; i < frames; ++i) {
                const double input = x[i];
                // The constant keeps a silent state near 1e-15 / (1 - R), about 2e-13 for a pole
                // of 0.995, well above the denormals.
                const double output =
                    pole * previousOutput + (input - previousInput) + AntiDenormal;
                previousInput = input;
                // The feedback uses the double, not the rounded float in the buffer; with a pole
                // this close to 1 the rounding errors would otherwise build up.
                previousOutput = output;
                x[i] = static_cast<float>(output);
            }
            // Checked once per block, so the inner loop has no branch and a bad state does not
            // reach the next block.
            Heal(previousInput);
            Heal(previousOutput);
            channel.dcInput[stage] = previousInput;
            channel.dcOutput[stage] = previousOutput;
        }
    }
}

void TwUtilityAudioEffectPlugin::ApplyInversionAndSwap(float* const* samples, int channels,
                                                       int frames) noexcept {
    // Comes before the channel test, as a mono signal can be inverted too.
    if (Switch(InvertLeftIndex)) {
        for (int i = 0; i < frames; ++i) {
            samples[0][i] = -samples[0][i];
        }
    }
    if (channels < 2 || GetChannelCount() < 2) {
        return;
    }
    if (Switch(InvertRightIndex)) {
        for (int i = 0; i < frames; ++i) {
            samples[1][i] = -samples[1][i];
        }
    }
    // Swapping comes last, so the inversion switches refer to the sides before the swap: an
    // inverted left channel leaves on the right.
    if (Switch(SwapIndex)) {
        std::swap_ranges(samples[0], samples[0] + frames, samples[1]);
    }
}

void TwUtilityAudioEffectPlugin::ApplyDelay(float* const* samples, int channels,
                                            int frames) noexcept {
    for (int c = 0; c < channels; ++c) {
        TwAudioFilters::Delay<float>& line = channelStates[c].delay;
        float* x = samples[c];
        // Write queues the sample and answers the one that entered delayLength frames earlier.
        for (int i = 0; i < frames; ++i) {
            // A non-finite sample would stay in the line for its whole length.
            x[i] = line.Write(std::isfinite(x[i]) ? x[i] : 0.0f);
        }
    }
}

void TwUtilityAudioEffectPlugin::ApplyRMS(float* const* samples, int channels,
                                          int frames) noexcept {
    const double a = rmsMemory;
    const double h = rmsHold;
    for (int c = 0; c < channels; ++c) {
        double s = channelStates[c].rms;
        float* x = samples[c];
        // s = max(h s, (1 - a) x^2 + a s): a mean square that falls no faster than the hold.
        for (int i = 0; i < frames; ++i) {
            const double square = double(x[i]) * x[i];
            // The order of the arguments matters: std::max answers the first when the second is
            // not-a-number, so such a sample only lets s fall to h s. For a 10 ms length, a
            // constant 1 brings s to about 0.63 after 480 samples.
            s = std::max(h * s, (1.0 - a) * square + a * s) + AntiDenormal;
            x[i] = static_cast<float>(std::sqrt(s));
        }
        // An infinite sample does reach s and would stay there.
        Heal(s);
        channelStates[c].rms = s;
    }
}

void TwUtilityAudioEffectPlugin::ApplyEnvelope(float* const* samples, int channels,
                                               int frames) noexcept {
    for (int c = 0; c < channels; ++c) {
        double s = channelStates[c].envelope;
        float* x = samples[c];
        for (int i = 0; i < frames; ++i) {
            const double square = double(x[i]) * x[i];
            // Rising and falling are judged on squares, so the times apply to the power: after one
            // attack time towards 0.5, s is 0.63 * 0.25 = 0.158 and the output about 0.4.
            const double k = square > s ? attackFactor : releaseFactor;
            s = (1.0 - k) * square + k * s + AntiDenormal;
            x[i] = static_cast<float>(std::sqrt(s));
        }
        Heal(s);
        channelStates[c].envelope = s;
    }
}

void TwUtilityAudioEffectPlugin::ApplyMath(float* const* samples, int channels,
                                           int frames) noexcept {
    // The three ramps share this pair; each Advance overwrites it before its stage uses it.
    double start = 0.0;
    double step = 0.0;
    addRamp.target = Float(AddIndex);
    const bool addMoving = addRamp.Advance(frames, start, step);
    // The amount can be 0 at the first frame while the ramp already moves, so both are tested; at
    // rest on 0 the loop is skipped.
    if (addMoving || std::fabs(start) >= Zero) {
        for (int c = 0; c < channels; ++c) {
            for (int i = 0; i < frames; ++i) {
                samples[c][i] = ToSample(samples[c][i] + (start + step * i));
            }
        }
    }
    static constexpr double Bases[] = {2.0, std::numbers::e, 10.0};
    // Keeps a value outside the enumeration from reading past the three bases.
    const int baseIndex = std::clamp(parameters[BaseIndex].enumeration.valueIndex, 0, 2);
    // One logarithm serves both directions: b^v is exp(v ln b), and log b of v is ln v / ln b.
    const double logBase = std::log(Bases[baseIndex]);

    expRamp.target = Float(ExpIndex);
    const bool expMoving = expRamp.Advance(frames, start, step);
    if (expMoving || start != 0.0) {
        for (int c = 0; c < channels; ++c) {
            for (int i = 0; i < frames; ++i) {
                const double m = start + step * i;
                const double v = samples[c][i];
                // The amount blends dry and shaped signal: v = 1, base 2 and m = 0.5 give 0.5 + 1
                // = 1.5. ToSample catches the exponential when it grows beyond a float.
                samples[c][i] = ToSample((1.0 - m) * v + m * std::exp(v * logBase));
            }
        }
    }
    logRamp.target = Float(LogIndex);
    const bool logMoving = logRamp.Advance(frames, start, step);
    if (logMoving || start != 0.0) {
        const double inverseLogBase = 1.0 / logBase;
        for (int c = 0; c < channels; ++c) {
            for (int i = 0; i < frames; ++i) {
                const double m = start + step * i;
                const double v = samples[c][i];
                // A NaN sample reads as the floor too.
                const double floored = v > LogFloor ? v : LogFloor;
                // v = 0.25, base 2 and m = 0.5 give 0.125 - 1 = -0.875. Below an amount of 1 a NaN
                // still comes through the dry part, and ToSample turns it into 0.
                samples[c][i] = ToSample((1.0 - m) * v + m * std::log(floored) * inverseLogBase);
            }
        }
    }
}

void TwUtilityAudioEffectPlugin::ApplyExpression(float* const* samples, int channels,
                                                 int frames) noexcept {
    // Both parameters are read once per block without a ramp, so a change takes effect at a
    // block's start.
    const double parameter1 = Float(Param1Index);
    const double parameter2 = Float(Param2Index);
    for (int c = 0; c < channels; ++c) {
        Channel& channel = channelStates[c];
        // Present for every channel while the stage is active, because ParseExpression installs
        // all trees or none.
        const Expression::Item& tree = *expressions[c];
        // The same table the tree was bound to, so evaluation reads the cells directly; another
        // table would be searched by name for each sample.
        const Expression::Variables& variables = *channel.variables;
        ExpressionCells& cells = channel.cells;
        *cells.parameter1 = parameter1;
        *cells.parameter2 = parameter2;
        float* x = samples[c];
        for (int i = 0; i < frames; ++i) {
            // A non-finite input counts as 0, here and in the history, so it cannot return through
            // x1 to x4.
            const double input = std::isfinite(x[i]) ? x[i] : 0.0;
            *cells.x = input;
            // Evaluated before the histories move, so x1 and y1 still mean the previous frame.
            double result = tree.Evaluate(variables);
            // The output is held to -1 .. 1; a NaN is silence and does not feed back.
            if (std::isnan(result)) {
                result = 0.0;
            }
            // Only the sample sent on is held. The history gets the unheld result, so 1.5 leaves
            // as 1 while y1 becomes 1.5; an infinity leaves as 1 or -1 and enters the history as
            // 0.
            x[i] = static_cast<float>(std::clamp(result, -1.0, 1.0));
            // Shifts from the oldest end; going upwards would copy the newest value into all four
            // cells.
            for (int k = 3; k > 0; --k) {
                *cells.history[k] = *cells.history[k - 1];
                *cells.outputHistory[k] = *cells.outputHistory[k - 1];
            }
            *cells.history[0] = input;
            *cells.outputHistory[0] = std::isfinite(result) ? result : 0.0;
            *cells.index += 1.0;
        }
    }
}

void TwUtilityAudioEffectPlugin::ApplyCoder(float* const* samples, int channels,
                                            int frames) noexcept {
    (void)channels;
    float* left = samples[0];
    float* right = samples[1];
    const int mode = parameters[CoderModeIndex].enumeration.valueIndex;
    for (int i = 0; i < frames; ++i) {
        // Copies are needed because the left output is written before the right one is computed.
        const float l = left[i];
        const float r = right[i];
        switch (mode) {
        case CoderSplit:
            // The halving is done here and not when joining, so the two modes undo each other: 0.5
            // and 0.25 become 0.375 and 0.125, and their sum and difference are 0.5 and 0.25
            // again.
            left[i] = (l + r) * 0.5f;
            right[i] = (l - r) * 0.5f;
            break;
        case CoderJoin:
            left[i] = l + r;
            right[i] = l - r;
            break;
        case CoderMono:
            left[i] = right[i] = (l + r) * 0.5f;
            break;
        default:
            // Leaves just what differs between the sides; a signal that is equal on both cancels
            // out.
            left[i] = right[i] = (l - r) * 0.5f;
            break;
        }
    }
}

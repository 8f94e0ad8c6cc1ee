// TwLFO's signal sources: the envelope follower, the triggered ADSR, the random generator and the
// pitch follower with its auto-tune.
#include "plugins/modulators/lfo.h"

#include "dsp/filter.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace {

// Added to squares and running levels so that they settle at a tiny positive value in silence
// instead of fading into denormal numbers.
constexpr double Guard = 1e-15;
constexpr double Tiny = 1e-50;
// The base-10 logarithms of 20 and 20000: frequencies are stored as logarithms, and these are the
// ends of the range.
constexpr double Log20 = 1.3010299956639813;
constexpr double Log20000 = 4.301029995663981;
constexpr double DecibelsPerDecade = 20.0;
// With the side chain on, the input channels are read from this slot onwards instead of from slot
// 0.
constexpr int SideChainSlot = 8;
constexpr double QuarterNotesPerSecond = 2.0; // 120 bpm
constexpr std::uint64_t HashFactor = 0x7F902C850237D73Dull;
// Twenty halvings narrow the interval about a million times.
constexpr int BisectionSteps = 20;
// Below this the detector reports no pitch.
constexpr double LowestPitch = 20.0;
// Frame overlap 0.995 - 0.295 (1 - accuracy)^2: 0.7 at accuracy 0, 0.995 at accuracy 1.
constexpr double HighestOverlap = 0.995;
constexpr double OverlapSpan = 0.295;
constexpr double SemitonesPerOctave = 12.0;
constexpr double CentsPerOctave = 1200.0;

double Clamp01(double x) noexcept {
    return std::clamp(x, 0.0, 1.0);
}

} // namespace

double TwLFO::Project(double level, bool project, const TwParameterDescription& interval,
                      const TwParameterDescription& phase) const noexcept {
    if (project) {
        // The level becomes a position in the modulator's shape: level 0.5, interval 0.5 and phase
        // 0.25 read the shape at 0.5. Without projection the level is just stretched, 0.75 giving
        // 0.5.
        return signal.GetValue(level * interval.floating.value + phase.floating.value);
    }
    return std::clamp(2.0 * level - 1.0, -1.0, 1.0);
}

// ---- follower ----

double TwLFO::FollowerSource(const float* const* inputs, int frames, int channels) noexcept {
    Follower& f = follower;
    // The coefficients are rebuilt only if a time or the sample rate differs from the values they
    // were made for, which is how an automated change reaches a running follower.
    if (f.attack.floating.value != f.factorsAttack ||
        f.release.floating.value != f.factorsRelease || sampleRate != f.factorsRate) {
        UpdateFollowerFactors();
    }
    // The level of the previous sub-block drives this one.
    const double s = Project(followerLevel, f.project, f.intervalSize, f.phaseShift);
    // At least one channel, because the power is divided by this count below.
    const int count = std::clamp(channels, 1, MaximumChannels);
    const int first = sideChain ? SideChainSlot : 0;
    // With both limits at the ends of the range the filters would change next to nothing and are
    // left out.
    const bool filtered = std::fabs(f.bandPassMin.floating.value - Log20) >= Tiny ||
                          std::fabs(f.bandPassMax.floating.value - Log20000) >= Tiny;
    if (filtered) {
        TwAudioFilters::Filter<double> highPass;
        TwAudioFilters::Filter<double> lowPass;
        const double q = f.bandPassQ.floating.value;
        // Designed once per block and then loaded into each channel's filter. The records hold
        // logarithms, so a stored 2.0 means 100 Hz.
        highPass.SetParameters(TwAudioFilters::HighPass, 0.0,
                               std::pow(10.0, f.bandPassMin.floating.value), sampleRate, q);
        lowPass.SetParameters(TwAudioFilters::LowPass, 0.0,
                              std::pow(10.0, f.bandPassMax.floating.value), sampleRate, q);
        for (int c = 0; c < count; ++c) {
            f.highPass[c].Load(highPass);
            f.lowPass[c].Load(lowPass);
        }
    }
    const double threshold = f.threshold.floating.value;
    double env = f.amplitude;
    for (int i = 0; i < frames; ++i) {
        double power = 0.0;
        for (int c = 0; c < count; ++c) {
            // A missing channel counts as silence.
            const float* channel = inputs != nullptr ? inputs[first + c] : nullptr;
            double x = channel != nullptr ? channel[i] : 0.0;
            // A single NaN or infinity would stay in the filters and the running level, so it is
            // replaced before it gets there.
            if (!std::isfinite(x)) {
                x = 0.0;
            }
            if (filtered) {
                x = f.lowPass[c].Tick(f.highPass[c].Tick(x));
            }
            power += x * x;
        }
        // Turns the signal into an on/off gate ahead of the smoothing. The threshold is compared
        // with the sum of the squares over the channels, not with their mean.
        if (f.maximize) {
            power = power >= threshold ? 1.0 : 0.0;
        }
        const double v = std::sqrt(power / count + Guard);
        // A rising level uses the attack coefficient, a falling one the release. With c = 0.9 a
        // step from 0 to 1 gives 0.1 after the first sample.
        const double c = v > env ? f.attackCoefficient : f.releaseCoefficient;
        env = (1.0 - c) * v + c * env + Guard;
    }
    f.amplitude = env;
    const double levelMin = f.levelMin.floating.value;
    // Keeps the limits at least 1 dB apart, so the divisions below cannot be by zero.
    const double levelMax = std::max(f.levelMax.floating.value, levelMin + 1.0);
    const double a = std::pow(10.0, levelMin / DecibelsPerDecade);
    const double b = std::pow(10.0, levelMax / DecibelsPerDecade);
    switch (f.followerMode) {
    case TwLFOFollowerSquared:
        // The square root lifts low levels: a quarter of the way up becomes 0.5.
        followerLevel = std::sqrt(Clamp01((env - a) / (b - a)));
        break;
    case TwLFOFollowerLogarithmic: {
        // Held at a or above, so the logarithm has a positive argument. With limits of -60 and 0
        // dB a level of -30 dB gives 0.5.
        const double held = std::clamp(env, a, b);
        followerLevel =
            Clamp01((DecibelsPerDecade * std::log10(held) - levelMin) / (levelMax - levelMin));
        break;
    }
    default:
        followerLevel = Clamp01((env - a) / (b - a));
        break;
    }
    return s;
}

// ---- triggered envelope ----

double TwLFO::EnvelopeValueAt(double position) noexcept {
    TwEnvelopeComputer& computer = envelope.adsr.GetComputer();
    computer.Rewind(position);
    return computer.Seek(position);
}

void TwLFO::TriggerEnvelope(double at) noexcept {
    Envelope& e = envelope;
    const TwADSR& adsr = e.adsr;
    // Delay, attack and hold run on undisturbed; only a pending release is cancelled.
    if (e.position < adsr.GetHoldEnd()) {
        e.releaseCountdown = Envelope::Idle;
        return;
    }
    // The envelope has run out, so it starts afresh at the given position.
    if (e.position >= adsr.GetReleaseEnd()) {
        e.position = at;
        e.releaseCountdown = Envelope::Idle;
        return;
    }
    // Decay, sustain or release: restart the attack from the current level.
    const double level = EnvelopeValueAt(e.position);
    const double start = adsr.GetDelayEnd();
    const double end = adsr.GetAttackEnd();
    // A straight attack can be inverted directly: from 0 to 1000 samples, level 0.4 is found at
    // 400.
    if (!adsr.custom && adsr.attackShape == 0.0) {
        e.position = start + level * (end - start);
    } else {
        double lower = start;
        double upper = end;
        // A curved attack is searched for the position with the current level, which avoids a
        // jump. The search relies on the curve rising from start to end.
        for (int step = 0; step < BisectionSteps; ++step) {
            const double middle = (lower + upper) / 2.0;
            if (EnvelopeValueAt(middle) < level) {
                lower = middle;
            } else {
                upper = middle;
            }
        }
        e.position = (lower + upper) / 2.0;
    }
    e.releaseCountdown = Envelope::Idle;
}

void TwLFO::ReleaseEnvelope(double offset) noexcept {
    Envelope& e = envelope;
    if (e.position < e.adsr.GetReleaseEnd()) {
        // The countdown is shortened by what is left until the decay ends. At position 300 with
        // the decay ending at 1000 and an offset of 10 it becomes -690, so the release starts as
        // soon as the sustain is reached; a release during the sustain waits the full 10 samples.
        e.releaseCountdown = offset - std::max(e.adsr.GetDecayEnd() - e.position, 0.0);
    }
}

double TwLFO::AdvanceEnvelope(int frames) noexcept {
    Envelope& e = envelope;
    const double value = EnvelopeValueAt(e.position);
    const double sustainStart = e.adsr.GetDecayEnd();
    const double releaseStart = e.adsr.GetReleaseStart();
    // Outside the sustain the position moves with time. Inside it stands still while the countdown
    // runs, then jumps to the start of the release.
    if (e.position < sustainStart || e.position >= releaseStart) {
        e.position += frames;
    } else if (e.releaseCountdown >= 1.0) {
        e.releaseCountdown -= frames;
    } else {
        e.position = releaseStart;
    }
    return value;
}

double TwLFO::EnvelopeSource(const float* const* inputs, int frames, int channels) noexcept {
    Envelope& e = envelope;
    if (e.triggerSource == TwLFOEnvelopeAudio) {
        const double x = e.rmsLength.floating.value * sampleRate;
        // A length of 0.01 s at 48000 is 480 samples and gives a memory of about 0.998. A length
        // near zero gives 0, which follows each sample and avoids dividing by zero.
        const double memory = std::fabs(x) < Tiny ? 0.0 : std::exp(-1.0 / x);
        const int count = std::clamp(channels, 1, MaximumChannels);
        const int first = sideChain ? SideChainSlot : 0;
        // With an audio trigger heldNotes serves as the gate's state and carries it from block to
        // block.
        bool open = e.heldNotes != 0;
        int lastChange = 0;
        for (int i = 0; i < frames; ++i) {
            double power = 0.0;
            for (int c = 0; c < count; ++c) {
                const float* channel = inputs != nullptr ? inputs[first + c] : nullptr;
                const double sample = channel != nullptr ? channel[i] : 0.0;
                power += std::isfinite(sample) ? sample * sample : 0.0;
            }
            e.meanSquare = power * (1.0 - memory) + memory * e.meanSquare + Guard;
            // Two thresholds give hysteresis: a closed gate opens above thresholdOn, an open one
            // closes below thresholdOff, so a level between them changes nothing.
            const bool next = open ? !(e.meanSquare < e.thresholdOff.floating.value)
                                   : e.meanSquare > e.thresholdOn.floating.value;
            if (next != open) {
                open = next;
                lastChange = i;
            }
        }
        // Compares only the state at the end of the block, so a gate that opened and closed again
        // within it has no effect.
        if (open != (e.heldNotes != 0)) {
            e.heldNotes = open ? 1 : 0;
            if (open) {
                TriggerEnvelope(0.0);
            } else {
                // The sample index of the last change delays the release by its place in the
                // block; a trigger takes effect at the block's start.
                ReleaseEnvelope(lastChange);
            }
        }
    }
    envelopeLevel = Clamp01(AdvanceEnvelope(frames));
    return Project(envelopeLevel, e.project, e.intervalSize, e.phaseShift);
}

// ---- random ----

double TwLFO::RandomStep(std::int64_t step) noexcept {
    // The unsigned product wraps without error. The result depends on the step alone, so the same
    // song position gives the same value each time.
    const std::uint64_t b = static_cast<std::uint64_t>(step) * HashFactor;
    const std::uint64_t c = b ^ (b >> 18);
    // Keeps 16 bits and scales them to 0..1, both ends included.
    return static_cast<double>(((c >> 19) ^ b) & 0xFFFFu) / 65535.0;
}

double TwLFO::RandomSource(const SyncInput& sync, int frames) noexcept {
    Randomizer& r = randomizer;
    // The speed is in octaves: 0 gives one random step per quarter note, 2 gives four and -1 one
    // every two.
    const double rate = std::exp2(r.speed.floating.value);
    double t = 0.0;
    if (sync.position >= 0.0) {
        t = sync.position;
    } else {
        // Without a host position an own clock counts quarter notes at 120 bpm: 480 frames at
        // 48000 add 0.02. The time is read before the clock moves on.
        t = std::max(r.clock, 0.0);
        if (sampleRate > 0.0) {
            r.clock += frames / (sampleRate / QuarterNotesPerSecond);
        }
    }
    const double u = t * rate;
    // Cutting off equals rounding down here, since u is not negative.
    const auto k = static_cast<std::int64_t>(u);
    const double f = u - static_cast<double>(k);
    const double r0 = RandomStep(k);
    const double r1 = RandomStep(k + 1);
    const double r2 = RandomStep(k + 2);
    const double r3 = RandomStep(k + 3);
    // The coefficients of a Catmull-Rom curve: it passes through r1 at f = 0 and r2 at f = 1, so
    // neighbouring steps join smoothly.
    const double a1 = (r2 - r0) / 2.0;
    const double a2 = r0 - 2.5 * r1 + 2.0 * r2 - 0.5 * r3;
    const double a3 = (r3 - r0) / 2.0 + 1.5 * (r1 - r2);
    const double cubic = r1 + f * (a1 + f * (a2 + f * a3));
    const double linear = (1.0 - f) * r1 + f * r2;
    const double smooth = r.smoothness.floating.value;
    // The cubic can overshoot its points. Values below 0 are cut here; values above 1 are cut at
    // the end when the result is not projected.
    const double v = std::max(smooth * cubic + (1.0 - smooth) * linear, 0.0);
    if (r.project) {
        return signal.GetValue(v * r.intervalSize.floating.value + r.phaseShift.floating.value);
    }
    return std::min(2.0 * v - 1.0, 1.0);
}

// ---- pitch ----

double TwLFO::PitchSource(const float* const* inputs, int frames) noexcept {
    Pitch& p = pitch;
    if (p.detector == nullptr) {
        return pitchPosition;
    }
    TwPitchDetectorFFT& detector = *p.detector;
    const double threshold = p.threshold.floating.value;
    detector.SetLevelThreshold(threshold * threshold);
    detector.SetPitchRange(std::pow(10.0, p.minFrequencyRec.floating.value),
                           std::pow(10.0, p.maxFrequencyRec.floating.value));
    // Squared below, so accuracy 0.5 gives an overlap of about 0.921, closer to the highest than
    // to the lowest.
    const double inaccuracy = 1.0 - p.accuracy.floating.value;
    const double overlap = HighestOverlap - OverlapSpan * inaccuracy * inaccuracy;
    // The frame size stays, so a new overlap rebuilds nothing: no allocation here.
    if (overlap != detector.GetOverlap()) {
        detector.SetOverlap(overlap);
    }
    detector.SetHoldTime(p.stabilization.floating.value);
    const float* first = inputs != nullptr ? inputs[0] : nullptr;
    if (first != nullptr && frames > 0) {
        detector.AddSamples(first, frames);
    }
    double hertz = detector.GetPitch();
    if (p.autoTuneEnable) {
        TwAutoTune& tune = p.autoTune;
        const double speed = p.autoTuneSpeed.floating.value;
        const double depth = p.autoTuneDepth.floating.value;
        // The tuner is updated only when a setting differs from the one it holds.
        if (std::fabs(speed - tune.GetSpeed()) >= Tiny ||
            std::fabs(depth - tune.GetDepth()) >= Tiny) {
            tune.SetSpeedAndDepth(speed, depth);
            tune.Update();
        }
        tune.ProcessFrequency(hertz, std::max(frames, 0));
        hertz = tune.GetFrequency();
    }
    double lowest = p.minFrequency.floating.value;
    double highest = p.maxFrequency.floating.value;
    // An empty or reversed span would divide by zero or flip the mapping, so the full range takes
    // its place.
    if (highest <= lowest + Tiny) {
        lowest = Log20;
        highest = Log20000;
    }
    // Written as a negation so that NaN also counts as no pitch. It comes after the auto-tune,
    // which has thus already been given this block's frames.
    if (!(hertz >= LowestPitch)) {
        return pitchPosition; // no pitch: hold the last position
    }
    // The shift in octaves: 1 octave, -5 semitones and 50 cents add up to 0.625.
    const double shift = p.shiftOctaves.integer.value +
                         p.shiftSemitones.integer.value / SemitonesPerOctave +
                         p.shiftCents.floating.value / CentsPerOctave;
    // Logarithmic, so equal intervals cover equal distances. Unshifted, 440 Hz over 20 to 20000 Hz
    // gives x of about 0.447 and a position of about -0.105.
    const double x = Clamp01((std::log10(hertz * std::exp2(shift)) - lowest) / (highest - lowest));
    pitchPosition = 2.0 * x - 1.0;
    return pitchPosition;
}

// The signal generator: table construction in both modes, harmonic analysis and table reads.
#include "envelopes/signal_generator.h"

#include "dsp/fft.h"
#include "dsp/vector.h"
#include "envelopes/envelope_computer.h"
#include "envelopes/smoothing_filter.h"
#include "foundation/cpu/vector_mix.h"
#include "foundation/format/format.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <numbers>
#include <thread>

namespace {

constexpr int Size = TwSignalGenerator::TableSize;
constexpr int Mask = Size - 1;
// A depth from this value up counts as full (the lower layers are not computed).
constexpr double FullDepth = 0.99999;
// A depth of this value or less counts as off.
constexpr double NoDepth = 0.00001;
// A setting below this magnitude counts as zero.
constexpr double Zero = 1e-50;
// Largest smoothing radius, in points (smoothness 1).
constexpr double MaxSmoothingRadius = 256.0;
// Normalisation lifts a waveform peak of at most this value only tenfold.
constexpr float MinimumPeak = 0.1f;
// Harmonics mode leaves a spectrum below this peak silent.
constexpr float SilentPeak = 1e-10f;

// The non-negative remainder of i modulo the table size.
inline int Wrap(std::int64_t i) noexcept {
    return static_cast<int>(i & Mask);
}

// A finite value limited to [lo, hi]; NaN gives lo.
inline double Limit(double v, double lo, double hi) noexcept {
    if (!(v >= lo)) {
        return lo;
    }
    return v > hi ? hi : v;
}

// c interpolated at position p: c[w] (1 - f) + c[(w + 1) mod size] f with w = floor(p), both
// indices taken modulo the table size so that any finite position reads inside the table.
inline float Interpolate(const float* c, double p) noexcept {
    // Beyond 2^50 a position has no fraction left; NaN and infinities read point 0.
    constexpr double largest = 1125899906842624.0;
    if (!(std::fabs(p) < largest)) {
        p = 0.0;
    }
    const double w = std::floor(p);
    const float f = static_cast<float>(p - w);
    const auto i = static_cast<std::int64_t>(w);
    return c[Wrap(i)] * (1.0f - f) + c[Wrap(i + 1)] * f;
}

// dst[0 .. dstCount - 1] resampled linearly from src[0 .. srcCount - 1]: the first and last
// points are kept, the positions between step evenly.
void VectorResample(float* dst, int dstCount, const float* src, int srcCount) noexcept {
    if (dstCount < 1 || srcCount < 1) {
        return;
    }
    if (dstCount == 1 || srcCount == 1) {
        std::fill(dst, dst + dstCount, src[0]);
        return;
    }
    if (dstCount == srcCount) {
        std::copy(src, src + srcCount, dst);
        return;
    }
    dst[0] = src[0];
    dst[dstCount - 1] = src[srcCount - 1];
    const long double step =
        static_cast<long double>(srcCount - 1) / static_cast<long double>(dstCount - 1);
    long double p = step;
    for (int j = 1; j < dstCount - 1; ++j, p += step) {
        int w = static_cast<int>(p);
        // Rounding of the running position must not step past the last source pair.
        w = std::min(w, srcCount - 2);
        const float f = static_cast<float>(p - w);
        dst[j] = (1.0f - f) * src[w] + f * src[w + 1];
    }
}

// dst = (src - min) / (max - min); nothing is written for a range below 1e-20.
void VectorNormalizeRange(float* dst, const float* src, int n) noexcept {
    if (n <= 0) {
        return;
    }
    const auto [lo, hi] = std::minmax_element(src, src + n);
    const float minimum = *lo;
    const float maximum = *hi;
    if (std::fabs(maximum - minimum) < 1e-20f) {
        return;
    }
    const float scale = 1.0f / (maximum - minimum);
    for (int i = 0; i < n; ++i) {
        dst[i] = (src[i] - minimum) * scale;
    }
}

} // namespace

// Scratch space of the update, the transforms and the two output tables. Allocated once with
// the generator, so updates allocate only what the envelope computers need.
struct TwSignalGenerator::Tables {
    float output[2][Size + 1] = {};
    float b[Size] = {};
    float c[Size] = {};
    float d[Size] = {};
    TwFFT fft;
    TwCircularSmoother smoother;
};

TwSignalGenerator::TwSignalGenerator() : tables(std::make_unique<Tables>()) {
    BuildShapeTables();
    tables->smoother.SetRadius(1.0);
    // Fixed ends at y 0, a peak at a quarter cycle and a trough at three quarters.
    envelope.minimumX = 0.0;
    envelope.maximumX = 1.0;
    envelope.minimumY = -1.0;
    envelope.maximumY = 1.0;
    envelope.AddEndPoints(0.0, 0.0);
    for (TwEnvelopePoint* point : envelope.GetPoints()) {
        point->flags |= TwEnvelopePoint::FixedY;
    }
    constexpr std::uint32_t innerFlags = TwEnvelopePoint::LockSides | TwEnvelopePoint::Proportional;
    envelope.InsertPoint(TwEnvelopePoint(0.25, 1.0, innerFlags, TwEnvelopePointType::Mode2));
    envelope.InsertPoint(TwEnvelopePoint(0.75, -1.0, innerFlags, TwEnvelopePointType::Mode2));
    for (int i = 0; i < MaxSteps; ++i) {
        steps[i] = (i % 2 == 0) ? 1.0f : -1.0f;
    }
    harmonicMagnitudes[0] = 1.0f;
    Update();
}

TwSignalGenerator::TwSignalGenerator(const TwSignalGenerator& other)
    : tables(std::make_unique<Tables>()) {
    tables->smoother.SetRadius(1.0);
    *this = other;
}

TwSignalGenerator::~TwSignalGenerator() = default;

void TwSignalGenerator::CopySettings(const TwSignalGenerator& other) {
    mode = other.mode;
    shapePosition = other.shapePosition;
    envelope = other.envelope;
    envelopeDepth = other.envelopeDepth;
    std::copy(std::begin(other.steps), std::end(other.steps), steps);
    stepCount = other.stepCount;
    stepDepth = other.stepDepth;
    smoothness = other.smoothness;
    operations = other.operations;
    harmonicCount = other.harmonicCount;
    std::copy(std::begin(other.harmonicMagnitudes), std::end(other.harmonicMagnitudes),
              harmonicMagnitudes);
    std::copy(std::begin(other.harmonicPhases), std::end(other.harmonicPhases), harmonicPhases);
    fraction = other.fraction;
    cycleLength = other.cycleLength;
    cycleCount = other.cycleCount;
    period.store(other.period.load(std::memory_order_relaxed), std::memory_order_relaxed);
    pointsPerPeriod.store(other.pointsPerPeriod.load(std::memory_order_relaxed),
                          std::memory_order_relaxed);
}

TwSignalGenerator& TwSignalGenerator::operator=(const TwSignalGenerator& other) {
    if (this == &other) {
        return *this;
    }
    // Both locks, always in address order, so that two threads assigning in opposite directions
    // cannot deadlock.
    TwLock* first = &lock;
    TwLock* second = &other.lock;
    if (std::less<TwLock*>()(second, first)) {
        std::swap(first, second);
    }
    TwLocker firstLocker(*first);
    TwLocker secondLocker(*second);
    CopySettings(other);
    Publish(other.GetPublishedTable());
    return *this;
}

// --- readers ---

int TwSignalGenerator::AcquireSlot() const noexcept {
    for (;;) {
        const int slot = published.load();
        readers[slot].fetch_add(1);
        // A writer that saw no reader of this table switched away from it first; reading it
        // again would race with its rewrite, so follow the switch.
        if (published.load() == slot) {
            return slot;
        }
        readers[slot].fetch_sub(1);
    }
}

void TwSignalGenerator::ReleaseSlot(int slot) const noexcept {
    readers[slot].fetch_sub(1, std::memory_order_release);
}

namespace {

// Point i of a table that a rebuild may be writing at the same moment.
inline float LoadPoint(float* table, int i) noexcept {
    return std::atomic_ref<float>(table[i]).load(std::memory_order_acquire);
}

template <float (*Load)(float*, int)>
inline float ReadTable(float* table, double phase) noexcept {
    const double scaled = phase * Size;
    // Beyond 2^52 the phase has no fraction left, and a NaN has no point at all.
    constexpr double largest = 4503599627370496.0;
    if (!(std::fabs(scaled) < largest)) {
        return Load(table, 0);
    }
    const auto a = static_cast<std::int64_t>(scaled);
    const int i = Wrap(a);
    const float f = static_cast<float>(scaled - static_cast<double>(a));
    return Load(table, i) * (1.0f - f) + Load(table, i + 1) * f;
}

} // namespace

float TwSignalGenerator::GetValue(double phase) const noexcept {
    // A sequence lock per table: the read counts when the table's sequence number was even (no
    // rewrite running) and unchanged across it; otherwise it is repeated on the table published
    // by then. Points are read with acquire and written with release, so a read that sees a
    // rewritten point also sees the odd number stored before it. Only loads (plain moves on
    // x86-64), so that per-sample reads cost little more than the interpolation.
    for (;;) {
        const int slot = published.load(std::memory_order_acquire);
        const unsigned before = sequence[slot].load(std::memory_order_acquire);
        if ((before & 1u) != 0) {
            continue;
        }
        const float value = ReadTable<LoadPoint>(tables->output[slot], phase);
        if (sequence[slot].load(std::memory_order_relaxed) == before) {
            return value;
        }
    }
}

TwSignalGenerator::Reader::Reader(const TwSignalGenerator& generator) noexcept
    : generator(generator), slot(generator.AcquireSlot()), table(generator.tables->output[slot]) {}

TwSignalGenerator::Reader::~Reader() {
    generator.ReleaseSlot(slot);
}

void TwSignalGenerator::WrapPhase(double& phase) const noexcept {
    phase = std::fmod(phase, GetPeriod());
}

const float* TwSignalGenerator::GetPublishedTable() const noexcept {
    return tables->output[published.load()];
}

void TwSignalGenerator::Publish(const float* waveform) noexcept {
    const int target = 1 - published.load();
    // Readers of the target table took it before the last switch; each holds it for one read or
    // one block at most.
    while (readers[target].load() != 0) {
        std::this_thread::yield();
    }
    // Single readers that still read the target find its sequence number odd or changed and
    // read again.
    float* output = tables->output[target];
    const unsigned count = sequence[target].load(std::memory_order_relaxed);
    sequence[target].store(count + 1, std::memory_order_relaxed);
    for (int i = 0; i < Size; ++i) {
        std::atomic_ref<float>(output[i]).store(waveform[i], std::memory_order_release);
    }
    std::atomic_ref<float>(output[Size]).store(waveform[0], std::memory_order_release);
    sequence[target].store(count + 2, std::memory_order_release);
    published.store(target);
}

// --- update ---

void TwSignalGenerator::Update() {
    TwLocker locker(lock);
    if (!(shapePosition >= 0.0)) {
        shapePosition = 0.0;
    } else if (shapePosition > ShapeCount - 1) {
        shapePosition = ShapeCount - 1;
    }
    float* result = tables->b;
    if (mode == TwSignalGeneratorModeHarmonics) {
        UpdateHarmonics(result);
    } else {
        UpdateNormal(result);
    }
    if (!(cycleLength > 0.0) || cycleCount < 1) {
        cycleLength = 1.0;
        cycleCount = 1;
    }
    period.store(cycleCount / cycleLength, std::memory_order_relaxed);
    pointsPerPeriod.store(cycleLength / cycleCount * Size, std::memory_order_relaxed);
    Publish(result);
}

void TwSignalGenerator::UpdateNormal(float* result) {
    float* b = tables->b;
    float* c = tables->c;
    float* d = tables->d;
    int index = 0;
    fraction = SplitShapePosition(shapePosition, index);
    const int usedSteps = std::clamp(stepCount, 0, MaxSteps);
    const double envelopeAmount = Limit(envelopeDepth, 0.0, 1.0);
    // Without steps the step layer is absent whatever its depth.
    const double stepAmount = usedSteps >= 1 ? Limit(stepDepth, 0.0, 1.0) : 0.0;
    const bool envelopeFull = envelopeAmount >= FullDepth;
    const bool stepsFull = stepAmount >= FullDepth;

    // Steps: step i covers an equal share of the cycle and already carries the depth.
    const bool stepsOn = stepAmount >= NoDepth;
    if (stepsOn) {
        float* target = stepsFull ? b : d;
        int fill = 0;
        for (int i = 0; i < usedSteps; ++i) {
            const int end = static_cast<int>(static_cast<double>(Size) * (i + 1) / usedSteps);
            const float value = static_cast<float>(steps[i] * stepAmount);
            for (; fill < end; ++fill) {
                target[fill] = value;
            }
        }
    }

    auto renderEnvelope = [this](float* target) {
        TwEnvelopeComputer computer(envelope);
        computer.Render(target, 0.0, 1.0 / Size, Size);
    };

    // Base waveform: shape, envelope and steps layered in that order.
    if (stepsFull) {
        // b already holds the steps.
    } else if (envelopeFull && stepAmount < NoDepth) {
        renderEnvelope(b);
    } else if (envelopeFull) {
        // b = steps + envelope (1 - step depth)
        VectorCopy(b, d, Size);
        renderEnvelope(d);
        VectorMultiplyAdd(b, d, Size, static_cast<float>(1.0 - stepAmount));
    } else {
        const float* lower = GetShapeTable(index);
        const float* upper = GetShapeTable(index + 1);
        VectorMix(b, lower, static_cast<float>(1.0 - fraction), upper, static_cast<float>(fraction),
                  Size);
        if (envelopeAmount > NoDepth) {
            renderEnvelope(c);
            VectorMix(b, b, static_cast<float>(1.0 - envelopeAmount), c,
                      static_cast<float>(envelopeAmount), Size);
        }
        if (stepsOn && stepAmount > NoDepth) {
            // b = b (1 - step depth) + steps
            VectorMultiplyScalar(b, Size, static_cast<float>(1.0 - stepAmount));
            VectorAdd(b, d, Size);
        }
    }

    // The shaping chain; each operation reads a copy of the waveform in c.
    const TwSignalGeneratorOperations& ops = operations;
    constexpr double lastPoint = Size - 1;
    const double skew = Limit(ops.skew, -1.0, 1.0);
    if (std::fabs(skew) >= Zero) {
        VectorCopy(c, b, Size);
        // Hermite cubic through (0, 0) and (1, 1) with slope k at both ends.
        const double k = std::pow(3.0, skew);
        for (int i = 0; i < Size; ++i) {
            const double t = i / lastPoint;
            const float p =
                static_cast<float>(((2.0 * k - 2.0) * t + (3.0 - 3.0 * k)) * t * t + k * t);
            b[i] = Interpolate(c, static_cast<double>(p) * lastPoint);
        }
    }
    const double fullSkew = Limit(ops.fullSkew, -1.0, 1.0);
    if (std::fabs(fullSkew) >= Zero) {
        VectorCopy(c, b, Size);
        const double e = std::pow(10.0, std::fabs(fullSkew));
        for (int i = 0; i < Size; ++i) {
            const double t = i / lastPoint;
            const double p = fullSkew > 0.0 ? std::pow(t, e) : 1.0 - std::pow(1.0 - t, e);
            b[i] = Interpolate(c, p * lastPoint);
        }
    }
    const double halve = Limit(ops.halve, -1.0, 1.0);
    if (std::fabs(halve) >= Zero) {
        constexpr int halfSize = Size / 2;
        // halve 1 gives 8190 points to the first half, -1 gives it 2.
        constexpr double halveRange = -4094.0;
        const int h = halfSize - static_cast<int>(halve * halveRange);
        if (h != halfSize) {
            VectorCopy(c, b, Size);
            VectorResample(b, h, c, halfSize);
            VectorResample(b + h, Size - h, c + halfSize, halfSize);
        }
    }
    bool anyHarmonic = false;
    for (double amplitude : ops.harmonicAmplitudes) {
        anyHarmonic = anyHarmonic || (std::isfinite(amplitude) && std::fabs(amplitude) >= Zero);
    }
    if (anyHarmonic) {
        VectorCopy(c, b, Size);
        for (int h = 0; h < TwSignalGeneratorOperations::HarmonicCount; ++h) {
            const double amplitudeSetting = ops.harmonicAmplitudes[h];
            if (!std::isfinite(amplitudeSetting) || std::fabs(amplitudeSetting) < Zero) {
                continue;
            }
            const int n = h + 2;
            const float a = static_cast<float>(amplitudeSetting);
            const double phase =
                std::isfinite(ops.harmonicPhases[h]) ? std::fmod(ops.harmonicPhases[h], 1.0) : 0.0;
            if (std::fabs(phase) < Zero) {
                for (int i = 0; i < Size; ++i) {
                    b[i] += a * c[Wrap(static_cast<std::int64_t>(n) * i)];
                }
            } else {
                const double offset = phase * Size;
                const auto o = static_cast<std::int64_t>(offset);
                const float f = static_cast<float>(offset - static_cast<double>(o));
                for (int i = 0; i < Size; ++i) {
                    const std::int64_t j = o + static_cast<std::int64_t>(n) * i;
                    b[i] += a * (c[Wrap(j)] * (1.0f - f) + c[Wrap(j + 1)] * f);
                }
            }
        }
    }
    if (ops.shapeTransformEnabled) {
        VectorCopy(c, b, Size);
        TwEnvelopeComputer computer(ops.shapeTransform);
        computer.Render(d, 0.0, 1.0 / lastPoint, Size);
        for (int i = 0; i < Size; ++i) {
            b[i] = Interpolate(c, static_cast<double>(d[i]) * Size);
        }
    }
    const double smooth = Limit(smoothness, 0.0, 1.0);
    if (smooth >= Zero) {
        TwCircularSmoother& smoother = tables->smoother;
        smoother.SetRadius(smooth * MaxSmoothingRadius);
        smoother.Apply(b, b, Size, true);
    }

    // Normalise to peak 1, lifting a quiet waveform at most tenfold.
    float peak = MaxAbs(b, Size);
    if (!(peak >= MinimumPeak)) {
        peak = MinimumPeak;
    }
    VectorScale(result, b, Size, 1.0f / peak);

    if (ops.amplitudeTransformEnabled) {
        TwEnvelopeComputer computer(ops.amplitudeTransform);
        for (int i = 0; i < Size; ++i) {
            const double v = result[i];
            computer.Rewind(v);
            result[i] = static_cast<float>(computer.Seek(v));
        }
    }
}

void TwSignalGenerator::UpdateHarmonics(float* result) {
    // result doubles as the packed spectrum: [0] DC, [1] Nyquist, then (re, im) of bins 1, 2 ...
    VectorZero(result, Size);
    const int count = std::clamp(harmonicCount, 0, MaxHarmonics);
    constexpr float twoPi = static_cast<float>(2.0 * std::numbers::pi);
    for (int k = 0; k < count; ++k) {
        // A partial that is not finite (set directly, never loaded) stays silent.
        if (!std::isfinite(harmonicPhases[k]) || !std::isfinite(harmonicMagnitudes[k])) {
            continue;
        }
        const float angle = harmonicPhases[k] * twoPi;
        const float magnitude = harmonicMagnitudes[k] * harmonicMagnitudes[k];
        // Bin k + 1 = -i m e^(i angle): the partial m sin(2 pi (k + 1) x + angle).
        result[2 + 2 * k] = magnitude * std::sin(angle);
        result[3 + 2 * k] = -magnitude * std::cos(angle);
    }
    TwFFT& fft = tables->fft;
    fft.SetSize(Size);
    fft.Transform(result);
    const float peak = MaxAbs(result, Size);
    if (peak > SilentPeak) {
        VectorMultiplyScalar(result, Size, 1.0f / peak);
    }
}

void TwSignalGenerator::ConvertToHarmonics() {
    TwLocker locker(lock);
    float* b = tables->b;
    float* c = tables->c;
    float* d = tables->d;
    VectorCopy(b, GetPublishedTable(), Size);
    TwFFT& fft = tables->fft;
    fft.SetSize(Size);
    fft.Forward(b);
    // Keeps the angles of empty bins defined.
    constexpr float epsilon = 1e-15f;
    VectorAddScalar(b, Size, epsilon);
    for (int k = 0; k < MaxHarmonics; ++k) {
        const float re = b[2 + 2 * k];
        const float im = b[3 + 2 * k];
        c[k] = std::sqrt(std::sqrt(re * re + im * im));
        d[k] = std::atan2(im, re);
    }
    // The strongest partial gets 1, the weakest 0.
    VectorNormalizeRange(c, c, MaxHarmonics);
    constexpr double twoPi = 2.0 * std::numbers::pi;
    constexpr float audible = 0.001f;
    for (int k = 0; k < MaxHarmonics; ++k) {
        harmonicMagnitudes[k] = c[k];
        float phase = 0.0f;
        if (c[k] > audible) {
            // A sine has the angle -pi/2 in the forward transform.
            const double p = std::fmod(d[k] + std::numbers::pi / 2 + twoPi, twoPi) / twoPi;
            phase = p >= FullDepth ? 0.0f : static_cast<float>(p);
        }
        harmonicPhases[k] = phase;
    }
    mode = TwSignalGeneratorModeHarmonics;
    Update();
}

// --- names and texts ---

double TwSignalGenerator::SplitShapePosition(double position, int& index) noexcept {
    constexpr double last = ShapeCount - 1;
    if (position >= last) {
        index = ShapeCount - 2;
        return 1.0;
    }
    if (!(position > 0.0)) {
        index = 0;
        return 0.0;
    }
    index = static_cast<int>(position);
    return position - index;
}

TwString TwSignalGenerator::GetModeName(int mode) {
    return mode == TwSignalGeneratorModeHarmonics ? TwString("Harmonics") : TwString("Normal");
}

TwString TwSignalGenerator::GetShapeText(double position) {
    int index = 0;
    const double fraction = SplitShapePosition(position, index);
    // Percent of the upper shape, halves rounded up.
    const double percent = fraction * 100.0;
    double upper = std::floor(percent);
    if (percent - upper >= 0.5) {
        upper += 1.0;
    }
    const int b = static_cast<int>(upper);
    if (b <= 0) {
        return TwString(GetShapeName(index));
    }
    if (b >= 100) {
        return TwString(GetShapeName(index + 1));
    }
    TwFormat format("{0}% {1}, {2}% {3}");
    format << (100 - b) << GetShapeName(index) << b << GetShapeName(index + 1);
    return format.GetString();
}

// --- operations ---

namespace {

void InitTransforms(TwEnvelope& shape, TwEnvelope& amplitude) {
    shape.minimumX = 0.0;
    shape.maximumX = 1.0;
    shape.minimumY = 0.0;
    shape.maximumY = 1.0;
    shape.AddEndPoints(0.0, 1.0);
    amplitude.minimumX = -1.0;
    amplitude.maximumX = 1.0;
    amplitude.minimumY = -1.0;
    amplitude.maximumY = 1.0;
    amplitude.AddEndPoints(-1.0, 1.0);
}

} // namespace

TwSignalGeneratorOperations::TwSignalGeneratorOperations() {
    InitTransforms(shapeTransform, amplitudeTransform);
}

TwSignalGeneratorOperations::TwSignalGeneratorOperations(const TwSignalGeneratorOperations& other) =
    default;

TwSignalGeneratorOperations&
TwSignalGeneratorOperations::operator=(const TwSignalGeneratorOperations& other) = default;

TwSignalGeneratorOperations::~TwSignalGeneratorOperations() = default;

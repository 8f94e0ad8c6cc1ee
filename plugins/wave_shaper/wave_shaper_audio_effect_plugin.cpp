// The wave shaper: parameters, shape handling, settings, processing and the interface function.
#include "plugins/wave_shaper/wave_shaper_audio_effect_plugin.h"

#include "effect/adapter/parameter_formatters.h"
#include "foundation/sync/lock.h"
#include "plugin/plugin_host.h"
#include "plugins/wave_shaper/wave_shaper_editor.h"
#include "xml/store_context.h"
#include "xml/xml_item.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <emmintrin.h>
#include <utility>

namespace {

constexpr double MaximumGainDb = 24.0;
constexpr double DecibelsPerDecade = 20.0;
// Gain values closer than this count as unchanged.
constexpr double Unchanged = 1e-50;
// The largest argument handed to the computer (its segments end at 1.7e308).
constexpr double LargestArgument = 1e300;
// The last integer field of Dry/wet and Mode.
constexpr int DryWetLastField = 3;
constexpr int ModeLastField = 1;

const char* const ModeNames[] = {"Linear", "Squared", "Cubic", "Logarithmic"};

double DecibelsToFactor(double decibels) noexcept {
    return std::pow(10.0, decibels / DecibelsPerDecade);
}

// Start and per-sample step of a gain factor over n samples: from the previous dB value to the
// current one when it moved, else the steady factor.
void GainRamp(double current, double& previous, double steady, int n, double& start,
              double& step) noexcept {
    if (std::fabs(current - previous) < Unchanged) {
        start = steady;
        step = 0.0;
        return;
    }
    start = DecibelsToFactor(previous);
    step = (DecibelsToFactor(current) - start) / n;
    previous = current;
}

using ShapeTable = TwWaveShaperAudioEffectPlugin::ShapeTable;

double Evaluate(TwEnvelopeComputer& computer, double x) noexcept {
    // NaN reads as 0 and an overflow as the largest argument: the computer's cursor only
    // understands ordered, finite positions.
    x = x >= 0.0 ? std::min(x, LargestArgument) : 0.0;
    computer.Rewind(x);
    return computer.Seek(x);
}

double ShapeOf(TwEnvelopeComputer& computer, int mode, double a) noexcept {
    double y = 0.0;
    switch (mode) {
    case TwWaveShaperAudioEffectPlugin::Linear:
        y = Evaluate(computer, a);
        break;
    case TwWaveShaperAudioEffectPlugin::Squared: {
        const double e = Evaluate(computer, std::sqrt(a));
        y = e * e;
        break;
    }
    case TwWaveShaperAudioEffectPlugin::Cubic: {
        const double e = Evaluate(computer, std::cbrt(a));
        y = e * e * e;
        break;
    }
    default:
        y = std::log2(1.0 + Evaluate(computer, std::exp2(a) - 1.0));
        break;
    }
    return std::isfinite(y) ? y : 0.0;
}

// The identity: y = x up to 1 and 1 beyond, in every mode min(a, 1). Checked on the function
// the computer evaluates, so that a stored copy of the default shape counts as well.
bool IsIdentity(TwEnvelopeComputer& computer) noexcept {
    // Steps finer than any stair or pulse of a point, over the range and past its end.
    constexpr int Steps = 512;
    constexpr double Tolerance = 1e-12;
    for (int i = 0; i <= Steps; ++i) {
        const double x = 2.0 * i / Steps;
        if (std::fabs(Evaluate(computer, x) - std::min(x, 1.0)) > Tolerance) {
            return false;
        }
    }
    for (const double x : {4.0, 1e3, LargestArgument}) {
        if (std::fabs(Evaluate(computer, x) - 1.0) > Tolerance) {
            return false;
        }
    }
    return true;
}

// The magnitude of table point i: 2^(lowest + octave) (1 + step / 256), octave and step the
// quotient and remainder of i by 256, a straight line across each octave.
double TablePoint(int i) noexcept {
    const int octave = i / ShapeTable::PointsPerOctave;
    const int step = i % ShapeTable::PointsPerOctave;
    return std::ldexp(1.0 + double(step) / ShapeTable::PointsPerOctave,
                      ShapeTable::LowestExponent + octave);
}

std::unique_ptr<ShapeTable> BuildTable(TwEnvelopeComputer& computer) {
    auto table = std::make_unique<ShapeTable>();
    for (int mode = 0; mode < TwWaveShaperAudioEffectPlugin::ModeCount; ++mode) {
        for (int i = 0; i < ShapeTable::PointCount; ++i) {
            table->values[mode][i] = static_cast<float>(ShapeOf(computer, mode, TablePoint(i)));
        }
    }
    return table;
}

// min(a, 1) with NaN as 0, as the computer reads the identity.
double IdentityShape(double a) noexcept {
    return a >= 0.0 ? std::min(a, 1.0) : 0.0;
}

// One block through the identity at steady gains and mix, four samples a round in single
// precision (within a few float steps of the sample loop's double arithmetic): v = x Gin, y = v
// held within -1 .. 1 (the sign kept), out = y w Gout + v (1 - w) Gout. A NaN sample stays NaN,
// as it does there.
void ProcessIdentity(const float* in, float* out, int frames, double gainIn, double wet,
                     double gainOut) noexcept {
    const __m128 inputGain = _mm_set1_ps(static_cast<float>(gainIn));
    const __m128 mix = _mm_set1_ps(static_cast<float>(wet * gainOut));
    const __m128 dry = _mm_set1_ps(static_cast<float>((1.0 - wet) * gainOut));
    const __m128 one = _mm_set1_ps(1.0f);
    const __m128 minusOne = _mm_set1_ps(-1.0f);
    int i = 0;
    for (; i + 4 <= frames; i += 4) {
        const __m128 v = _mm_mul_ps(_mm_loadu_ps(in + i), inputGain);
        const __m128 y = _mm_max_ps(_mm_min_ps(v, one), minusOne);
        _mm_storeu_ps(out + i, _mm_add_ps(_mm_mul_ps(y, mix), _mm_mul_ps(v, dry)));
    }
    for (; i < frames; ++i) {
        const double v = in[i] * gainIn;
        const double y = std::max(std::min(v, 1.0), -1.0);
        out[i] = static_cast<float>(y * wet * gainOut + v * (1.0 - wet) * gainOut);
    }
}

} // namespace

TwWaveShaperAudioEffectPlugin::TwWaveShaperAudioEffectPlugin()
    : compiled(std::make_unique<CompiledShape>()),
      editorContents(std::make_unique<TwWaveShaperEditor>(*this)) {
    DescribeParameters();
    dryWetRamp.target = dryWetRamp.position = parameters[DryWetIndex].floating.value;
    ApplyShape(TwEnvelope());
}

TwWaveShaperAudioEffectPlugin::~TwWaveShaperAudioEffectPlugin() = default;

void TwWaveShaperAudioEffectPlugin::DescribeParameters() {
    TwParameterDescription* p = parameters;
    p[DryWetIndex].SetFloat("Dry/wet", "Depth",
                            "<name>Dry/wet</name> defines ratio between dry and wet signals.", 0.0,
                            1.0, 0.5, TwString(), &FormatPercentValue);
    p[DryWetIndex].flags &= ~TwParameterNeedsUpdate;
    p[DryWetIndex].move2 = DryWetLastField;
    p[GainIndex].SetFloat("Input gain", "gain",
                          "<name>Input gain</name> defines the gain applied before shaping.",
                          -MaximumGainDb, MaximumGainDb, 0.0, TwString("{+0.2} dB"));
    p[OutputGainIndex].SetFloat("Output gain", "outputgain",
                                "<name>Output gain</name> defines the gain applied after shaping.",
                                -MaximumGainDb, MaximumGainDb, 0.0, TwString("{+0.2} dB"));
    p[GainIndex].flags &= ~TwParameterRandomizable;
    p[OutputGainIndex].flags &= ~TwParameterRandomizable;
    p[ModeIndex].SetEnumeration(
        "Mode", "shapingmode",
        "<name>Mode</name> defines the way the waveshaping graph is understood. There is no "
        "comparison in sound, however first modes have lower CPU consumption than the latter. "
        "Also the units on the waveshaping graph are correct for squared mode only.",
        ModeNames, ModeCount, Squared);
    p[ModeIndex].columns = 1;
    p[ModeIndex].move2 = ModeLastField;

    TwPluginDescription& description = GetDescription();
    description.records = parameters;
    description.recordCount = ParameterCount;
}

// ---- host and GUI threads (the recompute also on the audio thread) ----

void TwWaveShaperAudioEffectPlugin::OnParametersChanged() {
    if (GetExactSampleRate() <= 0.0) {
        return;
    }
    inputFactor = DecibelsToFactor(parameters[GainIndex].FloatInEffect());
    outputFactor = DecibelsToFactor(parameters[OutputGainIndex].FloatInEffect());
}

TwEnvelope TwWaveShaperAudioEffectPlugin::GetShape() const {
    TwLocker locker(shapeLock);
    return envelope;
}

void TwWaveShaperAudioEffectPlugin::SetShape(const TwEnvelope& shape) {
    TwEnvelope copy = GetShape();
    copy.Assign(shape);
    ApplyShape(std::move(copy));
}

std::unique_ptr<TwWaveShaperAudioEffectPlugin::CompiledShape>
TwWaveShaperAudioEffectPlugin::Compile(const TwEnvelope& shape) {
    auto built = std::make_unique<CompiledShape>();
    built->computer.Build(shape);
    built->identity = IsIdentity(built->computer);
    if (!built->identity) {
        built->table = BuildTable(built->computer);
    }
    return built;
}

void TwWaveShaperAudioEffectPlugin::ApplyShape(TwEnvelope shape) {
    shape.Normalize();
    if (shape.GetPointCount() < 2) {
        // The identity: (minimum x, 0) to (maximum x, 1).
        shape.Clear();
        shape.AddEndPoints(0.0, 1.0);
    }
    // Built here, where allocation is allowed; the next block swaps it in whole, and the shape
    // it replaces is freed here after.
    std::unique_ptr<CompiledShape> built = Compile(shape);
    TwLocker locker(shapeLock);
    envelope = std::move(shape);
    ++shapeVersion;
    compiled.Offer(std::move(built));
}

void TwWaveShaperAudioEffectPlugin::EditShape(const TwEnvelope& shape) {
    SetShape(shape);
    {
        TwLocker locker(shapeLock);
        shapeShown = shapeVersion; // the editor holds this shape already
    }
    SendHostMessage(TwHostNotifyUnused);
}

void TwWaveShaperAudioEffectPlugin::CreateEditorContents(TwControl* parent) {
    TwAudioEffectPlugin::CreateEditorContents(parent);
    if (parent != nullptr) {
        editorContents->Build(*parent);
        TwLocker locker(shapeLock);
        editorContents->ShowShape(envelope);
        shapeShown = shapeVersion;
    }
}

void TwWaveShaperAudioEffectPlugin::OnEditorClosed(TwControl* parent) {
    TwAudioEffectPlugin::OnEditorClosed(parent);
    editorContents->Forget();
}

void TwWaveShaperAudioEffectPlugin::ProcessUpdate() {
    TwLocker locker(shapeLock);
    compiled.Collect();
    if (IsEditorOpen() && shapeShown != shapeVersion) {
        editorContents->ShowShape(envelope);
        shapeShown = shapeVersion;
    }
}

int TwWaveShaperAudioEffectPlugin::StoreSettings(TwXMLItem& item) {
    TwPlugin::StoreSettings(item);
    item.RemoveSubItems("graph");
    TwEnvelope shape = GetShape();
    TwStoreContext context(true, item.AddSubItem("graph"));
    shape.StoreSettings(context);
    return 0;
}

int TwWaveShaperAudioEffectPlugin::LoadSettings(TwXMLItem& item) {
    TwEnvelope shape = GetShape();
    shape.Clear();
    if (TwXMLItem* graph = item.FindSubItem("graph")) {
        TwStoreContext context(false, graph);
        shape.StoreSettings(context);
    }
    try {
        ApplyShape(std::move(shape));
    } catch (const TwException&) {
        // A point of an unknown type: the identity instead.
        ApplyShape(TwEnvelope());
    }
    return TwPlugin::LoadSettings(item);
}

int TwWaveShaperAudioEffectPlugin::SetChannelsAndSampleRate(int channels, double rate) {
    // The ramps start at the values (a loaded state among them), as a new instance's do.
    dryWetRamp.target = dryWetRamp.position = parameters[DryWetIndex].FloatInEffect();
    previousGain = parameters[GainIndex].FloatInEffect();
    previousOutputGain = parameters[OutputGainIndex].FloatInEffect();
    return TwAudioEffectPlugin::SetChannelsAndSampleRate(channels, rate);
}

// ---- audio thread ----

double TwWaveShaperAudioEffectPlugin::Shape(int mode, double a) noexcept {
    compiled.Take();
    return ShapeOf(compiled.Get().computer, mode, a);
}

double TwWaveShaperAudioEffectPlugin::TableShape(CompiledShape& shape, int mode,
                                                 double a) noexcept {
    constexpr double Lowest = 1.0 / (1 << -ShapeTable::LowestExponent);
    constexpr double Highest = 1 << ShapeTable::HighestExponent;
    if (!(a >= Lowest && a < Highest)) {
        return ShapeOf(shape.computer, mode, a);
    }
    // The exponent picks the octave, the top 8 bits of the mantissa the point, the other 44 the
    // position between it and the next.
    constexpr int MantissaBits = 52;
    constexpr int PointBits = 8;
    static_assert(1 << PointBits == ShapeTable::PointsPerOctave);
    constexpr int FractionBits = MantissaBits - PointBits;
    constexpr int ExponentBias = 1023;
    const auto bits = std::bit_cast<std::uint64_t>(a);
    const int exponent = static_cast<int>(bits >> MantissaBits) - ExponentBias;
    const std::uint64_t mantissa = bits & ((std::uint64_t(1) << MantissaBits) - 1);
    const int i = (exponent - ShapeTable::LowestExponent) * ShapeTable::PointsPerOctave +
                  static_cast<int>(mantissa >> FractionBits);
    const double fraction =
        static_cast<double>(mantissa & ((std::uint64_t(1) << FractionBits) - 1)) /
        static_cast<double>(std::uint64_t(1) << FractionBits);
    const float* values = shape.table->values[mode];
    return values[i] + fraction * (double(values[i + 1]) - values[i]);
}

void TwWaveShaperAudioEffectPlugin::Process(TwHostSyncInfo* sync, const TwAudioBlock& block) {
    (void)sync;
    const int frames = block.GetFrames();
    if (!block.HasInputs() || !block.HasOutputs() || frames <= 0) {
        return;
    }
    compiled.Take();
    CompiledShape& shape = compiled.Get();
    const bool identity = shape.identity;
    const int mode = std::clamp(parameters[ModeIndex].enumeration.valueIndex, 0, ModeCount - 1);
    double wet = 0.0;
    double wetStep = 0.0;
    dryWetRamp.target = parameters[DryWetIndex].FloatInEffect();
    dryWetRamp.Advance(frames, wet, wetStep);
    // The linear factors ramp from the previous block's dB value to the current one.
    double gainIn = 0.0;
    double gainInStep = 0.0;
    double gainOut = 0.0;
    double gainOutStep = 0.0;
    GainRamp(parameters[GainIndex].FloatInEffect(), previousGain, inputFactor, frames, gainIn,
             gainInStep);
    GainRamp(parameters[OutputGainIndex].FloatInEffect(), previousOutputGain, outputFactor, frames,
             gainOut, gainOutStep);
    const bool steady = gainInStep == 0.0 && wetStep == 0.0 && gainOutStep == 0.0;
    for (int c = 0; c < GetChannelCount(); ++c) {
        const float* in = block.GetInputSlot(c);
        float* out = block.GetOutputSlot(c);
        if (in == nullptr || out == nullptr) {
            continue;
        }
        if (identity && steady) {
            ProcessIdentity(in, out, frames, gainIn, wet, gainOut);
            continue;
        }
        for (int i = 0; i < frames; ++i) {
            const double v = in[i] * (gainIn + gainInStep * i);
            // Odd symmetry: the curve shapes the magnitude and the sign is restored.
            const double a = std::fabs(v);
            const double shaped = identity ? IdentityShape(a) : TableShape(shape, mode, a);
            const double y = v < 0.0 ? -shaped : shaped;
            const double w = wet + wetStep * i;
            const double g = gainOut + gainOutStep * i;
            out[i] = static_cast<float>(y * w * g + v * (1.0 - w) * g);
        }
    }
}

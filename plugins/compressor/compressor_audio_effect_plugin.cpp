// The compressor effect: its parameters, recompute, processing, meters and interface function.
#include "plugins/compressor/compressor_audio_effect_plugin.h"

#include "dsp/vector.h"
#include "effect/adapter/effect_channels.h"
#include "effect/adapter/parameter_formatters.h"
#include "foundation/cpu/cpu_features.h"
#include "foundation/sync/lock.h"
#include "plugin/plugin_host.h"
#include "plugins/compressor/compressor_detector.h"
#include "plugins/compressor/compressor_editor.h"
#include "xml/values/physical.h"

#include <algorithm>
#include <cmath>

namespace {

// Turns a level detector into a gain for each sample: power is smoothed, its root feeds an
// attack/release envelope, and the curve maps that envelope to the gain applied to the unfiltered
// input. OnParametersChanged derives the curve, coefficients and filters that Process and Advance
// then use. Editor edits reach the audio thread through offers and a raised flag, which
// TakeEditorChanges picks up before a block is handled. Readings and curve settings travel back as
// published snapshots, which ProcessUpdate shows. The editable shape points and the requested side
// chain are guarded by editLock, which the audio thread does not take.
constexpr double Epsilon = 1e-50;
// Envelopes below this count as silence in Advance.
constexpr double SilenceFloor = 1e-20;
// The high-pass runs only when its corner lies above 20 Hz by more than this.
constexpr double CornerTolerance = 1e-20;
// The side-chain sections are RBJ biquads with Q 1 at 0 dB.
constexpr float SideChainQ = 1.0f;
// At or below this RMS length the detector follows the instantaneous power ("Peak").
constexpr double PeakLength = 0.00001;

// Generic panel columns of Gain (knob layout) and of Link channels (grid layout).
constexpr int GainColumns = 3;
constexpr int LinkColumns = 3;

// The index of a name is the value handed to the curve as kneeMode, so the order here must follow
// the curve's own numbering of the modes.
const char* const KneeModeNames[] = {"Hard", "Linear", "Soft"};
constexpr int KneeModeCount = 3;

} // namespace

TwCompressorAudioEffectPlugin::TwCompressorAudioEffectPlugin()
    : shapeComputer(std::make_unique<TwEnvelopeComputer>()),
      editorContents(std::make_unique<TwCompressorEditor>(*this)) {
    // The records must be filled first, because ReadCurveSettings below reads its values from
    // them.
    DescribeParameters();
    ResetCustomShape();
    // ResetCustomShape has only offered its compiled shape. Taking it here puts it in use before
    // the first block, in place of the computer made above, which was never built.
    shapeComputer.Take();
    // An editor opened before processing starts shows the curve of the settings and the
    // detector at rest.
    publishedCurve.Publish(ReadCurveSettings());
    PublishReadings();
}

// Defined in this file, where the included editor header makes TwCompressorEditor complete for the
// pointer that deletes it.
TwCompressorAudioEffectPlugin::~TwCompressorAudioEffectPlugin() = default;

void TwCompressorAudioEffectPlugin::DescribeParameters() {
    TwParameterDescription& gain = parameters[GainIndex];
    gain.SetFloat("Gain", "gain",
                  "<name>Gain</name> defines power modification applied on the incoming signal. "
                  "If you set ratio to 1:1 and custom shape is disabled, then the plugin works "
                  "simply as a fast gain processor.",
                  MinimumGainDb, MaximumGainDb, 0.0, TwString("{+0.2} dB"));
    gain.flags &= ~TwParameterRandomizable;
    gain.columns2 = GainColumns;

    TwParameterDescription& outputGain = parameters[OutputGainIndex];
    outputGain.SetFloat("Output gain", "outputgain",
                        "<name>Output gain</name> defines gain applied on the compressed signal.",
                        MinimumGainDb, MaximumGainDb, 0.0, TwString("{+0.2} dB"));
    outputGain.flags &= ~TwParameterRandomizable;

    TwParameterDescription& attack = parameters[AttackIndex];
    // Attack, release and RMS length are stored in seconds. OnParametersChanged multiplies them by
    // the sample rate, so the default of 0.01 becomes 480 samples at 48 kHz.
    attack.SetFloat("Attack", "attack",
                    "<name>Attack</name> defines how fast the compressor reacts to a rising "
                    "level.",
                    0.0, 1.0, 0.01, TwString(), &FormatMillisecondsValue);
    attack.curve = TwParameterCurveFourthPower;
    attack.flags |= TwParameterEmphasised;

    TwParameterDescription& release = parameters[ReleaseIndex];
    release.SetFloat("Release", "release",
                     "<name>Release</name> defines how fast the compressor recovers when the "
                     "level falls.",
                     0.0, 1.0, 0.05, TwString(), &FormatMillisecondsValue);
    release.curve = TwParameterCurveFourthPower;
    release.flags |= TwParameterEmphasised;

    TwParameterDescription& rmsLength = parameters[RmsLengthIndex];
    rmsLength.SetFloat("RMS length", "rmslength",
                       "<name>RMS length</name> defines time to reach approximately 36% of "
                       "original volume intensity when receiving silence. Therefore increasing "
                       "this value provides slower response. Conversely, setting this value to "
                       "minimal value makes it a peak compressor.",
                       0.0, 0.1, 0.001, TwString(), &FormatRMSLength);
    rmsLength.curve = TwParameterCurveSquare;

    TwParameterDescription& threshold = parameters[ThresholdIndex];
    // This value lies on the square-root scale of the curve graph: FollowStandardCurve uses it
    // unchanged as the x of a shape point.
    threshold.SetFloat("Threshold", "threshold",
                       "<name>Threshold</name> defines the level above which the compression "
                       "starts.",
                       0.01, 1.0, 0.5, TwString(), &FormatSquaredVolumeValue);
    threshold.flags |= TwParameterEmphasised;

    TwParameterDescription& ratio = parameters[RatioIndex];
    ratio.SetFloat("Ratio", "ratio",
                   "<name>Ratio</name> defines how strongly levels above the threshold are "
                   "reduced.",
                   MinimumRatio, MaximumRatio, 1.8, TwString("{0.2} : 1"));
    ratio.curve = TwParameterCurveSquare;
    ratio.flags |= TwParameterEmphasised;

    parameters[KneeModeIndex].SetEnumeration(
        "Knee mode", "kneemode",
        "<name>Knee mode</name> defines how the curve passes the threshold: a hard corner, a "
        "linear or a soft transition.",
        KneeModeNames, KneeModeCount, TwCompressorCurve::Hard);

    parameters[KneeSizeIndex].SetFloat("Knee size", "kneesize",
                                       "<name>Knee size</name> defines size of the knee if not "
                                       "hard.",
                                       0.0, 1.0, 0.25, TwString(), &FormatPercentValue);
    // The default knee is hard: the size has no use until another mode is chosen.
    parameters[KneeSizeIndex].flags &= ~TwParameterEnabled;

    TwParameterDescription& link = parameters[LinkChannelsIndex];
    link.SetSwitch("Link channels", "linkchannels",
                   "<name>Link channels</name> makes all channels share one detector, so the "
                   "stereo image stays in place.",
                   true);
    link.columns = LinkColumns;

    parameters[MaximizeIndex].SetSwitch("Maximize to 0dB", "maximize",
                                        "<name>Maximize to 0dB</name> makes up the gain lost by "
                                        "the compression at full scale.",
                                        false);
    parameters[CustomShapeIndex].SetSwitch("Enable custom compressor shape", "customshape",
                                           "<name>Custom shape</name> is useful to specify your "
                                           "own compression shape.",
                                           false);

    TwPluginDescription& description = GetDescription();
    // The base works on this object's own array, so the record order must stay that of the
    // parameter index enumeration.
    description.records = parameters;
    description.recordCount = ParameterCount;
}

void TwCompressorAudioEffectPlugin::FormatRMSLength(TwString& output,
                                                    TwParameterDescription& record,
                                                    const TwString& input) {
    // The word is used only when no input text is given. A length of 0.00001 s or less then reads
    // "Peak"; any other case goes to the milliseconds formatter.
    if (input.IsEmpty() && record.floating.value <= PeakLength) {
        output = TwString("Peak");
        return;
    }
    FormatMillisecondsValue(output, record, input);
}

// ---- settings, recompute and the custom shape (host and GUI threads) ----

TwCompressorCurve::Settings TwCompressorAudioEffectPlugin::ReadCurveSettings() const noexcept {
    // A copy of the curve parameters in one value, so that the audio side's curve and the GUI
    // side's standard curve can be set up from the same numbers and compared with ==.
    TwCompressorCurve::Settings settings;
    settings.gainDb = parameters[GainIndex].FloatInEffect();
    settings.outputGainDb = parameters[OutputGainIndex].FloatInEffect();
    settings.threshold = parameters[ThresholdIndex].FloatInEffect();
    settings.ratio = parameters[RatioIndex].FloatInEffect();
    settings.kneeSize = parameters[KneeSizeIndex].FloatInEffect();
    settings.kneeMode = parameters[KneeModeIndex].enumeration.valueIndex;
    settings.maximize = parameters[MaximizeIndex].switchValues.value != 0;
    settings.customShape = parameters[CustomShapeIndex].switchValues.value != 0;
    return settings;
}

// Runs on a parameter change and also from TakeEditorChanges on the audio thread, so nothing here
// may allocate. The curve is set up before the readings are published, since PublishReadings
// divides by the curve's total gain.
void TwCompressorAudioEffectPlugin::OnParametersChanged() {
    // The curve needs no rate: an editor opened before processing starts shows the real one.
    const TwCompressorCurve::Settings settings = ReadCurveSettings();
    curve.Setup(settings);
    publishedCurve.Publish(settings);
    // The coefficients and filter designs below depend on the rate, so without a usable one they
    // keep their former values.
    if (GetSampleRate() < 1) {
        return;
    }
    const double rate = static_cast<double>(GetSampleRate());
    meters.SetSampleRate(rate);

    // Doubles next to 1.0 differ from it by about 1e-16, so with this tolerance only a ratio of
    // exactly 1.0 takes the fast path. A ratio of 1.0001 still runs the detector.
    gainOnly = !settings.customShape && std::fabs(settings.ratio - 1.0) < Epsilon;
    if (gainOnly) {
        // The detector stands still while the plain gain runs. Clearing it makes a later return to
        // compression start from silence and not from an old level.
        ClearDetector();
    }
    // The coefficient is the share of the old value kept per sample, and its time is given in
    // samples.
    attackCoefficient =
        TwCompressorMeters::Coefficient(parameters[AttackIndex].FloatInEffect() * rate);
    releaseCoefficient =
        TwCompressorMeters::Coefficient(parameters[ReleaseIndex].FloatInEffect() * rate);
    rmsCoefficient =
        TwCompressorMeters::Coefficient(parameters[RmsLengthIndex].FloatInEffect() * rate);
    linked = parameters[LinkChannelsIndex].switchValues.value != 0;

    ApplyKneeMode(settings.kneeMode);
    UpdateSideChainFilters();
    // The level lines follow a change of the channel link at once.
    PublishReadings();
}

// Enables the knee size for the modes that use it. The host is told only when the mode differs
// from the last one applied, so ordinary recomputes send no message.
void TwCompressorAudioEffectPlugin::ApplyKneeMode(int kneeMode) {
    if (kneeMode == lastKneeMode) {
        return;
    }
    // Stored before the host is notified, so a recompute made in answer to the message returns at
    // the check above.
    lastKneeMode = kneeMode;
    TwParameterDescription& kneeSize = parameters[KneeSizeIndex];
    if (kneeMode != TwCompressorCurve::Hard) {
        kneeSize.flags |= TwParameterEnabled;
    } else {
        kneeSize.flags &= ~TwParameterEnabled;
    }
    SendHostMessage(TwHostNotifyAllParametersChanged);
}

// Needs a valid sample rate, so it is called after the rate check of the recompute. The low-pass
// always sits in section 0 and the high-pass in section 1; ProcessChunk relies on these places
// when it picks the sections to run.
void TwCompressorAudioEffectPlugin::UpdateSideChainFilters() noexcept {
    // A corner at the end of its range switches that section off, so a side chain enabled at full
    // width filters nothing.
    lowPassActive = sideChain.enable && sideChain.maximumFrequency < SideChainHighest;
    highPassActive =
        sideChain.enable && sideChain.minimumFrequency - CornerTolerance > SideChainLowest;
    const float rate = static_cast<float>(GetSampleRate());
    const auto design = [rate](TwAudioFilters::Filter<float>& section, int type, double corner) {
        // Narrowed before the comparison, so the test sees the same float that is handed to
        // SetParameters. A double such as 100.1 differs from its float and would look like a
        // change each time.
        const float frequency = static_cast<float>(corner);
        if (section.type == type && section.frequency == frequency && section.sampleRate == rate) {
            return; // unchanged: the states keep their taps
        }
        // Both types are known designs: nothing throws.
        try {
            section.SetParameters(type, 0.0f, frequency, rate, SideChainQ);
        } catch (...) {
        }
    };
    if (lowPassActive) {
        design(sideChainFilters[0], TwAudioFilters::LowPass, sideChain.maximumFrequency);
    }
    if (highPassActive) {
        design(sideChainFilters[1], TwAudioFilters::HighPass, sideChain.minimumFrequency);
    }
}

// ---- the editor's edits (GUI thread; settings loads on the host's): handed to the blocks ----

void TwCompressorAudioEffectPlugin::SetSideChain(const SideChainSettings& settings) {
    {
        // The lock covers both the edit and its publication, so edits from two threads are
        // published in the order they were made.
        TwLocker locker(editLock);
        requestedSideChain.enable = settings.enable;
        requestedSideChain.play = settings.play;
        // A NaN or infinite corner is ignored and the previous one stays, while the other fields
        // of the same call still take effect.
        if (std::isfinite(settings.minimumFrequency)) {
            requestedSideChain.minimumFrequency = settings.minimumFrequency;
        }
        if (std::isfinite(settings.maximumFrequency)) {
            requestedSideChain.maximumFrequency = settings.maximumFrequency;
        }
        sideChainOffer.Publish(requestedSideChain);
    }
    // Raised after the settings are published. In the other order a block could take the flag,
    // read the old settings and never look again.
    editorChange.Raise();
    // Sent with editLock released, so a host that answers by asking for the side chain does not
    // meet a held lock.
    SendHostMessage(TwHostNotifyUnused);
}

TwCompressorAudioEffectPlugin::SideChainSettings
TwCompressorAudioEffectPlugin::GetSideChain() const {
    // Returns what was last requested, which may be ahead of the copy the audio thread works with
    // until its next block.
    TwLocker locker(editLock);
    return requestedSideChain;
}

// Puts the points back to the identity line, from 0 to 1 through (0.5, 0.5). The caller holds
// editLock and must compile the shape afterwards for it to be heard.
void TwCompressorAudioEffectPlugin::ResetShapePoints() {
    customShape.Clear();
    customShape.AddEndPoints(0.0, 1.0);
    customShape.InsertPoint(TwEnvelopePoint(0.5, 0.5));
}

// Needs no editorChange flag, because TakeEditorChanges takes an offered shape whether or not the
// flag is raised.
void TwCompressorAudioEffectPlugin::ResetCustomShape() {
    TwLocker locker(editLock);
    ResetShapePoints();
    CompileCustomShape();
}

// The caller holds editLock, since both the points and the offer are shared between the threads
// that edit.
void TwCompressorAudioEffectPlugin::CompileCustomShape() {
    // Built here, where allocation is allowed; the next block swaps it in.
    auto built = std::make_unique<TwEnvelopeComputer>();
    try {
        built->Build(customShape);
    } catch (const TwException&) {
        // A point type the computer does not know: back to the identity line.
        ResetShapePoints();
        // A throw from this second build would leave the method, so ResetShapePoints must use only
        // point types the computer knows.
        built->Build(customShape);
    }
    // Ownership moves to the exchange here; a shape that a block has replaced is freed later by
    // Collect in ProcessUpdate.
    shapeComputer.Offer(std::move(built));
}

// To be called after the points have been edited: compiles them for the audio thread and asks for
// a recompute.
void TwCompressorAudioEffectPlugin::EditCustomShape() {
    {
        TwLocker locker(editLock);
        // Fewer than two points cannot span a range, so such a shape is replaced by the identity
        // line.
        if (customShape.GetPointCount() < 2) {
            ResetShapePoints();
        }
        CompileCustomShape();
    }
    editorChange.Raise();
    SendHostMessage(TwHostNotifyUnused);
}

// Rebuilds the shape points from the standard curve, so that switching the custom shape on starts
// from the curve in use. Runs on the GUI side and allocates.
void TwCompressorAudioEffectPlugin::FollowStandardCurve() {
    const TwCompressorCurve::Settings settings = publishedCurve.Get();
    // Remembered even when the method returns early below, so ProcessUpdate can tell whether the
    // settings have changed since.
    shapeFollowed = settings;
    shapeFollowedOnce = true;
    // With the custom shape on, the points belong to the user and must not be overwritten.
    if (settings.customShape) {
        return;
    }
    // A local curve set up from the published settings, because the member curve may be changing
    // on the audio thread at this moment.
    TwCompressorCurve standard;
    standard.Setup(settings);
    const double makeUp = standard.GetMakeUp();
    TwLocker locker(editLock);
    customShape.Clear();
    // Shape points lie on the square-root scale: a make-up of 1 and a full-scale output of 0.25
    // put the end point at 0.5.
    customShape.AddEndPoints(0.0, std::sqrt(makeUp * standard.GetFullScaleOutput()));
    customShape.GetPoint(0)->flags |= TwEnvelopePoint::FixedY;
    customShape.InsertPoint(
        TwEnvelopePoint(settings.threshold, std::sqrt(makeUp * standard.GetThreshold())));
    CompileCustomShape();
}

// Runs at the start of both Process and Advance, before either reads gainOnly, linked or the
// filter flags, because the recompute can change them.
void TwCompressorAudioEffectPlugin::TakeEditorChanges() {
    shapeComputer.Take();
    if (editorChange.Take()) {
        // Copied before the recompute, whose filter update reads sideChain.
        sideChain = sideChainOffer.Get();
        OnParametersChanged();
    }
}

void TwCompressorAudioEffectPlugin::CreateEditorContents(TwControl* parent) {
    TwAudioEffectPlugin::CreateEditorContents(parent);
    if (parent != nullptr) {
        editorContents->Build(*parent);
    }
    // Fills the new view at once, without waiting for the next GUI update.
    ProcessUpdate();
}

void TwCompressorAudioEffectPlugin::OnEditorClosed(TwControl* parent) {
    TwAudioEffectPlugin::OnEditorClosed(parent);
    // The contents object itself lives as long as the plugin and is built again when the editor is
    // next opened.
    editorContents->Forget();
}

// Detector, filter states and meters start from rest, since values gathered at another rate or
// channel layout do not carry over. The base call comes first so that PublishReadings sees the new
// channel count.
int TwCompressorAudioEffectPlugin::SetChannelsAndSampleRate(int channels, double rate) {
    TwAudioEffectPlugin::SetChannelsAndSampleRate(channels, rate);
    ClearDetector();
    ReleaseSideChainStates();
    meters.Clear();
    // No knee mode has this value, so the next recompute sets the knee size's enabled flag again
    // and notifies the host.
    lastKneeMode = -1;
    PublishReadings();
    return 0;
}

// Clears every slot and not just those in use, so a later unlink or a higher channel count finds
// no old levels.
void TwCompressorAudioEffectPlugin::ClearDetector() noexcept {
    std::fill(std::begin(power), std::end(power), 0.0);
    std::fill(std::begin(envelope), std::end(envelope), 0.0);
}

void TwCompressorAudioEffectPlugin::ReleaseSideChainStates() noexcept {
    // The states are stored two per channel, one for each section, and are passed here as one flat
    // run.
    ReleaseBiquadStates(&sideChainStates[0][0], MaximumChannels * 2);
}

// ---- what an editor shows ----

double TwCompressorAudioEffectPlugin::GetCurveGraphValue(double u) const noexcept {
    // Both axes show the square root of a level: u = 0.5 asks for level 0.25, and an output of
    // 0.16 is drawn at 0.4. The max keeps a negative result out of the root.
    const double value = std::sqrt(std::max(curve.Curve(u * u), 0.0));
    return std::clamp(value, 0.0, 1.0);
}

// Gives the detector levels on the graph's square-root axis, so an envelope of 0.25 stands at 0.5.
// Linked channels share slot 0 and give one line; otherwise there is one per channel, up to the
// capacity. Returns the number written.
int TwCompressorAudioEffectPlugin::GetLevelLines(double* positions, int capacity) const noexcept {
    const int count = linked ? 1 : GetChannelCount();
    int written = 0;
    for (int c = 0; c < count && written < capacity; ++c) {
        positions[written++] = std::sqrt(std::max(envelope[c], 0.0));
    }
    return written;
}

// Gathers all values first and publishes them as one record, so the GUI does not mix figures from
// different blocks.
void TwCompressorAudioEffectPlugin::PublishReadings() noexcept {
    Readings published;
    published.levelCount = GetLevelLines(published.levels, MaximumChannels);
    published.fastValue = meters.GetFastValue();
    published.slowValue = meters.GetSlowValue();
    published.gainOnly = gainOnly;
    double level = envelope[0];
    // Unlinked channels each have an envelope; the loudest one decides the gain reduction shown.
    if (!linked) {
        for (int c = 1; c < GetChannelCount(); ++c) {
            level = std::max(level, envelope[c]);
        }
    }
    // Dividing by the total gain leaves the part due to compression: a gain of 0.5 with a total
    // gain of 2 shows as 0.25. A plain gain reports 1, no reduction.
    published.gainRatio = gainOnly ? 1.0 : GainOf(level) / curve.GetTotalGain();
    readings.Publish(published);
}

void TwCompressorAudioEffectPlugin::ProcessUpdate() {
    // The GUI-side update runs beside the blocks and reads only what they published.
    if (!IsEditorOpen()) {
        return;
    }
    {
        // A shape a block swapped out is freed here.
        TwLocker locker(editLock);
        // Collect runs under the same lock as the calls that offer a shape, so the two do not
        // overlap.
        shapeComputer.Collect();
    }
    const Readings published = readings.Get();
    shownMeters.TakeValues(published.fastValue, published.slowValue);
    if (published.gainOnly) {
        shownMeters.PublishMeters();
        shownMeters.PublishGainOnly();
    } else {
        shownMeters.PublishGainReduction(published.gainRatio);
    }
    // The recompute may run on the audio thread, where the shape's points must not be rebuilt
    // (that allocates): the GUI side brings the shape in line here instead.
    const TwCompressorCurve::Settings settings = publishedCurve.Get();
    // The first pass always follows, since shapeFollowed holds nothing meaningful until then.
    // After that the points are rebuilt only when the published settings differ.
    if (!settings.customShape && (!shapeFollowedOnce || !(settings == shapeFollowed))) {
        FollowStandardCurve();
    }
    // Comes last so that the editor draws the meters and shape points updated above.
    editorContents->Refresh();
}

// ---- audio thread: no allocation, no lock but the processing lock, nothing thrown ----

void TwCompressorAudioEffectPlugin::Process(TwHostSyncInfo* sync, const TwAudioBlock& block) {
    (void)sync;
    // Must precede everything else: the recompute it may run decides whether this block is a plain
    // gain or goes through the detector.
    TakeEditorChanges();
    const int frames = block.GetFrames();
    const float* inputs[MaximumChannels] = {};
    float* outputs[MaximumChannels] = {};
    const int channels = TwGatherEffectChannels(block, GetChannelCount(), inputs, outputs);
    if (channels == 0) {
        return;
    }

    if (gainOnly) {
        // At a ratio of 1:1 the curve reduces to its two gains, so one factor serves the whole
        // block. An input gain of 2 and an output gain of 0.5 give 1.
        const float factor = static_cast<float>(curve.GetInputGain() * curve.GetOutputGain());
        for (int c = 0; c < channels; ++c) {
            VectorScale(outputs[c], inputs[c], frames, factor);
        }
        if (IsEditorOpen()) {
            meters.UpdateMeters(TwLargestMagnitude(outputs, channels, frames), frames);
            PublishReadings();
        }
        return;
    }

    // Each pass writes at most ChunkFrames samples to the side-chain buffers, so their size does
    // not limit the block. Detector and filter states live in members and run on across the
    // chunks.
    for (int start = 0; start < frames; start += ChunkFrames) {
        const int count = std::min(ChunkFrames, frames - start);
        const float* chunkInputs[MaximumChannels];
        float* chunkOutputs[MaximumChannels];
        for (int c = 0; c < channels; ++c) {
            chunkInputs[c] = inputs[c] + start;
            chunkOutputs[c] = outputs[c] + start;
        }
        ProcessChunk(chunkInputs, chunkOutputs, channels, count);
    }
    if (IsEditorOpen()) {
        meters.UpdateMeters(TwLargestMagnitude(outputs, channels, frames), frames);
        PublishReadings();
    }
}

// The filtered copies only steer the detector; the gain is applied to the original inputs. Without
// active filters the detector reads the inputs directly and no samples are copied.
void TwCompressorAudioEffectPlugin::ProcessChunk(const float* const* inputs, float* const* outputs,
                                                 int channels, int frames) noexcept {
    const bool filtered = lowPassActive || highPassActive;
    const float* detected[MaximumChannels];
    if (filtered) {
        // Selects a contiguous run of sections: high-pass alone gives first 1 and count 1, both
        // together first 0 and count 2. The states are indexed the same way, so each section keeps
        // its own.
        const int first = lowPassActive ? 0 : 1;
        const int count = (lowPassActive ? 1 : 0) + (highPassActive ? 1 : 0);
        for (int c = 0; c < channels; ++c) {
            TwRunFilterSections(&sideChainFilters[first], count, &sideChainStates[c][first],
                                inputs[c], sideChainBuffers[c], frames);
            detected[c] = sideChainBuffers[c];
        }
    } else {
        std::copy(inputs, inputs + channels, detected);
    }

    // The gain function is chosen once per chunk, outside the sample loop. The default case is the
    // hard knee.
    switch (curve.GetGainPair()) {
    case TwCompressorCurve::LinearPair:
        RunDetector(detected, inputs, outputs, channels, frames,
                    [this](double x) { return curve.LinearGain(x); });
        break;
    case TwCompressorCurve::SoftPair:
        RunDetector(detected, inputs, outputs, channels, frames,
                    [this](double x) { return curve.SoftGain(x); });
        break;
    case TwCompressorCurve::CustomPair:
        RunDetector(detected, inputs, outputs, channels, frames,
                    [this](double x) { return GainOf(x); });
        break;
    default:
        RunDetector(detected, inputs, outputs, channels, frames,
                    [this](double x) { return curve.HardGain(x); });
        break;
    }

    // Replaces the output after the detector has run, so envelope and meters move on while the
    // side chain is heard. The buffers hold this chunk's samples only when a filter is active,
    // hence the first condition.
    if (filtered && sideChain.play) {
        for (int c = 0; c < channels; ++c) {
            std::copy(sideChainBuffers[c], sideChainBuffers[c] + frames, outputs[c]);
        }
    }
    // Non-finite input must not stay in the detector: such a slot starts again from silence.
    for (int slot = 0; slot < MaximumChannels; ++slot) {
        if (!std::isfinite(power[slot]) || !std::isfinite(envelope[slot])) {
            power[slot] = envelope[slot] = 0.0;
        }
    }
}

template <typename GainFunction>
void TwCompressorAudioEffectPlugin::RunDetector(const float* const* detected,
                                                const float* const* inputs, float* const* outputs,
                                                int channels, int frames,
                                                GainFunction gain) noexcept {
    // P = o P + (1 - o) p + 1e-15; a = sqrt(P); c = ca when a > E else cr;
    // E = a (1 - c) + c E + 1e-15; the sample's gain is g(E).
    TwCompressorDetector detector;
    detector.inputGain = curve.GetInputGain();
    detector.keep = rmsCoefficient;
    detector.take = 1.0 - rmsCoefficient;
    detector.attack = attackCoefficient;
    detector.release = releaseCoefficient;
    if (linked) {
        // The linked detector follows the mean power of the channels: 0.6 on the left and silence
        // on the right give 0.36 / 2 = 0.18. The count is at least 1, because Process returns
        // early on 0.
        const double perChannel = 1.0 / channels;
        double p = power[0];
        double e = envelope[0];
        for (int i = 0; i < frames; ++i) {
            double sum = 0.0;
            for (int c = 0; c < channels; ++c) {
                const double s = detector.inputGain * detected[c][i];
                sum += s * s;
            }
            // The guard term keeps the decaying power from sinking into denormal numbers, which
            // can be slow to compute.
            p = detector.keep * p + detector.take * (sum * perChannel) +
                TwCompressorDetector::DenormalGuard;
            const double a = std::sqrt(p);
            // Equal values count as release. The comparison uses the smoothed level, so a long RMS
            // length also delays the switch to attack.
            const double coefficient = a > e ? detector.attack : detector.release;
            e = a * (1.0 - coefficient) + coefficient * e + TwCompressorDetector::DenormalGuard;
            const float g = static_cast<float>(gain(e));
            // Every channel's detector sample at i has been read by now, so writing the outputs
            // does not disturb the detector when input and output share a buffer.
            for (int c = 0; c < channels; ++c) {
                outputs[c][i] = inputs[c][i] * g;
            }
        }
        power[0] = p;
        envelope[0] = e;
        return;
    }
    int c = 0;
    // Channel pairs run in the two lanes of the SSE2 variant (the custom shape walks its
    // envelope per sample and stays scalar).
    if (TwCPUHasSSE2 && curve.GetGainPair() != TwCompressorCurve::CustomPair) {
        // Each pair uses two neighbouring slots of power and envelope. With five channels this
        // handles 0-1 and 2-3 and leaves channel 4 to the loop below.
        for (; c + 1 < channels; c += 2) {
            TwRunChannelPairDetectorSse2(detector, curve, power + c, envelope + c, detected + c,
                                         inputs + c, outputs + c, frames);
        }
    }
    // Continues at the c the pair loop reached, so it runs just the odd last channel, or all
    // channels when no pairs were run.
    for (; c < channels; ++c) {
        TwRunChannelDetector(detector, power[c], envelope[c], detected[c], inputs[c], outputs[c],
                             frames, gain);
    }
}

// The recursion of RunDetector with zero input and no output; the two must stay in step, or the
// envelope would depend on whether silence was processed or skipped. Attack can still apply here:
// with P near 0.25 and E at 0.1, the envelope goes on rising towards 0.5.
void TwCompressorAudioEffectPlugin::DecaySilence(int slot, int frames) noexcept {
    double p = power[slot];
    double e = envelope[slot];
    for (int i = 0; i < frames; ++i) {
        p = rmsCoefficient * p + TwCompressorDetector::DenormalGuard;
        const double a = std::sqrt(p);
        const double coefficient = a > e ? attackCoefficient : releaseCoefficient;
        e = a * (1.0 - coefficient) + coefficient * e + TwCompressorDetector::DenormalGuard;
    }
    power[slot] = p;
    envelope[slot] = e;
}

// Moves the detector through a stretch of silence without touching audio. Editor changes are taken
// even when frames is 0 or less.
void TwCompressorAudioEffectPlugin::Advance(int frames) {
    TakeEditorChanges();
    if (frames <= 0) {
        return;
    }
    if (gainOnly) {
        // Silence while a plain gain: the output bars drop to 0.
        meters.Clear();
        if (IsEditorOpen()) {
            PublishReadings();
        }
        return;
    }
    bool decayed = false;
    if (linked) {
        // A detector still at zero after a clear skips the sample loop and does not count as
        // decayed.
        if (envelope[0] >= SilenceFloor) {
            DecaySilence(0, frames);
            decayed = true;
        } else {
            ClearDetector();
        }
    } else {
        for (int c = 0; c < GetChannelCount(); ++c) {
            if (envelope[c] >= SilenceFloor) {
                DecaySilence(c, frames);
                decayed = true;
            } else {
                // Each unlinked channel is judged by itself, so one at rest is reset while its
                // neighbours still decay.
                power[c] = envelope[c] = 0.0;
            }
        }
    }
    if (lowPassActive || highPassActive) {
        ReleaseSideChainStates();
    }
    // The meters receive a peak of 0 for the stretch. When no slot decayed, nothing new is
    // published.
    if (decayed && IsEditorOpen()) {
        meters.UpdateMeters(0.0, frames);
        PublishReadings();
    }
}

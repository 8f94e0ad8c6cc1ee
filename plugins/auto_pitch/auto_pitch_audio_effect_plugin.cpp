// The auto-pitch effect: its parameters, recompute, channel set-up, processing, scale editing,
// settings and interface function.
#include "plugins/auto_pitch/auto_pitch_audio_effect_plugin.h"

#include "effect/adapter/effect_channels.h"
#include "effect/adapter/parameter_formatters.h"
#include "foundation/string/conversion.h"
#include "foundation/sync/lock.h"
#include "xml/xml_item.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <emmintrin.h>

namespace {

// So small that two parameter values pass as equal only when they are the same double or both
// practically zero; in effect the comparisons in Process ask "changed at all?" and "exactly
// zero?".
constexpr double Epsilon = 1e-50;
constexpr double CentsPerSemitone = 100.0;
constexpr double SemitonesPerOctave = 12.0;
// The FFT size at 44.1 kHz; other rates scale it to the nearest power of two.
constexpr double ReferenceRate = 44100.0;
constexpr int ReferenceFrameSize = 1024;

const char* const ScaleTypeNames[TwAutoPitchAudioEffectPlugin::ScaleTypeCount] = {
    "Chromatic", "Major", "Minor", "Pentatonic"};
// Each row is relative to the root: column 0 is the root itself and column k the note k semitones
// above it. GetScalePattern turns the row to the wanted root.
constexpr bool ScaleTable[TwAutoPitchAudioEffectPlugin::ScaleTypeCount]
                         [TwAutoPitchAudioEffectPlugin::NotesPerOctave] = {
                             {1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1},
                             {1, 0, 1, 0, 1, 1, 0, 1, 0, 1, 0, 1},
                             {1, 0, 1, 1, 0, 1, 0, 1, 1, 0, 1, 0},
                             {1, 0, 1, 0, 1, 0, 0, 1, 0, 1, 0, 0}};

// a = rate 1024 / 44100; the power of two nearest to a (b or b / 2), at most 4096.
int FrameSizeForRate(int rate) {
    // At 48000 a is 1114, the loop stops at b = 2048, and 1024 is nearer (90 against 934), so the
    // size is 1024; 96000 gives 2048. Above the maximum the loop stops at 4096 with b still below
    // a, as at 192000 (a = 4458), and 4096 wins.
    const int a = static_cast<int>(rate * double(ReferenceFrameSize) / ReferenceRate);
    int b = 1;
    while (b < a && b < TwAutoPitchAudioEffectPlugin::MaximumFrameSize) {
        b *= 2;
    }
    // A tie goes to the smaller size, as the comparison is strict. For a = 0 the loop never runs
    // and b / 2 is 0, which the clamp lifts to 2, the smallest size SetFrameSize takes.
    const int size = std::abs(b - a) < std::abs(b / 2 - a) ? b : b / 2;
    return std::clamp(size, 2, TwAutoPitchAudioEffectPlugin::MaximumFrameSize);
}

} // namespace

// ---- the per-channel processor ----

TwAutoPitchAudioEffectPlugin::FFTProcessor::FFTProcessor(FrameState& frame,
                                                         TwPitchShiftPhases& phases, int channel)
    : frame(frame), phases(phases), channel(channel) {
    SetOverlap(Overlap);
    SetSynthesisWindow(true);
}

// Brings one channel to a new rate and frame size, with no pitch detected yet. A changed size
// rebuilds the window and the transform, which allocates, so this must stay off the audio thread.
void TwAutoPitchAudioEffectPlugin::FFTProcessor::Configure(double rate, int frameSize) {
    // Stored before anything below can run Reset, because Reset hands sampleRate to Init.
    sampleRate = rate;
    detectedFrequency = -1.0;
    SetOverlap(Overlap);
    SetSynthesisWindow(true);
    if (frameSize != GetFrameSize()) {
        SetFrameSize(frameSize);
    }
    // Needed even when the size stays: 44100 and 48000 both use 1024 samples, yet Init has to see
    // the new rate.
    Reset();
}

// Init follows the base reset and gets the overlap, rate and size now in force. detectedFrequency
// is not set here; Configure is what puts it back to -1.
void TwAutoPitchAudioEffectPlugin::FFTProcessor::Reset() noexcept {
    TwPitchFFTPeak<4096>::Reset();
    Init(Overlap, sampleRate, GetFrameSize());
}

// Runs once per frame, from inside the Process call of the channel's processor. It analyses the
// untouched spectrum, scales it in place to the dry level, and then has ShiftPeaks work on that
// same buffer with the wet gain. The analysis has to come first, since after the scaling the
// spectrum no longer holds the input's level; at full wet the dry gain is 0.
void TwAutoPitchAudioEffectPlugin::FFTProcessor::ProcessSpectrum(int frameSize,
                                                                 float* spectrum) noexcept {
    AnalysePeaks(frameSize, spectrum);
    if (Detects()) {
        const int bin = FindFundamental(frameSize);
        const double frequency = GetBinFrequency(bin);
        // A frame without a usable result (bin 0, or a frequency outside the search range) leaves
        // detectedFrequency as it was, so the tuner goes on with the last pitch found.
        if (bin > 0 && frequency >= LowestSearchFrequency && frequency <= HighestSearchFrequency) {
            detectedFrequency = frequency;
        }
    }

    // The dry part stays in the spectrum at its gain (the DC value is left alone), in double
    // lanes four values a round.
    const __m128d dryGain = _mm_set1_pd(frame.dryGain);
    // Starting at 1 skips the DC value and also makes the addresses unaligned, hence the unaligned
    // loads and stores. With 1024 values the vector loop covers 1 to 1020 in 255 rounds and the
    // scalar loop the last three.
    int i = 1;
    for (; i + 4 <= frameSize; i += 4) {
        const __m128 values = _mm_loadu_ps(spectrum + i);
        const __m128 low = _mm_cvtpd_ps(_mm_mul_pd(_mm_cvtps_pd(values), dryGain));
        // The conversion to double takes only the lower two lanes, so the upper pair is first
        // moved down. Multiplying in double and rounding once gives the same values as the scalar
        // loop below.
        const __m128 high =
            _mm_cvtpd_ps(_mm_mul_pd(_mm_cvtps_pd(_mm_movehl_ps(values, values)), dryGain));
        _mm_storeu_ps(spectrum + i, _mm_movelh_ps(low, high));
    }
    for (; i < frameSize; ++i) {
        spectrum[i] = static_cast<float>(spectrum[i] * frame.dryGain);
    }

    if (Detects()) {
        // Written as a negation so that a NaN would also count as no pitch.
        if (!(detectedFrequency > 0.0)) {
            return; // no pitch yet: the wet part stays silent
        }
        TwAutoTune& tune = frame.autoTune;
        // One frame stands for one hop of new input, so the tuner's time advances by the hop and
        // not by the frame size.
        tune.Step(TwAutoTune::NoteFromFrequency(detectedFrequency), GetHop());
        const double out = tune.GetOutputNote();
        // A negative output note means there is nothing to correct to, and the ratio is 1.
        // Otherwise the distance in semitones becomes a frequency ratio: input note 57.3 and
        // output note 57 give exp2(-0.3 / 12), about 0.983. It is stored in the FrameState shared
        // by all processors, so those that do not detect shift by the same correction.
        frame.ratio = out < 0.0 ? 1.0 : std::exp2((out - tune.GetInputNote()) / SemitonesPerOctave);
        frame.chosenNote = tune.GetCurrentNote();
        frame.inputNote = tune.GetInputNote();
        frame.outputNote = out;
    }
    // The shared correction is multiplied by this channel's own factor, which carries the detune
    // and the width offset from OnParametersChanged.
    ShiftPeaks(frame.ratio * pitchFactor, frame.wetGain, frame.keepFormants, frame.formantRatio,
               phases, spectrum);
}

// ---- the effect ----

TwAutoPitchAudioEffectPlugin::TwAutoPitchAudioEffectPlugin() {
    // hostScale holds the flags as the host last knew them. It starts all on, in line with
    // GetDefaultValue, and SynchronizeScale compares against it.
    for (std::atomic<bool>& flag : hostScale) {
        flag.store(true);
    }
    // Processors exist for all possible channels from the start, so a later change of channel
    // count creates none. Each keeps a reference to its phases, which therefore have to be made
    // first.
    for (int c = 0; c < MaximumChannels; ++c) {
        phases[c] = std::make_unique<TwPitchShiftPhases>();
        processors[c] = std::make_unique<FFTProcessor>(frame, *phases[c], c);
    }
    scaleAdapter = std::make_unique<AutomationAdapterType>(*this);
    // Has to follow the creation of scaleAdapter, whose pointer goes into the description.
    DescribeParameters();
}

TwAutoPitchAudioEffectPlugin::~TwAutoPitchAudioEffectPlugin() = default;

void TwAutoPitchAudioEffectPlugin::DescribeParameters() {
    TwParameterDescription& tuneGroup = parameters[AutoTuneGroupIndex];
    tuneGroup.SetGroup("Auto-tune", TwString(),
                       "<name>Auto-tune</name> snaps the detected pitch to the nearest note of "
                       "the scale.",
                       nullptr);
    tuneGroup.columns = 1;
    tuneGroup.columns2 = 1;

    TwParameterDescription& depth = parameters[DepthIndex];
    depth.SetFloat("Depth", "AutoTuneDepth",
                   "<name>Depth</name> defines how much of the deviation is corrected. With 100% "
                   "the output is exactly in tune, lower depth tolerates more deviation.",
                   0.0, 1.0, 0.5, TwString(), &FormatPercentValue);
    // Cleared here and for speed, keep formants and formant shift: Process reads these values
    // afresh in every block. Detune and width keep the flag, because they reach the processors
    // only through the factors that OnParametersChanged computes.
    depth.flags &= ~TwParameterNeedsUpdate;

    TwParameterDescription& speed = parameters[SpeedIndex];
    speed.SetFloat("Speed", "AutoTuneSpeed",
                   "<name>Speed</name> defines how quickly the plugin adjusts, when a note has "
                   "been changed. Higher speed makes the results immediately in tune, but can "
                   "cause less natural results.",
                   0.0, 1.0, 0.5, TwString(), &FormatPercentValue);
    speed.flags &= ~TwParameterNeedsUpdate;

    parameters[DetuneIndex].SetFloat(
        "Detune", "Detune", "<name>Detune</name> moves the whole output up or down in cents.",
        -CentsPerSemitone, CentsPerSemitone, 0.0, TwString("{+0.1} cents"));

    TwParameterDescription& effectsGroup = parameters[EffectsGroupIndex];
    effectsGroup.SetGroup("Effects", TwString(),
                          "<name>Effects</name> mixes and colours the corrected signal.", nullptr);
    effectsGroup.columns = 1;
    effectsGroup.columns2 = 1;
    effectsGroup.flags |= TwParameterGroupInMain;

    // The range 0 to 2 is what the gain formulas in Process expect: 0 is dry only, 1 both at full
    // level, and 2, the default, wet only.
    parameters[DryWetIndex].SetFloat(
        "Dry/wet", "DryWet",
        "<name>Dry/wet</name> defines ratio between dry and wet signals: both are at full level "
        "in the middle.",
        0.0, 2.0, 2.0, TwString(), &FormatDryWetDepth);

    parameters[WidthIndex].SetFloat(
        "Width", "Width",
        "<name>Width</name> spreads the channels' pitches over this many cents around the "
        "corrected pitch.",
        -CentsPerSemitone, CentsPerSemitone, 0.0, TwString("{+0.1} cents"));

    TwParameterDescription& keep = parameters[KeepFormantsIndex];
    keep.SetFloat("Keep formants", "KeepFormants",
                  "<name>Keep formants</name> defines how much of the spectral envelope stays in "
                  "place while the pitch moves.",
                  0.0, 1.0, 1.0, TwString(), &FormatPercentValue);
    keep.flags &= ~TwParameterNeedsUpdate;

    TwParameterDescription& formantShift = parameters[FormantShiftIndex];
    formantShift.SetFloat("Formant shift", "FormantShift",
                          "<name>Formant shift</name> moves the spectral envelope in semitones.",
                          -SemitonesPerOctave, SemitonesPerOctave, 0.0,
                          TwString("{+0.02} semitones"));
    formantShift.flags &= ~TwParameterNeedsUpdate;

    TwSpecialParameterDescription& scale = specials[0];
    scale.kind = TwSpecialCustom;
    scale.name = TwString("Scale");
    scale.object = static_cast<TwAudioPlugin::AutomationAdapter*>(scaleAdapter.get());
    // The editor's keyboard edits the notes.
    scale.editorSlot = scaleEditor.GetSlot();

    TwPluginDescription& description = GetDescription();
    // The description points at this object's own arrays and does not copy them here, so they have
    // to stay in place as long as it is used.
    description.records = parameters;
    description.recordCount = ParameterCount;
    description.specials = specials;
    description.specialCount = 1;
    description.flags.fetch_or(TableFlag);
}

// ---- host and GUI threads ----

void TwAutoPitchAudioEffectPlugin::OnParametersChanged() {
    // Before the effect is set up there is nothing to compute; SetChannelsAndSampleRate calls this
    // method again at its end. It also runs on the audio thread, through TakeEditorRequests, so it
    // must not allocate or lock.
    const int channelCount = GetChannelCount();
    if (GetSampleRate() <= 0 || channelCount <= 0) {
        return;
    }
    // Offsets in semitones, spread evenly over -w/2 .. +w/2 around the detune for any count.
    const double width = parameters[WidthIndex].FloatInEffect() / CentsPerSemitone;
    const double detune = parameters[DetuneIndex].FloatInEffect() / CentsPerSemitone;
    for (int c = 0; c < MaximumChannels; ++c) {
        // Two channels get -0.5 and +0.5, three get -0.5, 0 and +0.5. A width of 50 cents on two
        // channels thus means 25 cents down and 25 up, factors of about 0.986 and 1.015. A single
        // channel would divide by zero, so it takes 0, as do the processors beyond the channel
        // count.
        const double position =
            channelCount > 1 && c < channelCount ? double(c) / (channelCount - 1) - 0.5 : 0.0;
        pitchFactors[c] = std::exp2((detune + width * position) / SemitonesPerOctave);
        processors[c]->SetPitchFactor(pitchFactors[c]);
    }
}

int TwAutoPitchAudioEffectPlugin::StoreSettings(TwXMLItem& item) {
    TwPlugin::StoreSettings(item);
    // The extra element stays zero and ends the string.
    char text[NotesPerOctave + 1] = {};
    for (int i = 0; i < NotesPerOctave; ++i) {
        text[i] = GetScaleFlag(i) ? '1' : '0';
    }
    // The flags are stored one by one beside the type and root, so a scale edited by hand
    // survives. The major pattern on root 0 is written as 101011010101.
    item.SetAttribute("Scale", TwString::FromChars(text));
    item.SetAttributeInt("ScaleType", scaleType);
    item.SetAttributeInt("ScaleNote", scaleNote);
    return 0;
}

int TwAutoPitchAudioEffectPlugin::LoadSettings(TwXMLItem& item) {
    const TwString scale = item.GetAttribute("Scale");
    // A missing attribute or one of another length leaves the current scale alone. In a valid one,
    // anything but the character 1 switches the note off.
    if (scale.GetLength() == NotesPerOctave) {
        for (int i = 0; i < NotesPerOctave; ++i) {
            const bool on = scale[i] == u'1';
            frame.autoTune.SetScaleNote(i, on);
            // Kept equal to the tuner's flag, so that the next SynchronizeScale does not report
            // loaded notes as edits.
            hostScale[i].store(on);
        }
    }
    const auto readIndex = [&item](const char* name, int count) {
        const std::int64_t value = ParseInteger(item.GetAttribute(name, TwString("0")), 10);
        // Clamped while still 64 bits wide, so a huge number cannot wrap when narrowed to int. A
        // missing attribute reads as 0, and a ScaleNote of 15 becomes 11. Both results are used as
        // indices.
        return static_cast<int>(std::clamp<std::int64_t>(value, 0, count - 1));
    };
    scaleType = readIndex("ScaleType", ScaleTypeCount);
    scaleNote = readIndex("ScaleNote", NotesPerOctave);
    TwPlugin::LoadSettings(item);
    return 0;
}

int TwAutoPitchAudioEffectPlugin::SetChannelsAndSampleRate(int channels, double rate) {
    // The base class goes first: the rate and the channel count read back below are the ones it
    // has taken over.
    TwAudioEffectPlugin::SetChannelsAndSampleRate(channels, rate);
    const int sampleRate = GetSampleRate();
    if (sampleRate > 0) {
        const int size = FrameSizeForRate(sampleRate);
        // All processors are configured, not just those in use. They share one frame size, so
        // GetLatency can ask the first one for all.
        for (const std::unique_ptr<FFTProcessor>& processor : processors) {
            processor->Configure(sampleRate, size);
        }
        frame.autoTune.SetSampleRate(sampleRate);
        frame.autoTune.Update();
    }
    // Every set-up (a host's resume among them) starts as a new instance does: no pitch, no
    // correction in progress, the mix at its value.
    frame.autoTune.Reset();
    // Only the correction and readout fields are put back by hand. The gains and formant values
    // need no reset, since Process writes them before any frame uses them.
    const FrameState initial;
    frame.ratio = initial.ratio;
    frame.chosenNote = initial.chosenNote;
    frame.inputNote = initial.inputNote;
    frame.outputNote = initial.outputNote;
    PublishReadout();
    dryWet.target = parameters[DryWetIndex].FloatInEffect();
    // Position and target are made equal so that the first block does not glide from an old mix.
    dryWet.position = dryWet.target;
    ClearPhases();
    OnParametersChanged();
    return 0;
}

int TwAutoPitchAudioEffectPlugin::GetLatency() {
    // The overlap-add output lags by exactly one frame, so the latency follows the sample rate:
    // 1024 samples at 44100, 2048 at 96000.
    return GetFrameSize();
}

int TwAutoPitchAudioEffectPlugin::GetFrameSize() const noexcept {
    return processors[0]->GetFrameSize();
}

double TwAutoPitchAudioEffectPlugin::GetChannelPitchFactor(int channel) const noexcept {
    return channel >= 0 && channel < MaximumChannels ? pitchFactors[channel] : 1.0;
}

void TwAutoPitchAudioEffectPlugin::PublishReadout() noexcept {
    // Handed over in a single call, at set-up and after each processed block, so the four values
    // belong to the same moment.
    readout.Publish({frame.chosenNote, frame.inputNote, frame.outputNote, frame.ratio});
}

void TwAutoPitchAudioEffectPlugin::ClearPhases() noexcept {
    for (const std::unique_ptr<TwPitchShiftPhases>& channelPhases : phases) {
        channelPhases->Clear();
    }
}

void TwAutoPitchAudioEffectPlugin::RenewDetectors() {
    // Runs on the audio thread when Process takes a renew request. The tuner and the shared frame
    // values are not touched, unlike in SetChannelsAndSampleRate.
    for (const std::unique_ptr<FFTProcessor>& processor : processors) {
        processor->Reset();
    }
    ClearPhases();
}

// ---- scale editing ----

bool TwAutoPitchAudioEffectPlugin::GetScaleFlag(int pitchClass) const noexcept {
    return frame.autoTune.GetScaleNote(pitchClass);
}

// Changes only the tuner's flag. hostScale keeps the old value on purpose, as that difference is
// how SynchronizeScale finds out what to tell the host.
void TwAutoPitchAudioEffectPlugin::SetScaleFlag(int pitchClass, bool on) noexcept {
    frame.autoTune.SetScaleNote(pitchClass, on);
}

void TwAutoPitchAudioEffectPlugin::SetScaleType(int type) noexcept {
    scaleType = std::clamp(type, 0, ScaleTypeCount - 1);
}

const char* TwAutoPitchAudioEffectPlugin::GetScaleTypeName(int type) noexcept {
    return type >= 0 && type < ScaleTypeCount ? ScaleTypeNames[type] : "";
}

void TwAutoPitchAudioEffectPlugin::GetScalePattern(int type, int root,
                                                   bool (&flags)[NotesPerOctave]) noexcept {
    type = std::clamp(type, 0, ScaleTypeCount - 1);
    // The second modulo brings negative roots into 0 to 11: -1 becomes 11.
    root = ((root % NotesPerOctave) + NotesPerOctave) % NotesPerOctave;
    for (int i = 0; i < NotesPerOctave; ++i) {
        // Adding an octave keeps the index from going negative. For the major row on root 2, class
        // 1 reads column 11 and is on, while class 0 reads column 10 and is off.
        flags[i] = ScaleTable[type][(i - root + NotesPerOctave) % NotesPerOctave];
    }
}

void TwAutoPitchAudioEffectPlugin::ApplyScale(int type, int root) {
    // The flags are atomics; the type and the root are the editor's cells.
    SetScaleType(type);
    scaleNote = ((root % NotesPerOctave) + NotesPerOctave) % NotesPerOctave;
    bool flags[NotesPerOctave];
    GetScalePattern(scaleType, scaleNote, flags);
    for (int i = 0; i < NotesPerOctave; ++i) {
        // All flags are set before SynchronizeScale compares them, so a note that is on in both
        // the old and the new scale sends nothing.
        SetScaleFlag(i, flags[i]);
    }
    SynchronizeScale();
}

void TwAutoPitchAudioEffectPlugin::SynchronizeScale() {
    for (int i = 0; i < NotesPerOctave; ++i) {
        const bool now = GetScaleFlag(i);
        // The exchange stores the new state and fetches the old one in one step, so a change is
        // reported once. The host gets the old value and then the new: switching a note off sends
        // 1.0, then 0.0.
        const bool before = hostScale[i].exchange(now);
        if (now != before) {
            scaleAdapter->SendNote(i, before ? 1.0 : 0.0);
            scaleAdapter->SendNote(i, now ? 1.0 : 0.0);
        }
    }
    // Raised even if no note changed. The recompute itself is left to the audio thread, which
    // takes the request at its next block.
    recomputeRequest.Raise();
}

void TwAutoPitchAudioEffectPlugin::ResetScale() {
    for (int i = 0; i < NotesPerOctave; ++i) {
        SetScaleFlag(i, true);
    }
    SynchronizeScale();
    // On top of the recompute request from SynchronizeScale, this one makes the audio thread run
    // RenewDetectors.
    renewRequest.Raise();
}

void TwAutoPitchAudioEffectPlugin::TakeEditorRequests() {
    if (recomputeRequest.Take()) {
        OnParametersChanged();
    }
    if (renewRequest.Take()) {
        RenewDetectors();
    }
}

// ---- audio thread: no allocation, no lock but the processing lock, nothing thrown ----

namespace {

// The leading channels whose output slots differ from every earlier one. A host with fewer
// channels than the effect is set up for (a mono bus on a stereo set-up) has its missing outputs
// stand in for the last real one; processing into such a slot again, as the mid/side pair does,
// would overwrite the real channel's result.
int DistinctOutputChannels(float* const* outputs, int channels) noexcept {
    // Compares each slot with all earlier ones and stops at the first repeat, so slots A, B, A
    // give 2. Zero or one channel passes through unchanged.
    for (int c = 1; c < channels; ++c) {
        for (int earlier = 0; earlier < c; ++earlier) {
            if (outputs[c] == outputs[earlier]) {
                return c;
            }
        }
    }
    return channels;
}

} // namespace

// Needs two different output slots, because they hold the processed mid and side until these are
// turned back into left and right. Inputs may be the same buffers as the outputs: each chunk is
// read completely into mid and side before anything is written.
void TwAutoPitchAudioEffectPlugin::ProcessMidSide(const float* const* inputs, float* const* outputs,
                                                  int frames) noexcept {
    // mid and side have a fixed length, so longer blocks are worked through in pieces. The
    // processors keep their state between calls, and the cuts do not show in the stream.
    for (int start = 0; start < frames; start += MidSideChunk) {
        const int n = std::min(MidSideChunk, frames - start);
        const float* left = inputs[0] + start;
        const float* right = inputs[1] + start;
        for (int i = 0; i < n; ++i) {
            // Halving here lets the way back be a plain sum and difference: left 1 and right 0.5
            // give mid 0.75 and side 0.25, and from these 1 and 0.5 again.
            mid[i] = (left[i] + right[i]) * 0.5f;
            side[i] = (left[i] - right[i]) * 0.5f;
        }
        float* outLeft = outputs[0] + start;
        float* outRight = outputs[1] + start;
        processors[0]->Process(outLeft, mid, n);
        processors[1]->Process(outRight, side, n);
        for (int i = 0; i < n; ++i) {
            const float m = outLeft[i];
            const float s = outRight[i];
            outLeft[i] = m + s;
            outRight[i] = m - s;
        }
    }
}

void TwAutoPitchAudioEffectPlugin::Process(TwHostSyncInfo* sync, const TwAudioBlock& block) {
    (void)sync;
    // Comes first so that this block already uses the new pitch factors, and before the early
    // returns so that requests are taken even when nothing is processed.
    TakeEditorRequests();
    const int frames = block.GetFrames();
    const float* inputs[MaximumChannels] = {};
    float* outputs[MaximumChannels] = {};
    // The inner call fills inputs and outputs and returns the count; as an argument it is finished
    // before DistinctOutputChannels looks at the slots.
    const int channels = DistinctOutputChannels(
        outputs, TwGatherEffectChannels(block, GetChannelCount(), inputs, outputs));
    if (channels == 0) {
        return;
    }
    if (GetSampleRate() <= 0) {
        // Without a sample rate the input is passed on unchanged. memmove allows for buffers that
        // overlap in part, and a channel processed in place needs no copy.
        for (int c = 0; c < channels; ++c) {
            if (outputs[c] != inputs[c]) {
                std::memmove(outputs[c], inputs[c], static_cast<std::size_t>(frames) * 4);
            }
        }
        return;
    }

    // The mix of the block start; a change takes effect from the next block.
    dryWet.target = parameters[DryWetIndex].FloatInEffect();
    double mix = dryWet.target;
    double step = 0.0;
    dryWet.Advance(frames, mix, step);
    // A mix of 0.5 gives dry 1 and wet 0.5; 1.5 gives dry 0.5 and wet 1. Each gain stays at 1 over
    // its own half of the range.
    frame.dryGain = std::min(1.0, 2.0 - std::fabs(mix));
    frame.wetGain = std::min(mix, 1.0);

    const double speed = parameters[SpeedIndex].FloatInEffect();
    const double depth = parameters[DepthIndex].FloatInEffect();
    TwAutoTune& tune = frame.autoTune;
    // The tuner's Update runs only when one of the two values differs from what it holds, not in
    // every block.
    if (std::fabs(speed - tune.GetSpeed()) >= Epsilon ||
        std::fabs(depth - tune.GetDepth()) >= Epsilon) {
        tune.SetSpeedAndDepth(speed, depth);
        tune.Update();
    }

    const double keep = parameters[KeepFormantsIndex].FloatInEffect();
    const double shift = parameters[FormantShiftIndex].FloatInEffect();
    frame.keepFormants = keep;
    // The exponent is negated: a shift of +12 semitones gives a ratio of 0.5, and -12 gives 2.
    frame.formantRatio = std::fabs(keep) < Epsilon && std::fabs(shift) < Epsilon
                             ? 1.0
                             : std::exp2(-shift / SemitonesPerOctave);

    // Mid and side can stand in for left and right only while both processors shift by the same
    // factor, which zero width ensures. With any width the factors belong to the real channels. A
    // stereo set-up whose outputs share a slot arrives here with one channel and takes the other
    // branch.
    if (channels == 2 && std::fabs(parameters[WidthIndex].FloatInEffect()) < Epsilon) {
        ProcessMidSide(inputs, outputs, frames);
    } else {
        for (int c = 0; c < channels; ++c) {
            processors[c]->Process(outputs[c], inputs[c], frames);
        }
    }
    PublishReadout();
}

// ---- the Scale adapter ----

TwAutoPitchAudioEffectPlugin::AutomationAdapterType::AutomationAdapterType(
    TwAutoPitchAudioEffectPlugin& effect)
    : AutomationAdapter(NotesPerOctave), effect(effect) {
    // The effect's scaleAdapter pointer owns this object and deletes it.
    SetOwned(false);
}

void TwAutoPitchAudioEffectPlugin::AutomationAdapterType::SetValue(int sub, double x, bool quiet) {
    if (sub < 0 || sub >= NotesPerOctave || !TwSanitizeNormalized(x)) {
        return;
    }
    // Exactly 0.5 is off; GetValueNameFrom01 uses the same threshold, so its text agrees with what
    // is set.
    const bool on = x > 0.5;
    effect.SetScaleFlag(sub, on);
    // The value came from outside, so it is recorded as already known, and SynchronizeScale does
    // not send it back.
    effect.hostScale[sub].store(on);
    // The flag itself takes effect either way; quiet leaves out only the recompute and the
    // editor's refresh.
    if (!quiet) {
        effect.OnParametersChanged();
        RequestEditorUpdate();
    }
}

double TwAutoPitchAudioEffectPlugin::AutomationAdapterType::GetValue(int sub) {
    return effect.GetScaleFlag(sub) ? 1.0 : 0.0;
}

TwString TwAutoPitchAudioEffectPlugin::AutomationAdapterType::GetName(int sub) {
    return TwString(TwAutoTune::GetNoteName(sub));
}

TwString TwAutoPitchAudioEffectPlugin::AutomationAdapterType::GetValueName(int sub) {
    return TwString(effect.GetScaleFlag(sub) ? "On" : "Off");
}

TwString TwAutoPitchAudioEffectPlugin::AutomationAdapterType::GetValueNameFrom01(int sub,
                                                                                 double x) {
    (void)sub;
    return TwString(x > 0.5 ? "On" : "Off");
}

double TwAutoPitchAudioEffectPlugin::AutomationAdapterType::ParseValueName(int sub,
                                                                           const TwString& text) {
    (void)sub;
    return ParseInteger(text, 10) != 0 ? 1.0 : 0.0;
}

int TwAutoPitchAudioEffectPlugin::AutomationAdapterType::GetType(int sub) {
    (void)sub;
    return 4; // a switch
}

double TwAutoPitchAudioEffectPlugin::AutomationAdapterType::GetDefaultValue(int sub) {
    (void)sub;
    return 1.0;
}

void TwAutoPitchAudioEffectPlugin::AutomationAdapterType::SendNote(int note, double value) {
    // Without an owner there is nobody to notify. The notes occupy consecutive parameter numbers,
    // so note 3 is the first parameter plus 3.
    if (GetOwner() != nullptr) {
        GetOwner()->SendAutomation(GetFirstParameter() + note, value);
    }
}

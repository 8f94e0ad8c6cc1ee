// The tuner effect: pass-through, detection, the display text and the note history.
#include "plugins/tuner/tuner_audio_effect_plugin.h"

#include "controls/basic/static_controls.h"
#include "controls/core/control.h"
#include "controls/stml/document.h"
#include "dsp/auto_tune.h"
#include "effect/adapter/effect_channels.h"
#include "foundation/core/report.h"
#include "foundation/format/format.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>

namespace {

constexpr double CentsPerOctave = 1200.0;

// {0} name, {1} signed cents, {2} frequency with one decimal, {3} the indicator position (the
// cents again, -100 .. 100), {4} the history.
constexpr const char* DisplayPattern =
    "<center><l4>{0}</l4><indicator width=100% height=32 value={3} min=-100 max=100 "
    "color=550000EE /><p><tr><td width=50%><l1> {1+} cents</l1></td><td width=50%><l1>{2.1} "
    "Hz</l1></td></tr><p>... {4}";

// floor(x + 0.5) sends halves towards plus infinity on both sides of 0: 2.5 gives 3 and -2.5 gives
// -2, where std::round would give -3.
int RoundHalfUp(double x) noexcept {
    return static_cast<int>(std::floor(x + 0.5));
}

// "+0" at the pitch as well: the sign flag of the pattern leaves 0 unsigned.
TwString SignedCents(int cents) {
    // A negative number brings its own minus sign, so only the other pattern adds a sign.
    return TwFormat(cents >= 0 ? "+{0}" : "{0}").Insert(cents).GetString();
}

} // namespace

TwTunerAudioEffectPlugin::TwTunerAudioEffectPlugin() = default;

TwTunerAudioEffectPlugin::~TwTunerAudioEffectPlugin() = default;

int TwTunerAudioEffectPlugin::NoteOfFrequency(double hertz) noexcept {
    return RoundHalfUp(TwAutoTune::NoteFromFrequency(hertz));
}

int TwTunerAudioEffectPlugin::CentsOfFrequency(double hertz, int note) noexcept {
    // An octave doubles the frequency, so log2 of the ratio counts octaves: 530 Hz against note 60
    // (523.2511 Hz) is about 0.0185 octaves, 22 cents. The conversion to int needs a finite
    // result, so hertz must be positive and finite; UpdateDisplay checks this first.
    return RoundHalfUp(CentsPerOctave * std::log2(hertz / TwAutoTune::FrequencyFromNote(note)));
}

void TwTunerAudioEffectPlugin::CreateEditorContents(TwControl* parent) {
    TwAudioEffectPlugin::CreateEditorContents(parent);
    if (parent != nullptr) {
        constexpr int Width = 300;
        constexpr int Height = 160;
        constexpr int Ratio = 100;
        auto* display = new TwStatic(parent, TwString("Log"),
                                     TwContentRef::FromSTML(std::make_shared<TwSTML>(TwString())));
        display->SetMinClientSize({Width, Height});
        display->SetLayoutRatio({Ratio, Ratio});
        parent->SetClientControl(display);
        log = display;
    }
    // Runs once log is set, so a pitch that is already published reaches the new static at once.
    ProcessUpdate();
    // Without a usable pitch UpdateDisplay returns before it touches the static; the text kept
    // from an earlier editor is shown here instead.
    if (log != nullptr && !displayText.IsEmpty()) {
        log->SetContent(TwContentRef::FromSTML(std::make_shared<TwSTML>(displayText)));
    }
}

void TwTunerAudioEffectPlugin::OnEditorClosed(TwControl* parent) {
    TwAudioEffectPlugin::OnEditorClosed(parent);
    log = nullptr;
}

int TwTunerAudioEffectPlugin::SetChannelsAndSampleRate(int channels, double rate) {
    TwAudioEffectPlugin::SetChannelsAndSampleRate(channels, rate);
    // Takes the rate the base class reports after its own call, not the argument, so the base call
    // has to come first.
    detector.SetSampleRate(GetSampleRate());
    detectedPitch.store(detector.GetPitch(), std::memory_order_relaxed);
    return 0;
}

void TwTunerAudioEffectPlugin::Process(TwHostSyncInfo* sync, const TwAudioBlock& block) {
    (void)sync;
    const int frames = block.GetFrames();
    const float* inputs[MaximumChannels] = {};
    float* outputs[MaximumChannels] = {};
    const int channels = TwGatherEffectChannels(block, GetChannelCount(), inputs, outputs);
    for (int c = 0; c < channels; ++c) {
        // Equal pointers mean the block is processed in place and there is nothing to copy;
        // memmove also allows buffers that partly overlap.
        if (outputs[c] != inputs[c]) {
            std::memmove(outputs[c], inputs[c], static_cast<std::size_t>(frames) * sizeof(float));
        }
    }
    if (channels > 0) {
        detector.AddSamples(inputs[0], frames);
        detectedPitch.store(detector.GetPitch(), std::memory_order_relaxed);
    }
}

void TwTunerAudioEffectPlugin::ProcessUpdate() {
    try {
        if (IsEditorOpen()) {
            UpdateDisplay(GetPitch());
        }
    } catch (const TwException&) {
    } catch (...) {
        ReportSystemException("TwTunerAudioEffectPlugin::ProcessUpdate");
    }
}

void TwTunerAudioEffectPlugin::UpdateDisplay(double hertz) {
    // Written as !(hertz > 0.0) so that NaN is turned away too: every comparison with NaN is
    // false.
    if (!(hertz > 0.0) || !std::isfinite(hertz)) {
        return;
    }
    const int note = NoteOfFrequency(hertz);
    const int cents = CentsOfFrequency(hertz, note);
    const TwString name(TwAutoTune::GetNoteName(note));
    // The first note enters whatever its cents. A later one must differ from the newest entry and
    // lie within HistoryCents, so a held note is listed once and a glide between notes adds
    // nothing.
    if (history.Count() == 0) {
        history.Add(name);
    } else if (!(name == history[history.Count() - 1]) && std::abs(cents) <= HistoryCents) {
        // The oldest name goes before the new one is added, so the list never exceeds
        // HistoryLength.
        if (history.Count() >= HistoryLength) {
            history.RemoveAt(0);
        }
        history.Add(name);
    }
    // The inserts follow the placeholder numbers. The cents go in twice, as signed text for {1}
    // and as a plain number for the indicator.
    displayText = TwFormat(DisplayPattern)
                      .Insert(name)
                      .Insert(SignedCents(cents))
                      .Insert(hertz)
                      .Insert(cents)
                      .Insert(history.Join(TwString(" ")))
                      .GetString();
    if (log != nullptr) {
        log->SetContent(TwContentRef::FromSTML(std::make_shared<TwSTML>(displayText)));
    }
}

TwString TwTunerAudioEffectPlugin::GetDisplayText() const {
    return displayText;
}

TwString TwTunerAudioEffectPlugin::GetHistoryText() const {
    return history.Join(TwString(" "));
}

// MIDI controller assignments and note controllers: the records that bind controllers and played
// notes to plug-in parameters, their mapping onto parameter values and their stored form.
#pragma once

#include "effect/adapter/audio_effect_plugin_adapter.h"

// One controller assignment: a MIDI controller (or pressure, or pitch bend) on one channel or on
// every channel drives one plug-in parameter through a range mapping. The audio thread reads the
// numbers without a lock; the name is touched only on the GUI thread.
struct TwAudioEffectPluginToAudioPluginAdapter::TwParameterInfo {
    // Controller numbers beyond the 128 control changes.
    static constexpr int PressureController = 128;
    static constexpr int PitchBendController = 129;
    static constexpr int LargestController = PitchBendController;
    static constexpr int DefaultController = 1;
    static constexpr int LargestChannel = 16;

    bool enabled = false;
    int parameter = 0;     // plug-in parameter number
    TwString name;         // the parameter's ID ("ParameterName")
    double value = 0.0;    // start of the range, normalised
    double maxValue = 1.0; // end of the range in the interval mode
    double range = 1.0;    // width of the range
    int rangeMode = RangeUpOnly;
    bool invert = false;
    int channel = 0; // 0: any channel, else 1..16
    int controller = DefaultController;
    TwAudioPlugin* plugin = nullptr; // the plug-in whose parameters are addressed (borrowed)

    // Every field back to the new-record value; the plug-in stays.
    void Reset();
    // parameter := the plug-in's lookup of the name, then name := that parameter's ID.
    void Resolve();
    // Stores the keys into, or loads them from, the context's item. Loading keeps the current
    // value of a key whose text is damaged (no number, NaN, out of range) and resolves the name.
    void Store(TwStoreContext& context);

    // audio thread: enabled, on channel (1..16) or any channel, and listening to that controller.
    bool Matches(int eventChannel, int eventController) const noexcept {
        return enabled && (channel == 0 || channel == eventChannel) &&
               controller == eventController;
    }
    // The parameter value for a controller value 0..1: MapRange of the position 2v - 1.
    double MapControllerValue(double controllerValue) const noexcept;

    // Controller editor (GUI thread): the addressed parameter's text of a normalised value (the
    // start or end of the range), and a typed text parsed by that parameter, clamped to 0..1
    // (a text that gives no number, or no plug-in, gives 0).
    TwString GetValueText(double normalised) const;
    double ParseValueText(const TwString& text) const;
};

// One note controller: a played note on one channel or on every channel sets one plug-in
// parameter to the note's frequency on a 20 Hz to 20 kHz axis.
struct TwAudioEffectPluginToAudioPluginAdapter::TwNoteController {
    bool enabled = false;
    int parameter = 0;
    TwString name;
    bool logarithmic = true;
    TwAudioPlugin* plugin = nullptr;
    int channel = 0; // 0: any channel, else 1..16

    void Reset();
    void Resolve();
    void Store(TwStoreContext& context);

    // audio thread
    bool Matches(int eventChannel) const noexcept {
        return enabled && (channel == 0 || channel == eventChannel);
    }
    // The normalised value of a note with a pitch bend (-1..1 is one semitone either way):
    // log10(f / 20) / 3 on the logarithmic axis, else (f - 20) / 19980; not clamped.
    double NoteValue(int note, double bend) const noexcept;
};

// Frequency of note 60 in Hz: 440 * 2^0.25.
inline constexpr double TwNoteFrequencyReference = 523.2511306011972;

// audio thread, no allocation: every assignment of the array that matches (channel 1..16,
// controller number) sets its parameter, not quietly. Returns how many did. An exception of
// SetParameter passes to the caller, whose entry guard reports it.
int TwApplyControllerEvent(TwAudioEffectPluginToAudioPluginAdapter::TwParameterInfo* assignments,
                           int count, int channel, int controller, double value);
// audio thread, no allocation: every note controller that matches the channel (1..16) sets its
// parameter to the value of the note and bend. Returns how many did.
int TwApplyNoteControllers(TwAudioEffectPluginToAudioPluginAdapter::TwNoteController* controllers,
                           int count, int channel, int note, double bend);

// GUI thread, the MIDI learn display: each assignment whose learn flag is set takes the received
// channel (1..16) and controller number. Returns how many rows learned (the editor refreshes
// those rows).
int TwLearnControllerEvent(TwAudioEffectPluginToAudioPluginAdapter::TwParameterInfo* assignments,
                           const bool* learnFlags, int count, int channel, int controller);

// GUI thread: takes over the controller editor's copies (sixteen assignments, four note
// controllers) in one step under the processing lock; the records keep addressing the adapter.
void TwTakeOverControllers(
    TwAudioEffectPluginToAudioPluginAdapter& adapter,
    const TwAudioEffectPluginToAudioPluginAdapter::TwParameterInfo* assignments,
    const TwAudioEffectPluginToAudioPluginAdapter::TwNoteController* notes);

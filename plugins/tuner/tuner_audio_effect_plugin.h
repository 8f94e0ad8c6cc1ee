// TwTunerAudioEffectPlugin, the effect of the TwTuner deliverable: audio passes unchanged while
// channel 0's pitch is detected and shown as note, cents, frequency and a history of notes; and
// its exported effect interface function.
#pragma once

#include "dsp/pitch_detector.h"
#include "foundation/string/string.h"
#include "foundation/text/string_list.h"
#include "plugin/plugin.h"

#include <atomic>
#include <cstdint>

// No parameters of its own. The display text is the rich-text markup an editor's static shows;
// it and the history live as long as the effect (they are not stored in the settings).
//
// Threads: Process runs on the audio thread and only copies, feeds the detector and publishes
// its pitch through an atomic (no allocation, no lock of its own). ProcessUpdate, the display
// and the history belong to the GUI thread, which reads only the published pitch: no editor
// operation takes the processing lock.
class TwStatic;

class TwTunerAudioEffectPlugin : public TwAudioEffectPlugin {
public:
    static constexpr int MaximumChannels = 8;
    static constexpr int HistoryLength = 20;
    // A note enters the history only this close to its pitch.
    static constexpr int HistoryCents = 25;

    TwTunerAudioEffectPlugin();
    ~TwTunerAudioEffectPlugin() override;

    // ---- TwPlugin ----
    // Headless: the editor link opens and the display is refreshed once.
    // `parent` (the editor's contents container) gets the rich-text static "Log" as its
    // client control.
    void CreateEditorContents(TwControl* parent) override;
    // Forgets the "Log" static.
    void OnEditorClosed(TwControl* parent) override;
    // The open editor's display; null while none is open.
    TwStatic* GetLog() const noexcept { return log; }

    // ---- TwAudioEffectPlugin ----
    // Keeps the channel count and rate and gives the rate to the detector. Answers 0.
    int SetChannelsAndSampleRate(int channels, double sampleRate) override;
    // audio thread: inputs copied to outputs, channel 0 fed to the detector.
    void Process(TwHostSyncInfo* sync, const TwAudioBlock& block) override;
    // GUI thread: with an editor open and a pitch detected, UpdateDisplay on it. Nothing
    // escapes.
    void ProcessUpdate() override;
    bool IsOutputSilent() override { return true; }

    // GUI thread: the note, cents, history and display text for a pitch of `hertz` (> 0;
    // anything else keeps the last text).
    void UpdateDisplay(double hertz);

    // The nearest note number of a frequency (60 = 523.2511 Hz, halves up) and the deviation
    // from it in cents (rounded, halves up).
    static int NoteOfFrequency(double hertz) noexcept;
    static int CentsOfFrequency(double hertz, int note) noexcept;

    // GUI thread.
    TwString GetDisplayText() const;
    TwString GetHistoryText() const;
    // Any thread: the pitch the last block detected (0 before one was found).
    double GetPitch() const noexcept { return detectedPitch.load(std::memory_order_relaxed); }

private:
    // audio thread (and the runtime's locked calls)
    TwPitchDetectorFFT detector;
    std::atomic<double> detectedPitch{0.0}; // written by the blocks, read by the GUI side
    // GUI thread
    TwStringList history;
    TwString displayText;
    TwStatic* log = nullptr; // the editor's display; not owned
};

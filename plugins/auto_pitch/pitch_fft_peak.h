// TwPitchFFTPeak: an overlap-add processor that finds the spectral peaks of each frame with their
// regions and envelope, and re-synthesises them at another pitch with phase locking.
#pragma once

#include "dsp/pitch_detector.h"
#include "plugins/auto_pitch/audio_fft_processor.h"

// The phases the synthesis carries from frame to frame (one set per channel).
struct TwPitchShiftPhases {
    static constexpr int Count = 2048;
    double values[Count] = {};
    // Set while frames are silent; the first loud frame then restarts every phase at 0.
    bool silent = false;

    void Clear() noexcept;
};

// Frames of at most MaxSize points (M = N / 2 bins). The detector base (TwPitchFFTBase) holds
// the magnitude, phase and phase-vocoder frequency of every bin of the frame.
//
// Threads: as TwAudioFFTProcessor; AnalysePeaks and ShiftPeaks run inside ProcessSpectrum on
// the audio thread.
template <int MaxSize>
class TwPitchFFTPeak : public TwAudioFFTProcessor, public TwPitchFFTBase<MaxSize> {
public:
    static constexpr int MaxPeaks = MaxSize / 2;
    // A moved bin is scaled by the envelope ratio, at most this much.
    static constexpr double MaxFormantGain = 4.0;

    TwPitchFFTPeak() = default;

    // Analyses every bin's magnitude and phase, then the peaks (bins 2 .. M - 3 above both
    // neighbours on each side), their regions (split at the smallest bin between two peaks), the
    // phase-vocoder frequencies that are read (of the peaks and of the searched bins; the other
    // bins' frequencies are left as they were), the frame's largest magnitude and the envelope
    // (three forward and backward one-pole passes).
    void AnalysePeaks(int frameSize, const float* spectrum) noexcept;

    // Adds the peaks moved by ratio to the spectrum (bins 1 .. M - 1, on top of what it holds):
    // peak l goes to t = round(ratio l), its region keeps its shape and its phases relative to the
    // peak; a bin written by several regions keeps the strongest. Peaks that would leave the
    // spectrum end the synthesis. With keepFormants k or formantRatio r away from 0 and 1, each
    // moved bin j at d is scaled by min(4, envelope(u) / envelope(j)), u = r (k d + (1 - k) j).
    // A ratio that is not a positive finite number adds nothing.
    void ShiftPeaks(double ratio, double wet, double keepFormants, double formantRatio,
                    TwPitchShiftPhases& phases, float* spectrum) noexcept;

    int GetPeakCount() const noexcept { return peakCount; }
    int GetPeak(int index) const noexcept { return peaks[index]; }
    // Region boundary i (0 .. peak count): peak i owns bins boundary(i) .. boundary(i + 1) - 1.
    int GetRegionBoundary(int index) const noexcept { return boundaries[index]; }
    float GetLargestMagnitude() const noexcept { return largestMagnitude; }
    float GetEnvelope(int bin) const noexcept { return envelope[bin]; }
    double GetSynthesizedMagnitude(int bin) const noexcept { return synthesizedMagnitudes[bin]; }

protected:
    using TwPitchFFTBase<MaxSize>::magnitudes;
    using TwPitchFFTBase<MaxSize>::phases;
    using TwPitchFFTBase<MaxSize>::frequencies;

private:
    int peakCount = 0;
    int peaks[MaxPeaks] = {};
    int boundaries[MaxPeaks + 1] = {};
    float largestMagnitude = 0.0f;
    float envelope[MaxSize / 2] = {};
    // Each bin's direction (re, im) / magnitude: the synthesis turns it instead of taking the
    // sine and cosine of every synthesised phase.
    float unitReal[MaxSize / 2] = {};
    float unitImaginary[MaxSize / 2] = {};
    double synthesizedMagnitudes[MaxSize / 2] = {};
    double synthesizedPhases[MaxSize / 2] = {};
    float synthesizedSines[MaxSize / 2] = {};
    float synthesizedCosines[MaxSize / 2] = {};
    // Of each synthesised peak: its offset to its target bin, its phase there and that phase's
    // sine and cosine.
    int peakOffsets[MaxPeaks] = {};
    double peakPhases[MaxPeaks] = {};
    double peakSines[MaxPeaks] = {};
    double peakCosines[MaxPeaks] = {};
    // Of each bin of those peaks' regions: the bin it moves to (with room for a round of eight
    // past the last region) and its moved value.
    int binDestinations[MaxSize / 2 + 8] = {};
    double binValues[MaxSize / 2] = {};
};

extern template class TwPitchFFTPeak<4096>;

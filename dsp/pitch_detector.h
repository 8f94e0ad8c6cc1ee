// TwPitchDetectorFFT: estimates the fundamental frequency of monophonic input from phase-vocoder
// bin frequencies, isolated spectral peaks, a harmonic product, an octave check, a level gate and
// a hold against jumps; TwPitchFFTBase holds its per-bin arrays.
#pragma once

#include "dsp/fft_reader.h"

// Per-bin analysis arrays for frames of up to MaxSize points.
template <int MaxSize>
class TwPitchFFTBase {
public:
    static constexpr int MaxBins = MaxSize / 2;
    // Range the bins are searched in, in Hz.
    static constexpr double LowestSearchFrequency = 50.0;
    static constexpr double HighestSearchFrequency = 2000.0;

    // Stores the hop factor a = 1 / (1 - overlap), the phase step 2 pi / a and the bin width
    // rate / N; the bins to search are truncate(N 50 / rate) up to min(N / 2 - 1,
    // truncate(N 2000 / rate)). Clears the phase history. A rate that is not positive or an N
    // above MaxSize leaves no bin to search.
    void Init(double hopFactor, double rate, int frameSize) noexcept;

    // Phases and phase-vocoder frequencies (for the searched bins) and magnitudes (of the first
    // N / 2 pairs) of a Perm spectrum.
    void Analyse(int frameSize, const float* spectrum) noexcept {
        Analyse(frameSize, spectrum, lowestBin, highestBin);
    }
    // The same with phases and phase-vocoder frequencies for the bins firstBin .. endBin - 1
    // (held within the first N / 2): a resynthesis needs them for every bin. The phases come from
    // a polynomial arctangent within 5e-7 radians; phases outside the range keep their values.
    void Analyse(int frameSize, const float* spectrum, int firstBin, int endBin) noexcept;

    // The same in steps, for a caller that reads the frequencies of a few bins only: the phases
    // and magnitudes of all N / 2 bins; then MeasureFrequencies of the bins wanted against the
    // previous phases; then KeepPhases. Each frequency has the bits Analyse gives it.
    void AnalysePolar(int frameSize, const float* spectrum) noexcept;
    // Frequencies of bins firstBin .. endBin - 1 (held within MaxBins) or of the listed bins (each
    // within 0 .. MaxBins - 1); the previous phases stay.
    void MeasureFrequencies(int firstBin, int endBin) noexcept;
    void MeasureFrequencies(const int* bins, int count) noexcept;
    // The previous phases of bins firstBin .. endBin - 1 become this frame's (0 where a phase is
    // not finite).
    void KeepPhases(int firstBin, int endBin) noexcept;

    // The bin of the fundamental, or -1: silence (largest magnitude below 1), no bin to search, or
    // a chosen bin whose own magnitude is below 1 (the tone lies outside the searched bins).
    int FindFundamental(int frameSize) noexcept;

    int GetLowestBin() const noexcept { return lowestBin; }
    int GetHighestBin() const noexcept { return highestBin; }
    double GetBinWidth() const noexcept { return binWidth; }
    // Phase-vocoder frequency of a bin in Hz (0 outside the searched bins).
    double GetBinFrequency(int bin) const noexcept {
        return bin >= 0 && bin < MaxBins ? frequencies[bin] : 0.0;
    }
    float GetMagnitude(int bin) const noexcept {
        return bin >= 0 && bin < MaxBins ? magnitudes[bin] : 0.0f;
    }

protected:
    double hopFactor = 1.0;
    int lowestBin = 0;
    int highestBin = 0;
    float magnitudes[MaxBins] = {};
    float phases[MaxBins] = {};
    float work[MaxBins] = {};
    double frequencies[MaxBins] = {};
    double previousPhases[MaxBins] = {};
    double phaseStep = 0.0;
    double binWidth = 0.0;
};

extern template class TwPitchFFTBase<4096>;

// Frames of 4096 points (at most) with half overlap: one estimate every 2048 samples. The result
// is GetPitch(), 0 until a pitch was found; a frame that fails the gate, the range or the hold
// leaves it unchanged.
//
// Threads: the setters reconfigure (allocation on the first size change) and belong on the thread
// that changes settings; AddSamples (inherited) is the audio thread's.
class TwPitchDetectorFFT : public TwAudioFFTReader, public TwPitchFFTBase<4096> {
public:
    static constexpr int MaxDetectorFrameSize = 4096;

    // N = 4096, overlap 0.5, rate 44100, no gate, no hold, pitch range 50 .. 2000 Hz.
    TwPitchDetectorFFT();
    ~TwPitchDetectorFFT() override;

    // As the reader's, limited to MaxDetectorFrameSize ("Invalid frame size." above).
    void SetSize(int size) override;
    // The reader's reconfiguration, then SetSampleRate with the stored rate.
    void Reconfigure() override;
    // Clears the pitch, the candidate and the countdown, stores the rate (truncated), updates the
    // hold and re-initialises the bin arrays.
    void SetSampleRate(double rate);
    int GetSampleRate() const noexcept { return sampleRate; }

    // Mean magnitude a frame needs; 0 or below (default -1) disables the gate.
    void SetLevelThreshold(double threshold) noexcept { levelThreshold = threshold; }
    // Frequencies outside [lowest, highest] Hz leave the pitch unchanged.
    void SetPitchRange(double lowest, double highest) noexcept;
    // Seconds a new pitch must hold (within 0.8 .. 1.25 of the candidate) before it is taken.
    void SetHoldTime(double seconds);
    int GetHoldFrames() const noexcept { return holdFrames; }

    // The detected pitch in Hz; 0 when none was found yet.
    double GetPitch() const noexcept { return detectedPitch; }

protected:
    void ProcessFrame(int frameSize, float* spectrum) noexcept override;

private:
    // hold frames = round-half-up(rate / hop x hold time).
    void UpdateHold() noexcept;

    int sampleRate = 44100;
    double detectedPitch = 0.0;
    double levelThreshold = -1.0;
    double lowestPitch = LowestSearchFrequency;
    double highestPitch = HighestSearchFrequency;
    double candidatePitch = 0.0;
    double holdTime = 0.0;
    int holdFrames = 0;
    int countdown = 0;
};

// TwADSR: a note envelope (delay, attack, hold, decay, sustain, release) built into a
// TwEnvelope and its computer over a time axis in samples.
#pragma once

#include "envelopes/envelope.h"
#include "envelopes/envelope_computer.h"

#include <memory>

class TwSynchronizer;

// The derived positions of an ADSR curve, in samples.
struct TwADSRPositions {
    double delayEnd = 0.0;
    double attackEnd = 0.0;
    double holdEnd = 0.0;
    double decayEnd = 0.0;
    double releaseStart = 0.0;
    double releaseEnd = 0.0;
};

// A plain settings object: the owner changes the settings (and the time scale on a sample-rate
// change) and then calls Update, which builds the curve.
//
// Thread use: Update runs on the editing thread (or the one that changes the sample rate). It
// takes a copy of the settings under the lock (when one is set), builds the new envelope and
// computer without it and swaps them in under it, so an evaluating thread that takes the same
// lock waits only for the copy and the swap, never for a whole rebuild. The previous curve is
// freed by Update after the lock is released.
class TwADSR {
public:
    // Delay 0, attack 0.01 s, hold 0, decay 0.01 s, release 0.05 s, sustain 0.5, smoothing and
    // shapes 0, 44100 samples per second, custom off, no lock. The curve stays empty (one
    // constant at 0.5 from the empty envelope) until the first Update.
    TwADSR();
    TwADSR(const TwADSR&) = delete;
    TwADSR& operator=(const TwADSR&) = delete;
    ~TwADSR();

    // Copies the eleven settings of the other ADSR, then updates.
    void AssignSettings(const TwADSR& other);

    // Rebuilds the derived positions, the envelope and the computer from the settings. Throws
    // TwException "Invalid control point type." when a custom shape holds an unknown type (the
    // previous curve then stays) and "Could not acquire mutex." when the lock cannot be taken.
    void Update();

    // The built curve over x in samples, y 0 to 1. Read under the lock when one is set.
    const TwEnvelope& GetEnvelope() const noexcept { return *envelope; }
    TwEnvelopeComputer& GetComputer() noexcept { return *computer; }
    const TwEnvelopeComputer& GetComputer() const noexcept { return *computer; }

    // Derived positions in samples, valid after Update.
    double GetDelayEnd() const noexcept { return positions.delayEnd; }
    double GetAttackEnd() const noexcept { return positions.attackEnd; }
    double GetHoldEnd() const noexcept { return positions.holdEnd; }
    double GetDecayEnd() const noexcept { return positions.decayEnd; }
    double GetReleaseStart() const noexcept { return positions.releaseStart; }
    double GetReleaseEnd() const noexcept { return positions.releaseEnd; }

    // The lock Update takes; null (the default) means no locking. Borrowed.
    TwSynchronizer* GetLock() const noexcept { return lock; }
    void SetLock(TwSynchronizer* synchronizer) noexcept { lock = synchronizer; }

    // --- settings ---
    double delay = 0.0;   // seconds, 0 to 10
    double attack = 0.01; // seconds
    double hold = 0.0;    // seconds
    double decay = 0.01;  // seconds
    double release = 0.05;
    double sustain = 0.5;       // level 0 to 1
    double smoothing = 0.0;     // 0 to 1
    double attackShape = 0.0;   // -1 to 1
    double decayShape = 0.0;    // -1 to 1
    double releaseShape = 0.0;  // -1 to 1
    double timeScale = 44100.0; // samples per second (the owner keeps it at the sample rate)

    // Custom mode: attack-decay and release are the shapes below stretched to the set times.
    bool custom = false;
    // x and y 0 to 1; defaults (0, 0), (0.5, 1), (1, 0.5).
    TwEnvelope customAttackDecayShape;
    // x and y 0 to 1; defaults (0, 1), (1, 0).
    TwEnvelope customReleaseShape;

    // The sustain level lasts this long in the built curve, in seconds.
    static constexpr double SustainStretch = 0.05;

private:
    TwADSRPositions positions;
    std::unique_ptr<TwEnvelope> envelope;
    std::unique_ptr<TwEnvelopeComputer> computer;
    TwSynchronizer* lock = nullptr;
};

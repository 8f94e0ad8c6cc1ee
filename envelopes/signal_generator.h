// TwSignalGenerator: one cycle of a periodic waveform as a table, built from shapes, a drawn
// envelope, steps, shaping operations or harmonic partials, and read by interpolation.
#pragma once

#include "envelopes/envelope.h"
#include "foundation/string/string.h"
#include "foundation/sync/lock.h"

#include <atomic>
#include <cmath>
#include <cstdint>
#include <memory>

class TwXMLItem;

// 0 Normal (shapes, envelope, steps, operations), 1 Harmonics (partials).
enum TwSignalGeneratorMode : int {
    TwSignalGeneratorModeNormal = 0,
    TwSignalGeneratorModeHarmonics = 1,
};

// The shaping chain applied after the base waveform (the "Operations" settings). A setting of
// zero (|v| < 1e-50) is off.
class TwSignalGeneratorOperations {
public:
    static constexpr int HarmonicCount = 7; // harmonics 2 to 8

    // Everything off; both transformations are the identity ((0, 0)-(1, 1) and (-1, -1)-(1, 1)).
    TwSignalGeneratorOperations();
    TwSignalGeneratorOperations(const TwSignalGeneratorOperations& other);
    TwSignalGeneratorOperations& operator=(const TwSignalGeneratorOperations& other);
    ~TwSignalGeneratorOperations();

    double skew = 0.0;
    double fullSkew = 0.0;
    double halve = 0.0;
    // Amplitude and phase (in cycles) of harmonics 2 .. 8, index 0 for harmonic 2.
    double harmonicAmplitudes[HarmonicCount] = {};
    double harmonicPhases[HarmonicCount] = {};
    bool shapeTransformEnabled = false;
    bool amplitudeTransformEnabled = false;
    // Maps the phase: x 0 to 1, y 0 to 1.
    TwEnvelope shapeTransform;
    // Maps the output value: x -1 to 1, y -1 to 1.
    TwEnvelope amplitudeTransform;
};

// A wave table of 8192 points (plus a guard point that repeats point 0) computed by Update from
// the settings below. Settings are changed on the editing thread (under GetLock() or the owner's
// processing lock) and every change ends in Update.
//
// Thread use: Update, ConvertToHarmonics, assignment, storing and loading run off the audio
// thread (they allocate and take GetLock()). A rebuild computes the new waveform in scratch
// tables, copies it into the output table readers do not use and then switches the published
// index, so a reader never sees a half-written table. GetValue and Reader are the audio thread's
// side: no lock, no allocation, no exception. GetValue never waits (a read that overlapped a
// rewrite is repeated); a rebuild waits only for Reader objects on the table it reuses.
class TwSignalGenerator {
public:
    static constexpr int TableSize = 8192;
    static constexpr int ShapeCount = 16;
    static constexpr int MaxSteps = 32;
    static constexpr int MaxHarmonics = 64;
    // Positions of named shapes on the 0 to 15 scale.
    static constexpr double ShapeTriangle = 1.0;
    static constexpr double ShapeSine = 5.0;
    static constexpr double ShapeRectangle = 11.0;

    // Defaults: Normal mode, shape Sine, depths and operations off, 8 alternating steps, 16
    // partials with only the fundamental; the table is built before the constructor returns.
    TwSignalGenerator();
    // Copies the settings and the table; needs no Update.
    TwSignalGenerator(const TwSignalGenerator& other);
    TwSignalGenerator& operator=(const TwSignalGenerator& other);
    ~TwSignalGenerator();

    // The shared shape tables: built once by the first caller (thread-safe), never freed.
    static void BuildShapeTables() noexcept;
    // Table of shape index 0 .. 15 (clamped), TableSize floats.
    static const float* GetShapeTable(int index) noexcept;
    // "Sine", "Rectangle" ...; "" for an index outside 0 .. 15.
    static const char* GetShapeName(int index) noexcept;

    // Rebuilds the table from the settings under GetLock(). Clamps the shape position into
    // [0, 15]; other settings outside their ranges are limited for the computation only.
    // Throws TwException when an envelope cannot be evaluated (the table then stays as it was).
    void Update();
    // Switches to Harmonics mode with the 64 partials of the current table, then updates.
    void ConvertToHarmonics();

    // The waveform at a phase in cycles (1.0 = one table), interpolated linearly between
    // neighbouring points; point 8191 interpolates towards point 0. Callers keep the phase
    // non-negative (a negative or non-finite phase still reads inside the table).
    float GetValue(double phase) const noexcept;
    // phase = fmod(phase, period).
    void WrapPhase(double& phase) const noexcept;
    double GetPeriod() const noexcept { return period.load(std::memory_order_relaxed); }
    double GetPointsPerPeriod() const noexcept {
        return pointsPerPeriod.load(std::memory_order_relaxed);
    }
    double GetFraction() const noexcept { return fraction; }
    double GetCycleLength() const noexcept { return cycleLength; }
    int GetCycleCount() const noexcept { return cycleCount; }

    // Holds the current table for a block of reads: a rebuild waits (off the audio thread)
    // until the reader is gone before it reuses that table, so a reader lives for one block at
    // most, and the thread that holds one never rebuilds the same generator meanwhile (its
    // second rebuild would wait for itself). Audio thread: no lock, no allocation.
    class Reader {
    public:
        explicit Reader(const TwSignalGenerator& generator) noexcept;
        ~Reader();
        Reader(const Reader&) = delete;
        Reader& operator=(const Reader&) = delete;
        // As TwSignalGenerator::GetValue, on the held table.
        float GetValue(double phase) const noexcept;
        // The held table: TableSize + 1 floats.
        const float* GetTable() const noexcept { return table; }

    private:
        const TwSignalGenerator& generator;
        int slot;
        float* table;
    };

    // (index, fraction) of a shape position: above or at 15 gives (14, 1); a negative or
    // non-finite position counts as 0.
    static double SplitShapePosition(double position, int& index) noexcept;
    // "Normal" or "Harmonics" (any other mode reads as Normal).
    static TwString GetModeName(int mode);
    // The shape's name, or "70% Sine, 30% Harmonics" between two shapes.
    static TwString GetShapeText(double position);

    // Storage (signal_generator_storage.cpp), both under GetLock(). SaveToXml writes the
    // settings of the current mode into the item and returns true (storing an envelope evens
    // out the smoothing sides of its locked points). LoadFromXml reads them (a missing value
    // takes its default, a damaged number keeps the current value) and updates.
    bool SaveToXml(TwXMLItem& item);
    void LoadFromXml(TwXMLItem& item);

    // Taken by Update; editors and viewers take it while they change settings or draw.
    TwLock& GetLock() noexcept { return lock; }

    // --- settings ---
    int mode = TwSignalGeneratorModeNormal;
    double shapePosition = ShapeSine; // 0 to 15
    // The hand-drawn waveform: x 0 to 1, y -1 to 1.
    TwEnvelope envelope;
    double envelopeDepth = 0.0; // 0 to 1
    float steps[MaxSteps] = {};
    int stepCount = 8; // 0 to MaxSteps are used; larger counts use MaxSteps
    double stepDepth = 0.0;
    double smoothness = 0.0;
    TwSignalGeneratorOperations operations;
    int harmonicCount = 16; // partials used, at most MaxHarmonics
    float harmonicMagnitudes[MaxHarmonics] = {};
    float harmonicPhases[MaxHarmonics] = {}; // in cycles

private:
    struct Tables;

    void UpdateNormal(float* result);
    void UpdateHarmonics(float* result);
    // Writes the finished waveform (TableSize floats) into the unused table and switches readers
    // to it. Caller holds the lock.
    void Publish(const float* waveform) noexcept;
    // The table that readers see now; stable while the caller holds the lock.
    const float* GetPublishedTable() const noexcept;
    int AcquireSlot() const noexcept;
    void ReleaseSlot(int slot) const noexcept;
    void CopySettings(const TwSignalGenerator& other);

    std::unique_ptr<Tables> tables;
    // Index of the published output table (0 or 1), the Reader objects holding each table and
    // each table's sequence number (odd while a rebuild writes the table).
    std::atomic<int> published{0};
    mutable std::atomic<int> readers[2] = {};
    std::atomic<unsigned> sequence[2] = {};
    std::atomic<double> period{1.0};
    std::atomic<double> pointsPerPeriod{TableSize};
    double fraction = 0.0;
    double cycleLength = 1.0;
    int cycleCount = 1;
    // Guards the settings and the scratch tables; taken by updates and by assignment from.
    mutable TwLock lock;
};

// Inline: the per-sample read of oscillators and LFOs.
inline float TwSignalGenerator::Reader::GetValue(double phase) const noexcept {
    const double scaled = phase * TableSize;
    // Beyond 2^52 the phase has no fraction left, and a NaN has no point at all.
    constexpr double largest = 4503599627370496.0;
    if (!(std::fabs(scaled) < largest)) {
        return table[0];
    }
    const auto a = static_cast<std::int64_t>(scaled);
    const int i = static_cast<int>(a & (TableSize - 1));
    const float f = static_cast<float>(scaled - static_cast<double>(a));
    return table[i] * (1.0f - f) + table[i + 1] * f;
}

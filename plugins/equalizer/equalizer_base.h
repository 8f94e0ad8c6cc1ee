// TwEqualizerBase: the six equalizer bands, the filter-section pool they turn into, the listen
// state and the processing parameters.
#pragma once

#include "dsp/filter.h"
#include "plugins/equalizer/band_automation.h"
#include "plugins/equalizer/band_point.h"
#include "plugins/equalizer/band_q_value.h"
#include "plugins/equalizer/band_types.h"
#include "plugins/equalizer/equalizer_shape.h"

#include <atomic>
#include <memory>
#include <optional>
#include <vector>

class TwSynchronizer;
struct TwEqualizerChannelState;

// The band list always holds exactly six bands after construction and after InitBands. Band data
// and the section pool are changed under the update lock (the effect's processing lock) by
// Update/UpdateFilters; the audio thread reads the pool under the same lock.
//
// Headless build: the editor-side members (graphs, band images, band controls and band window)
// are not part of this class; the editor hooks below are plain virtual operations that do
// nothing here.
class TwEqualizerBase {
public:
    using AutomationAdapterType = TwEqualizerBandAutomation;
    using TwValueQ = TwEqualizerQValue;
    using Section = TwAudioFilters::Filter<double>;

    static constexpr int BandCount = 6;
    // Six bands of at most eleven sections, plus one for listening.
    static constexpr int SectionPoolSize = TwEqualizerShape::MaximumSections;
    static constexpr int MaximumSectionsPerBand = 11;

    TwEqualizerBase();
    virtual ~TwEqualizerBase();
    TwEqualizerBase(const TwEqualizerBase&) = delete;
    TwEqualizerBase& operator=(const TwEqualizerBase&) = delete;

    // ---- virtual operations ----
    // The window system became known (editor side). Base: nothing.
    virtual void OnWindowSystem(void* windowSystem);
    // Rebuilds whatever depends on the bands. Base: nothing; the processor rebuilds the sections.
    virtual void Update();
    // Frees the running state of the band runners of one channel state (zero delay values on the
    // next block; the counters stay).
    virtual void ResetSectionRunners(TwEqualizerChannelState& state) noexcept;

    // ---- bands (any thread that holds the update lock while the equalizer processes) ----
    // force false with six bands present: nothing. Otherwise six bands with the defaults: gain 0,
    // only band 3 on, x = L + (H - L)(i + 1) / 7, type Peak except band 0 LowShelf and band 5
    // HighShelf. Does not update, but publishes the bands to the editor's shape.
    void InitBands(bool force);
    // Band index (0..5) as InitBands sets it.
    static BandPoint DefaultBand(int index) noexcept;
    // Clamp() on every band.
    void ClampBands() noexcept;
    int GetBandCount() const noexcept { return static_cast<int>(bands.size()); }
    // Band 0..GetBandCount() - 1; an index outside throws TwException "Index out of range.".
    BandPoint& GetBand(int index);
    const BandPoint& GetBand(int index) const;

    // ---- band edits of the editor's graph (GUI thread; each one under the update lock) ----
    // Switches the band on or off.
    void ToggleBand(int band);
    // Sets the band's normalised width (q), as it stands.
    void SetBandWidth(int band, double width);
    // Adds delta to the band's width, held within 0..1.
    void ChangeBandWidth(int band, double delta);
    // Restores the band's defaults, then switches it on at (x, y) with the width, clamped.
    void EnableBandAt(int band, double x, double y, double width);
    // Moves the band to x and/or y (an empty one keeps its value), clamped.
    void MoveBandTo(int band, std::optional<double> x, std::optional<double> y);
    // Moves the band by dx and/or dy (an empty one keeps its value), clamped.
    void MoveBandBy(int band, std::optional<double> dx, std::optional<double> dy);

    // Moves every band by up to amount (see equalizer_base.cpp), then Update, then sends the
    // changed band values to the host as automation.
    void RandomizeBands(double amount);

    // Refreshes the automation cache from the bands (nothing sent), stores the sample rate and the
    // band gain scale (the Dry/wet value, 0..1; NaN counts as 1, held within 0..1), then Update.
    void SetProcessingParameters(double sampleRate, double bandGainScale);
    double GetSampleRate() const noexcept { return sampleRate; }
    double GetBandGainScale() const noexcept { return bandGainScale; }

    // The lock Update takes (the effect's processing lock); null: no lock. Any thread: the
    // processor re-reads it from its effect on every update while other threads lock it.
    void SetUpdateLock(TwSynchronizer* lock) noexcept {
        updateLock.store(lock, std::memory_order_release);
    }
    TwSynchronizer* GetUpdateLock() const noexcept {
        return updateLock.load(std::memory_order_acquire);
    }

    // ---- listen state (written by the editor's graphs; takes effect on the next Update) ----
    bool IsAutoListenEnabled() const noexcept { return autoListenEnabled; }
    void SetAutoListenEnabled(bool on) noexcept { autoListenEnabled = on; }
    // The band being dragged (-1 none); counts only while auto-listen is on.
    int GetListenBand() const noexcept { return listenBand; }
    void SetListenBand(int band) noexcept { listenBand = band; }
    bool IsListeningAtFrequency() const noexcept { return listenAtFrequency; }
    double GetListenFrequency() const noexcept { return listenFrequency; }
    double GetListenWidth() const noexcept { return listenWidth; }
    // Listening at a frequency (Hz) with a normalised width (0..1), or off.
    void SetListenAtFrequency(bool on, double frequency, double width) noexcept;

    // ---- the section pool (read under the update lock) ----
    const Section* GetSections() const noexcept { return sectionPool; }
    int GetActiveSectionCount() const noexcept { return activeSectionCount; }
    // Set by every filter update; the response display clears it when it redraws.
    bool IsShapeChanged() const noexcept { return shapeChanged; }
    void ClearShapeChanged() noexcept { shapeChanged = false; }

    AutomationAdapterType& GetAutomationAdapter() noexcept { return automation; }

    // GUI thread: the bands and sections as the latest rebuild published them, read without
    // the update lock (the editor's graphs draw from it).
    const TwEqualizerShape& ReadShape() noexcept { return shapes.Read(); }

    // GUI thread (editor hooks): a band control of `kind` (-1: unknown, all seven kinds) of the
    // band changed: sends the changed values to the host, then Update.
    void OnBandControlChanged(int band, int kind);
    // The band graph moved a band point: the same for all seven kinds of the band.
    void OnBandPointChanged(int band);

protected:
    // Under the update lock, at the end of every rebuild: the bands and the active sections
    // become the shape the editor reads.
    void PublishShape() noexcept;

    std::vector<std::unique_ptr<BandPoint>> bands;
    Section sectionPool[SectionPoolSize];
    int activeSectionCount = 0;

    bool autoListenEnabled = false;
    int listenBand = -1;
    bool listenAtFrequency = false;
    double listenFrequency = 1000.0;
    double listenWidth = 0.5;

    double bandGainScale = 1.0;
    double sampleRate = 44100.0;
    std::atomic<TwSynchronizer*> updateLock{nullptr};
    bool shapeChanged = false;

    AutomationAdapterType automation;
    TwEqualizerShapeExchange shapes;
};

// Smith's complex division a / b in place (pivot the larger of |Re b| and |Im b|); a zero pivot
// or a zero scaled denominator throws TwException "Complex division by zero.".
void ComplexDivide(double& aReal, double& aImaginary, double bReal, double bImaginary);

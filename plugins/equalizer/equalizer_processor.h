// TwEqualizerProcessor: rebuilds the equalizer's filter-section pool from its bands.
#pragma once

#include "plugins/equalizer/equalizer_base.h"

class TwEqualizerProcessor : public TwEqualizerBase {
public:
    TwEqualizerProcessor();
    ~TwEqualizerProcessor() override;

    // UpdateFilters.
    void Update() override;

    // Rebuilds the active sections from the bands and the listen state under the update lock:
    //   listening at a frequency: one band-pass at the listen frequency;
    //   otherwise, when the band gain scale > 1e-20, every enabled band of the range (the listened
    //   band alone while auto-listen is on and a band is listened to), in band order:
    //     Peak and shelves: the band section and up to ten harmonics, harmonic k at
    //     f0 2^(k semitones / 12) with gain g0 depth^k, each gated by its enable, the series
    //     ending when |gain| < 0.001 dB or the frequency reaches half the sample rate;
    //     other types: order + 1 identical sections (after the first gated by the enables).
    //   Auto-listen on a band: Peak, shelves and Notch become one section of gain
    //   |20 log10(10^(g/20) + 1)| minus unity (what the band adds); the other types run their
    //   order + 1 sections with gain |g|.
    // Section frequencies are held below Nyquist by the section design (0.499 of the rate), so
    // no band becomes unstable at any sample rate. Sets the shape-changed flag.
    void UpdateFilters();

protected:
    // Appends the sections of one band (see UpdateFilters).
    void AddBandSections(int band, double gainScale);
    // Sets up the next pool section; nothing when the pool is full.
    void AppendSection(int type, double gainDb, double frequencyHz, double quality);
};

// The nine equalizer band types and their fixed properties, looked up by type value.
#pragma once

#include "foundation/string/string.h"

// A band type is a named TwAudioFilters::FilterType value 0 to 8 (dsp/filter.h): 0 Peak,
// 1 LowShelf, 2 HighShelf, 3 LowPass, 4 HighPass, 5 LowPass6, 6 HighPass6, 7 BandPass, 8 Notch.
// Names, images and slopes are the filter type's own.
inline constexpr int BandTypeCount = 9;

// The property tables. Every lookup answers false (or null, or 0) for a value outside 0..8.
// With a gain: Peak and the two shelves.
bool BandTypeHasGain(int type) noexcept;
// The pass types: the 12 and 6 dB/oct low- and high-passes, whose order cascades sections.
bool BandTypeIsPass(int type) noexcept;
// Types that use Q (all but the one-pole passes 5 and 6).
bool BandTypeHasQ(int type) noexcept;
// Types that open a row in the band type menu (0, 1, 3, 5, 7).
bool BandTypeOpensRow(int type) noexcept;
// False for every type: a band's Q is always shown as a Q.
bool BandTypeQAsPercent(int type) noexcept;

// "Peak", "LowShelf", ..., "Notch": the names the settings store.
const char* GetBandTypeKeyName(int type) noexcept;
// "Peak", "Low-shelf", "High-shelf", "Low-pass", "High-pass", "Low-pass", "High-pass",
// "Band-pass", "Notch".
const char* GetBandTypeDisplayName(int type) noexcept;
// "peak", "lowshelf", ...: the type image is the resource "eq" followed by this name (types 5 and
// 6 share the images of 3 and 4).
const char* GetBandTypeImageName(int type) noexcept;
// Slope of one section in dB/oct: 12 for types 3 and 4, 6 for 5 and 6, 0 otherwise.
int GetBandTypeSlope(int type) noexcept;

// The type whose key name equals the text (exact, case-sensitive); 0 (Peak) when none does.
int FindBandTypeByKeyName(const TwString& name) noexcept;
// The type held within 0..8.
inline int ClampBandType(int type) noexcept {
    return type < 0 ? 0 : (type >= BandTypeCount ? BandTypeCount - 1 : type);
}

// One equalizer band on the clipboard: the band's stored record as UTF-8 XML under the named
// format "EqBand". What a paste reads is untrusted: it is bounded, checked whole and applied
// whole, or refused with a message and nothing changed.
#pragma once

#include "plugins/equalizer/band_point.h"

#include <cstddef>
#include <string>

class TwEqualizerBase;
class TwWindowSystem;

inline constexpr const char* TwEqualizerBandClipboardFormat = "EqBand";
// The largest clipboard block a paste reads; a band's record is a few hundred bytes.
inline constexpr std::size_t TwEqualizerBandClipboardLimit = 64 * 1024;

// The band's record as UTF-8 XML, root "EqBand".
std::string TwEqualizerBandToClipboardBytes(const BandPoint& band);
// The band the bytes describe, clamped into its ranges. Throws TwException: "The clipboard
// holds no equalizer band." (empty, not XML), "The equalizer band on the clipboard is too
// large." (beyond the limit) or "The equalizer band on the clipboard has an invalid value
// ({0})." with the attribute's name (a number that is not one, NaN or infinite, or an unknown
// band type).
BandPoint TwEqualizerBandFromClipboardBytes(const std::string& bytes);

// GUI thread. Copy puts the band on the window system's clipboard; false when it refused.
bool TwCopyEqualizerBand(TwWindowSystem& system, const BandPoint& band);
// Reads and checks the clipboard's band, then replaces band `index` of the equalizer with it
// under the update lock. Throws TwException as above (and "The clipboard holds no equalizer
// band." when the format is missing); the band is then unchanged.
void TwPasteEqualizerBand(TwWindowSystem& system, TwEqualizerBase& equalizer, int index);

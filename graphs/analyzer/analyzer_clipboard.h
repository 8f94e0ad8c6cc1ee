// The exchange of analyzer spectra through the system clipboard: the format "TwAnalyzerResults"
// holds a "utf-8" XML document with one element "TwAnalyzerSpectrum" whose text is the 1024
// little-endian single-precision linear magnitudes as 8192 upper-case hexadecimal digits.
#pragma once

#include "foundation/string/string.h"

#include <string>

class TwWindowSystem;

inline constexpr const char* TwAnalyzerClipboardFormat = "TwAnalyzerResults";
inline constexpr const char* TwAnalyzerSpectrumElement = "TwAnalyzerSpectrum";
inline constexpr int TwAnalyzerSpectrumBins = 1024;
// Clipboard data above this many bytes is not read (the document itself takes about 8.3 kB).
inline constexpr std::size_t TwAnalyzerClipboardLimit = 65536;

// The clipboard document of a spectrum.
std::string TwEncodeAnalyzerSpectrum(const float* values);

// What a paste did to its target.
enum class TwAnalyzerPaste {
    Applied, // 1024 magnitudes copied
    Silent,  // a well-formed document of the wrong length: the target is all zero
    Refused, // nothing changed; the message says why
};
// Decodes clipboard bytes into 1024 floats. Data above the limit, text that is not XML, text
// with other characters than hexadecimal digits (blanks around them aside) and magnitudes that
// are negative, not finite or above 1e30 are refused with a message and leave the target as it
// was; a text of any other length than 8192 digits zeroes the target.
TwAnalyzerPaste TwDecodeAnalyzerSpectrum(const std::string& bytes, float* target,
                                         TwString& message);

// Puts the spectrum on the clipboard; false when the window system refused it.
bool TwCopyAnalyzerSpectrum(TwWindowSystem& system, const float* values);
// Reads and decodes the clipboard; Refused with a message also when the clipboard holds nothing
// of the format.
TwAnalyzerPaste TwPasteAnalyzerSpectrum(TwWindowSystem& system, float* target, TwString& message);

// Encoding and strict decoding of the clipboard form of a spectrum.
#include "graphs/analyzer/analyzer_clipboard.h"

#include "foundation/core/exception.h"
#include "foundation/core/report.h"
#include "streams/memory_stream.h"
#include "windows/window_system.h"
#include "xml/xml_item.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>

namespace {

// Four bytes per float: 1024 * 4 = 4096 bytes, which become 8192 digits.
constexpr int SpectrumBytes = TwAnalyzerSpectrumBins * 4;
constexpr float LargestMagnitude = 1e30f;

// Gives 0 to 15, or -1 for any other character, which the decoder uses as its validity test. Lower
// case is accepted although the encoder writes upper case: 'f' gives 5 + 10 = 15.
int HexDigit(char c) noexcept {
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    return -1;
}

bool IsBlank(char c) noexcept {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

TwString Translated(const char* text) {
    return TranslateText(text, TwString());
}

} // namespace

// Shifting the integer, rather than copying memory, gives the same text on any host byte order.
// For example 1.0f has the bits 3F800000 and is written as 0000803F, the lowest byte first and the
// high digit first within each byte.
std::string TwEncodeAnalyzerSpectrum(const float* values) {
    static constexpr char Digits[] = "0123456789ABCDEF";
    std::string hex;
    hex.reserve(SpectrumBytes * 2);
    for (int i = 0; i < TwAnalyzerSpectrumBins; ++i) {
        const auto bits = std::bit_cast<std::uint32_t>(values[i]);
        // Little-endian bytes in memory order.
        for (int byte = 0; byte < 4; ++byte) {
            const auto value = static_cast<unsigned>((bits >> (8 * byte)) & 0xFFU);
            hex.push_back(Digits[value >> 4]);
            hex.push_back(Digits[value & 15U]);
        }
    }
    TwXMLItem item{TwString(TwAnalyzerSpectrumElement)};
    item.text = TwString::FromChars(hex.c_str());
    TwMemoryStream stream;
    item.Save(stream, false, TwString("utf-8"));
    // The stream's buffer ends with this function, so the bytes are copied out with their explicit
    // size.
    return std::string(reinterpret_cast<const char*>(stream.GetData()),
                       static_cast<std::size_t>(stream.GetSize()));
}

// The target is written in two places only, the zero fill and the final memcpy, both after the
// last check that could refuse the data on that path.
TwAnalyzerPaste TwDecodeAnalyzerSpectrum(const std::string& bytes, float* target,
                                         TwString& message) {
    message = TwString();
    // Also keeps the size well inside the 32-bit count that Write takes below.
    if (bytes.size() > TwAnalyzerClipboardLimit) {
        message = Translated("The clipboard holds too much data for an analysis.");
        return TwAnalyzerPaste::Refused;
    }
    TwXMLItem item;
    try {
        TwMemoryStream stream;
        stream.Write(bytes.data(), static_cast<std::int32_t>(bytes.size()));
        // Writing leaves the position at the end; without the rewind Load would find nothing to
        // read.
        stream.Seek(0, TwStream::FromStart);
        if (!item.Load(stream)) {
            message = Translated("The clipboard does not hold an analysis.");
            return TwAnalyzerPaste::Refused;
        }
    } catch (const TwException&) {
        message = Translated("The clipboard does not hold an analysis.");
        return TwAnalyzerPaste::Refused;
    }
    const TwCharBuffer utf8 = item.text.ToUTF8(false);
    // std::string must not be given a null pointer or a negative length, so these become "" and 0.
    const std::string text(utf8.GetChars() != nullptr ? utf8.GetChars() : "",
                           static_cast<std::size_t>(std::max(utf8.GetSize(), 0)));
    std::size_t first = 0;
    std::size_t last = text.size();
    while (first < last && IsBlank(text[first]))
        ++first;
    while (last > first && IsBlank(text[last - 1]))
        --last;
    // The digits are checked before the length, so a stray character is refused whatever the
    // length, and only pure digits can reach the zero fill. An empty text passes this loop as well
    // and ends as Silent.
    for (std::size_t i = first; i < last; ++i) {
        if (HexDigit(text[i]) < 0) {
            message = Translated("The analysis on the clipboard is damaged.");
            return TwAnalyzerPaste::Refused;
        }
    }
    if (last - first != static_cast<std::size_t>(SpectrumBytes * 2)) {
        std::fill(target, target + TwAnalyzerSpectrumBins, 0.0f);
        return TwAnalyzerPaste::Silent;
    }
    // Decoding goes to a local array first, so that a bad value in, say, bin 1000 leaves the first
    // 1000 of the target untouched.
    float decoded[TwAnalyzerSpectrumBins];
    const char* digits = text.data() + first;
    for (int i = 0; i < TwAnalyzerSpectrumBins; ++i) {
        std::uint32_t bits = 0;
        for (int byte = 0; byte < 4; ++byte) {
            const char* pair = digits + (i * 4 + byte) * 2;
            // The loop above has ruled out -1 here. The pair "80" gives 8 * 16 + 0 = 128; as byte
            // 2 it is shifted by 16 to 00800000.
            const auto value =
                static_cast<std::uint32_t>(HexDigit(pair[0]) * 16 + HexDigit(pair[1]));
            bits |= value << (8 * byte);
        }
        const float magnitude = std::bit_cast<float>(bits);
        if (!std::isfinite(magnitude) || magnitude < 0.0f || magnitude > LargestMagnitude) {
            message = Translated("The analysis on the clipboard holds invalid values.");
            return TwAnalyzerPaste::Refused;
        }
        decoded[i] = magnitude;
    }
    std::memcpy(target, decoded, sizeof decoded);
    return TwAnalyzerPaste::Applied;
}

bool TwCopyAnalyzerSpectrum(TwWindowSystem& system, const float* values) {
    return system.SetClipboardData(TwString(TwAnalyzerClipboardFormat),
                                   TwEncodeAnalyzerSpectrum(values));
}

TwAnalyzerPaste TwPasteAnalyzerSpectrum(TwWindowSystem& system, float* target, TwString& message) {
    std::string bytes;
    // Empty data counts as missing, so it never gets as far as the XML reader.
    if (!system.GetClipboardData(TwString(TwAnalyzerClipboardFormat), bytes) || bytes.empty()) {
        message = Translated("The clipboard does not hold an analysis.");
        return TwAnalyzerPaste::Refused;
    }
    return TwDecodeAnalyzerSpectrum(bytes, target, message);
}

// Parsing of dropped uri-lists into local file paths.
#include "platform/x11/x11_uri_list.h"

#include "foundation/encoding/encoding.h"
#include "foundation/string/char_buffer.h"
#include "streams/path.h"

#include <cstring>
#include <optional>

namespace {

// Folds only ASCII A to Z, so the result does not depend on the locale and bytes above 0x7F must
// match exactly. PathOfUri uses it for the scheme and the host, never for the path, whose letter
// case is kept.
bool EqualsNoCase(std::string_view a, std::string_view b) noexcept {
    if (a.size() != b.size()) {
        return false;
    }
    for (std::size_t i = 0; i < a.size(); ++i) {
        const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; };
        if (lower(a[i]) != lower(b[i])) {
            return false;
        }
    }
    return true;
}

// Answers -1 for any other character, which PercentDecoded tests by sign.
int HexValue(char c) noexcept {
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    if (c >= 'a' && c <= 'f') {
        return c - 'a' + 10;
    }
    if (c >= 'A' && c <= 'F') {
        return c - 'A' + 10;
    }
    return -1;
}

// The bytes of a percent-encoded text; none when an escape is cut or not hexadecimal, or when a
// byte would be NUL.
std::optional<std::string> PercentDecoded(std::string_view text) {
    std::string bytes;
    bytes.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (c == '%') {
            // Both digits must lie within the text before they are read: "%41" has size 3 and
            // passes with i + 2 = 2, while "%4" has size 2 and is refused.
            if (i + 2 >= text.size()) {
                return std::nullopt;
            }
            const int high = HexValue(text[i + 1]);
            const int low = HexValue(text[i + 2]);
            if (high < 0 || low < 0) {
                return std::nullopt;
            }
            // "%2F" gives 2 * 16 + 15 = 47, a slash.
            c = static_cast<char>(high * 16 + low);
            // Skips the two digits; the loop's own increment steps over the '%'.
            i += 2;
        }
        // Tested after decoding, so that a raw NUL and "%00" are both refused.
        if (c == '\0') {
            return std::nullopt;
        }
        bytes.push_back(c);
    }
    return bytes;
}

// Well-formed UTF-8: no stray continuation bytes, no overlong forms, no surrogates, at most
// U+10FFFF.
bool IsValidUtf8(std::string_view bytes) noexcept {
    std::size_t i = 0;
    while (i < bytes.size()) {
        const auto lead = static_cast<unsigned char>(bytes[i]);
        int length = 0;
        char32_t value = 0;
        if (lead < 0x80) {
            ++i;
            continue;
        } else if ((lead & 0xE0) == 0xC0) {
            length = 2;
            value = lead & 0x1F;
        } else if ((lead & 0xF0) == 0xE0) {
            length = 3;
            value = lead & 0x0F;
        } else if ((lead & 0xF8) == 0xF0) {
            length = 4;
            value = lead & 0x07;
        } else {
            return false;
        }
        // Checked before the continuation bytes are read, so a sequence cut at the end of the text
        // fails instead of being read past it.
        if (i + static_cast<std::size_t>(length) > bytes.size()) {
            return false;
        }
        for (int k = 1; k < length; ++k) {
            const auto next = static_cast<unsigned char>(bytes[i + static_cast<std::size_t>(k)]);
            if ((next & 0xC0) != 0x80) {
                return false;
            }
            value = (value << 6) | (next & 0x3F);
        }
        // Indexed by sequence length, 2 to 4 here; the first two entries only fill the places. The
        // bytes C0 AF give the value 0x2F, which is below 0x80 and so refused as an overlong form.
        constexpr char32_t Smallest[] = {0, 0, 0x80, 0x800, 0x10000};
        if (value < Smallest[length] || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF)) {
            return false;
        }
        i += static_cast<std::size_t>(length);
    }
    return true;
}

std::optional<TwString> PathOfUri(std::string_view uri, std::string_view hostName) {
    constexpr std::string_view Scheme = "file://";
    if (uri.size() < Scheme.size() || !EqualsNoCase(uri.substr(0, Scheme.size()), Scheme)) {
        return std::nullopt;
    }
    const std::string_view rest = uri.substr(Scheme.size());
    const std::size_t slash = rest.find('/');
    if (slash == std::string_view::npos) {
        return std::nullopt;
    }
    const std::string_view host = rest.substr(0, slash);
    if (!host.empty() && !EqualsNoCase(host, "localhost") &&
        (hostName.empty() || !EqualsNoCase(host, hostName))) {
        return std::nullopt;
    }
    // Decoded only after the split, so an escaped slash in the host cannot move the border between
    // host and path. The UTF-8 check has to follow, because "%C3%A9" becomes a character only once
    // decoded.
    const std::optional<std::string> path = PercentDecoded(rest.substr(slash));
    if (!path || path->empty() || path->front() != '/' || !IsValidUtf8(*path)) {
        return std::nullopt;
    }
    TwCharBuffer buffer;
    buffer.Resize(static_cast<int>(path->size()));
    std::memcpy(buffer.GetWritableData(), path->data(), path->size());
    return GetFullPath(TwEncoding::GetUTF8Codec().Decode(buffer));
}

} // namespace

TwStringList TwFilePathsFromUriList(std::string_view list, std::string_view hostName) {
    TwStringList paths;
    std::size_t start = 0;
    while (start < list.size()) {
        std::size_t end = list.find('\n', start);
        if (end == std::string_view::npos) {
            end = list.size();
        }
        std::string_view line = list.substr(start, end - start);
        // Moved on before the skips below, so a skipped line cannot be read again. Without a
        // further LF this becomes list.size() + 1 and ends the loop.
        start = end + 1;
        if (!line.empty() && line.back() == '\r') {
            line.remove_suffix(1);
        }
        if (line.empty() || line.front() == '#') {
            continue;
        }
        if (std::optional<TwString> path = PathOfUri(line, hostName)) {
            paths.Add(*path);
        }
    }
    return paths;
}

// Path text, existence tests and the file-system failure pattern.
#include "streams/path.h"

#include "foundation/core/exception.h"
#include "foundation/core/report.h"
#include "foundation/format/format.h"
#include "foundation/text/last_error.h"
#include "foundation/text/string_list.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The separator position of the splitting functions: the last "\" when there is one, else the
// last "/"; -1 when neither occurs.
int FindSplitSeparator(const TwString& path) {
    const int backslash = path.LastIndexOf(u'\\');
    return backslash >= 0 ? backslash : path.LastIndexOf(u'/');
}

bool StartsWithParentStep(const TwString& relative) {
    return relative.GetAt(0) == u'.' && relative.GetAt(1) == u'.' &&
           (relative.GetLength() == 2 || relative.GetAt(2) == u'/');
}

// The base ends with "../" and is either exactly that or has "/" before that "..".
bool EndsWithParentStep(const TwString& base) {
    const int length = base.GetLength();
    if (length < 3 || base.GetAt(length - 1) != u'/' || base.GetAt(length - 2) != u'.' ||
        base.GetAt(length - 3) != u'.') {
        return false;
    }
    return length == 3 || base.GetAt(length - 4) == u'/';
}

bool StatPath(const TwString& path, struct stat& status) {
    const TwCharBuffer native = ToNativePath(path);
    return ::stat(native.GetChars(), &status) == 0;
}

// Appends one code point as UTF-16.
void AppendCodePoint(TwString& text, char32_t codePoint) {
    if (codePoint < 0x10000) {
        const char16_t unit = static_cast<char16_t>(codePoint);
        text.AppendChars(&unit, 1);
        return;
    }
    const char32_t offset = codePoint - 0x10000;
    const char16_t pair[2] = {static_cast<char16_t>(0xD800 + (offset >> 10)),
                              static_cast<char16_t>(0xDC00 + (offset & 0x3FF))};
    text.AppendChars(pair, 2);
}

// Raw bytes 0x80..0xFF that are not UTF-8 travel as U+10FE00 + byte; ToUTF8 writes them back as
// the single byte.
constexpr char32_t RawByteBase = 0x10FE00;

// Length of the well-formed UTF-8 sequence at bytes (1 to 4) and its code point, or 0 when the
// bytes there are not one (overlong forms, surrogates and values above U+10FFFF are refused, so
// that every accepted name encodes back to the same bytes).
int DecodeSequence(const unsigned char* bytes, char32_t& codePoint) {
    const unsigned char lead = bytes[0];
    int count = 0;
    char32_t value = 0;
    char32_t minimum = 0;
    if (lead < 0x80) {
        codePoint = lead;
        return 1;
    } else if ((lead & 0xE0) == 0xC0) {
        count = 2;
        value = lead & 0x1F;
        minimum = 0x80;
    } else if ((lead & 0xF0) == 0xE0) {
        count = 3;
        value = lead & 0x0F;
        minimum = 0x800;
    } else if ((lead & 0xF8) == 0xF0) {
        count = 4;
        value = lead & 0x07;
        minimum = 0x10000;
    } else {
        return 0;
    }
    for (int index = 1; index < count; ++index) {
        if ((bytes[index] & 0xC0) != 0x80) {
            return 0;
        }
        value = (value << 6) | (bytes[index] & 0x3F);
    }
    if (value < minimum || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF) ||
        (value >= RawByteBase + 0x01 && value <= RawByteBase + 0xFF)) {
        return 0;
    }
    codePoint = value;
    return count;
}

} // namespace

TwString GetFullPath(const TwString& path) {
    if (path.IsEmpty()) {
        return path;
    }
    TwString result = path;
    result.ReplaceChar(u'\\', TwString("/"));
    if (result.GetAt(0) != u'/') {
        const TwString current = GetCurrentDirectoryPath();
        if (!current.IsEmpty()) {
            TwString absolute = current;
            if (absolute.GetAt(absolute.GetLength() - 1) != u'/') {
                absolute.AppendLiteral("/");
            }
            absolute.Append(result);
            result = absolute;
        }
    }
    const int length = result.GetLength();
    if (length > 1 && result.GetAt(length - 1) == u'/') {
        result.Remove(length - 1, 1);
    }
    return result;
}

TwString GetCurrentDirectoryPath() {
    // getcwd with a null buffer allocates the exact size, so long paths are no problem.
    std::unique_ptr<char, decltype(&std::free)> current(::getcwd(nullptr, 0), &std::free);
    if (current == nullptr || current.get()[0] != '/') {
        return TwString();
    }
    TwString result = FromNativePath(current.get());
    const int length = result.GetLength();
    if (length > 1 && result.GetAt(length - 1) == u'/') {
        result.Remove(length - 1, 1);
    }
    return result;
}

void SetCurrentDirectoryPath(const TwString& path) {
    const TwCharBuffer native = ToNativePath(path);
    // A failure leaves the current directory unchanged and is not reported.
    [[maybe_unused]] const int result = ::chdir(native.GetChars());
}

TwString CombinePath(const TwString& base, const TwString& relative) {
    if (base.IsEmpty()) {
        return relative;
    }
    if (relative.IsEmpty()) {
        return base;
    }
    TwString joined = base;
    TwString rest = relative;
    if (joined.GetAt(joined.GetLength() - 1) != u'/') {
        joined.AppendLiteral("/");
    }
    if (rest.GetAt(0) == u'/') {
        rest.Remove(0, 1);
    }
    while (joined.GetLength() > 1 && StartsWithParentStep(rest)) {
        if (EndsWithParentStep(joined)) {
            break;
        }
        rest.Remove(0, 3);
        const int cut = joined.LastIndexOf(u'/', joined.GetLength() - 2);
        if (cut < 0) {
            joined.Clear();
        } else {
            joined.SetLength(cut + 1);
        }
    }
    joined.Append(rest);
    return joined;
}

TwString GetRelativePath(const TwString& path, const TwString& base) {
    if (path == base) {
        return TwString();
    }
    TwStringList pathParts;
    TwStringList baseParts;
    path.Split(u'/', &pathParts);
    base.Split(u'/', &baseParts);
    const int shorter = std::min(pathParts.Count(), baseParts.Count());
    int shared = 0;
    while (shared < shorter && pathParts[shared] == baseParts[shared]) {
        ++shared;
    }
    if (shared == 0) {
        return path;
    }
    TwString result;
    for (int index = shared; index < baseParts.Count(); ++index) {
        result = CombinePath(result, TwString(".."));
    }
    for (int index = shared; index < pathParts.Count(); ++index) {
        result = CombinePath(result, pathParts[index]);
    }
    return result;
}

TwString GetPathDirectory(const TwString& path) {
    const int separator = FindSplitSeparator(path);
    return separator < 0 ? TwString() : path.Substring(0, separator);
}

TwString GetFileName(const TwString& path) {
    const int separator = FindSplitSeparator(path);
    return separator < 0 ? path : path.Substring(separator + 1, TwString::WholeString);
}

TwString GetFileNameWithoutExtension(const TwString& path) {
    const TwString name = GetFileName(path);
    const int dot = name.LastIndexOf(u'.');
    return dot < 0 ? name : name.Substring(0, dot);
}

TwString GetFileExtension(const TwString& path) {
    const TwString name = GetFileName(path);
    const int dot = name.LastIndexOf(u'.');
    return dot < 0 ? TwString() : name.Substring(dot + 1, TwString::WholeString);
}

TwString ChangeFileExtension(const TwString& path, const TwString& extension) {
    const int separator = std::max(FindSplitSeparator(path), 0);
    const int dot = path.LastIndexOf(u'.');
    TwString result = path;
    if (dot >= 0 && dot >= separator) {
        result.SetLength(dot + 1);
    } else {
        result.AppendLiteral(".");
    }
    result.Append(extension);
    return result;
}

TwString RemoveFileExtension(const TwString& path) {
    const TwString extension = GetFileExtension(path);
    if (extension.IsEmpty()) {
        return path;
    }
    return path.Substring(0, path.GetLength() - extension.GetLength() - 1);
}

bool PathExists(const TwString& path) {
    struct stat status {};
    return path.IsEmpty() || StatPath(path, status);
}

bool IsDirectoryPath(const TwString& path) {
    if (path.IsEmpty() || (path.GetLength() == 1 && path.GetAt(0) == u'/')) {
        return true;
    }
    struct stat status {};
    return StatPath(path, status) && S_ISDIR(status.st_mode);
}

bool DirectoryExists(const TwString& path) {
    if (path.IsEmpty()) {
        return true;
    }
    struct stat status {};
    return StatPath(path, status) && S_ISDIR(status.st_mode);
}

TwCharBuffer ToNativePath(const TwString& path) {
    return path.ToUTF8(true);
}

TwString FromNativePath(const char* bytes) {
    TwString result;
    if (bytes == nullptr) {
        return result;
    }
    const auto* cursor = reinterpret_cast<const unsigned char*>(bytes);
    const std::size_t length = std::strlen(bytes);
    result.Reserve(static_cast<int>(length) + 1);
    const unsigned char* end = cursor + length;
    while (cursor < end) {
        char32_t codePoint = 0;
        // The terminator stops a sequence cut short at the end, so reading ahead stays inside.
        const int used = DecodeSequence(cursor, codePoint);
        if (used == 0) {
            AppendCodePoint(result, RawByteBase + *cursor);
            ++cursor;
        } else {
            AppendCodePoint(result, codePoint);
            cursor += used;
        }
    }
    return result;
}

void ThrowFileSystemError(const char* pattern, int errorCode, const TwString& first,
                          const TwString& second) {
    TwString message = TwFormat::Format(TranslateText(TwString(pattern)), first, second);
    if (errorCode != 0) {
        const TwString systemText = GetErrorText(errorCode);
        if (!systemText.IsEmpty()) {
            message.AppendLiteral(" ");
            message.Append(systemText);
        }
    }
    throw TwException(TwString(), message, 0);
}

// Attribute values and name checks of the setup definition.
#include "setup/definition.h"

#include "foundation/core/exception.h"
#include "foundation/core/report.h"
#include "foundation/format/format.h"
#include "foundation/string/conversion.h"
#include "streams/path.h"
#include "xml/resource_library.h"
#include "xml/xml_item.h"

#include <filesystem>
#include <string>
#include <system_error>

// Reads attribute values of the setup definition and refuses names and paths that lead out of a
// chosen folder. The name check looks at the text alone, while the folder check resolves both
// paths on disk and so also sees where symbolic links lead. A refusal is reported by throwing, so
// a caller that gets control back may go on.
bool GetDefinitionFlag(const TwXMLItem& item, const char* name, bool defaultValue) {
    const TwAttribute* attribute = item.FindAttribute(TwString(name));
    if (attribute == nullptr) {
        return defaultValue;
    }
    return ParseInteger(attribute->value) != 0;
}

std::int64_t GetDefinitionSize(const TwXMLItem& item, const char* name) {
    std::int64_t value = 0;
    if (!TwParseResourceNumber(item.GetRequiredAttribute(TwString(name)), value) || value < 0) {
        TwThrow("Invalid large resource library format.");
    }
    return value;
}

void CheckEntryName(const TwString& name) {
    bool safe = !name.IsEmpty() && name.GetAt(0) != u'/' && name.GetAt(0) != u'\\';
    int componentStart = 0;
    // The index runs one past the last character so that the end of the name closes its last
    // component: in "a/.." the ".." is compared at index 4, the length.
    for (int index = 0; safe && index <= name.GetLength(); ++index) {
        if (index < name.GetLength() && name.GetAt(index) != u'/' && name.GetAt(index) != u'\\') {
            continue;
        }
        const TwString component = name.Substring(componentStart, index - componentStart);
        safe = component != TwString("..") && component != TwString(".");
        componentStart = index + 1;
    }
    if (!safe) {
        TwThrow(TwFormat::Format(TranslateText("The installer refers to the unsafe name \"{0}\"."),
                                 name));
    }
}

namespace {

std::filesystem::path Resolved(const TwString& path) {
    std::error_code error;
    std::filesystem::path resolved = std::filesystem::weakly_canonical(
        std::filesystem::path(ToNativePath(path).GetChars()), error);
    // An empty path stands for failure, and CheckInsideFolder refuses it on either side.
    return error ? std::filesystem::path() : resolved;
}

} // namespace

void CheckInsideFolder(const TwString& folder, const TwString& target) {
    const std::string base = Resolved(folder).string();
    const std::string resolved = Resolved(target).string();
    // A shared prefix alone is not enough: with base "/a/b", the target "/a/bc" matches it but has
    // "c" at index 4 instead of "/". A base that itself ends in "/", such as the root, needs no
    // further separator.
    const bool inside =
        !base.empty() && !resolved.empty() &&
        (resolved == base || (resolved.compare(0, base.size(), base) == 0 &&
                              (base.back() == '/' || resolved[base.size()] == '/')));
    if (!inside) {
        TwThrow(TwFormat::Format(TranslateText("The path \"{0}\" leads outside of \"{1}\"."),
                                 target, folder));
    }
}

// Default choices of a command-line installation.
#include "setup/install_choices.h"

#include "foundation/core/exception.h"
#include "setup/definition.h"
#include "setup/path_macros.h"
#include "xml/xml_item.h"

namespace {

// Fills in a definition's "path" and "enabled" attributes from its defaults in one pass over the
// root's children, so that an installation can run without anyone choosing.
bool IsNamed(const TwXMLItem& item, const char* name) {
    return TwString::Compare(item.name, TwString(name)) == 0;
}

} // namespace

TwString ApplyDefaultChoices(TwXMLItem& root, TwPathMacros& macros) {
    TwString mainPath;
    bool first = true;
    for (TwXMLItem* child : root.GetSubItems()) {
        if (IsNamed(*child, "directory")) {
            // Directories are handled in document order and each becomes a macro at once, so a
            // later default can build on the id of an earlier directory, but not the other way
            // round.
            const TwString path =
                macros.ExpandPathMacros(child->GetRequiredAttribute(TwString("default")));
            child->SetAttribute(TwString("path"), path);
            macros.AddPathMacro(child->GetRequiredAttribute(TwString("id")), path);
            if (first) {
                mainPath = path;
                first = false;
            }
        } else if (IsNamed(*child, "files")) {
            const bool wanted = GetDefinitionFlag(*child, "windows", true);
            child->SetAttributeInt(TwString("enabled"), wanted ? 1 : 0);
            for (TwXMLItem* copy : child->GetSubItems()) {
                if (IsNamed(*copy, "copy")) {
                    copy->SetAttributeInt(TwString("enabled"),
                                          GetDefinitionFlag(*copy, "windows", true) ? 1 : 0);
                }
            }
        }
    }
    // Tests the flag and not an empty mainPath: a directory whose default expands to nothing still
    // counts as the first.
    if (first) {
        TwThrowTranslated("The setup definition names no installation folder.");
    }
    return mainPath;
}

bool IsDefaultConfiguration64Bit(const TwXMLItem& root) {
    // A definition without a "configuration" gives false.
    const TwXMLItem* configuration = root.FindSubItem(TwString("configuration"));
    return configuration != nullptr && GetDefinitionFlag(*configuration, "x64", false);
}

// Creating and removing the installation's links.
#include "setup/shortcuts.h"

#include "foundation/core/exception.h"
#include "setup/definition.h"
#include "setup/path_macros.h"
#include "streams/file_operations.h"
#include "streams/path.h"
#include "streams/shortcut.h"
#include "xml/xml_item.h"

namespace {

bool IsNamed(const TwXMLItem& item, const char* name) {
    return TwString::Compare(item.name, TwString(name)) == 0;
}

TwString GetSetupProgramPath(const TwString& mainPath) {
    return CombinePath(mainPath, TwString("setup").Concat(TwString(TwProgramExtension)));
}

TwString GetLinkPath(const TwString& folder, const TwXMLItem& shortcut,
                     const TwShortcutContext& context) {
    const TwString name = shortcut.GetRequiredAttribute(TwString("name"));
    CheckEntryName(name);
    const bool desktop = GetDefinitionFlag(shortcut, "desktop", false);
    return CombinePath(desktop ? context.desktopFolder : folder, name);
}

void CreateShortcut(const TwString& folder, const TwXMLItem& shortcut,
                    const TwShortcutContext& context) {
    TwString destination;
    TwString arguments;
    const TwAttribute* preset = shortcut.FindAttribute(TwString("preset"));
    if (preset != nullptr) {
        if (TwString::Compare(preset->value, TwString("uninstall")) == 0 ||
            TwString::Compare(preset->value, TwString("update")) == 0) {
            destination = GetSetupProgramPath(context.mainPath);
            arguments = preset->value.ToLower();
        }
    } else {
        destination = context.macros->ExpandPathMacros(
            shortcut.GetRequiredAttribute(TwString("destination")));
        arguments = shortcut.GetAttribute(TwString("arguments"));
    }
    // An empty destination (an unknown preset, an unset address) gives no link.
    if (destination.IsEmpty()) {
        return;
    }
    const bool address = destination.FindNoCase(TwString("://")) >= 0;
    if (!address && !PathExists(destination)) {
        return;
    }
    const TwString linkPath = GetLinkPath(folder, shortcut, context);
    if (address) {
        CreateWebLink(destination, linkPath, shortcut.text);
    } else {
        CreateFileLink(destination, linkPath, arguments, shortcut.text);
    }
}

// The folder of a "shortcutdirectory" child below folder.
TwString GetSubFolder(const TwString& folder, const TwXMLItem& child) {
    const TwString name = child.GetRequiredAttribute(TwString("name"));
    CheckEntryName(name);
    return CombinePath(folder, name);
}

} // namespace

void CreateShortcuts(const TwString& folder, TwXMLItem& item, const TwShortcutContext& context) {
    for (TwXMLItem* child : item.GetSubItems()) {
        if (IsNamed(*child, "shortcut")) {
            try {
                CreateShortcut(folder, *child, context);
            } catch (const TwException&) {
                // One link that cannot be made does not stop the others.
            }
        }
    }
    for (TwXMLItem* child : item.GetSubItems()) {
        if (IsNamed(*child, "shortcutdirectory")) {
            const TwString sub = GetSubFolder(folder, *child);
            CreatePath(sub);
            CreateShortcuts(sub, *child, context);
        }
    }
}

void RemoveShortcuts(const TwString& folder, TwXMLItem& item, const TwShortcutContext& context) {
    for (TwXMLItem* child : item.GetSubItems()) {
        if (IsNamed(*child, "shortcut")) {
            try {
                RemoveFileLink(GetLinkPath(folder, *child, context));
            } catch (const TwException&) {
                // A link already gone (or never made) is no failure.
            }
        }
    }
    for (TwXMLItem* child : item.GetSubItems()) {
        if (IsNamed(*child, "shortcutdirectory")) {
            const TwString sub = GetSubFolder(folder, *child);
            RemoveShortcuts(sub, *child, context);
            try {
                RemoveEmptyDirectory(sub);
            } catch (const TwException&) {
                // A folder that still holds other links stays.
            }
        }
    }
}

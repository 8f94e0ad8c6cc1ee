// The start-menu and desktop links of a "shortcutdirectory" tree of the setup definition, as
// desktop entries (".desktop") in the applications folder.
#pragma once

#include "foundation/string/string.h"

class TwPathMacros;
class TwXMLItem;

// What link creation and removal need of their thread: the macros, the main installation folder
// (where the installed setup program lies) and the desktop folder of the installation's scope.
struct TwShortcutContext {
    const TwPathMacros* macros = nullptr;
    TwString mainPath;
    TwString desktopFolder;
};

// Creates the links of item's "shortcut" children in folder (or on the desktop with "desktop"
// 1), then recurses into its "shortcutdirectory" children, creating their folders. A shortcut
// with preset "uninstall" or "update" starts the installed setup program with that word; a web
// address becomes a Link entry; any other destination gets a link only when it exists. A link
// that cannot be made is skipped. Link and folder names are checked like file names; folder
// failures throw.
void CreateShortcuts(const TwString& folder, TwXMLItem& item, const TwShortcutContext& context);

// The inverse: removes the links and then the (empty) folders; failures are ignored.
void RemoveShortcuts(const TwString& folder, TwXMLItem& item, const TwShortcutContext& context);

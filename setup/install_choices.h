// The choices the wizard pages make, taken from the definition's defaults when the installation
// runs from the command line.
#pragma once

#include "foundation/string/string.h"

class TwPathMacros;
class TwXMLItem;

// Enables every "files" section and every "copy" that is meant for this system ("windows" not 0),
// gives every "directory" its first default (macros expanded) as "path" and adds it as the macro
// of its id. Returns the main installation folder: the first directory's path. A definition
// without a directory throws "The setup definition names no installation folder.".
TwString ApplyDefaultChoices(TwXMLItem& root, TwPathMacros& macros);

// Whether the first "configuration" of the definition is a 64-bit one ("x64" 1).
bool IsDefaultConfiguration64Bit(const TwXMLItem& root);

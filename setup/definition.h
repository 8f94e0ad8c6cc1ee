// Reading the setup definition: flags and numbers of its attributes, and the names it gives to
// files and folders, which must stay inside the folders chosen for them.
#pragma once

#include "foundation/string/string.h"

#include <cstdint>

class TwXMLItem;

// The attribute as a flag: absent gives defaultValue; present, a decimal integer other than 0.
bool GetDefinitionFlag(const TwXMLItem& item, const char* name, bool defaultValue);

// A required attribute as a decimal 64-bit number that is not negative; anything else throws
// "Invalid large resource library format.".
std::int64_t GetDefinitionSize(const TwXMLItem& item, const char* name);

// A file or folder name of a definition, placed below a chosen folder: refused with "The
// installer refers to the unsafe name \"{0}\"." when it is empty, absolute, or has a ".." or
// "." component (with "/" or "\" as separators), so that it can never name a place outside.
void CheckEntryName(const TwString& name);

// Refuses (with "The path \"{0}\" leads outside of \"{1}\".") a target that, with the symbolic
// links of its existing part resolved, does not lie inside folder (also resolved). The folder
// itself counts as inside.
void CheckInsideFolder(const TwString& folder, const TwString& target);

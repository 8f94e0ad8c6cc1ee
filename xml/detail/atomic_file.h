// TwReplaceFileAtomically: writes a file beside its target and renames it over the target.
#pragma once

#include "foundation/string/string.h"

#include <functional>

class TwStream;

// Creates a temporary file in the target's folder, lets write fill it, flushes it to the disk and
// renames it over the target, so readers see either the previous file or the complete new one.
// Any failure removes the temporary file, leaves the previous target untouched and passes the
// exception on. The new file keeps the permission bits of the file it replaces; a symbolic link
// is followed, so the file it points to is replaced. A failed rename throws "File \"{0}\" could
// not be created. Make sure there is no write-protected file already existing." (code 257)
// followed by the system's error text.
void TwReplaceFileAtomically(const TwString& path, const std::function<void(TwStream&)>& write);

// The module's FreeType library, shared by every font of the GUI thread.
#pragma once

struct FT_LibraryRec_;

// Initialised on first use and released when the module unloads. Throws TwException
// "Could not initialize FreeType." when FreeType cannot start.
FT_LibraryRec_* TwFreeTypeLibrary();

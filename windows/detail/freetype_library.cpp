// One FreeType library per module, made when the first font needs it (never at load).
#include "windows/detail/freetype_library.h"

#include "foundation/core/exception.h"

#include <ft2build.h>
#include FT_FREETYPE_H

namespace {

class FreeTypeLibrary {
public:
    FreeTypeLibrary() { error = FT_Init_FreeType(&library); }
    ~FreeTypeLibrary() {
        if (error == 0) {
            FT_Done_FreeType(library);
        }
    }
    FreeTypeLibrary(const FreeTypeLibrary&) = delete;
    FreeTypeLibrary& operator=(const FreeTypeLibrary&) = delete;

    FT_Library library = nullptr;
    FT_Error error = 0;
};

} // namespace

FT_LibraryRec_* TwFreeTypeLibrary() {
    static FreeTypeLibrary instance;
    if (instance.error != 0) {
        TwThrow("Could not initialize FreeType.");
    }
    return instance.library;
}

// Compiled into every deliverable library: installs the effect editor shell when the library is
// loaded (function pointers only; the display opens when the first editor opens).
#include "effect/editor/effect_editor.h"

namespace {

const bool shellInstalled = [] {
    TwInstallEffectEditorShell();
    return true;
}();

} // namespace

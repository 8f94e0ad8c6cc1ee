/*
 * Searches the shell's control tree depth first, the root control itself included, for the control
 * named "UserControls"; the first match in child order wins, and without a root control the result
 * is null.
 */
#include "plugins/modulators/editor_contents.h"

#include "controls/core/control.h"

namespace {

TwControl* FindNamedControl(TwControl& control, const TwString& name) {
    if (control.GetName() == name) {
        return &control;
    }
    for (TwControl* child : control.GetChildren()) {
        if (TwControl* found = FindNamedControl(*child, name)) {
            return found;
        }
    }
    return nullptr;
}

} // namespace

TwControl* TwFindUserControls(TwAudioEffectPluginToAudioPluginAdapter& plugin) {
    auto* root = dynamic_cast<TwControl*>(plugin.GetEditorReferences().rootControl);
    return root != nullptr ? FindNamedControl(*root, TwString("UserControls")) : nullptr;
}

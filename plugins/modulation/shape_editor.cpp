// The modulation effects' signal editor.
#include "plugins/modulation/shape_editor.h"

#include "foundation/core/report.h"

// Creates the editor as a child of the parent, working on the caller's generator through a
// reference object, and translates the help only when there is text.
TwSignalGeneratorEditor* TwBuildShapeEditor(TwControl& parent, const TwString& name,
                                            TwSignalGenerator& generator, const TwString& help) {
    const TwSignalGeneratorReference reference(generator);
    auto* editor = new TwSignalGeneratorEditor(&parent, name, reference, false);
    if (!help.IsEmpty()) {
        editor->SetHelp(TranslateText(help));
    }
    return editor;
}

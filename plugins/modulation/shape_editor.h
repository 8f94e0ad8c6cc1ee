// The signal editor the modulation and carrier effects put into their editor contents: a narrow
// TwSignalGeneratorEditor on the effect's own generator whose edits reach the effect's handler.
#pragma once

#include "graphs/envelope/signal_generator_editor.h"

// Creates the editor `name` in `parent`, editing `generator` (which must outlive it), with the
// translated help text (an empty one sets none). The caller holds the processing lock and places
// the editor. GUI thread.
TwSignalGeneratorEditor* TwBuildShapeEditor(TwControl& parent, const TwString& name,
                                            TwSignalGenerator& generator, const TwString& help);

// As TwBuildShapeEditor, with the editor's notify event (posted after every rebuilt shape)
// connected to `handler` of `target`.
template <typename Target>
TwSignalGeneratorEditor* TwCreateShapeEditor(TwControl& parent, const TwString& name,
                                             TwSignalGenerator& generator, const TwString& help,
                                             Target* target,
                                             void (Target::*handler)(const TwOnNotifyParams&)) {
    TwSignalGeneratorEditor* editor = TwBuildShapeEditor(parent, name, generator, help);
    editor->GetNotifyEvent().AddHandler(target, handler);
    return editor;
}

// The modal chooser of one of the plug-in's parameters, grouped into a tree by the parameters'
// sections. GUI thread.
#pragma once

class TwAudioPlugin;
class TwControl;

// The window "ParameterSelector": one item per parameter (its name without the section), under
// the tree node of its section split at " - " (no section: under the root "Global"); the item of
// `current` is selected. Runs modally over the parent and answers the chosen parameter index
// when the run ends with 1 (0 when nothing is chosen), else -1. A current index without an item
// throws TwException "Unknown item to set." before the window runs; no lock is held meanwhile.
int SelectParameter(TwAudioPlugin& plugin, TwControl* parent, int current);

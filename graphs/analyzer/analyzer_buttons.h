// The row of analyzer buttons the analyzing plug-ins show with their graph: analyzer and
// sonogram switches, settings, the input choices, pause, normalization, reset, copy and paste.
#pragma once

#include <cstdint>

class TwAnalyzerGraphEditor;
class TwButton;
class TwControl;

// Appends the buttons "Analyzer", "Sonogram", "Settings", "Side-chain" (withSideChain),
// "Pre" (withPre), "Pause", "Normalize", "Reset" and, when the analyzer offers comparison,
// "Copy" and "Paste" to the control's last layout (a new top layout when it has none): flat
// buttons without background in standard font 1 (the input switches in font 3), each with its
// help text. Switch buttons show and set the analyzer's flag directly; clicks run the editor's
// handlers after the flag has changed. fullSettings chooses the form "Settings" opens.
void AddAnalyzerButtons(TwAnalyzerGraphEditor& editor, TwControl& control, bool fullSettings,
                        bool withSideChain, bool withPre);

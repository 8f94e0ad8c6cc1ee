// Translation of a host's key messages into the editor's key and character events, shared by the
// VST 2.4 editor and the VST 3 view.
#pragma once

#include "plugin/editor_hosting.h"

// The framework key code (Windows virtual-key numbering) of a host's virtual key code; 0 for a
// code without a key. The VST 2.4 and VST 3 virtual key numbers agree for every mapped key.
int MapVstVirtualKey(int virtualKey) noexcept;

// The symbol a digit gives with shift held ("2" -> "@"), on one keyboard layout; any other
// character is answered unchanged.
int ShiftedDigit(int character) noexcept;

// Sends one host key message to the editor's root control:
// - a character (not 0), or the space key without one, goes as a CharacterEvent on key-down only,
//   upper-cased / shifted while shift is held; a letter or digit then also goes as a key event;
// - otherwise the mapped virtual key goes as a KeyDownEvent (down) or KeyUpEvent.
// Modifier bits and the cursor position come from the root control. True when a control used
// one of the events. A null root answers false; every exception is caught ("ProcessVSTKeyDown")
// and answers false. GUI thread.
bool ProcessVSTKeyDown(bool down, int virtualKey, int character,
                       TwAudioPlugin::TwEditor* root) noexcept;

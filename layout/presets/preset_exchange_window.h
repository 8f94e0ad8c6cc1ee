// One online preset exchange of a preset manager, run from the GUI thread with a progress
// window that keeps the user interface alive and can cancel it.
#pragma once

#include "foundation/string/string.h"

class TwControl;
class TwPresetManagerBase;

// Runs the exchange with the address on a worker thread while a cancellable progress window
// owned by the owner shows its steps and processes the window messages; blocks until the run
// ends (within the transport's time-outs; Cancel ends it at its next step). Returns the number
// of presets added to the manager's presets file. A failed or cancelled run throws TwException
// with the run's message; a progress window that cannot be made, or a run started while another
// one runs (from the messages it processes), throws before anything runs. GUI thread.
int TwRunPresetExchangeWithProgress(const TwPresetManagerBase& manager, const TwString& address,
                                    TwControl* owner);

// Where the effect adapters post their MIDI notifications (the controller editor's learn display).
#pragma once

#include "foundation/event/event_processor.h"

// The event processor of the GUI thread that receives the MIDI notifications of every adapter of
// the module; null (the default) posts nothing. The editor shell sets it once its window system
// exists and clears it before the window system goes. Any thread; the audio thread only reads it.
void TwSetMIDINotificationProcessor(TwEventProcessor* processor) noexcept;
TwEventProcessor* TwGetMIDINotificationProcessor() noexcept;

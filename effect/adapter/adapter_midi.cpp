// The effect adapter's MIDI: notes, controllers, pressure and pitch bend become parameter changes
// through the controller assignments and note controllers, and are announced to the GUI thread.
#include "effect/adapter/adapter_midi.h"

#include "effect/adapter/audio_effect_plugin_adapter.h"
#include "effect/adapter/midi_controller.h"
#include "foundation/core/report.h"

#include <atomic>

namespace {

std::atomic<TwEventProcessor*> midiNotificationProcessor{nullptr};

} // namespace

void TwSetMIDINotificationProcessor(TwEventProcessor* processor) noexcept {
    midiNotificationProcessor.store(processor, std::memory_order_release);
}

TwEventProcessor* TwGetMIDINotificationProcessor() noexcept {
    return midiNotificationProcessor.load(std::memory_order_acquire);
}

namespace {

using Adapter = TwAudioEffectPluginToAudioPluginAdapter;

// Queues (channel 1..16, controller number) for the GUI thread without waiting or allocating; a
// notification that finds the queue busy or full is dropped (the learn display takes the next).
void PostMIDINotification(Adapter& adapter, int channel, int controller) noexcept {
    TwOnItemParams<std::intptr_t> params;
    params.item = channel;
    params.value = controller;
    adapter.GetMIDINotificationEvent().TryPost(TwGetMIDINotificationProcessor(), params);
}

} // namespace

// ---- audio thread (or the host's MIDI thread): no allocation, no lock, nothing escapes ----

void Adapter::ProcessNote(int offset, double time, int channel, int note, double velocity,
                          bool on) {
    TwGuardEntry("TwAudioEffectPluginToAudioPluginAdapter::ProcessNote", [&] {
        TwAudioPlugin::ProcessNote(offset, time, channel, note, velocity, on);
        if (!features.midiHandling) {
            return;
        }
        if (!on) {
            --heldNotes;
            return;
        }
        ++heldNotes;
        if (TwApplyNoteControllers(noteControllers.get(), noteControllers ? NoteControllerCount : 0,
                                   channel + 1, note, pitchBend) > 0) {
            lastNote = static_cast<std::uint8_t>(note & 0x7F);
        }
    });
}

bool Adapter::ProcessMIDIController(int offset, double time, int channel, int controller,
                                    double value) {
    TwGuardEntry("TwAudioEffectPluginToAudioPluginAdapter::ProcessMIDIController", [&] {
        TwAudioPlugin::ProcessMIDIController(offset, time, channel, controller, value);
        if (!features.midiHandling) {
            return;
        }
        TwApplyControllerEvent(controllerAssignments.get(),
                               controllerAssignments ? ControllerAssignmentCount : 0, channel + 1,
                               controller, value);
        PostMIDINotification(*this, channel + 1, controller);
    });
    return true;
}

void Adapter::ProcessAftertouch(int offset, double time, int channel, int note, double pressure) {
    TwGuardEntry("TwAudioEffectPluginToAudioPluginAdapter::ProcessAftertouch", [&] {
        TwAudioPlugin::ProcessAftertouch(offset, time, channel, note, pressure);
        if (!features.midiHandling) {
            return;
        }
        // Channel and key pressure drive the same assignments.
        TwApplyControllerEvent(controllerAssignments.get(),
                               controllerAssignments ? ControllerAssignmentCount : 0, channel + 1,
                               TwParameterInfo::PressureController, pressure);
        PostMIDINotification(*this, channel + 1, TwParameterInfo::PressureController);
    });
}

void Adapter::ProcessPitchBend(int offset, double time, int channel, double bend) {
    TwGuardEntry("TwAudioEffectPluginToAudioPluginAdapter::ProcessPitchBend", [&] {
        TwAudioPlugin::ProcessPitchBend(offset, time, channel, bend);
        if (!features.midiHandling) {
            return;
        }
        // Controller value (b + 1) / 2, so that the mapping's position 2v - 1 is the bend itself.
        TwApplyControllerEvent(controllerAssignments.get(),
                               controllerAssignments ? ControllerAssignmentCount : 0, channel + 1,
                               TwParameterInfo::PitchBendController, (bend + 1.0) / 2.0);
        if (heldNotes > 0) {
            // The note controllers follow the bend of the last note.
            TwApplyNoteControllers(noteControllers.get(), noteControllers ? NoteControllerCount : 0,
                                   channel + 1, lastNote, bend);
        }
        PostMIDINotification(*this, channel + 1, TwParameterInfo::PitchBendController);
    });
}

double Adapter::NoteToControllerValue(int controllerIndex, int note, double bend) const noexcept {
    if (!noteControllers || controllerIndex < 0 || controllerIndex >= NoteControllerCount) {
        return 0.0;
    }
    return noteControllers[controllerIndex].NoteValue(note, bend);
}

// TwAudioPluginVSTAdapter on the audio thread: host time information, regrouping of the host's
// channels into buses, incoming MIDI events and the queue of outgoing ones.
#include "plugin/vst2/audio_plugin_vst_adapter.h"

#include "foundation/core/report.h"
#include "foundation/event/event_processor.h"

#include <algorithm>
#include <cstring>

namespace {

// The host's time information as the plug-in takes it; the bar start snaps to the signature.
TwHostTimeReport TimeReport(const VstTimeInfo& time, bool blockStart) noexcept {
    TwHostTimeReport report;
    report.blockStart = blockStart;
    report.hasPosition = true;
    report.position = time.ppqPos;
    report.hasTempo = true;
    report.tempo = time.tempo;
    report.hasTimeSignature = true;
    report.timeSignatureNumerator = time.timeSigNumerator;
    report.timeSignatureDenominator = time.timeSigDenominator;
    report.hasBarStart = true;
    report.barStart = time.barStartPos;
    // The loop counts whenever its end lies past its start.
    report.loopActive = true;
    report.loopStart = time.cycleStartPos;
    report.loopEnd = time.cycleEndPos;
    report.playing = (time.flags & kVstTransportPlaying) != 0;
    return report;
}

} // namespace

void TwAudioPluginVSTAdapter::PrepareProcessing() {
    TwGuardEntry("TwAudioPluginVSTAdapter::PrepareProcessing", [this] {
        if (!plugin->WantsHostTime()) {
            plugin->SetHostTransport(TwHostTimeReport{});
            return;
        }
        if (const VstTimeInfo* time = getTimeInfo(BlockTimeRequest)) {
            plugin->SetHostTransport(TimeReport(*time, true));
        }
    });
}

void TwAudioPluginVSTAdapter::PerformProcessing(float** inputs, float** outputs, VstInt32 frames,
                                                bool replacing) {
    if (frames <= 0 || outputs == nullptr || !plugin) {
        return;
    }
    outputMIDI.SetAudioThread();
    PrepareProcessing();

    // ProcessAudio walks buses of TwBusSlotCount slots in every deliverable, but the host hands
    // exactly numInputs and numOutputs pointers: the pointers are always copied into arrays of
    // the walk's layout, so that no slot beyond the host's arrays is read. A narrower bus slot
    // count of the deliverable would put its second bus where the walk does not look, so the
    // walk's width is the least. Each bus takes max(P, S) slots: its P channels in the host's
    // order, then its last channel repeated up to S.
    const int slots = std::max(identity.busSlotCount, TwBusSlotCount);
    const int perBus = std::max(plugin->GetChannelsPerBus(), 0);
    const int inputBuses = perBus > 0 ? plugin->GetInputChannelNames().Count() / perBus : 0;
    const int outputBuses = perBus > 0 ? plugin->GetOutputChannelNames().Count() / perBus : 0;
    const int width = std::max(perBus, slots);
    // Only the slots of the block's buses are ever read: those are cleared, never all 128.
    const TwAudioBlockLayout layout = plugin->GetBlockLayout();
    const int slotsInUse = std::clamp(std::max(layout.inputBuses, layout.outputBuses) *
                                          std::max(layout.slotStride, width),
                                      0, TwMaxChannelSlots);
    float* regroupedInputs[TwMaxChannelSlots];
    float* regroupedOutputs[TwMaxChannelSlots];
    auto regroup = [&](float** host, float** target, int buses) {
        // The buses whose whole width fits in the walk's arrays.
        const int regrouped = host != nullptr ? std::clamp(buses, 0, TwMaxChannelSlots / width) : 0;
        for (int bus = 0; bus < regrouped; ++bus) {
            float** busSlots = target + bus * width;
            float* const* hostBus = host + bus * perBus;
            float* last = nullptr;
            for (int channel = 0; channel < perBus; ++channel) {
                last = hostBus[channel];
                busSlots[channel] = last;
            }
            for (int channel = perBus; channel < slots; ++channel) {
                busSlots[channel] = last;
            }
        }
        const int filled = regrouped * width;
        // Every bus regrouped fills its whole width; the slots after the last one read empty.
        for (int slot = filled; slot < slotsInUse; ++slot) {
            target[slot] = nullptr;
        }
    };
    regroup(inputs, regroupedInputs, inputBuses);
    regroup(outputs, regroupedOutputs, outputBuses);
    const TwAudioBlock block(inputs != nullptr ? regroupedInputs : nullptr, regroupedOutputs,
                             frames, layout);
    plugin->ProcessAudio(block, replacing);
    SendOutputMIDI();
}

void TwAudioPluginVSTAdapter::processReplacing(float** inputs, float** outputs,
                                               VstInt32 sampleFrames) {
    TwGuardEntry("TwAudioPluginVSTAdapter::processReplacing",
                 [&] { PerformProcessing(inputs, outputs, sampleFrames, true); });
}

void TwAudioPluginVSTAdapter::process(float** inputs, float** outputs, VstInt32 sampleFrames) {
    TwGuardEntry("TwAudioPluginVSTAdapter::process",
                 [&] { PerformProcessing(inputs, outputs, sampleFrames, false); });
}

VstInt32 TwAudioPluginVSTAdapter::processEvents(VstEvents* events) {
    return TwGuardEntry(
        "TwAudioPluginVSTAdapter::processEvents",
        [&] {
            if (events == nullptr || !plugin) {
                return 1;
            }
            if (events->numEvents > 0) {
                if (const VstTimeInfo* time = getTimeInfo(EventTimeRequest)) {
                    plugin->SetHostTransport(TimeReport(*time, false));
                }
            }
            for (VstInt32 i = 0; i < events->numEvents; ++i) {
                const VstEvent* event = events->events[i];
                if (event == nullptr || event->type != kVstMidiType) {
                    continue;
                }
                const auto* midi = reinterpret_cast<const VstMidiEvent*>(event);
                plugin->ProcessMIDIEvent(midi->deltaFrames,
                                         reinterpret_cast<const std::uint8_t*>(midi->midiData));
            }
            // The editor catches up on the GUI thread.
            if (TwEventProcessor* windows = GetWindowSystem()) {
                windows->RequestWakeUp();
            }
            return 1;
        },
        1);
}

void TwAudioPluginVSTAdapter::GenerateMIDIEvent(int offset, const std::uint8_t* bytes) {
    if (bytes == nullptr) {
        return;
    }
    VstMidiEvent event;
    std::memset(&event, 0, sizeof(event));
    event.type = kVstMidiType;
    event.byteSize = sizeof(VstMidiEvent);
    event.deltaFrames = offset;
    std::memcpy(event.midiData, bytes, sizeof(event.midiData));
    if (!outputMIDI.Push(event)) {
        droppedMIDIEvents.fetch_add(1, std::memory_order_relaxed);
    }
}

int TwAudioPluginVSTAdapter::GetQueuedMIDIEventCount() {
    return outputMIDI.GetSize();
}

void TwAudioPluginVSTAdapter::SendOutputMIDI() {
    if (!midiSending || !eventList) {
        return;
    }
    // Both rings together may hold twice the list's capacity: events beyond it are dropped
    // (counted), never sent late.
    int count = 0;
    outputMIDI.Drain([&](const VstMidiEvent& event) {
        if (count < OutputMIDICapacity) {
            midiSending[count++] = event;
        } else {
            droppedMIDIEvents.fetch_add(1, std::memory_order_relaxed);
        }
    });
    if (count == 0) {
        return;
    }
    auto* list = reinterpret_cast<VstEvents*>(eventList.get());
    list->numEvents = count;
    list->reserved = 0;
    // The list holds `count` pointers although it is declared with two.
    VstEvent** pointers =
        reinterpret_cast<VstEvent**>(reinterpret_cast<char*>(list) + offsetof(VstEvents, events));
    for (int i = 0; i < count; ++i) {
        pointers[i] = reinterpret_cast<VstEvent*>(&midiSending[i]);
    }
    sendVstEventsToHost(list);
}

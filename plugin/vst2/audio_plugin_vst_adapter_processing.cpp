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
            // A block start without time information; constant, so no block fills a report.
            static constexpr TwHostTimeReport BlockStartOnly{};
            plugin->SetHostTransport(BlockStartOnly);
            return;
        }
        if (const VstTimeInfo* time = getTimeInfo(BlockTimeRequest)) {
            plugin->SetHostTransport(TimeReport(*time, true));
        }
    });
}

const TwAudioPluginVSTAdapter::TwHostRouting& TwAudioPluginVSTAdapter::CurrentRouting() noexcept {
    const TwAudioPluginShape shape = plugin->GetShape();
    if (shape == routing.shape) {
        return routing;
    }
    const TwAudioBlockLayout& layout = shape.layout;
    const int inputNames = shape.inputNames;
    const int outputNames = shape.outputNames;
    // ProcessAudio walks buses of TwBusSlotCount slots in every deliverable, but the host hands
    // exactly numInputs and numOutputs pointers: the pointers are always copied into arrays of
    // the walk's layout, so that no slot beyond the host's arrays is read. A narrower bus slot
    // count of the deliverable would put its second bus where the walk does not look, so the
    // walk's width is the least. Each bus takes max(P, S) slots: its P channels in the host's
    // order, then its last channel repeated up to S.
    TwHostRouting next;
    next.shape = shape;
    next.slots = std::max(identity.busSlotCount, TwBusSlotCount);
    next.perBus = std::max(layout.channelsPerBus, 0);
    next.width = std::max(next.perBus, next.slots);
    // The buses whose whole width fits in the walk's arrays.
    const int fitting = TwMaxChannelSlots / next.width;
    next.inputBuses = next.perBus > 0 ? std::clamp(inputNames / next.perBus, 0, fitting) : 0;
    next.outputBuses = next.perBus > 0 ? std::clamp(outputNames / next.perBus, 0, fitting) : 0;
    // Only the slots of the block's buses are ever read: those are cleared, never all 128.
    next.slotsInUse = std::clamp(std::max(layout.inputBuses, layout.outputBuses) *
                                     std::max(layout.slotStride, next.width),
                                 0, TwMaxChannelSlots);
    routing = next;
    return routing;
}

void TwAudioPluginVSTAdapter::PerformProcessing(float** inputs, float** outputs, VstInt32 frames,
                                                bool replacing) {
    if (frames <= 0 || outputs == nullptr || !plugin) {
        return;
    }
    outputMIDI.SetAudioThread();
    PrepareProcessing();

    const TwHostRouting& route = CurrentRouting();
    float* regroupedInputs[TwMaxChannelSlots];
    float* regroupedOutputs[TwMaxChannelSlots];
    auto regroup = [&route](float** host, float** target, int buses) {
        const int regrouped = host != nullptr ? buses : 0;
        const int perBus = route.perBus;
        if (route.width == TwBusSlotCount) {
            // The usual shape (at most 8 channels into 8 slots): the last channel into all 8
            // slots (a store of constant size), then the channels before it (stereo: one).
            for (int bus = 0; bus < regrouped; ++bus) {
                float** busSlots = target + bus * TwBusSlotCount;
                float* const* hostBus = host + bus * perBus;
                std::fill_n(busSlots, TwBusSlotCount, hostBus[perBus - 1]);
                if (perBus > 1) {
                    busSlots[0] = hostBus[0];
                    for (int channel = 1; channel < perBus - 1; ++channel) {
                        busSlots[channel] = hostBus[channel];
                    }
                }
            }
        } else {
            for (int bus = 0; bus < regrouped; ++bus) {
                float** busSlots = target + bus * route.width;
                float* const* hostBus = host + bus * perBus;
                float* last = nullptr;
                for (int channel = 0; channel < perBus; ++channel) {
                    last = hostBus[channel];
                    busSlots[channel] = last;
                }
                for (int channel = perBus; channel < route.slots; ++channel) {
                    busSlots[channel] = last;
                }
            }
        }
        // Every bus regrouped fills its whole width; the slots after the last one read empty.
        const int filled = regrouped * route.width;
        if (filled < route.slotsInUse) {
            std::fill(target + filled, target + route.slotsInUse, nullptr);
        }
    };
    regroup(inputs, regroupedInputs, route.inputBuses);
    regroup(outputs, regroupedOutputs, route.outputBuses);
    const TwAudioBlock block(inputs != nullptr ? regroupedInputs : nullptr, regroupedOutputs,
                             frames, route.shape.layout);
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

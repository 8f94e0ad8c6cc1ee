// The VST 3 adapter's audio block: parameter queues, host time, MIDI in and out, and the buses.
#include "plugin/vst3/audio_plugin_vst3_adapter.h"

#include "foundation/core/report.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

// Takes one host block through a fixed order: parameter changes, transport, incoming events,
// audio, then outgoing events. Each stage translates host structures into calls on the one plugin
// object. Outgoing MIDI takes its own path: GenerateMIDIEvent turns raw bytes into host events and
// pushes them into outputEvents, which SendOutputEvents empties at the end of process. The bus
// arrangement is cached in routing and rebuilt when the plug-in's shape changes.
Vst::Event NewOutputEvent(int offset, Vst::uint16 type) noexcept {
    Vst::Event event;
    // Clears the whole event, its union included, so that a payload field no caller sets is zero.
    std::memset(&event, 0, sizeof event);
    event.busIndex = 0;
    event.sampleOffset = std::max(offset, 0);
    event.ppqPosition = 0.0;
    event.flags = 0;
    event.type = type;
    return event;
}

} // namespace

Vst::tresult TwAudioPluginVST3Adapter::process(Vst::ProcessData& data) {
    return TwGuardEntry(
        "TwAudioPluginVST3Adapter::process",
        [&]() -> Vst::tresult {
            outputEvents.SetAudioThread();
            // A flush call (no samples) still delivers the host's parameter changes.
            ApplyParameterChanges(data.inputParameterChanges);
            // Events already waiting in outputEvents stay queued through a flush call, because the
            // return comes before SendOutputEvents.
            if (data.numSamples <= 0) {
                return Vst::kResultOk;
            }
            // The transport goes in before the events, whose times are worked out from the
            // plug-in's song position and tempo.
            if (data.processContext != nullptr) {
                ApplyProcessContext(*data.processContext);
            }
            ApplyInputEvents(data.inputEvents);
            // A block without buses skips the sample format test, so a pure event block is handled
            // whatever format the host names. With buses the test must come first: ProcessBuses
            // reads channelBuffers32, and 64-bit samples read through it would be garbage.
            if (data.numInputs != 0 || data.numOutputs != 0) {
                if (data.symbolicSampleSize != Vst::kSample32) {
                    return Vst::kResultFalse;
                }
                ProcessBuses(data);
            }
            SendOutputEvents(data.outputEvents);
            return Vst::kResultOk;
        },
        Vst::kResultOk);
}

void TwAudioPluginVST3Adapter::ApplyParameterChanges(Vst::IParameterChanges* changes) noexcept {
    if (changes == nullptr) {
        return;
    }
    const Vst::int32 count = changes->getParameterCount();
    for (Vst::int32 i = 0; i < count; ++i) {
        Vst::IParamValueQueue* queue = changes->getParameterData(i);
        if (queue == nullptr) {
            continue;
        }
        // Points are ordered by time, so the last index holds the newest value: with three points,
        // index 2 is read. The offset is fetched only because getPoint returns it.
        const Vst::int32 points = queue->getPointCount();
        Vst::int32 offset = 0;
        Vst::ParamValue value = 0.0;
        // The last value holds for the whole block.
        if (points > 0 && queue->getPoint(points - 1, offset, value) == Vst::kResultOk) {
            ApplyParameterChange(queue->getParameterId(), value);
        }
    }
}

void TwAudioPluginVST3Adapter::ApplyParameterChange(Vst::ParamID id,
                                                    Vst::ParamValue value) noexcept {
    TwGuardEntry("TwAudioPluginVST3Adapter::ApplyParameterChange", [&] {
        // NaN has to go first: every comparison with it is false, so it would switch bypass off,
        // and in the other branches it would reach the plug-in as a value.
        if (std::isnan(value)) {
            return;
        }
        // The ID picks the target: bypass, a plug-in parameter by index, pitch bend, or a MIDI
        // controller. An ID outside these ranges is ignored. A bypass value of exactly 0.5 counts
        // as off.
        if (id == BypassParameterId) {
            plugin->SetBypass(value > 0.5);
        } else if (id <= LastPluginParameterId) {
            // While the editor is sending automation, the host may echo the same values back; they
            // are dropped because the plug-in already holds them. Bypass, pitch bend and
            // controllers are not held back.
            if (!sendingAutomation.load()) {
                plugin->SetParameterIfChanged(static_cast<int>(id), value, 0);
            }
        } else if (id == PitchBendParameterId) {
            // Maps the host's 0..1 onto -1..1: 0 gives -1, 0.5 gives 0 (no bend) and 1 gives 1.
            plugin->ProcessPitchBend(0, plugin->GetSongPosition(), 0, 2.0 * value - 1.0);
        } else if (id >= ControllerParameterBase &&
                   id < ControllerParameterBase + ControllerParameterCount) {
            plugin->ProcessMIDIController(0, plugin->GetSongPosition(), 0,
                                          static_cast<int>(id - ControllerParameterBase), value);
        }
    });
}

void TwAudioPluginVST3Adapter::ApplyProcessContext(const Vst::ProcessContext& context) noexcept {
    const Vst::uint32 state = context.state;
    TwHostTimeReport report;
    // The host marks in state which fields it filled in. The values are copied regardless, so a
    // number such as position or tempo means something only when its has-flag is true.
    report.hasPosition = (state & Vst::ProcessContext::kProjectTimeMusicValid) != 0;
    report.position = context.projectTimeMusic;
    report.hasTempo = (state & Vst::ProcessContext::kTempoValid) != 0;
    report.tempo = context.tempo;
    report.hasTimeSignature = (state & Vst::ProcessContext::kTimeSigValid) != 0;
    report.timeSignatureNumerator = context.timeSigNumerator;
    report.timeSignatureDenominator = context.timeSigDenominator;
    report.hasBarStart = (state & Vst::ProcessContext::kBarPositionValid) != 0;
    report.barStart = context.barPositionMusic;
    report.loopActive = (state & Vst::ProcessContext::kCycleActive) != 0;
    report.loopStart = context.cycleStartMusic;
    report.loopEnd = context.cycleEndMusic;
    report.playing = (state & Vst::ProcessContext::kPlaying) != 0;
    plugin->SetHostTransport(report);
}

void TwAudioPluginVST3Adapter::ApplyInputEvents(Vst::IEventList* events) noexcept {
    if (events == nullptr) {
        return;
    }
    TwAudioPlugin& target = *plugin;
    const Vst::int32 count = events->getEventCount();
    for (Vst::int32 i = 0; i < count; ++i) {
        Vst::Event event;
        // Cleared on each pass, so nothing from the previous event can remain in a field the host
        // leaves unwritten.
        std::memset(&event, 0, sizeof event);
        if (events->getEvent(i, event) != Vst::kResultOk) {
            continue;
        }
        const int offset = std::max(event.sampleOffset, 0);
        double time = 0.0;
        // Without a wish for host time, or without a sample rate, time stays 0; the rate test also
        // prevents a division by zero below.
        if (target.WantsHostTime() && target.GetProcessingSampleRate() > 0) {
            // Song position plus the offset converted from samples to quarter notes. At 120 BPM
            // and 48000 Hz, an offset of 24000 gives 24000 x 120 / (60 x 48000) = 1 quarter note.
            time = target.GetSongPosition() +
                   offset * target.GetTempo() / (60.0 * target.GetProcessingSampleRate());
        }
        switch (event.type) {
        case Vst::Event::kNoteOnEvent:
            target.ProcessNotePerform(offset, time, event.noteOn.channel, event.noteOn.pitch,
                                      event.noteOn.velocity, true);
            break;
        case Vst::Event::kNoteOffEvent:
            target.ProcessNotePerform(offset, time, event.noteOff.channel, event.noteOff.pitch,
                                      event.noteOff.velocity, false);
            break;
        case Vst::Event::kDataEvent:
            if (event.data.bytes != nullptr) {
                target.ProcessMIDIEventData(offset, event.data.bytes,
                                            static_cast<int>(event.data.size));
            }
            break;
        default:
            break;
        }
    }
}

const TwAudioPluginVST3Adapter::TwBusRouting& TwAudioPluginVST3Adapter::CurrentRouting() noexcept {
    const TwAudioPluginShape shape = plugin->GetShape();
    // The usual case: an unchanged shape returns the cached routing without recomputing anything.
    if (shape == routing.shape) {
        return routing;
    }
    const TwAudioBlockLayout& layout = shape.layout;
    const int inputNames = shape.inputNames;
    const int outputNames = shape.outputNames;
    TwBusRouting next;
    next.shape = shape;
    const int perBus = ChannelsPerBus();
    // Whole buses only, as the integer division drops a remainder: with 2 channels per bus, 6
    // names make 3 buses and 5 names make 2.
    next.inputBuses = inputNames / perBus;
    next.outputBuses = outputNames / perBus;
    // Only the slots of the block's buses are read: those are cleared, never all 128.
    next.slotsInUse = std::clamp(
        std::max(layout.inputBuses, layout.outputBuses) * layout.slotStride, 0, TwMaxChannelSlots);
    routing = next;
    return routing;
}

void TwAudioPluginVST3Adapter::ProcessBuses(Vst::ProcessData& data) noexcept {
    const TwBusRouting& route = CurrentRouting();
    float* inputs[TwMaxChannelSlots];
    float* outputs[TwMaxChannelSlots];
    // Slots from slotsInUse upwards stay uninitialised and must not be read. A null slot below
    // that limit means the host supplied no channel there.
    std::fill_n(inputs, route.slotsInUse, nullptr);
    std::fill_n(outputs, route.slotsInUse, nullptr);
    const int frames = data.numSamples;
    // Buffers pre-sized by setupProcessing; a longer block than announced leaves the slots
    // empty for the plug-in to repair (no allocation here). The silence is cleared in the
    // blocks that hand it out only (a channel mode may have written into it).
    const bool silenceFits = silenceBuffer.size() >= static_cast<std::size_t>(frames);
    const bool scratchFits = scratchBuffer.size() >= static_cast<std::size_t>(frames);
    bool silenceCleared = false;
    auto silence = [&]() -> float* {
        if (!silenceFits) {
            return nullptr;
        }
        // All silent channels of a block share this one buffer, so it is cleared at the first
        // request and not again.
        if (!silenceCleared) {
            std::fill_n(silenceBuffer.data(), frames, 0.0f);
            silenceCleared = true;
        }
        return silenceBuffer.data();
    };

    // Bus b starts at slot b x 8, as the plug-in walks the arrays; the deliverable's slot count
    // limits the channels taken from each host bus. A host bus without buffers gets the stand-in
    // on each of its channels.
    auto fill = [&](float** slots, Vst::AudioBusBuffers* buses, int hostBuses, int pluginBuses,
                    auto standIn) {
        if (buses == nullptr) {
            return;
        }
        // The smallest count wins: with 3 host buses and 2 plug-in buses, 2 are filled. The third
        // limit keeps the slot index inside the arrays.
        const int count = std::min({hostBuses, pluginBuses, TwMaxChannelSlots / TwBusSlotCount});
        for (int busIndex = 0; busIndex < count; ++busIndex) {
            Vst::AudioBusBuffers& bus = buses[busIndex];
            // A negative channel count becomes 0, and a bus wider than busSlotCount loses its
            // extra channels, so one bus cannot run into the slots of the next.
            const int channels = std::clamp(bus.numChannels, 0, busSlotCount);
            float** busSlots = slots + busIndex * TwBusSlotCount;
            if (bus.channelBuffers32 != nullptr) {
                std::copy_n(bus.channelBuffers32, channels, busSlots);
            } else if (channels > 0) {
                // standIn is called only here, so the silence is not cleared when every host bus
                // brings its buffers. All channels of the bus get the same pointer.
                std::fill_n(busSlots, channels, standIn());
            }
        }
    };
    fill(inputs, data.inputs, data.numInputs, route.inputBuses, silence);
    // The scratch buffer needs no clearing: it only gives the plug-in somewhere to write output
    // that the host does not collect.
    fill(outputs, data.outputs, data.numOutputs, route.outputBuses,
         [&] { return scratchFits ? scratchBuffer.data() : nullptr; });
    plugin->ProcessAudio(TwAudioBlock(inputs, outputs, frames, route.shape.layout), true);
    if (data.outputs != nullptr) {
        for (int b = 0; b < data.numOutputs; ++b) {
            // Zero flags mark no channel as silent, so the host has to read the buffers. This
            // covers every host output bus, including those beyond the plug-in's own.
            data.outputs[b].silenceFlags = 0;
        }
    }
}

void TwAudioPluginVST3Adapter::SendOutputEvents(Vst::IEventList* events) noexcept {
    // Without a host list the events cannot be delivered; they must not go out late either.
    outputEvents.Drain([&](const Vst::Event& event) {
        if (events != nullptr) {
            // addEvent takes a non-const reference, so it gets a copy of the queued event.
            Vst::Event delivered = event;
            events->addEvent(delivered);
        }
    });
}

void TwAudioPluginVST3Adapter::QueueEvent(const Vst::Event& event) noexcept {
    // A full queue drops the event: it never grows on the audio thread.
    (void)outputEvents.Push(event);
}

int TwAudioPluginVST3Adapter::GetQueuedEventCount() {
    return outputEvents.GetSize();
}

void TwAudioPluginVST3Adapter::GenerateMIDIEvent(int offset, const std::uint8_t* bytes) {
    TwGuardEntry("TwAudioPluginVST3Adapter::GenerateMIDIEvent", [&] {
        if (bytes == nullptr) {
            return;
        }
        // Three bytes are read whatever the message, so the caller must supply three even for
        // program change, which uses two. A status of 0x93 splits into message 0x90 and channel 3.
        const std::uint8_t status = bytes[0];
        const auto channel = static_cast<Vst::int16>(status & 0x0F);
        const std::uint8_t data1 = bytes[1] & 0x7F;
        const std::uint8_t data2 = bytes[2] & 0x7F;
        // Left unset here: each case that goes on to QueueEvent assigns it first, and the default
        // case returns.
        Vst::Event event;
        // Channel messages become the event that matches them; data bytes and system messages
        // make none.
        switch (status & 0xF0) {
        case 0x90:
            if (data2 != 0) {
                event = NewOutputEvent(offset, Vst::Event::kNoteOnEvent);
                // Velocity is scaled from 0..127 to 0..1, so 127 gives 1.0. The final -1 means the
                // note carries no ID, and the receiver matches it by channel and pitch.
                event.noteOn = {channel, data1, 0.0f, data2 / 127.0f, 0, -1};
                break;
            }
            // A note-on of velocity 0 ends the note.
            [[fallthrough]];
        case 0x80:
            event = NewOutputEvent(offset, Vst::Event::kNoteOffEvent);
            // The fields are ordered differently from noteOn: velocity comes before the note ID,
            // and tuning is last. A note-on of velocity 0 arrives here with release velocity 0.
            event.noteOff = {channel, data1, data2 / 127.0f, -1, 0.0f};
            break;
        case 0xA0:
            event = NewOutputEvent(offset, Vst::Event::kPolyPressureEvent);
            event.polyPressure = {channel, data1, data2 / 127.0f, -1};
            break;
        case 0xB0:
            event = NewOutputEvent(offset, Vst::Event::kLegacyMIDICCOutEvent);
            event.midiCCOut = {data1, static_cast<Vst::int8>(channel),
                               static_cast<Vst::int8>(data2), 0};
            break;
        case 0xC0:
            event = NewOutputEvent(offset, Vst::Event::kLegacyMIDICCOutEvent);
            // Program change, like channel pressure and pitch bend below, has no controller number
            // of its own in MIDI; VST 3 gives it one above 127 so that it fits the same event
            // type.
            event.midiCCOut = {static_cast<Vst::uint8>(Vst::kCtrlProgramChange),
                               static_cast<Vst::int8>(channel), static_cast<Vst::int8>(data1), 0};
            break;
        case 0xD0:
            event = NewOutputEvent(offset, Vst::Event::kLegacyMIDICCOutEvent);
            event.midiCCOut = {static_cast<Vst::uint8>(Vst::kAfterTouch),
                               static_cast<Vst::int8>(channel), static_cast<Vst::int8>(data1), 0};
            break;
        case 0xE0:
            // Pitch bend: value = LSB, value2 = MSB of the 14-bit bend.
            event = NewOutputEvent(offset, Vst::Event::kLegacyMIDICCOutEvent);
            // A centred bend arrives as data bytes 0 and 64, which make 64 x 128 + 0 = 8192, the
            // middle of the 14-bit range.
            event.midiCCOut = {static_cast<Vst::uint8>(Vst::kPitchBend),
                               static_cast<Vst::int8>(channel), static_cast<Vst::int8>(data1),
                               static_cast<Vst::int8>(data2)};
            break;
        default:
            return;
        }
        // An event queued before SendOutputEvents runs leaves with the current block; a later one
        // waits for the next block that gets that far.
        QueueEvent(event);
    });
}

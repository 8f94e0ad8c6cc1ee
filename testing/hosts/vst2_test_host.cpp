// The VST 2.4 test host: library loading, the host callback and the dispatcher and audio helpers.
#include "testing/hosts/vst2_test_host.h"

#include <dlfcn.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <numbers>

namespace {

// Room kept behind every text buffer to catch writes past its end.
constexpr std::size_t kGuardBytes = 64;
// Not zero, so that a lone terminator written just past the end of a text still changes a guard
// byte and is noticed.
constexpr unsigned char kGuardByte = 0xA5;
// Records kept before the callback starts dropping (reserved up front: no allocation on the
// audio thread).
constexpr std::size_t kRecordCapacity = 16384;

// The host creating an effect on this thread: the plug-in's first calls come before the host
// has its record (audioMasterVersion with a null effect, calls from the plug-in's constructor).
thread_local TwVst2TestHost* creatingHost = nullptr;

} // namespace

// The transport gets a defined state here, stopped at 120 BPM in 4/4 at position 0, because a
// plug-in may ask for the time as early as its constructor, before a test has set anything.
TwVst2TestHost::TwVst2TestHost() {
    automations.reserve(kRecordCapacity);
    midiOut.reserve(kRecordCapacity);
    sizeRequests.reserve(kRecordCapacity);
    opcodes.reserve(kRecordCapacity);
    timeInfo.sampleRate = 44100.0;
    SetTransport(120.0, 0.0, 0.0, 4, 4, false);
}

// Unloading in the destructor's body means the record lists and the time info still exist while
// the plug-in handles effClose and calls back into this host.
TwVst2TestHost::~TwVst2TestHost() {
    Unload();
}

// True means that the library was loaded, not that it can be used: with neither entry present it
// still answers true and leaves the reason in error. Loading first closes the effect and the
// library held before. RTLD_NOW makes a function the library cannot resolve fail here, with
// dlerror's text, instead of at its first call.
bool TwVst2TestHost::Load(const std::string& path) {
    Unload();
    error.clear();
    library = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (library == nullptr) {
        const char* text = dlerror();
        error = text != nullptr ? text : "dlopen failed";
        return false;
    }
    pluginMain =
        reinterpret_cast<AEffect* (*)(audioMasterCallback)>(dlsym(library, "VSTPluginMain"));
    legacyMain = reinterpret_cast<AEffect* (*)(audioMasterCallback)>(dlsym(library, "main"));
    if (pluginMain == nullptr && legacyMain == nullptr) {
        error = "Missing entry method";
    }
    return true;
}

// Closes the previous effect, then calls the chosen entry; there is no fallback from one entry to
// the other. The result is null, with error set, when the entry is absent, answers null or returns
// a record without the effect magic. Only a record that passes these checks becomes the host's
// effect.
AEffect* TwVst2TestHost::Create(bool useLegacyEntry) {
    Close();
    auto* entry = useLegacyEntry ? legacyMain : pluginMain;
    if (entry == nullptr) {
        error = "Missing entry method";
        return nullptr;
    }
    // The earlier value is put back rather than null, so that creations nested on one thread, a
    // plug-in whose entry leads to another host's Create, each find their own host again.
    TwVst2TestHost* previous = creatingHost;
    creatingHost = this;
    AEffect* created = entry(&TwVst2TestHost::Callback);
    creatingHost = previous;
    if (created == nullptr) {
        error = "the plug-in made no effect";
        return nullptr;
    }
    if (created->magic != kEffectMagic) {
        error = "the record has no effect magic";
        return nullptr;
    }
    effect = created;
    // From here on Callback finds the host through the record on whichever thread the plug-in
    // calls. The raw pointer requires this host to stay at its address while the effect lives.
    effect->resvd1 = reinterpret_cast<VstIntPtr>(this);
    SetChannels(effect->numInputs, effect->numOutputs);
    // Buffers exist from creation on, for at least 1024 frames; a larger reservation made earlier
    // is kept.
    ReserveFrames(std::max<VstInt32>(reservedFrames, 1024));
    return effect;
}

void TwVst2TestHost::Close() {
    if (effect != nullptr) {
        // The member stays set until the dispatcher returns, so callbacks made while closing still
        // see the effect. Clearing it afterwards keeps a second Close from sending effClose to a
        // record that is gone.
        AEffect* closing = effect;
        closing->dispatcher(closing, effClose, 0, 0, nullptr, 0.0f);
        effect = nullptr;
    }
}

// The effect goes first because its dispatcher is code inside the library. The entry pointers are
// cleared too, as they would point into unmapped memory; Create then fails with an error instead
// of calling them.
void TwVst2TestHost::Unload() {
    Close();
    if (library != nullptr) {
        dlclose(library);
        library = nullptr;
    }
    pluginMain = nullptr;
    legacyMain = nullptr;
}

void TwVst2TestHost::SetTransport(double tempo, double ppqPosition, double barStart, int numerator,
                                  int denominator, bool playing, bool cycleActive,
                                  double cycleStart, double cycleEnd) noexcept {
    timeInfo.tempo = tempo;
    timeInfo.ppqPos = ppqPosition;
    timeInfo.barStartPos = barStart;
    timeInfo.timeSigNumerator = numerator;
    timeInfo.timeSigDenominator = denominator;
    timeInfo.cycleStartPos = cycleStart;
    timeInfo.cycleEndPos = cycleEnd;
    // The flags are rebuilt on each call, so playing or cycling from an earlier call does not
    // linger. Position, tempo, bar, time signature and cycle are marked valid even when stopped.
    // Nothing advances the position while blocks run: a test that wants a moving transport calls
    // SetTransport between blocks.
    timeInfo.flags = kVstPpqPosValid | kVstTempoValid | kVstBarsValid | kVstTimeSigValid |
                     kVstCyclePosValid | (playing ? kVstTransportPlaying : 0) |
                     (cycleActive ? kVstTransportCycleActive : 0);
}

// Clearing a vector keeps its capacity, so recording still needs no growth afterwards. What the
// host answers, such as the transport and the configured replies, is left alone.
void TwVst2TestHost::ClearRecords() noexcept {
    automations.clear();
    midiOut.clear();
    sizeRequests.clear();
    opcodes.clear();
    processEventsCalls = 0;
    wantMidiCalls = 0;
    getTimeCalls = 0;
    lastTimeMask = 0;
    beginEditCalls = 0;
    endEditCalls = 0;
    ioChangedCalls = 0;
    updateDisplayCalls = 0;
    dropped = 0;
    textOverruns = 0;
    echoesSent = 0;
}

template <class Item>
void TwVst2TestHost::Record(std::vector<Item>& list, const Item& item) noexcept {
    // A full list counts the item as dropped, since push_back would otherwise reallocate, possibly
    // inside an audio block. A test that relies on complete records can check that dropped stayed
    // 0.
    if (list.size() < list.capacity()) {
        list.push_back(item);
    } else {
        ++dropped;
    }
}

VstIntPtr TwVst2TestHost::Callback(AEffect* effect, VstInt32 opcode, VstInt32 index,
                                   VstIntPtr value, void* ptr, float opt) {
    TwVst2TestHost* host = nullptr;
    // A record whose resvd1 is still 0 belongs to an effect under construction, so the host comes
    // from creatingHost, which is set only on the creating thread. With neither available, only
    // the version question gets an answer.
    if (effect != nullptr && effect->resvd1 != 0) {
        host = reinterpret_cast<TwVst2TestHost*>(effect->resvd1);
    } else {
        host = creatingHost;
    }
    if (host == nullptr) {
        return opcode == audioMasterVersion ? kVstVersion : 0;
    }
    return host->Answer(opcode, index, value, ptr, opt);
}

VstIntPtr TwVst2TestHost::Answer(VstInt32 opcode, VstInt32 index, VstIntPtr value, void* ptr,
                                 float opt) {
    // Each opcode is logged before it is answered, including those that fall to the default and
    // get 0.
    Record(opcodes, opcode);
    switch (opcode) {
    case audioMasterVersion:
        return hostVersion;
    case audioMasterAutomate:
        Record(automations, Automation{index, opt});
        // The echo imitates a host that sets the parameter again from within the automation
        // callback, so the plug-in's setParameter is re-entered before its own call returns. It
        // sends echoValue, not the value reported. While the effect is being created the member is
        // null and nothing is echoed.
        if (echoAutomation && effect != nullptr) {
            ++echoesSent;
            effect->setParameter(effect, index, echoValue);
        }
        return 1;
    case audioMasterWantMidi:
        ++wantMidiCalls;
        return 1;
    case audioMasterGetTime:
        ++getTimeCalls;
        lastTimeMask = value;
        // Hands out the address of the host's own time info, so a later SetTransport shows through
        // a pointer the plug-in kept. The requested mask is only recorded; it does not narrow the
        // flags.
        return timeInfoAvailable ? reinterpret_cast<VstIntPtr>(&timeInfo) : 0;
    case audioMasterProcessEvents: {
        ++processEventsCalls;
        const auto* events = static_cast<const VstEvents*>(ptr);
        if (events != nullptr) {
            for (VstInt32 i = 0; i < events->numEvents; ++i) {
                const VstEvent* event = events->events[i];
                if (event == nullptr) {
                    continue;
                }
                // The events belong to the plug-in, so their content is copied, the SysEx bytes
                // included, for tests to read after the call. An event of another type is kept
                // with its type and offset only.
                TwVst2TestMidiEvent copy;
                copy.type = event->type;
                copy.deltaFrames = event->deltaFrames;
                if (event->type == kVstMidiType) {
                    std::memcpy(copy.data, reinterpret_cast<const VstMidiEvent*>(event)->midiData,
                                4);
                } else if (event->type == kVstSysExType) {
                    const auto* sysex = reinterpret_cast<const VstMidiSysexEvent*>(event);
                    if (sysex->sysexDump != nullptr && sysex->dumpBytes > 0) {
                        copy.sysex.assign(sysex->sysexDump, sysex->sysexDump + sysex->dumpBytes);
                    }
                }
                Record(midiOut, copy);
            }
        }
        return processEventsAnswer;
    }
    case audioMasterSizeWindow:
        Record(sizeRequests, SizeRequest{index, static_cast<VstInt32>(value)});
        return sizeWindowAnswer;
    case audioMasterIOChanged:
        ++ioChangedCalls;
        return 1;
    case audioMasterUpdateDisplay:
        ++updateDisplayCalls;
        return 1;
    case audioMasterBeginEdit:
        ++beginEditCalls;
        return 1;
    case audioMasterEndEdit:
        ++endEditCalls;
        return 1;
    case audioMasterGetSampleRate:
        return static_cast<VstIntPtr>(timeInfo.sampleRate);
    case audioMasterGetBlockSize:
        return reservedFrames;
    case audioMasterGetCurrentProcessLevel:
        return kVstProcessLevelUser;
    case audioMasterGetAutomationState:
        return kVstAutomationReadWrite;
    case audioMasterGetLanguage:
        return kVstLangEnglish;
    case audioMasterGetVendorString:
        if (ptr != nullptr) {
            std::strcpy(static_cast<char*>(ptr), "Quillbox");
        }
        return 1;
    case audioMasterGetProductString:
        if (ptr != nullptr) {
            std::strcpy(static_cast<char*>(ptr), "Test Host");
        }
        return 1;
    case audioMasterGetVendorVersion:
        return 1000;
    case audioMasterCanDo:
        // The same configured answer goes to every question; the text asked about is not looked
        // at.
        return ptr != nullptr ? canDoAnswer : 0;
    default:
        return 0;
    }
}

VstIntPtr TwVst2TestHost::Dispatch(VstInt32 opcode, VstInt32 index, VstIntPtr value, void* ptr,
                                   float opt) {
    if (effect == nullptr) {
        return 0;
    }
    // Closing through Dispatch has to clear the member as Close does, or the destructor would send
    // effClose a second time to a freed record.
    if (opcode == effClose) {
        VstIntPtr answer = effect->dispatcher(effect, opcode, index, value, ptr, opt);
        effect = nullptr;
        return answer;
    }
    return effect->dispatcher(effect, opcode, index, value, ptr, opt);
}

VstIntPtr TwVst2TestHost::SetBlockSize(VstInt32 frames) {
    // Buffers grow before the plug-in hears of the size, so a plug-in that asks for the block size
    // while handling effSetBlockSize already gets the new one. For 0 frames the host reserves 1,
    // yet the plug-in is still told 0.
    ReserveFrames(frames);
    return Dispatch(effSetBlockSize, 0, frames);
}

// The rate and block size reach the plug-in between opening and resuming, so it knows both when
// processing is switched on.
void TwVst2TestHost::Start(float rate, VstInt32 blockSize) {
    Open();
    SetSampleRate(rate);
    timeInfo.sampleRate = rate;
    SetBlockSize(blockSize);
    Resume();
}

// Reads a text and checks that the plug-in kept to the buffer size. With a size of 8, an
// 8-character text puts its terminator at index 8: the guard byte there changes, the first 8 bytes
// hold no terminator, and textOverruns rises by one for the call. The answer is then cut to 8
// characters.
std::string TwVst2TestHost::GetText(VstInt32 opcode, VstInt32 index, std::size_t bufferSize) {
    std::vector<unsigned char> buffer(bufferSize + kGuardBytes, kGuardByte);
    // An effect that ignores the opcode leaves this terminator in place, so the answer is an empty
    // string and no overrun is counted.
    buffer[0] = 0;
    Dispatch(opcode, index, 0, buffer.data());
    bool overrun = false;
    for (std::size_t i = bufferSize; i < buffer.size(); ++i) {
        overrun = overrun || buffer[i] != kGuardByte;
    }
    const auto end = std::find(buffer.begin(), buffer.begin() + bufferSize, 0);
    if (end == buffer.begin() + bufferSize) {
        overrun = true; // no terminator inside the buffer
    }
    if (overrun) {
        ++textOverruns;
    }
    return std::string(buffer.begin(), end);
}

std::string TwVst2TestHost::GetParameterName(VstInt32 index) {
    return GetText(effGetParamName, index, ParameterTextBuffer);
}
std::string TwVst2TestHost::GetParameterDisplay(VstInt32 index) {
    return GetText(effGetParamDisplay, index, ParameterTextBuffer);
}
std::string TwVst2TestHost::GetParameterLabel(VstInt32 index) {
    return GetText(effGetParamLabel, index, ParameterTextBuffer);
}
std::string TwVst2TestHost::GetProgramName() {
    // A program name may fill the whole limit, with its terminator in the extra byte. The effect,
    // vendor and product names below have no extra byte, so their terminator must fit within the
    // limit itself.
    return GetText(effGetProgramName, 0, kVstMaxProgNameLen + 1);
}
std::string TwVst2TestHost::GetEffectName() {
    return GetText(effGetEffectName, 0, kVstMaxEffectNameLen);
}
std::string TwVst2TestHost::GetVendorString() {
    return GetText(effGetVendorString, 0, kVstMaxVendorStrLen);
}
std::string TwVst2TestHost::GetProductString() {
    return GetText(effGetProductString, 0, kVstMaxProductStrLen);
}

std::string TwVst2TestHost::GetProgramNameIndexed(VstInt32 index) {
    std::vector<unsigned char> buffer(kVstMaxProgNameLen + 1 + kGuardBytes, kGuardByte);
    buffer[0] = 0;
    Dispatch(effGetProgramNameIndexed, index, 0, buffer.data());
    for (std::size_t i = kVstMaxProgNameLen + 1; i < buffer.size(); ++i) {
        if (buffer[i] != kGuardByte) {
            ++textOverruns;
            break;
        }
    }
    const auto end = std::find(buffer.begin(), buffer.begin() + kVstMaxProgNameLen + 1, 0);
    return std::string(buffer.begin(), end);
}

bool TwVst2TestHost::String2Parameter(VstInt32 index, const char* text) {
    return Dispatch(effString2Parameter, index, 0, const_cast<char*>(text)) != 0;
}

bool TwVst2TestHost::GetParameterProperties(VstInt32 index, VstParameterProperties& properties) {
    // Zeroed first, so that fields the plug-in leaves alone read as 0 rather than as the caller's
    // old content; the two pin queries below do the same.
    std::memset(&properties, 0, sizeof properties);
    return Dispatch(effGetParameterProperties, index, 0, &properties) != 0;
}

bool TwVst2TestHost::GetInputProperties(VstInt32 index, VstPinProperties& properties) {
    std::memset(&properties, 0, sizeof properties);
    return Dispatch(effGetInputProperties, index, 0, &properties) != 0;
}

bool TwVst2TestHost::GetOutputProperties(VstInt32 index, VstPinProperties& properties) {
    std::memset(&properties, 0, sizeof properties);
    return Dispatch(effGetOutputProperties, index, 0, &properties) != 0;
}

// Answers the plug-in's own memory without copying, so how long it stays valid is up to the
// plug-in. Both the pointer and the size are empty when no effect is loaded. GetChunk is the
// variant whose result the caller owns.
const void* TwVst2TestHost::RawChunk(bool program, VstIntPtr& size) {
    void* data = nullptr;
    size = Dispatch(effGetChunk, program ? 1 : 0, 0, &data);
    return data;
}

std::vector<char> TwVst2TestHost::GetChunk(bool program) {
    VstIntPtr size = 0;
    const auto* data = static_cast<const char*>(RawChunk(program, size));
    if (data == nullptr || size <= 0) {
        return {};
    }
    return std::vector<char>(data, data + size);
}

VstIntPtr TwVst2TestHost::SetChunk(const std::vector<char>& data, bool program) {
    // Host memory valid only for the call: scribbled over and freed right after.
    std::vector<char> copy(data);
    const VstIntPtr answer =
        Dispatch(effSetChunk, program ? 1 : 0, static_cast<VstIntPtr>(copy.size()), copy.data());
    std::fill(copy.begin(), copy.end(), static_cast<char>(0xCD));
    return answer;
}

bool TwVst2TestHost::SetSpeakerArrangement(VstInt32 inputChannels, VstInt32 outputChannels) {
    auto make = [](VstInt32 channels) {
        // The structure ends in an array of speakers that is extended to the channel count, but
        // the block is never smaller than the declared structure. The 64-bit words align it for
        // the cast and round the size up: 20 bytes become (20 + 7) / 8 = 3 words, 24 bytes.
        const std::size_t bytes =
            std::max(sizeof(VstSpeakerArrangement),
                     offsetof(VstSpeakerArrangement, speakers) +
                         sizeof(VstSpeakerProperties) * static_cast<std::size_t>(channels));
        std::vector<std::uint64_t> storage((bytes + 7) / 8, 0);
        auto* arrangement = reinterpret_cast<VstSpeakerArrangement*>(storage.data());
        arrangement->numChannels = channels;
        arrangement->type = channels == 1   ? kSpeakerArrMono
                            : channels == 2 ? kSpeakerArrStereo
                                            : kSpeakerArrUserDefined;
        for (VstInt32 c = 0; c < channels; ++c) {
            VstSpeakerProperties& speaker = arrangement->speakers[c];
            speaker.type = channels == 1   ? kSpeakerM
                           : channels == 2 ? (c == 0 ? kSpeakerL : kSpeakerR)
                                           : TwVst2UserSpeakerType(c % 32 + 1);
        }
        return storage;
    };
    std::vector<std::uint64_t> input = make(inputChannels);
    std::vector<std::uint64_t> output = make(outputChannels);
    const VstIntPtr answer = Dispatch(effSetSpeakerArrangement, 0,
                                      reinterpret_cast<VstIntPtr>(input.data()), output.data());
    if (answer != 0) {
        // After an accepted arrangement the buffers follow the counts in the effect's record,
        // which may differ from those requested. A refusal leaves the buffers as they were.
        SetChannels(effect != nullptr ? effect->numInputs : inputChannels,
                    effect != nullptr ? effect->numOutputs : outputChannels);
    }
    return answer != 0;
}

// Builds the three message bytes, masking each value into its range: channel 2, key 60 and
// velocity 100 give 0x92, 0x3C, 0x64. Channels count from 0, and 16 wraps to 0.
TwVst2TestMidiEvent TwVst2TestHost::NoteOn(VstInt32 deltaFrames, int channel, int key,
                                           int velocity) {
    TwVst2TestMidiEvent event;
    event.deltaFrames = deltaFrames;
    event.data[0] = static_cast<unsigned char>(0x90 | (channel & 0x0F));
    event.data[1] = static_cast<unsigned char>(key & 0x7F);
    event.data[2] = static_cast<unsigned char>(velocity & 0x7F);
    return event;
}

TwVst2TestMidiEvent TwVst2TestHost::NoteOff(VstInt32 deltaFrames, int channel, int key) {
    TwVst2TestMidiEvent event;
    event.deltaFrames = deltaFrames;
    event.data[0] = static_cast<unsigned char>(0x80 | (channel & 0x0F));
    event.data[1] = static_cast<unsigned char>(key & 0x7F);
    return event;
}

// The block handed over holds only pointers; the events and SysEx bytes live in members because a
// plug-in may read them until the next audio block has run. Another SendMidi replaces them, so
// send all events of a block in one call.
VstIntPtr TwVst2TestHost::SendMidi(const std::vector<TwVst2TestMidiEvent>& events) {
    const std::size_t count = events.size();
    eventsBlock.assign((TwVst2EventsByteSize(count) + 7) / 8, 0);
    // Both lists get their full size before any address is taken, as growing them inside the loop
    // would invalidate pointers already stored. Each event uses the entry at its own index in one
    // list, and the other entry stays unused.
    midiEvents.assign(count, VstMidiEvent{});
    sysexEvents.assign(count, VstMidiSysexEvent{});
    sysexBytes.assign(count, {});
    auto* block = reinterpret_cast<VstEvents*>(eventsBlock.data());
    block->numEvents = static_cast<VstInt32>(count);
    block->reserved = 0;
    VstEvent** pointers = block->events;
    for (std::size_t i = 0; i < count; ++i) {
        const TwVst2TestMidiEvent& source = events[i];
        if (source.type == kVstSysExType) {
            sysexBytes[i].assign(source.sysex.begin(), source.sysex.end());
            VstMidiSysexEvent& sysex = sysexEvents[i];
            sysex.type = kVstSysExType;
            sysex.byteSize = static_cast<VstInt32>(sizeof(VstMidiSysexEvent));
            sysex.deltaFrames = source.deltaFrames;
            sysex.dumpBytes = static_cast<VstInt32>(sysexBytes[i].size());
            sysex.sysexDump = sysexBytes[i].data();
            pointers[i] = reinterpret_cast<VstEvent*>(&sysex);
        } else {
            VstMidiEvent& midi = midiEvents[i];
            midi.type = kVstMidiType;
            midi.byteSize = static_cast<VstInt32>(sizeof(VstMidiEvent));
            midi.deltaFrames = source.deltaFrames;
            std::memcpy(midi.midiData, source.data, 4);
            pointers[i] = reinterpret_cast<VstEvent*>(&midi);
        }
    }
    return Dispatch(effProcessEvents, 0, 0, block);
}

void TwVst2TestHost::SetParameter(VstInt32 index, float value) {
    if (effect != nullptr) {
        effect->setParameter(effect, index, value);
    }
}

float TwVst2TestHost::GetParameter(VstInt32 index) {
    // Without an effect the answer is 0, which cannot be told apart from a parameter that really
    // stands at 0.
    return effect != nullptr ? effect->getParameter(effect, index) : 0.0f;
}

VstInt32 TwVst2TestHost::NumParams() const noexcept {
    return effect != nullptr ? effect->numParams : 0;
}

VstInt32 TwVst2TestHost::NumPrograms() const noexcept {
    return effect != nullptr ? effect->numPrograms : 0;
}

void TwVst2TestHost::SetChannels(VstInt32 inputCount, VstInt32 outputCount) {
    inputs.resize(static_cast<std::size_t>(std::max(inputCount, 0)));
    outputs.resize(static_cast<std::size_t>(std::max(outputCount, 0)));
    // Resizing the channel lists can move the buffers, so the pointer arrays have to be rebuilt
    // even though the frame count is unchanged.
    ReserveFrames(reservedFrames);
}

// Sets the buffer length of every channel, at least 1 frame, and collects the pointers anew
// because resizing may move the samples. Samples within the new length are kept and added ones are
// 0. Sample pointers a test obtained earlier must be fetched again.
void TwVst2TestHost::ReserveFrames(VstInt32 frameCount) {
    reservedFrames = std::max(frameCount, 1);
    const auto size = static_cast<std::size_t>(reservedFrames);
    inputPointers.clear();
    outputPointers.clear();
    for (auto& channel : inputs) {
        channel.resize(size, 0.0f);
        inputPointers.push_back(channel.data());
    }
    for (auto& channel : outputs) {
        channel.resize(size, 0.0f);
        outputPointers.push_back(channel.data());
    }
    // Exactly numInputs / numOutputs pointers, as hosts pass them; never a null array.
    inputPointers.reserve(1);
    outputPointers.reserve(1);
}

void TwVst2TestHost::FillInputs(float value) {
    for (auto& channel : inputs) {
        std::fill(channel.begin(), channel.end(), value);
    }
}

// Fills the whole reserved length with the same sine on each channel, starting at phase 0 on every
// call, so consecutive blocks join smoothly only when a block holds whole periods. At 12000 Hz and
// a rate of 48000 the samples run 0, amplitude, 0, -amplitude.
void TwVst2TestHost::FillInputsSine(double frequency, double sampleRate, float amplitude) {
    for (auto& channel : inputs) {
        for (std::size_t i = 0; i < channel.size(); ++i) {
            channel[i] =
                static_cast<float>(amplitude * std::sin(2.0 * std::numbers::pi * frequency *
                                                        static_cast<double>(i) / sampleRate));
        }
    }
}

void TwVst2TestHost::FillOutputs(float value) {
    for (auto& channel : outputs) {
        std::fill(channel.begin(), channel.end(), value);
    }
}

void TwVst2TestHost::ProcessReplacing(VstInt32 frames) {
    // A block larger than the reserved buffers is skipped without an error, and the outputs keep
    // their earlier samples. Reserve enough frames first, or a check reads the previous block's
    // results.
    if (effect == nullptr || frames > reservedFrames) {
        return;
    }
    effect->processReplacing(effect, inputPointers.data(), outputPointers.data(), frames);
    // The events of effProcessEvents belonged to this block only.
    if (!midiEvents.empty()) {
        // Wiping the events in place makes a plug-in that kept their pointers read zeros in the
        // next block instead of the old notes. The memory itself stays allocated until the next
        // SendMidi.
        std::memset(midiEvents.data(), 0, midiEvents.size() * sizeof(VstMidiEvent));
    }
}

void TwVst2TestHost::ProcessAccumulating(VstInt32 frames) {
    if (effect == nullptr || frames > reservedFrames) {
        return;
    }
    // The accumulating call adds to what the outputs already hold, and they are not cleared here.
    // Set them with FillOutputs first when the result must not include the previous block.
    effect->process(effect, inputPointers.data(), outputPointers.data(), frames);
    if (!midiEvents.empty()) {
        std::memset(midiEvents.data(), 0, midiEvents.size() * sizeof(VstMidiEvent));
    }
}

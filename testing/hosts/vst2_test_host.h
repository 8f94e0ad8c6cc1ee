// A small VST 2.4 host for tests: loads a plug-in library with dlopen, creates the effect through
// its entry, answers and records the host callback and drives the dispatcher and the audio calls.
#pragma once

#include "platform/vst2/aeffect.h"
#include "platform/vst2/records.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// One MIDI event as a host sees it (short messages only; a sysex event keeps its bytes).
struct TwVst2TestMidiEvent {
    VstInt32 deltaFrames = 0;
    unsigned char data[4] = {0, 0, 0, 0};
    VstInt32 type = kVstMidiType;
    std::vector<unsigned char> sysex;
};

// The host. Not copyable; several hosts may live in one process, on the same library or on
// different ones (a dlopen of the same file gives the same library). Calls from the plug-in are
// routed to their host through AEffect::resvd1 (a field reserved for the host), or to the host
// that is creating an effect on this thread.
class TwVst2TestHost {
public:
    TwVst2TestHost();
    TwVst2TestHost(const TwVst2TestHost&) = delete;
    TwVst2TestHost& operator=(const TwVst2TestHost&) = delete;
    // Closes the effect (effClose) and unloads the library.
    ~TwVst2TestHost();

    // ---- Loading
    // dlopen (RTLD_NOW | RTLD_LOCAL) and look up VSTPluginMain and main. False with an error text
    // when the file cannot be opened. A missing entry is not an error here (see HasEntry).
    bool Load(const std::string& path);
    const std::string& GetError() const noexcept { return error; }
    void* GetLibraryHandle() const noexcept { return library; }
    bool HasEntry() const noexcept { return pluginMain != nullptr; }
    bool HasLegacyEntry() const noexcept { return legacyMain != nullptr; }
    // Calls VSTPluginMain (or "main" when useLegacyEntry) with the host callback. Answers the
    // effect record, or null (no entry, the plug-in refused, or a record without the magic).
    AEffect* Create(bool useLegacyEntry = false);
    AEffect* GetEffect() const noexcept { return effect; }
    // effClose (the plug-in deletes itself); the library stays loaded.
    void Close();
    // Close, then dlclose.
    void Unload();

    // ---- What the host answers
    // audioMasterVersion answer (2400 by default; 2200, 99 or 0 for old-host cases).
    void SetHostVersion(VstInt32 version) noexcept { hostVersion = version; }
    // The record audioMasterGetTime answers. flags says which fields are valid; with
    // SetTimeInfoAvailable(false) the host answers 0.
    VstTimeInfo& TimeInfo() noexcept { return timeInfo; }
    void SetTimeInfoAvailable(bool available) noexcept { timeInfoAvailable = available; }
    // Convenience: tempo, position in quarter notes, bar start, signature, transport, cycle.
    void SetTransport(double tempo, double ppqPosition, double barStart, int numerator,
                      int denominator, bool playing, bool cycleActive = false,
                      double cycleStart = 0.0, double cycleEnd = 0.0) noexcept;
    // audioMasterProcessEvents and audioMasterSizeWindow answers (1 by default).
    void SetProcessEventsAnswer(VstIntPtr answer) noexcept { processEventsAnswer = answer; }
    void SetSizeWindowAnswer(VstIntPtr answer) noexcept { sizeWindowAnswer = answer; }
    // audioMasterCanDo answer for every text (1 by default).
    void SetCanDoAnswer(VstIntPtr answer) noexcept { canDoAnswer = answer; }
    // Inside each audioMasterAutomate the host calls setParameter(index, value) back, as hosts
    // that echo automation do (off by default).
    void SetAutomationEcho(float value) noexcept {
        echoAutomation = true;
        echoValue = value;
    }
    void StopAutomationEcho() noexcept { echoAutomation = false; }
    int EchoesSent() const noexcept { return echoesSent; }

    // ---- What the plug-in asked (recorded by the callback; capacities are reserved so that the
    // audio thread's calls do not allocate: beyond them entries are dropped and counted).
    struct Automation {
        VstInt32 index;
        float value;
    };
    struct SizeRequest {
        VstInt32 width;
        VstInt32 height;
    };
    const std::vector<Automation>& Automations() const noexcept { return automations; }
    // MIDI sent by the plug-in (audioMasterProcessEvents), copied out of the plug-in's records.
    const std::vector<TwVst2TestMidiEvent>& MidiOut() const noexcept { return midiOut; }
    // Number of audioMasterProcessEvents calls.
    int ProcessEventsCalls() const noexcept { return processEventsCalls; }
    int WantMidiCalls() const noexcept { return wantMidiCalls; }
    int GetTimeCalls() const noexcept { return getTimeCalls; }
    // The request mask of the last audioMasterGetTime.
    VstIntPtr LastTimeMask() const noexcept { return lastTimeMask; }
    const std::vector<SizeRequest>& SizeRequests() const noexcept { return sizeRequests; }
    int BeginEditCalls() const noexcept { return beginEditCalls; }
    int EndEditCalls() const noexcept { return endEditCalls; }
    int IoChangedCalls() const noexcept { return ioChangedCalls; }
    int UpdateDisplayCalls() const noexcept { return updateDisplayCalls; }
    // Every host opcode the plug-in called, in order (dropped beyond the reserved capacity).
    const std::vector<VstInt32>& Opcodes() const noexcept { return opcodes; }
    std::int64_t DroppedRecords() const noexcept { return dropped; }
    // Forgets every record (answers and settings stay).
    void ClearRecords() noexcept;

    // ---- The dispatcher. Each helper answers what the plug-in answered.
    VstIntPtr Dispatch(VstInt32 opcode, VstInt32 index = 0, VstIntPtr value = 0,
                       void* ptr = nullptr, float opt = 0.0f);
    VstIntPtr Open() { return Dispatch(effOpen); }
    VstIntPtr SetSampleRate(float rate) { return Dispatch(effSetSampleRate, 0, 0, nullptr, rate); }
    // effSetBlockSize; also the size of the owned channel buffers.
    VstIntPtr SetBlockSize(VstInt32 frames);
    VstIntPtr Resume() { return Dispatch(effMainsChanged, 0, 1); }
    VstIntPtr Suspend() { return Dispatch(effMainsChanged, 0, 0); }
    // The usual start: effOpen, sample rate, block size, resume.
    void Start(float rate = 44100.0f, VstInt32 blockSize = 512);
    VstIntPtr CanDo(const char* text) { return Dispatch(effCanDo, 0, 0, const_cast<char*>(text)); }
    VstIntPtr SetProgram(VstInt32 program) { return Dispatch(effSetProgram, 0, program); }
    VstIntPtr GetProgram() { return Dispatch(effGetProgram); }
    VstIntPtr SetBypass(bool bypass) { return Dispatch(effSetBypass, 0, bypass ? 1 : 0); }
    VstIntPtr GetPlugCategory() { return Dispatch(effGetPlugCategory); }
    VstIntPtr GetVstVersion() { return Dispatch(effGetVstVersion); }

    // Texts through buffers of the size hosts hand: 64 bytes for parameter texts (a common
    // Linux host's; the format documents 8 + 1), and the documented sizes otherwise (24 + 1 for
    // program names, 32 / 64 for the names). Bytes written past the buffer are caught by a
    // guard area and counted in TextOverruns(); the text is read up to its terminator inside the
    // buffer.
    static constexpr std::size_t ParameterTextBuffer = 64;
    std::string GetParameterName(VstInt32 index);
    std::string GetParameterDisplay(VstInt32 index);
    std::string GetParameterLabel(VstInt32 index);
    std::string GetProgramName();
    std::string GetProgramNameIndexed(VstInt32 index);
    std::string GetEffectName();
    std::string GetVendorString();
    std::string GetProductString();
    int TextOverruns() const noexcept { return textOverruns; }
    bool String2Parameter(VstInt32 index, const char* text);
    bool GetParameterProperties(VstInt32 index, VstParameterProperties& properties);
    bool GetInputProperties(VstInt32 index, VstPinProperties& properties);
    bool GetOutputProperties(VstInt32 index, VstPinProperties& properties);

    // effGetChunk: a copy of the plug-in's bytes (empty when it answers 0). RawChunk gives the
    // plug-in's own pointer and size, for ownership checks.
    std::vector<char> GetChunk(bool program = false);
    const void* RawChunk(bool program, VstIntPtr& size);
    // effSetChunk from host memory that is overwritten and freed right after the call.
    VstIntPtr SetChunk(const std::vector<char>& data, bool program = false);

    // effSetSpeakerArrangement with mono/stereo/.. records of the given channel counts (types
    // mono 1, stereo 2, otherwise user-defined).
    bool SetSpeakerArrangement(VstInt32 inputChannels, VstInt32 outputChannels);

    // effProcessEvents with the events in one host-owned block; the block is overwritten after
    // the next processing call, as a host reuses it.
    VstIntPtr SendMidi(const std::vector<TwVst2TestMidiEvent>& events);
    static TwVst2TestMidiEvent NoteOn(VstInt32 deltaFrames, int channel, int key, int velocity);
    static TwVst2TestMidiEvent NoteOff(VstInt32 deltaFrames, int channel, int key);

    // ---- Parameters
    void SetParameter(VstInt32 index, float value);
    float GetParameter(VstInt32 index);
    VstInt32 NumParams() const noexcept;
    VstInt32 NumPrograms() const noexcept;

    // ---- Audio. The host owns numInputs/numOutputs channel buffers (sized by the effect's
    // record, or by SetChannels) of at least the block size; Process* use them.
    void SetChannels(VstInt32 inputs, VstInt32 outputs);
    // Resizes the buffers to hold frames (call before processing, not in a measured section).
    void ReserveFrames(VstInt32 frames);
    float* Input(VstInt32 channel) noexcept { return inputs[channel].data(); }
    float* Output(VstInt32 channel) noexcept { return outputs[channel].data(); }
    VstInt32 InputCount() const noexcept { return static_cast<VstInt32>(inputs.size()); }
    VstInt32 OutputCount() const noexcept { return static_cast<VstInt32>(outputs.size()); }
    // Fills every input channel with value / with a sine of the given frequency and amplitude.
    void FillInputs(float value);
    void FillInputsSine(double frequency, double sampleRate, float amplitude);
    // Fills every output channel with value (to see that processReplacing overwrites).
    void FillOutputs(float value);
    // processReplacing / the accumulating process over the owned buffers (frames <= reserved).
    void ProcessReplacing(VstInt32 frames);
    void ProcessAccumulating(VstInt32 frames);

private:
    static VstIntPtr Callback(AEffect* effect, VstInt32 opcode, VstInt32 index, VstIntPtr value,
                              void* ptr, float opt);
    VstIntPtr Answer(VstInt32 opcode, VstInt32 index, VstIntPtr value, void* ptr, float opt);
    std::string GetText(VstInt32 opcode, VstInt32 index, std::size_t bufferSize);
    template <class Item>
    void Record(std::vector<Item>& list, const Item& item) noexcept;

    std::string error;
    void* library = nullptr;
    AEffect* (*pluginMain)(audioMasterCallback) = nullptr;
    AEffect* (*legacyMain)(audioMasterCallback) = nullptr;
    AEffect* effect = nullptr;

    VstInt32 hostVersion = kVstVersion;
    VstTimeInfo timeInfo{};
    bool timeInfoAvailable = true;
    VstIntPtr processEventsAnswer = 1;
    VstIntPtr sizeWindowAnswer = 1;
    VstIntPtr canDoAnswer = 1;
    bool echoAutomation = false;
    float echoValue = 0.0f;
    int echoesSent = 0;

    std::vector<Automation> automations;
    std::vector<TwVst2TestMidiEvent> midiOut;
    std::vector<SizeRequest> sizeRequests;
    std::vector<VstInt32> opcodes;
    int processEventsCalls = 0;
    int wantMidiCalls = 0;
    int getTimeCalls = 0;
    VstIntPtr lastTimeMask = 0;
    int beginEditCalls = 0;
    int endEditCalls = 0;
    int ioChangedCalls = 0;
    int updateDisplayCalls = 0;
    std::int64_t dropped = 0;
    int textOverruns = 0;

    // The events block handed to effProcessEvents and the events it points at.
    std::vector<std::uint64_t> eventsBlock;
    std::vector<VstMidiEvent> midiEvents;
    std::vector<VstMidiSysexEvent> sysexEvents;
    std::vector<std::vector<char>> sysexBytes;

    std::vector<std::vector<float>> inputs;
    std::vector<std::vector<float>> outputs;
    std::vector<float*> inputPointers;
    std::vector<float*> outputPointers;
    VstInt32 reservedFrames = 0;
};

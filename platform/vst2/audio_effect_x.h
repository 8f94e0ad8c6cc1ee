// TwVst2AudioEffectX: the VST 2.x layer of a plug-in object: the standard dispatcher of the 2.x
// opcodes with their default answers and the helpers that call the host.
#pragma once

#include "platform/vst2/audio_effect.h"

class TwVst2AudioEffectX : public TwVst2AudioEffect {
public:
    // See TwVst2AudioEffect; nothing is added to the record.
    TwVst2AudioEffectX(audioMasterCallback audioMaster, VstInt32 numPrograms, VstInt32 numParams);
    ~TwVst2AudioEffectX() override;

    // The standard dispatcher of the 2.x opcodes; every other opcode goes to
    // TwVst2AudioEffect::dispatcher. Bool results answer 1 / 0.
    VstIntPtr dispatcher(VstInt32 opcode, VstInt32 index, VstIntPtr value, void* ptr,
                         float opt) override;

    // effMainsChanged 1: asks the host for events (wantEvents) when effFlagsIsSynth is set or
    // canDo("receiveVstMidiEvent") answers 1.
    void resume() override;

    // ---- audio thread ---------------------------------------------------------------------------
    // effProcessEvents: the list and its events are host owned and valid for the coming block
    // only. Default: 0.
    virtual VstInt32 processEvents(VstEvents* events);

    // ---- GUI thread (dispatcher) --------------------------------------------------------------
    // effCanBeAutomated. Default: true.
    virtual bool canParameterBeAutomated(VstInt32 index);
    // effString2Parameter; a null text asks whether the conversion is supported. Default: false.
    virtual bool string2parameter(VstInt32 index, const char* text);
    // effGetProgramNameIndexed (room for kTwVst2ProgramNameChars + 1). Default: false.
    virtual bool getProgramNameIndexed(VstInt32 category, VstInt32 index, char* text);
    // Deprecated effGetNumProgramCategories / effCopyProgram. Defaults: 1 / false.
    virtual VstInt32 getNumCategories() { return 1; }
    virtual bool copyProgram(VstInt32 destination);
    // Deprecated effConnectInput / effConnectOutput (the dispatcher answers 1). Defaults: nothing.
    virtual void inputConnected(VstInt32 index, bool state);
    virtual void outputConnected(VstInt32 index, bool state);
    // effGetInputProperties / effGetOutputProperties: true when the record was filled.
    virtual bool getInputProperties(VstInt32 index, VstPinProperties* properties);
    virtual bool getOutputProperties(VstInt32 index, VstPinProperties* properties);
    // effGetPlugCategory. Default: kPlugCategSynth with effFlagsIsSynth, else kPlugCategUnknown.
    virtual VstPlugCategory getPlugCategory();
    // Offline processing; the pointers may be null. Defaults: false.
    virtual bool offlineNotify(VstAudioFile* files, VstInt32 numAudioFiles, bool start);
    virtual bool offlinePrepare(VstOfflineTask* tasks, VstInt32 count);
    virtual bool offlineRun(VstOfflineTask* tasks, VstInt32 count);
    // effProcessVarIo. Default: false.
    virtual bool processVariableIo(VstVariableIo* variableIo);
    // effSetSpeakerArrangement: either arrangement may be null; true accepts. Default: false.
    virtual bool setSpeakerArrangement(VstSpeakerArrangement* input, VstSpeakerArrangement* output);
    // effGetSpeakerArrangement: stores the plug-in's arrangements. Default: null in both, false.
    virtual bool getSpeakerArrangement(VstSpeakerArrangement** input,
                                       VstSpeakerArrangement** output);
    // Deprecated effSetBlockSizeAndSampleRate: stores both (the dispatcher answers 1).
    virtual void setBlockSizeAndSampleRate(VstInt32 newBlockSize, float newSampleRate);
    // effSetBypass: true when soft bypass is supported. Default: false.
    virtual bool setBypass(bool onOff);
    // effGetEffectName (room for kTwVst2EffectNameChars + 1), effGetVendorString and
    // effGetProductString (room for kTwVst2VendorStringChars + 1). Defaults: false.
    virtual bool getEffectName(char* name);
    virtual bool getVendorString(char* text);
    virtual bool getProductString(char* text);
    // effGetVendorVersion. Default: 0.
    virtual VstInt32 getVendorVersion() { return 0; }
    // effVendorSpecific. Default: 0.
    virtual VstIntPtr vendorSpecific(VstInt32 index, VstIntPtr value, void* ptr, float opt);
    // effCanDo: 1 yes, -1 no, 0 don't know. Default: 0.
    virtual VstInt32 canDo(const char* text);
    // effGetTailSize: samples (0 default, 1 no tail). Default: 0.
    virtual VstInt32 getGetTailSize() { return 0; }
    // effGetParameterProperties. Default: false.
    virtual bool getParameterProperties(VstInt32 index, VstParameterProperties* properties);
    // Deprecated effKeysRequired; the dispatcher answers the inverse (1 when false). Default false.
    virtual bool keysRequired() { return false; }
    // effGetVstVersion. Default: kVstVersion.
    virtual VstInt32 getVstVersion() { return kVstVersion; }
    // MIDI programs of a channel. Defaults: 0, -1 (none), 0, false, false.
    virtual VstInt32 getMidiProgramName(VstInt32 channel, MidiProgramName* name);
    virtual VstInt32 getCurrentMidiProgram(VstInt32 channel, MidiProgramName* current);
    virtual VstInt32 getMidiProgramCategory(VstInt32 channel, MidiProgramCategory* category);
    virtual bool hasMidiProgramsChanged(VstInt32 channel);
    virtual bool getMidiKeyName(VstInt32 channel, MidiKeyName* keyName);
    // effBeginSetProgram / effEndSetProgram. Defaults: false.
    virtual bool beginSetProgram() { return false; }
    virtual bool endSetProgram() { return false; }
    // effShellGetNextPlugin: writes the name (room for kTwVst2ShellPluginNameChars + 1) and
    // answers the next unique ID, 0 at the end. Default: 0.
    virtual VstInt32 getNextShellPlugin(char* name);
    // effStartProcess / effStopProcess. Defaults: 0.
    virtual VstInt32 startProcess() { return 0; }
    virtual VstInt32 stopProcess() { return 0; }
    // effSetTotalSampleToProcess. Default: the value itself.
    virtual VstInt32 setTotalSampleToProcess(VstInt32 value) { return value; }
    // effSetPanLaw (VstPanLawType, gain). Default: false.
    virtual bool setPanLaw(VstInt32 type, float value);
    // effBeginLoadBank / effBeginLoadProgram: -1 refuse, 1 ok, 0 unsupported. Defaults: 0.
    virtual VstInt32 beginLoadBank(VstPatchChunkInfo* info);
    virtual VstInt32 beginLoadProgram(VstPatchChunkInfo* info);
    // effSetProcessPrecision (VstProcessPrecision): true when accepted. Default: false.
    virtual bool setProcessPrecision(VstInt32 precision);
    // effGetNumMidiInputChannels / effGetNumMidiOutputChannels (0..16). Defaults: 0.
    virtual VstInt32 getNumMidiInputChannels() { return 0; }
    virtual VstInt32 getNumMidiOutputChannels() { return 0; }

    // ---- set-up --------------------------------------------------------------------------------
    virtual void isSynth(bool state = true) { setFlag(effFlagsIsSynth, state); }
    virtual void noTail(bool state = true) { setFlag(effFlagsNoSoundInStop, state); }

    // ---- host calls: each does nothing and answers 0 / false / null without a host -------------
    // Deprecated audioMasterWantMidi with value = filter.
    virtual void wantEvents(VstInt32 filter = 1);
    // audioMasterGetTime with value = the request mask (VstTimeInfoFlags). The record is host
    // owned and valid within the block; null when the host has none. Audio thread.
    virtual VstTimeInfo* getTimeInfo(VstInt32 filter);
    // audioMasterProcessEvents, from inside processReplacing: true only when the host answers 1.
    // A null list is not sent.
    virtual bool sendVstEventsToHost(VstEvents* events);
    // audioMasterSizeWindow (index width, value height): true when the host resized the editor.
    virtual bool sizeWindow(VstInt32 width, VstInt32 height);
    // audioMasterIOChanged: true when the host re-read inputs, outputs and initialDelay.
    virtual bool ioChanged();
    // audioMasterUpdateDisplay: true when the host re-reads names and programs.
    virtual bool updateDisplay();
    // audioMasterBeginEdit / audioMasterEndEdit around a gesture on parameter index.
    virtual bool beginEdit(VstInt32 index);
    virtual bool endEdit(VstInt32 index);
    // audioMasterCanDo: 1 yes, -1 no, 0 don't know. A null text is not sent.
    virtual VstInt32 canHostDo(const char* text);
    // audioMasterGetVendorString / audioMasterGetProductString into text (room for
    // kVstMaxVendorStrLen / kVstMaxProductStrLen bytes); text starts as "". True when answered.
    virtual bool getHostVendorString(char* text);
    virtual bool getHostProductString(char* text);
    // audioMasterGetVendorVersion.
    virtual VstInt32 getHostVendorVersion();
    // audioMasterVendorSpecific with the arguments as given.
    virtual VstIntPtr hostVendorSpecific(VstInt32 index, VstIntPtr value, void* ptr, float opt);
    // audioMasterGetSampleRate / audioMasterGetBlockSize: a positive answer is stored; answers
    // the stored value.
    virtual float updateSampleRate();
    virtual VstInt32 updateBlockSize();
    // audioMasterGetInputLatency / audioMasterGetOutputLatency in samples.
    virtual VstInt32 getInputLatency();
    virtual VstInt32 getOutputLatency();
    // audioMasterGetCurrentProcessLevel (VstProcessLevels).
    virtual VstInt32 getCurrentProcessLevel();
    // audioMasterGetAutomationState (VstAutomationStates).
    virtual VstInt32 getAutomationState();
    // audioMasterGetLanguage (VstHostLanguage).
    virtual VstInt32 getHostLanguage();
    // audioMasterGetDirectory: the plug-in's folder as the host knows it, or null.
    virtual void* getDirectory();
};

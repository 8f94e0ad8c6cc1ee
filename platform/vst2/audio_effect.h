// TwVst2AudioEffect: the VST 1.0 layer of a plug-in object, owning the AEffect record the host
// holds and the C trampolines that lead from it back into the object.
#pragma once

#include "platform/vst2/editor.h"
#include "platform/vst2/records.h"

// One plug-in instance as the host sees it. The AEffect record lives inside the object and its
// callbacks are the static trampolines below; the host's effClose deletes the object.
//
// Virtual operations keep the standard defaults; a plug-in overrides what it implements.
// Dispatcher opcodes whose out or in buffer is mandatory are answered 0 without calling the
// virtual when the host passes a null pointer, so overrides may rely on valid buffers.
class TwVst2AudioEffect {
public:
    // audioMaster may be null: every host call then does nothing and answers 0. The record starts
    // zeroed, then gets the magic, the callbacks, the counts given, 1 input and 2 outputs, ioRatio
    // 1, object = this, unique ID 'NoEf', version 1 and effFlagsCanReplacing.
    TwVst2AudioEffect(audioMasterCallback audioMaster, VstInt32 numPrograms, VstInt32 numParams);
    TwVst2AudioEffect(const TwVst2AudioEffect&) = delete;
    TwVst2AudioEffect& operator=(const TwVst2AudioEffect&) = delete;
    // Deletes the editor still registered: call setEditor(nullptr) first to keep ownership of it.
    virtual ~TwVst2AudioEffect();

    // The standard dispatcher of the 1.0 opcodes; any other opcode answers 0.
    virtual VstIntPtr dispatcher(VstInt32 opcode, VstInt32 index, VstIntPtr value, void* ptr,
                                 float opt);

    // ---- GUI thread (dispatcher) -------------------------------------------------------------
    virtual void open() {}
    // Called by effClose just before the object is deleted.
    virtual void close() {}
    // effSetProgram, only for a program in 0..numPrograms - 1. Default: stores it.
    virtual void setProgram(VstInt32 program) { curProgram = program; }
    virtual VstInt32 getProgram() { return curProgram; }
    // Program name in, at most kVstMaxProgNameLen characters. Default: ignored.
    virtual void setProgramName(const char* name);
    // Writes the current program's name (room for kTwVst2ProgramNameChars + 1). Default: "".
    virtual void getProgramName(char* name);
    // Parameter texts (room for kTwVst2ParameterTextChars + 1 bytes). Defaults write "".
    virtual void getParameterLabel(VstInt32 index, char* label);
    virtual void getParameterDisplay(VstInt32 index, char* text);
    virtual void getParameterName(VstInt32 index, char* text);
    // effGetChunk: stores a pointer to plug-in owned bytes (valid until the next call) in *data
    // and answers their count. isPreset: program (true) or bank (false). Default: 0.
    virtual VstInt32 getChunk(void** data, bool isPreset = false);
    // effSetChunk: data is host owned and valid during the call only. Default: 0.
    virtual VstInt32 setChunk(void* data, VstInt32 byteSize, bool isPreset = false);
    // effSetSampleRate / effSetBlockSize. Defaults store the value.
    virtual void setSampleRate(float newSampleRate) { sampleRate = newSampleRate; }
    virtual void setBlockSize(VstInt32 newBlockSize) { blockSize = newBlockSize; }
    // effMainsChanged 0 / 1. Defaults: nothing.
    virtual void suspend() {}
    virtual void resume() {}

    // ---- any thread ---------------------------------------------------------------------------
    // Normalised parameter values 0..1. Defaults: ignored / 0.
    virtual void setParameter(VstInt32 index, float value);
    virtual float getParameter(VstInt32 index);
    // An editor change: first this object's setParameter, then audioMasterAutomate to the host
    // (index, opt = value).
    virtual void setParameterAutomated(VstInt32 index, float value);

    // ---- audio thread: no locks, no allocation, no exceptions --------------------------------
    // Deprecated accumulating process (adds into the outputs). Default: nothing.
    virtual void process(float** inputs, float** outputs, VstInt32 sampleFrames);
    // Overwrites the outputs.
    virtual void processReplacing(float** inputs, float** outputs, VstInt32 sampleFrames) = 0;
    // Used by hosts only with effFlagsCanDoubleReplacing. Default: nothing.
    virtual void processDoubleReplacing(double** inputs, double** outputs, VstInt32 sampleFrames);

    // ---- host calls ---------------------------------------------------------------------------
    // audioMasterVersion; an answer of 0, or no host, gives 1.
    virtual VstInt32 getMasterVersion();
    // audioMasterCurrentId: the unique ID of the shell sub-plug-in to create.
    virtual VstInt32 getCurrentUniqueId();
    // audioMasterIdle.
    virtual void masterIdle();

    // ---- set-up (writes straight into the record) ---------------------------------------------
    virtual void setUniqueID(VstInt32 uniqueID) { aeffect.uniqueID = uniqueID; }
    virtual void setNumInputs(VstInt32 inputs) { aeffect.numInputs = inputs; }
    virtual void setNumOutputs(VstInt32 outputs) { aeffect.numOutputs = outputs; }
    virtual void setInitialDelay(VstInt32 delay) { aeffect.initialDelay = delay; }
    virtual void canProcessReplacing(bool state = true) { setFlag(effFlagsCanReplacing, state); }
    virtual void canDoubleReplacing(bool state = true) {
        setFlag(effFlagsCanDoubleReplacing, state);
    }
    virtual void programsAreChunks(bool state = true) { setFlag(effFlagsProgramChunks, state); }
    // Registers the editor the dispatcher calls (null: none) and sets effFlagsHasEditor when
    // there is one, clears it otherwise. The object deletes the editor registered when it is
    // destroyed; a replaced editor is not deleted.
    virtual void setEditor(TwVst2Editor* newEditor);

    AEffect* getAeffect() noexcept { return &aeffect; }
    audioMasterCallback getAudioMaster() const noexcept { return audioMaster; }
    TwVst2Editor* getEditor() const noexcept { return editor; }
    float getSampleRate() const noexcept { return sampleRate; }
    VstInt32 getBlockSize() const noexcept { return blockSize; }
    VstInt32 getNumPrograms() const noexcept { return aeffect.numPrograms; }
    VstInt32 getNumParams() const noexcept { return aeffect.numParams; }

    // The object behind a record made by this class, or null (null record, no object, or not an
    // effect record).
    static TwVst2AudioEffect* fromAeffect(AEffect* effect) noexcept;

    // The C entries the record points at. Each recovers the object and calls its virtual; an
    // exception is caught (a TwException silently, others reported) and the neutral value
    // answered. The dispatcher entry deletes the object after effClose and answers 1.
    static VstIntPtr dispatchEffectClass(AEffect* effect, VstInt32 opcode, VstInt32 index,
                                         VstIntPtr value, void* ptr, float opt);
    static float getParameterClass(AEffect* effect, VstInt32 index);
    static void setParameterClass(AEffect* effect, VstInt32 index, float value);
    static void processClass(AEffect* effect, float** inputs, float** outputs,
                             VstInt32 sampleFrames);
    static void processClassReplacing(AEffect* effect, float** inputs, float** outputs,
                                      VstInt32 sampleFrames);
    static void processClassDoubleReplacing(AEffect* effect, double** inputs, double** outputs,
                                            VstInt32 sampleFrames);

protected:
    // Calls the host with this object's record; 0 without a host.
    VstIntPtr callHost(VstInt32 opcode, VstInt32 index = 0, VstIntPtr value = 0,
                       void* ptr = nullptr, float opt = 0.0f);
    void setFlag(VstInt32 flag, bool state) noexcept {
        aeffect.flags = state ? (aeffect.flags | flag) : (aeffect.flags & ~flag);
    }

    audioMasterCallback audioMaster = nullptr;
    TwVst2Editor* editor = nullptr; // owned while registered
    float sampleRate = 44100.0f;
    VstInt32 blockSize = 1024;
    VstInt32 curProgram = 0;
    AEffect aeffect{};
};

// TwVst2AudioEffectX: the VST 2.x layer of a plug-in object: the standard dispatcher of the 2.x
// opcodes with their default answers and the helpers that call the host.
#include "platform/vst2/audio_effect_x.h"

namespace {

VstIntPtr Answer(bool result) noexcept {
    return result ? 1 : 0;
}

// The modifier bits of effEditKeyDown / effEditKeyUp arrive as a float.
unsigned char ModifierBits(float opt) noexcept {
    if (!(opt > 0.0f))
        return 0; // also NaN
    if (opt >= 255.0f)
        return 255;
    return static_cast<unsigned char>(opt);
}

} // namespace

TwVst2AudioEffectX::TwVst2AudioEffectX(audioMasterCallback audioMaster, VstInt32 numPrograms,
                                       VstInt32 numParams)
    : TwVst2AudioEffect(audioMaster, numPrograms, numParams) {}

TwVst2AudioEffectX::~TwVst2AudioEffectX() = default;

VstIntPtr TwVst2AudioEffectX::dispatcher(VstInt32 opcode, VstInt32 index, VstIntPtr value,
                                         void* ptr, float opt) {
    switch (opcode) {
    case effProcessEvents:
        return ptr != nullptr ? processEvents(static_cast<VstEvents*>(ptr)) : 0;
    case effCanBeAutomated:
        return Answer(canParameterBeAutomated(index));
    case effString2Parameter:
        return Answer(string2parameter(index, static_cast<const char*>(ptr)));
    case effGetNumProgramCategories:
        return getNumCategories();
    case effGetProgramNameIndexed:
        return Answer(ptr != nullptr && getProgramNameIndexed(static_cast<VstInt32>(value), index,
                                                              static_cast<char*>(ptr)));
    case effCopyProgram:
        return Answer(copyProgram(index));
    case effConnectInput:
        inputConnected(index, value != 0);
        return 1;
    case effConnectOutput:
        outputConnected(index, value != 0);
        return 1;
    case effGetInputProperties:
        return Answer(ptr != nullptr &&
                      getInputProperties(index, static_cast<VstPinProperties*>(ptr)));
    case effGetOutputProperties:
        return Answer(ptr != nullptr &&
                      getOutputProperties(index, static_cast<VstPinProperties*>(ptr)));
    case effGetPlugCategory:
        return getPlugCategory();
    case effOfflineNotify:
        return Answer(offlineNotify(static_cast<VstAudioFile*>(ptr), static_cast<VstInt32>(value),
                                    index != 0));
    case effOfflinePrepare:
        return Answer(
            offlinePrepare(static_cast<VstOfflineTask*>(ptr), static_cast<VstInt32>(value)));
    case effOfflineRun:
        return Answer(offlineRun(static_cast<VstOfflineTask*>(ptr), static_cast<VstInt32>(value)));
    case effProcessVarIo:
        return Answer(ptr != nullptr && processVariableIo(static_cast<VstVariableIo*>(ptr)));
    case effSetSpeakerArrangement:
        return Answer(setSpeakerArrangement(reinterpret_cast<VstSpeakerArrangement*>(value),
                                            static_cast<VstSpeakerArrangement*>(ptr)));
    case effSetBlockSizeAndSampleRate:
        setBlockSizeAndSampleRate(static_cast<VstInt32>(value), opt);
        return 1;
    case effSetBypass:
        return Answer(setBypass(value != 0));
    case effGetEffectName:
        return Answer(ptr != nullptr && getEffectName(static_cast<char*>(ptr)));
    case effGetVendorString:
        return Answer(ptr != nullptr && getVendorString(static_cast<char*>(ptr)));
    case effGetProductString:
        return Answer(ptr != nullptr && getProductString(static_cast<char*>(ptr)));
    case effGetVendorVersion:
        return getVendorVersion();
    case effVendorSpecific:
        return vendorSpecific(index, value, ptr, opt);
    case effCanDo:
        return ptr != nullptr ? canDo(static_cast<const char*>(ptr)) : 0;
    case effGetTailSize:
        return getGetTailSize();
    case effGetParameterProperties:
        return Answer(ptr != nullptr &&
                      getParameterProperties(index, static_cast<VstParameterProperties*>(ptr)));
    case effKeysRequired:
        return Answer(!keysRequired());
    case effGetVstVersion:
        return getVstVersion();
    case effEditKeyDown:
    case effEditKeyUp: {
        if (editor == nullptr)
            return 0;
        VstKeyCode keyCode{};
        keyCode.character = index;
        keyCode.virt = static_cast<unsigned char>(value);
        keyCode.modifier = ModifierBits(opt);
        return Answer(opcode == effEditKeyDown ? editor->onKeyDown(keyCode)
                                               : editor->onKeyUp(keyCode));
    }
    case effSetEditKnobMode:
        return Answer(editor != nullptr && editor->setKnobMode(static_cast<VstInt32>(value)));
    case effGetMidiProgramName:
        return ptr != nullptr ? getMidiProgramName(index, static_cast<MidiProgramName*>(ptr)) : 0;
    case effGetCurrentMidiProgram:
        return ptr != nullptr ? getCurrentMidiProgram(index, static_cast<MidiProgramName*>(ptr))
                              : -1;
    case effGetMidiProgramCategory:
        return ptr != nullptr
                   ? getMidiProgramCategory(index, static_cast<MidiProgramCategory*>(ptr))
                   : 0;
    case effHasMidiProgramsChanged:
        return Answer(hasMidiProgramsChanged(index));
    case effGetMidiKeyName:
        return Answer(ptr != nullptr && getMidiKeyName(index, static_cast<MidiKeyName*>(ptr)));
    case effBeginSetProgram:
        return Answer(beginSetProgram());
    case effEndSetProgram:
        return Answer(endSetProgram());
    case effGetSpeakerArrangement:
        if (value == 0 || ptr == nullptr)
            return 0;
        return Answer(getSpeakerArrangement(reinterpret_cast<VstSpeakerArrangement**>(value),
                                            static_cast<VstSpeakerArrangement**>(ptr)));
    case effShellGetNextPlugin:
        return ptr != nullptr ? getNextShellPlugin(static_cast<char*>(ptr)) : 0;
    case effStartProcess:
        return startProcess();
    case effStopProcess:
        return stopProcess();
    case effSetTotalSampleToProcess:
        return setTotalSampleToProcess(static_cast<VstInt32>(value));
    case effSetPanLaw:
        return Answer(setPanLaw(static_cast<VstInt32>(value), opt));
    case effBeginLoadBank:
        return ptr != nullptr ? beginLoadBank(static_cast<VstPatchChunkInfo*>(ptr)) : 0;
    case effBeginLoadProgram:
        return ptr != nullptr ? beginLoadProgram(static_cast<VstPatchChunkInfo*>(ptr)) : 0;
    case effSetProcessPrecision:
        return Answer(setProcessPrecision(static_cast<VstInt32>(value)));
    case effGetNumMidiInputChannels:
        return getNumMidiInputChannels();
    case effGetNumMidiOutputChannels:
        return getNumMidiOutputChannels();
    default:
        return TwVst2AudioEffect::dispatcher(opcode, index, value, ptr, opt);
    }
}

void TwVst2AudioEffectX::resume() {
    if ((aeffect.flags & effFlagsIsSynth) != 0 || canDo("receiveVstMidiEvent") == 1)
        wantEvents();
}

VstInt32 TwVst2AudioEffectX::processEvents(VstEvents* events) {
    (void)events;
    return 0;
}

bool TwVst2AudioEffectX::canParameterBeAutomated(VstInt32 index) {
    (void)index;
    return true;
}

bool TwVst2AudioEffectX::string2parameter(VstInt32 index, const char* text) {
    (void)index;
    (void)text;
    return false;
}

bool TwVst2AudioEffectX::getProgramNameIndexed(VstInt32 category, VstInt32 index, char* text) {
    (void)category;
    (void)index;
    (void)text;
    return false;
}

bool TwVst2AudioEffectX::copyProgram(VstInt32 destination) {
    (void)destination;
    return false;
}

void TwVst2AudioEffectX::inputConnected(VstInt32 index, bool state) {
    (void)index;
    (void)state;
}

void TwVst2AudioEffectX::outputConnected(VstInt32 index, bool state) {
    (void)index;
    (void)state;
}

bool TwVst2AudioEffectX::getInputProperties(VstInt32 index, VstPinProperties* properties) {
    (void)index;
    (void)properties;
    return false;
}

bool TwVst2AudioEffectX::getOutputProperties(VstInt32 index, VstPinProperties* properties) {
    (void)index;
    (void)properties;
    return false;
}

VstPlugCategory TwVst2AudioEffectX::getPlugCategory() {
    return (aeffect.flags & effFlagsIsSynth) != 0 ? kPlugCategSynth : kPlugCategUnknown;
}

bool TwVst2AudioEffectX::offlineNotify(VstAudioFile* files, VstInt32 numAudioFiles, bool start) {
    (void)files;
    (void)numAudioFiles;
    (void)start;
    return false;
}

bool TwVst2AudioEffectX::offlinePrepare(VstOfflineTask* tasks, VstInt32 count) {
    (void)tasks;
    (void)count;
    return false;
}

bool TwVst2AudioEffectX::offlineRun(VstOfflineTask* tasks, VstInt32 count) {
    (void)tasks;
    (void)count;
    return false;
}

bool TwVst2AudioEffectX::processVariableIo(VstVariableIo* variableIo) {
    (void)variableIo;
    return false;
}

bool TwVst2AudioEffectX::setSpeakerArrangement(VstSpeakerArrangement* input,
                                               VstSpeakerArrangement* output) {
    (void)input;
    (void)output;
    return false;
}

bool TwVst2AudioEffectX::getSpeakerArrangement(VstSpeakerArrangement** input,
                                               VstSpeakerArrangement** output) {
    if (input != nullptr)
        *input = nullptr;
    if (output != nullptr)
        *output = nullptr;
    return false;
}

void TwVst2AudioEffectX::setBlockSizeAndSampleRate(VstInt32 newBlockSize, float newSampleRate) {
    blockSize = newBlockSize;
    sampleRate = newSampleRate;
}

bool TwVst2AudioEffectX::setBypass(bool onOff) {
    (void)onOff;
    return false;
}

bool TwVst2AudioEffectX::getEffectName(char* name) {
    (void)name;
    return false;
}

bool TwVst2AudioEffectX::getVendorString(char* text) {
    (void)text;
    return false;
}

bool TwVst2AudioEffectX::getProductString(char* text) {
    (void)text;
    return false;
}

VstIntPtr TwVst2AudioEffectX::vendorSpecific(VstInt32 index, VstIntPtr value, void* ptr,
                                             float opt) {
    (void)index;
    (void)value;
    (void)ptr;
    (void)opt;
    return 0;
}

VstInt32 TwVst2AudioEffectX::canDo(const char* text) {
    (void)text;
    return 0;
}

bool TwVst2AudioEffectX::getParameterProperties(VstInt32 index,
                                                VstParameterProperties* properties) {
    (void)index;
    (void)properties;
    return false;
}

VstInt32 TwVst2AudioEffectX::getMidiProgramName(VstInt32 channel, MidiProgramName* name) {
    (void)channel;
    (void)name;
    return 0;
}

VstInt32 TwVst2AudioEffectX::getCurrentMidiProgram(VstInt32 channel, MidiProgramName* current) {
    (void)channel;
    (void)current;
    return -1;
}

VstInt32 TwVst2AudioEffectX::getMidiProgramCategory(VstInt32 channel,
                                                    MidiProgramCategory* category) {
    (void)channel;
    (void)category;
    return 0;
}

bool TwVst2AudioEffectX::hasMidiProgramsChanged(VstInt32 channel) {
    (void)channel;
    return false;
}

bool TwVst2AudioEffectX::getMidiKeyName(VstInt32 channel, MidiKeyName* keyName) {
    (void)channel;
    (void)keyName;
    return false;
}

VstInt32 TwVst2AudioEffectX::getNextShellPlugin(char* name) {
    (void)name;
    return 0;
}

bool TwVst2AudioEffectX::setPanLaw(VstInt32 type, float value) {
    (void)type;
    (void)value;
    return false;
}

VstInt32 TwVst2AudioEffectX::beginLoadBank(VstPatchChunkInfo* info) {
    (void)info;
    return 0;
}

VstInt32 TwVst2AudioEffectX::beginLoadProgram(VstPatchChunkInfo* info) {
    (void)info;
    return 0;
}

bool TwVst2AudioEffectX::setProcessPrecision(VstInt32 precision) {
    (void)precision;
    return false;
}

// ---- host calls
// ----------------------------------------------------------------------------------

void TwVst2AudioEffectX::wantEvents(VstInt32 filter) {
    callHost(audioMasterWantMidi, 0, filter);
}

VstTimeInfo* TwVst2AudioEffectX::getTimeInfo(VstInt32 filter) {
    return reinterpret_cast<VstTimeInfo*>(callHost(audioMasterGetTime, 0, filter));
}

bool TwVst2AudioEffectX::sendVstEventsToHost(VstEvents* events) {
    if (events == nullptr)
        return false;
    return callHost(audioMasterProcessEvents, 0, 0, events) == 1;
}

bool TwVst2AudioEffectX::sizeWindow(VstInt32 width, VstInt32 height) {
    return callHost(audioMasterSizeWindow, width, height) != 0;
}

bool TwVst2AudioEffectX::ioChanged() {
    return callHost(audioMasterIOChanged) != 0;
}

bool TwVst2AudioEffectX::updateDisplay() {
    return callHost(audioMasterUpdateDisplay) != 0;
}

bool TwVst2AudioEffectX::beginEdit(VstInt32 index) {
    return callHost(audioMasterBeginEdit, index) != 0;
}

bool TwVst2AudioEffectX::endEdit(VstInt32 index) {
    return callHost(audioMasterEndEdit, index) != 0;
}

VstInt32 TwVst2AudioEffectX::canHostDo(const char* text) {
    if (text == nullptr)
        return 0;
    return static_cast<VstInt32>(callHost(audioMasterCanDo, 0, 0, const_cast<char*>(text)));
}

bool TwVst2AudioEffectX::getHostVendorString(char* text) {
    if (text == nullptr)
        return false;
    text[0] = '\0';
    return callHost(audioMasterGetVendorString, 0, 0, text) != 0;
}

bool TwVst2AudioEffectX::getHostProductString(char* text) {
    if (text == nullptr)
        return false;
    text[0] = '\0';
    return callHost(audioMasterGetProductString, 0, 0, text) != 0;
}

VstInt32 TwVst2AudioEffectX::getHostVendorVersion() {
    return static_cast<VstInt32>(callHost(audioMasterGetVendorVersion));
}

VstIntPtr TwVst2AudioEffectX::hostVendorSpecific(VstInt32 index, VstIntPtr value, void* ptr,
                                                 float opt) {
    return callHost(audioMasterVendorSpecific, index, value, ptr, opt);
}

float TwVst2AudioEffectX::updateSampleRate() {
    const VstIntPtr rate = callHost(audioMasterGetSampleRate);
    if (rate > 0)
        sampleRate = static_cast<float>(rate);
    return sampleRate;
}

VstInt32 TwVst2AudioEffectX::updateBlockSize() {
    const VstIntPtr size = callHost(audioMasterGetBlockSize);
    if (size > 0)
        blockSize = static_cast<VstInt32>(size);
    return blockSize;
}

VstInt32 TwVst2AudioEffectX::getInputLatency() {
    return static_cast<VstInt32>(callHost(audioMasterGetInputLatency));
}

VstInt32 TwVst2AudioEffectX::getOutputLatency() {
    return static_cast<VstInt32>(callHost(audioMasterGetOutputLatency));
}

VstInt32 TwVst2AudioEffectX::getCurrentProcessLevel() {
    return static_cast<VstInt32>(callHost(audioMasterGetCurrentProcessLevel));
}

VstInt32 TwVst2AudioEffectX::getAutomationState() {
    return static_cast<VstInt32>(callHost(audioMasterGetAutomationState));
}

VstInt32 TwVst2AudioEffectX::getHostLanguage() {
    return static_cast<VstInt32>(callHost(audioMasterGetLanguage));
}

void* TwVst2AudioEffectX::getDirectory() {
    return reinterpret_cast<void*>(callHost(audioMasterGetDirectory));
}

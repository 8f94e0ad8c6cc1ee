// TwVst2AudioEffect: the VST 1.0 layer of a plug-in object, owning the AEffect record the host
// holds and the C trampolines that lead from it back into the object.
#include "platform/vst2/audio_effect.h"

#include "foundation/core/report.h"
#include "platform/vst2/text.h"

#include <limits>

// Builds the record that the host calls through and routes each call back into the object. The
// host only sees plain function pointers, so every static trampoline first recovers the object
// with fromAeffect, then runs the matching method inside TwGuardEntry. Opcodes go on to
// dispatcher, which checks some of the arguments and picks a method; many of the methods here are
// neutral defaults that answer zero, empty text or nothing. Calls in the other direction leave
// through callHost. The object lives until the host sends effClose, whose trampoline deletes it.
TwVst2AudioEffect::TwVst2AudioEffect(audioMasterCallback audioMaster, VstInt32 numPrograms,
                                     VstInt32 numParams)
    : audioMaster(audioMaster) {
    // Value initialisation zeroes the whole record, so fields not set below, such as resvd1,
    // initialDelay and future, start at zero.
    aeffect = AEffect{};
    aeffect.magic = kEffectMagic;
    aeffect.dispatcher = &dispatchEffectClass;
    aeffect.process = &processClass;
    aeffect.setParameter = &setParameterClass;
    aeffect.getParameter = &getParameterClass;
    aeffect.numPrograms = numPrograms;
    aeffect.numParams = numParams;
    aeffect.numInputs = 1;
    aeffect.numOutputs = 2;
    aeffect.flags = effFlagsCanReplacing;
    aeffect.ioRatio = 1.0f;
    // Stored as a TwVst2AudioEffect pointer, the same type fromAeffect casts back to. The round
    // trip through void* needs that exact match, above all when a derived class has several bases.
    aeffect.object = this;
    aeffect.uniqueID = kTwVst2DefaultUniqueID;
    aeffect.version = 1;
    aeffect.processReplacing = &processClassReplacing;
    aeffect.processDoubleReplacing = &processClassDoubleReplacing;
}

TwVst2AudioEffect::~TwVst2AudioEffect() {
    delete editor;
    editor = nullptr;
}

VstIntPtr TwVst2AudioEffect::dispatcher(VstInt32 opcode, VstInt32 index, VstIntPtr value, void* ptr,
                                        float opt) {
    switch (opcode) {
    case effOpen:
        open();
        return 0;
    // Only runs close(); the deletion belongs to dispatchEffectClass, so calling this method
    // directly with effClose leaves the object alive.
    case effClose:
        close();
        return 0;
    case effSetProgram:
        // Valid programs run from 0 to numPrograms - 1: with 16 programs, 15 is selected and 16 is
        // ignored. With none, every value is ignored. The host gets 0 either way.
        if (value >= 0 && value < aeffect.numPrograms)
            setProgram(static_cast<VstInt32>(value));
        return 0;
    case effGetProgram:
        return getProgram();
    case effSetProgramName:
        if (ptr != nullptr)
            setProgramName(static_cast<const char*>(ptr));
        return 0;
    case effGetProgramName:
        if (ptr != nullptr)
            getProgramName(static_cast<char*>(ptr));
        return 0;
    // For the three parameter texts only the buffer pointer is checked. The index arrives as the
    // host sent it, so an override must check it against its own parameter range.
    case effGetParamLabel:
        if (ptr != nullptr)
            getParameterLabel(index, static_cast<char*>(ptr));
        return 0;
    case effGetParamDisplay:
        if (ptr != nullptr)
            getParameterDisplay(index, static_cast<char*>(ptr));
        return 0;
    case effGetParamName:
        if (ptr != nullptr)
            getParameterName(index, static_cast<char*>(ptr));
        return 0;
    // The rate travels in the float argument, while the block size below travels in value.
    case effSetSampleRate:
        setSampleRate(opt);
        return 0;
    case effSetBlockSize:
        setBlockSize(static_cast<VstInt32>(value));
        return 0;
    case effMainsChanged:
        if (value == 0)
            suspend();
        else
            resume();
        return 0;
    case effEditGetRect:
        if (editor == nullptr || ptr == nullptr)
            return 0;
        // The host passes the address of a pointer, not a rectangle to fill, so the rectangle
        // handed out must outlive this call.
        return editor->getRect(static_cast<ERect**>(ptr)) ? 1 : 0;
    case effEditOpen:
        if (editor == nullptr)
            return 0;
        return editor->open(ptr) ? 1 : 0;
    case effEditClose:
        if (editor != nullptr)
            editor->close();
        return 0;
    case effEditIdle:
        if (editor != nullptr)
            editor->idle();
        return 0;
    case effIdentify:
        return kTwVst2IdentifyAnswer;
    case effGetChunk:
        if (ptr == nullptr)
            return 0;
        // A nonzero index asks for the current preset, zero for the whole bank. The method stores
        // the address of its data through ptr and returns the byte count, so the data must stay
        // valid after the return.
        return getChunk(static_cast<void**>(ptr), index != 0);
    case effSetChunk:
        // A byte count that is negative, beyond 32 bits or without data is refused.
        if (value < 0 || value > std::numeric_limits<VstInt32>::max() ||
            (ptr == nullptr && value != 0))
            return 0;
        // The cast cannot change the size here: 2147483647 still passes, while 2147483648, which
        // would turn negative in 32 bits, was refused above. Null data with size 0 does reach
        // setChunk.
        return setChunk(ptr, static_cast<VstInt32>(value), index != 0);
    default:
        return 0;
    }
}

void TwVst2AudioEffect::setProgramName(const char* name) {
    (void)name;
}

void TwVst2AudioEffect::getProgramName(char* name) {
    TwVst2CopyString(name, "", kTwVst2ProgramNameChars);
}

void TwVst2AudioEffect::getParameterLabel(VstInt32 index, char* label) {
    (void)index;
    TwVst2CopyString(label, "", kTwVst2ParameterTextChars);
}

void TwVst2AudioEffect::getParameterDisplay(VstInt32 index, char* text) {
    (void)index;
    TwVst2CopyString(text, "", kTwVst2ParameterTextChars);
}

void TwVst2AudioEffect::getParameterName(VstInt32 index, char* text) {
    (void)index;
    TwVst2CopyString(text, "", kTwVst2ParameterTextChars);
}

// Answers zero bytes and leaves *data unwritten, so the size has to be looked at before the
// pointer.
VstInt32 TwVst2AudioEffect::getChunk(void** data, bool isPreset) {
    (void)data;
    (void)isPreset;
    return 0;
}

VstInt32 TwVst2AudioEffect::setChunk(void* data, VstInt32 byteSize, bool isPreset) {
    (void)data;
    (void)byteSize;
    (void)isPreset;
    return 0;
}

void TwVst2AudioEffect::setParameter(VstInt32 index, float value) {
    (void)index;
    (void)value;
}

float TwVst2AudioEffect::getParameter(VstInt32 index) {
    (void)index;
    return 0.0f;
}

// For changes that start in the plug-in. The value is applied first, so a host that reads the
// parameter back during the notification finds the new one.
void TwVst2AudioEffect::setParameterAutomated(VstInt32 index, float value) {
    setParameter(index, value);
    callHost(audioMasterAutomate, index, 0, nullptr, value);
}

void TwVst2AudioEffect::process(float** inputs, float** outputs, VstInt32 sampleFrames) {
    (void)inputs;
    (void)outputs;
    (void)sampleFrames;
}

// Leaves the outputs as they were. The constructor does not set effFlagsCanDoubleReplacing; a
// class that sets it must override this method.
void TwVst2AudioEffect::processDoubleReplacing(double** inputs, double** outputs,
                                               VstInt32 sampleFrames) {
    (void)inputs;
    (void)outputs;
    (void)sampleFrames;
}

// A zero answer, from an old host or from callHost without a callback, is reported as version 1;
// 2400 is passed on as it is.
VstInt32 TwVst2AudioEffect::getMasterVersion() {
    const VstIntPtr version = callHost(audioMasterVersion);
    return version == 0 ? 1 : static_cast<VstInt32>(version);
}

VstInt32 TwVst2AudioEffect::getCurrentUniqueId() {
    return static_cast<VstInt32>(callHost(audioMasterCurrentId));
}

void TwVst2AudioEffect::masterIdle() {
    callHost(audioMasterIdle);
}

// The object takes ownership: the destructor deletes the current editor, so it must come from new.
// The flag follows the pointer, and passing null withdraws the editor from the host's view.
void TwVst2AudioEffect::setEditor(TwVst2Editor* newEditor) {
    editor = newEditor;
    setFlag(effFlagsHasEditor, newEditor != nullptr);
}

VstIntPtr TwVst2AudioEffect::callHost(VstInt32 opcode, VstInt32 index, VstIntPtr value, void* ptr,
                                      float opt) {
    if (audioMaster == nullptr)
        return 0;
    return audioMaster(&aeffect, opcode, index, value, ptr, opt);
}

// Null means the call must be dropped: no record, a wrong magic, or no object behind it.
TwVst2AudioEffect* TwVst2AudioEffect::fromAeffect(AEffect* effect) noexcept {
    if (effect == nullptr || effect->magic != kEffectMagic || effect->object == nullptr)
        return nullptr;
    return static_cast<TwVst2AudioEffect*>(effect->object);
}

VstIntPtr TwVst2AudioEffect::dispatchEffectClass(AEffect* effect, VstInt32 opcode, VstInt32 index,
                                                 VstIntPtr value, void* ptr, float opt) {
    TwVst2AudioEffect* object = fromAeffect(effect);
    if (object == nullptr)
        return 0;
    if (opcode == effClose) {
        // The host is done with the instance whatever close() does.
        TwGuardEntry("TwVst2AudioEffect::dispatcher",
                     [&] { object->dispatcher(opcode, index, value, ptr, opt); });
        // The record is a member of the object, so this write has to come before the delete.
        // Afterwards the host's effect pointer is dangling and must not be used again.
        effect->object = nullptr;
        delete object;
        return 1;
    }
    return TwGuardEntry(
        "TwVst2AudioEffect::dispatcher",
        [&] { return object->dispatcher(opcode, index, value, ptr, opt); }, VstIntPtr{0});
}

float TwVst2AudioEffect::getParameterClass(AEffect* effect, VstInt32 index) {
    TwVst2AudioEffect* object = fromAeffect(effect);
    if (object == nullptr)
        return 0.0f;
    return TwGuardEntry(
        "TwVst2AudioEffect::getParameter", [&] { return object->getParameter(index); }, 0.0f);
}

void TwVst2AudioEffect::setParameterClass(AEffect* effect, VstInt32 index, float value) {
    if (TwVst2AudioEffect* object = fromAeffect(effect))
        TwGuardEntry("TwVst2AudioEffect::setParameter",
                     [&] { object->setParameter(index, value); });
}

void TwVst2AudioEffect::processClass(AEffect* effect, float** inputs, float** outputs,
                                     VstInt32 sampleFrames) {
    if (TwVst2AudioEffect* object = fromAeffect(effect))
        TwGuardEntry("TwVst2AudioEffect::process",
                     [&] { object->process(inputs, outputs, sampleFrames); });
}

void TwVst2AudioEffect::processClassReplacing(AEffect* effect, float** inputs, float** outputs,
                                              VstInt32 sampleFrames) {
    if (TwVst2AudioEffect* object = fromAeffect(effect))
        TwGuardEntry("TwVst2AudioEffect::processReplacing",
                     [&] { object->processReplacing(inputs, outputs, sampleFrames); });
}

void TwVst2AudioEffect::processClassDoubleReplacing(AEffect* effect, double** inputs,
                                                    double** outputs, VstInt32 sampleFrames) {
    if (TwVst2AudioEffect* object = fromAeffect(effect))
        TwGuardEntry("TwVst2AudioEffect::processDoubleReplacing",
                     [&] { object->processDoubleReplacing(inputs, outputs, sampleFrames); });
}

// The VST 2.4 records passed through the dispatcher and the host callback (events, time
// information, pins, parameters, speakers, keys, rectangles) and their enumerations, with the
// x86_64 layouts checked at compile time.
#pragma once

#include "platform/vst2/aeffect.h"

// Records the plug-in only passes on by pointer; their layouts are not used by this layer.
struct VstAudioFile;
struct VstOfflineTask;
struct VstVariableIo;
struct VstFileSelect;
struct MidiProgramName;
struct MidiProgramCategory;
struct MidiKeyName;

// ---------------------------------------------------------------------------------------------
// Small enumerations

// Answer of effGetPlugCategory.
enum VstPlugCategory : VstInt32 {
    // Values run from 0 without gaps and cross to the host as bare numbers, so a name inserted in
    // the middle would change the meaning of every later one.
    kPlugCategUnknown = 0,
    kPlugCategEffect,
    kPlugCategSynth,
    kPlugCategAnalysis,
    kPlugCategMastering,
    kPlugCategSpacializer,
    kPlugCategRoomFx,
    kPlugSurroundFx,
    kPlugCategRestoration,
    kPlugCategOfflineProcess,
    kPlugCategShell,
    kPlugCategGenerator,
    // One past the last category, hence 12 for the values 0..11: a bound, not an answer to give.
    kPlugCategMaxCount,
};
static_assert(kPlugSurroundFx == 7 && kPlugCategMaxCount == 12);

// The type tells which record a VstEvent pointer really leads to: read it through the common head
// first, then cast to VstMidiEvent or VstMidiSysexEvent.
enum VstEventTypes : VstInt32 {
    kVstMidiType = 1,
    // The deprecated names hold their places in the count; without these four, kVstSysExType would
    // fall from 6 to 2 and sysex events would no longer be recognised.
    kVstAudioType,     // deprecated
    kVstVideoType,     // deprecated
    kVstParameterType, // deprecated
    kVstTriggerType,   // deprecated
    kVstSysExType,
};
static_assert(kVstSysExType == 6);

// Set for an event played live, as opposed to one played back from a sequencer track.
enum VstMidiEventFlags : VstInt32 { kVstMidiEventIsRealtime = 1 };

// Argument of effSetProcessPrecision.
enum VstProcessPrecision : VstInt32 { kVstProcessPrecision32 = 0, kVstProcessPrecision64 = 1 };

// Answer of audioMasterGetCurrentProcessLevel.
enum VstProcessLevels : VstInt32 {
    // 0 is also what a host callback answers for an opcode it does not support, so both cases read
    // as unknown.
    kVstProcessLevelUnknown = 0,
    kVstProcessLevelUser,     // GUI thread
    kVstProcessLevelRealtime, // audio thread
    kVstProcessLevelPrefetch,
    kVstProcessLevelOffline,
};

// Answer of audioMasterGetAutomationState.
enum VstAutomationStates : VstInt32 {
    // As with the process level, a host that does not know the opcode answers 0 and so lands here.
    kVstAutomationUnsupported = 0,
    kVstAutomationOff,
    kVstAutomationRead,
    kVstAutomationWrite,
    kVstAutomationReadWrite,
};

// Answer of audioMasterGetLanguage.
enum VstHostLanguage : VstInt32 {
    // Counting starts at 1, so an answer of 0 matches no language and needs a fallback in the
    // caller.
    kVstLangEnglish = 1,
    kVstLangGerman,
    kVstLangFrench,
    kVstLangItalian,
    kVstLangSpanish,
    kVstLangJapanese,
};

// Argument of effSetPanLaw.
enum VstPanLawType : VstInt32 { kLinearPanLaw = 0, kEqualPowerPanLaw = 1 };

// Argument of effSetEditKnobMode.
enum TwVst2KnobMode : VstInt32 {
    kTwVst2KnobModeCircular = 0,
    kTwVst2KnobModeCircularRelative = 1,
    kTwVst2KnobModeLinear = 2,
};

// VstTimeInfo::smpteFrameRate.
enum VstSmpteFrameRate : VstInt32 {
    // Values are written out because they jump from 7 to 10; a table indexed by them needs entries
    // for the unused 8 and 9.
    kVstSmpte24fps = 0,
    kVstSmpte25fps = 1,
    kVstSmpte2997fps = 2,
    kVstSmpte30fps = 3,
    // The dfps names are drop-frame timecode: frame numbers are skipped at times, while no picture
    // frame is lost.
    kVstSmpte2997dfps = 4,
    kVstSmpte30dfps = 5,
    kVstSmpteFilm16mm = 6,
    kVstSmpteFilm35mm = 7,
    kVstSmpte239fps = 10,
    kVstSmpte249fps = 11,
    kVstSmpte599fps = 12,
    kVstSmpte60fps = 13,
};

// ---------------------------------------------------------------------------------------------
// Time information (audioMasterGetTime). Only the host writes it; it stays valid for the block.

enum VstTimeInfoFlags : VstInt32 {
    // The low bits describe the transport. Bits 4 and 5 have no name here, so the automation bits
    // resume at 1 << 6 = 64.
    kVstTransportChanged = 1 << 0,
    kVstTransportPlaying = 1 << 1,
    kVstTransportCycleActive = 1 << 2,
    kVstTransportRecording = 1 << 3,
    kVstAutomationWriting = 1 << 6,
    kVstAutomationReading = 1 << 7,
    // From here on each bit vouches for fields of VstTimeInfo, and a field whose bit is clear must
    // not be used. The same bits form the request mask passed as the value of audioMasterGetTime,
    // so ask for what is needed and still test the answer.
    kVstNanosValid = 1 << 8,
    kVstPpqPosValid = 1 << 9,
    kVstTempoValid = 1 << 10,
    kVstBarsValid = 1 << 11,
    // Covers both cycleStartPos and cycleEndPos; likewise kVstTimeSigValid covers numerator and
    // denominator, and kVstSmpteValid covers smpteOffset and smpteFrameRate.
    kVstCyclePosValid = 1 << 12,
    kVstTimeSigValid = 1 << 13,
    kVstSmpteValid = 1 << 14,
    kVstClockValid = 1 << 15,
};

// Eight doubles (64 bytes) followed by six 32-bit integers (24 bytes) give 88 bytes with no
// padding. A field added between the integers would shift flags, and with it the validity of
// everything else.
struct VstTimeInfo {
    double samplePos;     // always valid
    double sampleRate;    // always valid
    double nanoSeconds;   // system time
    // With a constant 120 quarter notes per minute at 48000 Hz, a quarter note lasts 24000
    // samples, so a samplePos of 48000 counted from the song start corresponds to 2.0.
    double ppqPos;        // quarter notes
    double tempo;         // quarter notes per minute
    // Position of the last bar line, not a bar number: in 4/4 with ppqPos 5.5 it is 4.0, so the
    // playhead is 1.5 quarter notes into the bar.
    double barStartPos;   // quarter notes
    double cycleStartPos; // quarter notes
    double cycleEndPos;   // quarter notes
    VstInt32 timeSigNumerator;
    // A bar lasts numerator * 4 / denominator quarter notes: 4 in 4/4, but 3 in 6/8. Divide only
    // when kVstTimeSigValid is set.
    VstInt32 timeSigDenominator;
    // 80 units make one frame, so 200 means 2.5 frames.
    VstInt32 smpteOffset;        // 1/80 frame
    VstInt32 smpteFrameRate;     // VstSmpteFrameRate
    // At 120 quarter notes per minute and 48000 Hz, clocks are 24000 / 24 = 1000 samples apart.
    // The value may be negative, since it refers to the nearest clock.
    VstInt32 samplesToNextClock; // 24 clocks per quarter note
    VstInt32 flags;              // VstTimeInfoFlags
};

// Host and plug-in are built separately and share these bytes through a pointer. A changed type,
// order or packing would otherwise go unnoticed until wrong values were read, so the layout
// assertions stop the build instead.
static_assert(sizeof(VstTimeInfo) == 88 && alignof(VstTimeInfo) == 8);
static_assert(offsetof(VstTimeInfo, samplePos) == 0);
static_assert(offsetof(VstTimeInfo, sampleRate) == 8);
static_assert(offsetof(VstTimeInfo, nanoSeconds) == 16);
static_assert(offsetof(VstTimeInfo, ppqPos) == 24);
static_assert(offsetof(VstTimeInfo, tempo) == 32);
static_assert(offsetof(VstTimeInfo, barStartPos) == 40);
static_assert(offsetof(VstTimeInfo, cycleStartPos) == 48);
static_assert(offsetof(VstTimeInfo, cycleEndPos) == 56);
static_assert(offsetof(VstTimeInfo, timeSigNumerator) == 64);
static_assert(offsetof(VstTimeInfo, timeSigDenominator) == 68);
static_assert(offsetof(VstTimeInfo, smpteOffset) == 72);
static_assert(offsetof(VstTimeInfo, smpteFrameRate) == 76);
static_assert(offsetof(VstTimeInfo, samplesToNextClock) == 80);
static_assert(offsetof(VstTimeInfo, flags) == 84);

// ---------------------------------------------------------------------------------------------
// Events

// The generic event head; byteSize is the record size minus 8 (MIDI senders put 32).
struct VstEvent {
    VstInt32 type; // VstEventTypes
    // By the minus-8 rule a 32-byte record would say 24, yet MIDI senders put 32. Choose the
    // record by type and do not use this number to step through memory.
    VstInt32 byteSize;
    // 0 is the first sample of the block, so an event with 64 takes effect 64 samples into it.
    VstInt32 deltaFrames; // sample offset in the block
    VstInt32 flags;
    // Stands for whatever follows the head. A VstMidiEvent fits in these 16 bytes, but a
    // VstMidiSysexEvent is 48 bytes long, so copying one as a VstEvent would cut off sysexDump at
    // offset 32.
    char data[16];
};

static_assert(sizeof(VstEvent) == 32 && alignof(VstEvent) == 4);
static_assert(offsetof(VstEvent, type) == 0);
static_assert(offsetof(VstEvent, byteSize) == 4);
static_assert(offsetof(VstEvent, deltaFrames) == 8);
static_assert(offsetof(VstEvent, flags) == 12);
static_assert(offsetof(VstEvent, data) == 16);

// A list of events. Declared with 2 pointers but holds numEvents of them: a list of n events
// takes TwVst2EventsByteSize(n) bytes.
struct VstEvents {
    // Four bytes of padding follow, because reserved is 8 bytes wide on x86_64 and must start at
    // offset 8.
    VstInt32 numEvents;
    VstIntPtr reserved; // 0
    // Holds addresses, not events: the records lie elsewhere and may differ in size, so go through
    // the pointers one by one up to numEvents.
    VstEvent* events[2];
};

static_assert(sizeof(VstEvents) == 32 && alignof(VstEvents) == 8);
static_assert(offsetof(VstEvents, numEvents) == 0);
static_assert(offsetof(VstEvents, reserved) == 8);
static_assert(offsetof(VstEvents, events) == 16);

// Bytes of a VstEvents list holding `count` event pointers: 16 + 8 * count, at least the 32 of
// the declared record.
constexpr std::size_t TwVst2EventsByteSize(std::size_t count) noexcept {
    // Counts from the offset of the array, not from sizeof(VstEvents), which already includes two
    // pointers: 5 events take 16 + 5 * 8 = 56 bytes.
    const std::size_t size = offsetof(VstEvents, events) + count * sizeof(VstEvent*);
    // 0 and 1 events would give 16 and 24 bytes; raising them to 32 keeps the block large enough
    // to be used as a whole VstEvents.
    return size < sizeof(VstEvents) ? sizeof(VstEvents) : size;
}

// Begins with the same four fields as VstEvent and has the same 32 bytes, which is what lets it
// travel in a VstEvents list by a cast pointer.
struct VstMidiEvent {
    VstInt32 type;     // kVstMidiType
    VstInt32 byteSize; // 32
    VstInt32 deltaFrames;
    VstInt32 flags;      // VstMidiEventFlags
    VstInt32 noteLength; // samples, 0 = unknown
    VstInt32 noteOffset; // samples into the note
    // Plain char is signed on x86_64, so a status byte of 0x90 reads as -112. Convert to unsigned
    // char before masking or comparing.
    char midiData[4];    // status, data 1, data 2, 0
    char detune;         // -64..63 cents
    char noteOffVelocity;
    char reserved1;
    char reserved2;
};

static_assert(sizeof(VstMidiEvent) == 32 && alignof(VstMidiEvent) == 4);
static_assert(offsetof(VstMidiEvent, type) == 0);
static_assert(offsetof(VstMidiEvent, byteSize) == 4);
static_assert(offsetof(VstMidiEvent, deltaFrames) == 8);
static_assert(offsetof(VstMidiEvent, flags) == 12);
static_assert(offsetof(VstMidiEvent, noteLength) == 16);
static_assert(offsetof(VstMidiEvent, noteOffset) == 20);
static_assert(offsetof(VstMidiEvent, midiData) == 24);
static_assert(offsetof(VstMidiEvent, detune) == 28);
static_assert(offsetof(VstMidiEvent, noteOffVelocity) == 29);
static_assert(offsetof(VstMidiEvent, reserved1) == 30);
static_assert(offsetof(VstMidiEvent, reserved2) == 31);

// Shares only the 16-byte head with VstEvent and is longer than it, so check type before reading
// further.
struct VstMidiSysexEvent {
    VstInt32 type; // kVstSysExType
    VstInt32 byteSize;
    VstInt32 deltaFrames;
    VstInt32 flags;
    // The only length of the dump: the data is raw bytes, so it cannot be measured as a text.
    // Padding fills offsets 20..23 before resvd1.
    VstInt32 dumpBytes;
    VstIntPtr resvd1;
    // Points outside the record, so a copied record still refers to the same bytes. To keep a dump
    // beyond the call, copy dumpBytes bytes as well.
    char* sysexDump;
    VstIntPtr resvd2;
};

static_assert(sizeof(VstMidiSysexEvent) == 48 && alignof(VstMidiSysexEvent) == 8);
static_assert(offsetof(VstMidiSysexEvent, type) == 0);
static_assert(offsetof(VstMidiSysexEvent, byteSize) == 4);
static_assert(offsetof(VstMidiSysexEvent, deltaFrames) == 8);
static_assert(offsetof(VstMidiSysexEvent, flags) == 12);
static_assert(offsetof(VstMidiSysexEvent, dumpBytes) == 16);
static_assert(offsetof(VstMidiSysexEvent, resvd1) == 24);
static_assert(offsetof(VstMidiSysexEvent, sysexDump) == 32);
static_assert(offsetof(VstMidiSysexEvent, resvd2) == 40);

// ---------------------------------------------------------------------------------------------
// Speakers and pins

enum VstSpeakerArrangementType : VstInt32 {
    // Both special cases are negative, so test for them before using an arrangement as a table
    // index.
    kSpeakerArrUserDefined = -2,
    kSpeakerArrEmpty = -1,
    kSpeakerArrMono = 0,
    kSpeakerArrStereo,
    kSpeakerArrStereoSurround,
    kSpeakerArrStereoCenter,
    kSpeakerArrStereoSide,
    kSpeakerArrStereoCLfe,
    kSpeakerArr30Cine,
    kSpeakerArr30Music,
    kSpeakerArr31Cine,
    kSpeakerArr31Music,
    kSpeakerArr40Cine,
    kSpeakerArr40Music,
    kSpeakerArr41Cine,
    kSpeakerArr41Music,
    kSpeakerArr50,
    // The value is a position in this list, not a channel count: 5.1 is 15 here but has six
    // channels.
    kSpeakerArr51,
    kSpeakerArr60Cine,
    kSpeakerArr60Music,
    kSpeakerArr61Cine,
    kSpeakerArr61Music,
    kSpeakerArr70Cine,
    kSpeakerArr70Music,
    kSpeakerArr71Cine,
    kSpeakerArr71Music,
    kSpeakerArr80Cine,
    kSpeakerArr80Music,
    kSpeakerArr81Cine,
    kSpeakerArr81Music,
    kSpeakerArr102,
    // Counts the arrangements from kSpeakerArrMono on, so indices 0..28 are valid; the two
    // negative values are not included.
    kNumSpeakerArr,
};
static_assert(kSpeakerArr50 == 14 && kSpeakerArr80Music == 25 && kNumSpeakerArr == 29);

// VstSpeakerProperties::type. User-defined speakers are the negatives -1 .. -32.
enum VstSpeakerType : VstInt32 {
    // The largest 32-bit value stays clear of both the named speakers and the negative
    // user-defined ones. The next name needs its explicit 0, since counting on from here would
    // overflow.
    kSpeakerUndefined = 0x7FFFFFFF,
    kSpeakerM = 0,
    kSpeakerL,
    kSpeakerR,
    kSpeakerC,
    kSpeakerLfe,
    kSpeakerLs,
    kSpeakerRs,
    kSpeakerLc,
    kSpeakerRc,
    kSpeakerS,
    // A second name for the same value 9, so a switch can list only one of the two. Counting goes
    // on at 10 after it.
    kSpeakerCs = kSpeakerS,
    kSpeakerSl,
    kSpeakerSr,
    kSpeakerTm,
    kSpeakerTfl,
    kSpeakerTfc,
    kSpeakerTfr,
    kSpeakerTrl,
    kSpeakerTrc,
    kSpeakerTrr,
    kSpeakerLfe2,
};
static_assert(kSpeakerSl == 10 && kSpeakerLfe2 == 19);

// User-defined speaker type n (1..32).
constexpr VstInt32 TwVst2UserSpeakerType(int n) noexcept {
    // 1 gives -1 and 32 gives -32. The caller keeps n in range: 0 would come out as kSpeakerM.
    return -n;
}

struct VstSpeakerProperties {
    float azimuth;   // radians, -pi..pi; 10.0 for the LFE
    float elevation; // radians
    float radius;
    float reserved;
    char name[kVstMaxNameLen];
    VstInt32 type; // VstSpeakerType
    // Padding that keeps the record at 112 bytes; that size is also the step between speakers in
    // VstSpeakerArrangement.
    char future[28];
};

static_assert(sizeof(VstSpeakerProperties) == 112 && alignof(VstSpeakerProperties) == 4);
static_assert(offsetof(VstSpeakerProperties, azimuth) == 0);
static_assert(offsetof(VstSpeakerProperties, elevation) == 4);
static_assert(offsetof(VstSpeakerProperties, radius) == 8);
static_assert(offsetof(VstSpeakerProperties, reserved) == 12);
static_assert(offsetof(VstSpeakerProperties, name) == 16);
static_assert(offsetof(VstSpeakerProperties, type) == 80);
static_assert(offsetof(VstSpeakerProperties, future) == 84);

// Declared with 8 speakers, but hosts size the array by numChannels: read only numChannels
// entries and never copy the record by value.
struct VstSpeakerArrangement {
    VstInt32 type; // VstSpeakerArrangementType
    VstInt32 numChannels;
    // Speaker i starts at offset 8 + 112 * i. A stereo record may therefore end after 232 bytes,
    // although sizeof says 904.
    VstSpeakerProperties speakers[8];
};

static_assert(sizeof(VstSpeakerArrangement) == 904 && alignof(VstSpeakerArrangement) == 4);
static_assert(offsetof(VstSpeakerArrangement, type) == 0);
static_assert(offsetof(VstSpeakerArrangement, numChannels) == 4);
static_assert(offsetof(VstSpeakerArrangement, speakers) == 8);

enum VstPinPropertiesFlags : VstInt32 {
    kVstPinIsActive = 1 << 0,
    kVstPinIsStereo = 1 << 1,   // first of a stereo pair
    kVstPinUseSpeaker = 1 << 2, // arrangementType is valid
};

struct VstPinProperties {
    char label[kVstMaxLabelLen];
    VstInt32 flags;           // VstPinPropertiesFlags
    // Means something only with kVstPinUseSpeaker in flags; without it a 0 here would be mistaken
    // for mono.
    VstInt32 arrangementType; // VstSpeakerArrangementType
    char shortLabel[kVstMaxShortLabelLen];
    char future[48];
};

static_assert(sizeof(VstPinProperties) == 128 && alignof(VstPinProperties) == 4);
static_assert(offsetof(VstPinProperties, label) == 0);
static_assert(offsetof(VstPinProperties, flags) == 64);
static_assert(offsetof(VstPinProperties, arrangementType) == 68);
static_assert(offsetof(VstPinProperties, shortLabel) == 72);
static_assert(offsetof(VstPinProperties, future) == 80);

// ---------------------------------------------------------------------------------------------
// Parameters and presets

enum VstParameterFlags : VstInt32 {
    // Apart from the switch and ramp bits, each bit says that a group of fields in
    // VstParameterProperties is filled in; a host may ignore fields whose bit is missing.
    kVstParameterIsSwitch = 1 << 0,
    // Covers minInteger and maxInteger.
    kVstParameterUsesIntegerMinMax = 1 << 1,
    // Covers the three float steps; kVstParameterUsesIntStep does the same for stepInteger and
    // largeStepInteger.
    kVstParameterUsesFloatStep = 1 << 2,
    kVstParameterUsesIntStep = 1 << 3,
    kVstParameterSupportsDisplayIndex = 1 << 4,
    // Covers category, numParametersInCategory and categoryLabel together.
    kVstParameterSupportsDisplayCategory = 1 << 5,
    kVstParameterCanRamp = 1 << 6,
};

struct VstParameterProperties {
    float stepFloat;
    float smallStepFloat;
    float largeStepFloat;
    char label[kVstMaxLabelLen];
    VstInt32 flags; // VstParameterFlags
    VstInt32 minInteger;
    VstInt32 maxInteger;
    VstInt32 stepInteger;
    VstInt32 largeStepInteger;
    char shortLabel[kVstMaxShortLabelLen];
    // Four 16-bit fields fill offsets 104..111 exactly, so categoryLabel follows at 112 without
    // padding.
    VstInt16 displayIndex;
    VstInt16 category; // 0 = none, else 1-based
    VstInt16 numParametersInCategory;
    VstInt16 reserved;
    char categoryLabel[kVstMaxCategLabelLen];
    char future[16];
};

static_assert(sizeof(VstParameterProperties) == 152 && alignof(VstParameterProperties) == 4);
static_assert(offsetof(VstParameterProperties, stepFloat) == 0);
static_assert(offsetof(VstParameterProperties, smallStepFloat) == 4);
static_assert(offsetof(VstParameterProperties, largeStepFloat) == 8);
static_assert(offsetof(VstParameterProperties, label) == 12);
static_assert(offsetof(VstParameterProperties, flags) == 76);
static_assert(offsetof(VstParameterProperties, minInteger) == 80);
static_assert(offsetof(VstParameterProperties, maxInteger) == 84);
static_assert(offsetof(VstParameterProperties, stepInteger) == 88);
static_assert(offsetof(VstParameterProperties, largeStepInteger) == 92);
static_assert(offsetof(VstParameterProperties, shortLabel) == 96);
static_assert(offsetof(VstParameterProperties, displayIndex) == 104);
static_assert(offsetof(VstParameterProperties, category) == 106);
static_assert(offsetof(VstParameterProperties, numParametersInCategory) == 108);
static_assert(offsetof(VstParameterProperties, reserved) == 110);
static_assert(offsetof(VstParameterProperties, categoryLabel) == 112);
static_assert(offsetof(VstParameterProperties, future) == 136);

// Argument of effBeginLoadBank / effBeginLoadProgram.
struct VstPatchChunkInfo {
    VstInt32 version;
    // Lets the plug-in turn down data saved by a different plug-in before any of it is loaded.
    VstInt32 pluginUniqueID;
    VstInt32 pluginVersion;
    // Programs with effBeginLoadBank, parameters with effBeginLoadProgram.
    VstInt32 numElements; // programs or parameters
    char future[48];
};

static_assert(sizeof(VstPatchChunkInfo) == 64 && alignof(VstPatchChunkInfo) == 4);
static_assert(offsetof(VstPatchChunkInfo, version) == 0);
static_assert(offsetof(VstPatchChunkInfo, pluginUniqueID) == 4);
static_assert(offsetof(VstPatchChunkInfo, pluginVersion) == 8);
static_assert(offsetof(VstPatchChunkInfo, numElements) == 12);
static_assert(offsetof(VstPatchChunkInfo, future) == 16);

// ---------------------------------------------------------------------------------------------
// Editor: rectangle and keys

// The editor's size (effEditGetRect); the plug-in keeps the record, the host reads it.
struct ERect {
    // Vertical comes before horizontal, so an editor 400 wide and 300 high is {0, 0, 300, 400}.
    // Width is right - left and height is bottom - top.
    VstInt16 top;
    VstInt16 left;
    VstInt16 bottom;
    VstInt16 right;
};

static_assert(sizeof(ERect) == 8 && alignof(ERect) == 2);
static_assert(offsetof(ERect, top) == 0);
static_assert(offsetof(ERect, left) == 2);
static_assert(offsetof(ERect, bottom) == 4);
static_assert(offsetof(ERect, right) == 6);

enum VstVirtualKey : unsigned char {
    // Starts at 1, leaving 0 for a key without a virtual code. These are not the Windows VK_
    // numbers (VK_BACK is 8 there), so system key codes need translating.
    VKEY_BACK = 1,
    VKEY_TAB,
    VKEY_CLEAR,
    VKEY_RETURN,
    VKEY_PAUSE,
    VKEY_ESCAPE,
    VKEY_SPACE,
    VKEY_NEXT,
    VKEY_END,
    VKEY_HOME,
    VKEY_LEFT,
    VKEY_UP,
    VKEY_RIGHT,
    VKEY_DOWN,
    VKEY_PAGEUP,
    VKEY_PAGEDOWN,
    VKEY_SELECT,
    VKEY_PRINT,
    VKEY_ENTER,
    VKEY_SNAPSHOT,
    VKEY_INSERT,
    VKEY_DELETE,
    VKEY_HELP,
    // The ten digits are consecutive, so virt - VKEY_NUMPAD0 gives the digit: 31 - 24 = 7.
    VKEY_NUMPAD0,
    VKEY_NUMPAD1,
    VKEY_NUMPAD2,
    VKEY_NUMPAD3,
    VKEY_NUMPAD4,
    VKEY_NUMPAD5,
    VKEY_NUMPAD6,
    VKEY_NUMPAD7,
    VKEY_NUMPAD8,
    VKEY_NUMPAD9,
    VKEY_MULTIPLY,
    VKEY_ADD,
    VKEY_SEPARATOR,
    VKEY_SUBTRACT,
    VKEY_DECIMAL,
    VKEY_DIVIDE,
    // F1 to F12 are consecutive too, 40..51, so F5 is 44.
    VKEY_F1,
    VKEY_F2,
    VKEY_F3,
    VKEY_F4,
    VKEY_F5,
    VKEY_F6,
    VKEY_F7,
    VKEY_F8,
    VKEY_F9,
    VKEY_F10,
    VKEY_F11,
    VKEY_F12,
    VKEY_NUMLOCK,
    VKEY_SCROLL,
    VKEY_SHIFT,
    VKEY_CONTROL,
    VKEY_ALT,
    VKEY_EQUALS,
};
// Checks values spread along the list, so a name added or dropped before any of them stops the
// build.
static_assert(VKEY_PAGEDOWN == 16 && VKEY_NUMPAD8 == 32 && VKEY_F1 == 40 && VKEY_EQUALS == 57);

enum VstModifierKey : unsigned char {
    // Bits to be combined: Shift with Ctrl on a PC gives 1 | 8 = 9. Test with &, not ==.
    MODIFIER_SHIFT = 1 << 0,
    MODIFIER_ALTERNATE = 1 << 1,
    MODIFIER_COMMAND = 1 << 2, // Ctrl on Mac
    MODIFIER_CONTROL = 1 << 3, // Ctrl on PC, Cmd on Mac
};

// A key of effEditKeyDown / effEditKeyUp: index gives the character, value the virtual key,
// opt the modifier bits.
struct VstKeyCode {
    VstInt32 character;
    unsigned char virt;     // VstVirtualKey
    // Only 6 of the 8 bytes are fields. The last two are padding with no defined content, so
    // compare keys field by field, not with memcmp.
    unsigned char modifier; // VstModifierKey bits
};

static_assert(sizeof(VstKeyCode) == 8 && alignof(VstKeyCode) == 4);
static_assert(offsetof(VstKeyCode, character) == 0);
static_assert(offsetof(VstKeyCode, virt) == 4);
static_assert(offsetof(VstKeyCode, modifier) == 5);

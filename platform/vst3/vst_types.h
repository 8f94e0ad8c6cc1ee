// The VST 3 value types, constants and records shared by the component, processor and controller
// interfaces, with their x86_64 layouts checked at compile time.
#pragma once

#include "platform/vst3/funknown.h"

#include <bit>

namespace Vst {

using TChar = char16;
using String128 = TChar[128];
using ParamID = uint32;
using ParamValue = double;
using MediaType = int32;
using BusDirection = int32;
using BusType = int32;
using IoMode = int32;
using UnitID = int32;
using ProgramListID = int32;
using KnobMode = int32;
using CtrlNumber = int16;
using TQuarterNotes = double;
using TSamples = int64;
using Sample32 = float;
using Sample64 = double;
using SampleRate = double;
using SpeakerArrangement = uint64;
using Speaker = uint64;
using ColorSpec = uint32;
using NoteExpressionTypeID = uint32;
using NoteExpressionValue = double;

// The enumerators are unscoped with a fixed int32 base, so they convert without a cast to the
// int32 aliases used in the records, such as BusInfo::mediaType. The compiler therefore won't
// notice a value from the wrong enum. kNumMediaTypes is a count for sizing tables, not a media
// type.
enum MediaTypes : int32 { kAudio = 0, kEvent = 1, kNumMediaTypes = 2 };
enum BusDirections : int32 { kInput = 0, kOutput = 1 };
enum BusTypes : int32 { kMain = 0, kAux = 1 };
// kOfflineProcessing here and kOffline in ProcessModes both have the value 2 and both fit an
// int32, so mixing them up compiles silently. IoModes goes with the IoMode alias, ProcessModes
// with ProcessSetup::processMode.
enum IoModes : int32 { kSimple = 0, kAdvanced = 1, kOfflineProcessing = 2 };
// The value in ProcessSetup::symbolicSampleSize decides which pointer of the AudioBusBuffers union
// is in use: kSample32 means channelBuffers32, kSample64 means channelBuffers64.
enum SymbolicSampleSizes : int32 { kSample32 = 0, kSample64 = 1 };
enum ProcessModes : int32 { kRealtime = 0, kPrefetch = 1, kOffline = 2 };

inline constexpr uint32 kNoTail = 0;
// The largest uint32 is taken as a marker, so a finite tail length in samples has to stay below
// it.
inline constexpr uint32 kInfiniteTail = 0xFFFFFFFFu;

// Parameter and unit identifiers; ids from 0x80000000 on are the host's.
inline constexpr ParamID kNoParamId = 0xFFFFFFFFu;
inline constexpr ParamID kMinParamId = 0;
// The plug-in's range is the lower half of uint32, 0..0x7FFFFFFF. Zero is a valid id, so "no
// parameter" has to be tested against kNoParamId and not against 0.
inline constexpr ParamID kMaxParamId = 0x7FFFFFFF;
inline constexpr UnitID kRootUnitId = 0;
// The root unit has id 0 and names this value as its parent, which ends a walk up the unit tree.
inline constexpr UnitID kNoParentUnitId = -1;
inline constexpr ProgramListID kNoProgramListId = -1;
inline constexpr int32 kAllProgramInvalid = -1;

// Speaker bits of an arrangement.
inline constexpr Vst::Speaker kSpeakerL = 1ull << 0;
inline constexpr Vst::Speaker kSpeakerR = 1ull << 1;
inline constexpr Vst::Speaker kSpeakerC = 1ull << 2;
inline constexpr Vst::Speaker kSpeakerLfe = 1ull << 3;
inline constexpr Vst::Speaker kSpeakerLs = 1ull << 4;
inline constexpr Vst::Speaker kSpeakerRs = 1ull << 5;
inline constexpr Vst::Speaker kSpeakerLc = 1ull << 6;
inline constexpr Vst::Speaker kSpeakerRc = 1ull << 7;
inline constexpr Vst::Speaker kSpeakerS = 1ull << 8;
// A second name for bit 8, not a further speaker: an arrangement that ors kSpeakerS and kSpeakerCs
// still counts one channel.
inline constexpr Vst::Speaker kSpeakerCs = kSpeakerS;
inline constexpr Vst::Speaker kSpeakerSl = 1ull << 9;
inline constexpr Vst::Speaker kSpeakerSr = 1ull << 10;
inline constexpr Vst::Speaker kSpeakerTc = 1ull << 11;
inline constexpr Vst::Speaker kSpeakerTfl = 1ull << 12;
inline constexpr Vst::Speaker kSpeakerTfc = 1ull << 13;
inline constexpr Vst::Speaker kSpeakerTfr = 1ull << 14;
inline constexpr Vst::Speaker kSpeakerTrl = 1ull << 15;
inline constexpr Vst::Speaker kSpeakerTrc = 1ull << 16;
inline constexpr Vst::Speaker kSpeakerTrr = 1ull << 17;
inline constexpr Vst::Speaker kSpeakerLfe2 = 1ull << 18;
// Mono has a bit of its own, so a mono arrangement is neither kSpeakerL nor kSpeakerC, and
// comparing it with a single left or centre speaker fails.
inline constexpr Vst::Speaker kSpeakerM = 1ull << 19;
// The first four ACN channels sit in bits 20..23 and the later ones start at bit 38, because the
// bits in between belong to other speakers. SpeakerACN bridges that gap.
inline constexpr Vst::Speaker kSpeakerACN0 = 1ull << 20;
inline constexpr Vst::Speaker kSpeakerACN1 = 1ull << 21;
inline constexpr Vst::Speaker kSpeakerACN2 = 1ull << 22;
inline constexpr Vst::Speaker kSpeakerACN3 = 1ull << 23;
inline constexpr Vst::Speaker kSpeakerTsl = 1ull << 24;
inline constexpr Vst::Speaker kSpeakerTsr = 1ull << 25;
inline constexpr Vst::Speaker kSpeakerLcs = 1ull << 26;
inline constexpr Vst::Speaker kSpeakerRcs = 1ull << 27;
inline constexpr Vst::Speaker kSpeakerBfl = 1ull << 28;
inline constexpr Vst::Speaker kSpeakerBfc = 1ull << 29;
inline constexpr Vst::Speaker kSpeakerBfr = 1ull << 30;
inline constexpr Vst::Speaker kSpeakerPl = 1ull << 31;
// From here on the bits lie beyond 32, so the constants need the ull suffix, and an arrangement
// stored in a 32-bit integer would lose these speakers.
inline constexpr Vst::Speaker kSpeakerPr = 1ull << 32;
inline constexpr Vst::Speaker kSpeakerBsl = 1ull << 33;
inline constexpr Vst::Speaker kSpeakerBsr = 1ull << 34;
inline constexpr Vst::Speaker kSpeakerBrl = 1ull << 35;
inline constexpr Vst::Speaker kSpeakerBrc = 1ull << 36;
inline constexpr Vst::Speaker kSpeakerBrr = 1ull << 37;
// ACN4..ACN24 are bits 38..58.
constexpr Vst::Speaker SpeakerACN(int number) noexcept {
    // Numbers 0..3 map to bits 20..23, higher ones to 38 + number - 4: 3 gives bit 23, 4 gives bit
    // 38 and 24 gives bit 58. The number must lie in 0..24; there is no check, and 25 would yield
    // bit 59, which is kSpeakerLw.
    return number < 4 ? (1ull << (20 + number)) : (1ull << (38 + number - 4));
}
inline constexpr Vst::Speaker kSpeakerLw = 1ull << 59;
inline constexpr Vst::Speaker kSpeakerRw = 1ull << 60;

// Common arrangements; the channel count is the number of set bits.
namespace SpeakerArr {
inline constexpr SpeakerArrangement kEmpty = 0;
// Bit 19, that is 0x80000, and not 0x1, which would be the left speaker alone.
inline constexpr SpeakerArrangement kMono = kSpeakerM;
inline constexpr SpeakerArrangement kStereo = 0x3;
// The next four are pairs to combine with others: 0x30 is Ls and Rs, 0xC0 is Lc and Rc, 0x600 is
// Sl and Sr, and 0xC is C and Lfe.
inline constexpr SpeakerArrangement kStereoSurround = 0x30;
inline constexpr SpeakerArrangement kStereoCenter = 0xC0;
inline constexpr SpeakerArrangement kStereoSide = 0x600;
inline constexpr SpeakerArrangement kStereoCLfe = 0xC;
inline constexpr SpeakerArrangement k30Cine = 0x7;
// The Cine and Music variants have equal channel counts but different speakers: 0x7 is L, R, C
// while 0x103 is L, R, S. Compare the masks, not the counts, to tell them apart.
inline constexpr SpeakerArrangement k30Music = 0x103;
inline constexpr SpeakerArrangement k31Cine = 0xF;
inline constexpr SpeakerArrangement k31Music = 0x10B;
inline constexpr SpeakerArrangement k40Cine = 0x107;
inline constexpr SpeakerArrangement k40Music = 0x33;
inline constexpr SpeakerArrangement k41Cine = 0x10F;
inline constexpr SpeakerArrangement k41Music = 0x3B;
// L, R, C, Ls and Rs (bits 0, 1, 2, 4, 5). Adding the Lfe bit 0x8 gives k51 = 0x3F.
inline constexpr SpeakerArrangement k50 = 0x37;
inline constexpr SpeakerArrangement k51 = 0x3F;
inline constexpr SpeakerArrangement k60Cine = 0x137;
inline constexpr SpeakerArrangement k60Music = 0x633;
inline constexpr SpeakerArrangement k61Cine = 0x13F;
inline constexpr SpeakerArrangement k61Music = 0x63B;
// The cine form widens k50 with the front pair Lc/Rc (0xC0), the music form below with the side
// pair Sl/Sr (0x600).
inline constexpr SpeakerArrangement k70Cine = 0xF7;
inline constexpr SpeakerArrangement k70Music = 0x637;
inline constexpr SpeakerArrangement k71Cine = 0xFF;
inline constexpr SpeakerArrangement k71Music = 0x63F;
inline constexpr SpeakerArrangement k80Cine = 0x1F7;
// 0x37 plus 0x700, which is S, Sl and Sr: five and three set bits make eight channels.
inline constexpr SpeakerArrangement k80Music = 0x737;
inline constexpr SpeakerArrangement k81Cine = 0x1FF;
inline constexpr SpeakerArrangement k81Music = 0x73F;

constexpr int32 getChannelCount(SpeakerArrangement arrangement) noexcept {
    // std::popcount takes unsigned types, which SpeakerArrangement (uint64) is. k51 = 0x3F gives
    // 6, kMono gives 1 and kEmpty gives 0.
    return std::popcount(arrangement);
}
} // namespace SpeakerArr

// Bus flags (BusInfo::flags).
enum BusFlags : uint32 { kDefaultActive = 1, kIsControlVoltage = 2 };

// A binary record shared with the host: member order and sizes must stay as they are, which the
// assertions at the end of the file enforce. The name takes 256 bytes, terminator included, so
// busType follows at 12 + 256 = 268.
struct BusInfo {
    MediaType mediaType;
    BusDirection direction;
    int32 channelCount;
    String128 name;
    BusType busType;
    uint32 flags;
};

// The record carries no direction, so whether busIndex counts input or output buses has to come
// from the context in which it is used.
struct RoutingInfo {
    MediaType mediaType;
    int32 busIndex;
    int32 channel;
};

// Three int32 fields take 12 bytes, and 4 bytes of padding follow so that the double sampleRate
// lands on offset 16.
struct ProcessSetup {
    int32 processMode;
    int32 symbolicSampleSize;
    int32 maxSamplesPerBlock;
    SampleRate sampleRate;
};

struct AudioBusBuffers {
    int32 numChannels;
    // Bit n set: channel n is silent.
    uint64 silenceFlags;
    // Both pointers share offset 16 and nothing in this record says which is meant; the reader has
    // to know the agreed symbolicSampleSize. Reading 64-bit buffers through channelBuffers32 would
    // misread the samples. The pointer leads to an array of numChannels channel pointers.
    union {
        Sample32** channelBuffers32;
        Sample64** channelBuffers64;
    };
};

struct Chord {
    uint8 keyNote;
    uint8 rootNote;
    int16 chordMask;
    static constexpr int16 kChordMask = 0x0FFF;
    // 0xF000 is 61440, too large for int16, so the cast makes it -4096 with the same 16 bits.
    // Promoted to int it becomes 0xFFFFF000, so mask an int16 value with it rather than a wider
    // one. Together with kChordMask it covers all 16 bits.
    static constexpr int16 kReservedMask = static_cast<int16>(0xF000);
};

// framesPerSecond is an integer, so fractional rates are given as the nominal rate plus a flag: 30
// with kPullDownRate stands for 30 * 1000 / 1001, about 29.97. kDropRate marks drop-frame counting
// and can be set along with it.
struct FrameRate {
    uint32 framesPerSecond;
    uint32 flags;
    static constexpr uint32 kPullDownRate = 1;
    static constexpr uint32 kDropRate = 2;
};

// Many fields hold meaning only while their bit in state is set, so test the bit before reading
// the field. A state of 0x602, for instance, means playing with projectTimeMusic and tempo valid,
// while the time signature, cycle and chord fields must be ignored.
struct ProcessContext {
    uint32 state;
    double sampleRate;
    TSamples projectTimeSamples;
    int64 systemTime;
    // The member's spelling is part of the source interface: the layout assertion below names it
    // this way too. It is covered by kContTimeValid.
    TSamples continousTimeSamples;
    TQuarterNotes projectTimeMusic;
    TQuarterNotes barPositionMusic;
    // Both cycle positions are covered by kCycleValid. kCycleActive is a separate bit that tells
    // whether looping is on, so the two have to be tested separately.
    TQuarterNotes cycleStartMusic;
    TQuarterNotes cycleEndMusic;
    double tempo;
    int32 timeSigNumerator;
    int32 timeSigDenominator;
    Chord chord;
    // kSmpteValid covers this offset together with frameRate, which is needed to interpret it.
    int32 smpteOffsetSubframes;
    FrameRate frameRate;
    int32 samplesToNextClock;

    // Bits of state.
    static constexpr uint32 kPlaying = 0x2;
    static constexpr uint32 kCycleActive = 0x4;
    static constexpr uint32 kRecording = 0x8;
    static constexpr uint32 kSystemTimeValid = 0x100;
    static constexpr uint32 kProjectTimeMusicValid = 0x200;
    static constexpr uint32 kTempoValid = 0x400;
    static constexpr uint32 kBarPositionValid = 0x800;
    static constexpr uint32 kCycleValid = 0x1000;
    static constexpr uint32 kTimeSigValid = 0x2000;
    static constexpr uint32 kSmpteValid = 0x4000;
    static constexpr uint32 kClockValid = 0x8000;
    // The bits aren't contiguous: 0x10000 is skipped after kClockValid. The values are shared with
    // the host, so the gap must not be closed by renumbering.
    static constexpr uint32 kContTimeValid = 0x20000;
    static constexpr uint32 kChordValid = 0x40000;
};

struct NoteOnEvent {
    int16 channel;
    int16 pitch;    // 0..127, A3 = 440 Hz
    float tuning;   // cents
    float velocity; // 0..1
    int32 length;   // samples, optional
    int32 noteId;   // -1: none
};

// The fields are not in the order of NoteOnEvent: velocity is at offset 4 here and 8 there, tuning
// at 12 here and 4 there. The two can't be read through one another.
struct NoteOffEvent {
    int16 channel;
    int16 pitch;
    float velocity;
    int32 noteId;
    float tuning;
};

// The record holds a pointer and a byte count, not the data. Copying the event copies the pointer
// alone, so whoever keeps an event beyond the lifetime of that memory must copy the bytes as well.
struct DataEvent {
    uint32 size;
    uint32 type;
    const uint8* bytes;
    static constexpr uint32 kMidiSysEx = 0;
};

struct PolyPressureEvent {
    int16 channel;
    int16 pitch;
    float pressure;
    int32 noteId;
};

// With neither channel nor pitch here, noteId is the sole link to the sounding note, so a note
// started with id -1 can't be addressed by it.
struct NoteExpressionValueEvent {
    NoteExpressionTypeID typeId;
    int32 noteId;
    NoteExpressionValue value;
};

// The largest member of the Event union: textLen ends at offset 12, the pointer is aligned to 16,
// and the total is 24 bytes. The text is referenced, not held, as with DataEvent::bytes.
struct NoteExpressionTextEvent {
    NoteExpressionTypeID typeId;
    int32 noteId;
    uint32 textLen;
    const TChar* text;
};

struct ChordEvent {
    int16 root;
    int16 bassNote;
    int16 mask;
    // A 16-bit length, unlike the 32-bit one in NoteExpressionTextEvent, so at most 65535 units
    // can be stated. It also fills the first 8 bytes exactly, leaving no padding before the
    // pointer.
    uint16 textLen;
    const TChar* text;
};

struct ScaleEvent {
    int16 root;
    int16 mask;
    uint16 textLen;
    const TChar* text;
};

struct LegacyMIDICCOutEvent {
    // Unsigned, because the controller numbers go past 127 (kPitchBend is 129), which an int8
    // could not hold. The other three fields are signed bytes.
    uint8 controlNumber;
    int8 channel;
    int8 value;
    int8 value2;
};

// One fixed-size record for all event kinds: the header says where and when, type says which union
// member is filled. Check type before touching the union, and skip events of an unknown type.
struct Event {
    int32 busIndex;
    int32 sampleOffset;
    TQuarterNotes ppqPosition;
    uint16 flags;
    uint16 type;
    // The header ends at offset 20, but the union holds pointers and doubles and so starts at 24.
    // A zeroed event has type 0, which is kNoteOnEvent, so type has to be set explicitly for other
    // kinds.
    union {
        NoteOnEvent noteOn;
        NoteOffEvent noteOff;
        DataEvent data;
        PolyPressureEvent polyPressure;
        NoteExpressionValueEvent noteExpressionValue;
        NoteExpressionTextEvent noteExpressionText;
        ChordEvent chord;
        ScaleEvent scale;
        LegacyMIDICCOutEvent midiCCOut;
    };

    // Bits of flags; note ids -10000..-1000 are the plug-in's.
    static constexpr uint16 kIsLive = 1;
    static constexpr uint16 kUserReserved1 = 0x4000;
    static constexpr uint16 kUserReserved2 = 0x8000;

    // Values of type.
    static constexpr uint16 kNoteOnEvent = 0;
    static constexpr uint16 kNoteOffEvent = 1;
    static constexpr uint16 kDataEvent = 2;
    static constexpr uint16 kPolyPressureEvent = 3;
    static constexpr uint16 kNoteExpressionValueEvent = 4;
    static constexpr uint16 kNoteExpressionTextEvent = 5;
    static constexpr uint16 kChordEvent = 6;
    static constexpr uint16 kScaleEvent = 7;
    // The largest uint16, far from the consecutive values 0..7, so a table indexed by type needs a
    // separate case for it.
    static constexpr uint16 kLegacyMIDICCOutEvent = 65535;
};

// Predefined note expression types; custom ones lie in 100000..200000.
enum NoteExpressionTypeIDs : uint32 {
    kVolumeTypeID = 0,
    kPanTypeID = 1,
    kTuningTypeID = 2,
    kVibratoTypeID = 3,
    kExpressionTypeID = 4,
    kBrightnessTypeID = 5,
    kTextTypeID = 6,
    kPhonemeTypeID = 7,
    kCustomStart = 100000,
    kCustomEnd = 200000,
    // Zero is taken by kVolumeTypeID, so "no type" needs this value at the other end of the range.
    kInvalidTypeID = 0xFFFFFFFFu
};

// The id and three 256-byte texts bring stepCount to 4 + 768 = 772, and the double after it to
// 776, already a multiple of 8, so the record has no padding.
struct ParameterInfo {
    ParamID id;
    String128 title;
    String128 shortTitle;
    String128 units;
    // 0: continuous, 1: toggle, n: n + 1 states.
    int32 stepCount;
    // In normalized form, 0..1, for stepped parameters too: with stepCount 3 the four states are
    // 0, 1/3, 2/3 and 1, so a default of state 1 is stored as 1/3 and not as 1.
    ParamValue defaultNormalizedValue;
    UnitID unitId;
    int32 flags;

    // Bits of flags.
    static constexpr int32 kNoFlags = 0;
    // Single bits to be combined with or: an automatable list is 1 + 8 = 9. Test them with a mask,
    // not by equality.
    static constexpr int32 kCanAutomate = 1;
    static constexpr int32 kIsReadOnly = 2;
    static constexpr int32 kIsWrapAround = 4;
    static constexpr int32 kIsList = 8;
    static constexpr int32 kIsHidden = 16;
    static constexpr int32 kIsProgramChange = 0x8000;
    static constexpr int32 kIsBypass = 0x10000;
};

// Units form a tree through parentUnitId, starting at kRootUnitId. A unit without programs carries
// kNoProgramListId, since 0 could be a real list id.
struct UnitInfo {
    UnitID id;
    UnitID parentUnitId;
    String128 name;
    ProgramListID programListId;
};

struct ProgramListInfo {
    ProgramListID id;
    String128 name;
    int32 programCount;
};

// Controller numbers of IMidiMapping: MIDI control changes keep their numbers 0..127.
enum ControllerNumbers : int16 {
    // Numbers missing from this list are still valid values: the enum has a fixed int16 base, so
    // controller 74, for instance, can be cast to it and back.
    kCtrlBankSelectMSB = 0,
    kCtrlModWheel = 1,
    kCtrlBreath = 2,
    kCtrlFoot = 4,
    kCtrlPortaTime = 5,
    kCtrlDataEntryMSB = 6,
    kCtrlVolume = 7,
    kCtrlBalance = 8,
    kCtrlPan = 10,
    kCtrlExpression = 11,
    kCtrlEffect1 = 12,
    kCtrlEffect2 = 13,
    kCtrlGPC1 = 16,
    kCtrlGPC2 = 17,
    kCtrlGPC3 = 18,
    kCtrlGPC4 = 19,
    kCtrlBankSelectLSB = 32,
    kCtrlDataEntryLSB = 38,
    kCtrlSustainOnOff = 64,
    kCtrlAllSoundsOff = 120,
    kCtrlResetAllCtrlers = 121,
    kCtrlLocalCtrlOnOff = 122,
    kCtrlAllNotesOff = 123,
    kCtrlOmniModeOff = 124,
    kCtrlOmniModeOn = 125,
    kCtrlPolyModeOnOff = 126,
    kCtrlPolyModeOn = 127,
    // From here on the numbers are no MIDI control changes: channel pressure and pitch bend are
    // separate MIDI messages that get a number of their own so that they can be mapped like
    // controllers.
    kAfterTouch = 128,
    kPitchBend = 129,
    // The count covers 0..129, so a table of this size ends at kPitchBend. The next enumerator has
    // the same value 130, so kCtrlProgramChange and those after it are out of range for such a
    // table, and a switch can't have both names as cases.
    kCountCtrlNumber = 130,
    kCtrlProgramChange = 130,
    kCtrlPolyPressure = 131,
    kCtrlQuarterFrame = 132
};

enum KnobModes : int32 { kCircularMode = 0, kRelativCircularMode = 1, kLinearMode = 2 };

// Flags of IComponentHandler::restartComponent.
enum RestartFlags : int32 {
    // One bit for each kind of change, so a single call can report several: kParamValuesChanged
    // with kLatencyChanged is 4 + 8 = 12.
    kReloadComponent = 1,
    kIoChanged = 2,
    kParamValuesChanged = 4,
    kLatencyChanged = 8,
    kParamTitlesChanged = 16,
    kMidiCCAssignmentChanged = 32,
    kNoteExpressionChanged = 64,
    kIoTitlesChanged = 128,
    kPrefetchableSupportChanged = 256,
    kRoutingInfoChanged = 512,
    kKeyswitchChanged = 1024,
    kParamIDMappingChanged = 2048
};

// Layouts (x86_64, natural alignment).
static_assert(sizeof(BusInfo) == 276 && alignof(BusInfo) == 4);
// The offsets are checked besides the size because swapping two fields of equal size, such as
// busType and flags, would leave sizeof at 276 and still break the exchange with the host.
static_assert(offsetof(BusInfo, mediaType) == 0 && offsetof(BusInfo, direction) == 4 &&
              offsetof(BusInfo, channelCount) == 8 && offsetof(BusInfo, name) == 12 &&
              offsetof(BusInfo, busType) == 268 && offsetof(BusInfo, flags) == 272);
static_assert(sizeof(RoutingInfo) == 12 && alignof(RoutingInfo) == 4);
static_assert(offsetof(RoutingInfo, busIndex) == 4 && offsetof(RoutingInfo, channel) == 8);
static_assert(sizeof(ProcessSetup) == 24 && alignof(ProcessSetup) == 8);
static_assert(offsetof(ProcessSetup, symbolicSampleSize) == 4 &&
              offsetof(ProcessSetup, maxSamplesPerBlock) == 8 &&
              offsetof(ProcessSetup, sampleRate) == 16);
static_assert(sizeof(AudioBusBuffers) == 24 && alignof(AudioBusBuffers) == 8);
// Both pointers are checked at 16, after numChannels, 4 bytes of padding and the 8 bytes of
// silenceFlags.
static_assert(offsetof(AudioBusBuffers, silenceFlags) == 8 &&
              offsetof(AudioBusBuffers, channelBuffers32) == 16 &&
              offsetof(AudioBusBuffers, channelBuffers64) == 16);
static_assert(sizeof(Chord) == 4 && alignof(Chord) == 2);
static_assert(offsetof(Chord, rootNote) == 1 && offsetof(Chord, chordMask) == 2);
static_assert(sizeof(FrameRate) == 8 && alignof(FrameRate) == 4);
static_assert(offsetof(FrameRate, flags) == 4);
// samplesToNextClock ends at 108, and the alignment of 8 rounds the size up to 112. Arrays and
// copies depend on that tail padding.
static_assert(sizeof(ProcessContext) == 112 && alignof(ProcessContext) == 8);
static_assert(offsetof(ProcessContext, sampleRate) == 8 &&
              offsetof(ProcessContext, projectTimeSamples) == 16 &&
              offsetof(ProcessContext, systemTime) == 24 &&
              offsetof(ProcessContext, continousTimeSamples) == 32 &&
              offsetof(ProcessContext, projectTimeMusic) == 40 &&
              offsetof(ProcessContext, barPositionMusic) == 48 &&
              offsetof(ProcessContext, cycleStartMusic) == 56 &&
              offsetof(ProcessContext, cycleEndMusic) == 64 &&
              offsetof(ProcessContext, tempo) == 72 &&
              offsetof(ProcessContext, timeSigNumerator) == 80 &&
              offsetof(ProcessContext, timeSigDenominator) == 84 &&
              offsetof(ProcessContext, chord) == 88 &&
              offsetof(ProcessContext, smpteOffsetSubframes) == 92 &&
              offsetof(ProcessContext, frameRate) == 96 &&
              offsetof(ProcessContext, samplesToNextClock) == 104);
static_assert(sizeof(NoteOnEvent) == 20 && alignof(NoteOnEvent) == 4);
static_assert(offsetof(NoteOnEvent, pitch) == 2 && offsetof(NoteOnEvent, tuning) == 4 &&
              offsetof(NoteOnEvent, velocity) == 8 && offsetof(NoteOnEvent, length) == 12 &&
              offsetof(NoteOnEvent, noteId) == 16);
static_assert(sizeof(NoteOffEvent) == 16 && alignof(NoteOffEvent) == 4);
static_assert(offsetof(NoteOffEvent, pitch) == 2 && offsetof(NoteOffEvent, velocity) == 4 &&
              offsetof(NoteOffEvent, noteId) == 8 && offsetof(NoteOffEvent, tuning) == 12);
static_assert(sizeof(DataEvent) == 16 && alignof(DataEvent) == 8);
static_assert(offsetof(DataEvent, type) == 4 && offsetof(DataEvent, bytes) == 8);
static_assert(sizeof(PolyPressureEvent) == 12 && alignof(PolyPressureEvent) == 4);
static_assert(offsetof(PolyPressureEvent, pitch) == 2 &&
              offsetof(PolyPressureEvent, pressure) == 4 &&
              offsetof(PolyPressureEvent, noteId) == 8);
static_assert(sizeof(NoteExpressionValueEvent) == 16 && alignof(NoteExpressionValueEvent) == 8);
static_assert(offsetof(NoteExpressionValueEvent, noteId) == 4 &&
              offsetof(NoteExpressionValueEvent, value) == 8);
static_assert(sizeof(NoteExpressionTextEvent) == 24 && alignof(NoteExpressionTextEvent) == 8);
static_assert(offsetof(NoteExpressionTextEvent, noteId) == 4 &&
              offsetof(NoteExpressionTextEvent, textLen) == 8 &&
              offsetof(NoteExpressionTextEvent, text) == 16);
static_assert(sizeof(ChordEvent) == 16 && alignof(ChordEvent) == 8);
static_assert(offsetof(ChordEvent, bassNote) == 2 && offsetof(ChordEvent, mask) == 4 &&
              offsetof(ChordEvent, textLen) == 6 && offsetof(ChordEvent, text) == 8);
// Three 16-bit fields end at 6, and 2 bytes of padding bring the pointer to 8; ChordEvent has a
// fourth field in that place.
static_assert(sizeof(ScaleEvent) == 16 && alignof(ScaleEvent) == 8);
static_assert(offsetof(ScaleEvent, mask) == 2 && offsetof(ScaleEvent, textLen) == 4 &&
              offsetof(ScaleEvent, text) == 8);
static_assert(sizeof(LegacyMIDICCOutEvent) == 4 && alignof(LegacyMIDICCOutEvent) == 1);
static_assert(offsetof(LegacyMIDICCOutEvent, channel) == 1 &&
              offsetof(LegacyMIDICCOutEvent, value) == 2 &&
              offsetof(LegacyMIDICCOutEvent, value2) == 3);
// 24 bytes of header with padding plus the 24 of NoteExpressionTextEvent. A union member larger
// than 24 bytes would change the stride of event arrays and fail here.
static_assert(sizeof(Event) == 48 && alignof(Event) == 8);
// Members of a union share one address, so checking noteOn and midiCCOut at 24 settles the offset
// of those between them.
static_assert(offsetof(Event, sampleOffset) == 4 && offsetof(Event, ppqPosition) == 8 &&
              offsetof(Event, flags) == 16 && offsetof(Event, type) == 18 &&
              offsetof(Event, noteOn) == 24 && offsetof(Event, midiCCOut) == 24);
static_assert(sizeof(ParameterInfo) == 792 && alignof(ParameterInfo) == 8);
static_assert(offsetof(ParameterInfo, title) == 4 && offsetof(ParameterInfo, shortTitle) == 260 &&
              offsetof(ParameterInfo, units) == 516 && offsetof(ParameterInfo, stepCount) == 772 &&
              offsetof(ParameterInfo, defaultNormalizedValue) == 776 &&
              offsetof(ParameterInfo, unitId) == 784 && offsetof(ParameterInfo, flags) == 788);
static_assert(sizeof(UnitInfo) == 268 && alignof(UnitInfo) == 4);
static_assert(offsetof(UnitInfo, parentUnitId) == 4 && offsetof(UnitInfo, name) == 8 &&
              offsetof(UnitInfo, programListId) == 264);
// 4 + 256 + 4 = 264; with nothing wider than 4 bytes inside, there is no padding.
static_assert(sizeof(ProgramListInfo) == 264 && alignof(ProgramListInfo) == 4);
static_assert(offsetof(ProgramListInfo, name) == 4 &&
              offsetof(ProgramListInfo, programCount) == 260);

} // namespace Vst

// The plug-in base and factory interfaces, the factory and class records and the class
// categories.
#pragma once

#include "platform/vst3/funknown.h"

namespace Vst {

// Slot numbers count entries of the virtual table, where FUnknown's three methods take 0 to 2.
// Host and plug-in agree on these positions alone, so adding, removing or reordering a virtual
// method breaks calls between them.
class IPluginBase : public FUnknown {
public:
    // Slot 3. context is the host's object (often an IHostApplication).
    virtual tresult initialize(FUnknown* context) = 0;
    // Slot 4.
    virtual tresult terminate() = 0;

    // The ID by which queryInterface finds this interface. It belongs to the method order above:
    // if one word changes, a host's query no longer matches.
    static constexpr TwVst3Uid iid{0x22888DDB, 0x156E45AE, 0x8358B348, 0x08190625};

protected:
    // Protected, so deleting through an interface pointer does not compile and objects end through
    // release(). Not virtual, because a virtual destructor would add entries to the table and
    // shift the slots. The other interfaces here follow the same pattern.
    ~IPluginBase() = default;
};

// Passed between host and plug-in as raw memory, so field order and sizes are fixed. The constants
// are static and take no space in the record.
struct PFactoryInfo {
    static constexpr int32 kURLSize = 256;
    static constexpr int32 kEmailSize = 128;
    static constexpr int32 kNameSize = 64;

    // Bits of flags.
    static constexpr int32 kNoFlags = 0;
    // Separate bits, joined with OR: discardable classes with Unicode give 1 | 16 = 17.
    static constexpr int32 kClassesDiscardable = 1;
    static constexpr int32 kLicenseCheck = 2; // deprecated, ignored by hosts
    static constexpr int32 kComponentNonDiscardable = 8;
    static constexpr int32 kUnicode = 16;

    // The sizes include the terminator, so 64 bytes hold at most 63 bytes of text.
    char8 vendor[kNameSize];
    char8 url[kURLSize];
    char8 email[kEmailSize];
    int32 flags;
};

// The shortest class record. The two larger ones begin with the same fields at the same offsets,
// up to the start of name at 52.
struct PClassInfo {
    // The largest int32, used as a cardinality that sets no limit on the number of instances.
    static constexpr int32 kManyInstances = 0x7FFFFFFF;
    static constexpr int32 kCategorySize = 32;
    static constexpr int32 kNameSize = 64;

    // Sixteen raw bytes that may contain zeros, so copy and compare them by size, not with string
    // functions.
    TUID cid;
    int32 cardinality;
    char8 category[kCategorySize];
    char8 name[kNameSize];
};

// Its first 116 bytes are laid out like PClassInfo, and the added fields follow from classFlags
// on.
struct PClassInfo2 {
    static constexpr int32 kVendorSize = 64;
    static constexpr int32 kVersionSize = 64;
    static constexpr int32 kSubCategoriesSize = 128;

    TUID cid;
    int32 cardinality;
    char8 category[PClassInfo::kCategorySize];
    char8 name[PClassInfo::kNameSize];
    // Takes the bits of ComponentFlags; both together give 3.
    uint32 classFlags;
    char8 subCategories[kSubCategoriesSize];
    char8 vendor[kVendorSize];
    char8 version[kVersionSize];
    char8 sdkVersion[kVersionSize];
};

// Name, vendor, version and sdkVersion are UTF-16 here, while category and subCategories stay
// 8-bit. The sizes count units, so name takes 128 bytes and moves classFlags from offset 116 to
// 180. For these fields sizeof gives bytes, not the number of units.
struct PClassInfoW {
    TUID cid;
    int32 cardinality;
    char8 category[PClassInfo::kCategorySize];
    char16 name[PClassInfo::kNameSize];
    uint32 classFlags;
    char8 subCategories[PClassInfo2::kSubCategoriesSize];
    char16 vendor[PClassInfo2::kVendorSize];
    char16 version[PClassInfo2::kVersionSize];
    char16 sdkVersion[PClassInfo2::kVersionSize];
};

// Bits of PClassInfo2::classFlags.
enum ComponentFlags : uint32 { kDistributable = 1, kSimpleModeSupported = 2 };

// The later versions derive from this one and only append methods, so slots 3 to 6 mean the same
// in all three, and a pointer to a later version also serves as an earlier one.
class IPluginFactory : public FUnknown {
public:
    virtual tresult getFactoryInfo(PFactoryInfo* info) = 0;          // 3
    virtual int32 countClasses() = 0;                                // 4
    // Valid indices run from 0 to countClasses() - 1.
    virtual tresult getClassInfo(int32 index, PClassInfo* info) = 0; // 5
    // Slot 6. cid and iid point to 16 raw bytes, not text.
    virtual tresult createInstance(FIDString cid, FIDString iid, void** obj) = 0;

    static constexpr TwVst3Uid iid{0x7A4D811C, 0x52114A1F, 0xAED9D2EE, 0x0B43BF9F};

protected:
    ~IPluginFactory() = default;
};

// A table does not show its own length, so each version has its own iid, and a host must query for
// it before it calls slot 7.
class IPluginFactory2 : public IPluginFactory {
public:
    virtual tresult getClassInfo2(int32 index, PClassInfo2* info) = 0; // 7

    static constexpr TwVst3Uid iid{0x0007B650, 0xF24B4C0B, 0xA464EDB9, 0xF00B2ABB};

protected:
    ~IPluginFactory2() = default;
};

class IPluginFactory3 : public IPluginFactory2 {
public:
    virtual tresult getClassInfoUnicode(int32 index, PClassInfoW* info) = 0; // 8
    // Gives the context to the factory itself, apart from the one each object receives in
    // initialize.
    virtual tresult setHostContext(FUnknown* context) = 0;                   // 9

    static constexpr TwVst3Uid iid{0x4555A2AB, 0xC1234E57, 0x9B122910, 0x36878931};

protected:
    ~IPluginFactory3() = default;
};

// Host-side query of the interfaces it supports.
class IPlugInterfaceSupport : public FUnknown {
public:
    // The parameter hides the static iid of this class. As an array parameter it is really a
    // pointer, so sizeof on it does not give 16.
    virtual tresult isPlugInterfaceSupported(const TUID iid) = 0; // 3

    static constexpr TwVst3Uid iid{0x4FB58B9E, 0x9EAA4E0F, 0xAB361C1C, 0xCCB56FEA};

protected:
    ~IPlugInterfaceSupport() = default;
};

// Class categories (PClassInfo::category).
inline constexpr const char* kVstAudioEffectClass = "Audio Module Class";
// Hosts compare these texts exactly. Each must fit the 32 bytes of category with its terminator;
// this one has 26 characters.
inline constexpr const char* kVstComponentControllerClass = "Component Controller Class";
inline constexpr const char* kTestClass = "Test Class";
inline constexpr const char* kPluginCompatibilityClass = "Plugin Compatibility Class";

// The version text written into PClassInfo2::sdkVersion ("VST 3.x.y"); registering it makes
// hosts expect the interfaces of that version.
inline constexpr const char* kVstVersionString = "VST 3.7.14";

// Subcategories (PClassInfo2::subCategories), joined with "|".
namespace PlugType {
// Constants with several parts already contain the separator. To add one, join it with a further
// "|": kFxDelay and kStereo give "Fx|Delay|Stereo". The joined text must fit 127 bytes and a
// terminator.
inline constexpr const char* kFx = "Fx";
inline constexpr const char* kFxAnalyzer = "Fx|Analyzer";
inline constexpr const char* kFxBass = "Fx|Bass";
inline constexpr const char* kFxChannelStrip = "Fx|Channel Strip";
inline constexpr const char* kFxDelay = "Fx|Delay";
inline constexpr const char* kFxDistortion = "Fx|Distortion";
inline constexpr const char* kFxDrums = "Fx|Drums";
inline constexpr const char* kFxDynamics = "Fx|Dynamics";
inline constexpr const char* kFxEQ = "Fx|EQ";
inline constexpr const char* kFxFilter = "Fx|Filter";
inline constexpr const char* kFxGenerator = "Fx|Generator";
inline constexpr const char* kFxGuitar = "Fx|Guitar";
inline constexpr const char* kFxInstrument = "Fx|Instrument";
inline constexpr const char* kFxInstrumentExternal = "Fx|Instrument|External";
inline constexpr const char* kFxMastering = "Fx|Mastering";
inline constexpr const char* kFxMicrophone = "Fx|Microphone";
inline constexpr const char* kFxModulation = "Fx|Modulation";
inline constexpr const char* kFxNetwork = "Fx|Network";
inline constexpr const char* kFxPitchShift = "Fx|Pitch Shift";
inline constexpr const char* kFxRestoration = "Fx|Restoration";
inline constexpr const char* kFxReverb = "Fx|Reverb";
inline constexpr const char* kFxSpatial = "Fx|Spatial";
inline constexpr const char* kFxSurround = "Fx|Surround";
inline constexpr const char* kFxTools = "Fx|Tools";
inline constexpr const char* kFxVocals = "Fx|Vocals";
inline constexpr const char* kInstrument = "Instrument";
inline constexpr const char* kInstrumentDrum = "Instrument|Drum";
inline constexpr const char* kInstrumentExternal = "Instrument|External";
inline constexpr const char* kInstrumentPiano = "Instrument|Piano";
inline constexpr const char* kInstrumentSampler = "Instrument|Sampler";
inline constexpr const char* kInstrumentSynth = "Instrument|Synth";
inline constexpr const char* kInstrumentSynthSampler = "Instrument|Synth|Sampler";
inline constexpr const char* kAnalyzer = "Analyzer";
inline constexpr const char* kAmbisonics = "Ambisonics";
inline constexpr const char* kSpatial = "Spatial";
// Not the same text as kFxSpatial, which names the parts in the other order.
inline constexpr const char* kSpatialFx = "Spatial|Fx";
inline constexpr const char* kUpDownMix = "Up-Downmix";
// From here on the texts limit how or with which channels a plug-in is used, so they are added to
// a type such as "Fx|EQ".
inline constexpr const char* kNoOfflineProcess = "NoOfflineProcess";
inline constexpr const char* kOnlyOfflineProcess = "OnlyOfflineProcess";
// The text is shorter than the name of the constant, so use the constant and do not retype it.
inline constexpr const char* kOnlyRealTime = "OnlyRT";
inline constexpr const char* kOnlyARA = "OnlyARA";
inline constexpr const char* kMono = "Mono";
inline constexpr const char* kStereo = "Stereo";
inline constexpr const char* kSurround = "Surround";
} // namespace PlugType

// These checks stop the build when a changed field or compiler padding would move anything. Here
// 64 + 256 + 128 + 4 bytes make 452.
static_assert(sizeof(PFactoryInfo) == 452 && alignof(PFactoryInfo) == 4);
static_assert(offsetof(PFactoryInfo, url) == 64 && offsetof(PFactoryInfo, email) == 320 &&
              offsetof(PFactoryInfo, flags) == 448);
static_assert(sizeof(PClassInfo) == 116 && alignof(PClassInfo) == 4);
static_assert(offsetof(PClassInfo, cardinality) == 16 && offsetof(PClassInfo, category) == 20 &&
              offsetof(PClassInfo, name) == 52);
// The fields add up without padding: 116 + 4 + 128 + 3 * 64 = 440.
static_assert(sizeof(PClassInfo2) == 440 && alignof(PClassInfo2) == 4);
static_assert(offsetof(PClassInfo2, cardinality) == 16 && offsetof(PClassInfo2, category) == 20 &&
              offsetof(PClassInfo2, name) == 52 && offsetof(PClassInfo2, classFlags) == 116 &&
              offsetof(PClassInfo2, subCategories) == 120 && offsetof(PClassInfo2, vendor) == 248 &&
              offsetof(PClassInfo2, version) == 312 && offsetof(PClassInfo2, sdkVersion) == 376);
// The four UTF-16 texts add 4 * 64 bytes to the 440 of record 2, which gives 696.
static_assert(sizeof(PClassInfoW) == 696 && alignof(PClassInfoW) == 4);
static_assert(offsetof(PClassInfoW, cardinality) == 16 && offsetof(PClassInfoW, category) == 20 &&
              offsetof(PClassInfoW, name) == 52 && offsetof(PClassInfoW, classFlags) == 180 &&
              offsetof(PClassInfoW, subCategories) == 184 && offsetof(PClassInfoW, vendor) == 312 &&
              offsetof(PClassInfoW, version) == 440 && offsetof(PClassInfoW, sdkVersion) == 568);

} // namespace Vst

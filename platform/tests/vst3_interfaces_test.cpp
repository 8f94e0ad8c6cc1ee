// Tests of the VST 3 identifiers (bytes and text form) and of the vtable slot order as a host
// reaches it: raw calls through the slots of the interface's vtable.
#include "platform/vst3/vst3.h"

#include "platform/vst3/component.h"
#include "platform/vst3/edit_controller.h"
#include "platform/vst3/plugin_factory.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

namespace {

// Pairs an identifier with its expected digits. The tests below walk the whole table, so a new row
// is covered by the byte check, the text check and the comparison with all other rows.
struct IidCase {
    const char* name;
    // A reference and not a copy, so the tests read the constant that the interface itself uses.
    const TwVst3Uid& uid;
    // The digits must be upper case, because the text they are compared with is written that way.
    const char* bytes; // hex of bytes 0..15 (or of the four words) as published
};

// Grouping does not matter, since blanks are removed before comparing: sixteen pairs and four
// words both come to 32 digits.
const IidCase kIidCases[] = {
    {"FUnknown", Vst::FUnknown::iid, "00 00 00 00 00 00 00 00 C0 00 00 00 00 00 00 46"},
    {"IPluginBase", Vst::IPluginBase::iid, "22 88 8D DB 15 6E 45 AE 83 58 B3 48 08 19 06 25"},
    {"IPluginFactory", Vst::IPluginFactory::iid, "7A 4D 81 1C 52 11 4A 1F AE D9 D2 EE 0B 43 BF 9F"},
    {"IPluginFactory2", Vst::IPluginFactory2::iid,
     "00 07 B6 50 F2 4B 4C 0B A4 64 ED B9 F0 0B 2A BB"},
    {"IPluginFactory3", Vst::IPluginFactory3::iid,
     "45 55 A2 AB C1 23 4E 57 9B 12 29 10 36 87 89 31"},
    {"IComponent", Vst::IComponent::iid, "E8 31 FF 31 F2 D5 43 01 92 8E BB EE 25 69 78 02"},
    {"IAudioProcessor", Vst::IAudioProcessor::iid,
     "42 04 3F 99 B7 DA 45 3C A5 69 E7 9D 9A AE C3 3D"},
    {"IEditController", Vst::IEditController::iid,
     "DC D7 BB E3 77 42 44 8D A8 74 AA CC 97 9C 75 9E"},
    {"IEditController2", Vst::IEditController2::iid,
     "7F 4E FE 59 F3 20 49 67 AC 27 A3 AE AF B6 30 38"},
    {"IMidiMapping", Vst::IMidiMapping::iid, "DF 0F F9 F7 49 B7 46 69 B6 3A B7 32 7A DB F5 E5"},
    {"IConnectionPoint", Vst::IConnectionPoint::iid,
     "70 A4 15 6F 6E 6E 40 26 98 91 48 BF AA 60 D8 D1"},
    {"IMessage", Vst::IMessage::iid, "93 6F 03 3B C6 C0 47 DB BB 08 82 F8 13 C1 E6 13"},
    {"IAttributeList", Vst::IAttributeList::iid, "1E 5F 0A EB CC 7F 45 33 A2 54 40 11 38 AD 5E E4"},
    {"IUnitInfo", Vst::IUnitInfo::iid, "3D 4B D6 B5 91 3A 4F D2 A8 86 E7 68 A5 EB 92 C1"},
    {"IPlugView", Vst::IPlugView::iid, "5B C3 25 07 D0 60 49 EA A6 15 1B 52 2B 75 5B 29"},
    {"IPlugFrame", Vst::IPlugFrame::iid, "36 7F AF 01 AF A9 46 93 8D 4D A2 A0 ED 08 82 A3"},
    {"Linux::IRunLoop", Vst::Linux::IRunLoop::iid,
     "18 C3 53 66 97 76 4F 1A 9C 5B 83 85 7A 87 13 89"},
    {"Linux::IEventHandler", Vst::Linux::IEventHandler::iid,
     "56 1E 65 C9 13 A0 49 6F 81 3A 2C 35 65 4D 79 83"},
    {"Linux::ITimerHandler", Vst::Linux::ITimerHandler::iid,
     "10 BD D9 4F 41 42 47 74 82 1F AD 8F EC A7 2C A9"},
    {"IComponentHandler", Vst::IComponentHandler::iid,
     "93 A0 BE A3 0B D0 45 DB 8E 89 0B 0C C1 E4 6A C6"},
    {"IComponentHandler2", Vst::IComponentHandler2::iid,
     "F0 40 B4 B3 A3 60 45 EC AB CD C0 45 B4 D5 A2 CC"},
    {"IBStream", Vst::IBStream::iid, "C3 BF 6E A2 30 99 47 52 9B 6B F9 90 1E E3 3E 9B"},
    {"ISizeableStream", Vst::ISizeableStream::iid,
     "04 F9 54 9E E0 2F 4E 6E 87 E8 6A 87 47 F4 E1 7F"},
    {"IEventList", Vst::IEventList::iid, "3A 2C 42 14 34 63 49 FE B2 C4 F3 97 B9 69 5A 44"},
    {"IParameterChanges", Vst::IParameterChanges::iid,
     "A4 77 96 63 0B B6 4A 56 B4 43 84 A8 46 6F EB 9D"},
    {"IParamValueQueue", Vst::IParamValueQueue::iid,
     "01 26 3A 18 ED 07 4F 6F 98 C9 D3 56 46 86 F9 BA"},
    {"IHostApplication", Vst::IHostApplication::iid,
     "58 E5 95 CC DB 2D 49 69 8B 6A AF 8C 36 A6 64 E5"},
    {"IProcessContextRequirements", Vst::IProcessContextRequirements::iid,
     "2A 65 43 03 EF 76 4E 3D 95 B5 FE 83 73 0E F6 D0"},
    {"IAudioPresentationLatency", Vst::IAudioPresentationLatency::iid,
     "30 9E CE 78 EB 7D 4F AE 8B 22 25 D9 09 FD 08 B6"},
    {"INoteExpressionController", Vst::OtherIid::INoteExpressionController,
     "B7 F8 F8 59 41 23 48 72 91 16 95 81 4F 37 21 A3"},
    {"IKeyswitchController", Vst::OtherIid::IKeyswitchController,
     "1F 2F 76 D3 BF FB 4B 96 B9 95 27 A5 5E BC CE F4"},
    {"IEditControllerHostEditing", Vst::IEditControllerHostEditing::iid,
     "C1 27 12 08 70 59 40 98 B9 DD 34 B3 6B B0 19 5E"},
    {"IPlugViewContentScaleSupport", Vst::IPlugViewContentScaleSupport::iid,
     "65 ED 96 90 8A C4 45 25 8A AD EF 7A 72 EA 70 3F"},
    {"IParameterFinder", Vst::IParameterFinder::iid,
     "0F 61 83 02 21 5D 45 87 A5 12 07 3C 77 B9 D3 83"},
    // Word forms of the further identifiers.
    {"IMidiLearn", Vst::IMidiLearn::iid, "6B2449CC 419740B5 AB3C79DA C5FE5C86"},
    {"IXmlRepresentationController", Vst::OtherIid::IXmlRepresentationController,
     "A81A0471 48C34DC4 AC30C9E1 3C8393D5"},
    {"IInfoListener", Vst::OtherIid::IInfoListener, "0F194781 8D984ADA BBA0C1EF C011D8D0"},
    {"IPrefetchableSupport", Vst::OtherIid::IPrefetchableSupport,
     "8AE54FDA E93046B9 A28555BC DC98E21E"},
    {"IAutomationState", Vst::OtherIid::IAutomationState, "B4E8287F 1BB346AA 83A46667 68937BAB"},
    {"IParameterFunctionName", Vst::OtherIid::IParameterFunctionName,
     "6D21E1DC 91199D4B A2A02FEF 6C1AE55C"},
    {"IProgramListData", Vst::OtherIid::IProgramListData, "8683B01F 7B354F70 A2651DEC 353AF4FF"},
    {"IUnitData", Vst::OtherIid::IUnitData, "6C389611 D391455D B870B833 94A0EFDD"},
    {"INoteExpressionPhysicalUIMapping", Vst::OtherIid::INoteExpressionPhysicalUIMapping,
     "B03078FF 94D24AC8 90CCD303 D4133324"},
    {"IDataExchangeReceiver", Vst::OtherIid::IDataExchangeReceiver,
     "45A759DC 84FA4907 ABCB6175 2FC786B6"},
    {"IRemapParamID", Vst::OtherIid::IRemapParamID, "2B88021E 6286B646 B49DF76A 5663061C"},
    {"IPluginCompatibility", Vst::OtherIid::IPluginCompatibility,
     "4AFD4B6A 35D7C240 A5C31414 FB7D15E6"},
    {"IVst3WrapperMPESupport", Vst::OtherIid::IVst3WrapperMPESupport,
     "44149067 42CF4BF9 8800B750 F7359FE3"},
    {"IDependent", Vst::OtherIid::IDependent, "F52B7AAE DE72416D 8AF18ACE 9DD7BD5E"},
    {"IComponentHandler3", Vst::OtherIid::IComponentHandler3,
     "69F11617 D26B400D A4B6B964 7B6EBBAB"},
    {"IComponentHandlerBusActivation", Vst::OtherIid::IComponentHandlerBusActivation,
     "067D02C1 5B4E274D A92D90FD 6EAF7240"},
    {"IComponentHandlerSystemTime", Vst::OtherIid::IComponentHandlerSystemTime,
     "F9E53056 D1554CD5 B7695E1B 7B0F7745"},
    {"IProgress", Vst::OtherIid::IProgress, "00C9DC5B 9D904254 91A388C8 B4E91B69"},
    {"IUnitHandler", Vst::OtherIid::IUnitHandler, "4B5147F8 4654486B 8DAB30BA 163A3C56"},
    {"IUnitHandler2", Vst::OtherIid::IUnitHandler2, "F89F8CDF 699E4BA5 96AAC9A4 81452B01"},
    {"IPlugInterfaceSupport", Vst::IPlugInterfaceSupport::iid,
     "4FB58B9E 9EAA4E0F AB361C1C CCB56FEA"},
    {"IStreamAttributes", Vst::OtherIid::IStreamAttributes, "D6CE2FFC EFAF4B8C 9E74F1BB 12DA44B4"},
    {"IVst3ToVst2Wrapper", Vst::OtherIid::IVst3ToVst2Wrapper,
     "29633AEC 1D1C47E2 BB85B97B D36EAC61"},
};

// The 32 hex digits of a table entry (blanks removed).
std::string Digits(const char* text) {
    std::string digits;
    for (; *text != 0; ++text) {
        // Drops blanks and nothing else, so "C0 46" becomes "C046". Any other stray character
        // stays and makes the comparison fail.
        if (*text != ' ') {
            digits.push_back(*text);
        }
    }
    return digits;
}

// Writes the bytes in memory order, without grouping them into words, so the result shows the
// layout a host sees.
std::string HexOfBytes(const char* bytes) {
    std::string text;
    // The length is fixed because an identifier may contain zero bytes and has no terminator.
    for (int i = 0; i < 16; ++i) {
        // Two digits and the terminator.
        char pair[3];
        // The cast matters where char is signed: byte C0 would become a negative int, print as
        // FFFFFFC0 and be cut to "FF".
        std::snprintf(pair, sizeof pair, "%02X", static_cast<unsigned char>(bytes[i]));
        text += pair;
    }
    return text;
}

TEST(TwVst3InterfacesTest, IdentifierBytesMatchTheTable) {
    for (const IidCase& entry : kIidCases) {
        // Adds the interface name to a failure message, as the digits alone do not tell which row
        // failed.
        SCOPED_TRACE(entry.name);
        const std::string expected = Digits(entry.bytes);
        // Checks the row itself first, so that a digit lost in the table is not taken for a wrong
        // identifier. A failure here ends the test for the remaining rows too.
        ASSERT_EQ(expected.size(), 32u);
        EXPECT_EQ(HexOfBytes(entry.uid.bytes), expected);
        // The text form is the same digits.
        char text[33];
        // Writes 32 digits and a terminator, which is why the buffer has 33 characters.
        entry.uid.ToString(text);
        EXPECT_EQ(std::string(text), expected);
    }
}

TEST(TwVst3InterfacesTest, IdentifiersAreDistinct) {
    const std::size_t count = sizeof kIidCases / sizeof kIidCases[0];
    for (std::size_t i = 0; i < count; ++i) {
        // Starting at i + 1 compares each pair once and no row with itself: three rows give 0-1,
        // 0-2 and 1-2. Two equal identifiers would make a query return the wrong interface.
        for (std::size_t j = i + 1; j < count; ++j) {
            EXPECT_FALSE(kIidCases[i].uid.Matches(kIidCases[j].uid))
                << kIidCases[i].name << " / " << kIidCases[j].name;
        }
    }
}

TEST(TwVst3InterfacesTest, ClassIdUsesTheBigEndianWordOrder) {
    // 'Tarv', 'elwo' and a unique id twice.
    constexpr TwVst3Uid classId{0x54617276, 0x656C776F, 0x516A3032, 0x516A3032};
    // The highest byte of a word comes first, so 0x54617276 is stored as 54 61 72 76. The length
    // is given because the bytes have no terminator.
    EXPECT_EQ(std::string(classId.bytes, 16), "TarvelwoQj02Qj02");
    char text[33];
    classId.ToString(text);
    EXPECT_STREQ(text, "54617276656C776F516A3032516A3032");
    // A null pointer is allowed and matches nothing.
    EXPECT_FALSE(classId.Matches(nullptr));
    EXPECT_TRUE(TwVst3SameUid(classId, "TarvelwoQj02Qj02"));
}

// Host and plug-in are separate binaries that exchange these codes as plain numbers, so the
// numbers are written out here. They differ from the Windows values, which follow COM.
TEST(TwVst3InterfacesTest, ResultCodesAreTheLinuxValues) {
    EXPECT_EQ(Vst::kNoInterface, -1);
    EXPECT_EQ(Vst::kResultOk, 0);
    // The same value as kResultOk, so a caller cannot tell the two apart.
    EXPECT_EQ(Vst::kResultTrue, 0);
    EXPECT_EQ(Vst::kResultFalse, 1);
    EXPECT_EQ(Vst::kInvalidArgument, 2);
    EXPECT_EQ(Vst::kNotImplemented, 3);
    EXPECT_EQ(Vst::kInternalError, 4);
    EXPECT_EQ(Vst::kNotInitialized, 5);
    EXPECT_EQ(Vst::kOutOfMemory, 6);
}

TEST(TwVst3InterfacesTest, ArrangementConstants) {
    // An arrangement is a bit mask with one bit per speaker, and mono is the single bit 19. The
    // channel count is the number of bits set, for example 6 for 5.1.
    EXPECT_EQ(Vst::SpeakerArr::kMono, 0x80000u);
    EXPECT_EQ(Vst::SpeakerArr::getChannelCount(Vst::SpeakerArr::kMono), 1);
    EXPECT_EQ(Vst::SpeakerArr::getChannelCount(Vst::SpeakerArr::kStereo), 2);
    EXPECT_EQ(Vst::SpeakerArr::getChannelCount(Vst::SpeakerArr::k51), 6);
    EXPECT_EQ(Vst::SpeakerArr::getChannelCount(Vst::SpeakerArr::k80Music), 8);
    // Channels 4 and 24 lie 20 apart, and so do their bits 38 and 58. These bits do not fit into
    // 32, hence the 64-bit literal.
    EXPECT_EQ(Vst::SpeakerACN(4), 1ull << 38);
    EXPECT_EQ(Vst::SpeakerACN(24), 1ull << 58);
}

// ---- vtable slots ----

// The address in slot of object's vtable, called the way a C host does: the object pointer first.
template <class Function>
Function Slot(void* object, int slot) {
    // The first word of an object with virtual methods points to its vtable. The pointer must
    // therefore be that of the wanted interface: in a class with several interfaces each has its
    // own vtable pointer at its own offset.
    void** table = *static_cast<void***>(object);
    // Nothing checks the type or the slot number. Function must match the method in that slot,
    // with the object as its first argument.
    return reinterpret_cast<Function>(table[slot]);
}

// Every IPlugView method answers its own slot number.
class SlotView : public TwVst3Implements<Vst::IPlugView> {
public:
    // The first own method has slot 3, because queryInterface, addRef and release take 0 to 2. A
    // method declared in the wrong order would answer with another number than the slot called.
    Vst::tresult isPlatformTypeSupported(Vst::FIDString) override { return 3; }
    Vst::tresult attached(void*, Vst::FIDString) override { return 4; }
    Vst::tresult removed() override { return 5; }
    // Also checks that the argument arrived: a damaged float gives -6. 1.5 is exact in binary, so
    // equality is reliable.
    Vst::tresult onWheel(float distance) override { return distance == 1.5f ? 6 : -6; }
    // All three arguments must arrive in their places; swapping code and modifiers, for example,
    // gives -7.
    Vst::tresult onKeyDown(Vst::char16 key, Vst::int16 code, Vst::int16 modifiers) override {
        return key == u'a' && code == Vst::KEY_RETURN && modifiers == Vst::kShiftKey ? 7 : -7;
    }
    Vst::tresult onKeyUp(Vst::char16, Vst::int16, Vst::int16) override { return 8; }
    Vst::tresult getSize(Vst::ViewRect*) override { return 9; }
    Vst::tresult onSize(Vst::ViewRect*) override { return 10; }
    Vst::tresult onFocus(Vst::TBool) override { return 11; }
    Vst::tresult setFrame(Vst::IPlugFrame*) override { return 12; }
    Vst::tresult canResize() override { return 13; }
    Vst::tresult checkSizeConstraint(Vst::ViewRect*) override { return 14; }
};

TEST(TwVst3InterfacesTest, PlugViewSlotsFollowTheListedOrder) {
    auto* view = new SlotView;
    // Slot takes a void pointer and cannot adjust it, so the conversion to the interface has to
    // happen here.
    Vst::IPlugView* object = view;
    using Plain = Vst::tresult (*)(void*);
    using WithPointer = Vst::tresult (*)(void*, void*);
    using WithTwoPointers = Vst::tresult (*)(void*, void*, const char*);
    using WithFloat = Vst::tresult (*)(void*, float);
    using WithKey = Vst::tresult (*)(void*, char16_t, Vst::int16, Vst::int16);
    using WithBool = Vst::tresult (*)(void*, Vst::TBool);
    using Count = Vst::uint32 (*)(void*);

    EXPECT_EQ(Slot<WithPointer>(object, 3)(object, nullptr), 3);
    EXPECT_EQ(Slot<WithTwoPointers>(object, 4)(object, nullptr, "X11EmbedWindowID"), 4);
    EXPECT_EQ(Slot<Plain>(object, 5)(object), 5);
    EXPECT_EQ(Slot<WithFloat>(object, 6)(object, 1.5f), 6);
    // Passes values of 16 bits each, which the method compares one by one before it answers 7.
    EXPECT_EQ(Slot<WithKey>(object, 7)(object, u'a', Vst::KEY_RETURN, Vst::kShiftKey), 7);
    EXPECT_EQ(Slot<WithKey>(object, 8)(object, 0, 0, 0), 8);
    // getSize and onSize share one signature, so a loop covers both.
    for (int slot = 9; slot <= 10; ++slot) {
        EXPECT_EQ(Slot<WithPointer>(object, slot)(object, nullptr), slot);
    }
    EXPECT_EQ(Slot<WithBool>(object, 11)(object, 1), 11);
    EXPECT_EQ(Slot<WithPointer>(object, 12)(object, nullptr), 12);
    EXPECT_EQ(Slot<Plain>(object, 13)(object), 13);
    EXPECT_EQ(Slot<WithPointer>(object, 14)(object, nullptr), 14);

    // Slots 0..2: queryInterface, addRef, release.
    using Query = Vst::tresult (*)(void*, const char*, void**);
    void* found = nullptr;
    // The query passes the identifier as a pointer to its 16 bytes. Success adds a reference, so
    // the count is now 2.
    EXPECT_EQ(Slot<Query>(object, 0)(object, Vst::IPlugView::iid, &found), Vst::kResultOk);
    EXPECT_EQ(found, object);
    // From 2 to 3 by addRef, then back to 2 by release; both slots return the new count.
    EXPECT_EQ(Slot<Count>(object, 1)(object), 3u);
    EXPECT_EQ(Slot<Count>(object, 2)(object), 2u);
    // A refused query must set the output to null, which shows here because found still held the
    // view. It adds no reference.
    EXPECT_EQ(Slot<Query>(object, 0)(object, Vst::IPlugFrame::iid, &found), Vst::kNoInterface);
    EXPECT_EQ(found, nullptr);
    // Takes the count from 2 to 1, so the release through the slot below is the last one.
    object->release();
    EXPECT_EQ(Slot<Count>(object, 2)(object), 0u); // deleted here
}

// Host-side interfaces the plug-in calls: each method answers its slot number.
class SlotHost : public TwVst3Implements<Vst::IComponentHandler, Vst::IBStream,
                                         Vst::IParamValueQueue, Vst::IEventList> {
public:
    Vst::tresult beginEdit(Vst::ParamID) override { return 3; }
    // The id travels in an integer register and the value in a floating-point one. The answer is 4
    // only if both arrive.
    Vst::tresult performEdit(Vst::ParamID id, Vst::ParamValue value) override {
        return id == 7 && value == 0.25 ? 4 : -4;
    }
    Vst::tresult endEdit(Vst::ParamID) override { return 5; }
    Vst::tresult restartComponent(Vst::int32) override { return 6; }

    Vst::tresult read(void*, Vst::int32, Vst::int32*) override { return 3; }
    Vst::tresult write(void*, Vst::int32, Vst::int32*) override { return 4; }
    // Mixes a 64-bit position with a 32-bit mode, so a wrong width of either shows as -5.
    Vst::tresult seek(Vst::int64 pos, Vst::int32 mode, Vst::int64*) override {
        return pos == 5 && mode == Vst::IBStream::kIBSeekEnd ? 5 : -5;
    }
    Vst::tresult tell(Vst::int64*) override { return 6; }

    Vst::ParamID getParameterId() override { return 3; }
    Vst::int32 getPointCount() override { return 4; }
    // The results are returned through references, so the caller checks the two written values
    // besides the slot number.
    Vst::tresult getPoint(Vst::int32, Vst::int32& offset, Vst::ParamValue& value) override {
        offset = 12;
        value = 0.5;
        return 5;
    }
    Vst::tresult addPoint(Vst::int32, Vst::ParamValue, Vst::int32&) override { return 6; }

    // Numbering starts again at 3 for each interface: beginEdit, read, getParameterId and
    // getEventCount all answer 3, each in a vtable of its own.
    Vst::int32 getEventCount() override { return 3; }
    Vst::tresult getEvent(Vst::int32, Vst::Event&) override { return 4; }
    Vst::tresult addEvent(Vst::Event&) override { return 5; }
};

TEST(TwVst3InterfacesTest, HostInterfaceSlotsFollowTheListedOrder) {
    auto* host = new SlotHost;
    // The four conversions give pointers to different parts of the same object. Using one address
    // for all of them would reach the first interface's methods each time.
    Vst::IComponentHandler* handler = host;
    Vst::IBStream* stream = host;
    Vst::IParamValueQueue* queue = host;
    Vst::IEventList* events = host;
    using WithId = Vst::tresult (*)(void*, Vst::ParamID);
    using WithValue = Vst::tresult (*)(void*, Vst::ParamID, double);
    using WithFlags = Vst::tresult (*)(void*, Vst::int32);
    EXPECT_EQ(Slot<WithId>(handler, 3)(handler, 7), 3);
    // The expected id 7 and value 0.25 are those that performEdit checks for.
    EXPECT_EQ(Slot<WithValue>(handler, 4)(handler, 7, 0.25), 4);
    EXPECT_EQ(Slot<WithId>(handler, 5)(handler, 7), 5);
    // The flag itself is ignored by the method; the call is about the slot.
    EXPECT_EQ(Slot<WithFlags>(handler, 6)(handler, Vst::kLatencyChanged), 6);

    using Transfer = Vst::tresult (*)(void*, void*, Vst::int32, Vst::int32*);
    using Seek = Vst::tresult (*)(void*, Vst::int64, Vst::int32, Vst::int64*);
    using Tell = Vst::tresult (*)(void*, Vst::int64*);
    EXPECT_EQ(Slot<Transfer>(stream, 3)(stream, nullptr, 0, nullptr), 3);
    EXPECT_EQ(Slot<Transfer>(stream, 4)(stream, nullptr, 0, nullptr), 4);
    // Position 5 and the end mode match the check in seek. The result pointer may be null because
    // the method does not use it.
    EXPECT_EQ(Slot<Seek>(stream, 5)(stream, 5, Vst::IBStream::kIBSeekEnd, nullptr), 5);
    EXPECT_EQ(Slot<Tell>(stream, 6)(stream, nullptr), 6);

    using Id = Vst::ParamID (*)(void*);
    using Points = Vst::int32 (*)(void*);
    using Point = Vst::tresult (*)(void*, Vst::int32, Vst::int32*, double*);
    EXPECT_EQ(Slot<Id>(queue, 3)(queue), 3u);
    EXPECT_EQ(Slot<Points>(queue, 4)(queue), 4);
    Vst::int32 offset = 0;
    double value = 0;
    // A reference parameter is passed as an address, so the raw signature has pointers where the
    // interface has references. 12 and 0.5 must appear in the variables given here.
    EXPECT_EQ(Slot<Point>(queue, 5)(queue, 0, &offset, &value), 5);
    EXPECT_EQ(offset, 12);
    EXPECT_EQ(value, 0.5);

    using EventCount = Vst::int32 (*)(void*);
    using EventAt = Vst::tresult (*)(void*, Vst::int32, Vst::Event*);
    using AddEvent = Vst::tresult (*)(void*, Vst::Event*);
    Vst::Event event{};
    EXPECT_EQ(Slot<EventCount>(events, 3)(events), 3);
    EXPECT_EQ(Slot<EventAt>(events, 4)(events, 0, &event), 4);
    EXPECT_EQ(Slot<AddEvent>(events, 5)(events, &event), 5);
    // One release is enough: the four interfaces share a single count, and it ends the whole
    // object.
    handler->release();
}

// A controller with one parameter whose id 7 differs from its index 0, so the calls below must
// pass the id. Its default is 0.25.
class OneParameterController : public TwVst3EditController {
public:
    OneParameterController() { parameters.addParameter(u"Gain", u"dB", 0, 0.25, 1, 7); }
};

TEST(TwVst3InterfacesTest, BaseClassSlotsReachTheirMethods) {
    // Component side: the slots through the IComponent and IAudioProcessor sub-objects.
    auto* effect = new TwVst3AudioEffect;
    // One input against two outputs, so a count taken from the wrong direction would be seen.
    effect->addAudioInput(u"In", Vst::SpeakerArr::kStereo);
    effect->addAudioOutput(u"Out", Vst::SpeakerArr::kStereo);
    effect->addAudioOutput(u"Out 2", Vst::SpeakerArr::kStereo);
    // Two interfaces of one object, each with its own vtable; the slot numbers below belong to one
    // or the other.
    Vst::IComponent* component = effect;
    Vst::IAudioProcessor* processor = effect;

    using BusCount = Vst::int32 (*)(void*, Vst::MediaType, Vst::BusDirection);
    // Slot 7 and not 5, because the two methods of IPluginBase follow the three of FUnknown before
    // IComponent's own begin.
    EXPECT_EQ(Slot<BusCount>(component, 7)(component, Vst::kAudio, Vst::kOutput), 2);
    using State = Vst::tresult (*)(void*, Vst::IBStream*);
    // The base class keeps no state, so it answers kNotImplemented without needing a stream.
    EXPECT_EQ(Slot<State>(component, 13)(component, nullptr), Vst::kNotImplemented);
    using Active = Vst::tresult (*)(void*, Vst::TBool);
    EXPECT_EQ(Slot<Active>(component, 11)(component, 1), Vst::kResultOk);
    using Size = Vst::tresult (*)(void*, Vst::int32);
    // The base effect accepts 32-bit samples and declines 64-bit ones.
    EXPECT_EQ(Slot<Size>(processor, 5)(processor, Vst::kSample32), Vst::kResultTrue);
    EXPECT_EQ(Slot<Size>(processor, 5)(processor, Vst::kSample64), Vst::kResultFalse);
    using Arrangement =
        Vst::tresult (*)(void*, Vst::BusDirection, Vst::int32, Vst::SpeakerArrangement*);
    // Starts at 0, so the stereo value below can only come from the call. Bus index 1 is the
    // second output.
    Vst::SpeakerArrangement arrangement = 0;
    EXPECT_EQ(Slot<Arrangement>(processor, 4)(processor, Vst::kOutput, 1, &arrangement),
              Vst::kResultTrue);
    EXPECT_EQ(arrangement, Vst::SpeakerArr::kStereo);
    using Tail = Vst::uint32 (*)(void*);
    EXPECT_EQ(Slot<Tail>(processor, 10)(processor), Vst::kNoTail);
    // Ends the object for both pointers; processor must not be used after this.
    component->release();

    // Controller side: a double goes out and in through xmm registers.
    Vst::IEditController* edit = new OneParameterController;
    using ParamCount = Vst::int32 (*)(void*);
    EXPECT_EQ(Slot<ParamCount>(edit, 8)(edit), 1);
    using SetValue = Vst::tresult (*)(void*, Vst::ParamID, double);
    // 0.75 differs from the default 0.25, so reading it back below proves that the set call
    // arrived with id and value intact.
    EXPECT_EQ(Slot<SetValue>(edit, 15)(edit, 7, 0.75), Vst::kResultTrue);
    using GetValue = double (*)(void*, Vst::ParamID);
    EXPECT_EQ(Slot<GetValue>(edit, 14)(edit, 7), 0.75);
    using View = Vst::IPlugView* (*)(void*, const char*);
    // The controller offers no editor, and the null pointer has to come back unchanged through the
    // raw call.
    EXPECT_EQ(Slot<View>(edit, 17)(edit, "editor"), nullptr);
    edit->release();

    // Factory: slot 4 counts, slot 9 takes the host context.
    auto* factory = new TwVst3PluginFactory("V", "", "");
    Vst::IPluginFactory3* factory3 = factory;
    using Classes = Vst::int32 (*)(void*);
    // No class has been registered, so the count is 0.
    EXPECT_EQ(Slot<Classes>(factory3, 4)(factory3), 0);
    using Context = Vst::tresult (*)(void*, Vst::FUnknown*);
    // A null context is accepted, which lets a host call this without offering one.
    EXPECT_EQ(Slot<Context>(factory3, 9)(factory3, nullptr), Vst::kResultTrue);
    factory3->release();
}

} // namespace

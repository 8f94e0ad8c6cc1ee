// Tests of the VST 2.4 records and constants beyond the compile-time layout checks: the bytes the
// host sees, event-list sizes, and the texts cut into host buffers.
#include "platform/vst2/vst2.h"
// Both layers must live in one translation unit (the adapters of one library use both).
#include "platform/vst3/vst3.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>

TEST(TwVst2RecordsTest, MagicAndFourCharacterConstantsAreLittleEndianInMemory) {
    AEffect record{};
    record.magic = kEffectMagic;
    const unsigned char expected[4] = {0x50, 0x74, 0x73, 0x56}; // "PtsV"
    EXPECT_EQ(0, std::memcmp(&record, expected, 4));
    EXPECT_EQ(TwVst2FourCC('Q', 'j', '0', '2'), 0x516A3032);
    EXPECT_EQ(kTwVst2FileRootMagic, 0x43636E4B);
    EXPECT_EQ(kTwVst2ChunkBankMagic, 0x46424368);
    // A high first character must not sign-extend into the other bytes.
    EXPECT_EQ(static_cast<std::uint32_t>(TwVst2FourCC('\xF0', 0, 0, 1)), 0xF0000001u);
}

TEST(TwVst2RecordsTest, FlagAndMaskValuesMatchTheInterface) {
    EXPECT_EQ(effFlagsCanReplacing | effFlagsProgramChunks, 0x30);
    EXPECT_EQ(effFlagsIsSynth, 0x100);
    EXPECT_EQ(effFlagsCanDoubleReplacing, 0x1000);
    EXPECT_EQ(kVstPpqPosValid | kVstTempoValid | kVstBarsValid | kVstCyclePosValid |
                  kVstTimeSigValid | kVstAutomationReading | kVstAutomationWriting |
                  kVstTransportCycleActive | kVstTransportPlaying | kVstTransportChanged,
              0x3EC7);
    EXPECT_EQ(kVstPpqPosValid | kVstTempoValid | kVstBarsValid | kVstTimeSigValid, 0x2E00);
    EXPECT_EQ(kVstPinIsActive | kVstPinUseSpeaker, 5);
    EXPECT_EQ(TwVst2UserSpeakerType(32), -32);
}

TEST(TwVst2RecordsTest, EventListSizeCoversEveryPointer) {
    EXPECT_EQ(TwVst2EventsByteSize(0), 32u);
    EXPECT_EQ(TwVst2EventsByteSize(2), 32u);
    EXPECT_EQ(TwVst2EventsByteSize(3), 40u);
    EXPECT_EQ(TwVst2EventsByteSize(100), 816u);

    // A list of 5 events in a block of exactly that size: the sanitizer checks the last slot.
    const std::size_t count = 5;
    auto block = std::make_unique<std::byte[]>(TwVst2EventsByteSize(count));
    auto* list = reinterpret_cast<VstEvents*>(block.get());
    VstMidiEvent events[count]{};
    list->numEvents = static_cast<VstInt32>(count);
    list->reserved = 0;
    VstEvent** slots = list->events;
    for (std::size_t i = 0; i < count; ++i)
        slots[i] = reinterpret_cast<VstEvent*>(&events[i]);
    EXPECT_EQ(reinterpret_cast<std::byte*>(&slots[count - 1]) + sizeof(VstEvent*),
              block.get() + TwVst2EventsByteSize(count));
}

struct CopyCase {
    const char* text;
    std::size_t maxLength;
    const char* expected;
};

TEST(TwVst2TextTest, CopyCutsToTheLimitAndTerminates) {
    const CopyCase cases[] = {
        {"", 8, ""},
        {"dB", 8, "dB"},
        {"12345678", 8, "12345678"},
        {"123456789", 8, "12345678"},
        {"Resonance Frequency", 8, "Resonanc"},
        {"anything", 0, ""},
        {nullptr, 8, ""},
    };
    for (const CopyCase& c : cases) {
        char buffer[80];
        std::memset(buffer, 'x', sizeof buffer);
        const std::size_t copied = TwVst2CopyString(buffer, c.text, c.maxLength);
        EXPECT_STREQ(buffer, c.expected) << c.maxLength;
        EXPECT_EQ(copied, std::strlen(c.expected));
        // Nothing is written beyond maxLength + 1 bytes.
        EXPECT_EQ(buffer[c.maxLength + 1], 'x');
    }
    EXPECT_EQ(TwVst2CopyString(nullptr, "text", 8), 0u);
}

TEST(TwVst2TextTest, LimitsPerOpcodeLeaveRoomForTheTerminator) {
    EXPECT_EQ(TwVst2MaxTextLength(effGetProgramName), 24u);
    EXPECT_EQ(TwVst2MaxTextLength(effGetProgramNameIndexed), 24u);
    EXPECT_EQ(TwVst2MaxTextLength(effGetParamLabel), 8u);
    EXPECT_EQ(TwVst2MaxTextLength(effGetParamDisplay), 8u);
    EXPECT_EQ(TwVst2MaxTextLength(effGetParamName), 8u);
    EXPECT_EQ(TwVst2MaxTextLength(effGetEffectName), 31u);
    EXPECT_EQ(TwVst2MaxTextLength(effGetVendorString), 63u);
    EXPECT_EQ(TwVst2MaxTextLength(effGetProductString), 63u);
    EXPECT_EQ(TwVst2MaxTextLength(effShellGetNextPlugin), 63u);
    EXPECT_EQ(TwVst2MaxTextLength(effCanDo), 0u);

    // A 40-character effect name fits a host buffer of exactly kVstMaxEffectNameLen bytes.
    const std::string name(40, 'n');
    char buffer[kVstMaxEffectNameLen + 1];
    buffer[kVstMaxEffectNameLen] = 'x';
    TwVst2CopyString(buffer, name.c_str(), TwVst2MaxTextLength(effGetEffectName));
    EXPECT_EQ(std::strlen(buffer), kVstMaxEffectNameLen - 1);
    EXPECT_EQ(buffer[kVstMaxEffectNameLen], 'x');
}

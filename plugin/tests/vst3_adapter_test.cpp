// Tests of the VST 3 adapter's component side: life cycle, buses and arrangements, set-up, state
// and the messages the plug-in sends to the host.
#include "plugin/tests/vst3_adapter_fakes.h"

#include "plugin/host_instances.h"

#include <gtest/gtest.h>

#include <bit>
#include <cstring>
#include <string>
#include <vector>

namespace {

// A failed lookup is reported by EXPECT, so the test goes on and the caller still gets a string.
// Pass infoOut to check channel count, type or flags of the same record without asking for it
// twice.
std::u16string BusName(Vst::IComponent* component, Vst::MediaType type, Vst::BusDirection dir,
                       int index, Vst::BusInfo* infoOut = nullptr) {
    // Zeroed first, so that a call that writes nothing leaves an empty, terminated name and not
    // stray characters.
    Vst::BusInfo info{};
    EXPECT_EQ(component->getBusInfo(type, dir, index, info), Vst::kResultOk);
    if (infoOut != nullptr) {
        *infoOut = info;
    }
    return std::u16string(info.name);
}

// Collects names in index order, which lets a test compare a whole direction with one expected
// list. A direction without buses gives an empty vector, the same as an empty list in the case
// tables.
std::vector<std::u16string> BusNames(Vst::IComponent* component, Vst::MediaType type,
                                     Vst::BusDirection dir) {
    std::vector<std::u16string> names;
    for (int i = 0; i < component->getBusCount(type, dir); ++i) {
        names.push_back(BusName(component, type, dir, i));
    }
    return names;
}

TEST(TwVst3AdapterTest, InterfacesShareOneObjectAndOneCount) {
    TwVst3AdapterHolder holder;
    Vst::IComponent* component = holder.Component();
    for (const TwVst3Uid* iid :
         {&Vst::IComponent::iid, &Vst::IAudioProcessor::iid, &Vst::IEditController::iid,
          &Vst::IMidiMapping::iid, &Vst::IUnitInfo::iid, &Vst::IPluginBase::iid,
          &Vst::IConnectionPoint::iid, &Vst::FUnknown::iid}) {
        void* found = nullptr;
        // ASSERT rather than EXPECT: after a failed query found may still be null, and the next
        // line calls through it.
        ASSERT_EQ(component->queryInterface(*iid, &found), Vst::kResultOk);
        // Each VST 3 interface starts with the FUnknown methods, so the untyped pointer can be
        // released as FUnknown whichever interface was asked for. The release gives back the
        // reference the query added.
        static_cast<Vst::FUnknown*>(found)->release();
    }
    // The holder's own reference is the one left after eight queries and eight releases. A query
    // that added no reference would let a release eat into the holder's, and the count would no
    // longer be one.
    EXPECT_EQ(holder.adapter->TwVst3AudioEffect::getReferenceCount(), 1u);
}

TEST(TwVst3AdapterTest, TerminateUndoesInitializeAndTheInstanceIsCountedOnce) {
    // The count is shared by the process, so the test compares with the value found at the start
    // instead of assuming zero.
    const int before = TwGetHostInstanceCount(TwHostInterface::Vst3);
    {
        auto plugin = std::make_unique<TwVst3TestPlugin>();
        plugin->receivesMIDI = true;
        TwVst3AdapterHolder holder(std::move(plugin));
        Vst::IComponent* component = holder.Component();
        Vst::IEditController* controller = holder.Controller();
        // Not a possible count, so the comparisons below can only pass once round 0 has stored the
        // real one. Later rounds must then build exactly as many parameters again.
        int parameterCount = -1;
        for (int round = 0; round < 5; ++round) {
            ASSERT_EQ(component->initialize(nullptr), Vst::kResultOk) << round;
            // Stays at one above the start in all five rounds: the instance is counted, not its
            // initialize calls.
            EXPECT_EQ(TwGetHostInstanceCount(TwHostInterface::Vst3), before + 1);
            EXPECT_EQ(holder.plugin->GetHostAdapter(), holder.adapter);
            EXPECT_EQ(holder.plugin->hostType, TwString("VST3"));
            if (round == 0) {
                parameterCount = controller->getParameterCount();
            }
            // A second initialize through the controller answers yes and builds nothing more.
            EXPECT_EQ(controller->initialize(nullptr), Vst::kResultOk);
            EXPECT_EQ(controller->getParameterCount(), parameterCount);
            EXPECT_EQ(component->getBusCount(Vst::kAudio, Vst::kInput), 1);
            EXPECT_EQ(component->getBusCount(Vst::kEvent, Vst::kInput), 1);
            // One terminate is enough although initialize was called twice, once through each
            // interface. Initialize calls are not nested, so parameters and buses must be gone
            // right after it.
            ASSERT_EQ(component->terminate(), Vst::kResultOk);
            EXPECT_EQ(controller->getParameterCount(), 0);
            EXPECT_EQ(component->getBusCount(Vst::kAudio, Vst::kOutput), 0);
            EXPECT_EQ(component->getBusCount(Vst::kEvent, Vst::kInput), 0);
        }
    }
    // Read after the inner scope has destroyed the holder and let go of the adapter.
    EXPECT_EQ(TwGetHostInstanceCount(TwHostInterface::Vst3), before);
}

// What a host's checker asks of buses and of the state transitions: every call answers yes,
// bus records are stable byte for byte and channel counts match the arrangements.
TEST(TwVst3AdapterTest, HostChecksOfBusesAndStateTransitions) {
    // Four channels each way at two per bus make two audio inputs and two audio outputs; the MIDI
    // switches add the event buses, so all four loops over type and direction have something to
    // check.
    auto plugin = std::make_unique<TwVst3TestPlugin>(4, 4, 2);
    plugin->receivesMIDI = true;
    plugin->sendsMIDI = true;
    TwVst3AdapterHolder holder(std::move(plugin));
    Vst::IComponent* component = holder.Component();
    Vst::IAudioProcessor* processor = holder.Processor();
    ASSERT_EQ(component->initialize(nullptr), Vst::kResultOk);
    for (Vst::MediaType type : {Vst::kAudio, Vst::kEvent}) {
        for (Vst::BusDirection dir : {Vst::kInput, Vst::kOutput}) {
            for (int i = 0; i < component->getBusCount(type, dir); ++i) {
                Vst::BusInfo first;
                Vst::BusInfo again;
                // The two records start with different bytes, 0x5A and 0xA5. Any byte getBusInfo
                // leaves unwritten, such as the rest of the name after its terminator or padding
                // between fields, would then differ and fail the memcmp. With equal fills such a
                // gap would go unnoticed.
                std::memset(&first, 0x5A, sizeof first);
                std::memset(&again, 0xA5, sizeof again);
                ASSERT_EQ(component->getBusInfo(type, dir, i, first), Vst::kResultOk);
                ASSERT_EQ(component->getBusInfo(type, dir, i, again), Vst::kResultOk);
                EXPECT_EQ(std::memcmp(&first, &again, sizeof first), 0);
                EXPECT_EQ(component->activateBus(type, dir, i, true), Vst::kResultOk);
                EXPECT_EQ(component->activateBus(type, dir, i, false), Vst::kResultOk);
                if (type == Vst::kAudio) {
                    Vst::SpeakerArrangement arrangement = 0;
                    ASSERT_EQ(processor->getBusArrangement(dir, i, arrangement), Vst::kResultOk);
                    // An arrangement holds one bit per speaker, so the number of set bits is the
                    // channel count: stereo is left and right, binary 11, which gives 2.
                    EXPECT_EQ(first.channelCount, std::popcount(arrangement));
                }
            }
        }
    }
    EXPECT_EQ(processor->canProcessSampleSize(Vst::kSample32), Vst::kResultOk);
    EXPECT_NE(processor->canProcessSampleSize(Vst::kSample64), Vst::kResultOk);
    // Deactivating a component that was not yet activated must be accepted as well.
    EXPECT_EQ(component->setActive(false), Vst::kResultOk);
    // Each round runs set-up, activation, deactivation and terminate, then initializes again. The
    // initialize comes last so that the next round, and the checks after the loop, find a
    // component with its buses built.
    for (int round = 0; round < 4; ++round) {
        Vst::ProcessSetup setup{Vst::kRealtime, Vst::kSample32, 1024, 44100.0};
        EXPECT_EQ(processor->setupProcessing(setup), Vst::kResultOk);
        EXPECT_EQ(component->setActive(true), Vst::kResultOk);
        EXPECT_EQ(component->setActive(false), Vst::kResultOk);
        EXPECT_EQ(component->terminate(), Vst::kResultOk);
        EXPECT_EQ(component->initialize(nullptr), Vst::kResultOk);
    }
    // Still 4 / 2 = 2 input buses after four rebuilds; buses left over from an earlier round would
    // raise the number.
    EXPECT_EQ(component->getBusCount(Vst::kAudio, Vst::kInput), 2);
    // 64-bit blocks are refused like 64-bit set-ups.
    Vst::ProcessData data{};
    data.symbolicSampleSize = Vst::kSample64;
    data.numSamples = 16;
    data.numOutputs = 1;
    // Zeroed, so it has no channels and no sample pointers. The refusal has to come from the
    // sample size before any sample is touched.
    Vst::AudioBusBuffers bus{};
    data.outputs = &bus;
    EXPECT_EQ(processor->process(data), Vst::kResultFalse);
}

// One plug-in layout and the buses expected from it. Inputs, outputs and perBus are counted in
// channels, while the name lists have one entry per bus in index order.
struct BusLayoutCase {
    int inputs;
    int outputs;
    int perBus;
    bool midiIn;
    bool midiOut;
    std::vector<std::u16string> inputNames;
    std::vector<std::u16string> outputNames;
};

TEST(TwVst3AdapterTest, BusesFollowTheChannelLayout) {
    // The group count is channels divided by perBus. Outputs: 8 / 8 = 1 gives a plain "Stereo
    // Out", 6 / 2 = 3 gives names numbered 1 to 3. Inputs: 16 / 8 = 2 gives a main bus and a
    // sidechain, but 24 / 8 = 3 is expected to give no input bus at all.
    const BusLayoutCase cases[] = {
        {2, 2, 2, false, false, {u"Stereo In"}, {u"Stereo Out"}},
        {16, 16, 8, false, false, {u"Stereo In", u"Sidechain"}, {u"Stereo Out 1", u"Stereo Out 2"}},
        {24, 8, 8, false, false, {}, {u"Stereo Out"}},
        {0, 2, 2, true, true, {}, {u"Stereo Out"}},
        {4,
         6,
         2,
         true,
         false,
         {u"Stereo In", u"Sidechain"},
         {u"Stereo Out 1", u"Stereo Out 2", u"Stereo Out 3"}},
    };
    for (const BusLayoutCase& layout : cases) {
        // Folds both channel counts into one number for the failure message: 16 in and 16 out
        // reads 1616, 0 in and 2 out reads 2.
        SCOPED_TRACE(layout.inputs * 100 + layout.outputs);
        auto plugin =
            std::make_unique<TwVst3TestPlugin>(layout.inputs, layout.outputs, layout.perBus);
        plugin->receivesMIDI = layout.midiIn;
        plugin->sendsMIDI = layout.midiOut;
        TwVst3AdapterHolder holder(std::move(plugin));
        Vst::IComponent* component = holder.Component();
        ASSERT_EQ(component->initialize(nullptr), Vst::kResultOk);
        EXPECT_EQ(BusNames(component, Vst::kAudio, Vst::kInput), layout.inputNames);
        EXPECT_EQ(BusNames(component, Vst::kAudio, Vst::kOutput), layout.outputNames);
        for (int i = 0; i < component->getBusCount(Vst::kAudio, Vst::kInput); ++i) {
            Vst::BusInfo info{};
            BusName(component, Vst::kAudio, Vst::kInput, i, &info);
            // The host sees two channels per bus even where the plug-in's own groups have eight,
            // as in the 16 by 16 layout.
            EXPECT_EQ(info.channelCount, 2);
            // Only the first input is the main bus and active by default. The sidechain is
            // auxiliary with no flags set, so a host has to activate it before use.
            EXPECT_EQ(info.busType, i == 0 ? Vst::kMain : Vst::kAux);
            EXPECT_EQ(info.flags, i == 0 ? Vst::kDefaultActive : 0u);
        }
        // The two MIDI directions are independent: the last layout receives but does not send, so
        // it must show an input event bus and an empty output list.
        const std::vector<std::u16string> midiIn =
            layout.midiIn ? std::vector<std::u16string>{u"Midi In"} : std::vector<std::u16string>{};
        const std::vector<std::u16string> midiOut = layout.midiOut
                                                        ? std::vector<std::u16string>{u"Midi Out"}
                                                        : std::vector<std::u16string>{};
        EXPECT_EQ(BusNames(component, Vst::kEvent, Vst::kInput), midiIn);
        EXPECT_EQ(BusNames(component, Vst::kEvent, Vst::kOutput), midiOut);
        if (layout.midiIn) {
            Vst::BusInfo info{};
            BusName(component, Vst::kEvent, Vst::kInput, 0, &info);
            EXPECT_EQ(info.channelCount, 1);
        }
        component->terminate();
    }
}

// One request to setBusArrangements and the state expected afterwards. The inputs and outputs
// lists are what the host passes and may be shorter or longer than the number of buses; the After
// fields are what must be read back.
struct ArrangementCase {
    const char* what;
    std::vector<Vst::SpeakerArrangement> inputs;
    std::vector<Vst::SpeakerArrangement> outputs;
    Vst::tresult answer;
    std::vector<Vst::SpeakerArrangement> inputsAfter; // per input bus
    Vst::SpeakerArrangement outputAfter;
    // How many input channels the plug-in is told to process: 2 while the sidechain and the output
    // are stereo, even with a mono main input, and 1 when all three buses are mono.
    int processedInputs;
};

TEST(TwVst3AdapterTest, BusArrangementsAreTakenOnlyWhenEveryBusGetsWhatWasAsked) {
    using namespace Vst::SpeakerArr;
    // The plug-in under test has 4 inputs and 2 outputs at 2 per bus, so two input buses and one
    // output. Refused requests must leave all buses stereo, including those whose own part was
    // acceptable, as the output in "no channels". In accepted ones a bus the host does not mention
    // keeps stereo: asking only for a mono first input leaves the sidechain at kStereo.
    const ArrangementCase cases[] = {
        {"5.1 is wider than the buses",
         {k51},
         {k51},
         Vst::kResultFalse,
         {kStereo, kStereo},
         kStereo,
         2},
        // Only the input side changes: it is applied, not skipped.
        {"mono in, stereo out", {kMono}, {kStereo}, Vst::kResultOk, {kMono, kStereo}, kStereo, 2},
        {"each bus its own", {kMono, kMono}, {kMono}, Vst::kResultOk, {kMono, kMono}, kMono, 1},
        {"sidechain keeps stereo",
         {kMono, kStereo},
         {kStereo},
         Vst::kResultOk,
         {kMono, kStereo},
         kStereo,
         2},
        {"no channels", {kEmpty}, {kStereo}, Vst::kResultFalse, {kStereo, kStereo}, kStereo, 2},
        {"more arrangements than buses",
         {kStereo, kStereo, kStereo},
         {kStereo},
         Vst::kResultFalse,
         {kStereo, kStereo},
         kStereo,
         2},
        {"nothing asked", {}, {}, Vst::kResultOk, {kStereo, kStereo}, kStereo, 2},
    };
    for (const ArrangementCase& test : cases) {
        SCOPED_TRACE(test.what);
        // A new instance per case, so each request starts from the all-stereo default and not from
        // what the previous case left.
        TwVst3AdapterHolder holder(std::make_unique<TwVst3TestPlugin>(4, 2, 2));
        ASSERT_EQ(holder.Component()->initialize(nullptr), Vst::kResultOk);
        Vst::IAudioProcessor* processor = holder.Processor();
        // Copied because the case table is const and the call is given pointers to writable
        // elements. For "nothing asked" the vectors are empty and both counts are 0, which is a
        // valid request.
        std::vector<Vst::SpeakerArrangement> inputs = test.inputs;
        std::vector<Vst::SpeakerArrangement> outputs = test.outputs;
        EXPECT_EQ(processor->setBusArrangements(inputs.data(), static_cast<int>(inputs.size()),
                                                outputs.data(), static_cast<int>(outputs.size())),
                  test.answer);
        for (std::size_t i = 0; i < test.inputsAfter.size(); ++i) {
            Vst::SpeakerArrangement arrangement = 0;
            ASSERT_EQ(processor->getBusArrangement(Vst::kInput, static_cast<int>(i), arrangement),
                      Vst::kResultOk);
            EXPECT_EQ(arrangement, test.inputsAfter[i]) << i;
            Vst::BusInfo info{};
            BusName(holder.Component(), Vst::kAudio, Vst::kInput, static_cast<int>(i), &info);
            // The bus record must follow the arrangement, so a bus switched to mono reports 1
            // channel there too.
            EXPECT_EQ(info.channelCount, std::popcount(test.inputsAfter[i]));
        }
        Vst::SpeakerArrangement output = 0;
        ASSERT_EQ(processor->getBusArrangement(Vst::kOutput, 0, output), Vst::kResultOk);
        EXPECT_EQ(output, test.outputAfter);
        EXPECT_EQ(holder.plugin->processedInputChannels, test.processedInputs);
    }
}

TEST(TwVst3AdapterTest, BusArrangementsRefuseBadArguments) {
    TwVst3AdapterHolder holder;
    ASSERT_EQ(holder.Component()->initialize(nullptr), Vst::kResultOk);
    Vst::SpeakerArrangement stereo = Vst::SpeakerArr::kStereo;
    // A negative count and a null array with a count of 1 are argument errors, kept apart from the
    // kResultFalse given to well-formed requests that cannot be met.
    EXPECT_EQ(holder.Processor()->setBusArrangements(&stereo, -1, &stereo, 1),
              Vst::kInvalidArgument);
    EXPECT_EQ(holder.Processor()->setBusArrangements(nullptr, 1, &stereo, 1),
              Vst::kInvalidArgument);
}

TEST(TwVst3AdapterTest, SetupProcessingAppliesRatesAndPresizesBlocks) {
    struct RateCase {
        double rate;
        Vst::int32 sampleSize;
        Vst::tresult answer;
        int hostRate; // after the call; the previous rate is 44100
    };
    // Rates are rounded to whole numbers with halves going up: 22050.5 becomes 22051, where
    // rounding to even would give 22050. A rate of 100 is answered with yes but not taken over, so
    // the plug-in stays at 44100.
    const RateCase cases[] = {
        {1234.5678, Vst::kSample32, Vst::kResultOk, 1235},
        {48000.0, Vst::kSample32, Vst::kResultOk, 48000},
        {1234567.8, Vst::kSample32, Vst::kResultOk, 1234568},
        {100.0, Vst::kSample32, Vst::kResultOk, 44100},
        {22050.5, Vst::kSample32, Vst::kResultOk, 22051},
        // 64-bit samples are refused; the rate is applied all the same.
        {96000.0, Vst::kSample64, Vst::kResultFalse, 96000},
    };
    for (const RateCase& test : cases) {
        SCOPED_TRACE(test.rate);
        // Built anew for each case; the 100 Hz case relies on the previous rate being the initial
        // 44100.
        TwVst3AdapterHolder holder;
        ASSERT_EQ(holder.Component()->initialize(nullptr), Vst::kResultOk);
        Vst::ProcessSetup setup{Vst::kRealtime, test.sampleSize, 8192, test.rate};
        EXPECT_EQ(holder.Processor()->setupProcessing(setup), test.answer);
        EXPECT_EQ(holder.plugin->hostSampleRate, test.hostRate);
        // At least the announced 8192 samples; a larger block size is accepted too.
        EXPECT_GE(holder.plugin->maximumBlockSize, 8192);
        // Activation is expected to work in each case, the refused 64-bit set-up included.
        EXPECT_EQ(holder.Component()->setActive(true), Vst::kResultOk);
        EXPECT_EQ(holder.Component()->setActive(false), Vst::kResultOk);
    }
}

TEST(TwVst3AdapterTest, LatencyAndTailAreNeverNegative) {
    TwVst3AdapterHolder holder;
    ASSERT_EQ(holder.Component()->initialize(nullptr), Vst::kResultOk);
    // The host receives an unsigned number. Passed on unchanged, -1 would arrive as 4294967295,
    // which VST 3 hosts read as an infinite tail, so it has to be cut to 0.
    holder.plugin->tailSize = -1;
    EXPECT_EQ(holder.Processor()->getTailSamples(), 0u);
    holder.plugin->tailSize = 500;
    EXPECT_EQ(holder.Processor()->getTailSamples(), 500u);
    holder.plugin->latency = 64;
    // Called between setting the latency and reading it back, whereas the tail above is read
    // directly after its assignment.
    holder.plugin->InitProcessing();
    EXPECT_EQ(holder.Processor()->getLatencySamples(), 64u);
}

// The state written by one instance restores another, the bypass switch included, through the
// component and through the controller alike.
TEST(TwVst3AdapterTest, StateRoundTripCarriesBypass) {
    // The streams live outside the inner scope, so the source instance is gone when the target is
    // built and the bytes are the only thing carried over.
    TwVst3TestStream componentState;
    TwVst3TestStream controllerState;
    {
        TwVst3AdapterHolder source;
        ASSERT_EQ(source.Component()->initialize(nullptr), Vst::kResultOk);
        source.plugin->storedNumber = 42;
        source.plugin->bypass.store(true);
        ASSERT_EQ(source.Component()->getState(&componentState), Vst::kResultOk);
        ASSERT_EQ(source.Controller()->getState(&controllerState), Vst::kResultOk);
        // The whole state goes out in a single write call.
        EXPECT_EQ(componentState.writes, 1);
        EXPECT_EQ(componentState.Bytes(), controllerState.Bytes());
        // Compressed: a zlib stream (RFC 1950 header, 0x78).
        ASSERT_FALSE(componentState.Bytes().empty());
        EXPECT_EQ(componentState.Bytes()[0], 0x78);
    }
    TwVst3AdapterHolder target;
    ASSERT_EQ(target.Component()->initialize(nullptr), Vst::kResultOk);
    // Set to the opposite of the stored value, so that true below can only come from the state.
    target.plugin->bypass.store(false);
    // Reading has to start at the first byte again after the writing.
    componentState.Rewind();
    EXPECT_EQ(target.Component()->setState(&componentState), Vst::kResultOk);
    EXPECT_EQ(target.plugin->storedNumber, 42);
    EXPECT_TRUE(target.plugin->bypass.load());

    // A host stream that answers "false" for the read reaching its end still delivered the bytes.
    TwVst3AdapterHolder endOfStream;
    ASSERT_EQ(endOfStream.Component()->initialize(nullptr), Vst::kResultOk);
    componentState.Rewind();
    componentState.shortReadAnswersFalse = true;
    EXPECT_EQ(endOfStream.Component()->setState(&componentState), Vst::kResultOk);
    EXPECT_EQ(endOfStream.plugin->storedNumber, 42);
    EXPECT_TRUE(endOfStream.plugin->bypass.load());

    // A state stored unbypassed switches bypass off again.
    target.plugin->bypass.store(false);
    TwVst3TestStream plain;
    ASSERT_EQ(target.Controller()->getState(&plain), Vst::kResultOk);
    // On before loading, for the same reason as above: the off state must come from the document.
    target.plugin->bypass.store(true);
    plain.Rewind();
    EXPECT_EQ(target.Controller()->setState(&plain), Vst::kResultOk);
    EXPECT_FALSE(target.plugin->bypass.load());
}

TEST(TwVst3AdapterTest, SetStateReadsInPiecesAndKeepsThePluginOnBadDocuments) {
    TwVst3AdapterHolder holder;
    ASSERT_EQ(holder.Component()->initialize(nullptr), Vst::kResultOk);
    holder.plugin->storedNumber = 5;
    holder.plugin->bypass.store(true);
    // Compared after the refused documents to show that neither of them reached the plug-in, which
    // unchanged values alone would not prove.
    const int storesBefore = holder.plugin->storeCalls;

    TwVst3TestStream garbage;
    // Neither a zlib stream nor XML. The length is chosen to end in a partial block: 2500 = 1024 +
    // 1024 + 452, and a further read that delivers 0 bytes marks the end.
    garbage.Bytes().assign(2500, 0x41);
    EXPECT_EQ(holder.Component()->setState(&garbage), Vst::kResultFalse);
    EXPECT_EQ(garbage.deliveredReads, (std::vector<Vst::int32>{1024, 1024, 452, 0}));
    EXPECT_EQ(garbage.requestedReads.front(), 1024);

    TwVst3TestStream otherRoot;
    // Well-formed XML with a valid Number, but the wrong root element. The root has to be checked
    // before any value is taken, or the 9 would replace the 5.
    const std::string other = "<preset Number=\"9\"/>";
    otherRoot.Bytes().assign(other.begin(), other.end());
    EXPECT_EQ(holder.Component()->setState(&otherRoot), Vst::kResultFalse);

    EXPECT_EQ(holder.plugin->storeCalls, storesBefore);
    EXPECT_EQ(holder.plugin->storedNumber, 5);
    // A missing bypass attribute means off, so bypass may only be changed once a document has been
    // accepted. Otherwise a refused one would switch it off here.
    EXPECT_TRUE(holder.plugin->bypass.load());

    // Plain XML text is a state as well; without the bypass attribute bypass is off.
    TwVst3TestStream plainText;
    const std::string text = "<settings Number=\"7\"/>";
    plainText.Bytes().assign(text.begin(), text.end());
    EXPECT_EQ(holder.Component()->setState(&plainText), Vst::kResultOk);
    EXPECT_EQ(holder.plugin->storedNumber, 7);
    EXPECT_FALSE(holder.plugin->bypass.load());

    EXPECT_EQ(holder.Component()->setState(nullptr), Vst::kInvalidArgument);
    EXPECT_EQ(holder.Component()->getState(nullptr), Vst::kInvalidArgument);
}

// The callback gets only an id and a value, so the adapter and the observed flag pass through
// these two variables. The adapter must be set before the first edit that runs the callback.
TwAudioPluginVST3Adapter* performingAdapter = nullptr;
bool flagSeenDuringPerform = false;

// Runs inside the host's perform call, between begin and end of an edit, and plays a host that
// echoes the change straight back with a different value.
void NotePerformFlag(Vst::ParamID id, Vst::ParamValue) {
    flagSeenDuringPerform = performingAdapter->IsSendingAutomation();
    // A value coming back from the host inside the edit is not applied again.
    performingAdapter->ApplyParameterChange(id, 0.99);
}

TEST(TwVst3AdapterTest, AutomationGoesToTheComponentHandler) {
    using Edit = TwVst3TestComponentHandler::EditKind;
    TwVst3AdapterHolder holder;
    ASSERT_EQ(holder.Component()->initialize(nullptr), Vst::kResultOk);
    // Without a handler nothing happens.
    holder.adapter->SendAutomation(1, 0.25);
    holder.adapter->SendBypassAutomation(true);

    TwVst3TestComponentHandler handler;
    ASSERT_EQ(holder.Controller()->setComponentHandler(&handler), Vst::kResultOk);
    performingAdapter = holder.adapter;
    handler.onPerform = &NotePerformFlag;
    // Gives the parameter a known value before the edit. If the echoed 0.99 were applied, the
    // check for 0.25 further down would fail.
    holder.plugin->SetParameter(1, 0.25, 0);
    holder.plugin->SendAutomation(1, 0.25); // through the plug-in's host adapter
    holder.adapter->SendAutomation(2, 0.5); // beyond the parameter count: not sent
    holder.adapter->SendAutomation(-1, 0.5);
    // Exactly one begin, perform and end from the valid call. The indices 2 and -1 must leave no
    // record, not even an opened edit.
    ASSERT_EQ(handler.edits.size(), 3u);
    EXPECT_EQ(handler.edits[0].kind, Edit::Begin);
    EXPECT_EQ(handler.edits[1].kind, Edit::Perform);
    EXPECT_EQ(handler.edits[1].id, 1u);
    EXPECT_DOUBLE_EQ(handler.edits[1].value, 0.25);
    EXPECT_EQ(handler.edits[2].kind, Edit::End);
    EXPECT_TRUE(flagSeenDuringPerform);
    // The flag covers only the edit itself; were it to stay set, later changes from the host would
    // be ignored like the echo.
    EXPECT_FALSE(holder.adapter->IsSendingAutomation());
    EXPECT_DOUBLE_EQ(holder.plugin->GetParameter(1), 0.25);

    handler.edits.clear();
    // Taken out so that the bypass edits below are recorded without an echo.
    handler.onPerform = nullptr;
    holder.adapter->SendBypassAutomation(true);
    holder.adapter->SendBypassAutomation(false);
    // Two edits of three records each: the performs are at 1 and 4, with bypass sent as 1.0 for on
    // and 0.0 for off.
    ASSERT_EQ(handler.edits.size(), 6u);
    EXPECT_EQ(handler.edits[1].id, TwAudioPluginVST3Adapter::BypassParameterId);
    EXPECT_DOUBLE_EQ(handler.edits[1].value, 1.0);
    EXPECT_DOUBLE_EQ(handler.edits[4].value, 0.0);

    // The handler is declared after the holder and so destroyed first; detaching it keeps the
    // adapter from holding a pointer to a dead object. The count staying at 6 shows that nothing
    // more is sent.
    holder.Controller()->setComponentHandler(nullptr);
    holder.adapter->SendAutomation(0, 0.1);
    EXPECT_EQ(handler.edits.size(), 6u);
    performingAdapter = nullptr;
}

TEST(TwVst3AdapterTest, EditorResizeNeedsAnEditorAndAFrame) {
    TwVst3AdapterHolder holder;
    ASSERT_EQ(holder.Component()->initialize(nullptr), Vst::kResultOk);
    const TwEditorSize size{300, 200};
    // Refused with neither an editor nor a frame; below, the frame alone is not enough either.
    EXPECT_FALSE(holder.adapter->ChangeEditorSize(&size));
    TwVst3TestPlugFrame frame;
    frame.offersRunLoop = false;
    holder.adapter->SetPlugFrame(&frame);
    // No window system: no editor, so nothing is asked of the host.
    EXPECT_FALSE(holder.adapter->ChangeEditorSize(&size));
    EXPECT_FALSE(holder.adapter->ChangeEditorSize(nullptr));
    // The refusals must happen before the host is involved, so the frame has seen no request, not
    // even for the valid size.
    EXPECT_TRUE(frame.resizeRequests.empty());
    // The frame goes out of scope before the holder, so the adapter has to forget it first.
    holder.adapter->SetPlugFrame(nullptr);
}

} // namespace

// The checks a VST 3 plug-in validator runs, applied to the test plug-in through the dlopen host:
// buses, parameters, MIDI mapping, life-cycle transitions, processing formats, flush calls,
// block sizes, silence flags, a second processing thread, bypass persistence and arrangements.
#include "testing/bounded_wait.h"
#include "testing/hosts/test_home.h"
#include "testing/hosts/vst3_test_host.h"
#include "testing/test_plugin/test_plugin.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstring>
#include <random>
#include <set>
#include <thread>

#ifdef TW_TEST_PLUGIN_VST3

namespace {

constexpr Vst::MediaType kMediaTypes[] = {Vst::kAudio, Vst::kEvent};
constexpr Vst::BusDirection kDirections[] = {Vst::kInput, Vst::kOutput};

class TwValidatorChecksTest : public ::testing::Test {
protected:
    // A failed ASSERT or a skip in here keeps the test body from running, so the accessors below
    // may dereference the host's pointers without checking them.
    void SetUp() override {
        TwUseTemporaryTestHome();
        ASSERT_TRUE(host.Load(TW_TEST_PLUGIN_VST3)) << host.GetError();
        if (!host.HasEntries()) {
            GTEST_SKIP() << "the library has no VST 3 entries yet";
        }
        ASSERT_TRUE(host.CreateInstance()) << host.GetError();
        // Every check starts with bus 0 of each kind active.
        ASSERT_TRUE(host.ActivateMainBuses(true));
    }

    Vst::IComponent& Component() { return *host.Component(); }
    Vst::IAudioProcessor& Processor() { return *host.Processor(); }
    Vst::IEditController& Controller() { return *host.Controller(); }

    // Repeats the component's initialisation with the host's application object as context. The
    // tests call it only straight after terminate(), since a component must not be initialised
    // twice in a row.
    Vst::tresult Initialize() {
        return Component().initialize(static_cast<Vst::IHostApplication*>(&host.HostApplication()));
    }

    // setupProcessing, activation and one block of 64 samples.
    void StartProcessing(double rate, Vst::int32 maxBlock = 8192) {
        // VST 3 takes setupProcessing only while the component is inactive, so a test that calls
        // this in a loop has to call SetActive(false) before the next round. The blocks themselves
        // are left to the caller. A failed ASSERT leaves this helper only, not the test that
        // called it.
        ASSERT_EQ(host.Setup(rate, maxBlock), Vst::kResultOk) << rate;
        ASSERT_EQ(host.SetActive(true), Vst::kResultOk);
        host.SetProcessing(true);
    }

    std::vector<Vst::ParameterInfo> Parameters() {
        std::vector<Vst::ParameterInfo> list;
        for (Vst::int32 i = 0; i < host.ParameterCount(); ++i) {
            list.push_back(host.ParameterInfo(i));
            // LastResult belongs to the latest call, so it is read before the next ParameterInfo.
            // EXPECT keeps the loop going, so one bad entry does not hide the others.
            EXPECT_EQ(host.LastResult(), Vst::kResultOk) << "parameter " << i;
        }
        return list;
    }

    TwVst3TestHost host;
};

TEST_F(TwValidatorChecksTest, BusesAreNamedConsistentAndActivatable) {
    int total = 0;
    for (Vst::MediaType type : kMediaTypes) {
        for (Vst::BusDirection direction : kDirections) {
            for (Vst::int32 bus = 0; bus < Component().getBusCount(type, direction); ++bus) {
                SCOPED_TRACE(testing::Message() << type << "/" << direction << "/" << bus);
                ++total;
                Vst::BusInfo first{};
                ASSERT_EQ(Component().getBusInfo(type, direction, bus, first), Vst::kResultOk);
                // 128 is the capacity of a VST 3 name field; it bounds the search for the
                // terminator if a plug-in writes none.
                EXPECT_GT(TwVst3StringLength(first.name, 128), 0);
                for (int again = 0; again < 10; ++again) {
                    Vst::BusInfo next;
                    // The record is compared as raw memory, so the plug-in must fill every byte of
                    // it, including those behind the end of the name. A byte it leaves alone would
                    // be 0x00 in the zeroed first record and 0xEE here.
                    std::memset(&next, 0xEE, sizeof next);
                    ASSERT_EQ(Component().getBusInfo(type, direction, bus, next), Vst::kResultOk);
                    EXPECT_EQ(std::memcmp(&first, &next, sizeof first), 0);
                }
                if (type == Vst::kAudio) {
                    Vst::SpeakerArrangement arrangement = 0;
                    ASSERT_EQ(Processor().getBusArrangement(direction, bus, arrangement),
                              Vst::kResultTrue);
                    // An arrangement is a bit mask with one bit per speaker, so the number of set
                    // bits is the number of channels: stereo has two bits set and needs
                    // channelCount 2.
                    EXPECT_EQ(first.channelCount, std::popcount(arrangement));
                }
                const bool defaultActive = (first.flags & Vst::kDefaultActive) != 0;
                // Switches the bus to the opposite of its default and then back, so both
                // directions are tried and the bus ends in its default state.
                EXPECT_EQ(Component().activateBus(type, direction, bus, defaultActive ? 0 : 1),
                          Vst::kResultOk);
                EXPECT_EQ(Component().activateBus(type, direction, bus, defaultActive ? 1 : 0),
                          Vst::kResultOk);
            }
        }
    }
    // Without a single bus the loops above would pass without having checked anything.
    EXPECT_GE(total, 1);
    Vst::BusInfo none{};
    EXPECT_NE(Component().getBusInfo(Vst::kAudio, Vst::kInput, 5, none), Vst::kResultOk);
}

TEST_F(TwValidatorChecksTest, EveryParameterHasATitleAndANormalisedDefault) {
    const std::vector<Vst::ParameterInfo> list = Parameters();
    ASSERT_FALSE(list.empty());
    // Units: unique ids, names, one root (id 0) and every other unit below an existing one.
    TwVst3Ptr<Vst::IUnitInfo> unitInfo = host.QueryController<Vst::IUnitInfo>();
    ASSERT_TRUE(unitInfo);
    std::set<Vst::UnitID> units;
    for (Vst::int32 u = 0; u < unitInfo->getUnitCount(); ++u) {
        Vst::UnitInfo unit{};
        ASSERT_EQ(unitInfo->getUnitInfo(u, unit), Vst::kResultOk);
        EXPECT_GE(unit.id, 0);
        EXPECT_TRUE(units.insert(unit.id).second) << "duplicate unit " << unit.id;
        EXPECT_GT(TwVst3StringLength(unit.name, 128), 0);
        // The parent is looked up among the units seen so far, so a parent listed after its child
        // fails, even if it exists.
        EXPECT_TRUE(unit.id == Vst::kRootUnitId ? unit.parentUnitId == Vst::kNoParentUnitId
                                                : units.count(unit.parentUnitId) == 1);
    }
    ASSERT_TRUE(units.count(Vst::kRootUnitId));
    std::set<Vst::ParamID> ids;
    int bypasses = 0;
    for (const Vst::ParameterInfo& info : list) {
        SCOPED_TRACE(testing::Message() << "id " << info.id);
        // Ids are unsigned, and the upper half of their range is reserved for the host. The cast
        // turns that half negative, so 0x80000000 fails while 0x7FFFFFFF passes.
        EXPECT_GE(static_cast<Vst::int32>(info.id), 0);
        EXPECT_TRUE(ids.insert(info.id).second) << "duplicate id";
        EXPECT_GE(info.stepCount, 0);
        EXPECT_GT(TwVst3StringLength(info.title, 128), 0);
        EXPECT_GE(info.defaultNormalizedValue, 0.0);
        EXPECT_LE(info.defaultNormalizedValue, 1.0);
        EXPECT_TRUE(units.count(info.unitId)) << "unit " << info.unitId;
        const Vst::int32 flags = info.flags;
        // A read-only parameter only reports a value to the host, so flags that let the host write
        // to it (automation, program change) contradict it.
        const bool readOnly = (flags & Vst::ParameterInfo::kIsReadOnly) != 0;
        EXPECT_FALSE(readOnly && (flags & Vst::ParameterInfo::kCanAutomate) != 0);
        EXPECT_FALSE(readOnly && (flags & Vst::ParameterInfo::kIsProgramChange) != 0);
        if ((flags & Vst::ParameterInfo::kIsBypass) != 0) {
            ++bypasses;
            // Apart from the bypass flag itself only automation may be set; any other bit left
            // after the mask fails.
            EXPECT_EQ(flags & ~(Vst::ParameterInfo::kIsBypass | Vst::ParameterInfo::kCanAutomate),
                      0);
        }
    }
    EXPECT_EQ(bypasses, 1);
}

TEST_F(TwValidatorChecksTest, MidiMappingNamesExistingParameters) {
    TwVst3Ptr<Vst::IMidiMapping> mapping = host.Query<Vst::IMidiMapping>();
    ASSERT_TRUE(mapping);
    std::set<Vst::ParamID> ids;
    for (const Vst::ParameterInfo& info : Parameters()) {
        ids.insert(info.id);
    }
    for (Vst::int32 bus = 0; bus < Component().getBusCount(Vst::kEvent, Vst::kInput); ++bus) {
        Vst::BusInfo info{};
        ASSERT_EQ(Component().getBusInfo(Vst::kEvent, Vst::kInput, bus, info), Vst::kResultOk);
        for (Vst::int16 channel = 0; channel < info.channelCount; ++channel) {
            // The range goes on past kCountCtrlNumber. The values from there on have names but
            // cannot be assigned to a parameter, so for them an answer of true is the failure.
            for (Vst::int16 controller = 0; controller <= Vst::kCtrlQuarterFrame; ++controller) {
                // Starts as "no parameter", so a plug-in that answers true without writing an id
                // is caught by the lookup below.
                Vst::ParamID id = Vst::kNoParamId;
                const Vst::tresult result =
                    mapping->getMidiControllerAssignment(bus, channel, controller, id);
                if (controller >= Vst::kCountCtrlNumber) {
                    EXPECT_NE(result, Vst::kResultTrue) << controller;
                } else if (result == Vst::kResultTrue) {
                    EXPECT_TRUE(ids.count(id) == 1) << controller << " -> " << id;
                }
            }
        }
    }
}

// Terminate and initialize, again and again, on one instance: both succeed and the instance is
// the same afterwards (no parameter or bus added twice).
TEST_F(TwValidatorChecksTest, RepeatedTerminateInitialize) {
    // Taken before the first round and never updated, so even slow growth over the five rounds
    // shows against the original counts.
    const Vst::int32 parameters = host.ParameterCount();
    const Vst::int32 buses = Component().getBusCount(Vst::kAudio, Vst::kInput);
    for (int round = 0; round < 5; ++round) {
        SCOPED_TRACE(round);
        ASSERT_EQ(Component().terminate(), Vst::kResultTrue);
        ASSERT_EQ(Initialize(), Vst::kResultTrue);
        EXPECT_EQ(host.ParameterCount(), parameters);
        EXPECT_EQ(Component().getBusCount(Vst::kAudio, Vst::kInput), buses);
    }
    EXPECT_EQ(Parameters().size(), static_cast<std::size_t>(parameters));
    // The buses are not activated again after the last initialize; the instance must still accept
    // a set-up and process a block.
    StartProcessing(44100.0);
    EXPECT_EQ(host.Process(64), Vst::kResultOk);
}

TEST_F(TwValidatorChecksTest, ValidStateTransitionsAndSuspendResume) {
    // The fixture has not activated the component, so this deactivates an inactive one, which must
    // succeed too.
    ASSERT_EQ(host.SetActive(false), Vst::kResultTrue);
    for (int round = 0; round < 4; ++round) {
        SCOPED_TRACE(round);
        ASSERT_EQ(host.Setup(44100.0, 1024), Vst::kResultTrue);
        ASSERT_EQ(host.SetActive(true), Vst::kResultTrue);
        ASSERT_EQ(host.SetActive(false), Vst::kResultTrue);
        ASSERT_TRUE(host.ActivateMainBuses(false));
        ASSERT_EQ(Component().terminate(), Vst::kResultTrue);
        ASSERT_EQ(Initialize(), Vst::kResultTrue);
        // Rounds 0 and 1 switch the buses on again, round 2 does not. Round 3 therefore runs
        // set-up and activation with the main buses off, and the call after the loop restores
        // them.
        if (round < 2) {
            ASSERT_TRUE(host.ActivateMainBuses(true));
        }
    }
    ASSERT_TRUE(host.ActivateMainBuses(true));
    // Suspend and resume without terminate: the set-up is repeated on an instance that has already
    // been active, at another rate and block size than before.
    for (int round = 0; round < 3; ++round) {
        ASSERT_EQ(host.Setup(48000.0, 512), Vst::kResultOk);
        ASSERT_EQ(host.SetActive(true), Vst::kResultOk);
        ASSERT_EQ(host.SetActive(false), Vst::kResultOk);
    }
}

TEST_F(TwValidatorChecksTest, ProcessContextRequirements) {
    TwVst3Ptr<Vst::IPluginFactory2> factory;
    factory.Adopt(host.Factory2());
    Vst::PClassInfo2 info{};
    ASSERT_TRUE(factory);
    ASSERT_EQ(factory->getClassInfo2(host.FindAudioModuleClass(), &info), Vst::kResultOk);
    TwVst3Ptr<Vst::IProcessContextRequirements> requirements =
        host.Query<Vst::IProcessContextRequirements>();
    // Classes registered for 3.7 or later must offer the interface.
    if (std::strncmp(info.sdkVersion, "VST 3.7", 7) >= 0 && std::strlen(info.sdkVersion) >= 7) {
        ASSERT_TRUE(requirements);
    }
    if (requirements) {
        // Checked whenever the interface is offered, required or not. The mask must match exactly,
        // so a change to what the plug-in requests from the process context has to be made here as
        // well.
        EXPECT_EQ(requirements->getProcessContextRequirements(), 0x4DCu);
    }
}

TEST_F(TwValidatorChecksTest, ProcessFormatsFromVeryLowToVeryHighRates) {
    for (const double rate : {22050.0, 32000.0, 44100.0, 48000.0, 88200.0, 96000.0, 192000.0,
                              384000.0, 1234.5678, 12345.678, 123456.78, 1234567.8}) {
        SCOPED_TRACE(rate);
        StartProcessing(rate);
        host.FillInputs(0.5f);
        EXPECT_EQ(host.Process(64), Vst::kResultOk);
        // 8192 is the default maximum given to StartProcessing, so this is the largest block
        // allowed; its last sample is the one tested for infinity or NaN.
        EXPECT_EQ(host.Process(8192), Vst::kResultOk);
        EXPECT_TRUE(std::isfinite(host.Output(0, 0)[8191]));
        // Needed before the next rate, because the set-up of the following round requires an
        // inactive component.
        EXPECT_EQ(host.SetActive(false), Vst::kResultOk);
    }
}

// Flush calls: 0 samples with no buffers, with buses of no channels, with and without changes.
TEST_F(TwValidatorChecksTest, FlushCallsWithoutBuffers) {
    StartProcessing(44100.0);
    // The last two cases announce 64 samples but still bring no buffers, so the plug-in has to
    // look at the buffers it was given and not at the sample count alone.
    const struct {
        Vst::int32 samples;
        bool zeroChannelBuses;
        bool changes;
    } cases[] = {{0, false, false}, {0, false, true}, {0, true, false},
                 {0, true, true},   {64, true, true}, {64, false, true}};
    for (const auto& c : cases) {
        // Queued points and events last for one call, so each case that wants them adds its own.
        if (c.changes) {
            host.InputChanges().AddPoint(TwTestPluginInfo::GainIndex, 0, 0.75);
            host.InputEvents().AddNoteOn(0, 0, 60, 0.5f);
        }
        EXPECT_EQ(host.ProcessWithoutBuffers(c.samples, c.zeroChannelBuses), Vst::kResultOk)
            << c.samples << " samples, zero-channel buses " << c.zeroChannelBuses;
    }
    host.FillInputs(0.25f);
    // An ordinary block at the end shows that the flush calls left the processor usable.
    EXPECT_EQ(host.Process(64), Vst::kResultOk);
}

TEST_F(TwValidatorChecksTest, VariableBlockSizesAndSilenceFlags) {
    StartProcessing(44100.0);
    // The seed is fixed, so a failing sequence of block sizes comes back on the next run with the
    // same standard library.
    std::mt19937 random(20261219);
    std::uniform_int_distribution<Vst::int32> sizes(0, 8191);
    host.FillInputs(0.1f);
    for (int call = 0; call < 21; ++call) {
        // The first call is pinned to 0 samples and its result is not checked; a 0 drawn in a
        // later call must answer ok like any other size.
        const Vst::int32 samples = call == 0 ? 0 : sizes(random);
        // Automation points every 100 samples of the block.
        for (Vst::int32 offset = 0; offset < samples; offset += 100) {
            // A block of 250 samples gets points at 0, 100 and 200 with the values 0, 0.0122 and
            // 0.0244. Sizes end at 8191, so the highest value is 8100 / 8192, about 0.989, and
            // stays within the normalised range.
            host.InputChanges().AddPoint(TwTestPluginInfo::GainIndex, offset,
                                         static_cast<double>(offset) / 8192.0);
        }
        const Vst::tresult result = host.Process(samples);
        if (call > 0) {
            EXPECT_EQ(result, Vst::kResultOk) << samples;
        }
    }
    // Runs through the four combinations of two channel bits: none, first, second, both. The input
    // buffers keep the samples written earlier, so the flags alone change between the calls.
    for (Vst::uint64 flags = 0; flags < 4; ++flags) {
        host.SetInputSilenceFlags(flags);
        EXPECT_EQ(host.Process(256), Vst::kResultOk) << flags;
    }
    host.SetInputSilenceFlags(0);
}

// Blocks from a second thread, as hosts run their audio thread (bounded: a few hundred blocks).
TEST_F(TwValidatorChecksTest, ProcessOnAnotherThread) {
    StartProcessing(48000.0, 512);
    // A plain int is enough: only the audio thread writes it, and this thread reads it after the
    // join. The main thread also leaves the host alone in between.
    int failures = 0;
    std::thread audio([&] {
        for (int call = 0; call < 300; ++call) {
            if (host.Process(64) != Vst::kResultOk) {
                ++failures;
            }
        }
    });
    TwJoin(audio);
    EXPECT_EQ(failures, 0);
}

TEST_F(TwValidatorChecksTest, BypassIsSavedWithTheState) {
    constexpr Vst::ParamID bypass = 32767;
    StartProcessing(44100.0);
    // Sets the value on both sides as a host does: the processor gets it as a parameter change in
    // a call of 0 samples, the controller through setParamNormalized. Neither route replaces the
    // other, as the two states are saved separately below.
    auto setBypass = [&](double value) {
        host.InputChanges().AddPoint(bypass, 0, value);
        EXPECT_EQ(host.ProcessWithoutBuffers(0), Vst::kResultOk);
        EXPECT_EQ(Controller().setParamNormalized(bypass, value), Vst::kResultOk);
        EXPECT_DOUBLE_EQ(Controller().getParamNormalized(bypass), value);
    };
    setBypass(1.0);
    const std::vector<char> componentState = host.GetComponentState();
    ASSERT_EQ(host.LastResult(), Vst::kResultOk);
    const std::vector<char> controllerState = host.GetControllerState();
    ASSERT_EQ(host.LastResult(), Vst::kResultOk);
    // Turns bypass off after saving, so the 1.0 expected at the end can only come from the
    // restored states.
    setBypass(0.0);
    EXPECT_EQ(host.SetComponentState(componentState), Vst::kResultOk);
    // Restoring follows the order of a host loading a project: component state, the same bytes to
    // the controller, then the controller's own state. A controller may decline the middle step
    // with kNotImplemented.
    const Vst::tresult sync = host.SetControllerComponentState(componentState);
    EXPECT_TRUE(sync == Vst::kResultOk || sync == Vst::kNotImplemented);
    EXPECT_EQ(host.SetControllerState(controllerState), Vst::kResultOk);
    EXPECT_DOUBLE_EQ(Controller().getParamNormalized(bypass), 1.0);
}

// All buses stereo, then all mono: refusing is allowed, but what the plug-in reports afterwards
// is consistent, and it still processes.
TEST_F(TwValidatorChecksTest, SpeakerArrangements) {
    const Vst::int32 inputs = Component().getBusCount(Vst::kAudio, Vst::kInput);
    const Vst::int32 outputs = Component().getBusCount(Vst::kAudio, Vst::kOutput);
    // Stereo comes a second time at the end, so the plug-in has to accept or refuse it cleanly
    // after the 5.1 request as well.
    for (const Vst::SpeakerArrangement requested :
         {Vst::SpeakerArr::kStereo, Vst::SpeakerArr::kMono, Vst::SpeakerArr::k51,
          Vst::SpeakerArr::kStereo}) {
        SCOPED_TRACE(requested);
        std::vector<Vst::SpeakerArrangement> in(static_cast<std::size_t>(inputs), requested);
        std::vector<Vst::SpeakerArrangement> out(static_cast<std::size_t>(outputs), requested);
        const Vst::tresult result =
            Processor().setBusArrangements(in.data(), inputs, out.data(), outputs);
        for (Vst::BusDirection direction : kDirections) {
            const Vst::int32 count = direction == Vst::kInput ? inputs : outputs;
            for (Vst::int32 bus = 0; bus < count; ++bus) {
                Vst::SpeakerArrangement now = 0;
                ASSERT_EQ(Processor().getBusArrangement(direction, bus, now), Vst::kResultTrue);
                Vst::BusInfo info{};
                ASSERT_EQ(Component().getBusInfo(Vst::kAudio, direction, bus, info),
                          Vst::kResultOk);
                EXPECT_EQ(info.channelCount, std::popcount(now));
                // Only an accepted request must be reported back unchanged. After a refusal any
                // arrangement will do, as long as its speaker count matches the channel count of
                // the bus.
                if (result == Vst::kResultTrue) {
                    EXPECT_EQ(now, requested);
                }
            }
        }
        if (requested == Vst::SpeakerArr::k51) {
            EXPECT_NE(result, Vst::kResultTrue); // more channels than a bus has
        }
        StartProcessing(44100.0, 1024);
        host.FillInputs(0.5f);
        for (int block = 0; block < 3; ++block) {
            EXPECT_EQ(host.Process(64), Vst::kResultOk);
        }
        // Arrangements may only be changed while the component is inactive, so each round stops
        // processing before the next request.
        ASSERT_EQ(host.SetActive(false), Vst::kResultOk);
    }
}

} // namespace

#endif

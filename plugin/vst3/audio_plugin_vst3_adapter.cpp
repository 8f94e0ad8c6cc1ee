// The VST 3 adapter's life cycle, buses, set-up and the messages the plug-in sends to the host.
#include "plugin/vst3/audio_plugin_vst3_adapter.h"

#include "foundation/core/report.h"
#include "plugin/host_instances.h"
#include "plugin/vst3/vst3_plugin_factory.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <string>

namespace {

// Rates above this would overflow the plug-in's integer rates once up-sampled; they are ignored
// like rates of 100 Hz or less.
constexpr double LowestSampleRate = 100.0;
// At this bound a 32-bit int still holds 21 times the rate (2,100,000,000).
constexpr double HighestSampleRate = 100000000.0;

// Each speaker is one bit of the arrangement, so the set bits are the channels: stereo, binary 11,
// gives 2 and an empty arrangement gives 0.
int ChannelCount(Vst::SpeakerArrangement arrangement) noexcept {
    return std::popcount(arrangement);
}

// The arrangement a side falls back to when a request is wider than the plug-in's buses.
Vst::SpeakerArrangement FallbackArrangement(int channelsPerBus) noexcept {
    // Expects at least 1, which ChannelsPerBus guarantees. Mono needs its own case because its
    // speaker is a separate bit, not the lowest one that the formula at the end would set.
    if (channelsPerBus == 2) {
        return Vst::SpeakerArr::kStereo;
    }
    if (channelsPerBus == 1) {
        return Vst::SpeakerArr::kMono;
    }
    if (channelsPerBus >= 8) {
        return Vst::SpeakerArr::k80Music;
    }
    // Reached for 3 to 7 channels and sets that many of the lowest speaker bits: 6 gives 64 - 1 =
    // 63, six speakers.
    return (Vst::SpeakerArrangement{1} << channelsPerBus) - 1;
}

// Clears the flag (a bool or an atomic one) when the call that set it ends, also by an exception.
template <class Flag>
class TwFlagScope {
public:
    // The end writes false and does not restore an earlier value, so two scopes over the same flag
    // must not be nested.
    explicit TwFlagScope(Flag& flag) noexcept : flag(flag) { flag = true; }
    ~TwFlagScope() { flag = false; }
    TwFlagScope(const TwFlagScope&) = delete;
    TwFlagScope& operator=(const TwFlagScope&) = delete;

private:
    Flag& flag;
};

} // namespace

// Inside the constructor the name plugin means the parameter, which is empty after the move, so
// the body must not use it. The slot count is forced into range: 0 becomes 1.
TwAudioPluginVST3Adapter::TwAudioPluginVST3Adapter(std::unique_ptr<TwAudioPlugin> plugin,
                                                   int busSlotCount)
    : plugin(std::move(plugin)), busSlotCount(std::clamp(busSlotCount, 1, TwBusSlotCount)),
      inputArrangement(Vst::SpeakerArr::kStereo), outputArrangement(Vst::SpeakerArr::kStereo) {
    setProcessContextRequirements(ProcessContextFlags);
    // Counted from creation, not from initialize: the plug-in object lives from now on, and the
    // module must outlive it even when the host closes its last initialised instance first.
    TwCountHostInstance(TwHostInterface::Vst3);
    counted = true;
}

// The order matters: first the timer that points back here, then the plug-in, and the count last,
// because the module may go once no adapter is counted.
TwAudioPluginVST3Adapter::~TwAudioPluginVST3Adapter() {
    if (valueChangeTimer) {
        valueChangeTimer->Unregister();
    }
    TwGuardEntry("TwAudioPluginVST3Adapter::~TwAudioPluginVST3Adapter", [&] {
        if (plugin != nullptr) {
            // Detached first, so that the plug-in has no adapter to call while it is being
            // deleted.
            plugin->SetHostAdapter(nullptr);
            plugin.reset();
        }
    });
    if (counted) {
        counted = false;
        TwUncountHostInstance(TwHostInterface::Vst3);
    }
}

Vst::tresult TwAudioPluginVST3Adapter::queryInterface(const Vst::TUID iid, void** obj) {
    if (obj == nullptr) {
        return Vst::kInvalidArgument;
    }
    // Only the interfaces the audio effect does not offer are tried here. FUnknown has to come
    // from one place, since hosts compare that pointer to tell whether two interfaces belong to
    // one object.
    if (TwVst3TryInterface<Vst::IEditController>(this, iid, obj) ||
        TwVst3TryInterface<Vst::IMidiMapping>(this, iid, obj) ||
        TwVst3TryInterface<Vst::IUnitInfo>(this, iid, obj)) {
        return Vst::kResultOk;
    }
    return TwVst3AudioEffect::queryInterface(iid, obj);
}

Vst::tresult TwAudioPluginVST3Adapter::initialize(Vst::FUnknown* context) {
    // terminate clears this state, so terminate followed by initialize builds everything again.
    if (TwVst3AudioEffect::isInitialized()) {
        return Vst::kResultOk;
    }
    TwVst3AudioEffect::initialize(context);
    TwVst3EditControllerEx1::initialize(context);
    TwGuardEntry("TwAudioPluginVST3Adapter::initialize", [&] {
        plugin->SetHostType(TwString("VST3"));
        plugin->ResetHostTransport();
        // The flags are cleared before the plug-in learns of the adapter, so its first calls do
        // not meet values from an earlier session.
        sendingAutomation.store(false);
        resizing = false;
        plugin->SetHostAdapter(this);
        // Must precede BuildBuses, which gives these arrangements to the buses it adds.
        inputArrangement = Vst::SpeakerArr::kStereo;
        outputArrangement = Vst::SpeakerArr::kStereo;
        plugin->SetChannelCounts(2, 2);
        BuildBuses();
        // BuildBuses clears only the audio buses; without this a second initialize could list the
        // MIDI buses twice.
        removeEventBusses();
        if (plugin->ReceivesMIDI()) {
            addEventInput(u"Midi In", 1);
        }
        if (plugin->SendsMIDI()) {
            addEventOutput(u"Midi Out", 1);
        }
        AddParameters();
        // A starting rate, so the plug-in is ready before the host calls setupProcessing, which
        // replaces it.
        plugin->SetSampleRate(44100);
        plugin->InitProcessing();
        // A run loop reached without a view carries value-change requests to the host.
        TwVst3Ptr<Vst::Linux::IRunLoop> runLoop = TwVst3Query<Vst::Linux::IRunLoop>(context);
        // The host's context is asked first, then the factory, if one exists. With neither there
        // is no timer, and value changes wait for the host's next call on the GUI thread.
        if (!runLoop) {
            if (const TwVst3PluginFactory* factory = TwGetExistingVst3PluginFactory()) {
                runLoop.Share(factory->getRunLoop());
            }
        }
        if (runLoop) {
            valueChangeTimer.Adopt(new TwVst3ValueChangeTimer(this));
            valueChangeTimer->Register(runLoop.Get());
        }
    });
    return Vst::kResultOk;
}

Vst::tresult TwAudioPluginVST3Adapter::terminate() {
    // The timer goes first, so it cannot fire into a controller that is being taken down. The
    // plug-in itself stays, which is what allows another initialize.
    if (valueChangeTimer) {
        valueChangeTimer->Unregister();
        valueChangeTimer.Reset();
    }
    // The controller side: parameters, the handlers and its context; then buses and context.
    TwVst3EditControllerEx1::terminate();
    // Held without a reference, so it must not outlive the session; with null the automation calls
    // return early.
    hostComponentHandler = nullptr;
    TwVst3AudioEffect::terminate();
    return Vst::kResultOk;
}

int TwAudioPluginVST3Adapter::ChannelsPerBus() const noexcept {
    // The lower bound also protects BuildBuses, which divides by this number.
    return std::clamp(plugin->GetChannelsPerBus(), 1, TwBusSlotCount);
}

void TwAudioPluginVST3Adapter::BuildBuses() {
    // Starts from an empty list, so the method can be called repeatedly.
    removeAudioBusses();
    const int perBus = ChannelsPerBus();
    const int maximumBuses = TwMaxChannelSlots / TwBusSlotCount;
    // Whole buses only: with 2 channels per bus, 4 names give 2 buses and 5 names also give 2. The
    // outputs are capped as well, because each bus takes TwBusSlotCount slots whatever its width.
    const int inputBuses = plugin->GetInputChannelNames().Count() / perBus;
    const int outputBuses =
        std::min(plugin->GetOutputChannelNames().Count() / perBus, maximumBuses);
    // One bus gives the main input, two add the side chain; for other counts no input bus is
    // added.
    if (inputBuses == 1 || inputBuses == 2) {
        addAudioInput(u"Stereo In", inputArrangement, Vst::kMain, Vst::kDefaultActive);
    }
    if (inputBuses == 2) {
        // Without the default-active flag the side chain stays off until the host activates it.
        addAudioInput(u"Sidechain", inputArrangement, Vst::kAux, 0);
    }
    if (outputBuses == 1) {
        addAudioOutput(u"Stereo Out", outputArrangement, Vst::kMain, Vst::kDefaultActive);
    } else {
        // Three buses are named "Stereo Out 1" to "Stereo Out 3", counted from 1 for the user.
        // With no output bus the loop does not run.
        for (int bus = 1; bus <= outputBuses; ++bus) {
            std::u16string name = u"Stereo Out ";
            for (char digit : std::to_string(bus)) {
                name.push_back(static_cast<char16_t>(digit));
            }
            addAudioOutput(name, outputArrangement, Vst::kMain, Vst::kDefaultActive);
        }
    }
}

Vst::tresult TwAudioPluginVST3Adapter::setBusArrangements(Vst::SpeakerArrangement* inputs,
                                                          Vst::int32 numIns,
                                                          Vst::SpeakerArrangement* outputs,
                                                          Vst::int32 numOuts) {
    // A null array is accepted as long as its count is 0.
    if (numIns < 0 || numOuts < 0 || (numIns > 0 && inputs == nullptr) ||
        (numOuts > 0 && outputs == nullptr)) {
        return Vst::kInvalidArgument;
    }
    return TwGuardEntry(
        "TwAudioPluginVST3Adapter::setBusArrangements",
        [&]() -> Vst::tresult {
            std::vector<TwVst3Bus>& inputBuses = *getBusList(Vst::kAudio, Vst::kInput);
            std::vector<TwVst3Bus>& outputBuses = *getBusList(Vst::kAudio, Vst::kOutput);
            // Refused before anything is changed, so the present arrangements stay in force.
            if (numIns > static_cast<Vst::int32>(inputBuses.size()) ||
                numOuts > static_cast<Vst::int32>(outputBuses.size())) {
                return Vst::kResultFalse;
            }
            const int perBus = ChannelsPerBus();
            // A side is taken only when every one of its buses can have what was asked.
            auto fits = [perBus](const Vst::SpeakerArrangement* requested, Vst::int32 count) {
                // With 2 channels per bus, stereo and mono fit, but a six-channel request refuses
                // the whole side. A count of 0 always fits.
                for (Vst::int32 i = 0; i < count; ++i) {
                    const int channels = ChannelCount(requested[i]);
                    if (channels < 1 || channels > perBus) {
                        return false;
                    }
                }
                return true;
            };
            const bool inputsFit = fits(inputs, numIns);
            const bool outputsFit = fits(outputs, numOuts);

            // Each bus keeps its own arrangement; a refused side falls back on every bus.
            auto apply = [perBus](std::vector<TwVst3Bus>& buses,
                                  const Vst::SpeakerArrangement* requested, Vst::int32 count,
                                  bool taken) {
                // Buses beyond the requested count keep what they had: one request for a side with
                // two buses changes only the first. A refused side is reset on all its buses, also
                // those whose own request would have fitted.
                for (std::size_t i = 0; i < buses.size(); ++i) {
                    if (!taken) {
                        buses[i].arrangement = FallbackArrangement(perBus);
                    } else if (static_cast<Vst::int32>(i) < count) {
                        buses[i].arrangement = requested[i];
                    }
                }
            };
            apply(inputBuses, inputs, numIns, inputsFit);
            apply(outputBuses, outputs, numOuts, outputsFit);
            // The plug-in has one channel count per side, so the widest bus sets it: stereo beside
            // mono gives 2. A side without buses uses the count of its remembered arrangement.
            auto widest = [](const std::vector<TwVst3Bus>& buses, int fallback) {
                int channels = 0;
                for (const TwVst3Bus& bus : buses) {
                    channels = std::max(channels, ChannelCount(bus.arrangement));
                }
                return buses.empty() ? fallback : channels;
            };
            // The main bus is the first one. Its arrangement is remembered because BuildBuses uses
            // it for every bus of that side.
            if (!inputBuses.empty()) {
                inputArrangement = inputBuses.front().arrangement;
            }
            if (!outputBuses.empty()) {
                outputArrangement = outputBuses.front().arrangement;
            }
            // Also done after a refusal, so the plug-in's counts match the fallback the buses now
            // have.
            plugin->SetChannelCounts(widest(inputBuses, ChannelCount(inputArrangement)),
                                     widest(outputBuses, ChannelCount(outputArrangement)));
            // The sides are judged apart: refused inputs do not stop fitting outputs from being
            // applied, yet the answer is still false and the host has to read back what it got.
            return inputsFit && outputsFit ? Vst::kResultOk : Vst::kResultFalse;
        },
        Vst::kResultFalse);
}

void TwAudioPluginVST3Adapter::PrepareBlockBuffers(int frames) {
    // At least one sample, and a negative count is caught before the cast would turn it into a
    // huge length.
    const std::size_t length = static_cast<std::size_t>(std::max(frames, 1));
    // The buffers only grow: after 1024 frames, a request for 256 allocates nothing. Growing fills
    // the whole buffer with zeros again.
    if (silenceBuffer.size() < length) {
        silenceBuffer.assign(length, 0.0f);
    }
    if (scratchBuffer.size() < length) {
        scratchBuffer.assign(length, 0.0f);
    }
}

Vst::tresult TwAudioPluginVST3Adapter::setupProcessing(Vst::ProcessSetup& setup) {
    return TwGuardEntry(
        "TwAudioPluginVST3Adapter::setupProcessing",
        [&]() -> Vst::tresult {
            // Done before InitProcessing below, so the plug-in prepares itself with the new block
            // size. A size of 0 or less keeps the former one.
            if (setup.maxSamplesPerBlock > 0) {
                plugin->SetMaximumBlockSize(setup.maxSamplesPerBlock);
                PrepareBlockBuffers(setup.maxSamplesPerBlock);
            }
            if (setup.sampleRate > LowestSampleRate && setup.sampleRate <= HighestSampleRate) {
                // Rounds to the nearest whole rate: 44099.6 becomes 44100.
                plugin->SetSampleRate(static_cast<int>(std::floor(setup.sampleRate + 0.5)));
                plugin->InitProcessing();
            }
            // Only 32-bit samples are taken. By now block size and rate have been applied, but
            // processSetup keeps its former content.
            if (setup.symbolicSampleSize != Vst::kSample32) {
                return Vst::kResultFalse;
            }
            processSetup = setup;
            return Vst::kResultOk;
        },
        Vst::kResultOk);
}

Vst::tresult TwAudioPluginVST3Adapter::setActive(Vst::TBool state) {
    // Only switching on does work; switching off leaves the plug-in as it is.
    if (state) {
        TwGuardEntry("TwAudioPluginVST3Adapter::setActive", [&] { plugin->InitProcessing(); });
    }
    return Vst::kResultOk;
}

Vst::uint32 TwAudioPluginVST3Adapter::getLatencySamples() {
    latency = TwGuardEntry(
        "TwAudioPluginVST3Adapter::getLatencySamples",
        [&] { return plugin->GetProcessingLatency(); }, 0);
    // A negative latency has to become 0 here, since the unsigned result would turn -1 into
    // 4294967295.
    return static_cast<Vst::uint32>(std::max(latency, 0));
}

Vst::uint32 TwAudioPluginVST3Adapter::getTailSamples() {
    tail = TwGuardEntry(
        "TwAudioPluginVST3Adapter::getTailSamples", [&] { return plugin->GetTailSize(); }, 0);
    // Bounded below for the same reason as the latency.
    return static_cast<Vst::uint32>(std::max(tail, 0));
}

void TwAudioPluginVST3Adapter::SendAutomation(int index, double value) {
    TwGuardEntry("TwAudioPluginVST3Adapter::SendAutomation", [&] {
        // The index serves directly as the parameter id, so one outside the plug-in's list could
        // hit a MIDI controller or the bypass.
        if (index < 0 || index >= plugin->GetParameterCount() || hostComponentHandler == nullptr) {
            return;
        }
        // Stays up across all three calls, so that a change coming back from the host in the
        // meantime can be told from one the host made itself.
        const TwFlagScope sending(sendingAutomation);
        const auto id = static_cast<Vst::ParamID>(index);
        // An edit is a gesture to the host: begin, value, end.
        hostComponentHandler->beginEdit(id);
        hostComponentHandler->performEdit(id, value);
        hostComponentHandler->endEdit(id);
    });
}

// Needs no index check, because the bypass id is fixed and lies above the plug-in's own range.
void TwAudioPluginVST3Adapter::SendBypassAutomation(bool bypassed) {
    TwGuardEntry("TwAudioPluginVST3Adapter::SendBypassAutomation", [&] {
        if (hostComponentHandler == nullptr) {
            return;
        }
        const TwFlagScope sending(sendingAutomation);
        hostComponentHandler->beginEdit(BypassParameterId);
        // The switch travels as a normalized value, so its two states are the ends of the range.
        hostComponentHandler->performEdit(BypassParameterId, bypassed ? 1.0 : 0.0);
        hostComponentHandler->endEdit(BypassParameterId);
    });
}

bool TwAudioPluginVST3Adapter::ChangeEditorSize(const TwEditorSize* size) {
    return TwGuardEntry(
        "TwAudioPluginVST3Adapter::ChangeEditorSize",
        [&] {
            // The host may answer resizeView by resizing the view at once, which can lead back
            // here. That inner call reports success without asking again, which ends the circle.
            if (resizing) {
                return true;
            }
            Vst::IPlugView* viewInterface = GetViewInterface();
            if (size == nullptr || plugin->GetEditor() == nullptr || plugFrame == nullptr ||
                viewInterface == nullptr) {
                return false;
            }
            // Set only after the checks, and cleared even if the host's call throws; otherwise
            // later size changes would be swallowed by the test above.
            const TwFlagScope resizingScope(resizing);
            // The rectangle holds edges, not a size; from the origin, 400 x 300 has its right edge
            // at 400 and its bottom at 300.
            Vst::ViewRect rect{0, 0, size->width, size->height};
            plugFrame->resizeView(viewInterface, &rect);
            // True means that the host was asked; its answer is not passed on.
            return true;
        },
        false);
}

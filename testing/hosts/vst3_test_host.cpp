// The VST 3 test host: module loading, instance life cycle, processing and state.
#include "testing/hosts/vst3_test_host.h"

#include <dlfcn.h>
#include <sys/stat.h>

#include <algorithm>
#include <cmath>
#include <numbers>

// ---------------------------------------------------------------------------------------------
// Host

TwVst3TestHost::TwVst3TestHost()
    : handler(new TwVst3TestComponentHandler), hostApplication(new TwVst3TestHostApplication),
      inputChanges(new TwVst3TestParameterChanges), outputChanges(new TwVst3TestParameterChanges),
      inputEvents(new TwVst3TestEventList), outputEvents(new TwVst3TestEventList) {
    // Gives the process context a usable rate before the first Setup, which then replaces it with
    // the rate under test.
    context.sampleRate = 44100.0;
    SetTransport(120.0, 0.0, 0.0, 4, 4, false);
}

// Unload runs first because the plug-in may still hold references to these host objects, and it
// can only give them back while its code is mapped. The six releases then drop the host's own
// reference to each object.
TwVst3TestHost::~TwVst3TestHost() {
    Unload();
    outputEvents->release();
    inputEvents->release();
    outputChanges->release();
    inputChanges->release();
    hostApplication->release();
    handler->release();
}

// Accepts either a shared object or a bundle folder and unloads whatever was loaded before. A
// missing entry point does not make it answer false: the library stays loaded with error set, and
// OpenFactory is the call that then refuses. A caller that needs the entries checks HasEntries.
bool TwVst3TestHost::Load(const std::string& path) {
    Unload();
    error.clear();
    std::string file = path;
    struct stat info {};
    if (stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode)) {
        std::string folder = path;
        // Trailing slashes would leave an empty name after the last '/'. For "/tmp/Gain.vst3/" the
        // folder becomes "/tmp/Gain.vst3", the name "Gain", and the file
        // "/tmp/Gain.vst3/Contents/x86_64-linux/Gain.so". The size test keeps the path "/" from
        // becoming empty.
        while (folder.size() > 1 && folder.back() == '/') {
            folder.pop_back();
        }
        // Without any '/' find_last_of answers npos, and npos + 1 wraps to 0, so a bare folder
        // name is taken whole.
        std::string name = folder.substr(folder.find_last_of('/') + 1);
        if (name.size() > 5 && name.ends_with(".vst3")) {
            name.resize(name.size() - 5);
        }
        file = folder + "/Contents/x86_64-linux/" + name + ".so";
    }
    // RTLD_NOW resolves the undefined symbols here, so an unresolved function fails the load with
    // a message instead of ending the test at its first call. RTLD_LOCAL keeps the plug-in's
    // symbols from being used to resolve those of libraries loaded later.
    library = dlopen(file.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (library == nullptr) {
        // dlerror clears its message when read, so it is called once and the text is copied into
        // error.
        const char* text = dlerror();
        error = text != nullptr ? text : "dlopen failed";
        return false;
    }
    moduleEntry = reinterpret_cast<bool (*)(void*)>(dlsym(library, "ModuleEntry"));
    moduleExit = reinterpret_cast<bool (*)()>(dlsym(library, "ModuleExit"));
    getPluginFactory =
        reinterpret_cast<Vst::IPluginFactory* (*)()>(dlsym(library, "GetPluginFactory"));
    if (!HasEntries()) {
        error = "does not export the required entries";
    }
    return true;
}

bool TwVst3TestHost::HasEntries() const noexcept {
    return moduleEntry != nullptr && moduleExit != nullptr && getPluginFactory != nullptr;
}

// Can be called repeatedly: ModuleEntry runs once per load and the factory is fetched once, then
// kept until Unload. If the factory turns out null, moduleEntered stays true, so Unload still
// pairs the entry call with ModuleExit.
bool TwVst3TestHost::OpenFactory() {
    if (!HasEntries()) {
        error = "does not export the required entries";
        return false;
    }
    if (!moduleEntered) {
        if (!moduleEntry(library)) {
            error = "Calling 'ModuleEntry' failed";
            return false;
        }
        moduleEntered = true;
    }
    if (factory == nullptr) {
        factory = getPluginFactory();
        if (factory == nullptr) {
            error = "no factory";
            return false;
        }
        // IPluginFactory3 is optional, so a factory without it simply gets no host context here.
        // When it is present, the reference taken by the query is given back at once, because
        // Unload expects factory->release() to reach 0.
        if (Vst::IPluginFactory3* third = Factory3()) {
            third->setHostContext(static_cast<Vst::IHostApplication*>(hostApplication));
            third->release();
        }
    }
    return true;
}

// The pointer comes from queryInterface and so carries a reference of its own; the caller has to
// release it or Unload will report the factory as still held. Null means no factory is open or the
// interface is not offered.
Vst::IPluginFactory2* TwVst3TestHost::Factory2() noexcept {
    void* found = nullptr;
    if (factory == nullptr ||
        factory->queryInterface(Vst::IPluginFactory2::iid, &found) != Vst::kResultOk) {
        return nullptr;
    }
    return static_cast<Vst::IPluginFactory2*>(found);
}

Vst::IPluginFactory3* TwVst3TestHost::Factory3() noexcept {
    void* found = nullptr;
    if (factory == nullptr ||
        factory->queryInterface(Vst::IPluginFactory3::iid, &found) != Vst::kResultOk) {
        return nullptr;
    }
    return static_cast<Vst::IPluginFactory3*>(found);
}

// Without a factory the answer is all zeros and lastResult keeps its earlier value, so lastResult
// only speaks for this call when a factory is open.
Vst::PFactoryInfo TwVst3TestHost::FactoryInfo() {
    Vst::PFactoryInfo info{};
    if (factory != nullptr) {
        lastResult = factory->getFactoryInfo(&info);
    }
    return info;
}

Vst::int32 TwVst3TestHost::CountClasses() {
    return factory != nullptr ? factory->countClasses() : 0;
}

Vst::PClassInfo TwVst3TestHost::ClassInfo(Vst::int32 index) {
    Vst::PClassInfo info{};
    if (factory != nullptr) {
        lastResult = factory->getClassInfo(index, &info);
    }
    return info;
}

// Answers the index of the first class in the audio effect category, or -1. Classes whose info
// call fails are passed over. As it goes through ClassInfo, it overwrites lastResult.
Vst::int32 TwVst3TestHost::FindAudioModuleClass() {
    for (Vst::int32 i = 0; i < CountClasses(); ++i) {
        const Vst::PClassInfo info = ClassInfo(i);
        // The category is a fixed-size array that may be filled to its end without a terminator,
        // so strnlen bounds the length before the comparison.
        if (lastResult == Vst::kResultOk &&
            std::string_view(info.category, strnlen(info.category, sizeof info.category)) ==
                Vst::kVstAudioEffectClass) {
            return i;
        }
    }
    return -1;
}

// Builds a complete instance: component, processor, controller, connection, handler and first
// state transfer. A null cid selects the first audio module class. When a step fails after the
// component was made, the parts made so far stay in the members, and the next CreateInstance,
// ReleaseInstance or Unload takes them down.
bool TwVst3TestHost::CreateInstance(const char* cid) {
    if (component != nullptr) {
        ReleaseInstance();
    }
    if (factory == nullptr && !OpenFactory()) {
        return false;
    }
    // Declared outside the branch because cid may point into it and is still read by
    // createInstance further down.
    Vst::PClassInfo info{};
    if (cid == nullptr) {
        const Vst::int32 index = FindAudioModuleClass();
        if (index < 0) {
            error = "no audio module class";
            return false;
        }
        info = ClassInfo(index);
        cid = info.cid;
    }
    void* made = nullptr;
    lastResult = factory->createInstance(cid, Vst::IComponent::iid, &made);
    if (lastResult != Vst::kResultOk || made == nullptr) {
        error = "createInstance(IComponent) failed";
        return false;
    }
    component = static_cast<Vst::IComponent*>(made);
    lastResult = component->initialize(static_cast<Vst::IHostApplication*>(hostApplication));
    if (lastResult != Vst::kResultOk) {
        error = "initialize failed";
        return false;
    }
    if (component->queryInterface(Vst::IAudioProcessor::iid, &made) != Vst::kResultOk) {
        error = "no IAudioProcessor";
        return false;
    }
    processor = static_cast<Vst::IAudioProcessor*>(made);
    // A component that also answers IEditController is a single-object plug-in. It was already
    // initialized through the component, so the controller is not initialized again, and no
    // connection points are joined.
    if (component->queryInterface(Vst::IEditController::iid, &made) == Vst::kResultOk &&
        made != nullptr) {
        singleComponent = true;
        controller = static_cast<Vst::IEditController*>(made);
    } else {
        // With separate objects the component names the class of its controller, and the same
        // factory makes it. This second object needs its own initialize, and later its own
        // terminate.
        singleComponent = false;
        Vst::TUID controllerClass{};
        if (component->getControllerClassId(controllerClass) != Vst::kResultOk) {
            error = "no controller";
            return false;
        }
        if (factory->createInstance(controllerClass, Vst::IEditController::iid, &made) !=
                Vst::kResultOk ||
            made == nullptr) {
            error = "createInstance(IEditController) failed";
            return false;
        }
        controller = static_cast<Vst::IEditController*>(made);
        if (controller->initialize(static_cast<Vst::IHostApplication*>(hostApplication)) !=
            Vst::kResultOk) {
            error = "controller initialize failed";
            return false;
        }
        // Set only after initialize succeeded, so that ReleaseInstance does not terminate a
        // controller that never got that far.
        controllerInitialized = true;
        if (component->queryInterface(Vst::IConnectionPoint::iid, &made) == Vst::kResultOk) {
            componentPoint = static_cast<Vst::IConnectionPoint*>(made);
        }
        if (controller->queryInterface(Vst::IConnectionPoint::iid, &made) == Vst::kResultOk) {
            controllerPoint = static_cast<Vst::IConnectionPoint*>(made);
        }
        // Each side is told about the other, and only when both offer IConnectionPoint. A point
        // found on one side alone is still held and is released by Disconnect.
        if (componentPoint != nullptr && controllerPoint != nullptr) {
            componentPoint->connect(controllerPoint);
            controllerPoint->connect(componentPoint);
        }
    }
    if (controller->setComponentHandler(handler) != Vst::kResultOk) {
        error = "setComponentHandler failed";
        return false;
    }
    // The host hands the component's state to the controller after creation.
    const std::vector<char> state = GetComponentState();
    // A component that fails getState yields no bytes worth passing on, so the controller is left
    // with its defaults instead of being given an empty stream.
    if (lastResult == Vst::kResultOk) {
        SetControllerComponentState(state);
    }
    // The state transfer does not decide the outcome: a plug-in that declines getState or
    // setComponentState still counts as created, and the reset keeps that answer out of
    // lastResult.
    lastResult = Vst::kResultOk;
    return true;
}

// Undoes the connection in both directions while both points are still referenced, and only then
// releases them. Releasing first could leave a side calling into an object that is gone.
void TwVst3TestHost::Disconnect() {
    if (componentPoint != nullptr && controllerPoint != nullptr) {
        componentPoint->disconnect(controllerPoint);
        controllerPoint->disconnect(componentPoint);
    }
    if (componentPoint != nullptr) {
        componentPoint->release();
        componentPoint = nullptr;
    }
    if (controllerPoint != nullptr) {
        controllerPoint->release();
        controllerPoint = nullptr;
    }
}

// Takes the instance down in an order that makes the final counts meaningful: every other
// interface pointer the host holds on an object is released before the last release, whose answer
// is recorded. True means both recorded counts are 0, so nothing else still refers to the
// plug-in's objects. With nothing created it also answers true.
bool TwVst3TestHost::ReleaseInstance() {
    lastComponentCount = 0;
    lastControllerCount = 0;
    if (controller != nullptr) {
        // Withdraws the handler so that the plug-in can drop its reference to it;
        // HostObjectsReleased checks that it did.
        controller->setComponentHandler(nullptr);
    }
    if (!singleComponent && controller != nullptr) {
        Disconnect();
        if (controllerInitialized) {
            controller->terminate();
        }
        lastControllerCount = controller->release();
        controller = nullptr;
    }
    if (processor != nullptr) {
        processor->release();
        processor = nullptr;
    }
    // Here the controller is another interface of the component's object, so it is only released.
    // The terminate call comes once, through the component, and lastControllerCount stays 0.
    if (singleComponent && controller != nullptr) {
        controller->release();
        controller = nullptr;
    }
    if (component != nullptr) {
        component->terminate();
        lastComponentCount = component->release();
        component = nullptr;
    }
    singleComponent = false;
    controllerInitialized = false;
    inputBuses.clear();
    outputBuses.clear();
    inputRecords.clear();
    outputRecords.clear();
    return lastComponentCount == 0 && lastControllerCount == 0;
}

// Each object should be back to the one reference the host holds. This is meaningful after
// ReleaseInstance or Unload, since a live instance may rightly hold the handler or the context.
bool TwVst3TestHost::HostObjectsReleased() const noexcept {
    return handler->GetReferenceCount() == 1 && hostApplication->GetReferenceCount() == 1 &&
           inputChanges->GetReferenceCount() == 1 && outputChanges->GetReferenceCount() == 1 &&
           inputEvents->GetReferenceCount() == 1 && outputEvents->GetReferenceCount() == 1;
}

// The order is fixed: instance, factory, ModuleExit, dlclose. Objects and entry points live in the
// library's code, so a call to them after dlclose would jump into unmapped memory. The answer
// covers the factory alone, true when its count reached 0 or none was open; the instance's counts
// remain in lastComponentCount and lastControllerCount.
bool TwVst3TestHost::Unload() {
    if (component != nullptr) {
        ReleaseInstance();
    }
    bool released = true;
    if (factory != nullptr) {
        released = factory->release() == 0;
        factory = nullptr;
    }
    // ModuleExit is owed only when ModuleEntry succeeded; a library that was loaded but never
    // opened is closed without it.
    if (moduleEntered && moduleExit != nullptr) {
        moduleExit();
    }
    moduleEntered = false;
    if (library != nullptr) {
        dlclose(library);
        library = nullptr;
    }
    moduleEntry = nullptr;
    moduleExit = nullptr;
    getPluginFactory = nullptr;
    return released;
}

// Switches bus 0 of audio and event, input and output, skipping kinds the component does not have.
// Further buses, such as side chains, keep their state.
bool TwVst3TestHost::ActivateMainBuses(bool state) {
    if (component == nullptr) {
        return false;
    }
    bool ok = true;
    for (Vst::MediaType type : {Vst::kAudio, Vst::kEvent}) {
        for (Vst::BusDirection direction : {Vst::kInput, Vst::kOutput}) {
            if (component->getBusCount(type, direction) > 0) {
                // The call stands before "&& ok" so that a failed bus does not short-circuit the
                // remaining ones; the result still records the failure.
                ok = component->activateBus(type, direction, 0, state ? 1 : 0) == Vst::kResultOk &&
                     ok;
            }
        }
    }
    return ok;
}

// Rebuilds the buffers from the component's current bus layout, so pointers obtained earlier from
// Input or Output become invalid. Three levels refer to each other: a record points to a bus's
// pointer table, whose entries point to the channel samples. The bus list gets its full size
// first, so nothing moves once the addresses are taken. At least one frame is allocated, even for
// a count of 0.
void TwVst3TestHost::SizeBuffers(Vst::int32 frameCount) {
    frames = std::max(frameCount, 1);
    auto size = [&](Vst::BusDirection direction, std::vector<BusBuffers>& buses,
                    std::vector<Vst::AudioBusBuffers>& records) {
        const Vst::int32 count = component->getBusCount(Vst::kAudio, direction);
        buses.assign(static_cast<std::size_t>(std::max(count, 0)), {});
        records.assign(buses.size(), Vst::AudioBusBuffers{});
        for (Vst::int32 bus = 0; bus < count; ++bus) {
            Vst::BusInfo info{};
            component->getBusInfo(Vst::kAudio, direction, bus, info);
            BusBuffers& buffers = buses[static_cast<std::size_t>(bus)];
            buffers.channels.assign(static_cast<std::size_t>(std::max(info.channelCount, 0)),
                                    std::vector<float>(static_cast<std::size_t>(frames), 0.0f));
            for (auto& channel : buffers.channels) {
                buffers.pointers.push_back(channel.data());
            }
            // Gives a bus without channels a table with storage, so its record carries a non-null
            // channelBuffers32. It has to come before data() is taken below.
            buffers.pointers.reserve(1);
            records[static_cast<std::size_t>(bus)].numChannels = info.channelCount;
            records[static_cast<std::size_t>(bus)].channelBuffers32 = buffers.pointers.data();
        }
    };
    size(Vst::kInput, inputBuses, inputRecords);
    size(Vst::kOutput, outputBuses, outputRecords);
    // Outputs share the input memory as far as both sides have channels. With one input and two
    // output channels, output 0 uses the input's samples and output 1 keeps its own buffer.
    if (processInPlace) {
        for (std::size_t bus = 0; bus < std::min(inputBuses.size(), outputBuses.size()); ++bus) {
            std::vector<float*>& outputs = outputBuses[bus].pointers;
            const std::vector<float*>& inputs = inputBuses[bus].pointers;
            std::copy_n(inputs.begin(), std::min(inputs.size(), outputs.size()), outputs.begin());
        }
    }
}

// Records the setup for later blocks and sizes the buffers before the plug-in hears of it. The
// largest block Process accepts follows from maxSamplesPerBlock.
Vst::tresult TwVst3TestHost::Setup(double sampleRate, Vst::int32 maxSamplesPerBlock,
                                   Vst::int32 symbolicSampleSize, Vst::int32 processMode) {
    if (processor == nullptr) {
        return Vst::kNotInitialized;
    }
    setup.processMode = processMode;
    setup.symbolicSampleSize = symbolicSampleSize;
    setup.maxSamplesPerBlock = maxSamplesPerBlock;
    setup.sampleRate = sampleRate;
    context.sampleRate = sampleRate;
    SizeBuffers(maxSamplesPerBlock);
    // setupProcessing takes a non-const reference, so the plug-in gets a copy and cannot alter the
    // values Run uses later.
    Vst::ProcessSetup copy = setup;
    return processor->setupProcessing(copy);
}

Vst::tresult TwVst3TestHost::SetActive(bool state) {
    return component != nullptr ? component->setActive(state ? 1 : 0) : Vst::kNotInitialized;
}

Vst::tresult TwVst3TestHost::SetProcessing(bool state) {
    return processor != nullptr ? processor->setProcessing(state ? 1 : 0) : Vst::kNotInitialized;
}

// Follows the VST 3 order: buses, setupProcessing, setActive, setProcessing. Setup has to come
// while the component is inactive. When a step fails, those before it are not undone, so Stop is
// the way back.
bool TwVst3TestHost::Start(double sampleRate, Vst::int32 maxSamplesPerBlock) {
    if (!ActivateMainBuses(true)) {
        error = "activateBus failed";
        return false;
    }
    if (Setup(sampleRate, maxSamplesPerBlock) != Vst::kResultOk) {
        error = "setupProcessing failed";
        return false;
    }
    if (SetActive(true) != Vst::kResultOk) {
        error = "setActive failed";
        return false;
    }
    SetProcessing(true); // hosts ignore its answer
    return true;
}

// Goes back in the reverse order of Start. The buffers are kept, so the last block's output can
// still be read afterwards.
void TwVst3TestHost::Stop() {
    SetProcessing(false);
    SetActive(false);
    ActivateMainBuses(false);
}

// Valid only after Setup and for an existing bus and channel, as the indices are not checked.
// InputChannels gives the limit.
float* TwVst3TestHost::Input(Vst::int32 bus, Vst::int32 channel) noexcept {
    return inputBuses[static_cast<std::size_t>(bus)].pointers[static_cast<std::size_t>(channel)];
}

// Reads through the pointer table, so with processInPlace it answers the shared input memory where
// the plug-in actually wrote.
float* TwVst3TestHost::Output(Vst::int32 bus, Vst::int32 channel) noexcept {
    return outputBuses[static_cast<std::size_t>(bus)].pointers[static_cast<std::size_t>(channel)];
}

Vst::int32 TwVst3TestHost::InputChannels(Vst::int32 bus) const noexcept {
    return bus < static_cast<Vst::int32>(inputBuses.size())
               ? static_cast<Vst::int32>(inputBuses[static_cast<std::size_t>(bus)].channels.size())
               : 0;
}

Vst::int32 TwVst3TestHost::OutputChannels(Vst::int32 bus) const noexcept {
    return bus < static_cast<Vst::int32>(outputBuses.size())
               ? static_cast<Vst::int32>(outputBuses[static_cast<std::size_t>(bus)].channels.size())
               : 0;
}

void TwVst3TestHost::FillInputs(float value) {
    for (auto& bus : inputBuses) {
        for (auto& channel : bus.channels) {
            std::fill(channel.begin(), channel.end(), value);
        }
    }
}

// Every channel gets the same wave, starting at phase 0 on each call, so successive blocks do not
// continue one another unless a block holds whole periods. At 1000 Hz and 48000 Hz a period is 48
// samples: sample 0 is 0 and sample 12 reaches the amplitude.
void TwVst3TestHost::FillInputsSine(double frequency, double sampleRate, float amplitude) {
    for (auto& bus : inputBuses) {
        for (auto& channel : bus.channels) {
            for (std::size_t i = 0; i < channel.size(); ++i) {
                channel[i] =
                    static_cast<float>(amplitude * std::sin(2.0 * std::numbers::pi * frequency *
                                                            static_cast<double>(i) / sampleRate));
            }
        }
    }
}

// Writes the outputs' own storage. Presetting a value there shows after a block which samples the
// plug-in left alone; channels shared through processInPlace show the input instead.
void TwVst3TestHost::FillOutputs(float value) {
    for (auto& bus : outputBuses) {
        for (auto& channel : bus.channels) {
            std::fill(channel.begin(), channel.end(), value);
        }
    }
}

// The flags as the plug-in left them in the last block, one bit per channel: 3 means both channels
// of a stereo bus are marked silent. Process zeroes them beforehand, so a set bit comes from the
// plug-in.
Vst::uint64 TwVst3TestHost::OutputSilenceFlags(Vst::int32 bus) const noexcept {
    return bus < static_cast<Vst::int32>(outputRecords.size())
               ? outputRecords[static_cast<std::size_t>(bus)].silenceFlags
               : 0;
}

void TwVst3TestHost::SetTransport(double tempo, double projectTimeMusic, double barPosition,
                                  int numerator, int denominator, bool playing) noexcept {
    context.tempo = tempo;
    context.projectTimeMusic = projectTimeMusic;
    context.barPositionMusic = barPosition;
    context.timeSigNumerator = numerator;
    context.timeSigDenominator = denominator;
    // The state is rebuilt whole, so stopping the transport also clears kPlaying from an earlier
    // call.
    context.state = Vst::ProcessContext::kTempoValid | Vst::ProcessContext::kTimeSigValid |
                    Vst::ProcessContext::kProjectTimeMusicValid |
                    Vst::ProcessContext::kBarPositionValid |
                    (playing ? Vst::ProcessContext::kPlaying : 0u);
}

// The common end of both process calls; the caller has filled in the sample count and buses and
// made sure there is a processor. Input changes and events serve one block only and are cleared
// afterwards, while the outputs are cleared beforehand, so they can be inspected until the next
// block.
Vst::tresult TwVst3TestHost::Run(Vst::ProcessData& data) {
    data.processMode = setup.processMode;
    data.symbolicSampleSize = setup.symbolicSampleSize;
    data.inputParameterChanges = inputChanges;
    data.outputParameterChanges = outputChanges;
    data.inputEvents = inputEvents;
    data.outputEvents = outputEvents;
    data.processContext = contextAvailable ? &context : nullptr;
    outputChanges->Clear();
    outputEvents->Clear();
    const Vst::tresult result = processor->process(data);
    inputChanges->Clear();
    inputEvents->Clear();
    // Advanced after the call, so the plug-in sees the position of the block's first sample: two
    // blocks of 512 see 0 and 512. The musical position is not moved; a test that needs it to
    // advance calls SetTransport between blocks.
    context.projectTimeSamples += data.numSamples;
    context.continousTimeSamples += data.numSamples;
    return result;
}

// Refuses blocks larger than the allocated frames, since the plug-in would write past the buffers.
// A smaller block, including 0 samples, is passed on and uses the start of each buffer.
Vst::tresult TwVst3TestHost::Process(Vst::int32 numSamples) {
    if (processor == nullptr || numSamples > frames) {
        return Vst::kInvalidArgument;
    }
    if (setup.symbolicSampleSize != Vst::kSample32) {
        return Vst::kNotImplemented; // the owned buffers hold 32-bit samples only
    }
    // The records are writable for the plug-in, so pointers and flags are set afresh for each
    // block. Only the main input bus carries inputSilence.
    for (std::size_t bus = 0; bus < inputRecords.size(); ++bus) {
        inputRecords[bus].silenceFlags = bus == 0 ? inputSilence : 0;
        inputRecords[bus].channelBuffers32 = inputBuses[bus].pointers.data();
    }
    for (std::size_t bus = 0; bus < outputRecords.size(); ++bus) {
        outputRecords[bus].silenceFlags = 0;
        outputRecords[bus].channelBuffers32 = outputBuses[bus].pointers.data();
    }
    Vst::ProcessData data{};
    data.numSamples = numSamples;
    data.numInputs = static_cast<Vst::int32>(inputRecords.size());
    data.numOutputs = static_cast<Vst::int32>(outputRecords.size());
    data.inputs = inputRecords.empty() ? nullptr : inputRecords.data();
    data.outputs = outputRecords.empty() ? nullptr : outputRecords.data();
    return Run(data);
}

// Runs a block that carries parameters and events but no audio, as hosts do to flush changes. It
// offers either no buses at all or one input and one output bus with zero channels and null
// channel pointers. The block size is not compared with frames, because no buffer is involved.
Vst::tresult TwVst3TestHost::ProcessWithoutBuffers(Vst::int32 numSamples, bool zeroChannelBuses) {
    if (processor == nullptr) {
        return Vst::kNotInitialized;
    }
    Vst::ProcessData data{};
    data.numSamples = numSamples;
    Vst::AudioBusBuffers empty[2]{};
    if (zeroChannelBuses) {
        data.numInputs = 1;
        data.numOutputs = 1;
        data.inputs = &empty[0];
        data.outputs = &empty[1];
    }
    return Run(data);
}

// An empty answer can mean failure or a state of no bytes; lastResult tells them apart. The bytes
// are copied out before the release, which may destroy the stream.
std::vector<char> TwVst3TestHost::GetComponentState() {
    auto* stream = new TwVst3TestStream;
    lastResult = component != nullptr ? component->getState(stream) : Vst::kNotInitialized;
    std::vector<char> bytes = lastResult == Vst::kResultOk ? stream->Bytes() : std::vector<char>{};
    stream->release();
    return bytes;
}

std::vector<char> TwVst3TestHost::GetControllerState() {
    auto* stream = new TwVst3TestStream;
    lastResult = controller != nullptr ? controller->getState(stream) : Vst::kNotInitialized;
    std::vector<char> bytes = lastResult == Vst::kResultOk ? stream->Bytes() : std::vector<char>{};
    stream->release();
    return bytes;
}

Vst::tresult TwVst3TestHost::SetComponentState(const std::vector<char>& bytes) {
    auto* stream = new TwVst3TestStream(bytes);
    lastResult = component != nullptr ? component->setState(stream) : Vst::kNotInitialized;
    stream->release();
    return lastResult;
}

// Hands the component's state to the controller so that its parameters match the processor. The
// controller's own state goes through SetControllerState instead.
Vst::tresult TwVst3TestHost::SetControllerComponentState(const std::vector<char>& bytes) {
    auto* stream = new TwVst3TestStream(bytes);
    lastResult =
        controller != nullptr ? controller->setComponentState(stream) : Vst::kNotInitialized;
    stream->release();
    return lastResult;
}

Vst::tresult TwVst3TestHost::SetControllerState(const std::vector<char>& bytes) {
    auto* stream = new TwVst3TestStream(bytes);
    lastResult = controller != nullptr ? controller->setState(stream) : Vst::kNotInitialized;
    stream->release();
    return lastResult;
}

Vst::int32 TwVst3TestHost::ParameterCount() {
    return controller != nullptr ? controller->getParameterCount() : 0;
}

Vst::ParameterInfo TwVst3TestHost::ParameterInfo(Vst::int32 index) {
    Vst::ParameterInfo info{};
    lastResult =
        controller != nullptr ? controller->getParameterInfo(index, info) : Vst::kNotInitialized;
    return info;
}

// Compares the whole title, case included, and answers an index, not a ParamID; the id comes from
// ParameterInfo(index).id. The answer is -1 when nothing matches or there is no controller.
Vst::int32 TwVst3TestHost::FindParameter(std::u16string_view title) {
    for (Vst::int32 i = 0; i < ParameterCount(); ++i) {
        const Vst::ParameterInfo info = ParameterInfo(i);
        if (lastResult == Vst::kResultOk && TwVst3ToUtf16(info.title, 128) == title) {
            return i;
        }
    }
    return -1;
}

std::u16string TwVst3TestHost::ParameterText(Vst::ParamID id, Vst::ParamValue value) {
    // Starts zeroed, so the conversion below reads defined characters even when there is no
    // controller or it writes nothing.
    Vst::String128 text{};
    lastResult = controller != nullptr ? controller->getParamStringByValue(id, value, text)
                                       : Vst::kNotInitialized;
    return TwVst3ToUtf16(text, 128);
}

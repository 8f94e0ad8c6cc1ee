// A small VST 3 host for tests: loads a plug-in library with dlopen, runs the module entry and the
// factory, creates and connects the component and controller, and drives processing and state
// through host objects of its own (stream, parameter changes, event lists, handler, context).
#pragma once

#include "testing/hosts/vst3_host_objects.h"

#include <cstdint>
#include <string>
#include <vector>

// The host. Not copyable; several may live in one process, on the same library (a second dlopen
// of the same file gives the same handle; ModuleEntry and ModuleExit are called once per host).
class TwVst3TestHost {
public:
    TwVst3TestHost();
    TwVst3TestHost(const TwVst3TestHost&) = delete;
    TwVst3TestHost& operator=(const TwVst3TestHost&) = delete;
    // Releases the instance and unloads (as Unload).
    ~TwVst3TestHost();

    // ---- Module
    // path is a ".vst3" bundle folder (the library is Contents/x86_64-linux/<name>.so) or the .so
    // itself. dlopen, look up ModuleEntry / ModuleExit / GetPluginFactory. False with an error
    // text when the file cannot be opened; missing entries show in HasEntries().
    bool Load(const std::string& path);
    const std::string& GetError() const noexcept { return error; }
    void* GetLibraryHandle() const noexcept { return library; }
    bool HasEntries() const noexcept;
    // ModuleEntry(handle), then GetPluginFactory. False when either fails.
    bool OpenFactory();
    Vst::IPluginFactory* Factory() const noexcept { return factory; }
    // Null when the factory does not offer it.
    Vst::IPluginFactory2* Factory2() noexcept;
    Vst::IPluginFactory3* Factory3() noexcept;
    Vst::PFactoryInfo FactoryInfo();
    Vst::int32 CountClasses();
    Vst::PClassInfo ClassInfo(Vst::int32 index);
    // Index of the first class of category "Audio Module Class", or -1.
    Vst::int32 FindAudioModuleClass();

    // ---- Instance
    // Creates the class (the first audio module class when cid is null), asks it for IComponent,
    // initialises it with the host context, asks for IAudioProcessor and IEditController (the
    // same object for a single component; otherwise creates the controller class of
    // getControllerClassId, initialises it and connects both connection points), gives the
    // controller the component handler and passes the component state to the controller.
    // False with an error text on the first failing step.
    bool CreateInstance(const char* cid = nullptr);
    Vst::IComponent* Component() const noexcept { return component; }
    Vst::IAudioProcessor* Processor() const noexcept { return processor; }
    Vst::IEditController* Controller() const noexcept { return controller; }
    bool IsSingleComponent() const noexcept { return singleComponent; }
    // Asks the component (single) or the controller for an interface; the caller releases.
    template <class Interface>
    TwVst3Ptr<Interface> Query() const {
        return TwVst3Query<Interface>(component);
    }
    template <class Interface>
    TwVst3Ptr<Interface> QueryController() const {
        return TwVst3Query<Interface>(controller);
    }
    // Terminates (controller first when separate, disconnecting), releases every reference the
    // host holds and answers true when the instance's count fell to zero on the last release.
    bool ReleaseInstance();
    // Remaining counts seen on the last release of the component and the controller.
    Vst::uint32 LastComponentCount() const noexcept { return lastComponentCount; }
    Vst::uint32 LastControllerCount() const noexcept { return lastControllerCount; }
    // Releases the factory (true when its count fell to zero), ModuleExit, dlclose.
    bool Unload();

    TwVst3TestComponentHandler& Handler() noexcept { return *handler; }
    TwVst3TestHostApplication& HostApplication() noexcept { return *hostApplication; }
    // True when the plug-in holds no reference to the handler, the context or the factory's
    // host context any more (their counts are back to the host's one).
    bool HostObjectsReleased() const noexcept;

    // ---- Buses and processing
    // activateBus for bus 0 of audio in/out and event in/out (those that exist). Answers false
    // when a call did not answer kResultOk.
    bool ActivateMainBuses(bool state);
    // setupProcessing with the values; also sizes the owned buffers (audio buses by BusInfo's
    // channel counts, frames = maxSamplesPerBlock). Answers the plug-in's result.
    Vst::tresult Setup(double sampleRate, Vst::int32 maxSamplesPerBlock,
                       Vst::int32 symbolicSampleSize = Vst::kSample32,
                       Vst::int32 processMode = Vst::kRealtime);
    Vst::tresult SetActive(bool state);
    Vst::tresult SetProcessing(bool state);
    // The usual start: activate main buses, Setup, setActive(true), setProcessing(true).
    bool Start(double sampleRate = 44100.0, Vst::int32 maxSamplesPerBlock = 1024);
    // The reverse: setProcessing(false), setActive(false), deactivate buses.
    void Stop();

    // In place (read by the next Setup): output channel c of bus b is input channel c of bus b
    // wherever the input bus has that channel, as hosts that process in place hand them.
    void SetProcessInPlace(bool inPlace) noexcept { processInPlace = inPlace; }
    // Owned buffers: bus, channel (32-bit samples).
    float* Input(Vst::int32 bus, Vst::int32 channel) noexcept;
    float* Output(Vst::int32 bus, Vst::int32 channel) noexcept;
    Vst::int32 InputChannels(Vst::int32 bus) const noexcept;
    Vst::int32 OutputChannels(Vst::int32 bus) const noexcept;
    void FillInputs(float value);
    void FillInputsSine(double frequency, double sampleRate, float amplitude);
    void FillOutputs(float value);
    // Input/output silence flags of the next block (bus 0).
    void SetInputSilenceFlags(Vst::uint64 flags) noexcept { inputSilence = flags; }
    Vst::uint64 OutputSilenceFlags(Vst::int32 bus) const noexcept;

    // What the next block carries; cleared after each Process (the outputs are cleared before).
    TwVst3TestParameterChanges& InputChanges() noexcept { return *inputChanges; }
    TwVst3TestParameterChanges& OutputChanges() noexcept { return *outputChanges; }
    TwVst3TestEventList& InputEvents() noexcept { return *inputEvents; }
    TwVst3TestEventList& OutputEvents() noexcept { return *outputEvents; }
    // The context passed with each block (null with SetContextAvailable(false)).
    Vst::ProcessContext& Context() noexcept { return context; }
    void SetContextAvailable(bool available) noexcept { contextAvailable = available; }
    void SetTransport(double tempo, double projectTimeMusic, double barPosition, int numerator,
                      int denominator, bool playing) noexcept;

    // One block over the owned buffers (numSamples <= the Setup size; 32-bit samples only, a
    // 64-bit set-up answers kNotImplemented without calling the plug-in).
    Vst::tresult Process(Vst::int32 numSamples);
    // One block with numSamples (normally 0) and no audio buffers at all (numInputs/numOutputs
    // 0, null pointers), or with buses of zero channels when zeroChannelBuses.
    Vst::tresult ProcessWithoutBuffers(Vst::int32 numSamples = 0, bool zeroChannelBuses = false);

    // ---- State
    // Component getState into a fresh stream (the bytes; empty when the call failed). The result
    // of the call is in LastResult().
    std::vector<char> GetComponentState();
    std::vector<char> GetControllerState();
    Vst::tresult SetComponentState(const std::vector<char>& bytes);
    Vst::tresult SetControllerComponentState(const std::vector<char>& bytes);
    Vst::tresult SetControllerState(const std::vector<char>& bytes);
    Vst::tresult LastResult() const noexcept { return lastResult; }

    // ---- Parameters (controller)
    Vst::int32 ParameterCount();
    Vst::ParameterInfo ParameterInfo(Vst::int32 index);
    // Index of the parameter whose title is title, or -1.
    Vst::int32 FindParameter(std::u16string_view title);
    std::u16string ParameterText(Vst::ParamID id, Vst::ParamValue value);

private:
    struct BusBuffers {
        std::vector<std::vector<float>> channels;
        std::vector<float*> pointers;
    };
    void SizeBuffers(Vst::int32 frames);
    Vst::tresult Run(Vst::ProcessData& data);
    void Disconnect();

    std::string error;
    void* library = nullptr;
    bool (*moduleEntry)(void*) = nullptr;
    bool (*moduleExit)() = nullptr;
    Vst::IPluginFactory* (*getPluginFactory)() = nullptr;
    bool moduleEntered = false;
    Vst::IPluginFactory* factory = nullptr;

    Vst::IComponent* component = nullptr;
    Vst::IAudioProcessor* processor = nullptr;
    Vst::IEditController* controller = nullptr;
    Vst::IConnectionPoint* componentPoint = nullptr;
    Vst::IConnectionPoint* controllerPoint = nullptr;
    bool singleComponent = false;
    bool controllerInitialized = false;
    Vst::uint32 lastComponentCount = 0;
    Vst::uint32 lastControllerCount = 0;

    TwVst3TestComponentHandler* handler;
    TwVst3TestHostApplication* hostApplication;
    TwVst3TestParameterChanges* inputChanges;
    TwVst3TestParameterChanges* outputChanges;
    TwVst3TestEventList* inputEvents;
    TwVst3TestEventList* outputEvents;

    Vst::ProcessSetup setup{};
    Vst::ProcessContext context{};
    bool contextAvailable = true;
    std::vector<BusBuffers> inputBuses;
    std::vector<BusBuffers> outputBuses;
    std::vector<Vst::AudioBusBuffers> inputRecords;
    std::vector<Vst::AudioBusBuffers> outputRecords;
    Vst::uint64 inputSilence = 0;
    Vst::int32 frames = 0;
    bool processInPlace = false;
    Vst::tresult lastResult = Vst::kResultOk;
};

// A small VST 3 host for tests: loads a plug-in library with dlopen, runs the module entry and the
// factory, creates and connects the component and controller, and drives processing and state
// through host objects of its own (stream, parameter changes, event lists, handler, context).
#pragma once

#include "platform/vst3/vst3.h"

#include <cstdint>
#include <string>
#include <vector>

// ---------------------------------------------------------------------------------------------
// Host objects. Each starts with one reference, the host's; the tests check that the plug-in
// gave back every reference it took (GetReferenceCount() == 1 at the end).

// A memory stream: read, write, seek and tell over a byte vector; also ISizeableStream.
class TwVst3TestStream : public TwVst3Implements<Vst::IBStream, Vst::ISizeableStream> {
public:
    TwVst3TestStream() = default;
    explicit TwVst3TestStream(std::vector<char> bytes) : data(std::move(bytes)) {}

    Vst::tresult read(void* buffer, Vst::int32 numBytes, Vst::int32* numBytesRead) override;
    Vst::tresult write(void* buffer, Vst::int32 numBytes, Vst::int32* numBytesWritten) override;
    Vst::tresult seek(Vst::int64 pos, Vst::int32 mode, Vst::int64* result) override;
    Vst::tresult tell(Vst::int64* pos) override;
    Vst::tresult getStreamSize(Vst::int64& size) override;
    Vst::tresult setStreamSize(Vst::int64 size) override;

    const std::vector<char>& Bytes() const noexcept { return data; }
    Vst::int64 Position() const noexcept { return position; }
    void Rewind() noexcept { position = 0; }

private:
    std::vector<char> data;
    Vst::int64 position = 0;
};

// The points of one parameter in one block; capacity reserved so that adding does not allocate.
class TwVst3TestParamValueQueue : public TwVst3Implements<Vst::IParamValueQueue> {
public:
    static constexpr Vst::int32 kCapacity = 1024;

    TwVst3TestParamValueQueue();
    Vst::ParamID getParameterId() override { return id; }
    Vst::int32 getPointCount() override { return static_cast<Vst::int32>(points.size()); }
    Vst::tresult getPoint(Vst::int32 index, Vst::int32& sampleOffset,
                          Vst::ParamValue& value) override;
    // kResultFalse when full.
    Vst::tresult addPoint(Vst::int32 sampleOffset, Vst::ParamValue value,
                          Vst::int32& index) override;

    void Reset(Vst::ParamID newId) noexcept;

    struct Point {
        Vst::int32 sampleOffset;
        Vst::ParamValue value;
    };
    const std::vector<Point>& Points() const noexcept { return points; }

private:
    Vst::ParamID id = Vst::kNoParamId;
    std::vector<Point> points;
};

// The parameter changes of one block (input or output). Queues are made up front.
class TwVst3TestParameterChanges : public TwVst3Implements<Vst::IParameterChanges> {
public:
    static constexpr Vst::int32 kCapacity = 256;

    TwVst3TestParameterChanges();
    ~TwVst3TestParameterChanges() override;
    Vst::int32 getParameterCount() override { return used; }
    Vst::IParamValueQueue* getParameterData(Vst::int32 index) override;
    // The queue of id (made when new); null when full.
    Vst::IParamValueQueue* addParameterData(const Vst::ParamID& id, Vst::int32& index) override;

    // Host side: one point for id.
    void AddPoint(Vst::ParamID id, Vst::int32 sampleOffset, Vst::ParamValue value);
    // The queue of id, or null.
    TwVst3TestParamValueQueue* Find(Vst::ParamID id) noexcept;
    // The last point's value of id, or fallback when there is none.
    Vst::ParamValue LastValue(Vst::ParamID id, Vst::ParamValue fallback = -1.0) noexcept;
    void Clear() noexcept { used = 0; }

private:
    std::vector<TwVst3TestParamValueQueue*> queues;
    Vst::int32 used = 0;
};

// An event list (input or output) of fixed capacity. addEvent copies the event record (the bytes
// of a data event stay the sender's).
class TwVst3TestEventList : public TwVst3Implements<Vst::IEventList> {
public:
    static constexpr Vst::int32 kCapacity = 2048;

    TwVst3TestEventList();
    Vst::int32 getEventCount() override { return static_cast<Vst::int32>(events.size()); }
    Vst::tresult getEvent(Vst::int32 index, Vst::Event& e) override;
    // kResultFalse when full.
    Vst::tresult addEvent(Vst::Event& e) override;

    const std::vector<Vst::Event>& Events() const noexcept { return events; }
    void Clear() noexcept { events.clear(); }
    // Host side helpers.
    void AddNoteOn(Vst::int32 sampleOffset, Vst::int16 channel, Vst::int16 pitch, float velocity,
                   Vst::int32 noteId = -1);
    void AddNoteOff(Vst::int32 sampleOffset, Vst::int16 channel, Vst::int16 pitch,
                    Vst::int32 noteId = -1);

private:
    std::vector<Vst::Event> events;
};

// The host's component handler: records every edit and restart request.
class TwVst3TestComponentHandler
    : public TwVst3Implements<Vst::IComponentHandler, Vst::IComponentHandler2> {
public:
    enum class EditKind { Begin, Perform, End };
    struct Edit {
        EditKind kind;
        Vst::ParamID id;
        Vst::ParamValue value; // Perform only
    };

    Vst::tresult beginEdit(Vst::ParamID id) override;
    Vst::tresult performEdit(Vst::ParamID id, Vst::ParamValue valueNormalized) override;
    Vst::tresult endEdit(Vst::ParamID id) override;
    Vst::tresult restartComponent(Vst::int32 flags) override;
    Vst::tresult setDirty(Vst::TBool state) override;
    Vst::tresult requestOpenEditor(Vst::FIDString name) override;
    Vst::tresult startGroupEdit() override;
    Vst::tresult finishGroupEdit() override;

    std::vector<Edit> edits;
    std::vector<Vst::int32> restarts;
    int dirtyCalls = 0;
    void Clear() {
        edits.clear();
        restarts.clear();
        dirtyCalls = 0;
    }
    // Number of performEdit records of id.
    int PerformCount(Vst::ParamID id) const;
};

// The host context handed to initialize: getName answers the host name; createInstance answers
// kNotImplemented for messages and attribute lists unless SetMessagesSupported(true).
class TwVst3TestHostApplication : public TwVst3Implements<Vst::IHostApplication> {
public:
    Vst::tresult getName(Vst::String128 name) override;
    Vst::tresult createInstance(Vst::TUID cid, Vst::TUID iid, void** obj) override;

    void SetMessagesSupported(bool supported) noexcept { messages = supported; }

private:
    bool messages = false;
};

// The host's frame around a view, with the host's GUI run loop: records resize requests and
// the handlers and timers the view registers (they are never called by themselves; Fire* calls
// them, as the host's loop would).
class TwVst3TestPlugFrame : public TwVst3Implements<Vst::IPlugFrame, Vst::Linux::IRunLoop> {
public:
    ~TwVst3TestPlugFrame() override;
    // Answers resizeAnswer (kResultTrue by default) after recording the rectangle.
    Vst::tresult resizeView(Vst::IPlugView* view, Vst::ViewRect* newSize) override;
    Vst::tresult registerEventHandler(Vst::Linux::IEventHandler* handler,
                                      Vst::Linux::FileDescriptor fd) override;
    Vst::tresult unregisterEventHandler(Vst::Linux::IEventHandler* handler) override;
    Vst::tresult registerTimer(Vst::Linux::ITimerHandler* handler,
                               Vst::Linux::TimerInterval milliseconds) override;
    Vst::tresult unregisterTimer(Vst::Linux::ITimerHandler* handler) override;

    // Calls every registered timer / every event handler once.
    void FireTimers();
    void FireEventHandlers();

    std::vector<Vst::ViewRect> resizeRequests;
    Vst::tresult resizeAnswer = Vst::kResultTrue;
    // Registered now (each holds a reference while registered).
    std::vector<std::pair<Vst::Linux::IEventHandler*, int>> eventHandlers;
    std::vector<std::pair<Vst::Linux::ITimerHandler*, Vst::uint64>> timers;
};

// ---------------------------------------------------------------------------------------------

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
    Vst::tresult lastResult = Vst::kResultOk;
};

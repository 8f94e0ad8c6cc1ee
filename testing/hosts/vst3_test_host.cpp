// The VST 3 test host: host objects, module loading, instance life cycle, processing and state.
#include "testing/hosts/vst3_test_host.h"

#include <dlfcn.h>
#include <sys/stat.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <numbers>
#include <variant>

// ---------------------------------------------------------------------------------------------
// Stream

Vst::tresult TwVst3TestStream::read(void* buffer, Vst::int32 numBytes, Vst::int32* numBytesRead) {
    if (numBytesRead != nullptr) {
        *numBytesRead = 0;
    }
    if (numBytes < 0 || (buffer == nullptr && numBytes > 0)) {
        return Vst::kInvalidArgument;
    }
    const auto size = static_cast<Vst::int64>(data.size());
    const Vst::int64 available = std::max<Vst::int64>(0, size - position);
    const auto count = static_cast<Vst::int32>(std::min<Vst::int64>(available, numBytes));
    if (count > 0) {
        std::memcpy(buffer, data.data() + position, static_cast<std::size_t>(count));
        position += count;
    }
    if (numBytesRead != nullptr) {
        *numBytesRead = count;
    }
    return Vst::kResultOk;
}

Vst::tresult TwVst3TestStream::write(void* buffer, Vst::int32 numBytes,
                                     Vst::int32* numBytesWritten) {
    if (numBytesWritten != nullptr) {
        *numBytesWritten = 0;
    }
    if (numBytes < 0 || (buffer == nullptr && numBytes > 0)) {
        return Vst::kInvalidArgument;
    }
    const auto end = static_cast<std::size_t>(position) + static_cast<std::size_t>(numBytes);
    if (end > data.size()) {
        data.resize(end, 0);
    }
    if (numBytes > 0) {
        std::memcpy(data.data() + position, buffer, static_cast<std::size_t>(numBytes));
    }
    position += numBytes;
    if (numBytesWritten != nullptr) {
        *numBytesWritten = numBytes;
    }
    return Vst::kResultOk;
}

Vst::tresult TwVst3TestStream::seek(Vst::int64 pos, Vst::int32 mode, Vst::int64* result) {
    Vst::int64 target = 0;
    switch (mode) {
    case kIBSeekSet:
        target = pos;
        break;
    case kIBSeekCur:
        target = position + pos;
        break;
    case kIBSeekEnd:
        target = static_cast<Vst::int64>(data.size()) + pos;
        break;
    default:
        return Vst::kInvalidArgument;
    }
    if (target < 0) {
        return Vst::kInvalidArgument;
    }
    position = target;
    if (result != nullptr) {
        *result = position;
    }
    return Vst::kResultOk;
}

Vst::tresult TwVst3TestStream::tell(Vst::int64* pos) {
    if (pos == nullptr) {
        return Vst::kInvalidArgument;
    }
    *pos = position;
    return Vst::kResultOk;
}

Vst::tresult TwVst3TestStream::getStreamSize(Vst::int64& size) {
    size = static_cast<Vst::int64>(data.size());
    return Vst::kResultOk;
}

Vst::tresult TwVst3TestStream::setStreamSize(Vst::int64 size) {
    if (size < 0) {
        return Vst::kInvalidArgument;
    }
    data.resize(static_cast<std::size_t>(size), 0);
    return Vst::kResultOk;
}

// ---------------------------------------------------------------------------------------------
// Parameter changes

TwVst3TestParamValueQueue::TwVst3TestParamValueQueue() {
    points.reserve(kCapacity);
}

Vst::tresult TwVst3TestParamValueQueue::getPoint(Vst::int32 index, Vst::int32& sampleOffset,
                                                 Vst::ParamValue& value) {
    if (index < 0 || index >= getPointCount()) {
        return Vst::kResultFalse;
    }
    sampleOffset = points[static_cast<std::size_t>(index)].sampleOffset;
    value = points[static_cast<std::size_t>(index)].value;
    return Vst::kResultTrue;
}

Vst::tresult TwVst3TestParamValueQueue::addPoint(Vst::int32 sampleOffset, Vst::ParamValue value,
                                                 Vst::int32& index) {
    // Points stay ordered by offset; a second point at the same offset replaces the first.
    auto at = std::find_if(points.begin(), points.end(),
                           [&](const Point& point) { return point.sampleOffset >= sampleOffset; });
    if (at != points.end() && at->sampleOffset == sampleOffset) {
        at->value = value;
        index = static_cast<Vst::int32>(at - points.begin());
        return Vst::kResultTrue;
    }
    if (points.size() >= points.capacity()) {
        return Vst::kResultFalse;
    }
    at = points.insert(at, Point{sampleOffset, value});
    index = static_cast<Vst::int32>(at - points.begin());
    return Vst::kResultTrue;
}

void TwVst3TestParamValueQueue::Reset(Vst::ParamID newId) noexcept {
    id = newId;
    points.clear();
}

TwVst3TestParameterChanges::TwVst3TestParameterChanges() {
    queues.reserve(kCapacity);
    for (Vst::int32 i = 0; i < kCapacity; ++i) {
        queues.push_back(new TwVst3TestParamValueQueue);
    }
}

TwVst3TestParameterChanges::~TwVst3TestParameterChanges() {
    for (auto* queue : queues) {
        queue->release();
    }
}

Vst::IParamValueQueue* TwVst3TestParameterChanges::getParameterData(Vst::int32 index) {
    if (index < 0 || index >= used) {
        return nullptr;
    }
    return queues[static_cast<std::size_t>(index)];
}

Vst::IParamValueQueue* TwVst3TestParameterChanges::addParameterData(const Vst::ParamID& id,
                                                                    Vst::int32& index) {
    for (Vst::int32 i = 0; i < used; ++i) {
        if (queues[static_cast<std::size_t>(i)]->getParameterId() == id) {
            index = i;
            return queues[static_cast<std::size_t>(i)];
        }
    }
    if (used >= kCapacity) {
        return nullptr;
    }
    index = used;
    queues[static_cast<std::size_t>(used)]->Reset(id);
    return queues[static_cast<std::size_t>(used++)];
}

void TwVst3TestParameterChanges::AddPoint(Vst::ParamID id, Vst::int32 sampleOffset,
                                          Vst::ParamValue value) {
    Vst::int32 index = 0;
    if (Vst::IParamValueQueue* queue = addParameterData(id, index)) {
        queue->addPoint(sampleOffset, value, index);
    }
}

TwVst3TestParamValueQueue* TwVst3TestParameterChanges::Find(Vst::ParamID id) noexcept {
    for (Vst::int32 i = 0; i < used; ++i) {
        if (queues[static_cast<std::size_t>(i)]->getParameterId() == id) {
            return queues[static_cast<std::size_t>(i)];
        }
    }
    return nullptr;
}

Vst::ParamValue TwVst3TestParameterChanges::LastValue(Vst::ParamID id,
                                                      Vst::ParamValue fallback) noexcept {
    TwVst3TestParamValueQueue* queue = Find(id);
    if (queue == nullptr || queue->Points().empty()) {
        return fallback;
    }
    return queue->Points().back().value;
}

// ---------------------------------------------------------------------------------------------
// Events

TwVst3TestEventList::TwVst3TestEventList() {
    events.reserve(kCapacity);
}

Vst::tresult TwVst3TestEventList::getEvent(Vst::int32 index, Vst::Event& e) {
    if (index < 0 || index >= getEventCount()) {
        return Vst::kInvalidArgument;
    }
    e = events[static_cast<std::size_t>(index)];
    return Vst::kResultOk;
}

Vst::tresult TwVst3TestEventList::addEvent(Vst::Event& e) {
    if (events.size() >= events.capacity()) {
        return Vst::kResultFalse;
    }
    events.push_back(e);
    return Vst::kResultOk;
}

void TwVst3TestEventList::AddNoteOn(Vst::int32 sampleOffset, Vst::int16 channel, Vst::int16 pitch,
                                    float velocity, Vst::int32 noteId) {
    Vst::Event event{};
    event.sampleOffset = sampleOffset;
    event.type = Vst::Event::kNoteOnEvent;
    event.noteOn.channel = channel;
    event.noteOn.pitch = pitch;
    event.noteOn.velocity = velocity;
    event.noteOn.noteId = noteId;
    addEvent(event);
}

void TwVst3TestEventList::AddNoteOff(Vst::int32 sampleOffset, Vst::int16 channel, Vst::int16 pitch,
                                     Vst::int32 noteId) {
    Vst::Event event{};
    event.sampleOffset = sampleOffset;
    event.type = Vst::Event::kNoteOffEvent;
    event.noteOff.channel = channel;
    event.noteOff.pitch = pitch;
    event.noteOff.noteId = noteId;
    addEvent(event);
}

// ---------------------------------------------------------------------------------------------
// Component handler

Vst::tresult TwVst3TestComponentHandler::beginEdit(Vst::ParamID id) {
    edits.push_back({EditKind::Begin, id, 0.0});
    return Vst::kResultOk;
}

Vst::tresult TwVst3TestComponentHandler::performEdit(Vst::ParamID id,
                                                     Vst::ParamValue valueNormalized) {
    edits.push_back({EditKind::Perform, id, valueNormalized});
    return Vst::kResultOk;
}

Vst::tresult TwVst3TestComponentHandler::endEdit(Vst::ParamID id) {
    edits.push_back({EditKind::End, id, 0.0});
    return Vst::kResultOk;
}

Vst::tresult TwVst3TestComponentHandler::restartComponent(Vst::int32 flags) {
    restarts.push_back(flags);
    return Vst::kResultOk;
}

Vst::tresult TwVst3TestComponentHandler::setDirty(Vst::TBool) {
    ++dirtyCalls;
    return Vst::kResultOk;
}

Vst::tresult TwVst3TestComponentHandler::requestOpenEditor(Vst::FIDString) {
    return Vst::kResultFalse;
}

Vst::tresult TwVst3TestComponentHandler::startGroupEdit() {
    return Vst::kResultOk;
}

Vst::tresult TwVst3TestComponentHandler::finishGroupEdit() {
    return Vst::kResultOk;
}

int TwVst3TestComponentHandler::PerformCount(Vst::ParamID id) const {
    return static_cast<int>(std::count_if(edits.begin(), edits.end(), [&](const Edit& edit) {
        return edit.kind == EditKind::Perform && edit.id == id;
    }));
}

// ---------------------------------------------------------------------------------------------
// Plug frame and run loop

TwVst3TestPlugFrame::~TwVst3TestPlugFrame() {
    for (auto& [handler, fd] : eventHandlers) {
        handler->release();
    }
    for (auto& [timer, interval] : timers) {
        timer->release();
    }
}

Vst::tresult TwVst3TestPlugFrame::resizeView(Vst::IPlugView* view, Vst::ViewRect* newSize) {
    if (view == nullptr || newSize == nullptr) {
        return Vst::kInvalidArgument;
    }
    resizeRequests.push_back(*newSize);
    return resizeAnswer;
}

Vst::tresult TwVst3TestPlugFrame::registerEventHandler(Vst::Linux::IEventHandler* handler,
                                                       Vst::Linux::FileDescriptor fd) {
    if (handler == nullptr) {
        return Vst::kInvalidArgument;
    }
    handler->addRef();
    eventHandlers.emplace_back(handler, fd);
    return Vst::kResultTrue;
}

Vst::tresult TwVst3TestPlugFrame::unregisterEventHandler(Vst::Linux::IEventHandler* handler) {
    for (auto at = eventHandlers.begin(); at != eventHandlers.end(); ++at) {
        if (at->first == handler) {
            handler->release();
            eventHandlers.erase(at);
            return Vst::kResultTrue;
        }
    }
    return Vst::kResultFalse;
}

Vst::tresult TwVst3TestPlugFrame::registerTimer(Vst::Linux::ITimerHandler* handler,
                                                Vst::Linux::TimerInterval milliseconds) {
    if (handler == nullptr) {
        return Vst::kInvalidArgument;
    }
    handler->addRef();
    timers.emplace_back(handler, milliseconds);
    return Vst::kResultTrue;
}

Vst::tresult TwVst3TestPlugFrame::unregisterTimer(Vst::Linux::ITimerHandler* handler) {
    for (auto at = timers.begin(); at != timers.end(); ++at) {
        if (at->first == handler) {
            handler->release();
            timers.erase(at);
            return Vst::kResultTrue;
        }
    }
    return Vst::kResultFalse;
}

void TwVst3TestPlugFrame::FireTimers() {
    const auto current = timers;
    for (auto& [timer, interval] : current) {
        timer->onTimer();
    }
}

void TwVst3TestPlugFrame::FireEventHandlers() {
    const auto current = eventHandlers;
    for (auto& [handler, fd] : current) {
        handler->onFDIsSet(fd);
    }
}

// ---------------------------------------------------------------------------------------------
// Host application, messages and attribute lists

namespace {

class TestAttributeList : public TwVst3Implements<Vst::IAttributeList> {
public:
    Vst::tresult setInt(Vst::AttrID id, Vst::int64 value) override { return Set(id, value); }
    Vst::tresult getInt(Vst::AttrID id, Vst::int64& value) override { return Get(id, value); }
    Vst::tresult setFloat(Vst::AttrID id, double value) override { return Set(id, value); }
    Vst::tresult getFloat(Vst::AttrID id, double& value) override { return Get(id, value); }
    Vst::tresult setString(Vst::AttrID id, const Vst::TChar* text) override {
        return Set(id, TwVst3ToUtf16(text));
    }
    Vst::tresult getString(Vst::AttrID id, Vst::TChar* text, Vst::uint32 sizeInBytes) override {
        std::u16string value;
        if (text == nullptr || Get(id, value) != Vst::kResultOk) {
            return Vst::kResultFalse;
        }
        TwVst3CopyString(text, static_cast<int>(sizeInBytes / sizeof(Vst::TChar)), value);
        return Vst::kResultOk;
    }
    Vst::tresult setBinary(Vst::AttrID id, const void* data, Vst::uint32 size) override {
        const auto* bytes = static_cast<const char*>(data);
        return Set(id, std::vector<char>(bytes, bytes + (bytes != nullptr ? size : 0)));
    }
    Vst::tresult getBinary(Vst::AttrID id, const void*& data, Vst::uint32& size) override {
        auto found = id != nullptr ? values.find(id) : values.end();
        if (found == values.end() || !std::holds_alternative<std::vector<char>>(found->second)) {
            return Vst::kResultFalse;
        }
        const auto& bytes = std::get<std::vector<char>>(found->second);
        data = bytes.data();
        size = static_cast<Vst::uint32>(bytes.size());
        return Vst::kResultOk;
    }

private:
    using Value = std::variant<Vst::int64, double, std::u16string, std::vector<char>>;
    template <class T>
    Vst::tresult Set(Vst::AttrID id, T value) {
        if (id == nullptr) {
            return Vst::kInvalidArgument;
        }
        values[id] = std::move(value);
        return Vst::kResultOk;
    }
    template <class T>
    Vst::tresult Get(Vst::AttrID id, T& value) {
        auto found = id != nullptr ? values.find(id) : values.end();
        if (found == values.end() || !std::holds_alternative<T>(found->second)) {
            return Vst::kResultFalse;
        }
        value = std::get<T>(found->second);
        return Vst::kResultOk;
    }
    std::map<std::string, Value> values;
};

class TestMessage : public TwVst3Implements<Vst::IMessage> {
public:
    TestMessage() : attributes(new TestAttributeList) {}
    ~TestMessage() override { attributes->release(); }
    Vst::FIDString getMessageID() override { return id.c_str(); }
    void setMessageID(Vst::FIDString newId) override { id = newId != nullptr ? newId : ""; }
    Vst::IAttributeList* getAttributes() override { return attributes; }

private:
    std::string id;
    TestAttributeList* attributes;
};

} // namespace

Vst::tresult TwVst3TestHostApplication::getName(Vst::String128 name) {
    if (name == nullptr) {
        return Vst::kInvalidArgument;
    }
    TwVst3CopyString(name, Vst::kString128Size, "Quillbox Test Host");
    return Vst::kResultOk;
}

Vst::tresult TwVst3TestHostApplication::createInstance(Vst::TUID cid, Vst::TUID iid, void** obj) {
    if (obj == nullptr) {
        return Vst::kInvalidArgument;
    }
    *obj = nullptr;
    if (!messages) {
        return Vst::kNotImplemented;
    }
    Vst::FUnknown* made = nullptr;
    if (Vst::IMessage::iid.Matches(cid)) {
        made = static_cast<Vst::IMessage*>(new TestMessage);
    } else if (Vst::IAttributeList::iid.Matches(cid)) {
        made = static_cast<Vst::IAttributeList*>(new TestAttributeList);
    } else {
        return Vst::kNoInterface;
    }
    const Vst::tresult result = made->queryInterface(iid, obj);
    made->release();
    return result;
}

// ---------------------------------------------------------------------------------------------
// Host

TwVst3TestHost::TwVst3TestHost()
    : handler(new TwVst3TestComponentHandler), hostApplication(new TwVst3TestHostApplication),
      inputChanges(new TwVst3TestParameterChanges), outputChanges(new TwVst3TestParameterChanges),
      inputEvents(new TwVst3TestEventList), outputEvents(new TwVst3TestEventList) {
    context.sampleRate = 44100.0;
    SetTransport(120.0, 0.0, 0.0, 4, 4, false);
}

TwVst3TestHost::~TwVst3TestHost() {
    Unload();
    outputEvents->release();
    inputEvents->release();
    outputChanges->release();
    inputChanges->release();
    hostApplication->release();
    handler->release();
}

bool TwVst3TestHost::Load(const std::string& path) {
    Unload();
    error.clear();
    std::string file = path;
    struct stat info {};
    if (stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode)) {
        std::string folder = path;
        while (folder.size() > 1 && folder.back() == '/') {
            folder.pop_back();
        }
        std::string name = folder.substr(folder.find_last_of('/') + 1);
        if (name.size() > 5 && name.ends_with(".vst3")) {
            name.resize(name.size() - 5);
        }
        file = folder + "/Contents/x86_64-linux/" + name + ".so";
    }
    library = dlopen(file.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (library == nullptr) {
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
        if (Vst::IPluginFactory3* third = Factory3()) {
            third->setHostContext(static_cast<Vst::IHostApplication*>(hostApplication));
            third->release();
        }
    }
    return true;
}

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

Vst::int32 TwVst3TestHost::FindAudioModuleClass() {
    for (Vst::int32 i = 0; i < CountClasses(); ++i) {
        const Vst::PClassInfo info = ClassInfo(i);
        if (lastResult == Vst::kResultOk &&
            std::string_view(info.category, strnlen(info.category, sizeof info.category)) ==
                Vst::kVstAudioEffectClass) {
            return i;
        }
    }
    return -1;
}

bool TwVst3TestHost::CreateInstance(const char* cid) {
    if (component != nullptr) {
        ReleaseInstance();
    }
    if (factory == nullptr && !OpenFactory()) {
        return false;
    }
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
    if (component->queryInterface(Vst::IEditController::iid, &made) == Vst::kResultOk &&
        made != nullptr) {
        singleComponent = true;
        controller = static_cast<Vst::IEditController*>(made);
    } else {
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
        controllerInitialized = true;
        if (component->queryInterface(Vst::IConnectionPoint::iid, &made) == Vst::kResultOk) {
            componentPoint = static_cast<Vst::IConnectionPoint*>(made);
        }
        if (controller->queryInterface(Vst::IConnectionPoint::iid, &made) == Vst::kResultOk) {
            controllerPoint = static_cast<Vst::IConnectionPoint*>(made);
        }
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
    if (lastResult == Vst::kResultOk) {
        SetControllerComponentState(state);
    }
    lastResult = Vst::kResultOk;
    return true;
}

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

bool TwVst3TestHost::ReleaseInstance() {
    lastComponentCount = 0;
    lastControllerCount = 0;
    if (controller != nullptr) {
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

bool TwVst3TestHost::HostObjectsReleased() const noexcept {
    return handler->GetReferenceCount() == 1 && hostApplication->GetReferenceCount() == 1 &&
           inputChanges->GetReferenceCount() == 1 && outputChanges->GetReferenceCount() == 1 &&
           inputEvents->GetReferenceCount() == 1 && outputEvents->GetReferenceCount() == 1;
}

bool TwVst3TestHost::Unload() {
    if (component != nullptr) {
        ReleaseInstance();
    }
    bool released = true;
    if (factory != nullptr) {
        released = factory->release() == 0;
        factory = nullptr;
    }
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

bool TwVst3TestHost::ActivateMainBuses(bool state) {
    if (component == nullptr) {
        return false;
    }
    bool ok = true;
    for (Vst::MediaType type : {Vst::kAudio, Vst::kEvent}) {
        for (Vst::BusDirection direction : {Vst::kInput, Vst::kOutput}) {
            if (component->getBusCount(type, direction) > 0) {
                ok = component->activateBus(type, direction, 0, state ? 1 : 0) == Vst::kResultOk &&
                     ok;
            }
        }
    }
    return ok;
}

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
            buffers.pointers.reserve(1);
            records[static_cast<std::size_t>(bus)].numChannels = info.channelCount;
            records[static_cast<std::size_t>(bus)].channelBuffers32 = buffers.pointers.data();
        }
    };
    size(Vst::kInput, inputBuses, inputRecords);
    size(Vst::kOutput, outputBuses, outputRecords);
}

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
    Vst::ProcessSetup copy = setup;
    return processor->setupProcessing(copy);
}

Vst::tresult TwVst3TestHost::SetActive(bool state) {
    return component != nullptr ? component->setActive(state ? 1 : 0) : Vst::kNotInitialized;
}

Vst::tresult TwVst3TestHost::SetProcessing(bool state) {
    return processor != nullptr ? processor->setProcessing(state ? 1 : 0) : Vst::kNotInitialized;
}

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

void TwVst3TestHost::Stop() {
    SetProcessing(false);
    SetActive(false);
    ActivateMainBuses(false);
}

float* TwVst3TestHost::Input(Vst::int32 bus, Vst::int32 channel) noexcept {
    return inputBuses[static_cast<std::size_t>(bus)].pointers[static_cast<std::size_t>(channel)];
}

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

void TwVst3TestHost::FillOutputs(float value) {
    for (auto& bus : outputBuses) {
        for (auto& channel : bus.channels) {
            std::fill(channel.begin(), channel.end(), value);
        }
    }
}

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
    context.state = Vst::ProcessContext::kTempoValid | Vst::ProcessContext::kTimeSigValid |
                    Vst::ProcessContext::kProjectTimeMusicValid |
                    Vst::ProcessContext::kBarPositionValid |
                    (playing ? Vst::ProcessContext::kPlaying : 0u);
}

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
    context.projectTimeSamples += data.numSamples;
    context.continousTimeSamples += data.numSamples;
    return result;
}

Vst::tresult TwVst3TestHost::Process(Vst::int32 numSamples) {
    if (processor == nullptr || numSamples > frames) {
        return Vst::kInvalidArgument;
    }
    if (setup.symbolicSampleSize != Vst::kSample32) {
        return Vst::kNotImplemented; // the owned buffers hold 32-bit samples only
    }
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
    Vst::String128 text{};
    lastResult = controller != nullptr ? controller->getParamStringByValue(id, value, text)
                                       : Vst::kNotInitialized;
    return TwVst3ToUtf16(text, 128);
}

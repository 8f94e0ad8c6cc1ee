// The host-side VST 3 objects the tests hand to plug-ins: stream, parameter changes, event
// lists, component handler, host context and the plug frame with its run loop.
#pragma once

#include "platform/vst3/vst3.h"

#include <chrono>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <utility>
#include <vector>

// ---------------------------------------------------------------------------------------------
// Host objects. Each starts with one reference, the host's; the tests check that the plug-in
// gave back every reference it took (GetReferenceCount() == 1 at the end).

// A memory stream: read, write, seek and tell over a byte vector; also ISizeableStream. Records
// the size asked for and the size delivered of every read, and counts the writes.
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
    std::vector<char>& Bytes() noexcept { return data; }
    Vst::int64 Position() const noexcept { return position; }
    // Back to the start; forgets the read records.
    void Rewind() noexcept {
        position = 0;
        requestedReads.clear();
        deliveredReads.clear();
    }

    // Some hosts answer kResultFalse for a read that reaches the end, with the bytes delivered.
    bool shortReadAnswersFalse = false;
    std::vector<Vst::int32> requestedReads;
    std::vector<Vst::int32> deliveredReads;
    int writes = 0;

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
    // Host side: the points of id at offsets 0, 1, 2, ...
    void Add(Vst::ParamID id, std::initializer_list<Vst::ParamValue> values);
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

// The host's component handler: records every edit and restart request. onPerform, when set, is
// called inside each performEdit after it is recorded (as hosts that call back do).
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
    std::function<void(Vst::ParamID, Vst::ParamValue)> onPerform;
    void Clear() {
        edits.clear();
        restarts.clear();
        dirtyCalls = 0;
    }
    // Number of performEdit records of id.
    int PerformCount(Vst::ParamID id) const;
    // The performEdit records, in order.
    std::vector<Edit> Performs() const;
};

// The host context handed to initialize: getName answers the host name; createInstance answers
// kNotImplemented for messages and attribute lists unless SetMessagesSupported(true). Asked for
// IRunLoop it answers the run loop given to SetRunLoop (none by default), as hosts that offer
// their GUI loop through the context do.
class TwVst3TestHostApplication : public TwVst3Implements<Vst::IHostApplication> {
public:
    Vst::tresult queryInterface(const Vst::TUID iid, void** obj) override;
    Vst::tresult getName(Vst::String128 name) override;
    Vst::tresult createInstance(Vst::TUID cid, Vst::TUID iid, void** obj) override;

    void SetMessagesSupported(bool supported) noexcept { messages = supported; }
    // Borrowed: the caller keeps it alive while the context offers it.
    void SetRunLoop(Vst::Linux::IRunLoop* loop) noexcept { runLoop = loop; }

private:
    bool messages = false;
    Vst::Linux::IRunLoop* runLoop = nullptr;
};

// The host's frame around a view, with the host's GUI run loop: records resize requests and
// the handlers and timers the view registers (they are never called by themselves; Fire* calls
// them, as the host's loop would). With offersRunLoop false the frame answers no IRunLoop, as a
// host without one.
class TwVst3TestPlugFrame : public TwVst3Implements<Vst::IPlugFrame, Vst::Linux::IRunLoop> {
public:
    ~TwVst3TestPlugFrame() override;
    Vst::tresult queryInterface(const Vst::TUID iid, void** obj) override;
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
    // Runs as a host's GUI loop does for the given time: waits (poll) for the registered
    // descriptors to become readable and for the timers to fall due, and calls their handlers
    // then; nothing else wakes it. Answers the number of handler calls.
    int RunFor(std::chrono::milliseconds duration);

    std::vector<Vst::ViewRect> resizeRequests;
    Vst::tresult resizeAnswer = Vst::kResultTrue;
    bool offersRunLoop = true;
    // Every register call so far, answered or not.
    int registrations = 0;
    // Registered now (each holds a reference while registered).
    std::vector<std::pair<Vst::Linux::IEventHandler*, int>> eventHandlers;
    std::vector<std::pair<Vst::Linux::ITimerHandler*, Vst::uint64>> timers;
};

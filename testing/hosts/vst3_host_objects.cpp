// The host-side VST 3 test objects: stream, parameter changes, events, handler, context, frame.
#include "testing/hosts/vst3_host_objects.h"

#include <algorithm>
#include <cstring>
#include <iterator>
#include <map>
#include <poll.h>
#include <string>
#include <variant>

// ---------------------------------------------------------------------------------------------
// Stream

Vst::tresult TwVst3TestStream::read(void* buffer, Vst::int32 numBytes, Vst::int32* numBytesRead) {
    if (numBytesRead != nullptr) {
        *numBytesRead = 0;
    }
    // The request is logged before any check, and each path below logs one delivered count, so
    // requestedReads and deliveredReads stay paired by index, a refused call counting as 0
    // delivered.
    requestedReads.push_back(numBytes);
    if (numBytes < 0 || (buffer == nullptr && numBytes > 0)) {
        deliveredReads.push_back(0);
        return Vst::kInvalidArgument;
    }
    const auto size = static_cast<Vst::int64>(data.size());
    const Vst::int64 available = std::max<Vst::int64>(0, size - position);
    // The position can lie past the end after a seek or a shrink, so the available count is
    // clamped to 0 first. The minimum is taken in 64 bits and cannot exceed numBytes, so the cast
    // back to 32 bits loses nothing. With 4 bytes left and 16 requested, count is 4.
    const auto count = static_cast<Vst::int32>(std::min<Vst::int64>(available, numBytes));
    if (count > 0) {
        std::memcpy(buffer, data.data() + position, static_cast<std::size_t>(count));
        position += count;
    }
    if (numBytesRead != nullptr) {
        *numBytesRead = count;
    }
    deliveredReads.push_back(count);
    // A short read still copies its bytes and moves the position. Only the answer depends on
    // shortReadAnswersFalse, which lets a test act as a host that reports the end of the data as
    // kResultFalse, or as one that answers kResultOk.
    return shortReadAnswersFalse && count < numBytes ? Vst::kResultFalse : Vst::kResultOk;
}

Vst::tresult TwVst3TestStream::write(void* buffer, Vst::int32 numBytes,
                                     Vst::int32* numBytesWritten) {
    if (numBytesWritten != nullptr) {
        *numBytesWritten = 0;
    }
    // Counts calls, not bytes: a refused write is included.
    ++writes;
    if (numBytes < 0 || (buffer == nullptr && numBytes > 0)) {
        return Vst::kInvalidArgument;
    }
    // Writing overwrites in place and grows the data only when it runs past the end. With 10 bytes
    // held, 3 bytes at position 4 end at 7 and leave the size alone; 2 bytes at position 15 end at
    // 17, and the gap from 10 to 14 is filled with zeros.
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

// Computes the target first and commits it only when valid, so a refused seek leaves both position
// and result untouched. A target past the end is accepted: with 10 bytes, kIBSeekEnd with -4 gives
// 6 and with 5 gives 15, where a read delivers nothing and a write fills the gap.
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
    // Shrinking cuts the tail and growing appends zeros. The position is not moved, so it may end
    // up beyond the new size; read copes with that by clamping.
    data.resize(static_cast<std::size_t>(size), 0);
    return Vst::kResultOk;
}

// ---------------------------------------------------------------------------------------------
// Parameter changes

TwVst3TestParamValueQueue::TwVst3TestParamValueQueue() {
    // The reservation is also the limit: addPoint refuses a new point once capacity is reached, so
    // the vector never reallocates while points are added.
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

// Answers in index where the point ended up. With points at offsets 0 and 64, adding offset 32
// stops the search at 64, inserts before it and answers 1; the point at 64 moves to index 2, so
// indexes answered earlier may no longer fit.
Vst::tresult TwVst3TestParamValueQueue::addPoint(Vst::int32 sampleOffset, Vst::ParamValue value,
                                                 Vst::int32& index) {
    // Points stay ordered by offset; a second point at the same offset replaces the first.
    auto at = std::find_if(points.begin(), points.end(),
                           [&](const Point& point) { return point.sampleOffset >= sampleOffset; });
    // This test comes before the capacity check, so a full queue still accepts a new value for an
    // offset it already holds.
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
    // clear keeps the reserved capacity, so a queue can be reused for another parameter without
    // allocating.
    points.clear();
}

// Creates every queue up front. Later calls only hand out entries of this pool, with used counting
// how many of them are in play, so adding a parameter allocates nothing.
TwVst3TestParameterChanges::TwVst3TestParameterChanges() {
    queues.reserve(kCapacity);
    for (Vst::int32 i = 0; i < kCapacity; ++i) {
        queues.push_back(new TwVst3TestParamValueQueue);
    }
}

TwVst3TestParameterChanges::~TwVst3TestParameterChanges() {
    // Drops the reference each queue got from new. All pool entries are released, not just those
    // below used.
    for (auto* queue : queues) {
        queue->release();
    }
}

Vst::IParamValueQueue* TwVst3TestParameterChanges::getParameterData(Vst::int32 index) {
    // The bound is used and not the size of the pool, since the entries beyond it exist but belong
    // to no parameter yet. The pointer is answered without an added reference.
    if (index < 0 || index >= used) {
        return nullptr;
    }
    return queues[static_cast<std::size_t>(index)];
}

// Answers the existing queue when the id is already present, so a parameter has one queue however
// often it is added. When the pool is used up the answer is null and index is left as it was.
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
    // The pooled queue takes the new id and loses any old points before it becomes visible through
    // used, which grows in the return statement below.
    queues[static_cast<std::size_t>(used)]->Reset(id);
    return queues[static_cast<std::size_t>(used++)];
}

void TwVst3TestParameterChanges::AddPoint(Vst::ParamID id, Vst::int32 sampleOffset,
                                          Vst::ParamValue value) {
    // index is scratch space: it first receives the queue's index, then the point's. Neither is
    // passed on, and a point that finds no free queue or no room in its queue is dropped without a
    // sign to the caller.
    Vst::int32 index = 0;
    if (Vst::IParamValueQueue* queue = addParameterData(id, index)) {
        queue->addPoint(sampleOffset, value, index);
    }
}

// Spreads the values over consecutive samples from offset 0: {0.25, 0.5, 1.0} lands on offsets 0,
// 1 and 2. Points already at those offsets get the new values.
void TwVst3TestParameterChanges::Add(Vst::ParamID id,
                                     std::initializer_list<Vst::ParamValue> values) {
    Vst::int32 offset = 0;
    for (Vst::ParamValue value : values) {
        AddPoint(id, offset++, value);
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
    // Points are ordered by offset, so the last one is the latest in the block, not the latest
    // added. After adding 0.9 at offset 64 and then 0.1 at offset 0, the answer is 0.9.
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
    // As with the parameter queues, the reserved capacity is the limit, so adding an event never
    // reallocates. Events keep the order in which they were added; they are not sorted by
    // sampleOffset.
    if (events.size() >= events.capacity()) {
        return Vst::kResultFalse;
    }
    // The record is copied as it stands. An event that points to outside data, such as a data
    // event, keeps the sender's pointer, so that memory must outlive the use of the list.
    events.push_back(e);
    return Vst::kResultOk;
}

void TwVst3TestEventList::AddNoteOn(Vst::int32 sampleOffset, Vst::int16 channel, Vst::int16 pitch,
                                    float velocity, Vst::int32 noteId) {
    Vst::Event event{};
    event.sampleOffset = sampleOffset;
    // type tells the reader which member of the event's union is valid, so it must match the
    // noteOn fields filled below.
    event.type = Vst::Event::kNoteOnEvent;
    event.noteOn.channel = channel;
    event.noteOn.pitch = pitch;
    event.noteOn.velocity = velocity;
    event.noteOn.noteId = noteId;
    // The answer is ignored: once the list is full, further notes are dropped silently.
    addEvent(event);
}

// noteId should be the one given to the matching AddNoteOn when the test relies on ids to pair the
// two; nothing here checks that such a note was started.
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
    // Begin and end entries carry 0.0 only to fill the field. All three kinds share one list, so a
    // test can check the order of begin, perform and end across parameters.
    edits.push_back({EditKind::Begin, id, 0.0});
    return Vst::kResultOk;
}

Vst::tresult TwVst3TestComponentHandler::performEdit(Vst::ParamID id,
                                                     Vst::ParamValue valueNormalized) {
    edits.push_back({EditKind::Perform, id, valueNormalized});
    // The edit is recorded before the callback runs, so code inside onPerform already finds it in
    // the list. An empty onPerform is skipped.
    if (onPerform) {
        onPerform(id, valueNormalized);
    }
    return Vst::kResultOk;
}

Vst::tresult TwVst3TestComponentHandler::endEdit(Vst::ParamID id) {
    edits.push_back({EditKind::End, id, 0.0});
    return Vst::kResultOk;
}

Vst::tresult TwVst3TestComponentHandler::restartComponent(Vst::int32 flags) {
    // The flags are only recorded. Nothing is restarted or queried again here, so a test that
    // needs the host's reaction must carry it out itself.
    restarts.push_back(flags);
    return Vst::kResultOk;
}

Vst::tresult TwVst3TestComponentHandler::setDirty(Vst::TBool) {
    ++dirtyCalls;
    return Vst::kResultOk;
}

Vst::tresult TwVst3TestComponentHandler::requestOpenEditor(Vst::FIDString) {
    // Answers that no editor was opened; the request leaves no record.
    return Vst::kResultFalse;
}

Vst::tresult TwVst3TestComponentHandler::startGroupEdit() {
    // Group edits are accepted but not recorded, so they do not show up among the edits.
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

std::vector<TwVst3TestComponentHandler::Edit> TwVst3TestComponentHandler::Performs() const {
    std::vector<Edit> performs;
    std::copy_if(edits.begin(), edits.end(), std::back_inserter(performs),
                 [](const Edit& edit) { return edit.kind == EditKind::Perform; });
    return performs;
}

// ---------------------------------------------------------------------------------------------
// Plug frame and run loop

Vst::tresult TwVst3TestPlugFrame::queryInterface(const Vst::TUID iid, void** obj) {
    // Lets the frame act as a host without a run loop: the interface is denied although the class
    // implements it. Every other request, and a null obj, goes to the shared implementation.
    if (!offersRunLoop && obj != nullptr && Vst::Linux::IRunLoop::iid.Matches(iid)) {
        *obj = nullptr;
        return Vst::kNoInterface;
    }
    return TwVst3Implements::queryInterface(iid, obj);
}

TwVst3TestPlugFrame::~TwVst3TestPlugFrame() {
    // Handlers and timers that were never unregistered still hold the reference taken at
    // registration; it is given back here.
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
    // The requested size is recorded whatever resizeAnswer says. The view itself is not told of a
    // new size, so a test that plays an obliging host has to do that.
    resizeRequests.push_back(*newSize);
    return resizeAnswer;
}

Vst::tresult TwVst3TestPlugFrame::registerEventHandler(Vst::Linux::IEventHandler* handler,
                                                       Vst::Linux::FileDescriptor fd) {
    // Counts attempts by both register calls, including those refused for a null handler.
    ++registrations;
    if (handler == nullptr) {
        return Vst::kInvalidArgument;
    }
    // The list keeps its own reference, balanced by unregisterEventHandler or by the destructor.
    handler->addRef();
    eventHandlers.emplace_back(handler, fd);
    return Vst::kResultTrue;
}

Vst::tresult TwVst3TestPlugFrame::unregisterEventHandler(Vst::Linux::IEventHandler* handler) {
    // Removes the first entry of this handler only, so one registered for two descriptors needs
    // two calls. Returning right after erase matters, because the loop's iterator is no longer
    // valid then.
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
    ++registrations;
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
    // A copy is walked because onTimer may register or unregister timers, which would invalidate
    // iterators into the member list. A timer added during the walk is not fired until the next
    // call. Intervals play no part here.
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

// Runs the loop on the calling thread and answers how many handler and timer calls were made. The
// end is tested only between passes, so a slow callback can stretch the run beyond duration; with
// a duration of 0 it returns 0 without calling anything.
int TwVst3TestPlugFrame::RunFor(std::chrono::milliseconds duration) {
    using Clock = std::chrono::steady_clock;
    const Clock::time_point end = Clock::now() + duration;
    // Each timer falls due one interval after it was first seen, then once per interval.
    std::map<Vst::Linux::ITimerHandler*, Clock::time_point> due;
    int calls = 0;
    for (;;) {
        const Clock::time_point now = Clock::now();
        if (now >= end) {
            return calls;
        }
        Clock::time_point wake = end;
        for (const auto& [timer, interval] : timers) {
            // try_emplace keeps the due time of a timer already known. One with an interval of 20
            // ms first seen at 100 gets 120, and a pass at 110 leaves it at 120. The earliest due
            // time, or the end of the run, limits the wait.
            auto [at, added] = due.try_emplace(timer, now + std::chrono::milliseconds(interval));
            wake = std::min(wake, at->second);
        }
        // Rebuilt in every pass, since callbacks may have changed the registrations. With no
        // descriptors, poll simply sleeps for the wait.
        std::vector<pollfd> watched;
        for (const auto& [handler, fd] : eventHandlers) {
            watched.push_back(pollfd{fd, POLLIN, 0});
        }
        // A timer overdue already: a look at the descriptors without waiting.
        const auto wait = std::max(std::chrono::ceil<std::chrono::milliseconds>(wake - now),
                                   std::chrono::milliseconds(0));
        // The wait was rounded up to whole milliseconds: 0.4 ms left becomes 1, where rounding
        // down to 0 would make the loop spin until the timer fell due. A timeout or a failed poll
        // skips the descriptors and goes on to the timers.
        const int ready = poll(watched.data(), watched.size(), static_cast<int>(wait.count()));
        if (ready > 0) {
            // A handler may unregister itself or others: only those still registered are called.
            const auto current = eventHandlers;
            for (const pollfd& entry : watched) {
                // poll reports POLLHUP and POLLERR without being asked for them. Passing them on
                // lets a handler notice that the other end of its pipe or socket has closed.
                if ((entry.revents & (POLLIN | POLLHUP | POLLERR)) == 0) {
                    continue;
                }
                for (const auto& [handler, fd] : current) {
                    if (fd == entry.fd &&
                        std::find(eventHandlers.begin(), eventHandlers.end(),
                                  std::make_pair(handler, fd)) != eventHandlers.end()) {
                        handler->onFDIsSet(fd);
                        ++calls;
                    }
                }
            }
        }
        const Clock::time_point after = Clock::now();
        const auto current = timers;
        for (const auto& [timer, interval] : current) {
            auto at = due.find(timer);
            const bool registered = std::find(timers.begin(), timers.end(),
                                              std::make_pair(timer, interval)) != timers.end();
            // A timer registered by a callback in this pass has no due time yet and waits for the
            // next pass. One unregistered by an earlier callback is skipped, as its reference has
            // been given back.
            if (at != due.end() && registered && at->second <= after) {
                // The next due time counts from now, not from the missed one, so a late timer does
                // not fire in a burst to catch up. Due at 100 with an interval of 16 but called at
                // 103, it is next due at 119.
                at->second = after + std::chrono::milliseconds(interval);
                timer->onTimer();
                ++calls;
            }
        }
        // Timers no longer registered start afresh when registered again.
        for (auto at = due.begin(); at != due.end();) {
            const auto same = [&](const auto& entry) { return entry.first == at->first; };
            // Either branch yields the next valid iterator, which is why the loop header does not
            // advance it.
            at = std::any_of(timers.begin(), timers.end(), same) ? std::next(at) : due.erase(at);
        }
    }
}

// ---------------------------------------------------------------------------------------------
// Host application, messages and attribute lists

namespace {

// Keeps one typed value per name. Setting a name again replaces both value and type, and a getter
// of another type answers kResultFalse: what setInt stored cannot be read with getFloat.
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
        // The caller gives the size in bytes while the copy takes a count of characters: 256 bytes
        // are 128 UTF-16 units.
        TwVst3CopyString(text, static_cast<int>(sizeInBytes / sizeof(Vst::TChar)), value);
        return Vst::kResultOk;
    }
    Vst::tresult setBinary(Vst::AttrID id, const void* data, Vst::uint32 size) override {
        const auto* bytes = static_cast<const char*>(data);
        // Copies the bytes, so the caller may free its memory afterwards. Null data is stored as
        // an empty value, whatever size says.
        return Set(id, std::vector<char>(bytes, bytes + (bytes != nullptr ? size : 0)));
    }
    Vst::tresult getBinary(Vst::AttrID id, const void*& data, Vst::uint32& size) override {
        auto found = id != nullptr ? values.find(id) : values.end();
        if (found == values.end() || !std::holds_alternative<std::vector<char>>(found->second)) {
            return Vst::kResultFalse;
        }
        const auto& bytes = std::get<std::vector<char>>(found->second);
        // Hands out the list's own storage, not a copy. The pointer holds until this name is set
        // again or the list is destroyed.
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
        // The map's keys are strings, so names match by their text and not by their address. On a
        // missing name or a different type, value is left untouched.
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
    // The message owns its attribute list through the reference from new and drops it in the
    // destructor. getAttributes adds none, so a caller that wants to keep the list beyond the
    // message must add its own.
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

Vst::tresult TwVst3TestHostApplication::queryInterface(const Vst::TUID iid, void** obj) {
    // The run loop is a separate object offered through the host context. It gets a reference for
    // the caller; without one set, obj becomes null and the interface is denied.
    if (obj != nullptr && Vst::Linux::IRunLoop::iid.Matches(iid)) {
        *obj = runLoop;
        if (runLoop == nullptr) {
            return Vst::kNoInterface;
        }
        runLoop->addRef();
        return Vst::kResultOk;
    }
    return TwVst3Implements::queryInterface(iid, obj);
}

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
    // With messages switched off the host acts as one that cannot create objects, which lets a
    // test exercise the plug-in's way without them.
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
    // On success queryInterface adds the caller's reference, and release then drops the one from
    // new, leaving the caller as sole owner. If the object lacks iid, that same release destroys
    // it, so nothing leaks.
    const Vst::tresult result = made->queryInterface(iid, obj);
    made->release();
    return result;
}

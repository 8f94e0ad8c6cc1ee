// Typed events: event targets, handler entries, parameter records, firing and posting.
#pragma once

#include "foundation/containers/list.h"
#include "foundation/core/exception.h"
#include "foundation/core/object.h"
#include "foundation/event/detail/call_frame.h"
#include "foundation/event/detail/event_lock.h"
#include "foundation/event/detail/ring_queue.h"
#include "foundation/event/event_processor.h"
#include "foundation/string/string.h"

#include <concepts>
#include <cstdint>
#include <cstring>
#include <utility>

class TwEventBase;
class TwThread;

// ---------------------------------------------------------------------------------------------
// Event targets

// Every object that receives events derives from TwEventTarget. It remembers the events it is
// connected to and disconnects itself from all of them when it dies, so no event ever calls a
// destroyed object. Invariant: an event is in `connections` exactly when it holds at least one
// handler entry of this target, and then once.
//
// Thread notes: a target destroyed on another thread while one of its handlers runs waits for
// that handler to return. The base destructor runs after the derived parts are gone, so a class
// whose objects may die on a thread other than the one that calls them calls
// `DisconnectEvents` first in its own destructor.
class TwEventTarget : public TwObject {
public:
    TwEventTarget() noexcept = default;
    // A copy starts without connections: handlers belong to the object they were connected to.
    TwEventTarget(const TwEventTarget&) noexcept : TwObject() {}
    TwEventTarget& operator=(const TwEventTarget&) noexcept { return *this; }
    ~TwEventTarget() override;

    // Called by the events only (they hold the global lock): adds the event unless present,
    // removes it when present.
    void RegisterEvent(TwEventBase* event);
    void UnregisterEvent(TwEventBase* event) noexcept;

    // Removes every handler of this target from every event, then waits until no other thread
    // runs one of its handlers. Safe to call more than once; the destructor calls it. Must not
    // be called while the global lock is held.
    void DisconnectEvents() noexcept;

    // Number of events this target is connected to.
    int GetConnectionCount() const;

private:
    TwPointerList<TwEventBase> connections; // guarded by the global lock; not owning
};

// The base of every event. An event is itself a target, so one event can handle another.
class TwEventBase : public TwEventTarget {
public:
    TwEventBase(const TwEventBase&) = delete;
    TwEventBase& operator=(const TwEventBase&) = delete;

    // Runs the oldest pending call (GUI thread); throws "Index out of range." when nothing is
    // pending. The window system normally does this through `ExecutePendingEvents`.
    virtual void DispatchPending() = 0;
    // Drops every pending call and its queue entries.
    virtual void CancelPending() = 0;
    // Disconnects every handler of the target.
    virtual void RemoveTarget(TwEventTarget* target) = 0;

protected:
    TwEventBase() noexcept = default;
    ~TwEventBase() override = default;

    friend class TwEventProcessor;
    // The processor has just taken one entry of this event from its queue, under `lock` held
    // once: take the oldest call, release the lock and run the handlers.
    virtual void DispatchFromQueue(TwEventLock& lock) = 0;
    // The processor dies (global lock held): forget the calls queued to it.
    virtual void DropCallsTo(TwEventProcessor* processor) noexcept = 0;
};

// ---------------------------------------------------------------------------------------------
// Handler entries

// Storage for a member-function pointer of any target class (two words in this ABI).
struct TwHandlerMethod {
    alignas(void*) unsigned char bytes[2 * sizeof(void*)] = {};
};

// The handler policy of every event but the keyboard-shortcut event: no extra entry fields.
struct TwHandlerNoAdditionals {
    // Whether a dispatched call reaches the entry (always), and its last touch of the record.
    template <typename Params>
    static bool PrepareDispatch(const TwHandlerNoAdditionals&, Params&) noexcept {
        return true;
    }
};

// One connected handler: the handler policy's fields, then {target; the target as the class
// that declares the method; method; call thunk}. The thunk makes one layout serve every class.
template <typename Params, typename Handler = TwHandlerNoAdditionals>
struct TwHandlerEntry : Handler {
    using Thunk = void (*)(void* object, const TwHandlerMethod& method, const Params& params);

    TwEventTarget* target = nullptr;
    void* object = nullptr;
    TwHandlerMethod method;
    Thunk thunk = nullptr;

    void Invoke(const Params& params) const { thunk(object, method, params); }

    // An entry calling `(target->*method)(params)`. Class may be a base of Target that is not
    // itself a target.
    template <typename Target, typename Class>
    requires std::derived_from<Target, TwEventTarget> && std::derived_from<Target, Class>
    static TwHandlerEntry Make(Target* target, void (Class::*method)(const Params&),
                               const Handler& additionals = Handler{}) {
        using Method = void (Class::*)(const Params&);
        static_assert(sizeof(Method) <= sizeof(TwHandlerMethod::bytes));
        TwHandlerEntry entry;
        static_cast<Handler&>(entry) = additionals;
        entry.target = target;
        entry.object = static_cast<Class*>(target);
        std::memcpy(entry.method.bytes, &method, sizeof(Method));
        entry.thunk = [](void* object, const TwHandlerMethod& stored, const Params& params) {
            Method called;
            std::memcpy(&called, stored.bytes, sizeof(Method));
            (static_cast<Class*>(object)->*called)(params);
        };
        return entry;
    }
};

// ---------------------------------------------------------------------------------------------
// Parameter records

// A parameter record of an event: a copyable plain record whose first field, `windowSystem`,
// names the processor a posted call went to (null in a fired call, as callers fill it).
template <typename Params>
concept TwEventParams = std::copyable<Params> && std::default_initializable<Params> &&
    std::same_as<decltype(Params::windowSystem), TwEventProcessor*>;

// The meaning of the words after the window system belongs to each event's users.
struct TwOnNotifyParams {
    TwEventProcessor* windowSystem = nullptr;
    TwObject* sender = nullptr;
};

struct TwOnThreadNotifyParams {
    TwEventProcessor* windowSystem = nullptr;
    TwThread* thread = nullptr; // the thread that finished
};

struct TwOnClickParams {
    TwEventProcessor* windowSystem = nullptr;
    std::intptr_t word1 = 0;
    std::intptr_t word2 = 0;
    std::intptr_t word3 = 0;
};

struct TwOnMenuParams {
    TwEventProcessor* windowSystem = nullptr;
    std::intptr_t word1 = 0;
    std::intptr_t word2 = 0;
    std::intptr_t word3 = 0;
};

template <typename Item>
struct TwOnItemParams {
    TwEventProcessor* windowSystem = nullptr;
    Item item{};
    std::intptr_t value = 0;
};

struct TwOnPluginParameterChangeParams {
    TwEventProcessor* windowSystem = nullptr;
    std::intptr_t word1 = 0;
    std::intptr_t word2 = 0;
    std::intptr_t word3 = 0;
};

// Fired only (editors); posting would work as well.
struct TwOnStringParams {
    TwEventProcessor* windowSystem = nullptr;
    TwObject* sender = nullptr;
    TwString text;
};

struct TwOnKeyboardShortcutParams {
    TwEventProcessor* windowSystem = nullptr;
    TwObject* control = nullptr; // the control that received the key
    int keyCode = 0;
    std::uint8_t modifiers = 0;
    std::intptr_t keyWord1 = 0; // the two words of the key event
    std::intptr_t keyWord2 = 0;
    std::uint8_t kind = 0;
    int user1 = 0; // the matched handler's own data, set before each handler runs
    int user2 = 0;
};

// ---------------------------------------------------------------------------------------------
// TwEvent

// An event: a member of its owner that calls connected member functions. `Fire` calls them at
// once on the calling thread; `Post` queues a copy of the parameters for the GUI thread.
//
// Threads: connecting, disconnecting, posting and destroying may happen on any thread; the
// lists are touched only under the global framework lock and no handler runs under it, so a
// handler may post, connect, disconnect or destroy freely, its own event and target included.
// An event destroyed on another thread while the GUI thread runs its handlers waits for them.
template <TwEventParams Params, typename Handler = TwHandlerNoAdditionals>
class TwEvent : public TwEventBase {
public:
    using Entry = TwHandlerEntry<Params, Handler>;

    TwEvent() noexcept = default;
    ~TwEvent() override { Retire(); }

    // Connects `(target->*method)`. Duplicates are allowed and called twice. A null target
    // connects nothing.
    template <typename Target, typename Class>
    requires std::derived_from<Target, TwEventTarget> && std::derived_from<Target, Class>
    void AddHandler(Target* target, void (Class::*method)(const Params&),
                    const Handler& additionals = Handler{}) {
        if (target != nullptr) {
            AddHandlerEntry(Entry::Make(target, method, additionals));
        }
    }

    // Connects a copy of an existing entry (handler lists being copied).
    void AddHandlerEntry(const Entry& entry) {
        if (entry.target == nullptr) {
            return;
        }
        TwEventLock lock;
        handlers.Append(entry);
        try {
            entry.target->RegisterEvent(this);
        } catch (...) {
            handlers.RemoveAt(handlers.Count() - 1);
            throw;
        }
    }

    // Calls the handlers now, in connection order; true when at least one was called. The count
    // is read again before every call: a handler connected during the fire is called in it;
    // when a handler disconnects the entry it was called through, the next one moves into its
    // slot and is skipped. A handler's exception leaves Fire; the rest are not called.
    bool Fire(const Params& params) {
        TwCallWalk walk;
        {
            TwEventLock lock;
            walk.Link(this);
        }
        bool called = false;
        for (int index = 0;; ++index) {
            Entry entry;
            {
                TwEventLock lock;
                if (walk.OwnerGone() || index >= handlers.Count()) {
                    break;
                }
                entry = handlers[index];
                walk.SetTarget(entry.target);
            }
            entry.Invoke(params);
            called = true;
        }
        return called;
    }

    // Queues a call for the GUI thread of `windowSystem` and asks it to wake up; false (nothing
    // queued) when the event has no handlers or windowSystem is null. The copy's windowSystem
    // field is set to windowSystem. Any thread. Allocates only when the event's pending list or
    // the processor's queue is full (see ReservePending). An event posts to one processor at a
    // time: posting to another while calls wait at the first throws "Invalid argument." (code 2).
    bool Post(TwEventProcessor* windowSystem, const Params& params) {
        if (windowSystem == nullptr) {
            return false;
        }
        {
            TwEventLock lock;
            if (handlers.IsEmpty()) {
                return false;
            }
            QueueCall(windowSystem, params);
        }
        windowSystem->RequestWakeUp();
        return true;
    }

    // Post for the audio thread: neither waits nor allocates. False, and nothing queued, when
    // the event has no handlers, windowSystem is null, the global lock is busy at this moment,
    // or the pending list or the processor's queue is full; the caller may try again later.
    // Reserve room beforehand with ReservePending and TwEventProcessor::ReserveQueue. Params
    // must copy without allocating (every record here does). The wake-up request follows.
    bool TryPost(TwEventProcessor* windowSystem, const Params& params) noexcept {
        if (windowSystem == nullptr) {
            return false;
        }
        {
            TwEventLock lock(TwEventLock::TryOnly{});
            if (!lock.IsHeld() || handlers.IsEmpty() || !pending.HasRoom() ||
                (postedTo != nullptr && postedTo != windowSystem && !pending.IsEmpty())) {
                return false;
            }
            Params call(params);
            call.windowSystem = windowSystem;
            pending.PushBack(std::move(call));
            if (!windowSystem->TryQueuePendingEvent(this)) {
                pending.PopBack();
                return false;
            }
            postedTo = windowSystem;
        }
        try {
            windowSystem->RequestWakeUp();
        } catch (...) {
            // The call is queued; the next wake-up runs it.
        }
        return true;
    }

    void DispatchPending() override {
        TwEventLock lock;
        if (pending.IsEmpty()) {
            TwThrow("Index out of range.");
        }
        // Keep the processor's entries paired with the calls: this call's entry goes too.
        postedTo->RemoveOldestPostedEvent(this);
        RunOldest(lock);
    }

    void CancelPending() override {
        TwEventLock lock;
        if (!pending.IsEmpty()) {
            postedTo->RemovePostedEvents(this);
            pending.Clear();
            postedTo = nullptr;
        }
    }

    // Removes every entry of the target in one pass, keeping the order of the rest.
    void RemoveTarget(TwEventTarget* target) override {
        TwEventLock lock;
        int kept = 0;
        const int count = handlers.Count();
        for (int index = 0; index < count; ++index) {
            if (handlers[index].target != target) {
                if (kept != index) {
                    handlers[kept] = handlers[index];
                }
                ++kept;
            }
        }
        if (kept != count) {
            handlers.Truncate(kept);
            target->UnregisterEvent(this);
        }
    }

    // Makes room for `count` pending calls: posting up to that many allocates nothing in this
    // event (the processor's queue has its own ReserveQueue).
    void ReservePending(int count) {
        TwEventLock lock;
        pending.Reserve(count);
    }

    int GetHandlerCount() const {
        TwEventLock lock;
        return handlers.Count();
    }
    int GetPendingCount() const {
        TwEventLock lock;
        return pending.Count();
    }

protected:
    // Global lock held: appends the call and its queue entry.
    void QueueCall(TwEventProcessor* windowSystem, const Params& params) {
        if (postedTo != nullptr && postedTo != windowSystem && !pending.IsEmpty()) {
            TwThrow("Invalid argument.", 2);
        }
        Params call(params);
        call.windowSystem = windowSystem;
        pending.PushBack(std::move(call));
        try {
            windowSystem->QueuePendingEvent(this);
        } catch (...) {
            pending.PopBack();
            throw;
        }
        postedTo = windowSystem;
    }

    // Global lock held (the walk reads entries under it).
    const TwList<Entry>& GetHandlers() const noexcept { return handlers; }

private:
    void DispatchFromQueue(TwEventLock& lock) override { RunOldest(lock); }

    void DropCallsTo(TwEventProcessor* processor) noexcept override {
        if (postedTo == processor) {
            pending.Clear();
            postedTo = nullptr;
        }
    }

    // `lock` held once: takes the oldest call, lets the lock go and calls the handlers that
    // were connected when the dispatch began (never past the end of the live list).
    void RunOldest(TwEventLock& lock) {
        if (pending.IsEmpty()) {
            lock.Unlock();
            return;
        }
        Params call = pending.PopFront();
        if (pending.IsEmpty()) {
            postedTo = nullptr;
        }
        const int count = handlers.Count();
        TwCallWalk walk;
        walk.Link(this);
        lock.Unlock();
        for (int index = 0; index < count; ++index) {
            Entry entry;
            {
                TwEventLock step;
                if (walk.OwnerGone() || index >= handlers.Count()) {
                    break;
                }
                entry = handlers[index];
                walk.SetTarget(entry.target);
            }
            if (Handler::PrepareDispatch(entry, call)) {
                entry.Invoke(call);
            }
        }
    }

    void Retire() noexcept {
        TwEventLock lock;
        TwRetireCallOwner(this, lock);
        if (postedTo != nullptr) {
            postedTo->RemovePostedEvents(this);
            postedTo = nullptr;
        }
        for (const Entry& entry : handlers) {
            entry.target->UnregisterEvent(this);
        }
        handlers.Clear();
        pending.Clear();
    }

    // All three guarded by the global lock.
    TwEventProcessor* postedTo = nullptr; // processor holding this event's queued calls
    TwList<Entry> handlers;               // in connection order
    TwRingQueue<Params> pending;          // oldest first; paired with the processor's entries
};

using TwOnNotify = TwEvent<TwOnNotifyParams>;
using TwOnThreadNotify = TwEvent<TwOnThreadNotifyParams>;
using TwOnClick = TwEvent<TwOnClickParams>;
using TwOnMenu = TwEvent<TwOnMenuParams>;
using TwOnPluginParameterChange = TwEvent<TwOnPluginParameterChangeParams>;
using TwOnString = TwEvent<TwOnStringParams>;
template <typename Item>
using TwOnItem = TwEvent<TwOnItemParams<Item>>;

// ---------------------------------------------------------------------------------------------
// Keyboard shortcuts

// Modifier bits that the shortcut test of a key press ignores.
inline constexpr std::uint8_t TwShortcutIgnoredModifiers = 0x07;

// The handler policy of the keyboard-shortcut event: the shortcut a handler serves. Kind 1: a
// shortcut the control serves when it receives a key press itself; kind 0: one offered while a
// key press travels along the focus path.
struct TwKeyboardShortcut {
    int keyCode = 0;
    std::uint8_t modifiers = 0; // bit mask
    bool matchSubset = false;   // the entry's bits must be present; others may be too
    std::uint8_t kind = 0;
    int user1 = 0;
    int user2 = 0;

    // The key and modifier test: with matchSubset every bit of `modifiers` must be in
    // callModifiers, otherwise they must be equal. The caller masks callModifiers as needed.
    bool MatchesKey(int callKeyCode, std::uint8_t callModifiers) const noexcept {
        if (keyCode != callKeyCode) {
            return false;
        }
        return matchSubset ? (callModifiers & modifiers) == modifiers : callModifiers == modifiers;
    }

    // A dispatched call reaches the matching handlers only, each seeing its own user data.
    static bool PrepareDispatch(const TwKeyboardShortcut& shortcut,
                                TwOnKeyboardShortcutParams& call) noexcept {
        if (shortcut.kind != call.kind || !shortcut.MatchesKey(call.keyCode, call.modifiers)) {
            return false;
        }
        call.user1 = shortcut.user1;
        call.user2 = shortcut.user2;
        return true;
    }
};

// The key event a shortcut is looked up for.
struct TwShortcutKeyEvent {
    int keyCode = 0;
    std::uint8_t modifiers = 0;
    std::intptr_t word1 = 0;
    std::intptr_t word2 = 0;
};

// The shortcut event of a control. Connect with AddHandler(target, method, shortcut).
class TwOnKeyboardShortcut : public TwEvent<TwOnKeyboardShortcutParams, TwKeyboardShortcut> {
public:
    // Posts one call when some handler of that kind matches the key (the three low modifier
    // bits cleared); true when posted. The call carries the masked modifiers and user data 0;
    // its dispatch runs every matching handler with that handler's user data.
    bool PostShortcut(TwEventProcessor* windowSystem, TwObject* control,
                      const TwShortcutKeyEvent& key, std::uint8_t kind);

    // Whether a handler of kind non-zero (respectively zero) matches keyCode and modifiers as
    // given (no bits cleared). Used on key release to swallow the release of a handled key.
    bool HasShortcut(int keyCode, std::uint8_t modifiers) const;
    bool HasShortcutOfKind0(int keyCode, std::uint8_t modifiers) const;

private:
    bool HasMatch(int keyCode, std::uint8_t modifiers, bool kindZero) const;
};

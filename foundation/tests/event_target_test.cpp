// Tests of event targets: connection bookkeeping and disconnection when either side dies.
#include "foundation/event/event.h"
#include "testing/bounded_wait.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <thread>

namespace {

// Listeners count their calls, so each test can check who was reached and then compare the books
// on both sides: the event's handler count and the target's connection count. A handler count goes
// up with each method added, while a connection count goes up once per event, however many methods
// are attached. The tests destroy targets, events and copies in different orders and check what is
// left on the surviving side. The last test fires from a worker thread and uses atomic flags to
// show that destroying a target waits for its running handler.
class Listener : public TwEventTarget {
public:
    void OnA(const TwOnNotifyParams&) { ++aCalls; }
    void OnB(const TwOnNotifyParams&) { ++bCalls; }
    int aCalls = 0;
    int bCalls = 0;
};

TEST(TwEventTargetTest, TargetWithTwoMethodsOnOneEventIsRegisteredOnceAndFullyRemoved) {
    TwOnNotify event;
    auto listener = std::make_unique<Listener>();
    event.AddHandler(listener.get(), &Listener::OnA);
    event.AddHandler(listener.get(), &Listener::OnB);
    EXPECT_EQ(listener->GetConnectionCount(), 1);
    // Two entries, but one connection: the target notes the event once, while the event keeps one
    // entry for each method.
    EXPECT_EQ(event.GetHandlerCount(), 2);
    event.Fire({});
    EXPECT_EQ(listener->aCalls, 1);
    EXPECT_EQ(listener->bCalls, 1);

    // Destroying the target must take out both entries although it holds only one connection. An
    // entry left behind would make the next Fire call into freed memory.
    listener.reset();
    EXPECT_EQ(event.GetHandlerCount(), 0);
    EXPECT_FALSE(event.Fire({}));
}

TEST(TwEventTargetTest, RemoveTargetKeepsOtherHandlersInOrder) {
    TwOnNotify event;
    Listener first;
    Listener second;
    event.AddHandler(&first, &Listener::OnA);
    event.AddHandler(&second, &Listener::OnA);
    // The entries alternate between the two targets, so RemoveTarget has to take out entries 0 and
    // 2 and keep 1 and 3 in their order.
    event.AddHandler(&first, &Listener::OnB);
    event.AddHandler(&second, &Listener::OnB);
    event.RemoveTarget(&first);
    EXPECT_EQ(first.GetConnectionCount(), 0);
    EXPECT_EQ(second.GetConnectionCount(), 1);
    event.Fire({});
    EXPECT_EQ(first.aCalls + first.bCalls, 0);
    EXPECT_EQ(second.aCalls, 1);
    EXPECT_EQ(second.bCalls, 1);
    event.RemoveTarget(&first); // nothing left to remove
    EXPECT_EQ(event.GetHandlerCount(), 2);
}

TEST(TwEventTargetTest, DestroyedEventLeavesTheTargetsConnections) {
    // Declared before the events so that it outlives them and its count can be read after each one
    // dies.
    Listener listener;
    auto kept = std::make_unique<TwOnNotify>();
    {
        TwOnNotify dying;
        dying.AddHandler(&listener, &Listener::OnA);
        kept->AddHandler(&listener, &Listener::OnA);
        EXPECT_EQ(listener.GetConnectionCount(), 2);
    }
    EXPECT_EQ(listener.GetConnectionCount(), 1);
    kept.reset();
    EXPECT_EQ(listener.GetConnectionCount(), 0);
}

TEST(TwEventTargetTest, CopyStartsWithoutConnections) {
    TwOnNotify event;
    Listener original;
    event.AddHandler(&original, &Listener::OnA);
    {
        Listener copy(original);
        EXPECT_EQ(copy.GetConnectionCount(), 0);
        // Assignment must behave like the copy constructor: the connections belong to the object,
        // not to its value.
        copy = original;
        EXPECT_EQ(copy.GetConnectionCount(), 0);
    }
    EXPECT_EQ(event.GetHandlerCount(), 1); // the copy's death took nothing away
    event.Fire({});
    EXPECT_EQ(original.aCalls, 1);
}

TEST(TwEventTargetTest, AnEventCanHandleAnotherEvent) {
    // A forwarding event is a target; destroying it disconnects it from the source.
    struct Forwarder : TwOnNotify {
        // Fire here is the forwarder's own inherited Fire, so one source event passes through to
        // the handlers attached to the forwarder.
        void OnSource(const TwOnNotifyParams& params) { Fire(params); }
    };
    TwOnNotify source;
    Listener listener;
    {
        Forwarder forwarder;
        forwarder.AddHandler(&listener, &Listener::OnA);
        source.AddHandler(&forwarder, &Forwarder::OnSource);
        source.Fire({});
        EXPECT_EQ(listener.aCalls, 1);
    }
    // The forwarder played both roles, so its end clears two links: as a target it leaves the
    // source, and as an event it leaves the listener.
    EXPECT_EQ(source.GetHandlerCount(), 0);
    EXPECT_EQ(listener.GetConnectionCount(), 0);
}

// What the slow handler and the destructor below report, kept outside the object.
struct SlowState {
    std::atomic<bool> entered{false};
    std::atomic<bool> release{false};
    std::atomic<bool> alive{true};
    std::atomic<bool> finishedWhileAlive{false};
};

// A target whose handler runs on a worker thread while the main thread destroys the target.
class SlowListener : public TwEventTarget {
public:
    explicit SlowListener(SlowState* state) : state(state) {}
    ~SlowListener() override {
        // This has to come first, in the most derived destructor. A base destructor would run only
        // after this class's part is gone, while the handler may still be reading the state
        // pointer.
        DisconnectEvents();
        state->alive = false;
    }
    void OnSlow(const TwOnNotifyParams&) {
        state->entered = true;
        while (!state->release.load()) {
            std::this_thread::yield();
        }
        // The pause after the release gives a destructor that does not wait enough time to clear
        // alive, so that the load below would see false.
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
        state->finishedWhileAlive = state->alive.load();
    }

private:
    SlowState* state;
};

TEST(TwEventTargetTest, DestructionWaitsForAHandlerRunningOnAnotherThread) {
    // Declared outside the listener because the flags are read after the listener is destroyed.
    SlowState state;
    TwOnNotify event;
    auto listener = std::make_unique<SlowListener>(&state);
    event.AddHandler(listener.get(), &SlowListener::OnSlow);
    std::thread worker([&event] { event.Fire({}); });
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(2);
    while (!state.entered.load() && std::chrono::steady_clock::now() < end) {
        std::this_thread::yield();
    }
    // The handler must be released before the join: if it starts late it would otherwise spin
    // forever, and the join would not end. Leaving without joining would terminate the program, as
    // a joinable std::thread may not be destroyed.
    if (!state.entered.load()) {
        state.release = true;
        TwJoin(worker);
        FAIL() << "the handler did not start";
    }
    // Bounded: the handler is released 10 ms after the main thread began destroying it.
    std::thread releaser([&state] {
        // A second thread has to do this because the main thread is blocked in the destructor
        // until the handler returns.
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        state.release = true;
    });
    listener.reset(); // must wait inside DisconnectEvents until the handler has returned
    TwJoin(worker);
    TwJoin(releaser);
    EXPECT_TRUE(state.finishedWhileAlive.load());
    EXPECT_EQ(event.GetHandlerCount(), 0);
}

} // namespace

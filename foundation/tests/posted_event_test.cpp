// Tests of posting events to the GUI thread through the event processor.
#include "foundation/event/event.h"
#include "testing/bounded_wait.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace {

using namespace std::chrono_literals;

// A processor whose queue the test runs by hand; the test thread plays the GUI thread.
class ManualProcessor : public TwEventProcessor {
public:
    // Only counts the request. Queued calls run when the test itself calls ExecutePendingEvents,
    // which makes the state between posting and running observable.
    void RequestWakeUp() override { ++wakeUps; }
    std::atomic<int> wakeUps{0};
};

// A processor with its own "GUI" thread, which runs the queue when woken (and every 5 ms).
class FakeGuiThread final : public TwEventProcessor {
public:
    FakeGuiThread() : thread([this] { Run(); }) {}
    // The flag is set under the mutex so that Run cannot miss it between testing its condition and
    // going to sleep. The join must come before the members and the base class are destroyed,
    // because Run uses both.
    ~FakeGuiThread() override {
        {
            std::lock_guard<std::mutex> guard(mutex);
            stopping = true;
        }
        woken.notify_one();
        TwJoin(thread);
    }

    // The flag remembers a request that arrives while Run is busy, when a bare notification would
    // find nobody waiting. The next wait then returns at once.
    void RequestWakeUp() override {
        {
            std::lock_guard<std::mutex> guard(mutex);
            wakeRequested = true;
        }
        woken.notify_one();
    }

    std::thread::id GetId() const { return thread.get_id(); }

    // Waits at most `limit` until the queue is empty and no run is in progress.
    bool WaitUntilIdle(std::chrono::milliseconds limit = 2000ms) {
        const auto end = std::chrono::steady_clock::now() + limit;
        while (std::chrono::steady_clock::now() < end) {
            {
                std::lock_guard<std::mutex> guard(mutex);
                // Both tests are needed: an empty queue alone does not show that the last handler
                // has returned. Run sets and clears `running` under this same mutex, so the flag
                // covers the whole of a run.
                if (!running && GetQueuedEventCount() == 0) {
                    return true;
                }
            }
            std::this_thread::sleep_for(1ms);
        }
        // Reached when the limit passes without an idle moment; callers assert on the result, so a
        // stuck queue fails the test instead of hanging it.
        return false;
    }

private:
    void Run() {
        std::unique_lock<std::mutex> lock(mutex);
        while (!stopping) {
            // The 5 ms limit runs the queue even without a wake-up. When the wait ends because of
            // `stopping`, the queue still gets one last run before the loop condition is tested
            // again.
            woken.wait_for(lock, 5ms, [this] { return wakeRequested || stopping; });
            // Cleared before the run, not after it, so that a request made during the run survives
            // and causes another one.
            wakeRequested = false;
            running = true;
            // The mutex must be free during the run. Otherwise RequestWakeUp on another thread
            // would block until the run ended, and a handler leading to it on this thread would
            // deadlock on the non-recursive mutex.
            lock.unlock();
            try {
                ExecutePendingEvents();
            } catch (...) {
                // An exception that left the thread function would terminate the program, so it is
                // turned into a test failure and the loop goes on.
                ADD_FAILURE() << "a posted handler threw";
            }
            lock.lock();
            running = false;
        }
    }

    std::mutex mutex;
    std::condition_variable woken;
    bool wakeRequested = false; // guarded by mutex
    bool running = false;       // guarded by mutex
    bool stopping = false;      // guarded by mutex
    // Declared last because members are initialised in declaration order and the new thread enters
    // Run at once, which uses the mutex, the condition variable and the flags above.
    std::thread thread;
};

// Records the posted calls it receives and the thread they ran on.
class Receiver : public TwEventTarget {
public:
    struct Call {
        TwEventProcessor* windowSystem;
        std::intptr_t word1;
        std::intptr_t word2;
        std::thread::id thread;
    };

    // Records the call first and then runs `action` at most once, so a call whose action throws is
    // still counted. The mutex stays held while the action runs, so an action must not call
    // Calls() on the same receiver.
    void OnClick(const TwOnClickParams& params) {
        std::lock_guard<std::mutex> guard(mutex);
        calls.push_back(
            {params.windowSystem, params.word1, params.word2, std::this_thread::get_id()});
        if (action) {
            // Moved to a local and cleared before it runs, so a second call finds no action even
            // if the first one threw. The explicit nullptr is needed because a moved-from
            // std::function has an unspecified state.
            std::function<void()> once = std::move(action);
            action = nullptr;
            once();
        }
    }

    // Returns a copy made under the mutex, so a test can walk through it while the GUI thread may
    // still be adding calls.
    std::vector<Call> Calls() {
        std::lock_guard<std::mutex> guard(mutex);
        return calls;
    }

    // One-shot hook for work to be done inside a dispatch. It is not guarded against a concurrent
    // OnClick, so it has to be set before the first call is posted.
    std::function<void()> action;

private:
    std::mutex mutex;
    std::vector<Call> calls;
};

// Leaves windowSystem unset on purpose of the checks: a test that finds the processor there knows
// that posting or dispatching filled it in.
TwOnClickParams Click(std::intptr_t word1, std::intptr_t word2 = 0) {
    TwOnClickParams params;
    params.word1 = word1;
    params.word2 = word2;
    return params;
}

TEST(TwPostedEventTest, ThreePostsFromAWorkerRunOnTheGuiThreadInOrder) {
    FakeGuiThread gui;
    Receiver receiver;
    TwOnClick click;
    click.AddHandler(&receiver, &Receiver::OnClick);
    std::thread worker([&] {
        for (int index = 1; index <= 3; ++index) {
            EXPECT_TRUE(click.Post(&gui, Click(index)));
        }
    });
    // After the join all three posts have been made, so an idle queue from here on means that all
    // three have run.
    TwJoin(worker);
    ASSERT_TRUE(gui.WaitUntilIdle());
    const std::vector<Receiver::Call> calls = receiver.Calls();
    ASSERT_EQ(calls.size(), 3u);
    for (int index = 0; index < 3; ++index) {
        EXPECT_EQ(calls[index].word1, index + 1);
        EXPECT_EQ(calls[index].windowSystem, &gui);
        EXPECT_EQ(calls[index].thread, gui.GetId());
    }
}

TEST(TwPostedEventTest, PostWithoutHandlersQueuesNothingAndIsNotRevived) {
    ManualProcessor processor;
    Receiver receiver;
    TwOnClick click;
    // With no handler connected, Post reports false and drops the call. Connecting one afterwards
    // does not bring call 1 back, as the empty record after the run shows.
    EXPECT_FALSE(click.Post(&processor, Click(1)));
    EXPECT_EQ(processor.GetQueuedEventCount(), 0);
    click.AddHandler(&receiver, &Receiver::OnClick);
    // A null processor is refused with false, even though a handler is connected by now.
    EXPECT_FALSE(click.Post(nullptr, Click(2)));
    processor.ExecutePendingEvents();
    EXPECT_TRUE(receiver.Calls().empty());
    EXPECT_EQ(processor.wakeUps.load(), 0);
}

TEST(TwPostedEventTest, CallsToDifferentEventsRunInPostingOrder) {
    ManualProcessor processor;
    Receiver receiver;
    TwOnClick first;
    TwOnClick second;
    first.AddHandler(&receiver, &Receiver::OnClick);
    second.AddHandler(&receiver, &Receiver::OnClick);
    first.Post(&processor, Click(1));
    second.Post(&processor, Click(2));
    first.Post(&processor, Click(3));
    second.Post(&processor, Click(4));
    // Four accepted posts give four wake-up requests; they are not merged while the queue is
    // waiting.
    EXPECT_EQ(processor.wakeUps.load(), 4);
    processor.ExecutePendingEvents();
    std::vector<std::intptr_t> order;
    for (const Receiver::Call& call : receiver.Calls()) {
        order.push_back(call.word1);
    }
    // The posts alternate between the two events, so a queue that ran event by event would give 1,
    // 3, 2, 4 instead.
    EXPECT_EQ(order, (std::vector<std::intptr_t>{1, 2, 3, 4}));
}

TEST(TwPostedEventTest, DestroyedTargetIsNeverCalledButQueuedCallsStillRun) {
    ManualProcessor processor;
    Receiver staying;
    auto leaving = std::make_unique<Receiver>();
    TwOnClick click;
    click.AddHandler(leaving.get(), &Receiver::OnClick);
    click.AddHandler(&staying, &Receiver::OnClick);
    click.Post(&processor, Click(1));
    click.Post(&processor, Click(2));
    // The target dies while two calls are pending. Its destruction has to take its handler out of
    // the event but leave the calls, which `staying` then receives twice.
    leaving.reset();
    processor.ExecutePendingEvents();
    EXPECT_EQ(staying.Calls().size(), 2u);
}

TEST(TwPostedEventTest, DestroyedEventLeavesTheQueue) {
    ManualProcessor processor;
    Receiver receiver;
    TwOnClick kept;
    kept.AddHandler(&receiver, &Receiver::OnClick);
    {
        // The calls of `dying` lie on both sides of the one from `kept`. Its destructor must take
        // out the first and third entries and leave the middle one, so the count goes from 3 to 1.
        TwOnClick dying;
        dying.AddHandler(&receiver, &Receiver::OnClick);
        dying.Post(&processor, Click(1));
        kept.Post(&processor, Click(2));
        dying.Post(&processor, Click(3));
        EXPECT_EQ(processor.GetQueuedEventCount(), 3);
    }
    EXPECT_EQ(processor.GetQueuedEventCount(), 1);
    processor.ExecutePendingEvents();
    ASSERT_EQ(receiver.Calls().size(), 1u);
    EXPECT_EQ(receiver.Calls()[0].word1, 2);
}

TEST(TwPostedEventTest, CancelPendingDropsCallsAndQueueEntries) {
    ManualProcessor processor;
    Receiver receiver;
    TwOnClick click;
    click.AddHandler(&receiver, &Receiver::OnClick);
    click.Post(&processor, Click(1));
    click.Post(&processor, Click(2));
    // The event's pending calls and the processor's queue entries have to go together. An entry
    // left behind would lead to a dispatch with nothing pending, which DispatchPending answers
    // with an exception.
    click.CancelPending();
    EXPECT_EQ(click.GetPendingCount(), 0);
    EXPECT_EQ(processor.GetQueuedEventCount(), 0);
    click.CancelPending(); // nothing pending: nothing happens
    click.Post(&processor, Click(3));
    processor.ExecutePendingEvents();
    ASSERT_EQ(receiver.Calls().size(), 1u);
    EXPECT_EQ(receiver.Calls()[0].word1, 3);
}

TEST(TwPostedEventTest, DirectDispatchRunsTheOldestCallAndThrowsWhenNothingIsPending) {
    ManualProcessor processor;
    Receiver receiver;
    TwOnClick click;
    click.AddHandler(&receiver, &Receiver::OnClick);
    try {
        click.DispatchPending();
        FAIL() << "no exception";
    } catch (const TwException& error) {
        EXPECT_EQ(error.GetMessage(), TwString("Index out of range."));
        EXPECT_EQ(error.GetCode(), 0);
    }
    click.Post(&processor, Click(1));
    click.Post(&processor, Click(2));
    // Bypasses the queue and delivers call 1, the older of the two, at once on the calling thread.
    click.DispatchPending();
    // The dispatched call's queue entry went with it; the queue still runs the second call.
    EXPECT_EQ(processor.GetQueuedEventCount(), 1);
    processor.ExecutePendingEvents();
    const std::vector<Receiver::Call> calls = receiver.Calls();
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[0].word1, 1);
    EXPECT_EQ(calls[1].word1, 2);
}

TEST(TwPostedEventTest, HandlersConnectedDuringADispatchWaitForTheNextCall) {
    ManualProcessor processor;
    Receiver first;
    Receiver late;
    TwOnClick click;
    click.AddHandler(&first, &Receiver::OnClick);
    // Runs inside the dispatch of call 1. `late` must miss that call and receive call 2, so the
    // set of handlers for a call is settled when its dispatch begins.
    first.action = [&] { click.AddHandler(&late, &Receiver::OnClick); };
    click.Post(&processor, Click(1));
    click.Post(&processor, Click(2));
    processor.ExecutePendingEvents();
    EXPECT_EQ(first.Calls().size(), 2u);
    ASSERT_EQ(late.Calls().size(), 1u);
    EXPECT_EQ(late.Calls()[0].word1, 2);
}

TEST(TwPostedEventTest, HandlerDisconnectingOthersDuringADispatchNeverPassesTheLiveList) {
    ManualProcessor processor;
    Receiver first;
    auto second = std::make_unique<Receiver>();
    auto third = std::make_unique<Receiver>();
    TwOnClick click;
    click.AddHandler(&first, &Receiver::OnClick);
    click.AddHandler(second.get(), &Receiver::OnClick);
    click.AddHandler(third.get(), &Receiver::OnClick);
    // Runs as the first of three handlers and destroys the targets of the other two, so the list
    // shrinks from 3 to 1 under the running dispatch. Going on to the second or third position
    // would reach a destroyed receiver.
    first.action = [&] {
        second.reset();
        third.reset();
    };
    click.Post(&processor, Click(1));
    processor.ExecutePendingEvents();
    EXPECT_EQ(first.Calls().size(), 1u);
    EXPECT_EQ(click.GetHandlerCount(), 1);
}

TEST(TwPostedEventTest, HandlerDestroyingItsEventDuringADispatchIsSafe) {
    ManualProcessor processor;
    Receiver first;
    Receiver second;
    auto click = std::make_unique<TwOnClick>();
    click->AddHandler(&first, &Receiver::OnClick);
    click->AddHandler(&second, &Receiver::OnClick);
    // Destroys the event from inside its own dispatch. The dispatch must then stop without
    // touching the event again, so `second` does not even get call 1, and call 2 leaves the queue
    // along with the event.
    first.action = [&] { click.reset(); };
    click->Post(&processor, Click(1));
    click->Post(&processor, Click(2));
    processor.ExecutePendingEvents();
    EXPECT_EQ(first.Calls().size(), 1u);
    EXPECT_TRUE(second.Calls().empty());
    EXPECT_EQ(processor.GetQueuedEventCount(), 0);
}

TEST(TwPostedEventTest, CallsPostedDuringARunWaitForTheNextRun) {
    // A handler that posts again must not keep the GUI thread in one run forever.
    ManualProcessor processor;
    Receiver receiver;
    TwOnClick click;
    click.AddHandler(&receiver, &Receiver::OnClick);
    // The action is one-shot: call 1 posts call 2, and call 2 posts nothing more.
    receiver.action = [&] { click.Post(&processor, Click(2)); };
    click.Post(&processor, Click(1));
    // Forgets the wake-up of the first post, so the check below sees just those requested during
    // the run. Without such a request nothing would tell the GUI thread that call 2 is waiting.
    processor.wakeUps = 0;
    processor.ExecutePendingEvents();
    EXPECT_EQ(receiver.Calls().size(), 1u);
    EXPECT_EQ(processor.GetQueuedEventCount(), 1);
    EXPECT_GE(processor.wakeUps.load(), 1);
    processor.ExecutePendingEvents();
    EXPECT_EQ(receiver.Calls().size(), 2u);
}

TEST(TwPostedEventTest, HandlerExceptionLeavesTheRunAndLaterCallsStayQueued) {
    ManualProcessor processor;
    Receiver receiver;
    TwOnClick click;
    click.AddHandler(&receiver, &Receiver::OnClick);
    receiver.action = [] { TwThrow("posted handler failed"); };
    click.Post(&processor, Click(1));
    click.Post(&processor, Click(2));
    EXPECT_THROW(processor.ExecutePendingEvents(), TwException);
    // The call that threw has been used up, and call 2 stays for the next run. The receiver
    // recorded call 1 before it threw, so the final count is 2.
    EXPECT_EQ(processor.GetQueuedEventCount(), 1);
    processor.ExecutePendingEvents();
    EXPECT_EQ(receiver.Calls().size(), 2u);
}

TEST(TwPostedEventTest, ProcessorDestroyedFirstDropsItsCalls) {
    Receiver receiver;
    TwOnClick click;
    click.AddHandler(&receiver, &Receiver::OnClick);
    {
        ManualProcessor processor;
        click.Post(&processor, Click(1));
    }
    // The processor's destructor has to reach back into the event and drop its pending call. A
    // stale one would also block the next Post, because an event with calls waiting at one
    // processor refuses another.
    EXPECT_EQ(click.GetPendingCount(), 0);
    ManualProcessor next;
    EXPECT_TRUE(click.Post(&next, Click(2)));
    next.ExecutePendingEvents();
    ASSERT_EQ(receiver.Calls().size(), 1u);
    EXPECT_EQ(receiver.Calls()[0].word1, 2);
}

TEST(TwPostedEventTest, PostingToASecondProcessorWhileCallsWaitAtTheFirstIsRefused) {
    ManualProcessor first;
    ManualProcessor second;
    Receiver receiver;
    TwOnClick click;
    click.AddHandler(&receiver, &Receiver::OnClick);
    click.Post(&first, Click(1));
    // The pending calls of one event wait at a single processor at a time. The refused post leaves
    // no entry at the second, so just calls 1 and 3 arrive.
    EXPECT_THROW(click.Post(&second, Click(2)), TwException);
    EXPECT_EQ(second.GetQueuedEventCount(), 0);
    first.ExecutePendingEvents();
    EXPECT_TRUE(click.Post(&second, Click(3))); // nothing waits at the first any more
    second.ExecutePendingEvents();
    EXPECT_EQ(receiver.Calls().size(), 2u);
}

TEST(TwPostedEventTest, TryPostNeitherWaitsNorGrowsTheLists) {
    ManualProcessor processor;
    Receiver receiver;
    TwOnClick click;
    click.AddHandler(&receiver, &Receiver::OnClick);
    EXPECT_FALSE(click.TryPost(&processor, Click(1))); // no room reserved yet
    // Room is needed in two places, the event's pending list and the processor's queue. They are
    // reserved one after the other to show that either one missing makes TryPost fail.
    click.ReservePending(2);
    EXPECT_FALSE(click.TryPost(&processor, Click(1))); // the processor's queue has no room
    processor.ReserveQueue(2);
    EXPECT_TRUE(click.TryPost(&processor, Click(1)));
    EXPECT_TRUE(click.TryPost(&processor, Click(2)));
    EXPECT_FALSE(click.TryPost(&processor, Click(3))); // full
    EXPECT_EQ(processor.GetQueuedEventCount(), 2);
    processor.ExecutePendingEvents();
    EXPECT_EQ(receiver.Calls().size(), 2u);

    // The reserved room stays after the lists ran empty.
    EXPECT_TRUE(click.TryPost(&processor, Click(4)));
    // Another thread holding the global lock makes TryPost fail at once instead of waiting.
    std::atomic<bool> holding{false};
    std::atomic<bool> done{false};
    std::thread holder([&] {
        TwGlobalLocker hold;
        holding = true;
        while (!done.load()) {
            std::this_thread::yield();
        }
    });
    // Waits until the holder really owns the global lock; tried earlier, TryPost could still
    // succeed.
    TwSpinUntil([&] { return holding.load(); });
    // Two places are reserved and call 4 takes one, so this refusal comes from the lock and not
    // from a full list. Call 5 is lost, not delayed: the third recorded call is 4 and no fourth
    // follows.
    EXPECT_FALSE(click.TryPost(&processor, Click(5)));
    // Must be set before the join, since the holder keeps the lock and loops until it sees the
    // flag.
    done = true;
    TwJoin(holder);
    processor.ExecutePendingEvents();
    ASSERT_EQ(receiver.Calls().size(), 3u);
    EXPECT_EQ(receiver.Calls()[2].word1, 4);
}

TEST(TwPostedEventTest, ManyWorkersKeepTheirOwnPostingOrder) {
    constexpr int Workers = 4;
    constexpr int PostsEach = 250;
    FakeGuiThread gui;
    Receiver receiver;
    TwOnClick click;
    click.AddHandler(&receiver, &Receiver::OnClick);
    std::vector<std::thread> workers;
    for (int worker = 0; worker < Workers; ++worker) {
        // `worker` is captured by value because the loop changes it while the threads run; the
        // event and the processor are shared by reference.
        workers.emplace_back([&click, &gui, worker] {
            for (int index = 0; index < PostsEach; ++index) {
                click.Post(&gui, Click(worker, index));
            }
        });
    }
    for (std::thread& worker : workers) {
        TwJoin(worker);
    }
    ASSERT_TRUE(gui.WaitUntilIdle());
    std::vector<std::intptr_t> next(Workers, 0);
    const std::vector<Receiver::Call> calls = receiver.Calls();
    ASSERT_EQ(calls.size(), static_cast<std::size_t>(Workers * PostsEach));
    for (const Receiver::Call& call : calls) {
        // word1 names the worker and word2 is its running number. Each worker has its own next
        // expected number: the first call from worker 2 must carry 0 and the one after it 1,
        // however the calls of the four workers are interleaved.
        EXPECT_EQ(call.word2, next[call.word1]++);
        EXPECT_EQ(call.thread, gui.GetId());
    }
}

// Signals when its handler starts and holds it until released.
class BlockingReceiver : public TwEventTarget {
public:
    void OnClick(const TwOnClickParams&) {
        entered = true;
        while (!release.load()) {
            std::this_thread::yield();
        }
        // Widens the gap between the release and `finished`, so a destructor that did not wait for
        // the handler would very likely be caught with `finished` still false.
        std::this_thread::sleep_for(5ms);
        finished = true;
    }
    std::atomic<bool> entered{false};
    std::atomic<bool> release{false};
    std::atomic<bool> finished{false};
};

// Three threads take part: the GUI thread sits in the handler, the worker destroys the event
// meanwhile, and the releaser lets the handler go. The order matters, since the event may be
// destroyed only after the handler has been entered; otherwise there would be no dispatch to wait
// for.
TEST(TwPostedEventTest, EventDestroyedOnAWorkerWaitsForItsDispatchOnTheGuiThread) {
    FakeGuiThread gui;
    BlockingReceiver receiver;
    auto click = std::make_unique<TwOnClick>();
    click->AddHandler(&receiver, &BlockingReceiver::OnClick);
    click->Post(&gui, Click(1));
    click->Post(&gui, Click(2)); // still queued when the event dies
    const auto end = std::chrono::steady_clock::now() + 2s;
    // The time limit turns a handler that is not called into a failed assertion instead of an
    // endless loop.
    while (!receiver.entered.load() && std::chrono::steady_clock::now() < end) {
        std::this_thread::yield();
    }
    ASSERT_TRUE(receiver.entered.load());
    std::thread releaser([&receiver] {
        // The delay gives the worker time to enter the destructor while the handler is still
        // blocked.
        std::this_thread::sleep_for(10ms);
        receiver.release = true;
    });
    std::atomic<bool> finishedBeforeDestruction{false};
    std::thread worker([&] {
        click.reset(); // waits for the GUI thread to leave the dispatch
        // Read directly after the destructor returns, so it is true only if the handler had
        // finished by then.
        finishedBeforeDestruction = receiver.finished.load();
    });
    TwJoin(worker);
    TwJoin(releaser);
    EXPECT_TRUE(finishedBeforeDestruction.load());
    ASSERT_TRUE(gui.WaitUntilIdle());
    // The event's destruction must also remove the connection recorded on the receiver's side.
    EXPECT_EQ(receiver.GetConnectionCount(), 0);
}

} // namespace

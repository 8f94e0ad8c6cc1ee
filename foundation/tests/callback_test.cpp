// Tests of plain handler lists (TwCallback) and the notification callback.
#include "foundation/event/callback.h"
#include "foundation/event/notify_callback.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

namespace {

// Checks two ways of notifying code: a typed list of member-function handlers, and a single plain
// function that receives an array of argument slots. Receivers record what reaches them, in a
// shared log or in a struct passed as user data, and the tests compare these records after the
// call. The cases concentrate on lifetime: targets removed from a list, a list destroyed while it
// runs, and objects left behind in slots.
struct Values {
    int value = 0;
};

// Writes who was called and with what into one number, id * 100 + value, so handler 2 receiving 5
// logs 205. The log belongs to the test and must outlive the collector.
class Collector : public TwEventTarget {
public:
    explicit Collector(std::vector<int>* log, int id) : log(log), id(id) {}
    void OnValue(const Values& values) {
        log->push_back(id * 100 + values.value);
        // Runs after logging, so a call is on record even when the hook destroys the callback that
        // made it.
        if (onCall) {
            onCall();
        }
    }
    std::function<void()> onCall;

private:
    std::vector<int>* log;
    int id;
};

TEST(TwCallbackTest, CallRunsEntriesInOrderAndRemoveTargetKeepsTheRest) {
    std::vector<int> log;
    Collector one(&log, 1);
    Collector two(&log, 2);
    TwCallback<Values> callback;
    callback.AddHandler(&one, &Collector::OnValue);
    callback.AddHandler(&two, &Collector::OnValue);
    // The same target and method may be added twice; both entries are kept and run at their own
    // positions.
    callback.AddHandler(&one, &Collector::OnValue);
    callback.Call({5});
    EXPECT_EQ(log, (std::vector<int>{105, 205, 105}));
    // A callback does not register with its targets.
    EXPECT_EQ(one.GetConnectionCount(), 0);

    // Removes both entries of this target in one call, leaving only the middle one.
    callback.RemoveTarget(&one);
    log.clear();
    callback.Call({6});
    EXPECT_EQ(log, (std::vector<int>{206}));
    EXPECT_EQ(callback.GetHandlerCount(), 1);
}

TEST(TwCallbackTest, CallbackDestroyedByItsOwnHandlerStopsSafely) {
    std::vector<int> log;
    Collector one(&log, 1);
    Collector two(&log, 2);
    auto callback = std::make_unique<TwCallback<Values>>();
    callback->AddHandler(&one, &Collector::OnValue);
    callback->AddHandler(&two, &Collector::OnValue);
    // The first handler deletes the callback while its Call is still running. Call has to notice
    // this and return without reaching for the second entry, so only 101 is logged.
    one.onCall = [&] { callback.reset(); };
    callback->Call({1});
    EXPECT_EQ(log, (std::vector<int>{101}));
}

// Reports its own deletion.
class Tracked : public TwObject {
public:
    explicit Tracked(bool* deleted) : deleted(deleted) {}
    ~Tracked() override { *deleted = true; }

private:
    bool* deleted;
};

// Copies of what the function saw, taken during the call because the slots are cleared before it
// returns. trackedDeleted must be set beforehand, as the object left in a slot writes through it.
struct NotifySeen {
    int count = 0;
    int kinds[TwNotifyArgumentCount] = {};
    std::intptr_t values[TwNotifyArgumentCount] = {};
    bool* trackedDeleted = nullptr;
};

void RecordNotify(void* userData, int count, TwEventArgument* arguments) {
    auto* seen = static_cast<NotifySeen*>(userData);
    seen->count = count;
    // Bounded by the array size as well as by count, so a wrong count shows up in the test's
    // comparison and does not overrun the arrays.
    for (int index = 0; index < count && index < TwNotifyArgumentCount; ++index) {
        seen->kinds[index] = arguments[index].GetKind();
        seen->values[index] = arguments[index].GetValue();
    }
    // Leaves an owned object in a slot: the caller must delete it when it clears the slots.
    arguments[3].SetObject(std::make_unique<Tracked>(seen->trackedDeleted));
}

TEST(TwCallbackTest, NotifyCallbackGetsFourPlainSlotsAndTheyAreClearedAfterwards) {
    bool deleted = false;
    NotifySeen seen;
    seen.trackedDeleted = &deleted;
    CallNotifyCallback({&RecordNotify, &seen}, 77);
    EXPECT_EQ(seen.count, 4);
    for (int index = 0; index < TwNotifyArgumentCount; ++index) {
        EXPECT_EQ(seen.kinds[index], TwEventArgument::KindValue) << index;
        EXPECT_EQ(seen.values[index], index == 0 ? 77 : 0) << index;
    }
    // Already true here, so the slots were cleared before CallNotifyCallback returned.
    EXPECT_TRUE(deleted);

    CallNotifyCallback({}, 1); // no function: nothing happens
}

} // namespace

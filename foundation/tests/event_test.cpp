// Tests of firing events: handler order, changes during a fire, exceptions and shortcuts.
#include "foundation/event/event.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

// Records which of its handlers ran, in order, and can run an action inside a handler.
class Recorder : public TwEventTarget {
public:
    // The log is held by pointer and not owned. Several recorders write to the same one, which
    // gives the order of calls across targets, and it must outlive them.
    explicit Recorder(std::vector<std::string>* log, std::string name)
        : log(log), name(std::move(name)) {}

    void OnFirst(const TwOnNotifyParams&) { Run("1"); }
    void OnSecond(const TwOnNotifyParams&) { Run("2"); }

    std::function<void()> action;

private:
    void Run(const char* which) {
        // Logged before the action runs, because the action may throw or destroy this recorder.
        // Recorder "a" in OnFirst adds "a1".
        log->push_back(name + which);
        if (action) {
            // The action moves to a local so that it survives when it deletes this recorder, as
            // its own storage would otherwise go away while it runs. After the call nothing in
            // this object may be touched.
            std::function<void()> once = std::move(action);
            // A moved-from std::function is in an unspecified state, so it is cleared explicitly.
            // This makes the action run once, and later fires only log.
            action = nullptr;
            once();
        }
    }

    std::vector<std::string>* log;
    std::string name;
};

TEST(TwEventTest, FireCallsHandlersInConnectionOrderIncludingDuplicates) {
    std::vector<std::string> log;
    Recorder a(&log, "a");
    Recorder b(&log, "b");
    TwOnNotify event;
    // Fire reports whether there was a handler to call, so an event with no entries returns false.
    EXPECT_FALSE(event.Fire({}));

    event.AddHandler(&a, &Recorder::OnSecond);
    event.AddHandler(&b, &Recorder::OnFirst);
    // The same target and method are accepted a second time and get an entry of their own, so "a2"
    // appears on both sides of "b1".
    event.AddHandler(&a, &Recorder::OnSecond);
    EXPECT_TRUE(event.Fire({}));
    EXPECT_EQ(log, (std::vector<std::string>{"a2", "b1", "a2"}));
    EXPECT_EQ(a.GetConnectionCount(), 1);
}

TEST(TwEventTest, HandlerConnectedDuringFireIsCalledInTheSameFire) {
    std::vector<std::string> log;
    Recorder a(&log, "a");
    Recorder b(&log, "b");
    TwOnNotify event;
    event.AddHandler(&a, &Recorder::OnFirst);
    // The new entry is appended while Fire is still in a's handler. A loop that fixed its end at
    // one entry beforehand would log only "a1".
    a.action = [&] { event.AddHandler(&b, &Recorder::OnFirst); };
    event.Fire({});
    EXPECT_EQ(log, (std::vector<std::string>{"a1", "b1"}));
}

TEST(TwEventTest, HandlerDisconnectingItselfSkipsTheEntryThatMovesIntoItsSlot) {
    std::vector<std::string> log;
    Recorder a(&log, "a");
    Recorder b(&log, "b");
    Recorder c(&log, "c");
    TwOnNotify event;
    event.AddHandler(&a, &Recorder::OnFirst);
    event.AddHandler(&b, &Recorder::OnFirst);
    event.AddHandler(&c, &Recorder::OnFirst);
    // Removing entry 0 moves b from slot 1 to 0 and c from slot 2 to 1. Fire goes on with slot 1,
    // so it calls c and passes over b, which stays connected for the next fire.
    a.action = [&] { event.RemoveTarget(&a); };
    event.Fire({});
    EXPECT_EQ(log, (std::vector<std::string>{"a1", "c1"}));
    EXPECT_EQ(a.GetConnectionCount(), 0);
    EXPECT_EQ(event.GetHandlerCount(), 2);
}

TEST(TwEventTest, HandlerExceptionLeavesFireAndStopsTheRest) {
    std::vector<std::string> log;
    Recorder a(&log, "a");
    Recorder b(&log, "b");
    TwOnNotify event;
    event.AddHandler(&a, &Recorder::OnFirst);
    event.AddHandler(&b, &Recorder::OnFirst);
    // The throw leaves through Run and Fire up to the test, and b is not reached. The action was
    // cleared before it ran, so the second fire does not throw.
    a.action = [] { TwThrow("handler failed"); };
    try {
        event.Fire({});
        FAIL() << "no exception";
    } catch (const TwException& error) {
        EXPECT_EQ(error.GetMessage(), TwString("handler failed"));
    }
    EXPECT_EQ(log, (std::vector<std::string>{"a1"}));
    // The event is still usable afterwards.
    EXPECT_TRUE(event.Fire({}));
    // One entry from the interrupted fire plus "a1" and "b1" from the complete one.
    EXPECT_EQ(log.size(), 3u);
}

// An owner whose event a handler may delete together with the owner.
struct Owner {
    TwOnNotify changed;
};

TEST(TwEventTest, HandlerDestroyingTheEventStopsTheFireSafely) {
    std::vector<std::string> log;
    Recorder a(&log, "a");
    Recorder b(&log, "b");
    auto owner = std::make_unique<Owner>();
    owner->changed.AddHandler(&a, &Recorder::OnFirst);
    owner->changed.AddHandler(&b, &Recorder::OnFirst);
    // This deletes the event while its own Fire is on the call stack. After the handler returns,
    // Fire may not read its members or go on to b.
    a.action = [&] { owner.reset(); };
    // The result is still true, because a handler was called before the event went away. From here
    // on only the recorders and the log may be used, as owner is null.
    EXPECT_TRUE(owner->changed.Fire({}));
    EXPECT_EQ(log, (std::vector<std::string>{"a1"}));
    // The dying event also signs off from b, whose handler never ran.
    EXPECT_EQ(a.GetConnectionCount(), 0);
    EXPECT_EQ(b.GetConnectionCount(), 0);
}

TEST(TwEventTest, HandlerDestroyingItsOwnTargetDuringFireIsSafe) {
    std::vector<std::string> log;
    auto a = std::make_unique<Recorder>(&log, "a");
    Recorder b(&log, "b");
    TwOnNotify event;
    event.AddHandler(a.get(), &Recorder::OnFirst);
    event.AddHandler(&b, &Recorder::OnFirst);
    // The recorder deletes itself from inside its own handler, which works only because Run took
    // the action out of the object first. The lambda refers to the local unique_ptr, not to the
    // recorder.
    a->action = [&] { a.reset(); };
    event.Fire({});
    // a's entry went away; b moved into its slot and is skipped in this fire, as documented.
    EXPECT_EQ(log, (std::vector<std::string>{"a1"}));
    EXPECT_EQ(event.GetHandlerCount(), 1);
    // The second fire starts at slot 0, where b now is, so b gets its call.
    event.Fire({});
    EXPECT_EQ(log, (std::vector<std::string>{"a1", "b1"}));
}

// The handler's class is a second base of the target: the call must reach the right subobject.
struct Counter {
    int count = 0;
    std::intptr_t lastWord = 0;
    void OnClick(const TwOnClickParams& params) {
        ++count;
        lastWord = params.word2;
    }
};
// Counter comes after TwEventTarget, so its address differs from that of the whole object. A
// handler called with the unadjusted address would write count and lastWord into the wrong bytes.
struct ClickTarget : TwEventTarget, Counter {
    // A marker behind the bases: it must still read 7 after the call, which shows that the writes
    // did not land here.
    int padding = 7;
};

TEST(TwEventTest, HandlerDeclaredInASecondBaseReachesThatSubobject) {
    ClickTarget target;
    TwOnClick click;
    // The method belongs to Counter, but the target passed is the ClickTarget, because the
    // connection needs the TwEventTarget part.
    click.AddHandler(&target, &Counter::OnClick);
    TwOnClickParams params;
    params.word2 = 42;
    click.Fire(params);
    EXPECT_EQ(target.count, 1);
    EXPECT_EQ(target.lastWord, 42);
    EXPECT_EQ(target.padding, 7);
}

TEST(TwEventTest, NullTargetConnectsNothing) {
    TwOnNotify event;
    // The cast gives the null pointer the type a real target would have.
    event.AddHandler(static_cast<Recorder*>(nullptr), &Recorder::OnFirst);
    EXPECT_EQ(event.GetHandlerCount(), 0);
    EXPECT_FALSE(event.Fire({}));
}

TEST(TwEventTest, AddHandlerEntryCopiesAConnection) {
    std::vector<std::string> log;
    Recorder a(&log, "a");
    TwOnNotify first;
    TwOnNotify second;
    first.AddHandler(&a, &Recorder::OnSecond);
    // An entry made on its own is not yet connected to an event. Adding it also registers the
    // target, so a counts two connections, one for each event.
    second.AddHandlerEntry(TwOnNotify::Entry::Make(&a, &Recorder::OnSecond));
    second.Fire({});
    EXPECT_EQ(log, (std::vector<std::string>{"a2"}));
    EXPECT_EQ(a.GetConnectionCount(), 2);
}

// Records shortcut calls: which handler ran with which user data.
class ShortcutTarget : public TwEventTarget {
public:
    void OnShortcut(const TwOnKeyboardShortcutParams& params) {
        // The fields are copied because the parameters are only borrowed for the call, while the
        // test compares them after the queue has run.
        calls.push_back({params.user1, params.user2, params.modifiers});
    }
    struct Call {
        int user1;
        int user2;
        std::uint8_t modifiers;
        // Lets whole vectors of calls be compared, so count, order and values are checked at once.
        bool operator==(const Call&) const = default;
    };
    std::vector<Call> calls;
};

// A processor whose queue the test runs by hand on its own thread.
class ManualProcessor : public TwEventProcessor {};

struct ShortcutCase {
    std::uint8_t entryModifiers;
    bool matchSubset;
    std::uint8_t keyModifiers;
    bool posted;
};

class TwKeyboardShortcutTest : public testing::TestWithParam<ShortcutCase> {};

TEST_P(TwKeyboardShortcutTest, ModifierMatching) {
    const ShortcutCase& c = GetParam();
    constexpr int KeyA = 65;
    ShortcutTarget target;
    ManualProcessor processor;
    TwOnKeyboardShortcut shortcut;
    TwKeyboardShortcut entry;
    entry.keyCode = KeyA;
    entry.modifiers = c.entryModifiers;
    entry.matchSubset = c.matchSubset;
    // The kind must equal the last argument of PostShortcut below, so the modifiers alone decide
    // the outcome.
    entry.kind = 1;
    shortcut.AddHandler(&target, &ShortcutTarget::OnShortcut, entry);

    // Posting only matches and queues. The handler runs later, in ExecutePendingEvents, so the
    // queue length is checked between the two.
    EXPECT_EQ(shortcut.PostShortcut(&processor, nullptr, {KeyA, c.keyModifiers, 0, 0}, 1),
              c.posted);
    EXPECT_EQ(processor.GetQueuedEventCount(), c.posted ? 1 : 0);
    processor.ExecutePendingEvents();
    EXPECT_EQ(target.calls.size(), c.posted ? 1u : 0u);
}

// The low three bits of the pressed modifiers are dropped before comparing: 0x0F and 0x0D both
// become 0x08, and 0x07 becomes 0. An exact entry then needs equality, while a subset entry needs
// only its own bits, so 0x08 accepts 0x18 but 0x18 refuses 0x08.
INSTANTIATE_TEST_SUITE_P(
    TwEventTest, TwKeyboardShortcutTest,
    testing::Values(ShortcutCase{0x08, true, 0x18, true},   // subset: extra bit allowed
                    ShortcutCase{0x08, false, 0x18, false}, // exact: extra bit refused
                    ShortcutCase{0x08, false, 0x08, true},  // exact match
                    ShortcutCase{0x08, false, 0x0F, true},  // low three bits are ignored
                    ShortcutCase{0x08, true, 0x0D, true},
                    ShortcutCase{0x18, true, 0x08, false}, // subset: missing bit refused
                    ShortcutCase{0x00, false, 0x07, true}));

TEST(TwEventTest, ShortcutDispatchGivesEachMatchingHandlerItsOwnUserData) {
    constexpr int KeyF1 = 112;
    constexpr int KeyF2 = 113;
    ShortcutTarget target;
    ManualProcessor processor;
    TwOnKeyboardShortcut shortcut;
    shortcut.AddHandler(&target, &ShortcutTarget::OnShortcut, {KeyF1, 0x10, false, 1, 11, 12});
    shortcut.AddHandler(&target, &ShortcutTarget::OnShortcut, {KeyF2, 0x10, false, 1, 21, 22});
    // With no required bits and subset matching, this entry accepts any modifiers for its key.
    shortcut.AddHandler(&target, &ShortcutTarget::OnShortcut, {KeyF1, 0x00, true, 1, 31, 32});
    // Same key and modifiers as the first entry, but kind 0, so a post of kind 1 must pass it by.
    shortcut.AddHandler(&target, &ShortcutTarget::OnShortcut, {KeyF1, 0x10, false, 0, 41, 42});

    // 0x13 without its low three bits is 0x10. That matches the first entry exactly and the third
    // as a subset; the second has another key and the fourth another kind. Each handler gets its
    // entry's user data in place of the posted 5 and 6, and the reduced modifiers 0x10.
    EXPECT_TRUE(shortcut.PostShortcut(&processor, nullptr, {KeyF1, 0x13, 5, 6}, 1));
    processor.ExecutePendingEvents();
    EXPECT_EQ(target.calls, (std::vector<ShortcutTarget::Call>{{11, 12, 0x10}, {31, 32, 0x10}}));

    EXPECT_TRUE(shortcut.HasShortcut(KeyF2, 0x10));
    EXPECT_FALSE(shortcut.HasShortcut(KeyF2, 0x11)); // no low bits cleared here
    // Only the fourth entry has kind 0, so KeyF1 is found and KeyF2 is not.
    EXPECT_TRUE(shortcut.HasShortcutOfKind0(KeyF1, 0x10));
    EXPECT_FALSE(shortcut.HasShortcutOfKind0(KeyF2, 0x10));
}

TEST(TwEventTest, ShortcutWithoutMatchQueuesNothing) {
    ShortcutTarget target;
    ManualProcessor processor;
    TwOnKeyboardShortcut shortcut;
    shortcut.AddHandler(&target, &ShortcutTarget::OnShortcut, {65, 0, false, 0, 0, 0});
    EXPECT_FALSE(shortcut.PostShortcut(&processor, nullptr, {65, 0, 0, 0}, 1)); // other kind
    EXPECT_FALSE(shortcut.PostShortcut(&processor, nullptr, {66, 0, 0, 0}, 0)); // other key
    EXPECT_EQ(processor.GetQueuedEventCount(), 0);
    // A refused post must leave no pending count behind, as no queued event would ever bring it
    // back down.
    EXPECT_EQ(shortcut.GetPendingCount(), 0);
}

} // namespace

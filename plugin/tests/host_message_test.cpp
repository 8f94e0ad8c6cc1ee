// Tests of the message record of the effect interface protocol.
#include "plugin/host_message.h"

#include "foundation/core/exception.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

// Records its number into a shared list when deleted.
class Tracked : public TwObject {
public:
    // The list is held by reference, so it has to outlive the tracked object. The tests declare
    // the vector before the message record, and locals are destroyed in reverse order, which keeps
    // the list alive for the last deletions.
    Tracked(std::vector<int>& deleted, int number) : deleted(deleted), number(number) {}
    ~Tracked() override { deleted.push_back(number); }

private:
    std::vector<int>& deleted;
    int number;
};

TEST(TwHostMessageTest, EmptyRecordAndPlainValues) {
    TwHostMessage empty;
    for (int slot = 0; slot < TwHostMessage::SlotCount; ++slot) {
        EXPECT_EQ(empty.GetKind(slot), 0);
        EXPECT_EQ(empty.GetValue(slot), 0);
    }
    int target = 0;
    TwHostMessage values(1, -2, 3);
    EXPECT_EQ(values.GetKind(0), 1);
    EXPECT_EQ(values.GetValue(1), -2);
    EXPECT_EQ(values.GetValue(2), 3);
    EXPECT_EQ(values.GetValue(3), 0);
    TwHostMessage pointers = TwHostMessage::FromPointers(&target, nullptr);
    EXPECT_EQ(pointers.GetPointerAs<int>(0), &target);
    EXPECT_EQ(pointers.GetKind(1), 1); // every slot of the pointer form is kind 1
    EXPECT_EQ(pointers.GetPointer(1), nullptr);
    values.SetDouble(3, 44100.5);
    EXPECT_EQ(values.GetDouble(3), 44100.5);
}

TEST(TwHostMessageTest, OwnedObjectsAreDeletedLastSlotFirst) {
    std::vector<int> deleted;
    {
        TwHostMessage message;
        for (int slot = 0; slot < TwHostMessage::SlotCount; ++slot) {
            message.SetObject(slot, std::make_unique<Tracked>(deleted, slot));
        }
        EXPECT_EQ(message.GetKind(2), 2);
        EXPECT_NE(message.GetObject(2), nullptr);
        // An object slot also reads as a plain value: the address of the object converted to an
        // integer.
        EXPECT_EQ(message.GetValue(2), reinterpret_cast<std::intptr_t>(message.GetObject(2)));
    }
    EXPECT_EQ(deleted, (std::vector<int>{3, 2, 1, 0}));

    deleted.clear();
    TwHostMessage message;
    message.SetObject(0, std::make_unique<Tracked>(deleted, 7));
    message.SetObject(1, std::make_unique<Tracked>(deleted, 8));
    message.Clear();
    // Clear follows the same last-to-first order as the destructor, so slot 1 (number 8) goes
    // before slot 0 (number 7), and the cleared slots return to kind 0.
    EXPECT_EQ(deleted, (std::vector<int>{8, 7}));
    EXPECT_EQ(message.GetKind(0), 0);
}

TEST(TwHostMessageTest, MovesTransferOwnership) {
    std::vector<int> deleted;
    TwHostMessage source;
    source.SetObject(1, std::make_unique<Tracked>(deleted, 1));
    TwHostMessage target(5);
    target.SetObject(0, std::make_unique<Tracked>(deleted, 0));
    target = std::move(source);
    EXPECT_EQ(deleted, std::vector<int>{0}); // the target's old object went
    EXPECT_EQ(target.GetKind(1), 2);
    // The assignment replaces the whole record: slot 0 of the source was empty, so slot 0 of the
    // target becomes empty too and keeps neither the value 5 nor the old object.
    EXPECT_EQ(target.GetKind(0), 0);
    TwHostMessage moved(std::move(target));
    EXPECT_EQ(moved.GetKind(1), 2);
    // The list still holds just the 0 from the assignment. A move that deleted or copied the
    // object would have added a 1 here.
    EXPECT_EQ(deleted, std::vector<int>{0});
}

TEST(TwHostMessageTest, SlotsOutsideTheRecord) {
    std::vector<int> deleted;
    TwHostMessage message(1, 2, 3, 4);
    EXPECT_EQ(message.GetValue(-1), 0);
    EXPECT_EQ(message.GetValue(4), 0);
    EXPECT_EQ(message.GetKind(4), 0);
    message.SetValue(4, 9);
    message.SetObject(-1, std::make_unique<Tracked>(deleted, 1));
    EXPECT_EQ(deleted, std::vector<int>{1}); // not stored, so not leaked either
    EXPECT_THROW(message.GetSlot(4), TwException);
    // The last slot still reads 4, so the write of 9 to slot 4 was dropped and not redirected to a
    // neighbour. The plain getters answer 0 outside the record, while GetSlot, which has to return
    // a slot, throws.
    EXPECT_EQ(message.GetSlot(3).GetValue(), 4);
}

} // namespace

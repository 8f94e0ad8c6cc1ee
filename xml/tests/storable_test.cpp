// Tests of the storable base: one attribute per object, and the user data slot.
#include "xml/values/storable.h"

#include "xml/tests/xml_test_support.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

// Keeps a text; Reset empties it.
class TwTextStorable : public TwStorable {
public:
    TwString GetText() const override { return text; }
    void SetText(const TwString& newText) override { text = newText; }
    // The return value says whether the text changed, while the counter rises on each call, so a
    // test can tell a reset that changed nothing from no reset at all.
    bool Reset() override {
        ++resets;
        const bool changed = !text.IsEmpty();
        text = TwString();
        return changed;
    }

    TwString text;
    int resets = 0;
};

// Reports its own destruction through a counter held by reference, so that counter must outlive
// the object.
class TwDestructionCounter : public TwObject {
public:
    explicit TwDestructionCounter(int& count) : count(count) {}
    ~TwDestructionCounter() override { ++count; }

private:
    int& count;
};

TEST(TwStorableTest, StoresAndLoadsOneAttribute) {
    TwTextStorable storable;
    EXPECT_EQ(Utf8(storable.GetName()), "value");
    storable.name = "Mode";
    storable.text = "fast";
    TwXMLItem item("settings");
    // The case differs from the name "Mode" on purpose: Store has to find this attribute and
    // overwrite it instead of adding a second one.
    item.SetAttribute("mode", "old");
    EXPECT_TRUE(storable.Store(item));
    EXPECT_EQ(item.GetAttributeCount(), 1) << "an attribute of an equal name is replaced";
    EXPECT_EQ(Utf8(item.GetAttribute("mode")), "fast");

    TwTextStorable loaded;
    loaded.name = "mode";
    loaded.text = "previous";
    loaded.Load(item);
    EXPECT_EQ(Utf8(loaded.text), "fast");
    // A found attribute replaces "previous" directly, without a detour through Reset.
    EXPECT_EQ(loaded.resets, 0);

    TwXMLItem empty("settings");
    loaded.Load(empty);
    EXPECT_EQ(loaded.resets, 1) << "a missing attribute resets, never keeps the state";
    EXPECT_TRUE(loaded.text.IsEmpty());
}

TEST(TwStorableTest, UserDataOfKindTwoDiesWithTheStorable) {
    int destroyed = 0;
    {
        // The inner scope ends the storable's life before the count is read: 1 from the replaced
        // object, 2 after the second one dies with its owner.
        TwTextStorable storable;
        storable.userData.SetObject(std::make_unique<TwDestructionCounter>(destroyed));
        // Replacing the slot deletes the old object first.
        storable.userData.SetObject(std::make_unique<TwDestructionCounter>(destroyed));
        EXPECT_EQ(destroyed, 1);
    }
    EXPECT_EQ(destroyed, 2);

    // Declared outside the next block so that it outlives the storable; its own destructor raises
    // the counter after the last check.
    TwDestructionCounter kept(destroyed);
    {
        TwTextStorable storable;
        EXPECT_TRUE(storable.userData.IsEmpty());
        storable.userData.SetPointer(&kept);
        EXPECT_EQ(storable.userData.GetKind(), 1);
    }
    EXPECT_EQ(destroyed, 2) << "a plain value is not freed";
}

} // namespace

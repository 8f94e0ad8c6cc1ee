// Tests of the shared, copy-on-write content handle.
#include "xml/values/content.h"

#include "testing/bounded_wait.h"
#include "xml/tests/xml_test_support.h"

#include <gtest/gtest.h>

#include <memory>
#include <thread>
#include <utility>

namespace {

// Checks a handle whose copies share one reference-counted record until a change through one of
// them gives that one its own. The tests watch this from outside through reference counts,
// shared-data checks and the address of the record. CountedObject adds a count of live instances,
// which shows whether a record clones and deletes its custom object or merely points to it. One
// test copies and changes handles from two threads at once.
TEST(TwContentTest, FromTextHoldsTextAndLayout) {
    const TwContentRef content = TwContentRef::FromText("12 dB", 24);
    EXPECT_FALSE(content.IsNull());
    EXPECT_EQ(Utf8(content.GetText()), "12 dB");
    EXPECT_EQ(content.GetLayout(), 24);
    EXPECT_EQ(content.GetPictureKind(), 0);
    EXPECT_EQ(content.GetReferenceCount(), 1);

    const TwContentRef picture = TwContentRef::FromTextWithPicture("Contact", 2, 1);
    EXPECT_EQ(Utf8(picture.GetText()), "Contact");
    EXPECT_EQ(picture.GetPictureKind(), TwContentData::StandardPicture);
    EXPECT_EQ(picture.GetPictureNumber(), 2);
    EXPECT_EQ(picture.GetType(), 1);

    const TwContentRef null;
    EXPECT_TRUE(null.IsNull());
    EXPECT_EQ(Utf8(null.GetText()), "");
    EXPECT_EQ(null.GetReferenceCount(), 0);
}

TEST(TwContentTest, CopiesShareUntilOneChanges) {
    TwContentRef first = TwContentRef::FromTextWithPicture("Explanation", 2, 1);
    TwContentRef second = first;
    EXPECT_TRUE(second.SharesDataWith(first));
    EXPECT_EQ(first.GetReferenceCount(), 2);

    // The record is held twice, so the setter first gives second a copy of its own; first is then
    // the only holder of the old record and its count falls back to 1.
    second.SetLayout(11);
    EXPECT_FALSE(second.SharesDataWith(first));
    EXPECT_EQ(first.GetLayout(), TwContentData::DefaultTextLayout);
    EXPECT_EQ(second.GetLayout(), 11);
    EXPECT_EQ(second.GetPictureNumber(), 2) << "the copy keeps every field";
    EXPECT_EQ(first.GetReferenceCount(), 1);

    // A data block held once is changed in place.
    const TwContentData* data = second.GetData();
    second.SetText("Other");
    EXPECT_EQ(second.GetData(), data);

    TwContentRef moved = std::move(second);
    EXPECT_TRUE(second.IsNull());
    EXPECT_EQ(Utf8(moved.GetText()), "Other");
    moved = first;
    EXPECT_EQ(first.GetReferenceCount(), 2);
    moved.Release();
    EXPECT_EQ(first.GetReferenceCount(), 1);

    // A setter on a null handle creates the record it writes to.
    TwContentRef empty;
    empty.SetLayout(24);
    EXPECT_FALSE(empty.IsNull());
}

} // namespace

namespace {

TEST(TwContentTest, RecordStartsEmptyAndResetKeepsAlignmentBordersAndCustomColour) {
    TwContentRef content = TwContentRef::FromTextWithIcon("Save", 23, TwContentImageRight);
    TwContentData& data = content.MakeUnique();
    EXPECT_EQ(data.kindFlags, TwContentHasText | TwContentHasImage);
    EXPECT_EQ(data.imageKind, TwContentImageStdIcon);
    data.alignment = 0;
    data.SetBorder(3, 4);
    data.customColor = 0xFF00FF00;
    // This value and the colorId below differ from what Reset restores, -1 and 0, so a Reset that
    // skipped them would fail the test.
    data.fontId = 2;
    data.colorId = -1;
    data.Reset();
    EXPECT_EQ(data.kindFlags, 0);
    EXPECT_EQ(Utf8(data.text), "");
    EXPECT_EQ(data.textLayoutFlags, TwContentData::DefaultTextLayout);
    EXPECT_EQ(data.fontId, -1);
    EXPECT_EQ(data.colorId, 0);
    EXPECT_EQ(data.imagePosition, TwContentImageLeft);
    EXPECT_EQ(data.maskColorId, 1);
    EXPECT_EQ(data.alignment, 0);
    EXPECT_EQ(data.borderX, 3);
    EXPECT_EQ(data.borderY, 4);
    EXPECT_EQ(data.customColor, 0xFF00FF00u);
    EXPECT_EQ(TwContentRef().Data().alignment, TwContentData::DefaultAlignment);
}

// Counts its live instances, so owned objects are seen cloned and deleted.
class CountedObject : public TwContentObject {
public:
    explicit CountedObject(int& live) : live(live) { ++live; }
    // Written out because Clone goes through it: a defaulted copy would not raise the count, yet
    // its destructor would lower it.
    CountedObject(const CountedObject& other) : TwContentObject(other), live(other.live) { ++live; }
    ~CountedObject() override { --live; }
    std::unique_ptr<TwContentObject> Clone() const override {
        return std::make_unique<CountedObject>(*this);
    }
    void Draw(const TwContentRef&, TwDrawer&, const TwRect&) override {}
    void Measure(const TwContentRef&, TwDrawer&, std::int32_t& width,
                 std::int32_t& height) override {
        width = height = 0;
    }
    bool IsWrappable(const TwContentRef&) override { return false; }
    std::int32_t WidthForHeight(const TwContentRef&, TwDrawer&, std::int32_t) override { return 0; }
    std::int32_t HeightForWidth(const TwContentRef&, TwDrawer&, std::int32_t,
                                std::int32_t*) override {
        return 0;
    }
    std::int32_t MinimalWidth(const TwContentRef&, TwDrawer&) override { return 0; }
    std::int32_t NaturalHeight(const TwContentRef&, TwDrawer&) override { return 0; }

private:
    int& live;
};

TEST(TwContentTest, CopyClonesAnOwnedObjectAndSharesABorrowedOne) {
    int live = 0;
    {
        TwContentRef owner;
        owner.MakeUnique().SetCustomObject(std::make_unique<CountedObject>(live));
        TwContentRef copy = owner;
        // Copying the handle left one object; MakeUnique is what clones the record together with
        // the object it owns, making two.
        copy.MakeUnique().textAlpha = 12;
        EXPECT_EQ(live, 2) << "the unique copy owns a clone";
        EXPECT_NE(copy->customObject, owner->customObject);

        // Declared before lender and other, so it is destroyed after them and their records never
        // point to a dead object.
        CountedObject borrowed(live);
        TwContentRef lender;
        lender.MakeUnique().SetCustomObject(&borrowed);
        TwContentRef other = lender;
        other.MakeUnique().textAlpha = 1;
        EXPECT_EQ(other->customObject, &borrowed);
        // Two owned objects and the one on the stack; a clone of the borrowed object would make 4.
        EXPECT_EQ(live, 3);
    }
    EXPECT_EQ(live, 0) << "owned objects die with their records, borrowed ones are not deleted";
}

TEST(TwContentTest, ReferenceCountHoldsUnderCopiesFromTwoThreads) {
    const TwContentRef shared = TwContentRef::FromText("shared", 24);
    constexpr int Rounds = 20000;
    auto churn = [&shared] {
        for (int i = 0; i < Rounds; ++i) {
            TwContentRef copy = shared;
            TwContentRef second = copy;
            // The record is held by at least shared, copy and second here, so SetText detaches
            // second and leaves the common text alone.
            second.SetText("mine");
            EXPECT_EQ(Utf8(copy.GetText()), "shared");
        }
    };
    std::thread first(churn);
    std::thread second(churn);
    TwJoin(first);
    TwJoin(second);
    // Read after both joins, when the handles of the threads are gone. A single lost increment or
    // decrement would leave another number than 1.
    EXPECT_EQ(shared.GetReferenceCount(), 1);
    EXPECT_EQ(Utf8(shared.GetText()), "shared");
}

TEST(TwContentTest, TextProviderAnswersInsteadOfTheStoredText) {
    TwContentRef content = TwContentRef::FromText("stored", 24);
    // The provider is set on the record itself, so handles copied from content afterwards would
    // answer with it too.
    content.MakeUnique().textProvider = [](const TwContentRef&) { return TwString("provided"); };
    EXPECT_EQ(Utf8(content.GetText()), "provided");
    content.SetText("again");
    EXPECT_EQ(Utf8(content.GetText()), "again") << "SetText clears the provider";
}

} // namespace

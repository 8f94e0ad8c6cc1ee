// Tests of the shared, copy-on-write content handle.
#include "xml/values/content.h"

#include "xml/tests/xml_test_support.h"

#include <gtest/gtest.h>

#include <utility>

namespace {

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

    second.SetLayout(11);
    EXPECT_FALSE(second.SharesDataWith(first));
    EXPECT_EQ(first.GetLayout(), 0);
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

    TwContentRef empty;
    empty.SetLayout(24);
    EXPECT_FALSE(empty.IsNull());
}

} // namespace

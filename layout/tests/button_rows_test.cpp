// The standard "Ok"/"Cancel" and "Close" button rows.
#include "layout/dialogs/button_rows.h"

#include "controls/basic/button.h"
#include "controls/layouts/side_layout.h"
#include "layout/tests/fake_layout_style.h"
#include "testing/string_text.h"
#include "xml/values/name_table_gui.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Builds the standard button rows in fresh test windows and checks what ends up in them.
// Constructing a row object does all the work: it creates a layout in the window, fills it with
// buttons and keeps pointers to them. The tests compare those pointers with the lists held by the
// window and the layout.
bool IsDefault(const TwControl* control) {
    return (control->GetClassFlags() & TwControl::DefaultControlFlag) != 0;
}

TEST(TwButtonRowsTest, OkRowWithAndWithoutCancel) {
    LayoutTestWindow plain;
    const TwOkCancelButtons okOnly(plain.window, false);
    // Comparing whole lists also proves that nothing else was added to the window.
    ASSERT_EQ(plain.window.GetLayouts(), (std::vector<TwLayout*>{okOnly.layout}));
    EXPECT_EQ(okOnly.layout->GetControls(), (std::vector<TwControl*>{okOnly.okButton}));
    // Without a cancel button the pointer is null, so users of the row must check it.
    EXPECT_EQ(okOnly.cancelButton, nullptr);
    EXPECT_EQ(okOnly.okButton->GetName(), TwString("okbutton"));
    EXPECT_EQ(Utf8(okOnly.okButton->GetContent().GetText()), "Ok");
    EXPECT_EQ(okOnly.okButton->GetModalValue(), TwModalValue::Ok);
    EXPECT_TRUE(IsDefault(okOnly.okButton));
    EXPECT_EQ(okOnly.okButton->GetMinClientSize().y, 20);

    LayoutTestWindow both;
    auto* earlier = new TwLayoutTop(&both.window);
    const TwOkCancelButtons row(both.window, true);
    // The new row goes behind a layout that the window already has.
    EXPECT_EQ(both.window.GetLayouts(), (std::vector<TwLayout*>{earlier, row.layout}));
    ASSERT_NE(row.cancelButton, nullptr);
    EXPECT_EQ(row.layout->GetControls(), (std::vector<TwControl*>{row.okButton, row.cancelButton}));
    EXPECT_EQ(row.cancelButton->GetName(), TwString("cancelbutton"));
    EXPECT_EQ(Utf8(row.cancelButton->GetContent().GetText()), "Cancel");
    EXPECT_EQ(row.cancelButton->GetModalValue(), TwModalValue::Cancel);
    // A row has one default button, and with both present it is Ok.
    EXPECT_FALSE(IsDefault(row.cancelButton));
    EXPECT_EQ(row.cancelButton->GetMinClientSize().y, 0) << "keeps its own minimal size";
}

TEST(TwButtonRowsTest, CloseRowHasOneDefaultCloseButton) {
    LayoutTestWindow test;
    const TwCloseButton row(test.window);
    ASSERT_EQ(test.window.GetLayouts(), (std::vector<TwLayout*>{row.layout}));
    EXPECT_EQ(row.layout->GetControls(), (std::vector<TwControl*>{row.closeButton}));
    EXPECT_EQ(row.closeButton->GetName(), TwString("closebutton"));
    EXPECT_EQ(Utf8(row.closeButton->GetContent().GetText()), "Close");
    // Close reports Cancel as its modal value although it is the default button.
    EXPECT_EQ(row.closeButton->GetModalValue(), TwModalValue::Cancel);
    EXPECT_TRUE(IsDefault(row.closeButton));
}

} // namespace

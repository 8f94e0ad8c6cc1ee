// The control tree: names, full names, the tab ring, deleting children.
#include "controls/core/control.h"

#include <gtest/gtest.h>

namespace {

TEST(TwControlTreeTest, FullNameJoinsNamesFromTheTopWindow) {
    TwControl window(nullptr, "Editor");
    auto* band = new TwControl(&window, "Band1");
    auto* gain = new TwControl(band, "Gain");
    EXPECT_EQ(gain->GetFullName(), TwString("Editor_Band1_Gain"));
    EXPECT_EQ(gain->GetFullName(3), TwString("Edi_Ban_Gai"));
}

} // namespace

// The style interface's own bodies and a tree's style attachment.
#include "controls/core/style.h"

#include "controls/tests/control_test_fixture.h"
#include "streams/path.h"
#include "streams/system_path.h"
#include "xml/xml_item.h"

#include <gtest/gtest.h>

namespace {

using TwStyleAttachmentTest = TwControlTest;

TEST_F(TwStyleAttachmentTest, BaseBodiesOfTheInterface) {
    TwStyle& base = *style;
    // The qualified name skips virtual dispatch, so the body in TwStyle itself runs even if the
    // fake style overrides it.
    EXPECT_EQ(base.TwStyle::ScaleX(17), 17);
    EXPECT_EQ(base.TwStyle::ScaleY(-3), -3);
    EXPECT_EQ(base.GetTextShadowAlpha(nullptr), 255);
    EXPECT_FALSE(base.ShowConfiguration(nullptr));
    TwXMLItem settings("settings");
    base.TwStyle::LoadSettings(settings);
    base.TwStyle::StoreSettings(settings);
    // The interface's own StoreSettings adds neither attributes nor sub-items.
    EXPECT_EQ(settings.GetAttributeCount(), 0);
    EXPECT_EQ(settings.GetSubItemCount(), 0);
    EXPECT_EQ(base.GetOwner(), windows.get());
    EXPECT_EQ(base.GetRenderer(nullptr), base.TwStyle::GetRenderer(nullptr));
}

TEST_F(TwStyleAttachmentTest, StyleFolderIsTheOverrideOrTheSharedDataFolder) {
    TwString folder;
    // No folder is set yet, so the result is built from the shared application data folder. Once
    // SetFolder has run, the given path is returned as it stands, with nothing appended.
    EXPECT_EQ(style->GetStyleFolder(folder),
              CombinePath(GetSystemPath(TwSystemPathCommonApplicationData), "TwStyles"));
    style->SetFolder("/opt/looks");
    EXPECT_EQ(style->GetStyleFolder(folder), TwString("/opt/looks"));
}

TEST_F(TwStyleAttachmentTest, ATreeWithoutStyleUsesTheDefaultStyle) {
    TwControl window(nullptr, "W");
    auto* child = new TwControl(&window, "C");
    EXPECT_EQ(child->GetStyle(), style);
}

TEST_F(TwStyleAttachmentTest, SettingTheStyleInEffectAgainDoesNothing) {
    TwControl window(nullptr, "W");
    window.SetSizeValue({50, 50});
    new TwTestControl(&window, "C", {0, 0, 9, 9});
    MakeWindow(window);
    // Set by hand as a marker. A real change of style clears it, so finding it still set below
    // shows that both calls returned without effect.
    window.GetFlags().SetMinimalSizeComputed(true);
    const auto preparedBefore = style->prepared;
    window.SetStyle(style);
    window.SetStyle(nullptr); // null is the default style as well
    EXPECT_TRUE(style->released.empty());
    EXPECT_TRUE(window.GetFlags().IsMinimalSizeComputed());
    EXPECT_EQ(style->prepared, preparedBefore);
}

TEST_F(TwStyleAttachmentTest, ANewStyleReleasesTheTreeFromTheOld) {
    TwFakeStyle other;
    TwControl window(nullptr, "W");
    window.SetSizeValue({50, 50});
    auto* child = new TwTestControl(&window, "C", {0, 0, 9, 9});
    MakeWindow(window);
    window.SetStyle(&other);
    // The parent is released before its child. The comparison also checks that neither is released
    // twice.
    EXPECT_EQ(style->released, (std::vector<const TwControl*>{&window, child}));
    EXPECT_EQ(child->GetStyle(), &other);
    // The relayout registered the tree with the new style.
    EXPECT_TRUE(child->GetFlags().IsStyleRegistered());
    EXPECT_EQ(other.prepared[child], 1);

    TwControl dialog(nullptr, "D");
    // The dialog has no parent to take a style from, so it is handed the one in effect for the
    // child.
    dialog.InheritStyle(child);
    EXPECT_EQ(dialog.GetStyle(), &other);
    // The child has no style of its own and follows the window back to the default. The dialog is
    // a separate tree and is reset by its own call below.
    window.SetStyle(nullptr);
    EXPECT_EQ(child->GetStyle(), style);
    dialog.SetStyle(nullptr);
}

TEST_F(TwStyleAttachmentTest, ANewStyleInvalidatesTheMinimalSizes) {
    TwFakeStyle other;
    TwControl window(nullptr, "W");
    window.GetFlags().SetMinimalSizeComputed(true);
    window.SetStyle(&other);
    EXPECT_FALSE(window.GetFlags().IsMinimalSizeComputed());
    window.SetStyle(nullptr);
}

TEST_F(TwStyleAttachmentTest, DetachingAnUnregisteredControlSkipsItsChildren) {
    TwControl window(nullptr, "W");
    auto* panel = new TwControl(&window, "P");
    auto* inner = new TwControl(panel, "I");
    // The child is marked as registered while its parent is not. DetachStyle stops at the
    // unregistered panel, so the child's flag survives the first call. With the panel marked as
    // well, the second call releases both, parent first.
    inner->GetFlags().SetStyleRegistered(true);
    panel->DetachStyle();
    EXPECT_TRUE(inner->GetFlags().IsStyleRegistered());
    EXPECT_TRUE(style->released.empty());
    panel->GetFlags().SetStyleRegistered(true);
    panel->DetachStyle();
    EXPECT_FALSE(inner->GetFlags().IsStyleRegistered());
    EXPECT_EQ(style->released, (std::vector<const TwControl*>{panel, inner}));
}

} // namespace

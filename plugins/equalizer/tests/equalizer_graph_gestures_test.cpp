// The equalizer's open editor: the help, cursor, scale and stored state of the band points, the
// listen info, and the band window's caption buttons and type buttons.
#include "controls/basic/button.h"
#include "controls/core/caption_button.h"
#include "controls/lists/list_box.h"
#include "controls/tests/control_test_peer.h"
#include "graphs/area_editor.h"
#include "graphs/tests/help_page.h"
#include "layout/presets/preset_window.h"
#include "layout/tests/modal_window_driver.h"
#include "layout/xml_control_loader.h"
#include "plugins/equalizer/band_window.h"
#include "plugins/equalizer/equalizer_graphs.h"
#include "plugins/equalizer/tests/equalizer_editor_fixture.h"
#include "raster/drawer_to_bitmap.h"
#include "streams/path.h"
#include "testing/string_text.h"
#include "xml/values/name_table_gui.h"
#include "xml/xml_item.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

namespace {

TEST_F(EqualizerEditorTest, HelpPageShowsTheBandPointLines) {
    ASSERT_NE(contents, nullptr);
    const std::vector<std::string> bullets = HelpPageBullets(Editor());
    // back() on an empty vector is undefined, so an empty help page has to end the test here.
    ASSERT_FALSE(bullets.empty());
    for (const std::string& bullet : bullets) {
        EXPECT_FALSE(bullet.empty()) << "the help window shows the line's text";
    }
    EXPECT_EQ(bullets.back(), "<control>Right mouse button</control> can be used to change filter "
                              "type of a band.");
}

} // namespace

namespace {

// Where the window system's pointer is, in screen coordinates.
TwPoint PointerAt() {
    return TwGetWindows()->GetWindowSystem().GetCursorPos();
}

// Drags the width handle with two moves and checks three things after each: the band's q, the real
// pointer position and the cursor shape. The press has to land on the handle and not on the point,
// or the drag would move the band instead of widening it.
TEST_F(EqualizerEditorTest, WidthDragHoldsThePointerInPlaceBehindAHollowCursor) {
    ASSERT_NE(contents, nullptr);
    BandPoint& band = PlaceHalfWidthBand();
    const TwPoint p = Bands().PixelOf(band);
    // 30 pixels right of the centre lies beyond the point's radius of 8 and within the handle's
    // reach of 58 at 100 % scale.
    const TwPoint press{p.x + 30, p.y};
    ASSERT_TRUE(Editor().SetCursorPos(press.x, press.y));
    const TwPoint anchor = PointerAt();
    // The pointer is parked away from the press once its screen position is known. The equality in
    // the loop then shows that the drag moved it back, not that it had stayed there.
    ASSERT_TRUE(Editor().SetCursorPos(0, 0));

    ASSERT_EQ(Send(Bands(), TwSystemEvent::LeftButtonDown, press), 1);
    const TwPoint away{press.x + 10, press.y};
    for (int step = 1; step <= 2; ++step) {
        EXPECT_EQ(Send(Bands(), TwSystemEvent::MouseMove, away), 1);
        // Both moves carry the same position, 10 pixels right of the press. Counted from the press
        // they add up: 0.5 + 10 steps, then 0.5 + 20 steps. Counted from the previous move, the
        // second would add nothing.
        EXPECT_NEAR(band.q, 0.5 + step * 10 * TwEqualizerBandGraph::WidthStep, 1e-12)
            << "each move counts from the held position";
        EXPECT_EQ(PointerAt(), anchor) << "the pointer is put back to the press";
        EXPECT_EQ(Bands().GetCursor(Editor(), away.x, away.y, 0), TwStdCursor::Hollow);
    }
    Send(Bands(), TwSystemEvent::LeftButtonUp, away);
    EXPECT_EQ(Bands().GetCursor(Editor(), press.x, press.y, 0), TwStdCursor::ArrowLeftRight);
}

TEST_F(EqualizerEditorTest, PointsAndHandlesFollowTheContentScale) {
    ASSERT_NE(contents, nullptr);
    PlaceBand(3, 3.0, 0.0, true);
    // Whether the point is hit pointDx to its right and its handle handleDx to its right.
    const auto hits = [&](int pointDx, int handleDx) {
        // The graph is told of the change before measuring, and the band's pixel is read afresh,
        // so the offsets refer to the scale in force at the time of the call.
        Bands().OnEditorChanged(Editor());
        const TwPoint p = Bands().PixelOf(Processor().GetBand(3));
        return std::pair{Bands().PointAt(p.x + pointDx, p.y) == 3,
                         Bands().WidthHandleAt(p.x + handleDx, p.y, nullptr) == 3};
    };
    // At 100 % the 17-pixel image gives a radius of 8, the handle reaches 50 beyond it.
    EXPECT_EQ(hits(8, 58), std::pair(true, true));
    // One pixel past both limits of 8 and 8 + 50 = 58.
    EXPECT_EQ(hits(9, 59), std::pair(false, false));
    root->SetContentScale(2.0);
    // These offsets leave some margin around the doubled limits instead of probing the exact edge:
    // 110 is inside 2 * 58 = 116 and 125 outside it. At the old scale 16 would already miss the
    // point.
    EXPECT_EQ(hits(16, 110), std::pair(true, true)) << "twice the image, twice the reach";
    EXPECT_EQ(hits(20, 125), std::pair(false, false));
}

// Saves two placed bands, overwrites them and loads them back, then loads a state with fewer
// records than bands. Records are matched to bands by their order: the first goes to band 0, the
// second to band 1.
TEST_F(EqualizerEditorTest, GraphStateStoresThePointsAndLoadsThemAsNewBands) {
    ASSERT_NE(contents, nullptr);
    PlaceBand(1, 2.5, 6.0, true, 3);
    PlaceBand(4, 3.5, -3.0, true);
    TwXMLItem state("graph");
    ASSERT_TRUE(Bands().SaveState(state));
    // Bands that were not placed get a record too, so a full state sets the whole band list.
    ASSERT_EQ(state.GetSubItemCount(), TwEqualizerBase::BandCount);
    EXPECT_EQ(Utf8(state.GetSubItem(0)->name), "point");

    // Both bands get other values first, so the checks after loading can't pass on what was left
    // in them.
    PlaceBand(1, 4.0, 0.0, false);
    PlaceBand(4, 4.0, 0.0, false);
    Bands().LoadState(state);
    EXPECT_TRUE(Processor().GetBand(1).enabled);
    EXPECT_DOUBLE_EQ(Processor().GetBand(1).x, 2.5);
    EXPECT_DOUBLE_EQ(Processor().GetBand(1).y, 6.0);
    EXPECT_EQ(Processor().GetBand(1).type, 3);
    EXPECT_DOUBLE_EQ(Processor().GetBand(4).y, -3.0);

    // Two records: the other bands come back as new, switched-off bands; values are clamped.
    TwXMLItem shorter("graph");
    shorter.AddSubItem("point")->SetAttribute("x", TwString("9"));
    shorter.AddSubItem("point")->SetAttribute("enabled", TwString("1"));
    Bands().LoadState(shorter);
    EXPECT_DOUBLE_EQ(Processor().GetBand(0).x, BandPoint::MaximumX);
    EXPECT_TRUE(Processor().GetBand(1).enabled);
    // Band 1 held y = 6.0 from the first load. Its new record has no y, so the default of 0.0
    // applies and not the earlier value.
    EXPECT_DOUBLE_EQ(Processor().GetBand(1).y, 0.0);
    // Band 4 was on at x = 3.5 after the first load and has no record now, so it must not keep
    // that state.
    EXPECT_FALSE(Processor().GetBand(4).enabled);
    EXPECT_DOUBLE_EQ(Processor().GetBand(4).x, BandPoint::MinimumX);
}

} // namespace

namespace {

// The left edge of the graph area stands for 20 Hz. D#0 is 19.445 Hz with A4 at 440 Hz, and 1200 *
// log2(20 / 19.445) is about 48.7, shown as +49 cents. E0 at 20.60 Hz is about 51 cents away, so
// D#0 is just the nearer note.
TEST_F(EqualizerEditorTest, ListenInfoShowsTheFrequencyAndItsNote) {
    ASSERT_NE(contents, nullptr);
    TwEqualizerAutoListenGraph& listen = contents->GetAutoListenGraph();
    const TwRect& area = Editor().GetGraphArea();
    Processor().SetAutoListenEnabled(false);
    ASSERT_EQ(
        Send(listen, TwSystemEvent::LeftButtonDown, {area.left, Centre().y}, TwSystemEvent::Shift),
        1);
    // The test reads the hover text after Draw and not the pixels, so a tiny bitmap will do as the
    // target.
    TwBitmap canvas;
    canvas.Create({8, 8}, false);
    TwDrawerToTwBitmap drawer(&canvas);
    listen.Draw(Editor(), drawer);
    EXPECT_EQ(Utf8(Editor().GetHoverText()), "20.0 Hz\nD#0 (+49 cents)");
    Send(listen, TwSystemEvent::LeftButtonUp, Centre());
}

} // namespace

namespace {

// What the style's caption button does when it is clicked.
void Click(TwCaptionButton& button) {
    // Fires the button's event directly with the button as its item; no mouse event or hit test is
    // involved.
    TwOnItemParams<TwCaptionButton*> params;
    params.item = &button;
    button.clickEvent.Fire(params);
}

TEST_F(EqualizerEditorTest, BandWindowCopiesAndPastesFromItsCaption) {
    ASSERT_NE(contents, nullptr);
    Processor().InitBands(true);
    PlaceBand(1, 3.25, -7.5, true, 4);
    contents->OpenBandWindow(1);
    TwEqualizerBandWindow* window = contents->GetBandWindow();
    ASSERT_NE(window, nullptr);
    const auto& caption = window->GetCaptionButtons();
    ASSERT_EQ(caption.size(), 2u);
    EXPECT_EQ(Utf8(caption[0]->name), "copy");
    EXPECT_EQ(Utf8(caption[1]->name), "paste");
    EXPECT_TRUE(caption[1]->HasFlag(TwCaptionButton::GapBefore));
    EXPECT_EQ(TwFindControlByName(*window, "copy"), nullptr) << "no button row copy";
    Click(*caption[0]);

    contents->OpenBandWindow(4);
    // Asked for again after the second open, so the test doesn't depend on the same window object
    // serving both bands.
    window = contents->GetBandWindow();
    Click(*window->GetCaptionButtons()[1]);
    // Band 4 was not placed in this test, so type 4 and -7.5 can come from band 1 through copy and
    // paste.
    EXPECT_EQ(Processor().GetBand(4).type, 4);
    EXPECT_NEAR(Processor().GetBand(4).y, -7.5, 1e-6);
}

TEST_F(EqualizerEditorTest, DoubleClickOnATypeButtonClosesTheBandWindow) {
    ASSERT_NE(contents, nullptr);
    contents->OpenBandWindow(2);
    TwEqualizerBandWindow* window = contents->GetBandWindow();
    ASSERT_NE(window, nullptr);
    ASSERT_TRUE(window->GetFlags().IsShown());
    TwButton* notch = window->GetTypeButton(8);
    TwSystemEvent event;
    event.type = TwSystemEvent::LeftDoubleClick;
    // The event position is the button's window origin plus its client corner, moved 4 pixels
    // inwards so that it falls inside the button.
    event.x = notch->GetWindowOrigin().x + notch->GetClientRect().left + 4;
    event.y = notch->GetWindowOrigin().y + notch->GetClientRect().top + 4;
    notch->DispatchEvent(event);
    // Pending events are run before the check, so a close that was queued takes effect. The window
    // pointer is read afterwards, so closing has to hide the window without destroying it.
    gui.GetWindows().ExecutePendingEvents();
    EXPECT_FALSE(window->GetFlags().IsShown());
}

} // namespace

namespace {

// Button names count from 1 and band indices from 0, so "enable5" belongs to band 4. The event is
// fired directly, with the button's address passed as an integer.
TEST_F(EqualizerEditorTest, RightClickOnAnEnableButtonOpensItsBandWindow) {
    ASSERT_NE(contents, nullptr);
    EXPECT_EQ(contents->GetBandsPanel()->GetCaptionType(), TwCaptionType::Small);
    auto* enable = dynamic_cast<TwButton*>(TwFindControlByName(*contents, "enable5"));
    ASSERT_NE(enable, nullptr);
    enable->GetRightClickEvent().Fire({nullptr, reinterpret_cast<std::intptr_t>(enable), 0, 0});
    ASSERT_NE(contents->GetBandWindow(), nullptr);
    EXPECT_EQ(contents->GetBandWindow()->GetBandIndex(), 4);
}

// OpenAreasEditor runs the window modally, so the steps are queued on the driver beforehand and
// run while that call is still in progress. The second step ends the modal loop, which lets the
// call return.
TEST_F(EqualizerEditorTest, AreasEditorRedrawsTheGraphWhileOpen) {
    ASSERT_NE(contents, nullptr);
    TwWindows& windows = gui.GetWindows();
    bool redrawn = false;
    ModalWindowDriver<TwAreasGraphEditor> driver(windows);
    driver
        .Then([&](TwAreasGraphEditor& window) {
            // Redraws still pending from opening the window are worked off before the dirty state
            // is cleared; otherwise they could be mistaken for the effect of AddArea.
            windows.ExecutePendingEvents();
            TwControlTestPeer::SetDirty(Editor(), 0);
            window.AddArea();
        })
        .Then([&](TwAreasGraphEditor& window) {
            // Read before EndModal, because closing the window could cause a redraw of its own.
            redrawn = TwControlTestPeer::GetDirty(Editor()) != 0;
            window.EndModal(1);
        })
        .Start();
    contents->OpenAreasEditor();
    EXPECT_FALSE(driver.TimedOutOnce());
    EXPECT_TRUE(redrawn) << "the added area shows on the graph before the editor closes";
}

// An areas preset loaded in the preset window of the open "Area settings" shows on the
// equalizer's graph at once, before the window closes.
TEST_F(EqualizerEditorTest, AreasPresetLoadedWhileTheEditorIsOpenRedrawsTheGraph) {
    ASSERT_NE(contents, nullptr);
    TwWindows& windows = gui.GetWindows();
    std::filesystem::path file;
    bool redrawn = false;
    std::vector<std::string> shown;
    ModalWindowDriver<TwAreasGraphEditor> driver(windows);
    driver
        .Then([&](TwAreasGraphEditor& window) {
            // Written once the window is open: with a presets file the preset menu comes first.
            file = ToNativePath(window.GetPresetManager().GetPresetsFilePath()).GetChars();
            // The temporary stream closes at the end of this statement, so the file is complete
            // before the preset window is created.
            std::ofstream(file) << R"(<TwEqualizerAreasEditorpresets><preset name="Vocals">)"
                                   R"(<Item Name="Voice" Color="FF000080"/><Item Name="Air"/>)"
                                   R"(</preset></TwEqualizerAreasEditorpresets>)";
            TwPresetWindow presets(window.GetPresetManager().GetAccess(), &window);
            windows.ExecutePendingEvents();
            TwControlTestPeer::SetDirty(Editor(), 0);
            // Selects "Vocals", the one preset in the file, as the entry that the load button acts
            // on.
            presets.GetPresetList()->SetCurrentItem(0, false);
            presets.FindPresetButton("load")->Click(0, 0);
            // Handling one event can queue another, so a single pass might stop before the load
            // has reached the graph.
            for (int round = 0; round < 10; ++round) {
                windows.ExecutePendingEvents();
            }
            redrawn = TwControlTestPeer::GetDirty(Editor()) != 0;
            // The names are collected from the graph while the editor is still open. Comparing the
            // whole list later also shows that the preset replaced the earlier areas instead of
            // adding to them.
            for (TwGraph* graph : Editor().GetGraphs()) {
                if (auto* areas = dynamic_cast<TwAreasGraph*>(graph)) {
                    for (const auto& area : areas->items) {
                        shown.push_back(Utf8(area->name));
                    }
                }
            }
            window.EndModal(1);
        })
        .Start();
    contents->OpenAreasEditor();
    // If the step that sets the path did not run, the path is empty and nothing is removed.
    std::filesystem::remove(file);
    EXPECT_FALSE(driver.TimedOutOnce());
    EXPECT_EQ(shown, (std::vector<std::string>{"Voice", "Air"}));
    EXPECT_TRUE(redrawn) << "the loaded areas show on the graph before the editor closes";
}

} // namespace

namespace {

// The fixture has already opened the editor at this point; both tags must then have a creator in
// the shared loader instance. FindCreator takes an XML item, so a bare item with the tag as its
// name is enough for the lookup.
TEST_F(EqualizerEditorTest, OpenEditorLetsLayoutsDescribeGraphControls) {
    ASSERT_NE(contents, nullptr);
    TwControl::TwXmlLoader& loader = TwControl::TwXmlLoader::Instance();
    for (const char* tag : {"grapheditor", "signalgeneratoreditor"}) {
        EXPECT_NE(loader.FindCreator(TwXMLItem(TwString(tag))), nullptr) << tag;
    }
}

} // namespace

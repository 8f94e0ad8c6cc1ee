// Tests of A-B-C-D morphing: the blend at the pad's corners and centre, the handle's start and
// drag, and the modal run's result and kept state.
#include "effect/editor/windows/morph_pad.h"

#include "controls/basic/button.h"
#include "controls/tests/synthetic_events.h"
#include "effect/editor/windows/tests/shell_test_adapter.h"
#include "layout/tests/modal_window_driver.h"
#include "layout/tests/offscreen_gui.h"
#include "platform/offscreen/window_system_offscreen.h"
#include "styles/demo/style_demo_gui.h"
#include "windows/bitmap.h"
#include "xml/store_context.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

constexpr int Gain = TwTestEffect::GainIndex;
constexpr int Steps = TwTestEffect::StepsIndex;
// Normalised gains of slots A to D.
constexpr double CornerGains[4] = {0.1, 0.3, 0.6, 0.9};

// Prepares program slots that differ in the gain alone, so a test can read the pad's position from
// a single parameter. The Mouse helper here hides the inherited one of the same name, which is why
// its body calls that one with the class name in front.
class TwMorphPadTest : public ::testing::Test, public TwSyntheticEvents {
protected:
    void SetUp() override {
        ASSERT_TRUE(adapter.Create());
        for (int slot = 0; slot < TwAudioEffectPluginToAudioPluginAdapter::ProgramSlotCount;
             ++slot) {
            // The gain is set live and then stored into the slot. Slots A to D get 0.1, 0.3, 0.6
            // and 0.9, and slots after these get 0.5.
            adapter.SetParameter(Gain, slot < 4 ? CornerGains[slot] : 0.5, 0);
            TwStoreContext storing(true, &adapter.programSlots[slot]);
            adapter.StoreSettings(storing);
        }
        // The live gain of 0.5 matches no corner, so a corner's state left behind after a capture
        // would be noticed.
        adapter.SetParameter(Gain, 0.5, 0);
        // The steps parameter is not touched in the loop, so every slot holds this same value.
        live = adapter.GetParameter(Steps);
    }

    // The pad shown at 316 x 316 content pixels above its buttons.
    void Layout(TwMorphPad& pad) {
        // Shown before it is resized and laid out, since the tests read the content and handle
        // rectangles straight afterwards.
        pad.ShowWindow();
        pad.Resize(316, 400);
        pad.UpdateLayout();
    }
    void Mouse(TwMorphPad& pad, int type, int x, int y) {
        pad.DispatchEvent(TwSyntheticEvents::Mouse(type, x, y));
    }

    OffscreenGui gui{"TwMorphPadTest"};
    TwTestAdapter adapter;
    double live = 0.0;
};

TEST_F(TwMorphPadTest, BlendAtTheCornersAndTheCentre) {
    TwMorphBlend blend;
    TwXMLItem saved;
    // Capturing goes through the slots' states, so the check below makes sure the live gain of 0.5
    // is back afterwards.
    blend.Capture(adapter, saved);
    EXPECT_NEAR(adapter.GetParameter(Gain), 0.5, 1e-9) << "the live state comes back";
    struct Case {
        double x, y, gain;
    };
    // All four corners weigh the same here: (0.1 + 0.3 + 0.6 + 0.9) / 4 = 0.475.
    const double centre = (CornerGains[0] + CornerGains[1] + CornerGains[2] + CornerGains[3]) / 4;
    // x runs from left to right and y from top to bottom, so (1, 0) is slot B and (0, 1) is slot
    // C. The centre stands last because the final check applies the same position again and
    // expects no changes.
    for (const Case c :
         {Case{0, 0, CornerGains[0]}, Case{1, 0, CornerGains[1]}, Case{0, 1, CornerGains[2]},
          Case{1, 1, CornerGains[3]}, Case{0.5, 0.5, centre}}) {
        blend.Apply(adapter, c.x, c.y);
        EXPECT_NEAR(adapter.GetParameter(Gain), c.gain, 1e-6) << c.x << ", " << c.y;
        EXPECT_NEAR(adapter.GetParameter(Steps), live, 1e-9) << "equal corners stay";
    }
    // Nothing differs any more: the sweep touches no parameter.
    EXPECT_EQ(blend.Apply(adapter, 0.5, 0.5), 0);
}

TEST_F(TwMorphPadTest, HandleStartsAtTheCurrentSlotAndFollowsTheMouse) {
    // Set before the pad is constructed, which takes its start from it: slot 1 is B, the top right
    // corner.
    adapter.currentProgramSlot = 1;
    TwMorphPad pad(nullptr, adapter);
    EXPECT_EQ(pad.GetX(), 1.0);
    EXPECT_EQ(pad.GetY(), 0.0);
    Layout(pad);
    const TwRect content = pad.GetContentRect();
    ASSERT_GT(content.right - content.left, 100);

    // A press on the handle away from its centre does not move it.
    const TwRect handle = pad.GetHandleRect();
    Mouse(pad, TwSystemEvent::LeftButtonDown, handle.left + 2, handle.top + 3);
    EXPECT_EQ(pad.GetX(), 1.0);
    EXPECT_TRUE(pad.IsDragging());
    EXPECT_TRUE(pad.HoldsCapture());
    // Dragged by the same offset to the middle of the pad.
    const int width = content.right - content.left - 15;
    const int height = content.bottom - content.top - 15;
    // Distance from the pressed point to the handle's centre, which sits at x = 1, y = 0. Adding
    // it to the target makes the centre, not the mouse, land in the middle.
    const int grabX = handle.left + 2 - (content.left + 8 + width);
    const int grabY = handle.top + 3 - (content.top + 8);
    Mouse(pad, TwSystemEvent::MouseMove, content.left + 8 + width / 2 + grabX,
          content.top + 8 + height / 2 + grabY);
    // Integer division puts the handle on a whole pixel: 150 of 301 is about 0.498, not exactly
    // one half.
    EXPECT_NEAR(pad.GetX(), (width / 2) / double(width), 1e-12);
    EXPECT_NEAR(pad.GetY(), (height / 2) / double(height), 1e-12);
    EXPECT_NEAR(adapter.GetParameter(Gain),
                TwMorphBlend::Blend(pad.GetBlend().GetCorners()[Gain], pad.GetX(), pad.GetY()),
                1e-6);
    Mouse(pad, TwSystemEvent::LeftButtonUp, 0, 0);
    EXPECT_FALSE(pad.IsDragging());
    EXPECT_FALSE(pad.HoldsCapture());

    // A press elsewhere jumps there (clamped into the pad).
    Mouse(pad, TwSystemEvent::LeftButtonDown, content.left + 1, content.bottom - 1);
    EXPECT_EQ(pad.GetX(), 0.0);
    EXPECT_EQ(pad.GetY(), 1.0);
    EXPECT_NEAR(adapter.GetParameter(Gain), CornerGains[2], 1e-6);
}

TEST_F(TwMorphPadTest, ModalRunAnswersTheButtonAndKeepsTheOpeningState) {
    for (const int button : {1, 2}) {
        ModalWindowDriver<TwMorphPad> driver(*gui.windows);
        driver
            .Then([](TwMorphPad& pad) {
                // A drag left open when the window closes gives its capture back.
                pad.DispatchEvent(TwSyntheticEvents::Mouse(TwSystemEvent::LeftButtonDown,
                                                           pad.GetContentRect().left + 1,
                                                           pad.GetContentRect().top + 1));
            })
            .Then([button](TwMorphPad& pad) {
                TwButton* chosen =
                    button == 1 ? pad.GetButtons().okButton : pad.GetButtons().cancelButton;
                // Closes the pad while the press from the first step is still held, without a
                // release in between.
                pad.EndModal(chosen->GetModalValue());
            });
        driver.Start();
        TwXMLItem kept;
        EXPECT_EQ(RunMorphPad(adapter, nullptr, kept), button);
        EXPECT_FALSE(driver.TimedOutOnce());
        // Checked for both buttons, so the opening state is handed out after OK as well as after
        // Cancel.
        EXPECT_GT(kept.GetAttributeCount() + kept.GetSubItemCount(), 0) << "state kept";
        EXPECT_EQ(gui.windows->GetTopWindows().size(), 0u);
    }
}

TEST(TwMorphPadDrawing, CornersAndHandleAreDrawnInTheStyleColours) {
    TemporaryHome home;
    TwStyleDemoGui gui(std::make_unique<TwWindowSystemOffscreen>(), 100);
    TwTestAdapter adapter;
    ASSERT_TRUE(adapter.Create());
    adapter.currentProgramSlot = 1; // the handle in the top right corner
    TwMorphPad pad(nullptr, adapter);
    pad.ShowWindow();
    pad.Resize(320, 400);
    TwBitmap shot;
    ASSERT_TRUE(pad.GetNativeWindow()->CopyWindowBitmap(shot));
    const TwRect content = pad.GetContentRect();
    const TwRect handle = pad.GetHandleRect();
    // Masks the top eight bits away, so the comparisons look at colour and ignore alpha.
    const auto pixel = [&](int x, int y) { return shot.At(x, y).ToValue() & 0xFFFFFFu; };
    // A reference pixel of the plain pad, which must stay clear of the corners, the handle and the
    // centre dot or the comparisons lose their meaning.
    const std::uint32_t empty = pixel(content.left + 40, content.top + 70);
    EXPECT_NE(pixel(content.left + 2, content.bottom - 2), empty) << "corner C";
    EXPECT_NE(pixel((handle.left + handle.right) / 2, (handle.top + handle.bottom) / 2), empty);
    EXPECT_NE(pixel((content.left + content.right) / 2, (content.top + content.bottom) / 2), empty)
        << "centre dot";
}

} // namespace

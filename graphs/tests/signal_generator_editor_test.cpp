// The signal generator editor, its advanced dialog, the viewer and the signal type menu: edits
// reach the generator's rendered values, the pages follow the mode, degenerate settings stay
// finite, and the viewer's curve and the segment shape pictures match their golden pictures.
#include "graphs/envelope/signal_generator_editor.h"

#include "controls/basic/button.h"
#include "controls/basic/static_controls.h"
#include "controls/core/caption_button.h"
#include "controls/layouts/client_layout.h"
#include "controls/layouts/grid_layout.h"
#include "controls/lists/menu.h"
#include "controls/tests/control_test_fixture.h"
#include "controls/tests/find_control.h"
#include "controls/value/tracker.h"
#include "foundation/core/exception.h"
#include "graphs/envelope/envelope_editor.h"
#include "graphs/envelope/segment_shape_icons.h"
#include "graphs/envelope/signal_generator_editor_advanced.h"
#include "graphs/graph_creators.h"
#include "graphs/tests/golden_picture.h"
#include "graphs/tests/graph_test_fixture.h"
#include "layout/tests/modal_window_driver.h"
#include "layout/tests/offscreen_gui.h"
#include "platform/offscreen/window_system_offscreen.h"
#include "raster/drawer_to_bitmap.h"
#include "styles/textured/default_style.h"
#include "testing/string_text.h"
#include "xml/xml_item.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

namespace {

// The largest |value| over one cycle; NaN when any value is not finite.
double Peak(const TwSignalGenerator& generator) {
    // Samples the phases i / TableSize, from 0 to just below 1, so every table position is visited
    // once.
    double peak = 0.0;
    for (int i = 0; i < TwSignalGenerator::TableSize; ++i) {
        const double v = generator.GetValue(static_cast<double>(i) / TwSignalGenerator::TableSize);
        // This has to be tested before std::max, which would keep the old peak when compared with
        // a NaN and so hide it.
        if (!std::isfinite(v)) {
            return std::numeric_limits<double>::quiet_NaN();
        }
        peak = std::max(peak, std::fabs(v));
    }
    return peak;
}

class TwSignalGeneratorEditorTest : public TwControlTest {
protected:
    TwSignalGeneratorEditorTest() {
        window.SetSizeValue({400, 300});
        editor->SetSizeValue({400, 300});
        // The sizes are set first, then the window is made, and the layout runs last so that tests
        // can read the positions of the controls.
        MakeWindow(window);
        window.UpdateLayout();
    }

    // The grid is the last layout of the tracker grid control. The cast is to a reference, so a
    // different layout there throws std::bad_cast and no null pointer is passed on.
    TwLayoutGrid& Grid(TwSignalGeneratorEditor& target) {
        return dynamic_cast<TwLayoutGrid&>(*target.GetTrackerGrid()->GetLayouts().back());
    }

    // The order of these members matters: the reference binds the generator, and the editor is
    // built from the reference and the window. Tests change the generator directly and expect the
    // editor to work on this same object.
    TwSignalGenerator generator;
    TwSignalGeneratorReference reference{generator};
    TwTestControl window{nullptr, "W"};
    TwSignalGeneratorEditor* editor =
        new TwSignalGeneratorEditor(&window, TwString("signaleditor"), reference, false);
};

TEST_F(TwSignalGeneratorEditorTest, HarmonicsButtonShowsTheDefaultPartialsAsASine) {
    EXPECT_TRUE(editor->GetShapeButton()->IsSwitched());
    EXPECT_TRUE(editor->GetNormalPage()->GetFlags().IsVisible());
    EXPECT_FALSE(editor->GetHarmonicsPage()->GetFlags().IsVisible());
    EXPECT_TRUE(editor->GetConvertButton()->GetFlags().IsEnabled());

    // The handlers are called directly with empty parameters, so no mouse events or posted events
    // are needed.
    editor->OnHarmonicsButton({});
    EXPECT_EQ(generator.mode, TwSignalGeneratorModeHarmonics);
    EXPECT_TRUE(editor->GetHarmonicsButton()->IsSwitched());
    EXPECT_FALSE(editor->GetShapeButton()->IsSwitched());
    EXPECT_TRUE(editor->GetHarmonicsPage()->GetFlags().IsVisible());
    EXPECT_FALSE(editor->GetNormalPage()->GetFlags().IsVisible());
    EXPECT_FALSE(editor->GetConvertButton()->GetFlags().IsEnabled())
        << "no conversion on the harmonics page";
    EXPECT_EQ(generator.harmonicCount, 16);
    EXPECT_EQ(*editor->GetMagnitudeBars().count, 16);
    // These compare addresses, not contents: the bars work directly on the generator's arrays, so
    // a dragged bar needs no copying back.
    EXPECT_EQ(editor->GetMagnitudeBars().values, generator.harmonicMagnitudes);
    EXPECT_EQ(editor->GetPhaseBars().values, generator.harmonicPhases);
    EXPECT_FALSE(editor->GetMagnitudeEditor()->HasEditorFlag(TwGraphEditor::ZoomXFlag));
    EXPECT_FALSE(editor->GetMagnitudeEditor()->HasEditorFlag(TwGraphEditor::XLabelsFlag));
    EXPECT_TRUE(editor->GetPhaseEditor()->HasEditorFlag(TwGraphEditor::YLabelsFlag));
    for (int i = 0; i < 8; ++i) {
        // The offset of 0.01 keeps the samples off the zero crossings and peaks of the sine: 0.01,
        // 0.135, 0.26 and so on.
        const double phase = i / 8.0 + 0.01;
        EXPECT_NEAR(generator.GetValue(phase), std::sin(2.0 * M_PI * phase), 2e-3) << phase;
    }

    editor->OnShapeButton({});
    EXPECT_EQ(generator.mode, TwSignalGeneratorModeNormal);
    EXPECT_TRUE(editor->GetNormalPage()->GetFlags().IsVisible());
    EXPECT_TRUE(editor->GetConvertButton()->GetFlags().IsEnabled());
}

// Each case edits through the editor and is judged by a single value of the rendered wave.
// Positions of the shape value run from 0 to 1 over 16 shapes, so 11.0 / 15.0 selects shape 11,
// the rectangle.
TEST_F(TwSignalGeneratorEditorTest, TrackersAndBarsChangeTheRenderedWave) {
    struct Case {
        const char* what;
        std::function<void()> edit;
        double phase;
        double expected;
    };
    const Case cases[] = {
        {"rectangle high half", [&] { editor->GetShapeValue().SetPosition(11.0 / 15.0); }, 0.25,
         1.0},
        {"rectangle low half", [&] { editor->GetShapeValue().SetPosition(11.0 / 15.0); }, 0.75,
         -1.0},
        {"full step depth plays the steps",
         [&] {
             // At full depth the wave is taken from the steps alone, and phase 0.05 falls within
             // the first of them, so the result is its 0.5.
             generator.steps[0] = 0.5F;
             editor->GetStepDepthValue().SetPosition(1.0);
         },
         0.05, 0.5},
        {"second harmonic doubles the frequency",
         [&] {
             // The mode must be switched first, or the partials would not be what is rendered.
             // Index 1 is the second harmonic: sin(2 * pi * 2 * 0.125) = sin(pi / 2) = 1.
             editor->OnHarmonicsButton({});
             generator.harmonicMagnitudes[0] = 0.0F;
             generator.harmonicMagnitudes[1] = 1.0F;
             editor->OnHarmonicsChanged({});
         },
         0.125, 1.0},
    };
    for (const Case& c : cases) {
        // Assigning a fresh generator restores every setting, the mode included, while the object
        // keeps its address, which the editor refers to. Refresh then brings the trackers in line,
        // so no case starts from the positions of the one before.
        TwSignalGenerator fresh;
        generator = fresh;
        generator.Update();
        editor->Refresh();
        c.edit();
        editor->OnTrackerChanged({});
        EXPECT_NEAR(generator.GetValue(c.phase), c.expected, 1e-2) << c.what;
    }
    // The values follow the generator on Refresh.
    generator.smoothness = 0.25;
    editor->Refresh();
    EXPECT_DOUBLE_EQ(editor->GetSmoothnessValue().GetPosition(), 0.25);
}

TEST_F(TwSignalGeneratorEditorTest, ConversionFillsTheSpectrumAndSwitchesPages) {
    editor->ChooseShape(static_cast<int>(TwSignalGenerator::ShapeRectangle));
    editor->OnConvertButton({});
    EXPECT_EQ(generator.mode, TwSignalGeneratorModeHarmonics);
    const float* m = generator.harmonicMagnitudes;
    // The conversion scales the spectrum: over all 64 entries the largest magnitude is 1 and the
    // smallest is 0.
    EXPECT_FLOAT_EQ(*std::max_element(m, m + 64), 1.0F);
    EXPECT_FLOAT_EQ(*std::min_element(m, m + 64), 0.0F);
    EXPECT_TRUE(editor->GetHarmonicsPage()->GetFlags().IsVisible());
    EXPECT_FALSE(editor->GetConvertButton()->GetFlags().IsEnabled());
}

TEST_F(TwSignalGeneratorEditorTest, TypeAttributeNamesAShape) {
    TwXMLItem noise(TwString("TwSignalGeneratorEditor"));
    noise.SetAttribute(TwString("type"), TwString("Noise"));
    editor->LoadFromXml(noise);
    EXPECT_EQ(generator.shapePosition, 14.0);
    EXPECT_EQ(Utf8(editor->GetShapeValue().GetDisplayText()), "Noise");

    TwXMLItem square(TwString("TwSignalGeneratorEditor"));
    square.SetAttribute(TwString("type"), TwString("Square"));
    try {
        editor->LoadFromXml(square);
        // Reached only if the unknown name was accepted. The failure is recorded without leaving
        // the test, so the check that the shape stayed at 14 still runs.
        ADD_FAILURE() << "no exception";
    } catch (const TwException& error) {
        EXPECT_EQ(Utf8(error.GetMessage()), "Invalid caption type identifier to parse (Square).");
    }
    EXPECT_EQ(generator.shapePosition, 14.0);
}

TEST_F(TwSignalGeneratorEditorTest, LayoutsCreateANarrowEditorOfAPrivateGenerator) {
    // The loader is a single shared instance, so registrations outlive this test. That is why
    // registering again has to leave the creator already found in place.
    TwControl::TwXmlLoader& loader = TwControl::TwXmlLoader::Instance();
    RegisterGraphCreators(loader);
    TwXMLItem element(TwString("TwSignalGeneratorEditor"));
    TwControl::TwXmlLoader::Creator* creator = loader.FindCreator(element);
    ASSERT_NE(creator, nullptr);
    RegisterSignalGeneratorEditorCreator(loader);
    EXPECT_EQ(loader.FindCreator(element), creator) << "a second call adds nothing";

    element.SetAttribute(TwString("type"), TwString("Noise"));
    const std::size_t before = window.GetChildren().size();
    // Create adds the new editor to the window as its last child, which is how it is found below.
    // The count is asserted first so that an older child cannot be taken for it.
    creator->Create(&window, element, false);
    ASSERT_EQ(window.GetChildren().size(), before + 1);
    auto* made = dynamic_cast<TwSignalGeneratorEditor*>(window.GetChildren().back());
    ASSERT_NE(made, nullptr);
    // An editor made from a layout has no generator passed in, so it must work on its own and
    // leave the fixture's alone.
    EXPECT_NE(&made->GetGenerator(), &generator);
    EXPECT_EQ(made->GetGenerator().shapePosition, 14.0);
    EXPECT_EQ(Grid(*made).GetColumnCount(), 3);
}

TEST_F(TwSignalGeneratorEditorTest, NarrowAndWideFormsPlaceTheTrackers) {
    // Narrow: one row each; Shape and Smoothness span two columns after their labels.
    TwLayoutGrid& narrow = Grid(*editor);
    EXPECT_EQ(narrow.GetColumnCount(), 3);
    // A null entry stands for a column covered by the control to its left. For those cells the
    // test checks the span of the cell in column 1 and compares no name.
    const char* narrowRows[][3] = {{"ShapeLabel", "Shape", nullptr},
                                   {"EnvelopeDepthLabel", "EnvelopeDepth", "edit"},
                                   {"StepDepthLabel", "StepDepth", "edit"},
                                   {"SmoothnessLabel", "Smoothness", nullptr}};
    for (int row = 0; row < 4; ++row) {
        for (int column = 0; column < 3; ++column) {
            TwControl* cell = narrow.GetCell(column, row);
            const char* expected = narrowRows[row][column];
            if (expected == nullptr) {
                EXPECT_EQ(TwLayoutGrid::GetColumnSpan(*narrow.GetCell(1, row)), 2) << row;
                continue;
            }
            ASSERT_NE(cell, nullptr) << row << "," << column;
            EXPECT_EQ(Utf8(cell->GetName()), expected) << row << "," << column;
        }
    }
    // Wide: two pairs per row, filling the five columns exactly.
    TwSignalGeneratorEditor wide(&window, TwString("wide"), reference, true);
    TwLayoutGrid& grid = Grid(wide);
    EXPECT_EQ(grid.GetColumnCount(), 5);
    // The order differs from the narrow form: Smoothness comes before StepDepth, so that the
    // trackers with an edit button stay together in the right half and the button column is filled
    // in both rows.
    const char* wideRows[][5] = {
        {"ShapeLabel", "Shape", "EnvelopeDepthLabel", "EnvelopeDepth", "edit"},
        {"SmoothnessLabel", "Smoothness", "StepDepthLabel", "StepDepth", "edit"}};
    for (int row = 0; row < 2; ++row) {
        for (int column = 0; column < 5; ++column) {
            TwControl* cell = grid.GetCell(column, row);
            ASSERT_NE(cell, nullptr) << row << "," << column;
            EXPECT_EQ(Utf8(cell->GetName()), wideRows[row][column]);
        }
    }
    EXPECT_EQ(grid.GetCell(4, 0)->GetLayoutRatio().x, 0) << "the edit buttons keep their width";
}

TEST_F(TwSignalGeneratorEditorTest, ModeButtonsFormARowAtTheLeft) {
    const TwButton* buttons[] = {editor->GetShapeButton(), editor->GetConvertButton(),
                                 editor->GetHarmonicsButton()};
    EXPECT_EQ(buttons[0]->GetWindowOrigin().x, editor->GetWindowOrigin().x);
    for (int i = 1; i < 3; ++i) {
        EXPECT_EQ(buttons[i]->GetWindowOrigin().y, buttons[0]->GetWindowOrigin().y) << i;
        // A button may start at the first pixel after its neighbour but not on it: origin + width
        // - 1 is the neighbour's last column.
        EXPECT_GT(buttons[i]->GetWindowOrigin().x,
                  buttons[i - 1]->GetWindowOrigin().x + buttons[i - 1]->GetEffectiveSize().x - 1)
            << i;
    }
    // Their own width, whatever the editor's.
    const TwButton& last = *buttons[2];
    // The editor is 400 wide here, so the whole row has to end before the middle, at 200. Buttons
    // stretched to fill the editor would fail.
    EXPECT_LT(last.GetWindowOrigin().x + last.GetEffectiveSize().x,
              editor->GetWindowOrigin().x + editor->GetEffectiveSize().x / 2);
    EXPECT_LT(buttons[0]->GetEffectiveSize().y, editor->GetEffectiveSize().y / 4);
}

TEST_F(TwSignalGeneratorEditorTest, SignalTypeMenuListsTheShapesAndChoosesOne) {
    TwMenu menu;
    TwFillSignalTypeMenu(menu);
    EXPECT_EQ(Utf8(menu.GetName()), "SignalTypeMenu");
    ASSERT_EQ(menu.GetItemCount(), TwSignalGenerator::ShapeCount);
    for (int i = 0; i < TwSignalGenerator::ShapeCount; ++i) {
        // The value of an item is the shape's index, the number that ChooseShape takes. The text
        // is only searched for the name, so it may hold more than that.
        EXPECT_EQ(menu.GetItem(i)->value, i);
        EXPECT_NE(Utf8(menu.GetItem(i)->GetText()).find(TwSignalGenerator::GetShapeName(i)),
                  std::string::npos)
            << i;
    }

    editor->OnHarmonicsButton({});
    editor->ChooseShape(static_cast<int>(TwSignalGenerator::ShapeRectangle));
    EXPECT_EQ(generator.shapePosition, 11.0);
    EXPECT_EQ(Utf8(editor->GetShapeValue().GetDisplayText()), "Rectangle");
    EXPECT_EQ(generator.mode, TwSignalGeneratorModeHarmonics) << "the mode stays";
    // An index outside the shapes is ignored, and the rectangle stays chosen.
    editor->ChooseShape(-1);
    EXPECT_EQ(generator.shapePosition, 11.0);
}

TEST_F(TwSignalGeneratorEditorTest, DegenerateSettingsRenderFiniteValues) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct Case {
        const char* what;
        std::function<void(TwSignalGenerator&)> edit;
        // A value of zero or more is compared exactly with the peak, as for the silent case.
        double peak; // -1: any finite values
    };
    // The cases cover divisions and lookups that have nothing to work on, such as no partials, no
    // steps or a spectrum of zeros, and NaN in the settings, which would otherwise spread through
    // the whole table.
    const Case cases[] = {
        {"all harmonics zero is silence",
         [](TwSignalGenerator& g) {
             g.mode = TwSignalGeneratorModeHarmonics;
             std::fill(g.harmonicMagnitudes, g.harmonicMagnitudes + 64, 0.0F);
         },
         0.0},
        {"no partials",
         [](TwSignalGenerator& g) {
             g.mode = TwSignalGeneratorModeHarmonics;
             g.harmonicCount = 0;
         },
         -1.0},
        {"non-finite partials",
         [nan](TwSignalGenerator& g) {
             g.mode = TwSignalGeneratorModeHarmonics;
             g.harmonicMagnitudes[1] = static_cast<float>(nan);
             g.harmonicPhases[0] = static_cast<float>(nan);
         },
         -1.0},
        {"empty step list at full depth",
         [](TwSignalGenerator& g) {
             g.stepCount = 0;
             g.stepDepth = 1.0;
         },
         -1.0},
        {"non-finite depths and steps",
         [nan](TwSignalGenerator& g) {
             g.shapePosition = nan;
             g.envelopeDepth = nan;
             g.stepDepth = nan;
             g.smoothness = nan;
             g.steps[0] = static_cast<float>(nan);
         },
         -1.0},
    };
    for (const Case& c : cases) {
        TwSignalGenerator fresh;
        generator = fresh;
        c.edit(generator);
        // No case calls Update itself: this handler is what renders the edited settings again,
        // also for the cases that stay in normal mode.
        editor->OnHarmonicsChanged({});
        const double peak = Peak(generator);
        // Peak answers NaN for a single bad value, so this one check covers the whole cycle.
        ASSERT_TRUE(std::isfinite(peak)) << c.what;
        if (c.peak >= 0.0) {
            EXPECT_EQ(peak, c.peak) << c.what;
        }
    }
}

TEST_F(TwSignalGeneratorEditorTest, StateCarriesTheGenerator) {
    editor->ChooseShape(3);
    TwXMLItem state(TwString("state"));
    editor->SaveState(state);
    ASSERT_NE(state.FindSubItem(TwString("value")), nullptr);
    // Another shape is chosen between saving and loading, so the 3 found afterwards can only come
    // from the saved state.
    editor->ChooseShape(9);
    editor->LoadState(state);
    EXPECT_EQ(generator.shapePosition, 3.0);
    EXPECT_EQ(editor->GetShapeValue().GetPosition(), 3.0 / 15.0);
}

TEST_F(TwSignalGeneratorEditorTest, PrivateGeneratorCopiesOnlyWhenAsked) {
    // A reference made without a generator carries one of its own. The editor does not adopt that
    // object: it starts from the default sine, or from the carried settings when copy is set.
    TwSignalGeneratorReference own;
    own.own.shapePosition = 2.0;
    own.own.Update();
    TwSignalGeneratorEditor fresh(&window, TwString("own"), own, false);
    EXPECT_NE(&fresh.GetGenerator(), &own.own);
    EXPECT_EQ(fresh.GetGenerator().shapePosition, TwSignalGenerator::ShapeSine);
    own.copy = true;
    TwSignalGeneratorEditor copied(&window, TwString("copy"), own, false);
    EXPECT_EQ(copied.GetGenerator().shapePosition, 2.0);
    // The viewer has to share the editor's generator, or edits would not show in its curve.
    EXPECT_EQ(&copied.GetViewer()->GetGenerator(), &copied.GetGenerator());
}

// The value boxes of both forms, in the shipped style at the editor's least size, hold every
// text their values show at rest (no translation table ships: the texts are the English ones).
// The shape box holds every shape name; the mixed texts shown while dragging may be cut.
TEST(TwSignalGeneratorEditorBoxes, EveryValueTextFitsItsBox) {
    // The system is registered through a plain pointer, so it must be set before any control is
    // made and cleared before this owner goes at the end of the test.
    auto windows =
        std::make_unique<TwWindows>(nullptr, std::make_unique<TwWindowSystemOffscreen>());
    TwSetWindows(windows.get());
    TwInstallDefaultStyle(*windows);
    for (const bool wide : {false, true}) {
        TwSignalGenerator generator;
        TwSignalGeneratorReference reference(generator);
        auto window = std::make_unique<TwControl>(nullptr, TwString("W"));
        window->SetControlTypeValue(TwControlType::Window);
        auto* editor =
            new TwSignalGeneratorEditor(window.get(), TwString("Generator"), reference, wide);
        (new TwLayoutVertical(window.get()))->AddControl(editor);
        TwWindowCreation creation;
        // The size of 100 x 100 is only a start. After the first layout the window is resized to
        // its minimal size, where the value boxes have the least room.
        creation.size = {100, 100};
        window->SetNativeWindow(windows->GetWindowSystem().CreateNativeWindow(creation));
        window->GetFlags().SetShown(true);
        window->GetFlags().SetRealized(true);
        window->UpdateLayout();
        window->Resize(window->GetMinimalSize().x, window->GetMinimalSize().y);

        struct Box {
            const char* name;
            int positions; // the value's texts at 0, 1 / positions, .. 1
        };
        // The number of positions is one less than the number of texts: 15 gives the 16 shape
        // names, 100 gives 101 texts, and 63 gives 64 counts.
        const Box boxes[] = {
            {"Shape", 15},       {"EnvelopeDepth", 100}, {"StepDepth", 100},
            {"Smoothness", 100}, {"Count", 63},
        };
        for (const Box& box : boxes) {
            // Count can be measured only once the harmonics page is shown and laid out. The page
            // stays on for the rest of the round, so this box has to come last in the table.
            if (TwString(box.name) == TwString("Count")) {
                editor->OnHarmonicsButton({});
                window->UpdateLayout();
            }
            auto* tracker = dynamic_cast<TwTracker*>(TwFindControlByName(*editor, box.name));
            ASSERT_NE(tracker, nullptr) << box.name;
            TwRect rect = TwEmptyRect;
            tracker->GetStyle()->GetValueButtonRect(rect, *tracker);
            const std::int32_t inside = rect.right - rect.left + 1;
            ASSERT_GT(inside, 0) << box.name << " shows its box";
            // Text is measured with the tracker's own drawer, which exists only within a draw
            // scope. That is why the native window and the shown and realized flags are set up
            // above.
            const TwDrawScope scope(*tracker);
            ASSERT_NE(scope.GetDrawer(), nullptr);
            std::int32_t widest = 0;
            std::string widestText;
            for (int step = 0; step <= box.positions; ++step) {
                // Asks for the text at a position without moving the tracker. For Shape, step 3 of
                // 15 is position 0.2, the shape with index 3.
                const TwContentRef content =
                    tracker->GetValue()->GetContentAt(static_cast<double>(step) / box.positions);
                std::int32_t x = 0;
                std::int32_t y = 0;
                content->Measure(content, *scope.GetDrawer(), x, y);
                if (x > widest) {
                    widest = x;
                    widestText = Utf8(content->text);
                }
            }
            // Two pixels must remain beside the widest text: a box 40 wide inside holds texts of
            // up to 38.
            EXPECT_LE(widest + 2, inside)
                << (wide ? "wide " : "narrow ") << box.name << ": \"" << widestText << "\"";
        }
        // The window and its editor go before the next form is built and before the window system
        // is cleared.
        window.reset();
    }
    TwSetWindows(nullptr);
}

// The viewer's curve on a 60 x 40 bitmap: Saw stays above the centre line, Full saw crosses it.
class TwSignalGeneratorViewerTest : public TwControlTest {
protected:
    // White on the black background lets CurveRows tell the curve by the red channel alone.
    static constexpr TwColor Shape{255, 255, 255, 255};

    // Draws without any window: the viewer has no parent, and DrawCurve gets a drawer on the
    // bitmap. The rectangle includes its edges, so 59 and 39 cover all of the 60 x 40 pixels.
    void Render(double shape, TwBitmap& bitmap) {
        TwSignalGenerator generator;
        generator.shapePosition = shape;
        generator.Update();
        TwSignalGeneratorReference reference(generator);
        TwSignalGeneratorViewer viewer(nullptr, TwString("Viewer"), reference);
        bitmap.Create(TwSize{60, 40}, false);
        // The whole bitmap is made opaque black first, so every bright pixel found later was drawn
        // by the viewer.
        std::fill(bitmap.GetPixels(), bitmap.GetPixels() + 60 * 40, TwColor{0, 0, 0, 255});
        TwDrawerToTwBitmap drawer(&bitmap);
        viewer.DrawCurve(drawer, TwRect{0, 0, 59, 39}, Shape);
    }
    // Rows with curve pixels (red above 150) in the columns of the cycle.
    static std::pair<int, int> CurveRows(const TwBitmap& bitmap) {
        // The start values are beyond both ends, so a picture without curve pixels returns top 40
        // and bottom -1. The left and right six columns are left out of the search.
        int top = 40;
        int bottom = -1;
        for (int y = 0; y < 40; ++y) {
            for (int x = 6; x < 54; ++x) {
                if (bitmap.At(x, y).red > 150) {
                    top = std::min(top, y);
                    bottom = std::max(bottom, y);
                }
            }
        }
        return {top, bottom};
    }
};

TEST_F(TwSignalGeneratorViewerTest, SawIsUnipolarAndFullSawCrossesTheCentre) {
    // Shape names by index: 0 "Saw" (unipolar), 3 "Full saw"... found by name.
    int saw = -1;
    int fullSaw = -1;
    for (int i = 0; i < TwSignalGenerator::ShapeCount; ++i) {
        // Each variable keeps its value unless the name matches, so it stays at -1 when the shape
        // is not found, and the assertions below stop the test before -1 is rendered.
        saw = std::string(TwSignalGenerator::GetShapeName(i)) == "Saw" ? i : saw;
        fullSaw = std::string(TwSignalGenerator::GetShapeName(i)) == "Full saw" ? i : fullSaw;
    }
    ASSERT_GE(saw, 0);
    ASSERT_GE(fullSaw, 0);
    // The centre row is 19. The saw may reach row 20, as its line has some thickness, while the
    // full saw must reach below row 24.
    const int mid = 39 / 2;
    TwBitmap bitmap;
    Render(saw, bitmap);
    const auto [sawTop, sawBottom] = CurveRows(bitmap);
    EXPECT_LE(sawBottom, mid + 1) << "unipolar: above the centre line";
    EXPECT_LE(sawTop, 6);
    Render(fullSaw, bitmap);
    const auto [fullTop, fullBottom] = CurveRows(bitmap);
    EXPECT_LT(fullTop, mid);
    EXPECT_GT(fullBottom, mid + 5);
}

TEST_F(TwSignalGeneratorViewerTest, TinyViewersDrawOnlyTheCentreLine) {
    TwSignalGenerator generator;
    TwSignalGeneratorReference reference(generator);
    TwSignalGeneratorViewer viewer(nullptr, TwString("Viewer"), reference);
    struct Case {
        TwRect rect;
        int fills;
    };
    // The margins show in these sizes: a right edge of 10 leaves one column and 9 leaves none, and
    // a bottom edge of 8 leaves no height.
    const Case cases[] = {
        {{0, 0, 10, 40}, 1}, // w = 1: one column at phase 0
        {{0, 0, 9, 40}, 0},  // w = 0
        {{0, 0, 40, 8}, 0},  // h = 0
    };
    for (const Case& c : cases) {
        TwRecordingDrawer drawer;
        viewer.DrawCurve(drawer, c.rect, Shape);
        EXPECT_EQ(static_cast<int>(drawer.fills.size()), c.fills);
        // The centre line is drawn in every case, and each filled column adds one more line.
        EXPECT_EQ(drawer.lines, 1 + c.fills);
    }
}

TEST_F(TwSignalGeneratorViewerTest, CurveMatchesItsGolden) {
    TwBitmap bitmap;
    Render(TwSignalGenerator::ShapeSine, bitmap);
    ExpectGoldenPicture(bitmap, "signal_generator_viewer");
}

TEST(TwSegmentShapeIconsTest, EveryShapeHasItsOwnPicture) {
    constexpr int w = TwSegmentShapeIconWidth;
    constexpr int h = TwSegmentShapeIconHeight;
    constexpr int cell = w + 4;
    // The strip holds all pictures side by side with a margin of 2 pixels around each, so one
    // golden picture covers every type.
    TwBitmap strip(TwSize{cell * TwEnvelopePointType::Count, h + 4}, false);
    std::fill(strip.GetPixels(), strip.GetPixels() + strip.GetWidth() * strip.GetHeight(),
              TwColor{40, 40, 40, 255});
    std::vector<std::uint64_t> hashes;
    for (int type = 0; type < TwEnvelopePointType::Count; ++type) {
        const std::shared_ptr<TwBitmap> icon = TwDrawSegmentShapeIcon(type);
        ASSERT_EQ(icon->GetWidth(), w);
        ASSERT_EQ(icon->GetHeight(), h);
        // The two smooth types share their picture: the same cubic from (0, 0) to (1, 1).
        if (type != TwEnvelopePointType::Smooth2) {
            hashes.push_back(TwHashPixels(*icon));
        }
        // Counts pixels that are more than half opaque. A curve that runs unbroken from the left
        // edge to the right has at least one in every column, so at least w in total.
        int covered = 0;
        for (int y = 0; y < h; ++y) {
            for (int x = 0; x < w; ++x) {
                const int a = icon->At(x, y).alpha;
                covered += a > 128 ? 1 : 0;
                TwColor& target = strip.At(type * cell + 2 + x, 2 + y);
                // Blends the mask as white over the grey 40 of the strip: alpha 0 stays 40, 128
                // gives 40 + 107 = 147, and 255 gives 255, so the sum always fits in a byte.
                target.red = target.green = target.blue =
                    static_cast<std::uint8_t>(40 + (215 * a) / 255);
            }
        }
        EXPECT_GE(covered, w) << TwEnvelopePointType::GetName(type) << ": a connected curve";
        const TwContentRef content = TwSegmentShapeIconContent(type);
        EXPECT_EQ(content->text, TwString(TwEnvelopePointType::GetName(type)))
            << "the selector names the shape";
        EXPECT_EQ(content->imageKind, TwContentImageMask);
        EXPECT_NE(content->keptBitmap, nullptr) << "the content keeps its picture";
    }
    // std::unique only finds equal neighbours, so the hashes must be sorted first.
    std::sort(hashes.begin(), hashes.end());
    EXPECT_EQ(std::unique(hashes.begin(), hashes.end()), hashes.end()) << "pictures differ";
    // Type numbers outside the range on either side give one and the same picture and do not fail.
    EXPECT_EQ(TwHashPixels(*TwDrawSegmentShapeIcon(-1)), TwHashPixels(*TwDrawSegmentShapeIcon(99)));
    ExpectGoldenPicture(strip, "segment_shape_icons");
}

// The advanced dialog in a modal run of the off-screen window system.
class TwSignalGeneratorAdvancedTest : public testing::Test {
protected:
    OffscreenGui gui{"TwSignalGeneratorAdvancedTest"};
};

TEST_F(TwSignalGeneratorAdvancedTest, CancelRestoresTheGeneratorAndOkKeepsTheChange) {
    TwSignalGenerator generator;
    TwSignalGeneratorReference reference(generator);
    TwWindow owner(nullptr, TwString("owner"), TwString("owner"));
    auto* editor = new TwSignalGeneratorEditor(&owner, TwString("editor"), reference, false);
    const float before = generator.GetValue(0.2);
    using Driver = ModalWindowDriver<TwSignalGeneratorEditorAdvanced>;
    // Result 2 cancels and 1 accepts. Cancel has to come first: it leaves the generator as it was,
    // so the one value read before the loop holds for both rounds.
    for (const int result : {2, 1}) {
        Driver driver(*gui.windows);
        // Starts equal to the old value, so the check that the change was applied live fails if
        // the dialog step never runs.
        float during = before;
        driver
            .Then([&](TwSignalGeneratorEditorAdvanced& dialog) {
                dialog.GetSkewTracker()->GetValue()->SetPosition(1.0);
                dialog.OnChange({});
                during = generator.GetValue(0.2);
            })
            .Then([result](TwSignalGeneratorEditorAdvanced& dialog) { dialog.EndModal(result); })
            .Start();
        // This call returns only when the dialog closes. The steps must therefore be queued on the
        // driver and started beforehand, as they run inside the modal loop.
        editor->OnAdvanced({});
        EXPECT_FALSE(driver.TimedOutOnce());
        EXPECT_NE(during, before) << "applied live";
        if (result == 2) {
            EXPECT_EQ(generator.operations.skew, 0.0);
            EXPECT_EQ(generator.GetValue(0.2), before) << "table restored";
        } else {
            EXPECT_EQ(generator.operations.skew, 1.0);
            EXPECT_EQ(generator.GetValue(0.2), during);
        }
    }
}

TEST_F(TwSignalGeneratorAdvancedTest, SubEditorsUpdateLiveAndCancelRestores) {
    TwSignalGenerator generator;
    // Full step depth without the envelope makes the wave follow the steps alone, so the value at
    // phase 0.01 is that of the first step.
    generator.stepDepth = 1.0;
    generator.envelopeDepth = 0.0;
    generator.Update();
    TwSignalGeneratorReference reference(generator);
    TwWindow owner(nullptr, TwString("owner"), TwString("owner"));
    auto* editor = new TwSignalGeneratorEditor(&owner, TwString("editor"), reference, false);
    const float before = generator.GetValue(0.01);

    // Steps: a live change reaches the table; Cancel restores values, count and table.
    ModalWindowDriver<TwStepSequencerEditor> steps(*gui.windows);
    float during = before;
    steps
        .Then([&](TwStepSequencerEditor& window) {
            EXPECT_EQ(Utf8(window.GetName()), "StepSequencerEditor");
            // The step is written straight into the generator, as a drag in the editor would do,
            // and PostNotify announces it. The notification is only posted, so the table is read
            // in the next step and not in this one.
            generator.steps[0] = -0.75F;
            window.PostNotify();
        })
        .Then([&](TwStepSequencerEditor& window) {
            during = generator.GetValue(0.01);
            window.OnCancel({});
            window.EndModal(2);
        })
        .Start();
    editor->OnEditSteps({});
    EXPECT_FALSE(steps.TimedOutOnce());
    EXPECT_NEAR(during, -0.75F, 1e-3) << "applied live";
    EXPECT_EQ(generator.steps[0], 1.0F) << "restored";
    EXPECT_EQ(generator.GetValue(0.01), before);

    // Custom shape: an OK run keeps the drawn envelope (a ramp from -1 to 1) in the table.
    generator.stepDepth = 0.0;
    generator.envelopeDepth = 1.0;
    editor->Refresh();
    ModalWindowDriver<TwEnvelopeEditor> shape(*gui.windows);
    shape
        .Then([&](TwEnvelopeEditor& window) {
            EXPECT_EQ(Utf8(window.GetName()), "signalenvelopeeditor");
            // The graph has to use the generator's own lock, since it edits an envelope that
            // belongs to the generator.
            EXPECT_EQ(window.GetGraph().GetLock(), &generator.GetLock());
            TwEnvelope& envelope = generator.envelope;
            envelope.Clear();
            // Two points make the ramp -1 + 2 * phase, which is 0.5 at the phase 0.75 checked
            // below. No notification is posted here, so the table has to be rendered by the time
            // the accepted run returns.
            envelope.AddPoint(
                TwEnvelopePoint(0.0, -1.0, TwEnvelopePoint::LoadFlags, TwEnvelopePointType::Mode1));
            envelope.AddPoint(TwEnvelopePoint(1.0, 1.0));
            window.EndModal(1);
        })
        .Start();
    editor->OnEditEnvelope({});
    EXPECT_FALSE(shape.TimedOutOnce());
    EXPECT_NEAR(generator.GetValue(0.75), 0.5, 1e-2) << "the drawn ramp";
}

TEST_F(TwSignalGeneratorAdvancedTest, TrackersAreBoundToTheOperations) {
    TwSignalGenerator generator;
    TwSignalGeneratorEditorAdvanced dialog(generator);
    int changes = 0;
    struct Counter : TwEventTarget {
        int* count;
        void On(const TwOnNotifyParams&) { ++*count; }
    } counter;
    // The pointer has no initial value, so it must be set before the handler is attached and can
    // be called.
    counter.count = &changes;
    dialog.changed.AddHandler(&counter, &Counter::On);

    // The trackers are numbered by harmonic from 2 on while the arrays start at 0: tracker 3
    // belongs to index 1, and phase tracker 2 below to index 0. The position range 0 to 1 stands
    // for amplitudes from -1 upwards.
    dialog.GetAmplitudeTracker(3)->GetValue()->SetPosition(0.0); // -1
    EXPECT_EQ(generator.operations.harmonicAmplitudes[1], -1.0);
    EXPECT_EQ(Utf8(dialog.GetPhaseTracker(8)->GetName()), "8phase");
    // Written behind the dialog's back: the tracker's text follows at once because it reads the
    // same cell. A phase of 1.0 is shown as 360.
    generator.operations.harmonicPhases[0] = 1.0;
    EXPECT_NE(Utf8(dialog.GetPhaseTracker(2)->GetValue()->GetDisplayText()).find("360"),
              std::string::npos);

    // Switching the shape transformation off and on keeps its drawn envelope.
    const int points = generator.operations.shapeTransform.GetPointCount();
    *dialog.GetShapeEnabledButton()->toggle = 1;
    // The toggle is set by hand, because calling the handler directly does not flip it as a real
    // click would.
    dialog.OnEnabledClick({});
    EXPECT_TRUE(generator.operations.shapeTransformEnabled);
    EXPECT_FALSE(generator.operations.amplitudeTransformEnabled);
    *dialog.GetShapeEnabledButton()->toggle = 0;
    dialog.OnEnabledClick({});
    EXPECT_FALSE(generator.operations.shapeTransformEnabled);
    EXPECT_EQ(generator.operations.shapeTransform.GetPointCount(), points);
    // The two calls of OnEnabledClick account for both changes, so setting the tracker position
    // above raised none.
    EXPECT_EQ(changes, 2);
}

} // namespace

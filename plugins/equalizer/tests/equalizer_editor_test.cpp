// The equalizer's editor headless: the band points under the mouse and the wheel, the response
// curve against the sections' own responses, auto-listen, the band list and reset.
#include "controls/basic/button.h"
#include "controls/basic/check_box.h"
#include "controls/basic/control_value.h"
#include "controls/core/caption_button.h"
#include "controls/core/style.h"
#include "controls/layouts/grid_layout.h"
#include "controls/stml/document.h"
#include "controls/stml/paragraph.h"
#include "controls/stml/table.h"
#include "controls/tests/find_control.h"
#include "controls/value/knob.h"
#include "controls/value/tracker.h"
#include "controls/value/value_entry.h"
#include "effect/adapter/deliverables.h"
#include "effect/adapter/tarvelwork_audio_effect_plugin.h"
#include "effect/editor/tests/headless_editor_gui.h"
#include "foundation/string/conversion.h"
#include "foundation/text/translator.h"
#include "graphs/analyzer/analyzer_graph_editor.h"
#include "graphs/analyzer/analyzer_settings_window.h"
#include "graphs/graph_editor.h"
#include "plugin/plugin.h"
#include "plugins/equalizer/band_clipboard.h"
#include "plugins/equalizer/band_point_images.h"
#include "plugins/equalizer/band_type_images.h"
#include "plugins/equalizer/band_window.h"
#include "plugins/equalizer/equalizer_audio_effect_plugin.h"
#include "plugins/equalizer/equalizer_editor.h"
#include "plugins/equalizer/tests/equalizer_editor_fixture.h"
#include "testing/hosts/test_home.h"
#include "testing/recording_host_adapter.h"
#include "testing/string_text.h"
#include "windows/module.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <memory>
#include <numbers>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace {

// The button's text, or the markup of its rich text.
TwString ContentText(TwButton& button) {
    // Rich text takes precedence, and its source still holds the tags. Tests that look for a slope
    // such as "24 dB/oct" therefore search with find instead of comparing the whole string.
    const TwContentRef& content = button.GetContent();
    return content->richText != nullptr ? content->richText->GetSource() : content.GetText();
}

// Hit testing depends on three things checked here in turn: an enabled point beats a disabled one,
// a disabled one is still found when alone, and the width handles exist beside the point. Each
// step moves bands directly through the processor and asks again at a pixel computed earlier.
TEST_F(EqualizerEditorTest, GraphEditorShowsTheBandsAndAnEnabledPointWinsTheHit) {
    ASSERT_NE(contents, nullptr);
    EXPECT_TRUE(effect->IsEditorOpen());
    ASSERT_FALSE(Editor().GetGraphArea().IsEmpty());
    Bands().OnEditorChanged(Editor());
    for (int i = 0; i < TwEqualizerBase::BandCount; ++i) {
        // Parks the bands, disabled, in the corner of lowest frequency and lowest gain, so that
        // none of them lies under the pixels probed below.
        PlaceBand(i, BandPoint::MinimumX, BandPoint::MinimumGain, false);
    }
    // Two points on the same pixel: the enabled one wins over a disabled one before it.
    PlaceBand(1, 3.0, 0.0, false);
    // The enabled band has the higher index. A search that simply returned the first match would
    // answer 1, so the expected 2 shows that being enabled counts for more than order.
    PlaceBand(2, 3.0, 0.0, true);
    const TwPoint p = Bands().PixelOf(Processor().GetBand(2));
    EXPECT_EQ(Bands().PointAt(p.x, p.y), 2);
    // The image test further down finds a point 8 pixels away and misses it at 9, so 20 pixels is
    // clearly outside.
    EXPECT_EQ(Bands().PointAt(p.x + 20, p.y), -1);
    // Disabled points can still be hit when nothing enabled is there.
    PlaceBand(2, 2.0, 0.0, true);
    // p still is the pixel of x 3.0. Band 2 has just moved to x 2.0, which leaves the disabled
    // band 1 alone there.
    EXPECT_EQ(Bands().PointAt(p.x, p.y), 1);
    // The width handle reaches 50 pixels beyond the radius, on enabled bands with a width only.
    PlaceBand(1, 2.0, 12.0, true, 0);
    // Band 1 now shares x 2.0 with the enabled band 2 but stands 12 dB above it, so the probes
    // along h.y concern band 1.
    const TwPoint h = Bands().PixelOf(Processor().GetBand(1));
    bool left = false;
    // With a point radius of about 8 pixels the handle ends near 58. A probe at 40 is past the
    // point and inside the handle, and the one at 80 is past both.
    EXPECT_EQ(Bands().WidthHandleAt(h.x - 40, h.y, &left), 1);
    EXPECT_TRUE(left);
    EXPECT_EQ(Bands().WidthHandleAt(h.x + 40, h.y, &left), 1);
    EXPECT_FALSE(left);
    EXPECT_EQ(Bands().WidthHandleAt(h.x + 80, h.y, nullptr), -1);
    Processor().GetBand(1).type = 5; // 6 dB/oct low-pass: no width
    // The type was written straight into the band, without any refresh, so the handle test has to
    // read the band's current type on each call.
    EXPECT_EQ(Bands().WidthHandleAt(h.x - 40, h.y, nullptr), -1);
}

// Each case is one complete drag of band 3: press, one move with the case's modifiers, release.
// Shift holds the frequency, Alt holds the gain, and Control makes the same mouse path change the
// values in finer steps.
TEST_F(EqualizerEditorTest, DragsMoveFrequencyAndGainByTheModifiers) {
    ASSERT_NE(contents, nullptr);
    struct Case {
        std::uint8_t modifiers;
        bool xMoves;
        bool yMoves;
        // Selects how the result is checked: fine drags against an exact value per pixel, the
        // others against the pixel under the pointer.
        bool fine;
    };
    const Case cases[] = {
        {0, true, true, false},
        {TwSystemEvent::Shift, false, true, false},
        {TwSystemEvent::Alt, true, false, false},
        {TwSystemEvent::Shift | TwSystemEvent::Alt, false, false, false},
        {TwSystemEvent::Control, true, true, true},
        {TwSystemEvent::Control | TwSystemEvent::Shift, false, true, true},
    };
    constexpr int Dx = 30;
    // Pixel rows grow downwards, so a negative Dy moves up and must raise the gain. The fine check
    // below negates Dy for the same reason.
    constexpr int Dy = -20;
    for (const Case& c : cases) {
        // The cases share band 3, so it is put back to 1 kHz and 0 dB before each one. Otherwise a
        // drag would start where the previous case ended.
        PlaceBand(3, 3.0, 0.0, true);
        Bands().OnEditorChanged(Editor());
        const TwPoint p = Bands().PixelOf(Processor().GetBand(3));
        ASSERT_EQ(Send(Bands(), TwSystemEvent::LeftButtonDown, p), 1);
        // Listening to the band begins with the press, before any movement. The release below must
        // bring it back to -1, which means no band.
        EXPECT_EQ(Processor().GetListenBand(), 3);
        EXPECT_EQ(Send(Bands(), TwSystemEvent::MouseMove, {p.x + Dx, p.y + Dy}, c.modifiers), 1);
        const BandPoint& band = Processor().GetBand(3);
        if (c.fine) {
            // A fine drag moves the band by 0.0005 of the axis per pixel: 30 pixels give 30 *
            // 0.0005 * 3.0 = 0.045 decades, and 20 pixels up give 20 * 0.0005 * 48.0 = 0.48 dB.
            EXPECT_NEAR(band.x, 3.0 + (c.xMoves ? Dx * 0.0005 * 3.0 : 0.0), 1e-9);
            EXPECT_NEAR(band.y, c.yMoves ? -Dy * 0.0005 * 48.0 : 0.0, 1e-9);
        } else {
            const TwPoint moved = Bands().PixelOf(band);
            // The values pass through whole pixels and back, so the point may land one pixel
            // beside the pointer.
            EXPECT_NEAR(moved.x, c.xMoves ? p.x + Dx : p.x, 1) << int(c.modifiers);
            EXPECT_NEAR(moved.y, c.yMoves ? p.y + Dy : p.y, 1) << int(c.modifiers);
            // Compared exactly on purpose: a held axis must keep its value bit for bit. Being
            // converted to a pixel and back would already change it slightly, and the one-pixel
            // tolerance above would not notice.
            EXPECT_EQ(band.x == 3.0, !c.xMoves);
            EXPECT_EQ(band.y == 0.0, !c.yMoves);
        }
        EXPECT_EQ(Send(Bands(), TwSystemEvent::LeftButtonUp, {p.x + Dx, p.y + Dy}), 1);
        EXPECT_EQ(Processor().GetListenBand(), -1);
        EXPECT_EQ(Bands().GetDraggedPoint(), -1);
    }
    // A drag far beyond the area keeps the band in its ranges.
    PlaceBand(3, 3.0, 0.0, true);
    const TwPoint p = Bands().PixelOf(Processor().GetBand(3));
    Send(Bands(), TwSystemEvent::LeftButtonDown, p);
    Send(Bands(), TwSystemEvent::MouseMove, {p.x + 5000, p.y - 5000});
    Send(Bands(), TwSystemEvent::LeftButtonUp, {p.x + 5000, p.y - 5000});
    // The band ends exactly on the limit, since a value beyond it is replaced by the limit itself.
    EXPECT_DOUBLE_EQ(Processor().GetBand(3).x, BandPoint::MaximumX);
    EXPECT_DOUBLE_EQ(Processor().GetBand(3).y, BandPoint::MaximumGain);
}

// Covers both ways of changing the width: dragging a handle, where the distance from the press
// counts, and turning the wheel over the point, where each notch adds a fixed step.
TEST_F(EqualizerEditorTest, WidthHandleAndWheelChangeTheWidthWithinItsRange) {
    ASSERT_NE(contents, nullptr);
    // A reference to the processor's own band, so the changes made by the events below show in
    // band.q directly. The fixture leaves q at 0.5.
    BandPoint& band = PlaceHalfWidthBand();
    const TwPoint p = Bands().PixelOf(band);
    // Either handle pulled away from the point widens the band.
    ASSERT_EQ(Send(Bands(), TwSystemEvent::LeftButtonDown, {p.x - 30, p.y}), 1);
    Send(Bands(), TwSystemEvent::MouseMove, {p.x - 40, p.y});
    // The press at 30 pixels changes nothing by itself. Only the 10 pixels moved since then count:
    // 10 * 0.005 = 0.05, so q becomes 0.55.
    EXPECT_NEAR(band.q, 0.5 + 10 * 0.005, 1e-12);
    Send(Bands(), TwSystemEvent::LeftButtonUp, {p.x - 40, p.y});
    ASSERT_EQ(Send(Bands(), TwSystemEvent::LeftButtonDown, {p.x + 30, p.y}), 1);
    Send(Bands(), TwSystemEvent::MouseMove, {p.x + 40, p.y}, TwSystemEvent::Control);
    // Continues from the 0.55 left by the first drag. With Control a pixel is worth a tenth as
    // much, so 10 pixels add 0.005 and q ends at 0.555.
    EXPECT_NEAR(band.q, 0.55 + 10 * 0.0005, 1e-12);
    Send(Bands(), TwSystemEvent::LeftButtonUp, {p.x + 40, p.y});

    // One turn of the wheel over the point: the width before it, the turn, the keys held, and the
    // width it must leave.
    struct Wheel {
        double start;
        int delta;
        std::uint8_t modifiers;
        double expected;
    };
    // A delta of 120 is worth 0.025, or 0.0005 with Control. The last two cases cross the limits:
    // 0.99 + 0.05 stops at 1.0, and 0.01 - 0.05 stops at 0.0.
    const Wheel wheels[] = {
        {0.5, 120, 0, 0.525}, {0.5, -240, 0, 0.45}, {0.5, 120, TwSystemEvent::Control, 0.5005},
        {0.99, 240, 0, 1.0},  {0.01, -240, 0, 0.0},
    };
    for (const Wheel& w : wheels) {
        // Sets the start width directly, so that the cases do not build on each other.
        band.q = w.start;
        EXPECT_EQ(Send(Bands(), TwSystemEvent::Wheel, p, w.modifiers, w.delta), 1);
        EXPECT_NEAR(band.q, w.expected, 1e-12) << w.start << " " << w.delta;
    }
    // The wheel over empty space is left to the editor's zoom.
    EXPECT_EQ(Send(Bands(), TwSystemEvent::Wheel, {p.x, p.y - 100}, 0, 120), 0);
}

// A double-click on a point switches that band. On empty space it fetches the disabled band
// nearest in frequency, enables it under the pointer and starts dragging it.
TEST_F(EqualizerEditorTest, DoubleClicksToggleAndBringTheNearestDisabledBandToThePointer) {
    ASSERT_NE(contents, nullptr);
    Bands().OnEditorChanged(Editor());
    for (int i = 0; i < TwEqualizerBase::BandCount; ++i) {
        // Places the bands at x 1.5, 2.0, 2.5, 3.0, 3.5 and 4.0, with bands 2 and 4 off as the two
        // candidates for being fetched.
        PlaceBand(i, 1.5 + 0.5 * i, 0.0, i != 2 && i != 4);
    }
    const TwPoint p = Bands().PixelOf(Processor().GetBand(1));
    EXPECT_EQ(Send(Bands(), TwSystemEvent::LeftDoubleClick, p), 1);
    EXPECT_FALSE(Processor().GetBand(1).enabled);
    // Empty space nearer to band 4 (x 3.5) than to band 2 (x 2.5) or band 1 (now off, x 2.0).
    Processor().GetBand(1).enabled = true;
    const TwPoint near4 = Bands().PixelOf(Processor().GetBand(4));
    // Sixty pixels above the centre, so the click misses the points. On band 4's own point it
    // would just switch the band on where it is, and the move to the pointer would go untested.
    const TwPoint target{near4.x - 3, Centre().y - 60};
    EXPECT_EQ(Send(Bands(), TwSystemEvent::LeftDoubleClick, target), 1);
    const BandPoint& band = Processor().GetBand(4);
    EXPECT_TRUE(band.enabled);
    EXPECT_NEAR(Bands().PixelOf(band).x, target.x, 1);
    // The double-click itself leaves band 4 held, so the move below drags it without another
    // press. The release then ends the drag.
    EXPECT_EQ(Bands().GetDraggedPoint(), 4);
    Send(Bands(), TwSystemEvent::MouseMove, {target.x + 10, target.y});
    EXPECT_NEAR(Bands().PixelOf(band).x, target.x + 10, 1);
    Send(Bands(), TwSystemEvent::LeftButtonUp, {target.x + 10, target.y});
    // All six on: a double-click on empty space changes nothing.
    for (int i = 0; i < TwEqualizerBase::BandCount; ++i) {
        Processor().GetBand(i).enabled = true;
    }
    // With no disabled band left there is nothing to fetch, so the click is not taken.
    EXPECT_EQ(Send(Bands(), TwSystemEvent::LeftDoubleClick, {Centre().x, Centre().y + 90}), 0);
}

// The window opens on the release, and only if the press was on the same point. The test first
// presses on band 1 and releases on band 3, then does both on band 3.
TEST_F(EqualizerEditorTest, RightClickOnTheSamePointOpensItsWindow) {
    ASSERT_NE(contents, nullptr);
    Bands().OnEditorChanged(Editor());
    PlaceBand(1, 2.0, 0.0, true);
    PlaceBand(3, 3.0, 0.0, true);
    int opened = -1;
    // The handler just notes the band's index instead of opening a window. Since opened starts at
    // -1, an unwanted call for band 0 would show as well.
    contents->SetOpenBandWindowHandler([&](int band) { opened = band; });
    const TwPoint a = Bands().PixelOf(Processor().GetBand(1));
    const TwPoint b = Bands().PixelOf(Processor().GetBand(3));
    EXPECT_EQ(Send(Bands(), TwSystemEvent::RightButtonDown, a), 1);
    // The press on band 1 was taken, but the release over band 3 does not complete it, so it
    // returns 0 and the handler stays uncalled.
    EXPECT_EQ(Send(Bands(), TwSystemEvent::RightButtonUp, b), 0);
    EXPECT_EQ(opened, -1);
    EXPECT_EQ(Send(Bands(), TwSystemEvent::RightButtonDown, b), 1);
    EXPECT_EQ(Send(Bands(), TwSystemEvent::RightButtonUp, b), 1);
    EXPECT_EQ(opened, 3);
}

// The response of one section straight from its taps, for the curve to be checked against.
double SectionDb(const TwEqualizerBase::Section& s, double hertz, double rate) {
    // The point on the unit circle for this frequency. At a quarter of the sample rate the angle
    // is pi / 2 and z is i.
    const std::complex<double> z = std::exp(std::complex<double>(0.0, 2.0 * M_PI * hertz / rate));
    // The transfer function with numerator and denominator multiplied by z squared. The section
    // keeps its feedback taps with their signs already turned, so they are subtracted here where
    // the textbook form adds a1 and a2.
    const std::complex<double> h =
        (s.b0 * z * z + s.b1 * z + s.b2) / (z * z - s.minusA1 * z - s.minusA2);
    // Amplitude to decibels: a magnitude of 2 gives about 6.02 dB.
    return 20.0 * std::log10(std::abs(h));
}

// Pins down how the editor is put together: which analyzer it shows, the order of its buttons, the
// order in which the graphs are drawn, and the ranges of its axes.
TEST_F(EqualizerEditorTest, GraphIsTheAnalyzersWithTheEqualizerOverItAndOneButtonRow) {
    ASSERT_NE(contents, nullptr);
    TwAnalyzerGraphEditor& editor = contents->GetGraphEditor();
    EXPECT_EQ(Utf8(editor.GetName()), "Graph");
    // Compares addresses, so the editor must work on the effect's own analyzer and not on a copy.
    // The next check is the link in the other direction.
    EXPECT_EQ(&editor.GetAnalyzer(), &effect->GetAnalyzer());
    EXPECT_EQ(effect->GetAnalyzer().graphEditor.load(), &editor);
    EXPECT_TRUE(editor.OpensFullSettings());
    // The buttons along the graph's top: the equalizer's two, then the analyzer's without the
    // side-chain input.
    std::vector<std::string> names;
    // Keeps the order of the children and skips those that are not buttons, so the comparison
    // below tests the order of the row as well as its names.
    for (TwControl* child : editor.GetChildren()) {
        if (dynamic_cast<TwButton*>(child) != nullptr) {
            names.push_back(Utf8(child->GetName()));
        }
    }
    const std::vector<std::string> expected = {"Areas",    "AutoListen", "Analyzer", "Sonogram",
                                               "Settings", "Pre",        "Pause",    "Normalize",
                                               "Reset",    "Copy",       "Paste"};
    EXPECT_EQ(names, expected);
    // The analyzer's graphs come first; the band points, the curve and the areas draw over them.
    const std::vector<TwGraph*>& graphs = editor.GetGraphs();
    // The position in drawing order. A graph that is not in the list yields the list's size, which
    // would pass the "draws later" check, so a separate check makes sure that the band points are
    // really in it.
    const auto at = [&](TwGraph* graph) {
        return std::find(graphs.begin(), graphs.end(), graph) - graphs.begin();
    };
    EXPECT_LT(at(&editor.GetSonogram()), at(&Bands()));
    EXPECT_LT(at(&Bands()), static_cast<long>(graphs.size()));
    EXPECT_TRUE(Bands().HasGraphFlag(TwGraph::OnTopFlag));
    // One response curve per channel after auto-listen; the channels share the sections, so
    // only channel 0's is drawn.
    for (int channel = 0; channel < TwEqualizerResponseGraph::ChannelCount; ++channel) {
        TwEqualizerResponseGraph& curve = contents->GetResponseGraph(channel);
        EXPECT_EQ(curve.GetChannel(), channel);
        // The curves must directly follow the auto-listen graph, in channel order: channel 0 one
        // place after it, channel 1 two places after it.
        EXPECT_EQ(at(&curve), at(&contents->GetAutoListenGraph()) + 1 + channel);
        EXPECT_TRUE(curve.HasGraphFlag(TwGraph::OnTopFlag)) << channel;
        EXPECT_EQ(curve.HasGraphFlag(TwGraph::VisibleFlag), channel == 0) << channel;
    }
    EXPECT_FALSE(editor.GetCurve(0, false).HasGraphFlag(TwGraph::OnTopFlag));
    // The axes share their limits with the bands, so a band at the end of its range lies on the
    // edge of the graph and can still be reached.
    EXPECT_DOUBLE_EQ(editor.GetXMin(), BandPoint::MinimumX);
    EXPECT_DOUBLE_EQ(editor.GetYMax(), BandPoint::MaximumGain);
    // Reset is a caption button of the collapsed band list.
    ASSERT_EQ(contents->GetBandsPanel()->GetCaptionButtons().size(), 1u);
    EXPECT_EQ(Utf8(contents->GetBandsPanel()->GetCaptionButtons()[0]->name), "Reset");
    EXPECT_TRUE(contents->GetBandsPanel()->IsCollapsed());
}

// A 1 kHz sine through the plug-in: the analyzer's curve peaks there, and band 4 cutting
// 1 kHz shows in the output's analysis but not in the input's ("Pre").
TEST_F(EqualizerEditorTest, AnalyzerCurveShowsTheEqualizersInputOrOutput) {
    ASSERT_NE(contents, nullptr);
    TwSpectralAnalyzerAdvanced& analyzer = effect->GetAnalyzer();
    TwAnalyzerGraphEditor& editor = contents->GetGraphEditor();
    adapter->SetEditorVisible(true);
    analyzer.enabled = true;
    analyzer.normalize = false;
    editor.OnEnable();
    Processor().InitBands(true);
    PlaceBand(3, std::log10(1000.0), BandPoint::MinimumGain, true);
    // The band was written directly, so the processor is updated before any audio runs through its
    // sections.
    Processor().Update();

    constexpr int Frames = 512;
    std::vector<float> left(Frames);
    std::vector<float> right(Frames);
    std::vector<float> outLeft(Frames);
    std::vector<float> outRight(Frames);
    // The slots after the first two are null, because the rest of the array is zero-initialised.
    float* inputs[TwMaxChannelSlots] = {left.data(), right.data()};
    float* outputs[TwMaxChannelSlots] = {outLeft.data(), outRight.data()};
    // The sample number runs on through all blocks and both measurements, so the sine never jumps
    // in phase. At 48 kHz a cycle takes 48 samples and a block of 512 ends inside one. Starting
    // again at zero for each block would click and spread the spectrum.
    long long n = 0;
    // Feeds half a second of the sine and returns the largest value of the curve with the
    // frequency where it lies. pre selects the analysis of the equalizer's input instead of its
    // output.
    const auto measure = [&](bool pre) {
        analyzer.pre = pre;
        // Comes after the source is switched and before the first block, so that each measurement
        // starts afresh.
        editor.OnReset();
        // The block count is rounded down: at 48 kHz, 24000 / 512 is 46.9, which gives 46 blocks.
        for (int block = 0; block < static_cast<int>(0.5 * SampleRate / Frames); ++block) {
            for (int i = 0; i < Frames; ++i) {
                left[i] = right[i] = static_cast<float>(
                    0.5 * std::sin(2.0 * std::numbers::pi * 1000.0 * n++ / SampleRate));
            }
            plugin->ProcessAudio(TwAudioBlock(inputs, outputs, Frames, plugin->GetBlockLayout()),
                                 true);
            // Drained after each block, so the analysis has caught up by the time the curve is
            // measured and the feed need not hold the whole half second.
            effect->GetAnalysisFeed().Drain();
        }
        TwAnalyzerCurveGraph& curve = editor.GetCurve(0, false);
        // The curve is measured before its raw values are read, so that both describe the same
        // state.
        const float largest = curve.Measure();
        const float* raw = curve.GetRawValues();
        const int peak = static_cast<int>(std::max_element(raw, raw + 1024) - raw);
        // The 1024 points span three decades from MinimumX. With 20 Hz at the left edge, 1 kHz
        // falls between points 579 and 580, and point 579 stands for about 998 Hz. Neighbouring
        // points differ by about 0.7 percent, well inside the tolerance of 60 Hz.
        return std::pair{largest, std::pow(10.0, BandPoint::MinimumX + 3.0 * peak / 1023.0)};
    };
    const auto [input, inputPeak] = measure(true);
    EXPECT_NEAR(inputPeak, 1000.0, 60.0);
    const auto [output, outputPeak] = measure(false);
    EXPECT_GT(input, 0.0f);
    // At -12 dB the output's peak is about a quarter of the input's, so the cut must be far larger
    // than any ripple between two measurements.
    EXPECT_LT(20.0 * std::log10(output / input), -12.0) << "the cut of band 4 is analysed";
    (void)outputPeak;
}

// Checks the drawn curve against a separate calculation: a section is set up with the band's
// parameters, its response is computed from the taps, and the two are compared across the whole
// frequency axis for each band type.
TEST_F(EqualizerEditorTest, ResponseCurveFollowsEveryBandType) {
    ASSERT_NE(contents, nullptr);
    for (int type = 0; type < BandTypeCount; ++type) {
        for (int i = 0; i < TwEqualizerBase::BandCount; ++i) {
            // Turns the other bands off, so that the curve shows the response of band 2 alone.
            Processor().GetBand(i).enabled = false;
        }
        PlaceBand(2, std::log10(1000.0), 9.0, true, type);
        // Without harmonics the active sections are all copies of the band's own filter, which the
        // multiplication by count below relies on.
        Processor().GetBand(2).harmonicsDepth = 0.0;
        Processor().Update();
        TwEqualizerResponseGraph& curve = contents->GetResponseGraph();
        // The curve answers from its snapshot, so this has to follow the processor's update.
        // Earlier, it would still show the previous type.
        curve.TakeSnapshot();
        TwEqualizerBase::Section section;
        // GetRealQ turns the band's q, which runs from 0 to 1, into the quality factor that the
        // section takes.
        section.SetParameters(type, 9.0, 1000.0, SampleRate, Processor().GetBand(2).GetRealQ());
        const int count = Processor().GetActiveSectionCount();
        // With no section the expected value would be 0 dB everywhere, and the comparison would no
        // longer test the type.
        ASSERT_GE(count, 1);
        for (int k = 0; k < 30; ++k) {
            // Dividing by 29 puts the 30 points on both ends of the axis: k 0 is MinimumX and k 29
            // is MaximumX.
            const double x =
                BandPoint::MinimumX + (BandPoint::MaximumX - BandPoint::MinimumX) * k / 29.0;
            // Sections in series multiply their responses, so their decibels add: two equal
            // sections at -3 dB make -6 dB.
            const double expected = count * SectionDb(section, std::pow(10.0, x), SampleRate);
            EXPECT_NEAR(curve.GetValue(x), expected, 0.05) << "type " << type << " k " << k;
        }
        if (BandTypeHasGain(type) && type == 0) {
            // A peak reaches its set gain at its centre frequency, which checks the curve without
            // going through SectionDb.
            EXPECT_NEAR(curve.GetValue(std::log10(1000.0)), 9.0, 0.05);
        }
    }
    // Without sections the curve is flat.
    for (int i = 0; i < TwEqualizerBase::BandCount; ++i) {
        Processor().GetBand(i).enabled = false;
    }
    Processor().Update();
    contents->GetResponseGraph().TakeSnapshot();
    // Compared exactly: with nothing to sum the value must be a true zero, not merely a small one.
    EXPECT_EQ(contents->GetResponseGraph().GetValue(3.0), 0.0);
}

// Listening must not outlast the gesture that started it. The test ends it in each possible way
// and looks at the processor's state and its number of active sections.
TEST_F(EqualizerEditorTest, AutoListenEndsAtReleaseLeaveAndClose) {
    ASSERT_NE(contents, nullptr);
    // The events below go straight to this graph, so the band points cannot take them first.
    TwEqualizerAutoListenGraph& listen = contents->GetAutoListenGraph();
    const TwRect& area = Editor().GetGraphArea();
    // Off and without Shift the press is not taken.
    Processor().SetAutoListenEnabled(false);
    EXPECT_EQ(Send(listen, TwSystemEvent::LeftButtonDown, Centre()), 0);
    EXPECT_FALSE(Processor().IsListeningAtFrequency());
    // With Shift: the left edge is 20 Hz, the right edge 20 kHz; the release ends it.
    EXPECT_EQ(
        Send(listen, TwSystemEvent::LeftButtonDown, {area.left, Centre().y}, TwSystemEvent::Shift),
        1);
    EXPECT_NEAR(Processor().GetListenFrequency(), 20.0, 1e-6);
    // While listening at a frequency, one section is active in place of the bands' own.
    EXPECT_EQ(Processor().GetActiveSectionCount(), 1);
    Send(listen, TwSystemEvent::MouseMove, {area.right + 50, Centre().y});
    // The pointer is 50 pixels past the right edge, and the frequency stops at the end of the
    // axis. The move names no Shift: the key matters at the press, and the gesture then continues
    // without it.
    EXPECT_NEAR(Processor().GetListenFrequency(), 20000.0, 1e-3);
    EXPECT_EQ(Send(listen, TwSystemEvent::LeftButtonUp, Centre()), 1);
    EXPECT_FALSE(Processor().IsListeningAtFrequency());
    // The pointer leaving the editor ends it too.
    Send(listen, TwSystemEvent::LeftButtonDown, Centre(), TwSystemEvent::Shift);
    ASSERT_TRUE(Processor().IsListeningAtFrequency());
    Send(listen, TwSystemEvent::MouseLeave, Centre());
    EXPECT_FALSE(Processor().IsListeningAtFrequency());
    // A band dragged with auto-listen on plays alone until the release, then all bands play.
    Processor().InitBands(true);
    // InitBands leaves band 3 as the enabled one. Enabling band 1 too makes the full set larger
    // than the single section heard during the drag.
    Processor().GetBand(1).enabled = true;
    Processor().SetAutoListenEnabled(true);
    Processor().Update();
    // Kept to show, after the editor has closed, that exactly the same sections are active again.
    const int allSections = Processor().GetActiveSectionCount();
    Bands().OnEditorChanged(Editor());
    const TwPoint p = Bands().PixelOf(Processor().GetBand(3));
    Send(Bands(), TwSystemEvent::LeftButtonDown, p);
    Send(Bands(), TwSystemEvent::MouseMove, {p.x + 1, p.y - 10});
    EXPECT_EQ(Processor().GetListenBand(), 3);
    EXPECT_EQ(Processor().GetActiveSectionCount(), 1);
    // The editor closing mid-drag restores the full filters.
    adapter->DestroyEditor();
    // The contents were destroyed with the editor. The fixture's pointer is cleared so that
    // nothing can use it afterwards.
    contents = nullptr;
    EXPECT_EQ(Processor().GetListenBand(), -1);
    EXPECT_FALSE(Processor().IsListeningAtFrequency());
    EXPECT_EQ(Processor().GetActiveSectionCount(), allSections);
    EXPECT_EQ(effect->GetEditorContents(), nullptr);
    EXPECT_FALSE(effect->IsEditorOpen());
}

// The rows are numbered from one and the bands from zero, so "gain4" belongs to GetBand(3). The
// test checks which controls a band's type leaves usable, then that the reset reaches both the
// bands and their switches.
TEST_F(EqualizerEditorTest, BandListFollowsTheBandsAndResetRestoresThem) {
    ASSERT_NE(contents, nullptr);
    TwWindow& window = *root->GetWindow();
    for (const char* name : {"headerfreq", "headerq", "headergain", "headerharmonics", "enable1",
                             "type6", "freq3", "q4", "gain5", "harmonics2"}) {
        EXPECT_NE(TwFindControlByName(window, name), nullptr) << name;
    }
    Processor().InitBands(true);
    Processor().GetBand(1).type = 5; // 6 dB/oct low-pass: neither gain nor Q
    Processor().GetBand(1).enabled = true;
    // The bands were changed behind the editor's back, so the rows have to be refreshed before
    // their state is read.
    contents->RefreshBandRows();
    // Band 0 is off, which disables its type button. Its enable button must stay usable, or the
    // band could not be switched on again from the list.
    EXPECT_FALSE(TwFindControlByName(window, "type1")->IsEnabledInTree());
    EXPECT_TRUE(TwFindControlByName(window, "enable1")->IsEnabledInTree());
    EXPECT_TRUE(TwFindControlByName(window, "freq2")->IsEnabledInTree());
    EXPECT_FALSE(TwFindControlByName(window, "q2")->IsEnabledInTree());
    EXPECT_FALSE(TwFindControlByName(window, "gain2")->IsEnabledInTree());
    EXPECT_TRUE(TwFindControlByName(window, "q4")->IsEnabledInTree());
    EXPECT_TRUE(TwFindControlByName(window, "gain4")->IsEnabledInTree());

    Processor().GetBand(0).enabled = true;
    Processor().GetBand(3).y = 7.0;
    auto* gain4 = dynamic_cast<TwControlValue*>(TwFindControlByName(window, "gain4"));
    ASSERT_NE(gain4, nullptr);
    // The gain was written to the band without a refresh, so the control's value must read the
    // band itself and not a stored copy.
    EXPECT_EQ(Utf8(gain4->GetValue()->FormatText()), "+7.00 dB");
    contents->ResetBands();
    for (int i = 0; i < TwEqualizerBase::BandCount; ++i) {
        // The reset returns to the initial set, with band 3 alone enabled. Band 0, switched on
        // above, goes off again and band 3 loses its 7 dB.
        EXPECT_EQ(Processor().GetBand(i).enabled, i == 3) << i;
        EXPECT_EQ(Processor().GetBand(i).y, 0.0) << i;
    }
    EXPECT_TRUE(static_cast<TwButton*>(TwFindControlByName(window, "enable4"))->IsSwitched());
    EXPECT_FALSE(static_cast<TwButton*>(TwFindControlByName(window, "enable1"))->IsSwitched());
}

} // namespace

namespace {

// The window edits the band in place: choosing a type or inverting the gain must show in the band
// at once and change which of the window's controls are usable.
TEST_F(EqualizerEditorTest, BandWindowShowsTheTypeAndEditsTheBand) {
    ASSERT_NE(contents, nullptr);
    Processor().InitBands(true);
    BandPoint& band = Processor().GetBand(0);
    band.enabled = true;
    band.type = 3; // 12 dB/oct low-pass
    // The order counts from zero and multiplies the slope by order + 1, so 12 dB/oct becomes 24
    // and 6 dB/oct becomes 12.
    band.order = 1;
    band.y = 6.0;
    const TwPoint p = Bands().PixelOf(band);
    Bands().OnEditorChanged(Editor());
    contents->OpenBandWindow(0);
    TwEqualizerBandWindow* window = contents->GetBandWindow();
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(Utf8(window->GetCaption()), "Band 1 settings");
    // The editor's window owns it, and it opens over the editor, not in a corner of the screen.
    EXPECT_EQ(window->GetWindowState().GetOwnerWindow(), contents->GetRoot());
    ASSERT_NE(window->GetNativeWindow(), nullptr);
    ASSERT_NE(contents->GetRoot()->GetNativeWindow(), nullptr);
    const TwRect placed = window->GetNativeWindow()->GetRect();
    const TwRect editorRect = contents->GetRoot()->GetNativeWindow()->GetRect();
    // Testing the middle lets the window be larger than the editor or stand out over its edge.
    const TwPoint middle{(placed.left + placed.right) / 2, (placed.top + placed.bottom) / 2};
    EXPECT_TRUE(middle.x >= editorRect.left && middle.x <= editorRect.right &&
                middle.y >= editorRect.top && middle.y <= editorRect.bottom)
        << placed.left << "," << placed.top << " over " << editorRect.left << "," << editorRect.top;
    // The slopes follow the order: 24 dB/oct for the 12 dB/oct pass, 12 for the 6 dB/oct one.
    EXPECT_NE(Utf8(ContentText(*window->GetTypeButton(3))).find("24 dB/oct"), std::string::npos);
    EXPECT_NE(Utf8(ContentText(*window->GetTypeButton(5))).find("12 dB/oct"), std::string::npos);
    EXPECT_FALSE(TwFindControlByName(*window, "Gain")->IsEnabledInTree());
    EXPECT_TRUE(TwFindControlByName(*window, "Q")->IsEnabledInTree());
    window->SelectType(5);
    EXPECT_EQ(band.type, 5);
    EXPECT_FALSE(TwFindControlByName(*window, "Q")->IsEnabledInTree());
    window->SelectType(0);
    EXPECT_TRUE(TwFindControlByName(*window, "Gain")->IsEnabledInTree());
    window->InvertGain();
    EXPECT_EQ(band.y, -6.0);
    band.y = 0.0;
    window->InvertGain();
    EXPECT_EQ(band.y, 0.0);
    // Plain negation would turn 0.0 into -0.0. The two compare equal, so the check above cannot
    // tell them apart and the sign bit has to be looked at.
    EXPECT_FALSE(std::signbit(band.y));
    // A second band's window replaces the first.
    contents->OpenBandWindow(5);
    ASSERT_NE(contents->GetBandWindow(), nullptr);
    EXPECT_EQ(contents->GetBandWindow()->GetBandIndex(), 5);
    EXPECT_EQ(Utf8(contents->GetBandWindow()->GetCaption()), "Band 6 settings");
    (void)p;
}

// The deliverable's module, under whose data folder windows keep their ".winstate" files.
class EqualizerModule {
public:
    // The entry must be set before the instance is created, because the instance comes from the
    // function registered here.
    EqualizerModule() {
        TwSetModuleEntry(
            [] {
                auto module = std::make_unique<TwModule>();
                module->SetName(TwString("TwEqualizer"));
                return module;
            },
            nullptr);
        TwCreateModuleInstance();
    }
    // Undone in reverse order: the instance goes first, then the entry that made it.
    ~EqualizerModule() {
        TwDestroyModuleInstance();
        TwSetModuleEntry(nullptr, nullptr);
    }
    // A copy would destroy the module instance a second time.
    EqualizerModule(const EqualizerModule&) = delete;
    EqualizerModule& operator=(const EqualizerModule&) = delete;
};

// The window opened, edited, closed and opened again as a user does, with the band moved in the
// graph between: it shows the band as it is and sends only what the user typed.
TEST_F(EqualizerEditorTest, BandWindowShowsTheBandAsItIsAndSendsOnlyTheUsersEdits) {
    ASSERT_NE(contents, nullptr);
    // Must exist before the first window opens and last until the test ends, since the window
    // reads and keeps its state under the module's data folder.
    const EqualizerModule module;
    ASSERT_NE(TwGetModule(), nullptr);
    TwRecordingHostAdapter host;
    adapter->SetHostAdapter(&host);
    Processor().InitBands(true);
    BandPoint& band = Processor().GetBand(2);
    // Each band has seven automation parameters. Two bands are skipped, then one parameter within
    // band 2, so its frequency is 2 * 7 + 1 = 15 places after the first.
    const int frequencyParameter =
        Processor().GetAutomationAdapter().GetFirstParameter() + 2 * 7 + 1;
    // The host sees the frequency as a position on the logarithmic axis from 0 to 1. With a range
    // of 20 Hz to 20 kHz, 100 Hz is about 0.233 and 2 kHz about 0.667.
    auto normalized = [](double hertz) {
        return (std::log10(hertz) - BandPoint::MinimumX) /
               (BandPoint::MaximumX - BandPoint::MinimumX);
    };
    auto open = [&] {
        contents->OpenBandWindow(2);
        TwEqualizerBandWindow* window = contents->GetBandWindow();
        window->UpdateLayout(); // the first layout reads the window's stored state
        return window;
    };
    auto frequencyControl = [&](TwEqualizerBandWindow& window) {
        return static_cast<TwControlValue*>(TwFindControlByName(window, "freq"));
    };
    // Closes the window by its OK button. The click's effect is posted, so the pending events run
    // before the window is checked. Closing hides the window and does not destroy it, which is why
    // its flags can still be read.
    auto close = [&](TwEqualizerBandWindow& window) {
        static_cast<TwButton*>(TwFindControlByName(window, "okbutton"))->Click(0, 0);
        gui.GetWindows().ExecutePendingEvents();
        EXPECT_FALSE(window.GetFlags().IsVisible());
    };
    // Does what a drag in the graph does, without mouse events: it moves the band and reports the
    // change. The empty optional leaves the gain as it is.
    auto dragTo = [&](double x) {
        Processor().MoveBandTo(2, x, std::nullopt);
        Bands().onPointChanged(2);
    };
    // The value-entry prompt's accepted text, with the notification it posts.
    auto type = [&](TwEqualizerBandWindow& window, const char* text) {
        const bool changed = TwAcceptValueEntry(*frequencyControl(window), false, TwString(text));
        // Runs the posted notification now, so that the band and the host's record are up to date
        // when the caller looks at them.
        gui.GetWindows().ExecutePendingEvents();
        return changed;
    };

    TwEqualizerBandWindow* window = open();
    ASSERT_TRUE(type(*window, "100 Hz"));
    EXPECT_NEAR(band.x, 2.0, 1e-9);
    // An assertion, because the next lines read the last entry of the record.
    ASSERT_FALSE(host.automations.empty());
    EXPECT_EQ(host.automations.back().index, frequencyParameter);
    EXPECT_NEAR(host.automations.back().value, normalized(100.0), 1e-9);
    close(*window);

    dragTo(3.0);
    host.automations.clear();
    window = open();
    // The band moved while the window was closed. Opening must show the band's 1000 Hz and not
    // bring back the 100 Hz from the window's last use, in the display or in the band.
    EXPECT_EQ(Utf8(frequencyControl(*window)->GetContent().GetText()), "1000 Hz");
    EXPECT_NEAR(band.x, 3.0, 1e-9);
    // A drag while the window is open shows in it at once.
    dragTo(2.5);
    // 10 to the power of 2.5 is 316.2, shown without decimals.
    EXPECT_EQ(Utf8(frequencyControl(*window)->GetContent().GetText()), "316 Hz");
    // Cleared after the drag, so that an entry found below can only come from closing the window.
    host.automations.clear();
    close(*window);
    EXPECT_NEAR(band.x, 2.5, 1e-9);
    EXPECT_TRUE(host.automations.empty());

    // Typed in kHz, as the parameter windows read it; only the frequency goes to the host.
    window = open();
    ASSERT_TRUE(type(*window, "2 kHz"));
    EXPECT_NEAR(band.x, std::log10(2000.0), 1e-9);
    // A single entry since the record was cleared: neither closing nor opening again sent
    // anything, and the edit sent no other parameter along.
    ASSERT_EQ(host.automations.size(), 1U);
    EXPECT_EQ(host.automations[0].index, frequencyParameter);
    EXPECT_NEAR(host.automations[0].value, normalized(2000.0), 1e-9);
    // The recording host is a local of this test, so the adapter must let go of it before it is
    // destroyed.
    adapter->SetHostAdapter(nullptr);
}

TEST_F(EqualizerEditorTest, BandImagesAreTheStylesDiscInEachBandsColour) {
    ASSERT_NE(contents, nullptr);
    // The hue of the image's most saturated opaque pixel, and the image's strongest opacity
    // and saturation.
    struct Look {
        // Stays -1 if the image has no opaque pixel with any colour, since the search below takes
        // a hue only when the saturation grows.
        int hue = -1;
        int saturation = 0;
        int alpha = 0;
    };
    const auto look = [](const TwBitmap& image) {
        Look found;
        for (int y = 0; y < image.GetHeight(); ++y) {
            for (int x = 0; x < image.GetWidth(); ++x) {
                const TwColor pixel = image.At(x, y);
                std::uint8_t h = 0;
                std::uint8_t s = 0;
                std::uint8_t v = 0;
                pixel.ToHSV(h, s, v);
                found.alpha = std::max<int>(found.alpha, pixel.alpha);
                // Blended edge pixels are left out, so the hue comes from the solid part of the
                // disc.
                if (pixel.alpha == 255 && s > found.saturation) {
                    found.saturation = s;
                    found.hue = h;
                }
            }
        }
        return found;
    };
    const auto hueOf = [](TwColor colour) {
        std::uint8_t h = 0;
        std::uint8_t s = 0;
        std::uint8_t v = 0;
        colour.ToHSV(h, s, v);
        return static_cast<int>(h);
    };
    for (int i = 0; i < TwEqualizerBase::BandCount; ++i) {
        const TwBitmap& on = GetBandPointImage(i);
        ASSERT_EQ(on.GetWidth(), 17) << i;
        ASSERT_EQ(on.GetHeight(), 17) << i;
        const Look colour = look(on);
        const int distance = std::abs(colour.hue - hueOf(GetBandColour(i)));
        // Hues lie on a circle of 256 steps, so the shorter way round counts. Hues 254 and 2
        // differ by 252 as numbers, but are 256 - 252 = 4 steps apart.
        EXPECT_LE(std::min(distance, 256 - distance), 4) << i;
        EXPECT_GT(colour.saturation, 100) << i;
        // Off: grey and fainter.
        const Look grey = look(GetBandPointOffImage(i));
        EXPECT_EQ(grey.saturation, 0) << i;
        EXPECT_LT(grey.alpha, 128) << i;
    }
    // The hit radius is half the image.
    Bands().OnEditorChanged(Editor());
    Processor().InitBands(true);
    const TwPoint p = Bands().PixelOf(Processor().GetBand(3));
    // Eight pixels off in both directions is still a hit, though more than 11 away in a straight
    // line: the hit area is the image's square, not a circle.
    EXPECT_EQ(Bands().PointAt(p.x + 8, p.y - 8), 3);
    EXPECT_EQ(Bands().PointAt(p.x + 9, p.y), -1);
    // The enable buttons show the band's look and follow its switch.
    contents->RefreshBandRows();
    const auto shown = [&](const char* name) {
        return static_cast<TwButton*>(TwFindControlByName(*root->GetWindow(), name))
            ->GetContent()
            ->bitmap;
    };
    // Compares bitmap addresses: the button must show the shared image itself. After InitBands
    // band 3 is on and band 0 is off.
    EXPECT_EQ(shown("enable4"), &GetBandPointImage(3));
    EXPECT_EQ(shown("enable1"), &GetBandPointOffImage(0));
    Processor().GetBand(0).enabled = true;
    contents->RefreshBandRows();
    EXPECT_EQ(shown("enable1"), &GetBandPointImage(0));
}

TEST_F(EqualizerEditorTest, TypeButtonsShowTheIconBesideTheNameAndSlope) {
    ASSERT_NE(contents, nullptr);
    Processor().InitBands(true);
    Processor().GetBand(1).order = 1;
    contents->OpenBandWindow(1);
    TwEqualizerBandWindow& window = *contents->GetBandWindow();
    // The start of every type button's markup: a table row with the image in a cell of its own
    // size, then the name in bold in the next cell.
    const std::string icon = "<tr><td autosize=1><img number=0><td><b>";
    struct Case {
        int type;
        const char* description;
    };
    // The pass filters add their slope in an italic paragraph, doubled by order 1. The other types
    // have no slope, so their text ends with the name.
    for (const Case c :
         {Case{0, "Peak"}, Case{2, "High-shelf"}, Case{3, "Low-pass<p><i>(24 dB/oct)"},
          Case{6, "High-pass<p><i>(12 dB/oct)"}, Case{8, "Notch"}}) {
        EXPECT_EQ(Utf8(ContentText(*window.GetTypeButton(c.type))), icon + c.description) << c.type;
        EXPECT_NE(window.GetTypeButton(c.type)->GetContent()->richText, nullptr) << c.type;
        EXPECT_GE(window.GetTypeButton(c.type)->GetMinClientSize().y, 35) << c.type;
    }
    // The band list's type button shows the icon of the band's type.
    Processor().GetBand(1).type = 4;
    contents->RefreshBandRows();
    auto* listed = static_cast<TwButton*>(TwFindControlByName(*root->GetWindow(), "type2"));
    EXPECT_EQ(listed->GetContent()->bitmap, &GetBandTypeImage(4));
}

// The text runs of a rich text in document order, each as "f<font>:<text>"; tags and runs of
// blanks left out.
void CollectRuns(const TwSTMLItem& item, std::vector<std::string>& runs) {
    // Runs are held by paragraphs. A table row keeps its content in cells, so it gets its own
    // branch ahead of the general container. An item of another kind, such as the image, adds
    // nothing.
    if (const auto* paragraph = dynamic_cast<const TwSTMLParagraph*>(&item)) {
        for (const TwSTMLRun& run : paragraph->runs) {
            const std::string text = Utf8(run.text);
            // Drops empty runs as well, since the search finds nothing in them either.
            if (text.find_first_not_of(' ') != std::string::npos) {
                // The font index shows whether the formatting survived: a bold name comes out as
                // "f1:Notch".
                runs.push_back("f" + std::to_string(run.fontIndex) + ":" + text);
            }
        }
    } else if (const auto* row = dynamic_cast<const TwSTMLTableRow*>(&item)) {
        for (const auto& cell : row->cells) {
            CollectRuns(*cell, runs);
        }
    } else if (const auto* container = dynamic_cast<const TwSTMLContainer*>(&item)) {
        for (const auto& child : container->children) {
            CollectRuns(*child, runs);
        }
    }
}

// Installs a translation table for its lifetime.
class ScopedTranslations {
public:
    // Remembers the table it replaces, so scopes can be nested. The given table must outlive this
    // object.
    explicit ScopedTranslations(TwTranslationTable& table)
        : previous(SetTranslationTable(&table)) {}
    ~ScopedTranslations() { SetTranslationTable(previous); }
    // A copy would put the previous table back twice.
    ScopedTranslations(const ScopedTranslations&) = delete;
    ScopedTranslations& operator=(const ScopedTranslations&) = delete;

private:
    TwTranslationTable* previous;
};

// A translation is plain text, even if it contains characters that mean something in the markup.
// The translations here hold tags, an ampersand and an entity, and each must reach the screen as
// written.
TEST_F(EqualizerEditorTest, TranslatedTypeNamesShowAsTextAndLeaveTheMarkup) {
    ASSERT_NE(contents, nullptr);
    Processor().InitBands(true);
    TwTranslator translator;
    translator.Add(TwString("Peak"), TwString(), TwString("Pe<i>ak</i> & co"));
    translator.Add(TwString("Low-pass"), TwString(), TwString("Low</b><p>pass &amp;"));
    translator.Add(TwString("{0}{2}({1} dB/oct)"), TwString(), TwString("{0}{2}<{1} dB/oct>"));
    {
        // The scope ends before the texts are read, so they must have been translated while the
        // window was being built.
        ScopedTranslations translations(translator);
        contents->OpenBandWindow(0);
    }
    TwEqualizerBandWindow& window = *contents->GetBandWindow();
    const auto runs = [&](int type) {
        std::vector<std::string> texts;
        const TwContentRef& content = window.GetTypeButton(type)->GetContent();
        // Without rich text the list stays empty, which fails every comparison below.
        if (content->richText != nullptr) {
            CollectRuns(*content->richText, texts);
        }
        return texts;
    };
    // The name stays one bold run beside the icon; the slope keeps its own italic paragraph.
    EXPECT_EQ(runs(0), (std::vector<std::string>{"f1:Pe<i>ak</i> & co"}));
    // "&amp;" must stay five characters and "</b><p>" must neither end the bold text nor start a
    // paragraph. The slope's format was translated too, so its angle brackets are text as well.
    EXPECT_EQ(runs(3), (std::vector<std::string>{"f1:Low</b><p>pass &amp;", "f2:<12 dB/oct>"}));
    // Notch has no translation in the table and shows its original name.
    EXPECT_EQ(runs(8), (std::vector<std::string>{"f1:Notch"}));
}

TEST(EqualizerBandTypeImages, EachTypeDrawsItsOwnResponseShape) {
    // The lit pixels of the icon's left and right quarters: a low-pass is lit low on the right,
    // a high-pass low on the left.
    const auto litRows = [](int type, int fromColumn, int toColumn) {
        TwBitmap& image = GetBandTypeImage(type);
        // Rows count downwards, so the lowest lit pixel on screen has the largest y. It stays 0 if
        // nothing in the columns is lit.
        int lowest = 0;
        for (int y = 0; y < image.GetHeight(); ++y) {
            for (int x = fromColumn; x < toColumn; ++x) {
                if (image.GetPixels()[y * image.GetWidth() + x].alpha == 255) {
                    lowest = std::max(lowest, y);
                }
            }
        }
        return lowest;
    };
    for (int type = 0; type < BandTypeCount; ++type) {
        EXPECT_EQ(GetBandTypeImage(type).GetWidth(), BandTypeImageWidth) << type;
        EXPECT_EQ(GetBandTypeImage(type).GetHeight(), BandTypeImageHeight) << type;
    }
    constexpr int Quarter = BandTypeImageWidth / 4;
    // A low-pass falls towards high frequencies, so its line reaches further down in the right
    // quarter than in the left. The high-pass below is the mirror case.
    EXPECT_GT(litRows(3, 3 * Quarter, BandTypeImageWidth), litRows(3, 0, Quarter));
    EXPECT_GT(litRows(4, 0, Quarter), litRows(4, 3 * Quarter, BandTypeImageWidth));
    EXPECT_EQ(&GetBandTypeImage(5), &GetBandTypeImage(5)) << "drawn once";
}

TEST_F(EqualizerEditorTest, OrderSwitcherSetsTheSlopeOfThePassFiltersOnly) {
    ASSERT_NE(contents, nullptr);
    Processor().InitBands(true);
    BandPoint& band = Processor().GetBand(2);
    band.enabled = true;
    band.type = 3; // 12 dB/oct low-pass
    band.order = 0;
    contents->OpenBandWindow(2);
    TwEqualizerBandWindow& window = *contents->GetBandWindow();
    auto* order = dynamic_cast<TwControlValue*>(window.GetOrderControl());
    ASSERT_NE(order, nullptr);
    EXPECT_EQ(Utf8(order->GetValue()->FormatText()), "12 dB/oct");
    // The last of the ten orders: the band cascades ten sections, the buttons show the slopes.
    const int sections = Processor().GetActiveSectionCount();
    // Item indices start at zero, so 9 is the tenth order: 12 * 10 = 120 dB/oct for type 3 and 6 *
    // 10 = 60 for type 6.
    order->GetValue()->SetItemIndex(9);
    order->GetValue()->Validate();
    order->PostNotify();
    // The choice was only posted so far. Running the pending events hands it to the band and
    // updates the type buttons.
    gui.GetWindows().ExecutePendingEvents();
    EXPECT_EQ(band.order, 9);
    EXPECT_EQ(Utf8(order->GetValue()->FormatText()), "120 dB/oct");
    EXPECT_GT(Processor().GetActiveSectionCount(), sections);
    EXPECT_NE(Utf8(ContentText(*window.GetTypeButton(3))).find("120 dB/oct"), std::string::npos);
    EXPECT_NE(Utf8(ContentText(*window.GetTypeButton(6))).find("60 dB/oct"), std::string::npos);
    for (int type = 0; type < BandTypeCount; ++type) {
        window.SelectType(type);
        // Types 3 to 6 are the low-pass and high-pass filters. For the others the order switcher
        // must be disabled.
        EXPECT_EQ(window.GetOrderControl()->IsEnabledInTree(), type >= 3 && type <= 6) << type;
    }
}

TEST_F(EqualizerEditorTest, KnobsModeLaysTheBandWindowOutInSixColumns) {
    ASSERT_NE(contents, nullptr);
    for (const int mode : {TwEditorModeSliders, TwEditorModeKnobs}) {
        adapter->SetEditorModeSetting(mode);
        // Opened anew after each change of the setting, so that the window is built in the new
        // mode.
        contents->OpenBandWindow(0);
        TwEqualizerBandWindow& window = *contents->GetBandWindow();
        const bool wide = mode == TwEditorModeKnobs;
        EXPECT_EQ(window.IsWide(), wide);
        for (const char* name : {"freq", "Q", "Gain", "Depth", "Semitones", "maxcount"}) {
            TwControl* control = TwFindControlByName(window, name);
            ASSERT_NE(control, nullptr) << name;
            // The control must be of one kind or the other according to the mode, under the same
            // name in both.
            EXPECT_EQ(dynamic_cast<TwKnob*>(control) != nullptr, wide) << name;
            EXPECT_EQ(dynamic_cast<TwTracker*>(control) != nullptr, !wide) << name;
            auto* grid = dynamic_cast<TwLayoutGrid*>(control->GetOwnerLayout());
            ASSERT_NE(grid, nullptr) << name;
            EXPECT_EQ(grid->GetColumnCount(), wide ? 6 : 2) << name;
        }
        EXPECT_NE(TwFindControlByName(window, "Order"), nullptr);
    }
}

TEST_F(EqualizerEditorTest, KnobsModeLaysTheAnalyzerSettingsOutInSixColumns) {
    ASSERT_NE(contents, nullptr);
    struct Case {
        int mode;
        bool full;
        int columns;
    };
    // The last case shows that knobs alone do not widen the layout: without the full settings it
    // keeps two columns.
    for (const Case c : {Case{TwEditorModeSliders, true, 2}, Case{TwEditorModeKnobs, true, 6},
                         Case{TwEditorModeKnobs, false, 2}}) {
        // A change of the editor mode builds the editor again.
        adapter->SetEditorModeSetting(c.mode);
        adapter->DestroyEditor();
        // Destroying the editor invalidated the fixture's root and contents, so both are fetched
        // again before use.
        root = TwHeadlessEditorGui::Open(*adapter);
        ASSERT_NE(root, nullptr);
        contents = dynamic_cast<TwEqualizerEditorContents*>(
            TwFindControlByName(*root->GetWindow(), TwEqualizerEditorContents::Name));
        ASSERT_NE(contents, nullptr);
        // Lives for one pass of the loop, so it is gone before the next pass destroys the editor
        // it refers to.
        TwAnalyzerSettingsWindow window(contents->GetGraphEditor(), c.full);
        auto* grid = dynamic_cast<TwLayoutGrid*>(window.Find("Opacity")->GetOwnerLayout());
        ASSERT_NE(grid, nullptr);
        EXPECT_EQ(grid->GetColumnCount(), c.columns) << c.mode << " " << c.full;
    }
    adapter->DestroyEditor();
    // The effect and its analyzer outlive the editor, so the analyzer must not keep a pointer to
    // the closed editor's mode.
    EXPECT_EQ(effect->GetAnalyzer().layoutMode, nullptr) << "the closed editor's mode";
}

// Every value text of the analyzer settings fits its value button at both ends of its range
// ("+36.00 dB", "5000 ms"), and a stored averaging beyond a second shows as it is.
TEST_F(EqualizerEditorTest, AnalyzerSettingsShowWholeValueTextsOverTheirRanges) {
    ASSERT_NE(contents, nullptr);
    // Set before the window is built: the test is about a value the window finds, not one entered
    // in it.
    effect->GetAnalyzer().averageLength = 3.0;
    TwAnalyzerSettingsWindow window(contents->GetGraphEditor(), true);
    window.ShowWindow();
    window.UpdateLayout();
    auto* averaging = static_cast<TwControlValue*>(window.Find("Averaging"));
    ASSERT_NE(averaging, nullptr);
    EXPECT_EQ(Utf8(averaging->GetContent().GetText()), "3000 ms");
    // Showing and laying out the window must not write a limited or rounded value back into the
    // analyzer.
    EXPECT_DOUBLE_EQ(effect->GetAnalyzer().averageLength, 3.0);
    TwStyle* style = window.GetStyle();
    ASSERT_NE(style, nullptr);
    for (const char* name :
         {"Opacity", "Averaging", "Smoothness", "Slope", "Deharmonize", "Gain", "Resolution"}) {
        auto* control = static_cast<TwControlValue*>(window.Find(name));
        ASSERT_NE(control, nullptr) << name;
        // 0 and 1 are the two ends of the control's range, whatever its unit.
        for (const double position : {0.0, 1.0}) {
            control->GetValue()->SetPosition(position);
            // The content is refreshed before it is measured, so that the width belongs to the new
            // value.
            control->Refresh();
            const TwDrawScope scope(*control);
            ASSERT_NE(scope.GetDrawer(), nullptr);
            const TwContentRef& content = control->GetContent();
            std::int32_t width = 0;
            std::int32_t height = 0;
            content->Measure(content, *scope.GetDrawer(), width, height);
            TwRect button = TwEmptyRect;
            style->GetValueButtonRect(button, *control);
            // Both edges belong to the rectangle, hence the + 1: from 10 to 59 is 50 pixels.
            EXPECT_LE(width, button.right - button.left + 1)
                << name << " at " << position << ": " << Utf8(content.GetText());
        }
    }
    window.HideWindow();
}

// Copies band 1 and pastes into band 4 by way of two windows. The fields are given unusual values,
// so that one left out of the copy shows up in the target.
TEST_F(EqualizerEditorTest, CopiedBandPastesWholeIntoAnotherBand) {
    ASSERT_NE(contents, nullptr);
    Processor().InitBands(true);
    BandPoint& source = Processor().GetBand(1);
    source.enabled = true;
    source.type = 4;
    source.x = 3.25;
    source.y = -7.5;
    source.q = 0.3;
    source.order = 2;
    source.harmonicsDepth = 0.4;
    source.harmonicsSemitones = 7.0;
    source.harmonicsMaxCount = 3;
    source.harmonics[2] = false;
    contents->OpenBandWindow(1);
    contents->GetBandWindow()->Copy();
    // This replaces the window that made the copy, so the data must be held by the clipboard and
    // not by that window.
    contents->OpenBandWindow(4);
    contents->GetBandWindow()->Paste();
    const BandPoint& target = Processor().GetBand(4);
    EXPECT_TRUE(target.enabled);
    EXPECT_EQ(target.type, 4);
    // The values travel as text, so the decimals are compared with a tolerance and the whole
    // numbers exactly.
    EXPECT_NEAR(target.x, 3.25, 1e-6);
    EXPECT_NEAR(target.y, -7.5, 1e-6);
    EXPECT_NEAR(target.GetRealQ(), source.GetRealQ(), 1e-6);
    EXPECT_EQ(target.order, 2);
    EXPECT_NEAR(target.harmonicsDepth, 0.4, 1e-6);
    EXPECT_NEAR(target.harmonicsSemitones, 7.0, 1e-6);
    EXPECT_EQ(target.harmonicsMaxCount, 3);
    EXPECT_FALSE(target.harmonics[2]);
    // Harmonic 3 was left on in the source, so this shows that the switches are carried over one
    // by one and not all cleared.
    EXPECT_TRUE(target.harmonics[3]);
    // The window's switches show the pasted harmonics.
    auto* off = static_cast<TwCheckBox*>(contents->GetBandWindow()->GetHarmonicSwitch(2));
    auto* on = static_cast<TwCheckBox*>(contents->GetBandWindow()->GetHarmonicSwitch(3));
    EXPECT_EQ(off->GetCheckState(), TwCheckBox::Off);
    EXPECT_EQ(on->GetCheckState(), TwCheckBox::On);
    // The band list follows at once.
    EXPECT_TRUE(
        static_cast<TwButton*>(TwFindControlByName(*root->GetWindow(), "enable5"))->IsSwitched());
}

TEST(EqualizerBandClipboard, RefusesUntrustedDataWithoutTouchingTheBand) {
    BandPoint good;
    good.x = 3.0;
    good.y = 5.0;
    const std::string valid = TwEqualizerBandToClipboardBytes(good);
    struct Case {
        std::string bytes;
        const char* message;
    };
    // Empty, foreign and oversized data come first, then records with one bad value each. A number
    // must be finite and used up to its last character: "nan", "1e999", which is too large for a
    // double, and "2x" are all refused, and the message names the field.
    const Case cases[] = {
        {"", "The clipboard holds no equalizer band."},
        {"not xml at all", "The clipboard holds no equalizer band."},
        {std::string(TwEqualizerBandClipboardLimit + 1, ' '),
         "The equalizer band on the clipboard is too large."},
        {"<EqBand x=\"abc\"/>", "The equalizer band on the clipboard has an invalid value (x)."},
        {"<EqBand y=\"nan\"/>", "The equalizer band on the clipboard has an invalid value (y)."},
        {"<EqBand q=\"1e999\"/>", "The equalizer band on the clipboard has an invalid value (q)."},
        {"<EqBand x=\"3\" Order=\"2x\"/>",
         "The equalizer band on the clipboard has an invalid value (Order)."},
        {"<EqBand type=\"Wobble\"/>",
         "The equalizer band on the clipboard has an invalid value (type)."},
        {"<EqBand><Harmonics Item0=\"yes\"/></EqBand>",
         "The equalizer band on the clipboard has an invalid value (Harmonics)."},
    };
    for (const Case& c : cases) {
        try {
            (void)TwEqualizerBandFromClipboardBytes(c.bytes);
            // Reached only if no exception was thrown. The data is cut to 40 characters here and
            // below, so that the oversized case does not flood the output.
            ADD_FAILURE() << "accepted: " << c.bytes.substr(0, 40);
        } catch (const TwException& error) {
            EXPECT_EQ(Utf8(error.GetMessage()), c.message) << c.bytes.substr(0, 40);
        }
    }
    // Values beyond the ranges are held within them; a valid record round-trips.
    const BandPoint wide = TwEqualizerBandFromClipboardBytes("<EqBand x=\"9\" y=\"-100\"/>");
    // A well-formed number out of range is treated differently from a malformed one: 9 becomes
    // MaximumX instead of being refused.
    EXPECT_EQ(wide.x, BandPoint::MaximumX);
    EXPECT_EQ(wide.y, BandPoint::MinimumGain);
    const BandPoint back = TwEqualizerBandFromClipboardBytes(valid);
    EXPECT_NEAR(back.x, 3.0, 1e-6);
    EXPECT_NEAR(back.y, 5.0, 1e-6);
}

TEST_F(EqualizerEditorTest, RefusedPasteLeavesTheBandAsItWas) {
    ASSERT_NE(contents, nullptr);
    TwWindowSystem& system = gui.GetWindows().GetWindowSystem();
    Processor().InitBands(true);
    // A copy, not a reference, so that it keeps the values from before the paste.
    const BandPoint before = Processor().GetBand(2);
    ASSERT_TRUE(system.SetClipboardData(TwString(TwEqualizerBandClipboardFormat),
                                        "<EqBand x=\"3.5\" y=\"4\" q=\"oops\"/>"));
    // x and y in this record are valid and stand before the bad q. If values were applied as they
    // are read, the band would already have moved, so the checks below require the whole record to
    // be read first.
    EXPECT_THROW(TwPasteEqualizerBand(system, Processor(), 2), TwException);
    EXPECT_EQ(Processor().GetBand(2).x, before.x);
    EXPECT_EQ(Processor().GetBand(2).y, before.y);
    EXPECT_EQ(Processor().GetBand(2).q, before.q);
}

} // namespace
namespace {

// The control's rectangle in top-window coordinates.
TwRect WindowRectOf(const TwControl& control) {
    const TwPoint origin = control.GetWindowOrigin();
    const TwPoint size = control.GetEffectiveSize();
    // The right and bottom edges belong to the rectangle: an origin of 10 and a size of 50 give 10
    // to 59.
    return {origin.x, origin.y, origin.x + size.x - 1, origin.y + size.y - 1};
}

// Expanded with its caption's button in the editor at its own size, the band list keeps its
// header in the contents and the graph above it; rows that do not fit scroll inside the panel
// and never show over the parameter panel above.
TEST_F(EqualizerEditorTest, ExpandedBandListStaysInsideTheEditorWithItsHeaderReachable) {
    ASSERT_NE(contents, nullptr);
    TwControl& panel = *contents->GetBandsPanel();
    ASSERT_TRUE(panel.GetFlags().IsCollapsed());
    // Taken before the list expands, to show that the space comes from inside the contents and not
    // from moving or growing them.
    const TwRect before = WindowRectOf(*contents);
    panel.OnCollapseButton();
    // The collapse button's effect is completed by the pending events, so positions are not read
    // before they have run.
    gui.GetWindows().ExecutePendingEvents();
    ASSERT_FALSE(panel.GetFlags().IsCollapsed());

    const TwRect area = WindowRectOf(*contents);
    EXPECT_EQ(area.top, before.top) << "the contents keep their place";
    EXPECT_EQ(area.bottom, before.bottom);
    const TwRect bands = WindowRectOf(panel);
    EXPECT_GE(bands.top, area.top) << "the header stays in view";
    EXPECT_LE(bands.bottom, area.bottom);
    const TwRect graph = WindowRectOf(Editor());
    EXPECT_GE(graph.top, area.top);
    // Strictly less, because the edges belong to both rectangles and an equal value would mean one
    // shared pixel row.
    EXPECT_LT(graph.bottom, bands.top);
    EXPECT_GE(graph.bottom - graph.top + 1, 80) << "the graph stays usable";
    // Every row control that shows lies in the panel, under its caption.
    int shownRows = 0;
    for (int band = 1; band <= TwEqualizerBase::BandCount; ++band) {
        for (const char* prefix : {"enable", "type", "freq", "q", "gain", "harmonics"}) {
            TwString name(prefix);
            name += Int32ToString(band);
            TwControl* control = TwFindControlByName(panel, Utf8(name).c_str());
            ASSERT_NE(control, nullptr) << Utf8(name);
            // What shows of it after every ancestor's clipping, in window coordinates.
            const TwRect& visible = control->GetVisibleRect();
            // An empty rectangle has its right edge before its left or its bottom before its top.
            // Such a control is scrolled out of view, so there is nothing to place.
            if (visible.right < visible.left || visible.bottom < visible.top) {
                continue;
            }
            // The visible rectangle is relative to the control, so its window origin is added
            // before the comparison with the panel.
            const TwPoint origin = control->GetWindowOrigin();
            const TwRect shown{origin.x + visible.left, origin.y + visible.top,
                               origin.x + visible.right, origin.y + visible.bottom};
            // Counts a row once, by its enable button, the one prefix that starts with an e.
            shownRows += prefix[0] == 'e' ? 1 : 0;
            EXPECT_GT(shown.top, bands.top) << Utf8(name);
            EXPECT_LE(shown.bottom, bands.bottom) << Utf8(name);
        }
    }
    // Without this the loop would also pass if every row were hidden.
    EXPECT_GE(shownRows, 1);
    // The list opens at its top: its column headers show.
    TwControl* header = TwFindControlByName(panel, "headerfreq");
    ASSERT_NE(header, nullptr);
    EXPECT_FALSE(TwIsEmptyRect(header->GetVisibleRect()));
    EXPECT_EQ(header->GetVisibleRect().top, 0) << "the header row is not cut";
    // The header's button collapses the list again.
    panel.OnCollapseButton();
    gui.GetWindows().ExecutePendingEvents();
    EXPECT_TRUE(panel.GetFlags().IsCollapsed());
    EXPECT_EQ(WindowRectOf(Editor()).top, graph.top);
}

// The text buttons in the caption bands of the band window and the band list, as painted: below
// the baseline of the text (the foot of its first letter) the button keeps room for descenders,
// and the descender of "Invert gain" shows.
TEST_F(EqualizerEditorTest, CaptionButtonTextsKeepTheirDescenders) {
    ASSERT_NE(contents, nullptr);
    contents->OpenBandWindow(0);
    TwEqualizerBandWindow& window = *contents->GetBandWindow();
    window.UpdateLayout();
    // The panel starts collapsed. It is expanded and the events are run before its picture is
    // taken.
    contents->GetBandsPanel()->OnCollapseButton();
    gui.GetWindows().ExecutePendingEvents();
    // Rows a descender of the caption's text needs below the baseline.
    constexpr int DescenderRows = 2;
    // top is the window whose picture is examined, and panel is where the search for the button
    // starts.
    struct Case {
        TwControl* top;
        TwControl* panel;
        const char* text;
        bool hasDescender;
    };
    for (const Case c :
         {Case{&window, TwFindControlByName(window, "settings"), "Invert gain", true},
          Case{root->GetWindow(), contents->GetBandsPanel(), "Reset", false}}) {
        ASSERT_NE(c.panel, nullptr) << c.text;
        // Searches the panel's tree depth first with a list as the stack. The button is found by
        // the text it shows, and the loop stops at the first match.
        std::vector<TwControl*> pending{c.panel};
        TwControl* button = nullptr;
        while (!pending.empty() && button == nullptr) {
            TwControl* control = pending.back();
            pending.pop_back();
            auto* candidate = dynamic_cast<TwButton*>(control);
            if (candidate != nullptr && Utf8(candidate->GetContent().GetText()) == c.text) {
                button = candidate;
            }
            pending.insert(pending.end(), control->GetChildren().begin(),
                           control->GetChildren().end());
        }
        ASSERT_NE(button, nullptr) << c.text;
        TwBitmap picture;
        ASSERT_NE(c.top->GetNativeWindow(), nullptr);
        ASSERT_TRUE(c.top->GetNativeWindow()->CopyWindowBitmap(picture));
        // In top-window coordinates, so it can be used directly to index the picture of the whole
        // window.
        const TwRect rect = WindowRectOf(*button);
        auto ink = [&](int x, int y) {
            const TwColor& pixel = picture.At(x, y);
            // Dark pixels count as ink: the mean of the three channels has to be below 128, which
            // leaves out a light background and the faint edges of the letters.
            return pixel.red + pixel.green + pixel.blue < 3 * 128;
        };
        // The baseline is the foot of the first column with ink (the first letter's stem).
        int baseline = -1;
        int lowest = -1;
        for (int x = rect.left; x <= rect.right; ++x) {
            // Decided before the column is scanned, so the baseline moves down with each inked
            // pixel of that column and ends at the foot of the stem. Asking inside the loop would
            // stop at the stem's top pixel.
            const bool firstColumn = baseline < 0;
            for (int y = rect.top; y <= rect.bottom; ++y) {
                if (ink(x, y)) {
                    lowest = std::max(lowest, y);
                    if (firstColumn) {
                        baseline = y;
                    }
                }
            }
        }
        // With no ink found the baseline is still -1, which is reported here before the
        // comparisons below use it.
        ASSERT_GE(baseline, rect.top) << c.text << ": no text painted";
        EXPECT_LE(baseline, rect.bottom - DescenderRows) << c.text;
        if (c.hasDescender) {
            // Ink below the baseline can only be the tail of the "g". "Reset" has no such letter,
            // so for it only the free rows are checked.
            EXPECT_GT(lowest, baseline) << c.text;
        }
    }
}

} // namespace

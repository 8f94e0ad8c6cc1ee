// The analyzer's graphs: samplers, colour strips, peaks, the sonogram's ring, the clipboard form
// of a spectrum with hostile pastes, the buttons, and a golden picture of a 1 kHz sine.
#include "controls/basic/button.h"
#include "controls/basic/check_box.h"
#include "controls/basic/control_value.h"
#include "controls/core/caption_button.h"
#include "controls/core/drawer_using_style.h"
#include "controls/editors/color_buttons.h"
#include "controls/layouts/side_layout.h"
#include "controls/lists/list_box.h"
#include "controls/tests/control_test_fixture.h"
#include "graphs/analyzer/analyzer_buttons.h"
#include "graphs/analyzer/analyzer_clipboard.h"
#include "graphs/analyzer/analyzer_graph_editor.h"
#include "graphs/analyzer/analyzer_graphs.h"
#include "graphs/analyzer/analyzer_settings_window.h"
#include "graphs/tests/golden_picture.h"
#include "layout/presets/preset_window.h"
#include "layout/tests/modal_window_driver.h"
#include "layout/tests/offscreen_gui.h"
#include "platform/offscreen/window_system_offscreen.h"
#include "presets/preset_window.h"
#include "raster/drawer_to_bitmap.h"
#include "styles/textured/default_style.h"
#include "testing/allocation_counter.h"
#include "windows/windows.h"
#include "xml/store_context.h"
#include "xml/values/value.h"
#include "xml/xml_item.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <limits>
#include <numbers>
#include <string>
#include <vector>

namespace {

// Tests the analyzer from its plain functions up to its windows: sampling, colour mapping, peak
// search and clipboard text first, then editors, buttons, settings and presets on an off-screen
// window system. Spectra are arrays of Bins floats, and positions along them run from 0 to 1,
// hence the many divisions by 1023. The editor tests share a fixture with two analyzers, feed one
// with a sine and look at what reaches its graphs or the other analyzer. Clicks post events, so
// those tests run the pending events before they check a result.
constexpr int Bins = 1024;

// Feeds the analyzer seconds of a sine at full scale in blocks of 512 (both channels); the phase
// goes on from sample n.
void FeedSine(TwSpectralAnalyzerAdvanced& analyzer, double frequency, double seconds,
              long long& n) {
    // The length is cut to whole blocks: at 44100 per second, 0.05 s is 2205 samples and gives 4
    // blocks, or 2048 samples.
    const double rate = analyzer.GetSampleRate();
    std::vector<float> block(512);
    // Both channels point at the same block, so left and right are identical.
    const float* channels[2] = {block.data(), block.data()};
    const int blocks = static_cast<int>(seconds * rate / 512);
    for (int b = 0; b < blocks; ++b) {
        for (float& sample : block)
            sample = static_cast<float>(
                std::sin(2.0 * std::numbers::pi * frequency * static_cast<double>(n++) / rate));
        analyzer.AddBlock(channels, 512, 2);
    }
}

TEST(TwAnalyzerGraphsTest, SamplerFollowsBinsPerPixel) {
    struct Case {
        double bins;
        TwAnalyzerSampler::Kind kind;
        int halfWidth;
    };
    // The cases sit on both sides of the limits at 1 and 3 bins per pixel; the limits themselves
    // belong to the lower kind. The window's half width is half the bins rounded down: 3.5 gives 1
    // and 9 gives 4.
    const Case cases[] = {
        {0.5, TwAnalyzerSampler::Linear, -1},          {1.0, TwAnalyzerSampler::Linear, -1},
        {1.01, TwAnalyzerSampler::LargerNeighbour, 0}, {3.0, TwAnalyzerSampler::LargerNeighbour, 0},
        {3.5, TwAnalyzerSampler::WindowMaximum, 1},    {9.0, TwAnalyzerSampler::WindowMaximum, 4}};
    for (const Case& c : cases) {
        const TwAnalyzerSampler sampler = TwAnalyzerSampler::Select(c.bins);
        EXPECT_EQ(sampler.kind, c.kind) << c.bins;
        EXPECT_EQ(sampler.halfWidth, c.halfWidth) << c.bins;
    }
    // With a single 1 at bin 500, each sample tells whether that bin was within reach.
    std::vector<float> table(Bins, 0.0f);
    table[500] = 1.0f;
    const double at499 = 499.0 / 1023.0;
    // Half-way between bins 499 and 500 the linear sampler mixes 0 and 1 to 0.5, whereas the
    // larger neighbour of bin 499 is the full 1.
    EXPECT_FLOAT_EQ(TwAnalyzerSampler::Select(1).Sample(table.data(), 499.5 / 1023.0), 0.5f);
    EXPECT_FLOAT_EQ(TwAnalyzerSampler::Select(2).Sample(table.data(), at499), 1.0f);
    // A half width of 4 reaches from bin 496 to 500 and from bin 495 to 499, so the second
    // position just misses the peak.
    EXPECT_FLOAT_EQ(TwAnalyzerSampler::Select(9).Sample(table.data(), 496.0 / 1023.0), 1.0f);
    EXPECT_FLOAT_EQ(TwAnalyzerSampler::Select(9).Sample(table.data(), 495.0 / 1023.0), 0.0f);
    // The ends stay inside the table.
    EXPECT_FLOAT_EQ(TwAnalyzerSampler::Select(1).Sample(table.data(), 2.0), 0.0f);
    // A position that is not a number must also end up at a valid index; converting it to an
    // integer unchecked would be undefined.
    EXPECT_FLOAT_EQ(TwAnalyzerSampler::Select(1).Sample(table.data(), std::nan("")), 0.0f);
}

TEST(TwAnalyzerGraphsTest, DisplayValuesAndColourStrip) {
    // The level in dB is scaled so that the floor is 0 and full scale is 1: 0.0316228 is -30 dB,
    // and (-30 + 60) / 60 = 0.5. Values are not clamped at 0, as the silence case shows.
    EXPECT_FLOAT_EQ(TwAnalyzerDisplayValue(1.0f, -60.0), 1.0f);
    EXPECT_NEAR(TwAnalyzerDisplayValue(0.0316228f, -60.0), 0.5f, 1e-5);
    EXPECT_NEAR(TwAnalyzerDisplayValue(0.001f, -60.0), 0.0f, 1e-5);
    // Silence lies below the floor: (-200 + 60) / 60.
    EXPECT_NEAR(TwAnalyzerDisplayValue(0.0f, -60.0), -140.0 / 60.0, 1e-5);

    TwSpectralAnalyzerAdvanced analyzer;
    // The last of the five colours belongs to the value 1, so it is the one read back by the
    // checks at 1.0.
    analyzer.colorMap[4] = {255, 0, 0, 200};
    const TwValueToColor<5> map = TwAnalyzerColorMap(analyzer);
    // Red and blue keep their places (the engine's red, green, blue, alpha record).
    EXPECT_GT(map.GetColor(1.0).red, 250);
    EXPECT_EQ(map.GetColor(1.0).blue, 0);
    // v = 0.1 lies half-way between c0 and c1 (t = 127): alpha 127 * 128 >> 8.
    EXPECT_EQ(map.GetColor(0.1).alpha, (128 * 127) >> 8);
    // The strip's alpha: (graph alpha * (map alpha + 1)) >> 8.
    EXPECT_EQ(TwAnalyzerStripColor(map, 1.0, 128).alpha,
              (128 * (map.GetColor(1.0).alpha + 1)) >> 8);
    EXPECT_EQ(TwAnalyzerStripColor(map, 0.0, 255).alpha, 0);
}

TEST(TwAnalyzerGraphsTest, PeaksAreStrictLocalMaximaAboveATenth) {
    std::vector<float> raw(Bins, 0.0f);
    EXPECT_TRUE(TwFindAnalyzerPeaks(raw.data()).empty()) << "silence";

    // The neighbours at half height are no peaks themselves, since each has the higher bin 300
    // beside it.
    raw[300] = 1.0f;
    raw[299] = raw[301] = 0.5f;
    ASSERT_EQ(TwFindAnalyzerPeaks(raw.data()).size(), 1U);

    raw[302] = 1.0f; // equal two bins away: neither is a peak
    EXPECT_TRUE(TwFindAnalyzerPeaks(raw.data()).empty());

    std::fill(raw.begin(), raw.end(), 0.0f);
    // The six levels stand 50 bins apart, at 100 to 350, so none is another's neighbour and only
    // the threshold of 0.1 decides.
    const float levels[] = {0.3f, 1.0f, 0.05f, 0.6f, 0.8f, 0.2f};
    for (int i = 0; i < 6; ++i)
        raw[100 + 50 * i] = levels[i];
    const std::vector<TwAnalyzerPeak> peaks = TwFindAnalyzerPeaks(raw.data());
    // This must hold before the loop reads five entries; they come back ordered by falling
    // magnitude, not by bin.
    ASSERT_EQ(peaks.size(), 5U) << "0.05 is below a tenth of the maximum";
    const float sorted[] = {1.0f, 0.8f, 0.6f, 0.3f, 0.2f};
    for (int i = 0; i < 5; ++i)
        EXPECT_FLOAT_EQ(peaks[i].magnitude, sorted[i]);
    // Edges: bins 0, 1, 1022 and 1023 are never peaks.
    std::fill(raw.begin(), raw.end(), 0.0f);
    // A peak is compared with two bins on either side, which these outer bins do not have; testing
    // them would read outside the array.
    raw[1] = raw[1022] = 1.0f;
    EXPECT_TRUE(TwFindAnalyzerPeaks(raw.data()).empty());
}

TEST(TwAnalyzerGraphsTest, PeakSortHandlesLongAndEqualRuns) {
    std::vector<TwAnalyzerPeak> peaks;
    // The levels repeat after 101 entries, so each of them occurs two or three times among the
    // 300, in scattered order. That gives the sort both a long input and many equal keys.
    for (int i = 0; i < 300; ++i)
        peaks.push_back({i, static_cast<float>((i * 37) % 101)});
    TwSortAnalyzerPeaks(peaks.data(), static_cast<int>(peaks.size()));
    for (std::size_t i = 1; i < peaks.size(); ++i)
        ASSERT_GE(peaks[i - 1].magnitude, peaks[i].magnitude) << i;
    const float display[] = {0.5f, 1.0f, 0.9f};
    const double frequencies[] = {100.0, 110.0, 121.0};
    // The function takes pointers to the middle entry and reads its neighbours on both sides, so
    // the arrays need one entry before and one after. The right neighbour, 0.9, outweighs the left
    // one, 0.5.
    const double f = TwRefineAnalyzerPeak(display + 1, frequencies + 1);
    EXPECT_GT(f, 110.0) << "towards the higher neighbour";
    EXPECT_LT(f, 121.0);
}

// Clipboard documents as a copy makes them and as a hostile clipboard may hold them.
TEST(TwAnalyzerClipboardTest, RoundTripAndHostilePastes) {
    // Each bin gets a value of its own, so a shifted or swapped bin would show in the comparison
    // after the round trip.
    std::vector<float> spectrum(Bins);
    for (int i = 0; i < Bins; ++i)
        spectrum[i] = 0.001f * static_cast<float>(i + 1);
    const std::string good = TwEncodeAnalyzerSpectrum(spectrum.data());
    EXPECT_NE(good.find("<TwAnalyzerSpectrum>"), std::string::npos);
    // 0.001f is 3A83126F: little-endian bytes in memory order.
    EXPECT_NE(good.find("6F12833A"), std::string::npos);

    // No valid case below produces 7, so it marks the bins that a paste left untouched.
    std::vector<float> target(Bins, 7.0f);
    TwString message;
    ASSERT_EQ(TwDecodeAnalyzerSpectrum(good, target.data(), message), TwAnalyzerPaste::Applied);
    // Exact equality is right here: the text carries the bytes of the floats, with no rounding to
    // decimals.
    EXPECT_EQ(target, spectrum);

    // The element is deliberately called something else than in a copied document; the decoder
    // goes by the text alone.
    const auto document = [](const std::string& text) {
        return "<?xml version=\"1.0\" encoding=\"utf-8\"?><Other>" + text + "</Other>";
    };
    // Eight digits for each of the 1024 floats make 8192. All zeros decode to a spectrum of 0.
    const std::string digits(8192, '0');
    std::string nan = digits;
    // Bin 1 occupies characters 8 to 15. Its bytes are little-endian, so 0000C07F is the word
    // 7FC00000, a quiet NaN.
    nan.replace(8, 8, "0000C07F"); // bin 1 NaN
    std::string negative = digits;
    negative.replace(0, 8, "000080BF"); // -1
    std::string huge = digits;
    huge.replace(0, 8, "FFFF7F7F"); // FLT_MAX
    std::string letters = digits;
    // Character 17 lies in the middle of bin 2, so the decoder has already met valid bins before
    // it finds the bad digit.
    letters[17] = 'G';
    struct Case {
        const char* what;
        std::string bytes;
        TwAnalyzerPaste result;
    };
    // Refused goes with a message and leaves the target alone. Silent, for a text of the wrong
    // length, sets the bins to 0 without using its digits: the 8190 letters would otherwise give
    // non-zero values.
    const Case cases[] = {
        {"any element name, blanks around", document("\n  " + digits + "\n"),
         TwAnalyzerPaste::Applied},
        {"8190 digits", document(std::string(8190, 'A')), TwAnalyzerPaste::Silent},
        {"empty text", document(""), TwAnalyzerPaste::Silent},
        {"not XML", "hello", TwAnalyzerPaste::Refused},
        {"no element", "<?xml version=\"1.0\"?>", TwAnalyzerPaste::Refused},
        {"too large", document(std::string(70000, '0')), TwAnalyzerPaste::Refused},
        {"not hexadecimal", document(letters), TwAnalyzerPaste::Refused},
        {"NaN", document(nan), TwAnalyzerPaste::Refused},
        {"negative", document(negative), TwAnalyzerPaste::Refused},
        {"huge", document(huge), TwAnalyzerPaste::Refused},
    };
    for (const Case& c : cases) {
        // Each case starts from the marker value again, so an earlier paste cannot pass for this
        // one's result.
        std::fill(target.begin(), target.end(), 7.0f);
        const TwAnalyzerPaste result = TwDecodeAnalyzerSpectrum(c.bytes, target.data(), message);
        EXPECT_EQ(result, c.result) << c.what;
        if (result == TwAnalyzerPaste::Refused) {
            EXPECT_FALSE(message.IsEmpty()) << c.what;
            EXPECT_EQ(target, std::vector<float>(Bins, 7.0f)) << c.what << ": nothing applied";
        } else {
            EXPECT_FLOAT_EQ(target[5], 0.0f) << c.what;
        }
    }
}

// Two analyzers with editors in a realized window on the off-screen window system (which keeps
// a clipboard).
class TwAnalyzerEditorTest : public ::testing::Test {
protected:
    TwAnalyzerEditorTest() {
        // The plain pointer is taken before the window system is moved into the windows object,
        // which owns it from then on; the tests need it to read the clipboard.
        auto system = std::make_unique<TwWindowSystemOffscreen>();
        offscreen = system.get();
        windows = std::make_unique<TwWindows>(nullptr, std::move(system));
        // The global must be set before the controls are built and used; the destructor clears it
        // again.
        TwSetWindows(windows.get());
        // Settings are applied to both analyzers before any editor is made for them, so the
        // editors start on working engines.
        for (TwSpectralAnalyzerAdvanced* analyzer : {&first, &second}) {
            analyzer->fftSize = 0; // 1024: quick to fill
            analyzer->ApplySettings(44100.0, true);
        }
        TwInstallDefaultStyle(*windows);
        window.SetControlTypeValue(TwControlType::Window);
        window.SetSizeValue({600, 400});
        editor = new TwAnalyzerGraphEditor(&window, first);
        editor->SetPositionValue({0, 0});
        editor->SetSizeValue({600, 400});
        other = new TwAnalyzerGraphEditor(&window, second, TwString("Other"));
        other->SetPositionValue({0, 0});
        other->SetSizeValue({10, 10});
        TwWindowCreation creation;
        creation.size = {600, 400};
        // The root gets its native window before it is flagged as shown and realized; layout
        // follows, and the clip rectangles come last because they depend on it.
        window.SetNativeWindow(windows->GetWindowSystem().CreateNativeWindow(creation));
        window.GetFlags().SetShown(true);
        window.GetFlags().SetRealized(true);
        window.UpdateLayout();
        window.UpdateClipRects();
    }
    ~TwAnalyzerEditorTest() override {
        // The editors go first, while their analyzers and the global windows object still exist.
        // The root window itself is a member and is destroyed later.
        window.DeleteChildren();
        TwSetWindows(nullptr);
    }

    TwWindowSystemOffscreen* offscreen = nullptr;
    std::unique_ptr<TwWindows> windows;
    TwSpectralAnalyzerAdvanced first;
    TwSpectralAnalyzerAdvanced second;
    TwControl window{nullptr, TwString("W")};
    TwAnalyzerGraphEditor* editor = nullptr;
    TwAnalyzerGraphEditor* other = nullptr;
};

TEST_F(TwAnalyzerEditorTest, CopyInOneInstancePastesAsTheOthersComparison) {
    EXPECT_EQ(first.graphEditor.load(), editor) << "the editor lets the feed run";
    long long n = 0;
    FeedSine(first, 1000.0, 0.3, n);

    // With its kind switched off the copy has nothing to take, and the clipboard must stay without
    // this format rather than hold an empty spectrum.
    first.processors[0].enabled = false;
    editor->OnCompareCopy(-1);
    std::string bytes;
    EXPECT_FALSE(offscreen->GetClipboardData(TwString(TwAnalyzerClipboardFormat), bytes))
        << "no kind enabled: nothing copied";

    first.processors[0].enabled = true;
    editor->OnCompareCopy(-1);
    ASSERT_TRUE(offscreen->GetClipboardData(TwString(TwAnalyzerClipboardFormat), bytes));
    // The paste travels through the clipboard alone; the two editors share no analyzer.
    other->OnComparePaste();
    EXPECT_TRUE(second.comparisonEnable);
    EXPECT_TRUE(second.comparisonGraph.shown);
    const float* pasted = second.comparisonSpectrum;
    const int loudest = static_cast<int>(std::max_element(pasted, pasted + Bins) - pasted);
    // The bins are spaced logarithmically over three decades, so one bin near 1 kHz is about 6.8
    // Hz wide. The tolerance of 40 Hz is close to the spacing of a 1024-point transform at 44100
    // per second, 43 Hz.
    const double f = std::pow(10.0, TwAnalyzerLogLowest + 3.0 * loudest / 1023.0);
    EXPECT_NEAR(f, 1000.0, 40.0);

    // The stored comparison text is the clipboard element's text.
    TwXMLItem stored(TwString("analyzer"));
    // The context writes into this item, and the comparison is then looked up there by its element
    // name.
    TwStoreContext context(true, &stored);
    second.Store(context);
    TwXMLItem* comparison = stored.FindSubItem(TwString("Comparison"));
    ASSERT_NE(comparison, nullptr);
    EXPECT_NE(bytes.find(comparison->text.ToUTF8(true).GetChars()), std::string::npos);
}

// A graph of another owner registered with the analyzer takes the analyzer's opacity and the
// colour-strip index after its curves', and is measured for the common maximum while shown.
TEST_F(TwAnalyzerEditorTest, ExternalGraphsAreStyledAndMeasured) {
    float spectrum[Bins] = {};
    // A level of 4 lies above full scale, so it cannot be confused with a maximum measured on the
    // analyzer's own curves.
    spectrum[500] = 4.0f;
    TwAnalyzerCurveGraph external(first, nullptr, spectrum);
    TwSpectralAnalyzerAdvanced::GraphState& state = external.GetExternalState();
    state.shown = true;
    state.colorStrip = true;
    // Slope and smoothness are set to 0 so that the measured maximum is the raw 4 and needs no
    // correction.
    first.slope = 0.0;
    first.SetSmoothness(0.0);
    first.alpha = 0.5;
    first.AddExternalGraph(&external);
    // The opacity and the strip index are handed out by this call, not by the registration.
    first.UpdateGraphs();
    EXPECT_EQ(state.alphaFactor, 0.5);
    EXPECT_EQ(first.processors[0].left.stripIndex, 0);
    EXPECT_EQ(state.stripIndex, 1) << "after the strip of the Average curve";

    // The maximum is measured anew at each call, which is why hiding the graph lets it fall again
    // below.
    editor->UpdateCommonMaximum();
    EXPECT_FLOAT_EQ(first.commonMaximum, 4.0f);
    state.shown = false;
    editor->UpdateCommonMaximum();
    EXPECT_LT(first.commonMaximum, 1.0f) << "a hidden graph is not measured";
    // The graph and its spectrum live on this test's stack while the analyzer belongs to the
    // fixture, so it must be unregistered before the test returns.
    first.RemoveExternalGraph(&external);
}

TEST_F(TwAnalyzerEditorTest, SonogramRingScrollsAndDropsFramesBeyondTheBuffer) {
    first.sonogramEnabled = true;
    // The curves are switched off to show that the sonogram runs without them.
    first.enabled = false;
    first.ApplySettings(44100.0, true);
    TwBitmap bitmap(TwSize{600, 400}, false);
    TwDrawerToTwBitmap drawer(&bitmap);
    TwAnalyzerSonogramGraph& sonogram = editor->GetSonogram();
    EXPECT_EQ(sonogram.GetRingLength(), 0) << "no ring before the first paint";
    long long n = 0;
    FeedSine(first, 1000.0, 0.05, n);
    EXPECT_EQ(sonogram.GetPendingCount(), 0) << "frames before the ring are not kept";

    editor->DrawContents(drawer);
    // The area's borders are inclusive, hence the 1 added. The ring holds one row for each pixel
    // row.
    const int rows = editor->GetGraphArea().bottom - editor->GetGraphArea().top + 1;
    ASSERT_EQ(sonogram.GetRingLength(), rows);
    EXPECT_EQ(sonogram.GetWriteIndex(), 0);

    struct Step {
        int frames;
        int written; // write index after the paint
    };
    // 1024-point frames with overlap 4 are 256 samples apart.
    const Step steps[] = {{3, 3}, {10, 13}, {300, 13 + 256}};
    for (const Step& step : steps) {
        for (int i = 0; i < step.frames; ++i) {
            // Frames are reported by hand here, which gives exact counts without depending on how
            // many samples make a frame.
            sonogram.OnFrame();
        }
        // Frames only queue up at this point; the paint that follows turns them into rows and
        // advances the write index.
        EXPECT_EQ(sonogram.GetPendingCount(), std::min(step.frames, 256));
        editor->DrawContents(drawer);
        EXPECT_EQ(sonogram.GetWriteIndex(), step.written % rows) << step.frames;
    }
    // Before the ring wraps the picture grows from the top: the first row drawn is row 0.
    EXPECT_EQ(sonogram.GetFirstDrawnRow(), 0);
    // The tone's row is coloured, the first rows were silent before the sine (transparent).
    const TwColor* row = sonogram.GetRowPixels(sonogram.GetWriteIndex() - 1);
    int coloured = 0;
    for (int x = 0; x < editor->GetGraphArea().right - editor->GetGraphArea().left + 1; ++x)
        coloured += row[x].alpha > 200 ? 1 : 0;
    EXPECT_GT(coloured, 0);

    // The audio side: a host block whose frames reach the sonogram allocates nothing.
    {
        // The block is allocated before the counter starts, so the count covers nothing but the
        // calls of AddBlock.
        std::vector<float> block(512, 0.25f);
        const float* channels[2] = {block.data(), block.data()};
        const int before = sonogram.GetPendingCount();
        TwHeapAllocationCounter counter;
        // The 8 blocks are 4096 samples, or 16 frames at 256 samples each, well within the buffer
        // of 256.
        for (int i = 0; i < 8; ++i)
            first.AddBlock(channels, 512, 2);
        EXPECT_EQ(counter.Allocations(), 0);
        // Without this check the test could pass because no frame came through at all.
        EXPECT_GT(sonogram.GetPendingCount(), before) << "the frames were kept";
        editor->DrawContents(drawer);
    }

    // Wrapping: afterwards the newest row is drawn at the bottom.
    for (int i = 0; i < rows; ++i) {
        // As many frames as there are rows, on top of those already written, must carry the write
        // index past the end once. A paint after each 200 frames keeps the queue below its limit
        // of 256, so none is dropped.
        sonogram.OnFrame();
        if (i % 200 == 199)
            editor->DrawContents(drawer);
    }
    editor->DrawContents(drawer);
    // In a full ring the next row to be overwritten is the oldest, and drawing starts there so
    // that time runs downwards.
    EXPECT_EQ(sonogram.GetFirstDrawnRow(), sonogram.GetWriteIndex());

    // A lower view restarts the ring from the top.
    editor->SetSizeValue({600, 380});
    window.UpdateLayout();
    window.UpdateClipRects();
    editor->DrawContents(drawer);
    // The view is 20 pixels lower, so the ring loses as many rows. It is built anew and the old
    // rows are not carried over.
    EXPECT_EQ(sonogram.GetRingLength(), rows - 20);
    EXPECT_EQ(sonogram.GetWriteIndex(), 0);

    first.sonogramEnabled = false;
    // The handler acts on the flag set just before; called with the flag still on, it would have
    // no reason to free the rows.
    editor->OnSonogramEnable();
    EXPECT_EQ(sonogram.GetRingLength(), 0) << "switched off: rows freed";
}

TEST_F(TwAnalyzerEditorTest, ButtonsFollowTheOwnersChoices) {
    TwControl row(nullptr, TwString("Row"));
    AddAnalyzerButtons(*editor, row, true, false, true);
    std::vector<std::string> names;
    for (TwControl* child : row.GetChildren())
        names.emplace_back(child->GetName().ToUTF8(true).GetChars());
    // The order is part of the check, because the buttons are fetched by index below. "Settings"
    // is left out here and its place, index 2, is checked separately.
    const std::vector<std::string> expected = {"Analyzer",  "Sonogram", "Pre",  "Pause",
                                               "Normalize", "Reset",    "Copy", "Paste"};
    std::vector<std::string> withoutSettings;
    for (const std::string& name : names)
        if (name != "Settings")
            withoutSettings.push_back(name);
    EXPECT_EQ(withoutSettings, expected);
    EXPECT_EQ(names[2], "Settings");

    auto* analyzerButton = static_cast<TwButton*>(row.GetChildren()[0]);
    EXPECT_TRUE(analyzerButton->IsSwitched()) << "shows the enabled flag";
    // The click merely posts its event. The flag changes and the settings are applied when the
    // pending events run.
    analyzerButton->Click(0, 0);
    windows->ExecutePendingEvents();
    EXPECT_FALSE(first.enabled);
    EXPECT_FALSE(first.IsAppliedEnabled()) << "the click re-applied the settings";

    // Index 4 counts "Settings" in: Analyzer, Sonogram, Settings, Pre, Pause.
    auto* pause = static_cast<TwButton*>(row.GetChildren()[4]);
    pause->Click(0, 0);
    windows->ExecutePendingEvents();
    EXPECT_TRUE(first.freeze.load());
    // The buttons were made for the fixture's editor, so they are deleted while it still exists.
    row.DeleteChildren();
}

TEST_F(TwAnalyzerEditorTest, SpectrumAndSonogramOfAKilohertzSine) {
    first.sonogramEnabled = true;
    first.sonogramAlpha = 0.5;
    first.fftSize = TwAnalyzerFFT4096;
    first.ApplySettings(44100.0, true);
    TwBitmap bitmap(TwSize{600, 400}, false);
    std::fill(bitmap.GetPixels(), bitmap.GetPixels() + 600 * 400, TwColor{240, 240, 240, 255});
    // Drawn as the editor's paint draws it: bound to the editor and its style.
    TwDrawerUsingStyle drawer(*editor, *editor->GetStyle());
    drawer.SetTarget(&bitmap);
    // Frames that arrive before the ring exists are dropped, so one paint has to come before the
    // first sine.
    editor->DrawContents(drawer); // builds the ring
    long long n = 0;
    // Each round feeds 4 blocks, 2048 samples, and paints at once, so the waiting frames are
    // drained before they reach the queue's limit. The phase runs on through n, which avoids
    // clicks between the rounds.
    for (int i = 0; i < 40; ++i) {
        FeedSine(first, 1000.0, 0.05, n);
        editor->DrawContents(drawer);
    }
    // The earlier paints have blended translucent layers over each other. The picture is compared
    // after a fresh background and a single paint.
    std::fill(bitmap.GetPixels(), bitmap.GetPixels() + 600 * 400, TwColor{240, 240, 240, 255});
    editor->DrawContents(drawer);
    ExpectGoldenPicture(bitmap, "analyzer_sine_1khz");
}

} // namespace

namespace {

TwString ValueText(TwControl* control) {
    // A cast of null gives null, so a name that Find does not know yields an empty text and a
    // failed comparison instead of a crash.
    auto* valued = dynamic_cast<TwControlValue*>(control);
    return valued != nullptr && valued->GetValue() != nullptr ? valued->GetValue()->FormatText()
                                                              : TwString();
}

TEST_F(TwAnalyzerEditorTest, SettingsWindowFormsAndTheirControls) {
    // The second form gets a name of its own because both are alive at the same time.
    TwAnalyzerSettingsWindow shortForm(*editor, false);
    TwAnalyzerSettingsWindow fullForm(*editor, true, TwString("Full"));
    // A dotted name is a kind's name followed by the control within its group, such as
    // "Average.ShowPeaks".
    const char* common[] = {"freeze",
                            "normalize",
                            "Opacity",
                            "SuperResolution",
                            "MaximizedSmoothing",
                            "EnableWhenHidden",
                            "Slope",
                            "Deharmonize",
                            "Gain",
                            "Resolution",
                            "ChannelMode",
                            "Overlap",
                            "FFTSize",
                            "WindowType",
                            "Average",
                            "Average.ShowPeaks",
                            "Average.comparecopy",
                            "Maximum (infinite).OverrideColor",
                            "Comparison",
                            "Comparison.comparepaste",
                            "Colors",
                            "SonogramOpacity",
                            "Depth",
                            "Prefiltering"};
    for (const char* name : common) {
        EXPECT_NE(shortForm.Find(name), nullptr) << name;
        EXPECT_NE(fullForm.Find(name), nullptr) << name;
    }
    for (const char* name : {"enabled", "Averaging", "Smoothness"}) {
        EXPECT_EQ(shortForm.Find(name), nullptr) << name << ": full form only";
        EXPECT_NE(fullForm.Find(name), nullptr) << name;
    }
    // The comparison is the target of a copy, so its group offers a paste but no copy.
    EXPECT_EQ(shortForm.Find("Comparison.comparecopy"), nullptr);

    // The controls show the analyzer's fields.
    struct Case {
        const char* name;
        const char* text;
    };
    // The fields are set before the window is built, so the texts show what a new window reads
    // from the analyzer. The 1024 comes from the fixture's transform size.
    first.resolutiondB = -90;
    first.overlap = 4;
    TwAnalyzerSettingsWindow shown(*editor, true, TwString("Shown"));
    const Case cases[] = {{"Resolution", "-90 dB"}, {"Overlap", "4x"},      {"FFTSize", "1024"},
                          {"ChannelMode", "Mix"},   {"WindowType", "Hann"}, {"Opacity", "100.0%"}};
    for (const Case& c : cases)
        EXPECT_EQ(ValueText(shown.Find(c.name)), TwString(c.text)) << c.name;
}

TEST_F(TwAnalyzerEditorTest, SettingsWindowChangesRunTheirHandlers) {
    TwAnalyzerSettingsWindow window(*editor, true);
    // A check box copies its cell into the analyzer's flag and re-applies.
    auto* super = static_cast<TwCheckBox*>(window.Find("SuperResolution"));
    super->Toggle(0, 0);
    windows->ExecutePendingEvents();
    EXPECT_TRUE(first.superResolution);
    // The base size of 1024 doubles with super-resolution.
    EXPECT_EQ(first.GetFFTSize(), 2048) << "full re-application with super-resolution";

    // The FFT size switcher re-applies in full.
    first.superResolution = false;
    auto* fft = static_cast<TwControlValue*>(window.Find("FFTSize"));
    ASSERT_TRUE(fft->GetValue()->ParseText(TwString("8192")));
    // Parsing sets the control's value but does not tell the window; the change handler is run by
    // hand.
    window.Changed(fft);
    EXPECT_EQ(first.GetFFTSize(), 8192);

    // The resolution moves the level axis and the engine's floor.
    auto* resolution = static_cast<TwControlValue*>(window.Find("Resolution"));
    ASSERT_TRUE(resolution->GetValue()->ParseText(TwString("-120")));
    window.Changed(resolution);
    // One change has to arrive in three places: the stored setting, the engine's floor and the
    // lower end of the editor's axis. If one lagged behind, curves and scale would disagree.
    EXPECT_EQ(first.resolutiondB, -120);
    EXPECT_DOUBLE_EQ(first.GetFloor(), -120.0);
    EXPECT_DOUBLE_EQ(editor->GetYMin(), -120.0);

    // A kind switch enables the kind and shows its curve.
    auto* maximum = static_cast<TwButton*>(window.Find("Maximum"));
    maximum->Click(0, 0);
    windows->ExecutePendingEvents();
    EXPECT_TRUE(first.processors[2].enabled);
    EXPECT_TRUE(first.processors[2].left.shown);

    // Freeze goes to the atomic flag; the colour map copy back into the engine.
    auto* freeze = static_cast<TwButton*>(window.Find("freeze"));
    freeze->Click(0, 0);
    windows->ExecutePendingEvents();
    EXPECT_TRUE(first.freeze.load());
    // The two colour types hold red and blue in opposite order, so the first and third numbers
    // change places: 10, 20, 30, 40 becomes 30, 20, 10, 40.
    window.GetColorMap().colors[4] = TwColor{10, 20, 30, 40};
    window.Changed(window.Find("Colors"));
    EXPECT_EQ(first.colorMap[4], (TwAnalyzerColor{30, 20, 10, 40}));
    auto* colour = static_cast<TwColorSelectButton*>(window.Find("Maximum.Color"));
    colour->SetColorRef(TwStateRef<TwColor>::Value(TwColor{1, 2, 3, 255}));
    window.Changed(colour);
    EXPECT_EQ(first.processors[2].color, (TwAnalyzerColor{3, 2, 1, 255}));
    EXPECT_EQ(first.processors[2].left.ownColor, (TwAnalyzerColor{3, 2, 1, 255}))
        << "the graphs were refreshed";

    // A prefilter preset brings its curve back and the weights follow.
    first.prefilter.GetPoint(0)->y = 6.0;
    TwXMLItem preset(TwString("preset"));
    ASSERT_TRUE(window.StorePreset(preset, 0, nullptr, true)); // replacing: no name prompt
    first.prefilter.GetPoint(0)->y = 0.0;
    first.ReapplyQuick();
    // A flat curve at 0 dB counts as no prefilter at all.
    EXPECT_FALSE(first.IsPrefilterActive());
    ASSERT_TRUE(window.GetPrefilterPresets().LoadPresetData(preset, nullptr));
    EXPECT_DOUBLE_EQ(first.prefilter.GetPoint(0)->y, 6.0);
    EXPECT_TRUE(first.IsPrefilterActive());
    // The weight undoes the curve's gain: 10 to the power of -6 / 20 is 0.5012. No call to reapply
    // stands between loading and this check, so loading must do it.
    EXPECT_NEAR(first.GetPrefilterWeights()[0], 0.5012, 1e-3) << "+6 dB lowers by 6 dB";
}

} // namespace

namespace {

TEST(TwAnalyzerSettingsWindowTest, SettingsButtonOpensTheChosenFormModally) {
    OffscreenGui gui("analyzer");
    // Declared before the owner window, the analyzer outlives it and the editor inside it.
    TwSpectralAnalyzerAdvanced analyzer;
    TwWindow owner(nullptr, TwString("owner"), TwString("owner"));
    auto* editor = new TwAnalyzerGraphEditor(&owner, analyzer);
    for (const bool full : {true, false}) {
        TwControl row(nullptr, TwString("Row"));
        AddAnalyzerButtons(*editor, row, full, true, false);
        TwButton* settings = nullptr;
        for (TwControl* child : row.GetChildren())
            if (child->GetName() == TwString("Settings"))
                settings = static_cast<TwButton*>(child);
        ASSERT_NE(settings, nullptr);
        // This starts as the opposite of what is expected, so the test fails if no window opens.
        bool sawAveraging = !full;
        // The modal window keeps control until it is ended, so the step that looks at it and
        // closes it must be set up before the click.
        ModalWindowDriver<TwAnalyzerSettingsWindow> driver(*gui.windows);
        driver
            .Then([&](TwAnalyzerSettingsWindow& window) {
                sawAveraging = window.Find("Averaging") != nullptr;
                window.EndModal(TwModalValue::Ok);
            })
            .Start();
        settings->Click(0, 0);
        gui.windows->ExecutePendingEvents();
        EXPECT_FALSE(driver.TimedOutOnce());
        // One step means that the window opened and was handled once for this click.
        EXPECT_EQ(driver.StepsTaken(), 1);
        EXPECT_EQ(sawAveraging, full);
        row.DeleteChildren();
    }
}

} // namespace

namespace {

// An editor kept past its analyzer (its owner destroyed the effect before the control tree):
// the analyzer's graphs and switches let go of it, the editor still paints and clicks, and its
// destructor leaves the gone analyzer alone. The other order leaves the analyzer unwatched.
TEST(TwAnalyzerEditorTeardownTest, EitherTheAnalyzerOrTheEditorMayGoFirst) {
    OffscreenGui gui("analyzer");
    TwBitmap bitmap(TwSize{300, 200}, false);
    TwDrawerToTwBitmap drawer(&bitmap);
    {
        // The analyzer is on the heap so that it can be destroyed while the editor still stands.
        auto analyzer = std::make_unique<TwSpectralAnalyzerAdvanced>();
        analyzer->fftSize = 0;
        analyzer->ApplySettings(44100.0, true);
        TwControl owner(nullptr, TwString("owner"));
        auto* editor = new TwAnalyzerGraphEditor(&owner, *analyzer);
        editor->SetSizeValue({300, 200});
        new TwLayoutTop(editor);
        AddAnalyzerButtons(*editor, *editor, true, false, true);
        const std::size_t graphs = editor->GetGraphs().size();
        // There must be graphs before the analyzer goes, or the empty list checked later would
        // prove nothing.
        ASSERT_GT(graphs, 0u);
        EXPECT_TRUE(editor->HasAnalyzer());

        analyzer.reset();
        EXPECT_FALSE(editor->HasAnalyzer());
        // Painting without the analyzer has to work as well; the graph list is looked at
        // afterwards.
        editor->DrawContents(drawer);
        EXPECT_TRUE(editor->GetGraphs().empty()) << "the analyzer's graphs left the editor";
        for (TwControl* child : editor->GetChildren()) {
            if (auto* button = dynamic_cast<TwButton*>(child)) {
                // The result is ignored on purpose: the call must not reach for the analyzer's
                // flags. The same goes for the clicks, whose handlers run with the pending events
                // below.
                button->IsSwitched(); // reads the button's own state now
                button->Click(0, 0);
            }
        }
        gui.windows->ExecutePendingEvents();
        owner.DeleteChildren(); // the destructor does not reach the analyzer
    }
    {
        TwSpectralAnalyzerAdvanced analyzer;
        analyzer.fftSize = 0;
        analyzer.ApplySettings(44100.0, true);
        TwControl owner(nullptr, TwString("owner"));
        auto* editor = new TwAnalyzerGraphEditor(&owner, analyzer);
        EXPECT_EQ(analyzer.graphEditor.load(), editor);
        owner.DeleteChildren();
        EXPECT_EQ(analyzer.graphEditor.load(), nullptr);
        // The sonogram listened to the left pipeline: frames after it went reach nobody.
        long long n = 0;
        // These 8 blocks complete several frames. A sonogram still registered as listener would be
        // called here after its deletion.
        FeedSine(analyzer, 1000.0, 0.1, n);
    }
}

// The prompt of the naming step: counts its calls, checks the proposed text and answers with
// promptAnswer (an empty answer cancels).
int promptCalls = 0;
TwString promptAnswer;
bool AnswerPrompt(const TwString&, TwString& text, TwControl*) {
    ++promptCalls;
    // The proposed name counts from 1, so the preset stored at index 2 is offered as "Preset 3".
    EXPECT_EQ(text, TwString("Preset 3"));
    if (promptAnswer.IsEmpty())
        return false;
    text = promptAnswer;
    return true;
}

int CountPresetBars(TwControl& control) {
    int count = 0;
    // The bar is recognised by its caption button's name. The control itself counts along with
    // everything below it, so a panel's count includes its children's.
    for (const TwCaptionButton* button : control.GetCaptionButtons())
        count += button->name == TwString("presetbutton") ? 1 : 0;
    for (TwControl* child : control.GetChildren())
        count += CountPresetBars(*child);
    return count;
}

// Both preset bars of the settings window show their caption: the colour map's in the caption
// of the "Sonogram" panel that holds the map editor, the prefilter's on its curve.
TEST_F(TwAnalyzerEditorTest, PresetBarsShowTheirCaptionOnTheirPanels) {
    for (const bool full : {false, true}) {
        SCOPED_TRACE(full ? "full form" : "short form");
        TwAnalyzerSettingsWindow window(*editor, full);
        auto* map = dynamic_cast<TwValueToColor<5>::Editor*>(window.Find("Colors"));
        ASSERT_NE(map, nullptr);
        TwControl* sonogram = map->GetParent();
        ASSERT_NE(sonogram, nullptr);
        EXPECT_EQ(sonogram->GetName(), TwString("Sonogram"));
        EXPECT_EQ(CountPresetBars(*map), 0);
        // The panel's count takes in the map editor, which has none, so the one bar found is not
        // on the map.
        EXPECT_EQ(CountPresetBars(*sonogram), 1);
        // Managers and host controls are parallel arrays: entry 0 is the colour map, entry 1 the
        // prefilter.
        const TwPresetManagerBase* bars[] = {&map->GetPresetManager(),
                                             &window.GetPrefilterPresets()};
        const TwControl* hosts[] = {sonogram, window.Find("Prefiltering")};
        for (int bar = 0; bar < 2; ++bar) {
            EXPECT_EQ(bars[bar]->presetBarControl, hosts[bar]);
            ASSERT_NE(bars[bar]->presetButton, nullptr);
            EXPECT_EQ(bars[bar]->presetButton->content.GetText(), TwString("Presets"));
        }
    }
}

// The prefilter curve carries one preset bar, the prefilter presets'; a new prefilter preset is
// named through the naming step (a cancelled name stores nothing) and listed by that name.
TEST_F(TwAnalyzerEditorTest, PrefilterPresetsHaveOneBarAndAreNamed) {
    TwAnalyzerSettingsWindow window(*editor, false);
    TwControl* curve = window.Find("Prefiltering");
    ASSERT_NE(curve, nullptr);
    ASSERT_NE(curve->GetParent(), nullptr);
    EXPECT_EQ(CountPresetBars(*curve->GetParent()), 1);
    EXPECT_EQ(window.GetPrefilterPresets().presetBarControl, curve);

    // The former prompt is kept and put back at the end, because the setting is global.
    const TwPresetTextPrompt previous = TwSetPresetTextPrompt(&AnswerPrompt);
    using Operations = TwPresetOperations<TwAnalyzerSettingsWindow>;
    TwContentRef content;
    TwXMLItem cancelled(TwString("preset"));
    promptAnswer = TwString();
    // Cancelling must leave the item as it was: neither a name nor any curve data may have been
    // written before the prompt was answered.
    EXPECT_FALSE(window.StorePreset(cancelled, 2, nullptr, false));
    EXPECT_FALSE(cancelled.HasAttribute(TwString("name")));
    EXPECT_EQ(cancelled.GetSubItemCount(), 0);

    first.prefilter.GetPoint(0)->y = 6.0;
    TwXMLItem named(TwString("preset"));
    promptAnswer = TwString("Bass cut");
    ASSERT_TRUE(window.StorePreset(named, 2, nullptr, false));
    // One call was cancelled and one was answered; each attempt to store asks once.
    EXPECT_EQ(promptCalls, 2);
    EXPECT_EQ(named.GetAttribute(TwString("name")), TwString("Bass cut"));
    EXPECT_NE(named.FindSubItem(TwString("Point")), nullptr);
    // Being able to read the content from the item just stored is what makes the preset appear in
    // the list.
    EXPECT_TRUE(Operations::GetPresetContent(window, named, content, nullptr)) << "listed";
    TwSetPresetTextPrompt(previous);
}

} // namespace

namespace {

// The element named `name` anywhere below the item; null when there is none.
const TwXMLItem* FindBelow(const TwXMLItem& item, const char* name) {
    for (const TwXMLItem* sub : item.GetSubItems()) {
        // An item is tested before its own children, and these before its next sibling, so the
        // first match in document order is returned.
        if (sub->name == TwString(name))
            return sub;
        if (const TwXMLItem* found = FindBelow(*sub, name))
            return found;
    }
    return nullptr;
}

// A sonogram colour map loaded in the preset window of either form of the settings window
// reaches the analyzer: the colours it draws the sonogram with and the ones it stores.
TEST_F(TwAnalyzerEditorTest, ColorMapPresetLoadedInThePresetWindowReachesTheAnalyzer) {
    TemporaryHome home("tw_analyzer_presets");
    // An output stream creates the file but not its folders. The stream below is a temporary and
    // is closed at the end of its statement, so the preset window finds a complete file.
    std::filesystem::create_directories(home.GetDataHome());
    std::ofstream(home.GetDataHome() / "TwValueToColor5presets.xml")
        << R"(<TwValueToColor5presets><preset Color0="00000000" Color1="01020304" )"
           R"(Color2="05060708" Color3="090A0B0C" Color4="0A141E28"/></TwValueToColor5presets>)";
    for (const bool full : {false, true}) {
        SCOPED_TRACE(full ? "full form" : "short form");
        // The untouched map of the second analyzer restores the starting colours, so the second
        // round cannot pass on what the first one loaded.
        std::copy(std::begin(second.colorMap), std::end(second.colorMap), first.colorMap);
        TwAnalyzerSettingsWindow settings(*editor, full);
        auto* map = dynamic_cast<TwValueToColor<5>::Editor*>(settings.Find("Colors"));
        ASSERT_NE(map, nullptr);
        TwPresetWindow presets(map->GetPresetManager().GetAccess(), &settings);
        ASSERT_EQ(presets.GetPresetList()->GetItemCount(), 1);
        presets.GetPresetList()->SetCurrentItem(0, false);
        presets.FindPresetButton("load")->Click(0, 0);
        // An event's handler may post further events, so the queue is run several times before the
        // result is read.
        for (int round = 0; round < 10; ++round)
            windows->ExecutePendingEvents();

        // The preset's text 0A141E28 is red, green, blue, alpha. The window's colour type puts
        // blue first, so it holds 1E, 14, 0A, 28, while the analyzer keeps the order of the text.
        EXPECT_EQ(settings.GetColorMap().colors[4], (TwColor{0x1E, 0x14, 0x0A, 0x28}))
            << "the window's swatches";
        EXPECT_EQ(first.colorMap[4], (TwAnalyzerColor{0x0A, 0x14, 0x1E, 0x28}))
            << "the colours the sonogram is drawn with";
        EXPECT_EQ(first.colorMap[1], (TwAnalyzerColor{1, 2, 3, 4}));
        TwXMLItem stored(TwString("settings"));
        TwStoreContext context(true, &stored);
        // Storing is checked too, since colours that were merely drawn and not kept by the
        // analyzer would be lost with the settings.
        first.Store(context);
        const TwXMLItem* colors = FindBelow(stored, "Colors");
        ASSERT_NE(colors, nullptr);
        EXPECT_EQ(colors->GetAttribute(TwString("Color4")),
                  TwAnalyzerColor({0x0A, 0x14, 0x1E, 0x28}).ToHexText());
    }
}

} // namespace

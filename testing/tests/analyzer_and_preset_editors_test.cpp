// Two editors on a display (the one DISPLAY names, else a private Xvfb) through the dlopen VST 2.4
// test host, read and driven from a second X client: TwAnalyzer fed a 1 kHz sine draws its
// spectrum's peak at 1 kHz, and the equalizer's preset bar opens the preset window, in which a
// click on a preset and on "Load" gives the host the preset's values. Every wait has a deadline.
#include "testing/hosts/test_home.h"
#include "testing/hosts/vst2_test_host.h"
#include "testing/test_display.h"
#include "testing/x_test_client.h"

#include <dlfcn.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <fstream>
#include <numbers>
#include <string>
#include <thread>
#include <utility>
#include <vector>

// Last: it includes Xlib, whose macros (None, Bool, Status) clash with names in other headers.
#include "testing/tests/stand_in_host.h"

namespace {

// The FFT library keeps process-wide tables (see deliverables_host_test.cpp).
class KeepFftLibraryLoaded : public ::testing::Environment {
public:
    void SetUp() override { dlopen("libfftw3f.so.3", RTLD_NOW | RTLD_NODELETE); }
};
[[maybe_unused]] ::testing::Environment* const fftLibrary =
    ::testing::AddGlobalTestEnvironment(new KeepFftLibraryLoaded);

std::string Vst2File(const std::string& name) {
    return std::string(TW_BUNDLE_FOLDER) + "/vst/" + name + ".so";
}

constexpr double SampleRate = 48000.0;
constexpr int BlockFrames = 512;
// ---- TwAnalyzer ----

// The feed: a sine of amplitude 0.5 over white noise at -46 dBFS on both channels, its phase
// going on from block to block. The noise lifts the spectrum over the whole frequency axis, so
// that the curve's fill marks the graph's full width.
class SineOverNoise {
public:
    void Fill(TwVst2TestHost& host, double frequency) {
        for (int i = 0; i < BlockFrames; ++i) {
            state = state * 1664525u + 1013904223u;
            const double noise = (static_cast<double>(state >> 8) / 8388608.0 - 1.0) * 0.005;
            const double sine = 0.5 * std::sin(2.0 * std::numbers::pi * frequency *
                                               static_cast<double>(n++) / SampleRate);
            for (int c = 0; c < host.InputCount(); ++c) {
                host.Input(c)[i] = static_cast<float>(sine + noise);
            }
        }
    }

private:
    long long n = 0;
    unsigned state = 3;
};

// Where the spectrum's peak lies, from the pixels that changed since the silent picture: the
// graph's width is the leftmost wide run of changed columns (the curve's fill, left of the
// meters), the peak the column whose changes reach highest (the middle of the peak label drawn
// above it). Answers the frequency the peak column stands for on the 20 Hz to 20 kHz axis, or 0.
double PeakFrequency(const Picture& silent, const Picture& fed) {
    if (silent.width != fed.width || silent.height != fed.height) {
        return 0.0;
    }
    const int top = CaptionBottom + 4;
    const int bottom = fed.height - BottomBarHeight;
    std::vector<int> highest(static_cast<std::size_t>(fed.width), -1);
    for (int x = 0; x < fed.width; ++x) {
        int changed = 0;
        for (int y = top; y < bottom; ++y) {
            if (silent.At(x, y) != fed.At(x, y)) {
                if (highest[x] < 0) {
                    highest[x] = y;
                }
                ++changed;
            }
        }
        if (changed < 3) {
            highest[x] = -1;
        }
    }
    constexpr int GraphLeastWidth = 300;
    for (int x = 0; x < fed.width;) {
        if (highest[x] < 0) {
            ++x;
            continue;
        }
        int end = x;
        while (end + 1 < fed.width && highest[end + 1] >= 0) {
            ++end;
        }
        if (end - x + 1 >= GraphLeastWidth) {
            int top = fed.height;
            for (int c = x; c <= end; ++c) {
                top = std::min(top, highest[c]);
            }
            long sum = 0;
            long count = 0;
            for (int c = x; c <= end; ++c) {
                if (highest[c] == top) {
                    sum += c;
                    ++count;
                }
            }
            const double peak = static_cast<double>(sum) / static_cast<double>(count);
            return 20.0 * std::pow(1000.0, (peak - x) / static_cast<double>(end - x));
        }
        x = end + 1;
    }
    return 0.0;
}

TEST(AnalyzerEditorOnDisplay, SpectrumPeakOfAFedSineIsDrawnAtItsFrequency) {
    std::string failure;
    ASSERT_TRUE(TwTestDisplay::Ensure(TwTestDisplay::Use::Shared, failure)) << failure;
    TwUseTemporaryTestHome();
    TwVst2TestHost vst2;
    ASSERT_TRUE(vst2.Load(Vst2File("TwAnalyzer").c_str())) << vst2.GetError();
    ASSERT_NE(vst2.Create(), nullptr) << vst2.GetError();
    vst2.Start(static_cast<float>(SampleRate), BlockFrames);
    vst2.ReserveFrames(BlockFrames);
    StandInHost host;
    ASSERT_TRUE(host.Open(vst2));

    // Silence until the picture settles: the meters and the spectrum show nothing.
    vst2.FillInputs(0.0f);
    Picture silent;
    ASSERT_TRUE(host.ReadSettled(silent, [&] {
        for (int block = 0; block < 8; ++block) {
            vst2.ProcessReplacing(BlockFrames);
        }
        host.Idle();
        std::this_thread::sleep_for(std::chrono::milliseconds(40));
    }));

    // The sine at about real time (the analysis runs on the plug-in's worker).
    SineOverNoise feed;
    double peak = 0.0;
    const bool found = PollUntil(
        [&] {
            Picture fed;
            peak = host.Read(fed) ? PeakFrequency(silent, fed) : 0.0;
            return peak > 0.0 && std::fabs(std::log2(peak / 1000.0)) < 0.2;
        },
        [&] {
            for (int block = 0; block < 4; ++block) {
                feed.Fill(vst2, 1000.0);
                vst2.ProcessReplacing(BlockFrames);
            }
            host.Idle();
            std::this_thread::sleep_for(std::chrono::milliseconds(40));
        });
    EXPECT_TRUE(found) << "the spectrum's peak is drawn at " << peak << " Hz";
}

// ---- the equalizer's preset window ----

// One preset: band 4 a peak at 1 kHz raised by 6 dB, the others off.
constexpr const char* PresetsFile =
    "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
    "<presets>\n"
    "\t<preset halfgain=\"0\" name=\"Raised middle\" parameterdepth=\"1.000000\"><Graph>"
    "<point enabled=\"0\" q=\"0.707107\" type=\"LowShelf\" x=\"1.778151250384\" y=\"0.0\"/>"
    "<point enabled=\"0\" q=\"0.707107\" type=\"Peak\" x=\"2.301029995664\" y=\"0.0\"/>"
    "<point enabled=\"0\" q=\"0.707107\" type=\"Peak\" x=\"2.698970004336\" y=\"0.0\"/>"
    "<point q=\"0.707107\" type=\"Peak\" x=\"3.000000000000\" y=\"6.000000\"/>"
    "<point enabled=\"0\" q=\"0.707107\" type=\"Peak\" x=\"3.698970004336\" y=\"0.0\"/>"
    "<point enabled=\"0\" q=\"0.707107\" type=\"HighShelf\" x=\"4.000000000000\" y=\"0.0\"/>"
    "</Graph></preset>\n"
    "</presets>\n";

TEST(EqualizerEditorOnDisplay, PresetPickedInThePresetWindowReachesTheHost) {
    std::string failure;
    ASSERT_TRUE(TwTestDisplay::Ensure(TwTestDisplay::Use::Shared, failure)) << failure;
    const std::string& home = TwUseTemporaryTestHome();
    {
        // The user's presets file the plug-in reads (XDG_DATA_HOME of the test home).
        std::ofstream file(home + "/.local/share/TwEqualizerpresets.xml", std::ios::trunc);
        file << PresetsFile;
        ASSERT_TRUE(file.flush());
    }
    TwVst2TestHost vst2;
    ASSERT_TRUE(vst2.Load(Vst2File("TwEqualizer").c_str())) << vst2.GetError();
    ASSERT_NE(vst2.Create(), nullptr) << vst2.GetError();
    vst2.Open();
    // The effect's three parameters, then seven per band: Gain 4 is 3 + 3 * 7 + 2, from -24 to
    // +24 dB.
    constexpr int Gain4 = 26;
    const float raised = (6.0f + 24.0f) / 48.0f;
    ASSERT_GT(std::fabs(vst2.GetParameter(Gain4) - raised), 0.01f);
    StandInHost host;
    ASSERT_TRUE(host.Open(vst2));
    const Window editor = host.Editor();
    const TwXTestClient::Creator plugin = host.client.CreatorOf(editor);
    const std::vector<Window> before = host.client.TopLevelWindowsOf(plugin);

    // "Presets" is the seventh group of caption text from the right: help, "Settings", the
    // channel mode, "Bypass", next, previous, "Presets".
    constexpr int PresetsFromTheRight = 6;
    TwPoint presets{-1, -1};
    ASSERT_TRUE(PollUntil(
        [&] {
            Picture picture;
            if (!host.Read(picture)) {
                return false;
            }
            const auto runs =
                TextColumnRuns(picture, 0, picture.width - 1, CaptionTop, CaptionBottom);
            if (runs.size() <= PresetsFromTheRight) {
                return false;
            }
            const auto& [right, left] = runs[PresetsFromTheRight];
            presets = TwPoint{(left + right) / 2, (CaptionTop + CaptionBottom) / 2};
            return true;
        },
        [&] { host.Idle(); }));
    host.client.ClickLeft(editor, presets);
    // The preset window: a new top-level window of the plug-in's connection, painted with the
    // folder tree on the left and the preset list on the right.
    Window presetWindow = 0;
    Picture picture;
    ASSERT_TRUE(PollUntil(
        [&] {
            for (const Window window : host.client.TopLevelWindowsOf(plugin)) {
                if (std::find(before.begin(), before.end(), window) == before.end() &&
                    host.client.Viewable(window) && picture.Read(host.client, window) &&
                    picture.width > 300 && picture.height > 200) {
                    presetWindow = window;
                    return true;
                }
            }
            return false;
        },
        [&] { host.Idle(); }))
        << "no preset window";
    // In a strip of the list's half, below its panel caption: the preset's row, and the row of
    // buttons under the list ("Load" first).
    constexpr int ListTop = CaptionBottom + 24;
    std::vector<std::pair<int, int>> rows;
    int stripLeft = 0;
    int stripRight = 0;
    ASSERT_TRUE(PollUntil(
        [&] {
            if (!picture.Read(host.client, presetWindow)) {
                return false;
            }
            stripLeft = picture.width / 2 + 50;
            stripRight = std::min(stripLeft + 150, picture.width - 1);
            rows = TextRowRuns(picture, stripLeft, stripRight, ListTop, picture.height - 1);
            return rows.size() >= 2;
        },
        [&] { host.Idle(); }))
        << "the preset list is not drawn";
    const auto& presetRow = rows.front();
    const auto& loadRow = rows.back();
    const auto loadRuns =
        TextColumnRuns(picture, stripLeft, stripRight, loadRow.first, loadRow.second);
    ASSERT_FALSE(loadRuns.empty());
    const auto& [loadRight, loadLeft] = loadRuns.back(); // the leftmost: "Load"
    host.client.ClickLeft(presetWindow,
                          TwPoint{stripLeft + 20, (presetRow.first + presetRow.second) / 2});
    for (int round = 0; round < 5; ++round) {
        host.Idle();
    }
    host.client.ClickLeft(
        presetWindow, TwPoint{(loadLeft + loadRight) / 2, (loadRow.first + loadRow.second) / 2});
    EXPECT_TRUE(PollUntil([&] { return std::fabs(vst2.GetParameter(Gain4) - raised) < 0.005f; },
                          [&] { host.Idle(); }))
        << "Gain 4 is " << vst2.GetParameter(Gain4) << ", the preset's " << raised;
}

} // namespace

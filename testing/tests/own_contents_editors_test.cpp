// The effects' own editor contents on a display (the one DISPLAY names, else a private Xvfb)
// through the dlopen VST 2.4 test host, found on a settled picture and driven from a second X
// client: a click on the limiter graph's zoom button zooms it, a key of the oscillator's keyboard
// sets the pitch of its audio, the noise generator's modulator switch turns on the modulator the
// host reads, a key of the auto-pitch scale keyboard turns off the note the host reads, the
// analyzer's "Sonogram" button switches its display, and the tuner fed a 440 Hz sine draws its
// text. Every wait has a deadline.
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
#include <memory>
#include <numbers>
#include <string>
#include <thread>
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

constexpr double SampleRate = 48000.0;
constexpr int BlockFrames = 512;

int Red(std::uint32_t pixel) {
    return static_cast<int>((pixel >> 16) & 0xFF);
}
int Green(std::uint32_t pixel) {
    return static_cast<int>((pixel >> 8) & 0xFF);
}
int Blue(std::uint32_t pixel) {
    return static_cast<int>(pixel & 0xFF);
}

// A box of pixels, inclusive; empty while right < left.
struct Box {
    int left = 0;
    int top = 0;
    int right = -1;
    int bottom = -1;

    bool Empty() const { return right < left; }
    int Width() const { return right - left + 1; }
    int Height() const { return bottom - top + 1; }
    TwPoint Middle() const { return TwPoint{(left + right) / 2, (top + bottom) / 2}; }
    bool Contains(TwPoint point) const {
        return point.x >= left && point.x <= right && point.y >= top && point.y <= bottom;
    }
};

// The editor's contents: below the caption band, above the bottom bar.
int ContentsTop() {
    return CaptionBottom + 4;
}
int ContentsBottom(const Picture& picture) {
    return picture.height - BottomBarHeight;
}

// The box around every pixel of the contents that `is` takes.
template <typename Is>
Box BoundsOf(const Picture& picture, Is is) {
    Box box{picture.width, picture.height, -1, -1};
    for (int y = ContentsTop(); y < ContentsBottom(picture); ++y) {
        for (int x = 0; x < picture.width; ++x) {
            if (is(picture.At(x, y))) {
                box.left = std::min(box.left, x);
                box.top = std::min(box.top, y);
                box.right = std::max(box.right, x);
                box.bottom = std::max(box.bottom, y);
            }
        }
    }
    return box;
}

// The boxes of the joined areas of pixels `is` takes in the contents whose box is between the
// smallest and the largest size on both axes, in reading order of their first pixels.
template <typename Is>
std::vector<Box> Blots(const Picture& picture, Is is, int smallest, int largest) {
    std::vector<Box> found;
    const int top = ContentsTop();
    const int bottom = ContentsBottom(picture);
    const auto inside = [&](int x, int y) {
        return x >= 0 && x < picture.width && y >= top && y < bottom && is(picture.At(x, y));
    };
    std::vector<bool> seen(picture.pixels.size(), false);
    const auto index = [&](int x, int y) {
        return static_cast<std::size_t>(y) * picture.width + x;
    };
    for (int y = top; y < bottom; ++y) {
        for (int x = 0; x < picture.width; ++x) {
            if (seen[index(x, y)] || !inside(x, y)) {
                continue;
            }
            Box box{x, y, x, y};
            std::vector<TwPoint> open{TwPoint{x, y}};
            seen[index(x, y)] = true;
            while (!open.empty()) {
                const TwPoint at = open.back();
                open.pop_back();
                box.left = std::min(box.left, at.x);
                box.right = std::max(box.right, at.x);
                box.top = std::min(box.top, at.y);
                box.bottom = std::max(box.bottom, at.y);
                for (const TwPoint next : {TwPoint{at.x + 1, at.y}, TwPoint{at.x - 1, at.y},
                                           TwPoint{at.x, at.y + 1}, TwPoint{at.x, at.y - 1}}) {
                    if (inside(next.x, next.y) && !seen[index(next.x, next.y)]) {
                        seen[index(next.x, next.y)] = true;
                        open.push_back(next);
                    }
                }
            }
            if (box.Width() >= smallest && box.Width() <= largest && box.Height() >= smallest &&
                box.Height() <= largest) {
                found.push_back(box);
            }
        }
    }
    return found;
}

// The keys the keyboards show lit (the oscillator's note, the auto-pitch scale's notes).
bool IsLitKey(std::uint32_t pixel) {
    return Red(pixel) > 150 && Green(pixel) < 100 && Blue(pixel) < 100;
}

// A sine of amplitude 0.5 on every input, its phase going on from block to block.
class Sine {
public:
    void Fill(TwVst2TestHost& host, double frequency) {
        for (int i = 0; i < BlockFrames; ++i) {
            const double value = 0.5 * std::sin(2.0 * std::numbers::pi * frequency *
                                                static_cast<double>(n++) / SampleRate);
            for (int c = 0; c < host.InputCount(); ++c) {
                host.Input(c)[i] = static_cast<float>(value);
            }
        }
    }

private:
    long long n = 0;
};

class OwnContentsEditorTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string failure;
        ASSERT_TRUE(TwTestDisplay::Ensure(TwTestDisplay::Use::Shared, failure)) << failure;
        TwUseTemporaryTestHome();
    }
    // Loads the deliverable's VST 2.4 library, starts it and opens its editor in the host.
    void OpenEditor(const std::string& name) {
        const std::string path = std::string(TW_BUNDLE_FOLDER) + "/vst/" + name + ".so";
        ASSERT_TRUE(vst2.Load(path)) << vst2.GetError();
        ASSERT_NE(vst2.Create(), nullptr) << vst2.GetError();
        vst2.Start(static_cast<float>(SampleRate), BlockFrames);
        vst2.ReserveFrames(BlockFrames);
        vst2.FillInputs(0.0f);
        // The host's X connection opens once the display is ensured.
        host = std::make_unique<StandInHost>();
        ASSERT_TRUE(host->Open(vst2));
        editor = host->Editor();
    }
    // A few blocks of the inputs as they are, then the editor's idle; about real time.
    void Pump() {
        for (int block = 0; block < 2; ++block) {
            vst2.ProcessReplacing(BlockFrames);
        }
        host->Idle();
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    // The point `find` gives on the pictures once it has stayed there a while; (-1, -1) when it
    // does not settle.
    template <typename Find>
    TwPoint SteadyPoint(Find find) {
        TwPoint point{-1, -1};
        PollUntilSteady(
            point,
            [&] {
                Picture picture;
                return host->Read(picture) ? find(picture) : TwPoint{-1, -1};
            },
            [&] { Pump(); });
        return point;
    }
    bool ReadSettled(Picture& picture) {
        return host->ReadSettled(picture, [&] { Pump(); });
    }
    // The frequency of the first output over a quarter second of silent input, from its upward
    // zero crossings; 0 without two of them.
    double OutputFrequency() {
        vst2.FillInputs(0.0f);
        std::vector<float> output;
        for (int block = 0; block < 24; ++block) {
            vst2.ProcessReplacing(BlockFrames);
            output.insert(output.end(), vst2.Output(0), vst2.Output(0) + BlockFrames);
        }
        double first = -1.0;
        double last = -1.0;
        int crossings = 0;
        for (std::size_t i = 1; i < output.size(); ++i) {
            if (output[i - 1] < 0.0f && output[i] >= 0.0f) {
                const double at = static_cast<double>(i - 1) +
                                  output[i - 1] / static_cast<double>(output[i - 1] - output[i]);
                first = first < 0.0 ? at : first;
                last = at;
                ++crossings;
            }
        }
        return crossings < 2 ? 0.0 : (crossings - 1) * SampleRate / (last - first);
    }
    int ParameterNamed(const std::string& name) {
        for (int index = 0; index < vst2.NumParams(); ++index) {
            if (vst2.GetParameterName(index) == name) {
                return index;
            }
        }
        return -1;
    }

    TwVst2TestHost vst2;
    std::unique_ptr<StandInHost> host; // after vst2: closes the editor before the plug-in goes
    Window editor = 0;
};

// The limiter's graph takes no edits; its own zoom buttons sit right of its scroll bar, below the
// axis labels, the zoom-in one dark while the view shows the whole range: a click on it zooms
// in, and the graph is drawn anew (the curve's fill and the axis marks move).
TEST_F(OwnContentsEditorTest, LimiterGraphZoomsInOnItsZoomButton) {
    ASSERT_NO_FATAL_FAILURE(OpenEditor("TwLimiter"));
    // The curve's grey fill, drawn from silence up to the top of the graph.
    const auto isFill = [](std::uint32_t p) {
        return std::abs(Red(p) - 187) <= 6 && std::abs(Green(p) - 191) <= 6 &&
               std::abs(Blue(p) - 196) <= 6;
    };
    Box graph;
    const TwPoint zoomIn = SteadyPoint([&](const Picture& picture) {
        // The grid's lines cut the fill in parts; the panels' grounds are of its colour too, in
        // smaller pieces.
        graph = Box{picture.width, picture.height, -1, -1};
        for (const Box& part : Blots(picture, isFill, 40, picture.width)) {
            graph.left = std::min(graph.left, part.left);
            graph.top = std::min(graph.top, part.top);
            graph.right = std::max(graph.right, part.right);
            graph.bottom = std::max(graph.bottom, part.bottom);
        }
        if (graph.Width() < 200 || graph.Height() < 40) {
            return TwPoint{-1, -1};
        }
        // Below the fill and its grey axis labels: the scroll bar's row with the buttons.
        const int left = std::max(0, graph.right - 80);
        const auto rows = TextRowRuns(picture, left, picture.width - 1, graph.bottom + 15,
                                      ContentsBottom(picture));
        if (rows.empty()) {
            return TwPoint{-1, -1};
        }
        const auto& [top, bottom] = rows.back();
        const auto runs = TextColumnRuns(picture, left, picture.width - 1, top, bottom);
        if (runs.empty()) {
            return TwPoint{-1, -1};
        }
        const auto& [right, first] = runs.front();
        return TwPoint{(first + right) / 2, (top + bottom) / 2};
    });
    ASSERT_GE(zoomIn.x, 0) << "the limiter's graph or its zoom button is not drawn";
    Picture before;
    ASSERT_TRUE(host->Read(before));

    host->client.ClickLeft(editor, zoomIn);
    Picture after;
    EXPECT_TRUE(PollUntil(
        [&] {
            if (!host->Read(after) || after.width != before.width) {
                return false;
            }
            for (int y = graph.top; y <= graph.bottom; ++y) {
                for (int x = graph.left; x <= graph.right; ++x) {
                    if (after.At(x, y) != before.At(x, y)) {
                        return true;
                    }
                }
            }
            return false;
        },
        [&] { Pump(); }))
        << "the graph stayed as it was";
}

// The oscillator's keyboard lights the note it plays (72, C5, at first); a click on a white key
// to its right makes the audio that key's pitch, a semitone step above, and lights that key. On a
// display a paint runs before the posted change is handled: the clicked key must survive it.
TEST_F(OwnContentsEditorTest, OscillatorKeyClickSetsTheNoteOfTheAudio) {
    ASSERT_NO_FATAL_FAILURE(OpenEditor("TwOscillator"));
    const auto pitch = [](int note) { return 440.0 * std::pow(2.0, (note - 69) / 12.0); };
    const double first = OutputFrequency();
    ASSERT_NEAR(first, pitch(72), 1.0);
    Box lit;
    ASSERT_GE(SteadyPoint([&](const Picture& picture) {
                  lit = BoundsOf(picture, IsLitKey);
                  return lit.Height() > 20 && lit.Width() < 30 ? lit.Middle() : TwPoint{-1, -1};
              }).x,
              0)
        << "no lit key on the keyboard";
    // Low on the keys, below the black ones: three white keys to the right.
    const TwPoint key{lit.right + lit.Width() * 5 / 2, lit.bottom - 4};

    host->client.ClickLeft(editor, key);
    double now = first;
    EXPECT_TRUE(PollUntil(
        [&] {
            now = OutputFrequency();
            return std::fabs(now - first) > 1.0;
        },
        [&] { host->Idle(); }))
        << "the audio stayed at " << first << " Hz";
    const double semitones = 12.0 * std::log2(now / pitch(72));
    EXPECT_GT(semitones, 2.5);
    EXPECT_NEAR(semitones, std::round(semitones), 0.05) << now << " Hz is no key's pitch";
    Box moved;
    EXPECT_TRUE(PollUntil(
        [&] {
            Picture picture;
            moved = host->Read(picture) ? BoundsOf(picture, IsLitKey) : Box{};
            return !moved.Empty() && moved.Contains(key);
        },
        [&] { Pump(); }))
        << "the clicked key is not lit";
}

// The noise generator's modulator buttons carry a switch each (a small white check box): a click
// on the first turns on the first modulator, as the host reads its "Enabled" parameter, and the
// host is told of it as of a knob's edit (one automation inside a begin and an end edit); a
// second click turns it off.
TEST_F(OwnContentsEditorTest, NoiseGeneratorModulatorSwitchTurnsTheModulatorOnAndOff) {
    ASSERT_NO_FATAL_FAILURE(OpenEditor("TwNoiseGenerator"));
    const int enabled = ParameterNamed("LFO 1 Enabled");
    ASSERT_GE(enabled, 0);
    ASSERT_LT(vst2.GetParameter(enabled), 0.5f);
    ASSERT_EQ(vst2.GetParameterDisplay(enabled), "Off");
    const auto isWhite = [](std::uint32_t p) {
        return Red(p) >= 250 && Green(p) >= 250 && Blue(p) >= 250;
    };
    const TwPoint box = SteadyPoint([&](const Picture& picture) {
        const std::vector<Box> boxes = Blots(picture, isWhite, 8, 18);
        return boxes.size() == 2 ? boxes.front().Middle() : TwPoint{-1, -1};
    });
    ASSERT_GE(box.x, 0) << "no modulator switches";

    const int beginEdits = vst2.BeginEditCalls();
    const int endEdits = vst2.EndEditCalls();

    host->client.ClickLeft(editor, box);
    EXPECT_TRUE(PollUntil([&] { return vst2.GetParameter(enabled) > 0.5f; }, [&] { Pump(); }))
        << "the modulator stayed off";
    EXPECT_EQ(vst2.GetParameterDisplay(enabled), "On");
    std::vector<float> sent;
    for (const auto& automation : vst2.Automations()) {
        if (automation.index == enabled) {
            sent.push_back(automation.value);
        }
    }
    EXPECT_EQ(sent, std::vector<float>{1.0f}) << "the host was not told of the switch";
    EXPECT_EQ(vst2.BeginEditCalls(), beginEdits + 1);
    EXPECT_EQ(vst2.EndEditCalls(), endEdits + 1);

    // A second click turns it off again. Sent clicks carry no time, so the window system takes
    // this one for the second half of a double click, which the switch does not use.
    host->client.ClickLeft(editor, box);
    EXPECT_TRUE(PollUntil([&] { return vst2.GetParameter(enabled) < 0.5f; }, [&] { Pump(); }))
        << "the second click did not turn the modulator off";
    EXPECT_EQ(vst2.GetParameterDisplay(enabled), "Off");
}

// The auto-pitch scale keyboard shows the scale's notes lit (all twelve at first): a click on its
// first white key turns C off in the Scale parameters the host reads, and nothing else.
TEST_F(OwnContentsEditorTest, AutoPitchScaleKeyClickTurnsTheNoteOff) {
    ASSERT_NO_FATAL_FAILURE(OpenEditor("TwAutoPitch"));
    const std::string notes[] = {"C", "C#", "D", "D#", "E", "F", "F#", "G", "G#", "A", "A#", "B"};
    std::vector<int> scale;
    for (const std::string& note : notes) {
        scale.push_back(ParameterNamed(note));
        ASSERT_GE(scale.back(), 0) << note;
        ASSERT_GT(vst2.GetParameter(scale.back()), 0.5f) << note;
    }
    Box keyboard;
    ASSERT_GE(SteadyPoint([&](const Picture& picture) {
                  keyboard = BoundsOf(picture, IsLitKey);
                  return keyboard.Width() > 50 && keyboard.Height() > 30 ? keyboard.Middle()
                                                                         : TwPoint{-1, -1};
              }).x,
              0)
        << "the scale keyboard is not drawn lit";
    // Seven white keys over the width; low on them, below the black keys.
    const TwPoint c{keyboard.left + keyboard.Width() / 14, keyboard.bottom - 4};

    host->client.ClickLeft(editor, c);
    EXPECT_TRUE(PollUntil([&] { return vst2.GetParameter(scale[0]) < 0.5f; }, [&] { Pump(); }))
        << "C stayed on";
    EXPECT_EQ(vst2.GetParameterDisplay(scale[0]), "Off");
    for (std::size_t note = 1; note < scale.size(); ++note) {
        EXPECT_GT(vst2.GetParameter(scale[note]), 0.5f) << notes[note];
    }
}

// The analyzer's display has its own row of buttons, the chosen one ("Analyzer" at first) on a
// brown ground: a click on "Sonogram", the text right of it, switches the display below the row
// from the spectrum's grid to the sonogram, and the editor above the row stays as it was.
// Disabled: on a display, after the click the whole editor's picture moves up inside its window
// (caption, panels and button row by about 18 pixels within ten seconds, with a second caption
// band at the bottom, the window's size unchanged), and the spectrum's grid stays.
TEST_F(OwnContentsEditorTest, AnalyzerSonogramButtonSwitchesTheDisplay) {
    ASSERT_NO_FATAL_FAILURE(OpenEditor("TwAnalyzer"));
    const auto isChosen = [](std::uint32_t p) {
        return Red(p) > Green(p) + 6 && Green(p) > Blue(p) + 6 && Red(p) > 120 && Red(p) < 190;
    };
    // The first chosen-looking button of the row, and the next text to its right.
    Box chosen;
    Box row;
    const TwPoint sonogram = SteadyPoint([&](const Picture& picture) {
        const std::vector<Box> buttons = Blots(picture, isChosen, 16, 200);
        if (buttons.size() < 2) {
            return TwPoint{-1, -1};
        }
        chosen = buttons[0];
        row = buttons[1];
        const auto runs =
            TextColumnRuns(picture, chosen.right + 1, row.left - 1, chosen.top, chosen.bottom);
        if (runs.empty()) {
            return TwPoint{-1, -1};
        }
        const auto& [right, left] = runs.back();
        return TwPoint{(left + right) / 2, (chosen.top + chosen.bottom) / 2};
    });
    ASSERT_GE(sonogram.x, 0) << "no analyzer buttons";
    Picture before;
    ASSERT_TRUE(ReadSettled(before));

    host->client.ClickLeft(editor, sonogram);
    // The sonogram is drawn in place of the spectrum's grid.
    int changed = 0;
    EXPECT_TRUE(PollUntil(
        [&] {
            Picture after;
            if (!host->Read(after) || after.width != before.width ||
                after.height != before.height) {
                return false;
            }
            changed = 0;
            for (int y = chosen.bottom + 4; y < ContentsBottom(after); ++y) {
                for (int x = chosen.left; x <= row.right; ++x) {
                    changed += after.At(x, y) != before.At(x, y) ? 1 : 0;
                }
            }
            return changed > 1000;
        },
        [&] { Pump(); }))
        << "the display below the buttons stayed as it was (" << changed << " pixels changed)";
    Picture after;
    ASSERT_TRUE(host->Read(after));
    ASSERT_EQ(after.height, before.height);
    int moved = 0;
    for (int y = 0; y < chosen.top; ++y) {
        for (int x = 0; x < after.width; ++x) {
            moved += after.At(x, y) != before.At(x, y) ? 1 : 0;
        }
    }
    EXPECT_EQ(moved, 0) << "the caption and the panels above the display were drawn elsewhere";
}

// The tuner's contents take no input: they show what the audio holds. Fed a 440 Hz sine, the
// silent, empty display gets its text.
TEST_F(OwnContentsEditorTest, TunerFedASineDrawsItsText) {
    ASSERT_NO_FATAL_FAILURE(OpenEditor("TwTuner"));
    const auto textPixels = [](const Picture& picture) {
        int count = 0;
        for (int y = ContentsTop(); y < picture.height - 2; ++y) {
            for (int x = 2; x < picture.width - 2; ++x) {
                count += IsText(picture.At(x, y)) ? 1 : 0;
            }
        }
        return count;
    };
    Picture silent;
    ASSERT_TRUE(ReadSettled(silent));
    ASSERT_LT(textPixels(silent), 20) << "the display shows text in silence";

    Sine sine;
    int text = 0;
    EXPECT_TRUE(PollUntil(
        [&] {
            Picture fed;
            text = host->Read(fed) ? textPixels(fed) : 0;
            return text > 200;
        },
        [&] {
            for (int block = 0; block < 2; ++block) {
                sine.Fill(vst2, 440.0);
                vst2.ProcessReplacing(BlockFrames);
            }
            host->Idle();
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }))
        << "the display has " << text << " text pixels";
}

} // namespace

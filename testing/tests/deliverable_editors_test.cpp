// The editor of every built deliverable inside a stand-in host window on a display (the one
// DISPLAY names, else a private Xvfb), through the dlopen VST 2.4 and VST 3 test hosts: it opens
// embedded at the size it reports, is painted with its caption text, its Bypass button reaches
// the host, a knob drag from a second X client changes a parameter the host reads, and open and
// close cycles leave no window of the plug-in behind. Every wait has a deadline.
#include "testing/hosts/deliverable_files.h"
#include "testing/hosts/test_home.h"
#include "testing/hosts/vst2_test_host.h"
#include "testing/hosts/vst3_host_objects.h"
#include "testing/hosts/vst3_test_host.h"
#include "testing/test_display.h"
#include "testing/x_test_client.h"

#include <dlfcn.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <set>
#include <sstream>
#include <string>
#include <unistd.h>
#include <utility>
#include <vector>

// Xlib last (the stand-in host includes it): its macros (None, Bool, Status) clash with names in
// other headers.
#include "testing/tests/stand_in_host.h"

namespace {

// The FFT library keeps process-wide tables (see deliverables_host_test.cpp).
class KeepFftLibraryLoaded : public ::testing::Environment {
public:
    void SetUp() override { dlopen("libfftw3f.so.3", RTLD_NOW | RTLD_NODELETE); }
};
[[maybe_unused]] ::testing::Environment* const fftLibrary =
    ::testing::AddGlobalTestEnvironment(new KeepFftLibraryLoaded);

// The threads of this process, by the kernel's list of its tasks: their ids.
std::vector<std::string> ProcessThreads() {
    std::vector<std::string> ids;
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator("/proc/self/task", error)) {
        ids.push_back(entry.path().filename().string());
    }
    return ids;
}

// Every thread the plug-ins started (editor timers, repaint requests, automation updates,
// deferred work) has ended once the tests are done: their libraries are unloaded by then, and a
// thread still running at exit is code of a library no longer mapped, or a thread the leak
// checker's tracer finds ending under it.
class NoThreadOutlivesTheTests : public ::testing::Environment {
public:
    void SetUp() override { atStart = ProcessThreads().size(); }
    void TearDown() override {
        std::vector<std::string> left;
        const bool ended = WaitUntil([&] {
            left = ProcessThreads();
            return left.size() <= atStart;
        });
        std::string ids;
        for (const std::string& id : left) {
            ids += " " + id;
        }
        EXPECT_TRUE(ended) << left.size() - atStart << " more threads than at the start:" << ids;
    }

private:
    std::size_t atStart = 0;
};
[[maybe_unused]] ::testing::Environment* const threadsEnd =
    ::testing::AddGlobalTestEnvironment(new NoThreadOutlivesTheTests);

std::vector<std::string> Deliverables() {
    return TwBuiltDeliverables();
}

std::string Vst3File(const std::string& name) {
    return TwDeliverableVst3File(name);
}

std::string Vst2File(const std::string& name) {
    return TwDeliverableVst2File(name);
}

constexpr int DragDistance = 40;
constexpr int OpenCloseCycles = 20;

// The tuner's editor shows its display only: it has no knob to drag.
bool HasKnobs(const std::string& deliverable) {
    return deliverable != "TwTuner";
}

// The caption buttons from the right end: help, "Settings", the channel mode (not in the
// tuner), then "Bypass".
int BypassFromTheRight(const std::string& deliverable) {
    return deliverable == "TwTuner" ? 2 : 3;
}

// One round of a VST 3 host's GUI loop for a view in the stand-in host: the frame's event
// handlers and timers run, and the host follows a new size request of the view.
void PumpVst3View(StandInHost& host, TwVst3TestPlugFrame& frame, Vst::IPlugView& view,
                  std::size_t& resizesFollowed) {
    frame.FireEventHandlers();
    frame.FireTimers();
    if (frame.resizeRequests.size() > resizesFollowed) {
        resizesFollowed = frame.resizeRequests.size();
        Vst::ViewRect wanted = frame.resizeRequests.back();
        host.Resize(wanted.getWidth(), wanted.getHeight());
        view.onSize(&wanted);
    }
}

// The stand-in host with what these tests find on the editor's picture: the caption text, the
// caption buttons and a knob's position mark; and the drag a user gives a knob.
class EditorHost : public StandInHost {
public:
    // The host window's pixels as a picture of its size.
    Picture Shown() { return Picture{width, height, Pixels()}; }
    // Painted: many colours over the window, and dark text pixels in the caption band.
    bool LooksPaintedWithCaption() {
        const Picture picture = Shown();
        if (picture.pixels.size() != static_cast<std::size_t>(width) * height) {
            return false;
        }
        const std::set<std::uint32_t> colours(picture.pixels.begin(), picture.pixels.end());
        int captionText = 0;
        for (int y = CaptionTop; y <= CaptionBottom; ++y) {
            for (int x = 0; x < width / 2; ++x) {
                captionText += IsText(picture.At(x, y)) ? 1 : 0;
            }
        }
        return colours.size() > 20 && captionText > 20;
    }
    // The middle of the caption button `index` places from the right end of the caption: the
    // dark text columns of the caption band, grouped where a gap separates them. (-1, -1) when
    // there are fewer groups.
    TwPoint FindCaptionButton(int index) {
        const Picture picture = Shown();
        if (picture.pixels.size() != static_cast<std::size_t>(width) * height) {
            return TwPoint{-1, -1};
        }
        const std::vector<std::pair<int, int>> groups =
            TextColumnRuns(picture, 0, width - 1, CaptionTop, CaptionBottom);
        if (index >= static_cast<int>(groups.size())) {
            return TwPoint{-1, -1};
        }
        const auto& [right, left] = groups[static_cast<std::size_t>(index)];
        return TwPoint{(left + right) / 2, (CaptionTop + CaptionBottom) / 2};
    }
    // The topmost, leftmost pixel of a knob's blue position mark between the caption and the
    // bottom bar (whose button has a blue frame): a point on the first knob's dial. A mark is a
    // small round blot; filled tracker bars and their thin value edges are not. (-1, -1) when
    // there is none.
    TwPoint FindKnobMark() {
        const std::vector<std::uint32_t> pixels = Pixels();
        if (pixels.size() != static_cast<std::size_t>(width) * height) {
            return TwPoint{-1, -1};
        }
        const int top = CaptionBottom + 4;
        const int bottom = height - BottomBarHeight;
        const auto blue = [&](int x, int y) {
            if (x < 0 || x >= width || y < top || y >= bottom) {
                return false;
            }
            const std::uint32_t p = pixels[static_cast<std::size_t>(y) * width + x];
            const int r = static_cast<int>((p >> 16) & 0xFF);
            const int g = static_cast<int>((p >> 8) & 0xFF);
            const int b = static_cast<int>(p & 0xFF);
            return b > 140 && b > r + 70 && b > g + 30;
        };
        std::vector<bool> seen(pixels.size(), false);
        for (int y = top; y < bottom; ++y) {
            for (int x = 0; x < width; ++x) {
                if (seen[static_cast<std::size_t>(y) * width + x] || !blue(x, y)) {
                    continue;
                }
                // The blot's bounding box, by a flood fill over its blue pixels.
                int left = x, right = x, lowest = y;
                std::vector<TwPoint> open{TwPoint{x, y}};
                seen[static_cast<std::size_t>(y) * width + x] = true;
                while (!open.empty()) {
                    const TwPoint at = open.back();
                    open.pop_back();
                    left = std::min(left, at.x);
                    right = std::max(right, at.x);
                    lowest = std::max(lowest, at.y);
                    for (const TwPoint next : {TwPoint{at.x + 1, at.y}, TwPoint{at.x - 1, at.y},
                                               TwPoint{at.x, at.y + 1}, TwPoint{at.x, at.y - 1}}) {
                        const std::size_t index = static_cast<std::size_t>(next.y) * width + next.x;
                        if (blue(next.x, next.y) && !seen[index]) {
                            seen[index] = true;
                            open.push_back(next);
                        }
                    }
                }
                constexpr int SmallestMark = 4;
                constexpr int LargestMark = 12;
                const int blotWidth = right - left + 1;
                const int blotHeight = lowest - y + 1;
                if (blotWidth >= SmallestMark && blotWidth <= LargestMark &&
                    blotHeight >= SmallestMark && blotHeight <= LargestMark) {
                    return TwPoint{x, y};
                }
            }
        }
        return TwPoint{-1, -1};
    }
    // Presses at the point, moves the distance up, twice the distance down and releases: the
    // value moves whether it started at its top, its bottom or between.
    void Drag(Window target, TwPoint from, int distance) {
        client.PressLeft(target, from);
        constexpr int Steps = 8;
        for (int step = 1; step <= Steps; ++step) {
            client.MoveLeftHeld(target, TwPoint{from.x, from.y - distance * step / Steps});
        }
        for (int step = 1; step <= 2 * Steps; ++step) {
            client.MoveLeftHeld(target,
                                TwPoint{from.x, from.y - distance + distance * step / Steps});
        }
        client.ReleaseLeft(target, TwPoint{from.x, from.y + distance});
    }
};

// The first knob's mark once it stays in place; for an editor without knobs, true when its
// settled picture shows none (dial stays (-1, -1)).
template <typename Pump>
bool FindKnob(EditorHost& host, TwPoint& dial, Pump pump, bool hasKnobs) {
    if (hasKnobs) {
        return PollUntilSteady(
            dial, [&] { return host.FindKnobMark(); }, pump);
    }
    Picture settled;
    return host.ReadSettled(settled, pump) && host.FindKnobMark().x < 0;
}

class DeliverableEditorTest : public ::testing::TestWithParam<std::string> {
protected:
    void SetUp() override {
        std::string failure;
        ASSERT_TRUE(TwTestDisplay::Ensure(TwTestDisplay::Use::Shared, failure)) << failure;
        TwUseTemporaryTestHome();
    }
};

TEST_P(DeliverableEditorTest, Vst2EditorOpensPaintsTakesInputAndCloses) {
    TwVst2TestHost vst2;
    ASSERT_TRUE(vst2.Load(Vst2File(GetParam()).c_str())) << vst2.GetError();
    ASSERT_NE(vst2.Create(), nullptr) << vst2.GetError();
    vst2.Open();
    ASSERT_NE(vst2.GetEffect()->flags & effFlagsHasEditor, 0);
    ERect* rect = nullptr;
    ASSERT_EQ(vst2.Dispatch(effEditGetRect, 0, 0, &rect), 1);
    ASSERT_NE(rect, nullptr);
    const int width = rect->right - rect->left;
    const int height = rect->bottom - rect->top;
    ASSERT_GT(width, 100);
    ASSERT_GT(height, 80);
    EditorHost host;
    ASSERT_TRUE(host.Create(width, height));
    std::size_t resizesFollowed = 0;
    const auto idle = [&] {
        vst2.Dispatch(effEditIdle);
        if (vst2.SizeRequests().size() > resizesFollowed) {
            resizesFollowed = vst2.SizeRequests().size();
            host.Resize(vst2.SizeRequests().back().width, vst2.SizeRequests().back().height);
        }
    };

    ASSERT_EQ(vst2.Dispatch(effEditOpen, 0, 0, host.Parent()), 1);
    ASSERT_TRUE(PollUntil([&] { return host.Editor() != 0; }, idle));
    const Window editor = host.Editor();
    EXPECT_TRUE(PollUntil([&] { return host.LooksPaintedWithCaption(); }, idle)) << "blank editor";
    // Painted and pumped, the editor fills the host's window at the size it reported.
    XWindowAttributes attributes{};
    XGetWindowAttributes(host.client.GetDisplay(), editor, &attributes);
    EXPECT_EQ(attributes.width, width);
    EXPECT_EQ(attributes.height, height);

    // The editor grows past what it reported only when its contents need it; it never asks
    // the host for less, which would show a narrower layout for a moment.
    for (const auto& request : vst2.SizeRequests()) {
        EXPECT_GE(request.width, width);
        EXPECT_GE(request.height, height);
    }

    // A drag on the first knob: the host is told the new value.
    const std::size_t automations = vst2.Automations().size();
    TwPoint dial{-1, -1};
    ASSERT_TRUE(FindKnob(host, dial, idle, HasKnobs(GetParam())));
    if (dial.x >= 0) {
        host.Drag(editor, dial, DragDistance);
        EXPECT_TRUE(PollUntil([&] { return vst2.Automations().size() > automations; }, idle));
    }
    if (vst2.Automations().size() > automations) {
        const auto& last = vst2.Automations().back();
        EXPECT_FLOAT_EQ(vst2.GetParameter(last.index), last.value);
    }
    // Every automate lies inside a begin-edit and end-edit pair.
    bool inEdit = false;
    for (const VstInt32 opcode : vst2.Opcodes()) {
        if (opcode == audioMasterBeginEdit) {
            EXPECT_FALSE(inEdit);
            inEdit = true;
        } else if (opcode == audioMasterEndEdit) {
            EXPECT_TRUE(inEdit);
            inEdit = false;
        } else if (opcode == audioMasterAutomate) {
            EXPECT_TRUE(inEdit) << "an automate outside an edit";
        }
    }
    EXPECT_FALSE(inEdit);
    // No soft bypass in this interface: the host bypasses by itself.
    EXPECT_EQ(vst2.Dispatch(effSetBypass, 0, 1), 0);
    EXPECT_EQ(vst2.Dispatch(effCanDo, 0, 0, const_cast<char*>("bypass")), -1);
    // A click on the Bypass caption button is handled while the editor stays open. The host
    // follows the size the contents ask for, so the caption buttons come into view.
    TwPoint bypass{-1, -1};
    ASSERT_TRUE(PollUntil(
        [&] {
            bypass = host.FindCaptionButton(BypassFromTheRight(GetParam()));
            return bypass.x >= 0;
        },
        idle));
    host.client.ClickLeft(editor, bypass);
    for (int round = 0; round < 5; ++round) {
        idle();
    }
    EXPECT_NE(host.Editor(), 0u);

    // Open and close cycles leave exactly the windows of the first open.
    const TwXTestClient::Creator plugin = host.client.CreatorOf(editor);
    vst2.Dispatch(effEditClose);
    EXPECT_EQ(host.Editor(), 0u);
    const std::vector<Window> pluginWindows = host.client.TopLevelWindowsOf(plugin);
    for (int cycle = 0; cycle < OpenCloseCycles; ++cycle) {
        ASSERT_EQ(vst2.Dispatch(effEditOpen, 0, 0, host.Parent()), 1);
        idle();
        ASSERT_NE(host.Editor(), 0u);
        vst2.Dispatch(effEditClose);
    }
    EXPECT_EQ(host.Editor(), 0u);
    EXPECT_EQ(host.client.TopLevelWindowsOf(plugin), pluginWindows);
    vst2.Close();
}

TEST_P(DeliverableEditorTest, Vst3ViewOpensPaintsTakesInputAndIsRemoved) {
    TwVst3TestHost vst3;
    ASSERT_TRUE(vst3.Load(Vst3File(GetParam()).c_str())) << vst3.GetError();
    ASSERT_TRUE(vst3.OpenFactory()) << vst3.GetError();
    ASSERT_TRUE(vst3.CreateInstance()) << vst3.GetError();
    Vst::IPlugView* view = vst3.Controller()->createView("editor");
    ASSERT_NE(view, nullptr);
    auto* frame = new TwVst3TestPlugFrame;
    view->setFrame(frame);
    Vst::ViewRect size{};
    ASSERT_EQ(view->getSize(&size), Vst::kResultTrue);
    const int width = size.right - size.left;
    const int height = size.bottom - size.top;
    ASSERT_GT(width, 100);
    ASSERT_GT(height, 80);
    EditorHost host;
    ASSERT_TRUE(host.Create(width, height));
    std::size_t resizesFollowed = 0;
    const auto pump = [&] { PumpVst3View(host, *frame, *view, resizesFollowed); };

    ASSERT_EQ(view->attached(host.Parent(), "X11EmbedWindowID"), Vst::kResultTrue);
    ASSERT_TRUE(PollUntil([&] { return host.Editor() != 0; }, pump));
    const Window editor = host.Editor();
    EXPECT_TRUE(PollUntil([&] { return host.LooksPaintedWithCaption(); }, pump)) << "blank editor";

    // The Bypass button reaches the host as an edit of the bypass parameter.
    constexpr Vst::ParamID BypassId = 32767;
    // Painted and pumped, the editor still fills the host's window.
    XWindowAttributes attributes{};
    XGetWindowAttributes(host.client.GetDisplay(), editor, &attributes);
    EXPECT_EQ(attributes.width, host.width);
    EXPECT_EQ(attributes.height, host.height);
    TwPoint bypass{-1, -1};
    ASSERT_TRUE(PollUntil(
        [&] {
            bypass = host.FindCaptionButton(BypassFromTheRight(GetParam()));
            return bypass.x >= 0;
        },
        pump));
    host.client.ClickLeft(editor, bypass);
    EXPECT_TRUE(PollUntil([&] { return vst3.Handler().PerformCount(BypassId) > 0; }, pump));
    // A drag on the first knob: an edit the host reads back from the controller.
    TwPoint dial{-1, -1};
    ASSERT_TRUE(FindKnob(host, dial, pump, HasKnobs(GetParam())));
    if (dial.x >= 0) {
        host.Drag(editor, dial, DragDistance);
    }
    TwVst3TestComponentHandler::Edit knobEdit{};
    // The last edit of the drag is the value the knob kept.
    const auto knobEdited = [&] {
        bool found = false;
        for (const auto& edit : vst3.Handler().Performs()) {
            if (edit.id != BypassId) {
                knobEdit = edit;
                found = true;
            }
        }
        return found;
    };
    EXPECT_EQ(HasKnobs(GetParam()) ? PollUntil(knobEdited, pump) : knobEdited(),
              HasKnobs(GetParam()));
    // The rest of the drag arrives: once its release is handled, the last edit is the value the
    // controller keeps. Each edit reaches the host after the controller took it, so the two
    // agree whenever the editor is between two edits; a controller that kept another value never
    // agrees.
    if (HasKnobs(GetParam())) {
        EXPECT_TRUE(PollUntil(
            [&] {
                return knobEdited() && std::abs(vst3.Controller()->getParamNormalized(knobEdit.id) -
                                                knobEdit.value) < 1e-6;
            },
            pump))
            << "the controller keeps " << vst3.Controller()->getParamNormalized(knobEdit.id)
            << ", the last edit was " << knobEdit.value;
    }

    const TwXTestClient::Creator plugin = host.client.CreatorOf(editor);
    EXPECT_EQ(view->removed(), Vst::kResultTrue);
    EXPECT_EQ(host.Editor(), 0u);
    const std::vector<Window> pluginWindows = host.client.TopLevelWindowsOf(plugin);
    for (int cycle = 0; cycle < OpenCloseCycles; ++cycle) {
        ASSERT_EQ(view->attached(host.Parent(), "X11EmbedWindowID"), Vst::kResultTrue);
        pump();
        ASSERT_NE(host.Editor(), 0u);
        ASSERT_EQ(view->removed(), Vst::kResultTrue);
    }
    EXPECT_EQ(host.Editor(), 0u);
    EXPECT_EQ(host.client.TopLevelWindowsOf(plugin), pluginWindows);
    view->setFrame(nullptr);
    view->release();
    frame->release();
    EXPECT_TRUE(vst3.ReleaseInstance());
}

// The equalizer's band points: band 4 (the one switched on at first, green) dragged up by a
// second X client raises its gain as the host reads it.
TEST(EqualizerEditorOnDisplay, DraggingBandFourUpRaisesItsGain) {
    std::string failure;
    ASSERT_TRUE(TwTestDisplay::Ensure(TwTestDisplay::Use::Shared, failure)) << failure;
    TwUseTemporaryTestHome();
    TwVst2TestHost vst2;
    ASSERT_TRUE(vst2.Load(Vst2File("TwEqualizer").c_str())) << vst2.GetError();
    ASSERT_NE(vst2.Create(), nullptr) << vst2.GetError();
    vst2.Open();
    // The effect's three parameters, then seven per band: Gain 4 is 3 + 3 * 7 + 2.
    constexpr int Gain4 = 26;
    const float before = vst2.GetParameter(Gain4);
    ERect* rect = nullptr;
    ASSERT_EQ(vst2.Dispatch(effEditGetRect, 0, 0, &rect), 1);
    ASSERT_NE(rect, nullptr);
    EditorHost host;
    ASSERT_TRUE(host.Create(rect->right - rect->left, rect->bottom - rect->top));
    std::size_t resizesFollowed = 0;
    const auto idle = [&] {
        vst2.Dispatch(effEditIdle);
        if (vst2.SizeRequests().size() > resizesFollowed) {
            resizesFollowed = vst2.SizeRequests().size();
            host.Resize(vst2.SizeRequests().back().width, vst2.SizeRequests().back().height);
        }
    };
    ASSERT_EQ(vst2.Dispatch(effEditOpen, 0, 0, host.Parent()), 1);
    ASSERT_TRUE(PollUntil([&] { return host.Editor() != 0; }, idle));
    const Window editor = host.Editor();
    // The centre of the strongly green pixels: band 4's point with its symmetric handles.
    const auto findPoint = [&] {
        const std::vector<std::uint32_t> pixels = host.Pixels();
        long sumX = 0;
        long sumY = 0;
        long count = 0;
        for (int y = 0; y < host.height && pixels.size() == std::size_t(host.width) * host.height;
             ++y) {
            for (int x = 0; x < host.width; ++x) {
                const std::uint32_t p = pixels[static_cast<std::size_t>(y) * host.width + x];
                const int r = static_cast<int>((p >> 16) & 0xFF);
                const int g = static_cast<int>((p >> 8) & 0xFF);
                const int b = static_cast<int>(p & 0xFF);
                if (g > r + 80 && g > b + 60) {
                    sumX += x;
                    sumY += y;
                    ++count;
                }
            }
        }
        return count < 20 ? TwPoint{-1, -1}
                          : TwPoint{static_cast<int>(sumX / count), static_cast<int>(sumY / count)};
    };
    TwPoint point{-1, -1};
    ASSERT_TRUE(PollUntilSteady(point, findPoint, idle)) << "band 4 is not drawn";
    host.client.PressLeft(editor, point);
    constexpr int Steps = 8;
    for (int step = 1; step <= Steps; ++step) {
        host.client.MoveLeftHeld(editor, TwPoint{point.x, point.y - DragDistance * step / Steps});
    }
    host.client.ReleaseLeft(editor, TwPoint{point.x, point.y - DragDistance});
    EXPECT_TRUE(PollUntil([&] { return vst2.GetParameter(Gain4) > before + 0.02F; }, idle))
        << "Gain 4 stayed at " << vst2.GetParameter(Gain4);
    vst2.Dispatch(effEditClose);
    vst2.Close();
}

// ---- an open editor follows the host ----

// A spread of normalised values for the state a host loads.
double SpreadValue(int index) {
    const double value = 0.137 + 0.618034 * index;
    return value - static_cast<double>(static_cast<long>(value));
}

// A value on the other side of the middle from `current`: a switch, a group's enable button and
// a list each take another position, a number another value.
double OtherValue(double current, int index) {
    const double spread = 0.05 + 0.4 * SpreadValue(index);
    return current >= 0.5 ? spread : 1.0 - spread;
}

// Pumps for a while, then reads the editor once it stopped changing.
template <typename Pump>
bool SettledPicture(StandInHost& host, Picture& picture, Pump pump) {
    constexpr int Rounds = 20;
    for (int round = 0; round < Rounds; ++round) {
        pump();
        usleep(10000);
    }
    return host.ReadSettled(picture, pump);
}

// How many pixels two pictures of one size differ in (all of them when the sizes differ), and
// the box around them.
struct Difference {
    std::size_t pixels = 0;
    int left = 0;
    int top = 0;
    int right = -1;
    int bottom = -1;
};
Difference Compare(const Picture& a, const Picture& b) {
    Difference difference;
    if (a.width != b.width || a.pixels.size() != b.pixels.size()) {
        difference.pixels = std::max(a.pixels.size(), b.pixels.size()) + 1;
        return difference;
    }
    difference.left = a.width;
    difference.top = a.height;
    for (std::size_t i = 0; i < a.pixels.size(); ++i) {
        if (a.pixels[i] == b.pixels[i]) {
            continue;
        }
        ++difference.pixels;
        const int x = static_cast<int>(i % static_cast<std::size_t>(a.width));
        const int y = static_cast<int>(i / static_cast<std::size_t>(a.width));
        difference.left = std::min(difference.left, x);
        difference.right = std::max(difference.right, x);
        difference.top = std::min(difference.top, y);
        difference.bottom = std::max(difference.bottom, y);
    }
    return difference;
}

std::ostream& operator<<(std::ostream& out, const Difference& difference) {
    return out << difference.pixels << " pixels in (" << difference.left << ", " << difference.top
               << ") - (" << difference.right << ", " << difference.bottom << ")";
}

// A curve computed after a change can land a hair apart from one computed afresh (the
// equalizer's response curve updates band by band), moving the shading of a few edge pixels; a
// value text, a control or a group that differs moves far more than this.
constexpr std::size_t CurveShadingPixels = 16;

// What the open editor shows after a change against the editor of a second instance that got
// the first one's state before its editor opened. `before` is what the open editor showed
// before the change and becomes the new picture.
template <typename Pump, typename Fresh>
void ExpectShownAsFresh(StandInHost& host, Picture& before, Pump pump, Fresh fresh,
                        const std::string& change) {
    // The change drawn: the picture leaves the one before it, then settles.
    Picture shown;
    ASSERT_TRUE(PollUntil([&] { return host.Read(shown) && shown.pixels != before.pixels; }, pump))
        << change << " changed nothing shown";
    ASSERT_TRUE(SettledPicture(host, shown, pump)) << change;
    Picture opened;
    ASSERT_TRUE(fresh(opened)) << change;
    const Difference difference = Compare(shown, opened);
    // A meter's level edge, one row, shows the blocks processed while the editor was shown; the
    // meters of a new editor start without them.
    const bool meterEdge = difference.pixels > 0 && difference.top == difference.bottom;
    EXPECT_TRUE(difference.pixels <= CurveShadingPixels || meterEdge)
        << "after " << change
        << " the open editor shows other values than a new one: " << difference;
    before = shown;
}

// A second VST 2.4 instance with the chunk, its editor opened and settled.
bool FreshVst2Picture(const std::string& deliverable, const std::vector<char>& chunk,
                      Picture& picture) {
    TwVst2TestHost vst2;
    if (!vst2.Load(Vst2File(deliverable).c_str()) || vst2.Create() == nullptr) {
        return false;
    }
    vst2.Open();
    vst2.SetChunk(chunk);
    bool settled = false;
    {
        StandInHost host;
        settled = host.Open(vst2) && SettledPicture(host, picture, [&] { host.Idle(); });
    }
    vst2.Close();
    return settled;
}

// The host sets every parameter while the editor is open, then loads a state that changes every
// value: each time the editor shows what the editor of an instance that had the values before
// its editor opened shows, every control, group and value text included.
TEST_P(DeliverableEditorTest, Vst2EditorShowsTheValuesTheHostSets) {
    std::vector<char> state;
    {
        TwVst2TestHost source;
        ASSERT_TRUE(source.Load(Vst2File(GetParam()).c_str())) << source.GetError();
        ASSERT_NE(source.Create(), nullptr);
        source.Open();
        for (VstInt32 i = 0; i < source.NumParams(); ++i) {
            source.SetParameter(i, static_cast<float>(SpreadValue(i)));
        }
        state = source.GetChunk();
        source.Close();
    }
    ASSERT_FALSE(state.empty());

    TwVst2TestHost vst2;
    ASSERT_TRUE(vst2.Load(Vst2File(GetParam()).c_str())) << vst2.GetError();
    ASSERT_NE(vst2.Create(), nullptr) << vst2.GetError();
    vst2.Open();
    StandInHost host;
    ASSERT_TRUE(host.Open(vst2));
    const auto idle = [&] { host.Idle(); };
    Picture before;
    ASSERT_TRUE(SettledPicture(host, before, idle));

    const auto fresh = [&](Picture& opened) {
        return FreshVst2Picture(GetParam(), vst2.GetChunk(), opened);
    };
    if (vst2.NumParams() > 0) {
        for (VstInt32 i = 0; i < vst2.NumParams(); ++i) {
            vst2.SetParameter(i, static_cast<float>(OtherValue(vst2.GetParameter(i), i)));
        }
        ExpectShownAsFresh(host, before, idle, fresh, "every value");
        vst2.SetChunk(state);
        ExpectShownAsFresh(host, before, idle, fresh, "a state");
    }
    vst2.Dispatch(effEditClose);
    host.plugin = nullptr;
    vst2.Close();
}

// A VST 3 view in a stand-in host, attached and pumped; removed and released with it.
class Vst3ViewHost {
public:
    explicit Vst3ViewHost(TwVst3TestHost& vst3) : vst3(vst3) {}
    ~Vst3ViewHost() {
        if (view != nullptr) {
            if (attached) {
                view->removed();
            }
            view->setFrame(nullptr);
            view->release();
        }
        if (frame != nullptr) {
            frame->release();
        }
    }
    Vst3ViewHost(const Vst3ViewHost&) = delete;
    Vst3ViewHost& operator=(const Vst3ViewHost&) = delete;

    bool Open() {
        view = vst3.Controller()->createView("editor");
        if (view == nullptr) {
            return false;
        }
        frame = new TwVst3TestPlugFrame;
        view->setFrame(frame);
        Vst::ViewRect size{};
        if (view->getSize(&size) != Vst::kResultTrue ||
            !host.Create(size.getWidth(), size.getHeight())) {
            return false;
        }
        attached = view->attached(host.Parent(), "X11EmbedWindowID") == Vst::kResultTrue;
        return attached && PollUntil([&] { return host.Editor() != 0; }, [&] { Pump(); });
    }
    void Pump() { PumpVst3View(host, *frame, *view, resizesFollowed); }

    StandInHost host;

private:
    TwVst3TestHost& vst3;
    Vst::IPlugView* view = nullptr;
    TwVst3TestPlugFrame* frame = nullptr;
    bool attached = false;
    std::size_t resizesFollowed = 0;
};

// A second VST 3 instance with the component state (also given to its controller), its view
// opened and settled. It processes as many blocks as the first one did before it takes the
// state (the generators' modulators move values in blocks; the state sets them again).
bool FreshVst3Picture(const std::string& deliverable, const std::vector<char>& state, int blocks,
                      Picture& picture) {
    TwVst3TestHost vst3;
    if (!vst3.Load(Vst3File(deliverable).c_str()) || !vst3.OpenFactory() ||
        !vst3.CreateInstance() || !vst3.Start(44100.0, 256)) {
        return false;
    }
    for (int block = 0; block < blocks; ++block) {
        if (vst3.Process(256) != Vst::kResultOk) {
            return false;
        }
    }
    if (vst3.SetComponentState(state) != Vst::kResultOk) {
        return false;
    }
    vst3.SetControllerComponentState(state);
    bool settled = false;
    {
        Vst3ViewHost view(vst3);
        settled = view.Open() && SettledPicture(view.host, picture, [&] { view.Pump(); });
    }
    vst3.Stop();
    return vst3.ReleaseInstance() && settled;
}

// The same through the VST 3 controller and processor: every value through the controller, one
// through the processor's parameter queue, a state that changes every value, then Bypass from
// the host's strip, on and off.
TEST_P(DeliverableEditorTest, Vst3ViewShowsTheValuesTheHostSets) {
    constexpr Vst::ParamID BypassId = 32767;
    const auto isHostParameter = [](const Vst::ParameterInfo& info) {
        return (info.flags & Vst::ParameterInfo::kCanAutomate) != 0 &&
               (info.flags & Vst::ParameterInfo::kIsBypass) == 0;
    };
    std::vector<char> state;
    {
        TwVst3TestHost source;
        ASSERT_TRUE(source.Load(Vst3File(GetParam()).c_str()) && source.OpenFactory() &&
                    source.CreateInstance());
        for (Vst::int32 i = 0; i < source.ParameterCount(); ++i) {
            const Vst::ParameterInfo info = source.ParameterInfo(i);
            if (isHostParameter(info)) {
                source.Controller()->setParamNormalized(info.id, SpreadValue(i));
            }
        }
        state = source.GetComponentState();
        EXPECT_TRUE(source.ReleaseInstance());
    }
    ASSERT_FALSE(state.empty());

    TwVst3TestHost vst3;
    ASSERT_TRUE(vst3.Load(Vst3File(GetParam()).c_str()) && vst3.OpenFactory() &&
                vst3.CreateInstance());
    ASSERT_TRUE(vst3.Start(44100.0, 256));
    {
        Vst3ViewHost view(vst3);
        ASSERT_TRUE(view.Open());
        const auto pump = [&] { view.Pump(); };
        Picture before;
        ASSERT_TRUE(SettledPicture(view.host, before, pump));
        int blocks = 0;
        const auto process = [&] {
            ++blocks;
            return vst3.Process(256);
        };
        const auto fresh = [&](Picture& opened) {
            return FreshVst3Picture(GetParam(), vst3.GetComponentState(), blocks, opened);
        };
        const auto expectShownAsFresh = [&](const std::string& change) {
            ExpectShownAsFresh(view.host, before, pump, fresh, change);
        };

        Vst::int32 queued = -1;
        for (Vst::int32 i = 0; i < vst3.ParameterCount(); ++i) {
            const Vst::ParameterInfo info = vst3.ParameterInfo(i);
            if (isHostParameter(info)) {
                queued = queued < 0 ? i : queued;
                vst3.Controller()->setParamNormalized(
                    info.id, OtherValue(vst3.Controller()->getParamNormalized(info.id), i));
            }
        }
        if (queued >= 0) {
            expectShownAsFresh("every value through the controller");
            const Vst::ParamID id = vst3.ParameterInfo(queued).id;
            vst3.InputChanges().AddPoint(
                id, 0, OtherValue(vst3.Controller()->getParamNormalized(id), queued));
            ASSERT_EQ(process(), Vst::kResultOk);
            expectShownAsFresh("the processor's value");
            ASSERT_EQ(vst3.SetComponentState(state), Vst::kResultOk);
            vst3.SetControllerComponentState(state);
            expectShownAsFresh("a state");
        }
        vst3.InputChanges().AddPoint(BypassId, 0, 1.0);
        ASSERT_EQ(process(), Vst::kResultOk);
        expectShownAsFresh("bypass on from the processor");
        vst3.Controller()->setParamNormalized(BypassId, 0.0);
        expectShownAsFresh("bypass off from the controller");
        vst3.Controller()->setParamNormalized(BypassId, 1.0);
        expectShownAsFresh("bypass on from the controller");
    }
    vst3.Stop();
    EXPECT_TRUE(vst3.ReleaseInstance());
}

// The view is made again in a new window (removed, setFrame(null), release; createView,
// setFrame, attached), as a host does that drops an editor with its window: the editor of the
// second view takes clicks and draws the values the host sets, as the first one did.
TEST_P(DeliverableEditorTest, Vst3ViewMadeAgainTakesInputAndFollowsTheHost) {
    TwVst3TestHost vst3;
    ASSERT_TRUE(vst3.Load(Vst3File(GetParam()).c_str()) && vst3.OpenFactory() &&
                vst3.CreateInstance())
        << vst3.GetError();
    constexpr Vst::ParamID BypassId = 32767;
    Vst::ViewRect size{};
    for (int opening = 0; opening < 2; ++opening) {
        SCOPED_TRACE(opening == 0 ? "first view" : "view made again");
        Vst::IPlugView* view = vst3.Controller()->createView("editor");
        ASSERT_NE(view, nullptr);
        auto* frame = new TwVst3TestPlugFrame;
        view->setFrame(frame);
        // The host sizes its new window as the last one: it asks the view made again nothing.
        if (opening == 0) {
            ASSERT_EQ(view->getSize(&size), Vst::kResultTrue);
        }
        EditorHost host;
        ASSERT_TRUE(host.Create(size.getWidth(), size.getHeight()));
        std::size_t resizesFollowed = 0;
        const auto pump = [&] { PumpVst3View(host, *frame, *view, resizesFollowed); };
        ASSERT_EQ(view->attached(host.Parent(), "X11EmbedWindowID"), Vst::kResultTrue);
        ASSERT_TRUE(PollUntil([&] { return host.Editor() != 0; }, pump));
        ASSERT_TRUE(PollUntil([&] { return host.LooksPaintedWithCaption(); }, pump));

        TwPoint bypass{-1, -1};
        ASSERT_TRUE(PollUntilSteady(
            bypass, [&] { return host.FindCaptionButton(BypassFromTheRight(GetParam())); }, pump));
        const int performs = vst3.Handler().PerformCount(BypassId);
        host.client.ClickLeft(host.Editor(), bypass);
        EXPECT_TRUE(
            PollUntil([&] { return vst3.Handler().PerformCount(BypassId) > performs; }, pump))
            << "the click on Bypass reached no control";
        // The host switches bypass back: the editor draws the change (the tuner's display
        // shows no parameter, see Vst3ViewShowsTheValuesTheHostSets).
        Picture bypassed;
        if (HasKnobs(GetParam()) && host.ReadSettled(bypassed, pump)) {
            vst3.Controller()->setParamNormalized(
                BypassId, vst3.Controller()->getParamNormalized(BypassId) > 0.5 ? 0.0 : 1.0);
            Picture followed;
            EXPECT_TRUE(PollUntil(
                [&] { return host.Read(followed) && Compare(followed, bypassed).pixels > 0; },
                pump))
                << "the host's bypass change is not drawn";
        }

        EXPECT_EQ(view->removed(), Vst::kResultTrue);
        view->setFrame(nullptr);
        view->release();
        frame->release();
    }
    EXPECT_TRUE(vst3.ReleaseInstance());
}

// The view's size at 100 %: an instance that the host measures and drops, and the library
// unloaded again with it.
Vst::ViewRect UnscaledVst3Size(const std::string& deliverable) {
    TwVst3TestHost vst3;
    Vst::ViewRect size{};
    if (!vst3.Load(Vst3File(deliverable).c_str()) || !vst3.OpenFactory() ||
        !vst3.CreateInstance()) {
        return size;
    }
    if (Vst::IPlugView* view = vst3.Controller()->createView("editor")) {
        view->getSize(&size);
        view->release();
    }
    vst3.ReleaseInstance();
    return size;
}

// A host that tells the scale once, between createView and the first getSize, without a frame
// yet: getSize reports the editor at twice its size, and attached keeps it.
TEST_P(DeliverableEditorTest, Vst3ScaleToldBeforeTheFirstSizeTakesEffect) {
    const Vst::ViewRect normal = UnscaledVst3Size(GetParam());
    ASSERT_GT(normal.getWidth(), 100);
    TwVst3TestHost vst3;
    ASSERT_TRUE(vst3.Load(Vst3File(GetParam()).c_str()) && vst3.OpenFactory() &&
                vst3.CreateInstance());
    Vst::IPlugView* view = vst3.Controller()->createView("editor");
    ASSERT_NE(view, nullptr);
    Vst::IPlugViewContentScaleSupport* scaling = nullptr;
    ASSERT_EQ(view->queryInterface(Vst::IPlugViewContentScaleSupport::iid,
                                   reinterpret_cast<void**>(&scaling)),
              Vst::kResultOk);
    ASSERT_EQ(scaling->setContentScaleFactor(2.0F), Vst::kResultTrue);
    Vst::ViewRect doubled{};
    ASSERT_EQ(view->getSize(&doubled), Vst::kResultTrue);
    EXPECT_NEAR(doubled.getWidth(), 2 * normal.getWidth(), normal.getWidth() / 10);
    EXPECT_NEAR(doubled.getHeight(), 2 * normal.getHeight(), normal.getHeight() / 10);

    auto* frame = new TwVst3TestPlugFrame;
    view->setFrame(frame);
    StandInHost host;
    ASSERT_TRUE(host.Create(doubled.getWidth(), doubled.getHeight()));
    std::size_t resizesFollowed = 0;
    const auto pump = [&] { PumpVst3View(host, *frame, *view, resizesFollowed); };
    ASSERT_EQ(view->attached(host.Parent(), "X11EmbedWindowID"), Vst::kResultTrue);
    ASSERT_TRUE(PollUntil([&] { return host.Editor() != 0; }, pump));
    for (int round = 0; round < 5; ++round) {
        pump();
    }
    Vst::ViewRect shown{};
    ASSERT_EQ(view->getSize(&shown), Vst::kResultTrue);
    EXPECT_EQ(shown.getWidth(), doubled.getWidth());
    EXPECT_EQ(shown.getHeight(), doubled.getHeight());

    EXPECT_EQ(view->removed(), Vst::kResultTrue);
    view->setFrame(nullptr);
    scaling->release();
    view->release();
    frame->release();
    EXPECT_TRUE(vst3.ReleaseInstance());
}

INSTANTIATE_TEST_SUITE_P(Deliverables, DeliverableEditorTest, ::testing::ValuesIn(Deliverables()),
                         [](const ::testing::TestParamInfo<std::string>& info) {
                             return info.param;
                         });

// The ring modulator's second oscillator: its "Enable" caption button on the shape editor (at this
// point of the editor window at 100 %) and its parameter, which the effect changes itself.
constexpr TwPoint SecondOscillatorEnable{818, 33};
constexpr int SecondOscillatorEnableIndex = 5;

// A click on the button switches the oscillator on: the host gets it as an edit (begin, perform,
// end) through both interfaces.
TEST(RingModulatorEditorOnDisplay, Vst2EnableButtonReachesTheHostAsAnEdit) {
    std::string failure;
    ASSERT_TRUE(TwTestDisplay::Ensure(TwTestDisplay::Use::Shared, failure)) << failure;
    TwUseTemporaryTestHome();
    TwVst2TestHost vst2;
    ASSERT_TRUE(vst2.Load(Vst2File("TwRingModulator").c_str())) << vst2.GetError();
    ASSERT_NE(vst2.Create(), nullptr) << vst2.GetError();
    vst2.Open();
    ASSERT_EQ(vst2.GetParameterName(SecondOscillatorEnableIndex).rfind("Enable", 0), 0u);
    ASSERT_EQ(vst2.GetParameter(SecondOscillatorEnableIndex), 0.0F);
    StandInHost host;
    ASSERT_TRUE(host.Open(vst2));
    const auto idle = [&] { host.Idle(); };
    Picture shown;
    ASSERT_TRUE(SettledPicture(host, shown, idle));
    host.client.ClickLeft(host.Editor(), SecondOscillatorEnable);
    const auto edited = [&] {
        for (const auto& automation : vst2.Automations()) {
            if (automation.index == SecondOscillatorEnableIndex && automation.value == 1.0F) {
                return true;
            }
        }
        return false;
    };
    EXPECT_TRUE(PollUntil(edited, idle)) << "the host heard nothing of the switch";
    const std::vector<VstInt32>& opcodes = vst2.Opcodes();
    const auto automate = std::find(opcodes.begin(), opcodes.end(), audioMasterAutomate);
    ASSERT_NE(automate, opcodes.end());
    EXPECT_NE(std::find(opcodes.begin(), automate, audioMasterBeginEdit), automate);
    EXPECT_NE(std::find(automate, opcodes.end(), audioMasterEndEdit), opcodes.end());
    vst2.Dispatch(effEditClose);
    host.plugin = nullptr;
    vst2.Close();
}

TEST(RingModulatorEditorOnDisplay, Vst3EnableButtonReachesTheHostAsAnEdit) {
    std::string failure;
    ASSERT_TRUE(TwTestDisplay::Ensure(TwTestDisplay::Use::Shared, failure)) << failure;
    TwUseTemporaryTestHome();
    TwVst3TestHost vst3;
    ASSERT_TRUE(vst3.Load(Vst3File("TwRingModulator").c_str()) && vst3.OpenFactory() &&
                vst3.CreateInstance());
    {
        Vst3ViewHost view(vst3);
        ASSERT_TRUE(view.Open());
        const auto pump = [&] { view.Pump(); };
        Picture shown;
        ASSERT_TRUE(SettledPicture(view.host, shown, pump));
        view.host.client.ClickLeft(view.host.Editor(), SecondOscillatorEnable);
        EXPECT_TRUE(PollUntil(
            [&] { return vst3.Handler().PerformCount(SecondOscillatorEnableIndex) > 0; }, pump))
            << "the host heard nothing of the switch";
        using Kind = TwVst3TestComponentHandler::EditKind;
        std::vector<Kind> kinds;
        for (const auto& edit : vst3.Handler().edits) {
            if (edit.id == static_cast<Vst::ParamID>(SecondOscillatorEnableIndex)) {
                kinds.push_back(edit.kind);
            }
        }
        EXPECT_EQ(kinds, (std::vector<Kind>{Kind::Begin, Kind::Perform, Kind::End}));
        EXPECT_EQ(vst3.Controller()->getParamNormalized(SecondOscillatorEnableIndex), 1.0);
    }
    EXPECT_TRUE(vst3.ReleaseInstance());
}

// The modulation effects' signal editor sits at the left of the user controls, its mode buttons
// in a row at its top; its "Main shape" tracker's bar lies at this point of the editor window at
// 100 %.
constexpr TwPoint MainShapeTracker{160, 66};

class SignalEditorHostTest : public DeliverableEditorTest {};

// A click on the shape tracker from a second X client moves the shape that the host reads as
// the "Shape" parameter.
TEST_P(SignalEditorHostTest, Vst2ShapeTrackerClickChangesTheShapeTheHostReads) {
    TwVst2TestHost vst2;
    ASSERT_TRUE(vst2.Load(Vst2File(GetParam()).c_str())) << vst2.GetError();
    ASSERT_NE(vst2.Create(), nullptr) << vst2.GetError();
    vst2.Open();
    int shape = -1;
    for (int i = 0; i < vst2.GetEffect()->numParams && shape < 0; ++i) {
        shape = vst2.GetParameterName(i) == "Shape" ? i : -1;
    }
    ASSERT_GE(shape, 0) << "no Shape parameter";
    const float before = vst2.GetParameter(shape);
    ERect* rect = nullptr;
    ASSERT_EQ(vst2.Dispatch(effEditGetRect, 0, 0, &rect), 1);
    ASSERT_NE(rect, nullptr);
    EditorHost host;
    ASSERT_TRUE(host.Create(rect->right - rect->left, rect->bottom - rect->top));
    const auto idle = [&] { vst2.Dispatch(effEditIdle); };
    ASSERT_EQ(vst2.Dispatch(effEditOpen, 0, 0, host.Parent()), 1);
    ASSERT_TRUE(PollUntil([&] { return host.Editor() != 0; }, idle));
    ASSERT_TRUE(PollUntil([&] { return host.LooksPaintedWithCaption(); }, idle));

    host.client.ClickLeft(host.Editor(), MainShapeTracker);
    EXPECT_TRUE(PollUntil([&] { return vst2.GetParameter(shape) != before; }, idle))
        << "the shape stayed at " << before;
    vst2.Dispatch(effEditClose);
    vst2.Close();
}

std::vector<std::string> ModulationDeliverables() {
    const std::set<std::string> modulation = {"TwFlanger", "TwVibrato", "TwPhaser",
                                              "TwTremolo", "TwAutopan", "TwFreqShifter"};
    std::vector<std::string> names;
    for (const std::string& name : Deliverables()) {
        if (modulation.count(name) != 0) {
            names.push_back(name);
        }
    }
    return names;
}

INSTANTIATE_TEST_SUITE_P(Modulation, SignalEditorHostTest,
                         ::testing::ValuesIn(ModulationDeliverables()),
                         [](const ::testing::TestParamInfo<std::string>& info) {
                             return info.param;
                         });

} // namespace

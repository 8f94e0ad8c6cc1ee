// The stand-in host of the display tests: a second X client with the window a plug-in's editor is
// embedded into, which reads what the editor shows and follows its size requests as hosts do;
// and the pixel helpers that find the editor's parts on a picture of it. Every wait is bounded
// (PollUntil). Include after the test hosts' headers; Xlib is included here.
#pragma once

#include "testing/hosts/vst2_test_host.h"
#include "testing/x_test_client.h"

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <set>
#include <utility>
#include <vector>

// Xlib last: its macros (None, Bool, Status) clash with names in other headers.
#include <X11/Xlib.h>

// The editor's caption band and the bottom bar below the contents, at 100 %.
inline constexpr int CaptionTop = 3;
inline constexpr int CaptionBottom = 22;
inline constexpr int BottomBarHeight = 40;
// Columns without text between two caption buttons, at least.
inline constexpr int CaptionButtonGap = 6;

inline int Luminance(std::uint32_t pixel) {
    return static_cast<int>(((pixel >> 16) & 0xFF) + ((pixel >> 8) & 0xFF) + (pixel & 0xFF)) / 3;
}

inline bool IsText(std::uint32_t pixel) {
    return Luminance(pixel) < 90;
}

// A window's pixels (0xRRGGBB) as the second client reads them.
struct Picture {
    int width = 0;
    int height = 0;
    std::vector<std::uint32_t> pixels;

    bool Read(TwXTestClient& client, Window window) {
        XSync(client.GetDisplay(), False);
        XWindowAttributes attributes{};
        if (XGetWindowAttributes(client.GetDisplay(), window, &attributes) == 0) {
            return false;
        }
        width = attributes.width;
        height = attributes.height;
        pixels = client.ReadPixels(window, 0, 0, width, height);
        return pixels.size() == static_cast<std::size_t>(width) * height;
    }
    std::uint32_t At(int x, int y) const { return pixels[static_cast<std::size_t>(y) * width + x]; }
};

// The runs of columns in [left, right] that have text pixels between the rows top and bottom,
// from the right end; gaps of fewer than CaptionButtonGap columns join two runs.
inline std::vector<std::pair<int, int>> TextColumnRuns(const Picture& picture, int left, int right,
                                                       int top, int bottom) {
    std::vector<std::pair<int, int>> runs; // right and left column
    int blank = CaptionButtonGap;
    for (int x = right; x >= left; --x) {
        bool text = false;
        for (int y = top; y <= bottom && !text; ++y) {
            text = IsText(picture.At(x, y));
        }
        if (!text) {
            ++blank;
            continue;
        }
        if (blank >= CaptionButtonGap) {
            runs.push_back({x, x});
        } else {
            runs.back().second = x;
        }
        blank = 0;
    }
    return runs;
}

// The runs of rows in [top, bottom] that have text pixels between the columns left and right.
inline std::vector<std::pair<int, int>> TextRowRuns(const Picture& picture, int left, int right,
                                                    int top, int bottom) {
    std::vector<std::pair<int, int>> runs; // first and last row
    bool inRun = false;
    for (int y = top; y <= bottom; ++y) {
        bool text = false;
        for (int x = left; x <= right && !text; ++x) {
            text = IsText(picture.At(x, y));
        }
        if (text && !inRun) {
            runs.push_back({y, y});
        } else if (text) {
            runs.back().second = y;
        }
        inRun = text;
    }
    return runs;
}

// What counts as "stayed the same" for the editor's picture: a second, and as many pumps of the
// editor in a row. The editor does its work in the pumps (input, repaints, its update timer), so
// on a loaded machine, where a second may pass with little of it done, the pumps still give it
// the rounds a quiet machine gives it in that second.
inline constexpr std::chrono::milliseconds SteadyTime{1000};
inline constexpr int SteadyPumps = 40;

// Counts how long a value has stayed the same, in time and in pumps.
class SteadyWatch {
public:
    // Whether the value looked at now is the one of the last look; true once it has stayed so
    // for SteadyTime and SteadyPumps.
    bool Look(bool same) {
        const auto now = std::chrono::steady_clock::now();
        if (!same) {
            since = now;
            pumps = 0;
            return false;
        }
        return ++pumps >= SteadyPumps && now - since >= SteadyTime;
    }

private:
    std::chrono::steady_clock::time_point since = std::chrono::steady_clock::now();
    int pumps = 0;
};

// Polls until find has given the same point for a while: the editor may repaint at a new size
// after its first paint, and a point seen on a stale picture misses its control.
template <typename Find, typename Pump>
bool PollUntilSteady(TwPoint& found, Find find, Pump pump) {
    TwPoint last{-1, -1};
    SteadyWatch watch;
    return PollUntil(
        [&] {
            const TwPoint now = find();
            const bool same = now.x >= 0 && now.x == last.x && now.y == last.y;
            last = now;
            found = now;
            return watch.Look(same);
        },
        pump);
}

// The stand-in host: its own X connection and the window the editor is embedded into. Create
// makes the window for any interface; Open also opens a VST 2.4 editor in it, after which Idle
// pumps the editor and follows its size requests.
class StandInHost {
public:
    bool Create(int newWidth, int newHeight) {
        if (client.GetDisplay() == nullptr) {
            return false;
        }
        window = client.CreateHostWindow(newWidth, newHeight);
        width = newWidth;
        height = newHeight;
        return window != 0;
    }
    bool Open(TwVst2TestHost& vst2) {
        ERect* rect = nullptr;
        if (vst2.Dispatch(effEditGetRect, 0, 0, &rect) != 1 || rect == nullptr ||
            !Create(rect->right - rect->left, rect->bottom - rect->top)) {
            return false;
        }
        if (vst2.Dispatch(effEditOpen, 0, 0, Parent()) != 1) {
            return false;
        }
        plugin = &vst2;
        return PollUntil([&] { return Editor() != 0; }, [&] { Idle(); });
    }
    ~StandInHost() {
        if (plugin != nullptr) {
            plugin->Dispatch(effEditClose);
        }
        if (client.GetDisplay() != nullptr && window != 0) {
            XDestroyWindow(client.GetDisplay(), window);
        }
    }
    StandInHost() = default;
    StandInHost(const StandInHost&) = delete;
    StandInHost& operator=(const StandInHost&) = delete;

    void Idle() {
        plugin->Dispatch(effEditIdle);
        if (plugin->SizeRequests().size() > resizesFollowed) {
            resizesFollowed = plugin->SizeRequests().size();
            Resize(plugin->SizeRequests().back().width, plugin->SizeRequests().back().height);
        }
    }
    // The host follows the plug-in's size request, as hosts do.
    void Resize(int newWidth, int newHeight) {
        XResizeWindow(client.GetDisplay(), window, static_cast<unsigned>(newWidth),
                      static_cast<unsigned>(newHeight));
        XSync(client.GetDisplay(), False);
        width = newWidth;
        height = newHeight;
    }
    void* Parent() const { return reinterpret_cast<void*>(static_cast<std::uintptr_t>(window)); }
    // The editor's window, the host window's only child; 0 while there is none.
    Window Editor() {
        XSync(client.GetDisplay(), False);
        const std::vector<Window> children = client.Children(window);
        return children.size() == 1 ? children[0] : 0;
    }
    bool Read(Picture& picture) { return picture.Read(client, window); }
    std::vector<std::uint32_t> Pixels() {
        XSync(client.GetDisplay(), False);
        return client.ReadPixels(window, 0, 0, width, height);
    }
    // Painted: many colours over the window.
    bool LooksPainted() {
        const std::vector<std::uint32_t> pixels = Pixels();
        const std::set<std::uint32_t> colours(pixels.begin(), pixels.end());
        return pixels.size() == static_cast<std::size_t>(width) * height && colours.size() > 20;
    }
    // Reads pictures, pumping between them, until the picture has stayed the same for a while
    // (SteadyWatch): true with that picture, false when the editor kept changing until the
    // deadline.
    template <typename Pump>
    bool ReadSettled(Picture& settled, Pump pump) {
        Picture previous;
        SteadyWatch watch;
        return PollUntil(
            [&] {
                const bool same = Read(settled) && settled.pixels == previous.pixels;
                previous = settled;
                return watch.Look(same);
            },
            pump);
    }

    TwXTestClient client;
    TwVst2TestHost* plugin = nullptr; // the VST 2.4 editor Open opened, closed with the host
    Window window = 0;
    int width = 0;
    int height = 0;
    std::size_t resizesFollowed = 0;
};

// The cost of an open editor that nobody uses: each deliverable's VST 3 editor embedded in a
// window on a display (DISPLAY, else a private Xvfb), driven by a host's GUI loop that sleeps
// until a registered descriptor is readable or a registered timer is due. After the editor has
// opened and painted, the loop runs idle for a bounded time; the counter "cpu_percent" is the
// processor time of the whole process (every thread of the plug-in) over that time, in percent
// of one core. TW_EDITOR_IDLE_SECONDS sets the idle time (3 s by default).
#include "bench/common/temporary_home.h"
#include "testing/hosts/deliverable_files.h"
#include "testing/hosts/vst3_host_objects.h"
#include "testing/hosts/vst3_test_host.h"
#include "testing/test_display.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <dlfcn.h>
#include <string>
#include <sys/resource.h>
#include <vector>

// Xlib last: its macros (None, Bool, Status) clash with names in other headers.
#include <X11/Xlib.h>

namespace {

std::chrono::milliseconds IdleTime() {
    const char* text = std::getenv("TW_EDITOR_IDLE_SECONDS");
    const double seconds = text != nullptr ? std::atof(text) : 3.0;
    return std::chrono::milliseconds(static_cast<long>(seconds > 0.0 ? seconds * 1000.0 : 3000.0));
}

// Processor time of the process so far (user and system, every thread), in seconds.
double ProcessSeconds() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    const auto seconds = [](const timeval& time) {
        return static_cast<double>(time.tv_sec) + static_cast<double>(time.tv_usec) / 1e6;
    };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

// The host's window the editor is embedded into, on a connection of its own.
class HostWindow {
public:
    HostWindow() : display(XOpenDisplay(nullptr)) {}
    ~HostWindow() {
        if (display != nullptr) {
            if (window != 0) {
                XDestroyWindow(display, window);
            }
            XCloseDisplay(display);
        }
    }
    HostWindow(const HostWindow&) = delete;
    HostWindow& operator=(const HostWindow&) = delete;

    bool Create(int width, int height) {
        if (display == nullptr) {
            return false;
        }
        window = XCreateSimpleWindow(display, DefaultRootWindow(display), 0, 0,
                                     static_cast<unsigned>(width), static_cast<unsigned>(height), 0,
                                     0, 0);
        XMapWindow(display, window);
        XSync(display, False);
        return window != 0;
    }
    void* Parent() const { return reinterpret_cast<void*>(window); }

private:
    Display* display = nullptr;
    Window window = 0;
};

void EditorIdle(benchmark::State& state, const std::string& deliverable) {
    std::string failure;
    if (!TwTestDisplay::Ensure(TwTestDisplay::Use::Shared, failure)) {
        state.SkipWithError(failure.c_str());
        return;
    }
    TwBenchUseTemporaryHome();
    // Kept loaded for the run, as a host keeps a library for its session: what the library and
    // its FFT library allocate once for the process stays reachable rather than being reported
    // as leaked when the test host's dlclose would unload them.
    static_cast<void>(
        dlopen(TwDeliverableVst3File(deliverable).c_str(), RTLD_NOW | RTLD_LOCAL | RTLD_NODELETE));
    TwVst3TestHost vst3;
    if (!vst3.Load(TwDeliverableVst3File(deliverable)) || !vst3.OpenFactory() ||
        !vst3.CreateInstance()) {
        state.SkipWithError(vst3.GetError().c_str());
        return;
    }
    Vst::IPlugView* view = vst3.Controller()->createView("editor");
    auto* frame = new TwVst3TestPlugFrame;
    Vst::ViewRect size{};
    HostWindow host;
    if (view == nullptr || view->setFrame(frame) != Vst::kResultTrue ||
        view->getSize(&size) != Vst::kResultTrue ||
        !host.Create(size.getWidth(), size.getHeight()) ||
        view->attached(host.Parent(), "X11EmbedWindowID") != Vst::kResultTrue) {
        state.SkipWithError("the editor did not open");
    } else {
        // Opened and painted before the measurement starts.
        frame->RunFor(std::chrono::milliseconds(1000));
        double percent = 0.0;
        int wakeUps = 0;
        for (auto _ : state) {
            const auto start = std::chrono::steady_clock::now();
            const double before = ProcessSeconds();
            wakeUps = frame->RunFor(IdleTime());
            const double used = ProcessSeconds() - before;
            const std::chrono::duration<double> wall = std::chrono::steady_clock::now() - start;
            percent = 100.0 * used / wall.count();
        }
        state.counters["cpu_percent"] = percent;
        state.counters["wakeups_per_s"] =
            1000.0 * wakeUps / static_cast<double>(IdleTime().count());
        view->removed();
    }
    if (view != nullptr) {
        view->setFrame(nullptr);
        view->release();
    }
    frame->release();
    vst3.ReleaseInstance();
}

[[maybe_unused]] const bool registered = [] {
    for (const std::string& deliverable : TwBuiltDeliverables()) {
        benchmark::RegisterBenchmark(("EditorIdle/" + deliverable).c_str(), EditorIdle, deliverable)
            ->Iterations(1)
            ->Unit(benchmark::kMillisecond);
    }
    return true;
}();

} // namespace

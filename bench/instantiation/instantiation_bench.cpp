// Wall-clock time to instantiate each deliverable as a host does when a session loads: through
// the VST 2.4 entry of its built library, open, rate and block size, resume (editor closed);
// and to suspend and close it again. Beside it, the first dlopen of the library in a fresh
// process, as a host that scans each plug-in in a process of its own pays it.
#include "platform/vst2/aeffect.h"

#include <benchmark/benchmark.h>

#include <dlfcn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <vector>

namespace {

constexpr float SampleRate = 48000.0f;
constexpr VstIntPtr BlockSize = 512;

using EntryProc = AEffect* (*)(audioMasterCallback host);

VstIntPtr HostCallback(AEffect*, VstInt32 opcode, VstInt32, VstIntPtr, void*, float) {
    switch (opcode) {
    case audioMasterVersion:
        return kVstVersion;
    case audioMasterGetSampleRate:
        return static_cast<VstIntPtr>(SampleRate);
    case audioMasterGetBlockSize:
        return BlockSize;
    default:
        return 0;
    }
}

VstIntPtr Dispatch(AEffect* effect, VstInt32 opcode, VstIntPtr value = 0, float option = 0.0f) {
    return effect->dispatcher(effect, opcode, 0, value, nullptr, option);
}

// Each iteration creates one instance (timed as create_us, the figure a session load feels) and
// destroys it (destroy_us); the library stays loaded, as in a host. first_create_us is the first
// instance of the run: on the program's first run of a library it includes the library's
// start-up and the first plans of the shared FFT library.
void BM_Instantiate(benchmark::State& state, const char* name) {
    const std::string path = std::string(TW_BENCH_VST2_FOLDER) + "/" + name + ".so";
    // Kept loaded after dlclose, as a host keeps a library for its session: what the library
    // allocated once for the process stays reachable (and is not reported as leaked).
    void* library = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL | RTLD_NODELETE);
    if (library == nullptr) {
        state.SkipWithError(dlerror());
        return;
    }
    const auto entry = reinterpret_cast<EntryProc>(dlsym(library, "VSTPluginMain"));
    if (entry == nullptr) {
        dlclose(library);
        state.SkipWithError("no VSTPluginMain");
        return;
    }
    using Clock = std::chrono::steady_clock;
    const auto microseconds = [](Clock::duration d) {
        return std::chrono::duration<double, std::micro>(d).count();
    };
    double createTotal = 0.0;
    double createWorst = 0.0;
    double destroyTotal = 0.0;
    double firstCreate = -1.0;
    for (auto _ : state) {
        const Clock::time_point start = Clock::now();
        AEffect* effect = entry(&HostCallback);
        if (effect == nullptr || effect->magic != kEffectMagic) {
            state.SkipWithError("the entry answered no effect");
            break;
        }
        Dispatch(effect, effOpen);
        Dispatch(effect, effSetSampleRate, 0, SampleRate);
        Dispatch(effect, effSetBlockSize, BlockSize);
        Dispatch(effect, effMainsChanged, 1);
        const Clock::time_point created = Clock::now();
        Dispatch(effect, effMainsChanged, 0);
        Dispatch(effect, effClose);
        const Clock::time_point destroyed = Clock::now();

        const double create = microseconds(created - start);
        if (firstCreate < 0.0) {
            firstCreate = create;
        }
        createTotal += create;
        createWorst = std::max(createWorst, create);
        destroyTotal += microseconds(destroyed - created);
    }
    const double count =
        static_cast<double>(std::max<benchmark::IterationCount>(state.iterations(), 1));
    state.counters["create_us"] = createTotal / count;
    state.counters["create_worst_us"] = createWorst;
    state.counters["first_create_us"] = firstCreate;
    state.counters["destroy_us"] = destroyTotal / count;
    dlclose(library);
}

// The milliseconds dlopen of the file took in a new child process (all its dependencies
// resolved at once); -1 when it did not load. The program links none of the libraries the
// deliverables need, so each child loads them as a scanning host's new process does.
double FirstLoadMilliseconds(const std::string& path) {
    int channel[2];
    if (pipe(channel) != 0) {
        return -1.0;
    }
    const pid_t child = fork();
    if (child == 0) {
        close(channel[0]);
        const auto start = std::chrono::steady_clock::now();
        void* library = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
        const double milliseconds =
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
                .count();
        const double answer = library != nullptr ? milliseconds : -1.0;
        const ssize_t written = write(channel[1], &answer, sizeof answer);
        _exit(written == sizeof answer ? 0 : 1);
    }
    close(channel[1]);
    double milliseconds = -1.0;
    const ssize_t read = child > 0 ? ::read(channel[0], &milliseconds, sizeof milliseconds) : 0;
    close(channel[0]);
    if (child > 0) {
        waitpid(child, nullptr, 0);
    }
    return read == sizeof milliseconds ? milliseconds : -1.0;
}

// The median of the iterations (one untimed load first brings the files into the cache); the
// median keeps a loaded machine's outliers out of the figure.
void BM_FirstLoad(benchmark::State& state, std::string path) {
    std::vector<double> times;
    if (FirstLoadMilliseconds(path) < 0.0) {
        state.SkipWithError("the library did not load in a new process");
        return;
    }
    for (auto _ : state) {
        const double milliseconds = FirstLoadMilliseconds(path);
        if (milliseconds < 0.0) {
            state.SkipWithError("the library did not load in a new process");
            return;
        }
        times.push_back(milliseconds);
    }
    std::sort(times.begin(), times.end());
    state.counters["first_dlopen_median_ms"] = times[times.size() / 2];
    state.counters["first_dlopen_worst_ms"] = times.back();
}

std::string Vst2File(const char* name) {
    return std::string(TW_BENCH_VST2_FOLDER) + "/" + name + ".so";
}

// What loading the network client with a library would add: its own first load.
BENCHMARK_CAPTURE(BM_FirstLoad, NetworkLibrary, std::string("libcurl.so.4"))
    ->Unit(benchmark::kMillisecond)
    ->Iterations(20);

#define TW_INSTANTIATE(Name)                                                                       \
    BENCHMARK_CAPTURE(BM_Instantiate, Name, #Name)->Unit(benchmark::kMicrosecond);                 \
    BENCHMARK_CAPTURE(BM_FirstLoad, Name, Vst2File(#Name))                                         \
        ->Unit(benchmark::kMillisecond)                                                            \
        ->Iterations(20)

TW_INSTANTIATE(TwEqualizer);
TW_INSTANTIATE(TwCompressor);
TW_INSTANTIATE(TwLimiter);
TW_INSTANTIATE(TwWaveShaper);
TW_INSTANTIATE(TwStereoExpander);
TW_INSTANTIATE(TwUtility);
TW_INSTANTIATE(TwFlanger);
TW_INSTANTIATE(TwVibrato);
TW_INSTANTIATE(TwPhaser);
TW_INSTANTIATE(TwTremolo);
TW_INSTANTIATE(TwAutopan);
TW_INSTANTIATE(TwRingModulator);
TW_INSTANTIATE(TwFreqShifter);
TW_INSTANTIATE(TwTuner);
TW_INSTANTIATE(TwAutoPitch);
TW_INSTANTIATE(TwOscillator);
TW_INSTANTIATE(TwNoiseGenerator);
TW_INSTANTIATE(TwAnalyzer);

} // namespace

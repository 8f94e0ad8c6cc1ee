// The main of every benchmark program: the processor features are read before the first
// benchmark, as a plug-in's library entry reads them at load, so the vector kernels take the
// paths a host's process takes.
#include "foundation/cpu/cpu_features.h"

#include <benchmark/benchmark.h>

int main(int argc, char** argv) {
    DetectCPUFeatures();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
        return 1;
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

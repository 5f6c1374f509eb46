// The main of every benchmark program: the allocator tuned as the program's,
// a QApplication on the offscreen platform (widgets, fonts and pixmaps need
// one), the build tree's office worker named (a benchmark lies in another
// folder of the build than the editor), then Google Benchmark.

#include <benchmark/benchmark.h>

#include <QApplication>

#include "common/large_buffers.h"

int main(int argc, char** argv) {
    // The allocator tuned as the program's own main tunes it.
    veredan::KeepFreedMemoryForReuse();
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    if (qEnvironmentVariableIsEmpty("VEREDAN_OFFICE_WORKER")) qputenv("VEREDAN_OFFICE_WORKER", VEREDAN_BUILT_OFFICE_WORKER);
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

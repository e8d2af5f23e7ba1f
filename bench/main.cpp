/*
 * Runs the registered benchmarks with the log muted, once the game layers are registered; an
 * unrecognised argument exits with 1.
 */
#include <benchmark/benchmark.h>

#include "app/GameLayers.h"
#include "engine/core/Log.h"

int main(int argc, char** argv) {
    GameLayers::Register();
    engine::Log::SetMuted(true);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

// Figures for the heaviest filter commands at common texture sizes.
#include <benchmark/benchmark.h>

#include "tests/texture_filters/work_fixture.h"
#include "texture/distortions.h"
#include "texture/filters.h"

namespace {

void RunKernel(benchmark::State& state, CommandKernel kernel, CommandArgs args) {
    TextureWork work = MakeWork(static_cast<int>(state.range(0)), 1);
    for (auto _ : state) {
        kernel(work, args);
        benchmark::DoNotOptimize(work.layers.data());
    }
}

void BM_Blur16Passes(benchmark::State& state) { RunKernel(state, CmdBlur, Args({16, 0})); }
void BM_MotionBlur16Passes(benchmark::State& state) { RunKernel(state, CmdMotionBlur, Args({16, 0})); }
void BM_Tiling24Copies(benchmark::State& state) { RunKernel(state, CmdTiling, Args({0, 0, 0, 1})); }
void BM_Median(benchmark::State& state) { RunKernel(state, CmdMedian, Args({})); }
void BM_RotorZoom(benchmark::State& state) { RunKernel(state, CmdRotorZoom, Args({128, 128, 128, 64, 64, 64})); }

BENCHMARK(BM_Blur16Passes)->Arg(256)->Arg(1024);
BENCHMARK(BM_MotionBlur16Passes)->Arg(256)->Arg(1024);
BENCHMARK(BM_Tiling24Copies)->Arg(256);
BENCHMARK(BM_Median)->Arg(256);
BENCHMARK(BM_RotorZoom)->Arg(256);

}  // namespace

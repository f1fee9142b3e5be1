// Every command that has a fast kernel, timed with its scalar reference and with
// its fast form through the interpreter at N = 256, on noise layers, with its
// default parameters ("defaults") and with every parameter at 128 ("mid").
// Compare the MP/s of the "scalar" and "fast" rows of one command. The
// "ShippedPack" rows build every texture of the data.msc next to this program.
#include <benchmark/benchmark.h>

#include <cstring>
#include <filesystem>
#include <memory>
#include <string>

#include "content/pack_loader.h"
#include "platform/exe_directory.h"
#include "render/engine_state.h"
#include "resources/embedded_images.h"
#include "texture/catalogue.h"
#include "texture/fast/fast_kernels.h"
#include "texture/interpreter.h"

namespace {

// All runs use this one texture size.
constexpr int kSize = 256;

std::unique_ptr<TextureState> MakeState(int command, bool defaults, bool fast) {
    auto state = std::make_unique<TextureState>();
    InitTextureSlots(*state);
    std::strcpy(state->slots[0].name, "ratio");
    state->textureSize = kSize;
    state->stageCount = 3;  // layers 0..3; the command runs as stage 2
    std::string error;
    PrepareLayers(*state, error);
    RandomState noise;
    SeedRandom(noise, 7);
    for (uint8_t& b : state->work.layers) b = static_cast<uint8_t>(NextRandom(noise));
    const CommandDescriptor& row = CommandCatalogue()[command];
    TextureCommand& record = state->slots[0].program[2];
    record.command = command;
    // With defaults false, every parameter is set to 128, including those whose defaults differ.
    for (int i = 0; i < row.paramCount; ++i) record.params[i] = defaults ? row.defaults[i] : 128;
    std::strcpy(record.text, "RATIO");
    state->stageCount = 2;
    // The kernel choice is set after the layers are prepared; the interpreter reads it on each
    // RunCommand.
    state->work.fastKernels = fast;
    return state;
}

void BenchKernel(benchmark::State& bench, int command, bool defaults, bool fast) {
    auto state = MakeState(command, defaults, fast);
    // The layers are not refilled between iterations, so each run works on the previous result.
    for (auto _ : bench) {
        RunCommand(*state, command);
        benchmark::ClobberMemory();
    }
    const double pixels = static_cast<double>(kSize) * kSize;
    bench.counters["MP/s"] =
        benchmark::Counter(static_cast<double>(bench.iterations()) * pixels / 1e6, benchmark::Counter::kIsRate);
}

void BenchShippedPack(benchmark::State& bench, bool fast) {
    const std::string dir = ExecutableDirectory();
    // The file name is appended directly to ExecutableDirectory's result; a missing pack skips the
    // run instead of failing it.
    if (!std::filesystem::exists(dir + "data.msc")) {
        bench.SkipWithError("data.msc is not built next to the bench");
        return;
    }
    auto engine = std::make_unique<EngineState>();
    InitTextureSlots(engine->textures);
    auto content = std::make_unique<PackContent>();
    FontBuffer font;
    std::string error;
    if (!ReadPack(dir + "data.msc", dir, *engine, *content, font, error)) {
        bench.SkipWithError(error.c_str());
        return;
    }
    CommitPack(*content, font, *engine);
    RegisterEmbeddedImages(engine->textures.images);
    engine->textures.work.images = &engine->textures.images;
    engine->textures.work.random = &engine->random;
    engine->textures.work.fastKernels = fast;
    for (auto _ : bench) {
        // Every iteration rebuilds the pack's textures with empty hooks, into the same engine.
        BuildPackTextures(*engine, PackLoadHooks{});
        benchmark::ClobberMemory();
    }
}

// The two ShippedPack runs come first, then four runs for each command with a fast kernel, named
// like "<name>/defaults/scalar".
struct Registrar {
    Registrar() {
        for (bool fast : {false, true})
            benchmark::RegisterBenchmark(fast ? "ShippedPack/fast" : "ShippedPack/scalar", BenchShippedPack, fast)
                ->Unit(benchmark::kMillisecond);
        for (int k = 1; k < kCommandRows; ++k) {
            // Header rows and commands without a fast kernel are skipped, so every registered
            // command has both a scalar and a fast row.
            if (IsHeaderRow(k) || !FastKernelFor(k)) continue;
            for (bool defaults : {true, false}) {
                for (bool fast : {false, true}) {
                    const std::string name = std::string(CommandCatalogue()[k].name) + (defaults ? "/defaults" : "/mid") +
                                             (fast ? "/fast" : "/scalar");
                    benchmark::RegisterBenchmark(name.c_str(), BenchKernel, k, defaults, fast)
                        ->Unit(benchmark::kMicrosecond);
                }
            }
        }
    }
} registrar;

}  // namespace

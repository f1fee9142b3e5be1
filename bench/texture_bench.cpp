// Times every texture command at N = 256 and 512 through the interpreter, on
// layers filled with noise; reports megapixels per second.
#include <benchmark/benchmark.h>

#include <cstring>
#include <memory>
#include <string>

#include "texture/catalogue.h"
#include "texture/interpreter.h"

namespace {

std::unique_ptr<TextureState> MakeBenchState(int command, int size) {
    auto state = std::make_unique<TextureState>();
    InitTextureSlots(*state);
    std::strcpy(state->slots[0].name, "bench");
    state->textureSize = size;
    state->stageCount = 3;  // layers 0..3; the command runs as stage 2
    std::string error;
    PrepareLayers(*state, error);

    RandomState noise;
    SeedRandom(noise, 7);
    for (uint8_t& b : state->work.layers) b = static_cast<uint8_t>(NextRandom(noise));

    EmbeddedImage image;
    image.width = image.height = size;
    image.bgra.assign(state->work.LayerBytes(), 0x80);
    state->images.images["bench"] = std::move(image);

    const CommandDescriptor& row = CommandCatalogue()[command];
    TextureCommand& record = state->slots[0].program[2];
    record.command = command;
    for (int i = 0; i < row.paramCount; ++i) record.params[i] = row.defaults[i];
    std::strcpy(record.text, "HELLO, WORLD!");
    state->stageCount = 2;
    return state;
}

void BenchCommand(benchmark::State& bench, int command, int size) {
    auto state = MakeBenchState(command, size);
    for (auto _ : bench) {
        RunCommand(*state, command);
        benchmark::ClobberMemory();
    }
    const double pixels = static_cast<double>(size) * size;
    bench.SetItemsProcessed(static_cast<int64_t>(bench.iterations() * pixels));
    bench.counters["MP/s"] =
        benchmark::Counter(static_cast<double>(bench.iterations()) * pixels / 1e6, benchmark::Counter::kIsRate);
}

struct Registrar {
    Registrar() {
        for (int k = 1; k < kCommandRows; ++k) {
            if (IsHeaderRow(k)) continue;
            for (int size : {256, 512}) {
                const std::string name = std::to_string(k) + "." + CommandCatalogue()[k].name + "/" + std::to_string(size);
                benchmark::RegisterBenchmark(name.c_str(), BenchCommand, k, size)->Unit(benchmark::kMicrosecond);
            }
        }
    }
} registrar;

}  // namespace

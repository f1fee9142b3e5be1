// Times every texture command at N = 256 and 512 through the interpreter, on
// layers filled with noise, with the scalar kernels and with the fast kernels,
// and a plain memcpy of one layer for scale. After the usual report it prints,
// per command and size, the scalar and fast megapixels per second, their ratio
// and the fast figure as a share of memcpy's (a command without a fast form
// shows its scalar figure twice and ratio 1), then the same for building every
// texture of the default pack.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "content/pack_loader.h"
#include "render/engine_state.h"
#include "resources/embedded_images.h"
#include "texture/catalogue.h"
#include "texture/fast/fast_kernels.h"
#include "texture/interpreter.h"

namespace {

// Both the registration loop and the closing table walk these sizes, so a size added here is run
// and reported.
constexpr int kSizes[] = {256, 512};

// Builds slot 0, named "bench", with the command as its stage 2, layers filled with noise, and a
// mid-grey image of one layer's size registered under the same name.
std::unique_ptr<TextureState> MakeBenchState(int command, int size, bool fast) {
    auto state = std::make_unique<TextureState>();
    InitTextureSlots(*state);
    std::strcpy(state->slots[0].name, "bench");
    state->textureSize = size;
    state->stageCount = 3;  // layers 0..3; the command runs as stage 2
    std::string error;
    PrepareLayers(*state, error);
    state->work.fastKernels = fast;

    RandomState noise;
    SeedRandom(noise, 7);
    // The noise is seeded with 7, so every command and both kernel kinds start from the same layer
    // contents.
    for (uint8_t& b : state->work.layers) b = static_cast<uint8_t>(NextRandom(noise));

    EmbeddedImage image;
    image.width = image.height = size;
    image.bgra.assign(state->work.LayerBytes(), 0x80);
    state->images.images["bench"] = std::move(image);

    const CommandDescriptor& row = CommandCatalogue()[command];
    TextureCommand& record = state->slots[0].program[2];
    record.command = command;
    // Parameters come from the catalogue row's defaults; the text field is set for every command,
    // whether or not it reads it.
    for (int i = 0; i < row.paramCount; ++i) record.params[i] = row.defaults[i];
    std::strcpy(record.text, "HELLO, WORLD!");
    state->stageCount = 2;
    return state;
}

void CountPixels(benchmark::State& bench, int size) {
    const double pixels = static_cast<double>(size) * size;
    // Each iteration counts size x size pixels: at 512 that is 262,144, so 1000 iterations in 0.5
    // s give 524.3 MP/s.
    bench.SetItemsProcessed(static_cast<int64_t>(bench.iterations() * pixels));
    bench.counters["MP/s"] =
        benchmark::Counter(static_cast<double>(bench.iterations()) * pixels / 1e6, benchmark::Counter::kIsRate);
}

// The state is never reset between iterations, so each run of the command works on the previous
// run's output.
void BenchCommand(benchmark::State& bench, int command, int size, bool fast) {
    auto state = MakeBenchState(command, size, fast);
    for (auto _ : bench) {
        RunCommand(*state, command);
        benchmark::ClobberMemory();
    }
    CountPixels(bench, size);
}

void BenchMemcpy(benchmark::State& bench, int size) {
    // Four bytes per pixel: at 256 that is 262,144 bytes per copy.
    const size_t bytes = static_cast<size_t>(size) * size * 4;
    std::vector<uint8_t> from(bytes, 0x5A), to(bytes);
    for (auto _ : bench) {
        std::memcpy(to.data(), from.data(), bytes);
        benchmark::ClobberMemory();
    }
    CountPixels(bench, size);
}

// Every texture of the default pack (data.msc beside this program) built in slot
// order, scene renders left out; counts the pixels of the built slots.
void BenchDefaultPack(benchmark::State& bench, bool fast) {
    // The program's own directory, found through /proc/self/exe, which is a Linux path; the
    // trailing slash is needed because file names are appended by plain concatenation.
    const std::string bin = std::filesystem::canonical("/proc/self/exe").parent_path().string() + "/";
    auto engine = std::make_unique<EngineState>();
    PackContent content;
    FontBuffer font;
    std::string error;
    InitTextureSlots(engine->textures);
    if (!ReadPack(bin + "data.msc", bin, *engine, content, font, error)) {
        bench.SkipWithError(error.c_str());
        return;
    }
    CommitPack(content, font, *engine);
    TextureState& textures = engine->textures;
    // The embedded images, the random state and the kernel choice are hooked up after the commit
    // and before any slot is built.
    RegisterEmbeddedImages(textures.images);
    textures.work.images = &textures.images;
    textures.work.random = &engine->random;
    textures.work.fastKernels = fast;
    const int renderScene = FindCommandByName("RenderScene");
    double pixels = 0;
    for (auto _ : bench) {
        pixels = 0;
        for (int t = 0; t < kTextureSlotCount; ++t) {
            const Texture& slot = textures.slots[t];
            bool renders = false;
            for (int i = 1; i < slot.programLength; ++i) renders = renders || slot.program[i].command == renderScene;
            // Slots with no stage after stage 0, or with any RenderScene stage, are skipped.
            if (slot.programLength < 2 || renders) continue;
            BuildTextureSlot(textures, t, error);
            // The error from BuildTextureSlot is not checked, so a slot that fails is still
            // counted. pixels is reset each iteration, so it holds one full pass.
            pixels += static_cast<double>(slot.size) * slot.size;
        }
    }
    bench.counters["MP/s"] =
        benchmark::Counter(static_cast<double>(bench.iterations()) * pixels / 1e6, benchmark::Counter::kIsRate);
}

// Names look like "<k>.<command name>/<size>/<kind>"; registration and the table lookup both call
// this, so the two always match.
std::string RunName(int command, int size, const char* kind) {
    return std::to_string(command) + "." + CommandCatalogue()[command].name + "/" + std::to_string(size) + "/" + kind;
}

// A static object, so it registers every run at static initialisation, before main calls
// benchmark::Initialize. A fast run is registered only when FastKernelFor reports a kernel.
struct Registrar {
    Registrar() {
        for (int size : kSizes)
            benchmark::RegisterBenchmark(("memcpy/" + std::to_string(size)).c_str(), BenchMemcpy, size)
                ->Unit(benchmark::kMicrosecond);
        benchmark::RegisterBenchmark("pack/scalar", BenchDefaultPack, false)->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark("pack/fast", BenchDefaultPack, true)->Unit(benchmark::kMillisecond);
        // Row 0 and the header rows are not commands and are skipped.
        for (int k = 1; k < kCommandRows; ++k) {
            if (IsHeaderRow(k)) continue;
            for (int size : kSizes) {
                benchmark::RegisterBenchmark(RunName(k, size, "scalar").c_str(), BenchCommand, k, size, false)
                    ->Unit(benchmark::kMicrosecond);
                if (FastKernelFor(k))
                    benchmark::RegisterBenchmark(RunName(k, size, "fast").c_str(), BenchCommand, k, size, true)
                        ->Unit(benchmark::kMicrosecond);
            }
        }
    }
} registrar;

// The console report, plus the MP/s of every run kept for the closing table.
class SideBySideReporter : public benchmark::ConsoleReporter {
public:
    // Only iteration runs without an error that carry an MP/s counter are kept; aggregate rows
    // such as means are left out.
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            auto it = run.counters.find("MP/s");
            if (run.run_type == Run::RT_Iteration && !run.error_occurred && it != run.counters.end())
                figures_[run.benchmark_name()] = it->second.value;
        }
    }

    void PrintTable() const {
        std::printf("\n%-24s %6s %12s %12s %8s %9s\n", "command", "N", "scalar MP/s", "fast MP/s", "ratio",
                    "% memcpy");
        for (int size : kSizes) {
            const double copy = Figure("memcpy/" + std::to_string(size));
            for (int k = 1; k < kCommandRows; ++k) {
                if (IsHeaderRow(k)) continue;
                const double scalar = Figure(RunName(k, size, "scalar"));
                // A figure of 0 means no scalar run was recorded under that name, for example when
                // a filter left it out, so the command gets no row.
                if (scalar <= 0) continue;
                const double found = Figure(RunName(k, size, "fast"));
                // With no fast run, the scalar figure stands in, which makes the ratio 1.
                const double fast = found > 0 ? found : scalar;
                const std::string name = std::to_string(k) + "." + CommandCatalogue()[k].name;
                std::printf("%-24s %6d %12.1f %12.1f %8.2f", name.c_str(), size, scalar, fast, fast / scalar);
                // Fast as a percentage of memcpy: 300 MP/s against 6000 gives 5.00%.
                if (copy > 0) std::printf(" %8.2f%%", 100 * fast / copy);
                std::printf("\n");
            }
            if (copy > 0) std::printf("%-24s %6d %12.1f\n", "memcpy", size, copy);
        }
        const double scalar = Figure("pack/scalar"), fast = Figure("pack/fast");
        // The pack row is printed only when both the scalar and the fast pack runs produced a
        // figure.
        if (scalar > 0 && fast > 0)
            std::printf("%-24s %6s %12.1f %12.1f %8.2f\n", "default pack textures", "", scalar, fast, fast / scalar);
    }

private:
    // A name with no recorded figure reads as 0, which PrintTable treats as not run.
    double Figure(const std::string& name) const {
        auto it = figures_.find(name);
        return it == figures_.end() ? 0 : it->second;
    }
    std::map<std::string, double> figures_;
};

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    SideBySideReporter reporter;
    // The custom reporter must see every run, so the table can be printed once all runs are done.
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.PrintTable();
    benchmark::Shutdown();
    return 0;
}

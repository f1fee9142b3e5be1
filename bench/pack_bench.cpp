// Pack reading speed: the text of a generated pack near the 1,000,000-byte
// read limit, parsed into staging tables (no texture build), and a small pack
// of about 30 KB read as msc check reads it.
#include <benchmark/benchmark.h>

#include <memory>

#include "content/pack_loader.h"
#include "content/pack_reader.h"
#include "content/pack_writer.h"
#include "render/engine_state.h"
#include "texture/catalogue.h"
#include "texture/interpreter.h"

namespace {

// 64 scenes of 120 objects with two modifiers each, clones, and 250 programs
// of 12 stages.
std::string LargePack() {
    auto e = std::make_unique<EngineState>();
    InitTextureSlots(e->textures);
    SceneTable& s = e->scenes;
    s.sceneCount = 64;
    for (int scene = 0; scene < 64; ++scene) {
        s.objectCount[scene] = 120;
        for (int k = 0; k < 120; ++k) {
            ObjectSlot& slot = s.Slot(scene, k);
            slot.object.position[0] = static_cast<int16_t>(k * 211 - 9000);
            slot.object.size[1] = static_cast<int16_t>(-k * 97);
            slot.object.kind = static_cast<uint8_t>(k % 29);
            slot.modifiers.count = 2;
            slot.modifiers.entries[0] = Modifier{int16_t(k), -64, 3, 320, -45, 7};
            slot.modifiers.entries[1] = Modifier{-1200, int16_t(k * 3), 0, 64, 128, 12};
            slot.clone = CloneSpec{3, 0, 64, int16_t(k)};
        }
    }
    for (int t = 0; t < 250; ++t) {
        Texture& slot = e->textures.slots[t];
        slot.programLength = 13;
        for (int i = 1; i < 13; ++i) {
            slot.program[i].command = FindCommandByName(i % 2 ? "Blur" : "Mixer");
            for (int p = 0; p < 5; ++p) slot.program[i].params[p] = (t * 7 + i * 13 + p) & 255;
        }
    }
    std::string out, error;
    if (!WritePack(*e, PackWriteOptions{}, out, error)) out = error;
    return out;
}

void BM_ReadPackText(benchmark::State& state) {
    const std::string text = LargePack();
    auto engine = std::make_unique<EngineState>();
    auto content = std::make_unique<PackContent>();
    StartPackContent(*engine, *content);
    for (auto _ : state) {
        PackError error;
        content->problems.clear();
        benchmark::DoNotOptimize(ReadPackText(text, *content, error));
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(text.size()));
    state.counters["pack_bytes"] = static_cast<double>(text.size());
}
BENCHMARK(BM_ReadPackText)->Unit(benchmark::kMillisecond);

// Reading with the staging copy and the commit into the engine's tables.
void BM_ReadAndCommit(benchmark::State& state) {
    const std::string text = LargePack();
    auto engine = std::make_unique<EngineState>();
    InitTextureSlots(engine->textures);
    for (auto _ : state) {
        auto content = std::make_unique<PackContent>();
        StartPackContent(*engine, *content);
        PackError error;
        benchmark::DoNotOptimize(ReadPackText(text, *content, error));
        CommitPack(*content, engine->textures.font, *engine);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(text.size()));
}
BENCHMARK(BM_ReadAndCommit)->Unit(benchmark::kMillisecond);

// About 30 KB: one scene of four objects, 250 entries without programs but
// two, default materials and cameras, no timeline.
std::string SmallPack() {
    auto e = std::make_unique<EngineState>();
    InitTextureSlots(e->textures);
    SceneTable& s = e->scenes;
    s.sceneCount = 1;
    s.objectCount[0] = 4;
    for (int k = 0; k < 4; ++k) {
        s.Object(0, k).kind = static_cast<uint8_t>(k * 4);
        s.Slot(0, k).modifiers.count = 1;
        s.Slot(0, k).modifiers.entries[0] = Modifier{int16_t(k), -64, 3, 320, -45, 7};
    }
    for (int t = 0; t < 2; ++t) {
        Texture& slot = e->textures.slots[t];
        slot.programLength = 3;
        slot.program[1].command = FindCommandByName("Plasm");
        slot.program[2].command = FindCommandByName("Blur");
    }
    PackWriteOptions options;
    options.withTimeline = false;
    std::string out, error;
    if (!WritePack(*e, options, out, error)) out = error;
    return out;
}

// The reading path of msc check without the file: a fresh engine, staging,
// reading and the commit.
void BM_CheckSmallPack(benchmark::State& state) {
    const std::string text = SmallPack();
    for (auto _ : state) {
        auto engine = std::make_unique<EngineState>();
        InitTextureSlots(engine->textures);
        auto content = std::make_unique<PackContent>();
        StartPackContent(*engine, *content);
        PackError error;
        benchmark::DoNotOptimize(ReadPackText(text, *content, error));
        CommitPack(*content, engine->textures.font, *engine);
    }
    state.counters["pack_bytes"] = static_cast<double>(text.size());
}
BENCHMARK(BM_CheckSmallPack)->Unit(benchmark::kMillisecond);

// Reading a small pack again and again into one engine, as the fuzz target
// and a player that reloads its pack do.
void BM_ReadSmallPack(benchmark::State& state) {
    const std::string text = SmallPack();
    auto engine = std::make_unique<EngineState>();
    InitTextureSlots(engine->textures);
    for (auto _ : state) {
        auto content = std::make_unique<PackContent>();
        StartPackContent(*engine, *content);
        PackError error;
        benchmark::DoNotOptimize(ReadPackText(text, *content, error));
        CommitPack(*content, engine->textures.font, *engine);
    }
    state.counters["pack_bytes"] = static_cast<double>(text.size());
}
BENCHMARK(BM_ReadSmallPack)->Unit(benchmark::kMillisecond);

}  // namespace

// The pack's textures built on several threads, and on one thread a few slots
// per call, against the build on one thread with the scalar kernels: the same
// bytes in every slot, the same progress calls and warnings, and the same state
// left behind.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "content/pack_loader.h"
#include "content/pack_writer.h"
#include "content/texture_build.h"
#include "render/engine_state.h"
#include "resources/embedded_images.h"
#include "texture/catalogue.h"
#include "texture/interpreter.h"
#include "tests/temp_directory.h"

namespace fs = std::filesystem;

namespace {

const std::string kBin = std::string(BIN_DIR) + "/";

struct BuildSetup {
    int threads;
    bool fastKernels;
    int slotsPerStep = 0;  // 1 or more: BuildTextureSlotSteps with that count instead of LoadPack
};

// What a load left: the engine and everything the hooks saw.
struct LoadResult {
    std::unique_ptr<EngineState> engine = std::make_unique<EngineState>();
    std::vector<std::string> calls;  // placements, frames and warnings in order
    bool ok = false;
    std::string error;
    int steps = 0;  // calls of BuildTextureSlotSteps
};

// Loads as the player does: embedded images, the engine's random state shared.
LoadResult Load(const std::string& pack, const std::string& fontDirectory, BuildSetup setup) {
    LoadResult r;
    EngineState& engine = *r.engine;
    InitTextureSlots(engine.textures);
    RegisterEmbeddedImages(engine.textures.images);
    engine.textures.work.images = &engine.textures.images;
    engine.textures.work.random = &engine.random;
    engine.textures.work.fastKernels = setup.fastKernels;
    engine.random.state = 777;
    PackLoadHooks hooks;
    hooks.screenWidth = 1280;
    hooks.screenHeight = 1024;
    hooks.buildThreads = setup.threads;
    std::vector<std::string>& calls = r.calls;
    hooks.placeWindow = [&calls](const PackWindowPlacement& p) {
        calls.push_back("place " + std::to_string(p.x) + " " + std::to_string(p.width));
    };
    hooks.renderFrame = [&calls, &engine] {
        calls.push_back("frame " + std::to_string(engine.textures.currentTexture));
    };
    hooks.warning = [&calls](const std::string& w) { calls.push_back("warning " + w); };
    if (setup.slotsPerStep == 0) {
        r.ok = LoadPack(pack, fontDirectory, engine, hooks, r.error);
        return r;
    }
    r.ok = LoadPackTables(pack, fontDirectory, engine, hooks, r.error);
    TextureBuildSteps steps;
    for (bool done = !r.ok; !done; ++r.steps) done = BuildTextureSlotSteps(engine.textures, hooks, steps, setup.slotsPerStep);
    return r;
}

void ExpectSameBuild(const LoadResult& a, const LoadResult& b) {
    ASSERT_TRUE(a.ok) << a.error;
    ASSERT_TRUE(b.ok) << b.error;
    EXPECT_EQ(a.calls, b.calls);
    const TextureState& x = a.engine->textures;
    const TextureState& y = b.engine->textures;
    for (int t = 0; t < kTextureSlotCount; ++t) EXPECT_TRUE(x.slots[t].pixels == y.slots[t].pixels) << "slot " << t;
    EXPECT_EQ(x.currentTexture, y.currentTexture);
    EXPECT_EQ(x.textureSize, y.textureSize);
    EXPECT_EQ(x.stageCount, y.stageCount);
    EXPECT_EQ(x.shownStage, y.shownStage);
    EXPECT_EQ(x.fullBuild, y.fullBuild);
    for (int i = 1; i < 8; ++i) EXPECT_EQ(x.parameterRows[i], y.parameterRows[i]) << "row " << i;
    EXPECT_EQ(x.work.size, y.work.size);
    EXPECT_EQ(x.work.stageCount, y.work.stageCount);
    EXPECT_EQ(x.work.layerCount, y.work.layerCount);
    EXPECT_TRUE(x.work.layers == y.work.layers);
    EXPECT_EQ(x.work.random, &a.engine->random);
    EXPECT_EQ(y.work.random, &b.engine->random);
    EXPECT_EQ(x.work.font, &x.font);
    EXPECT_EQ(y.work.font, &y.font);
    EXPECT_EQ(a.engine->random.state, b.engine->random.state);
    EXPECT_EQ(x.random.state, y.random.state);
}

const BuildSetup kReference{1, false};
const BuildSetup kThreaded[] = {{0, true}, {2, true}, {3, false}, {8, true}, {1, false, 1}, {1, true, 7}};

TEST(TextureBuild, ShippedPackIsTheSameOnEveryThreadCount) {
    const LoadResult reference = Load(kBin + "data.msc", kBin, kReference);
    for (const BuildSetup& setup : kThreaded) {
        SCOPED_TRACE("threads " + std::to_string(setup.threads) + (setup.fastKernels ? " fast" : " scalar"));
        ExpectSameBuild(reference, Load(kBin + "data.msc", kBin, setup));
    }
}

// The build in steps returns after the asked number of slots: one call per built
// slot (and the last call ends the build), or a seventh as many.
TEST(TextureBuild, StepsReturnBetweenSlots) {
    const LoadResult reference = Load(kBin + "data.msc", kBin, kReference);
    ASSERT_TRUE(reference.ok) << reference.error;
    int built = 0;
    for (const std::string& call : reference.calls) built += call.rfind("frame ", 0) == 0;
    --built;  // the frame after the final upload
    ASSERT_GT(built, 10);
    EXPECT_EQ(Load(kBin + "data.msc", kBin, {1, false, 1}).steps, built);
    EXPECT_EQ(Load(kBin + "data.msc", kBin, {1, false, 7}).steps, (built + 6) / 7);
}

void AddStage(Texture& slot, const char* command, std::initializer_list<int> params) {
    TextureCommand& c = slot.program[slot.programLength++];
    c = TextureCommand{};
    c.command = FindCommandByName(command);
    int i = 0;
    for (int p : params) c.params[i++] = p;
}

Texture& Program(EngineState& e, int slot, int size, int type = TextureNormal) {
    Texture& t = e.textures.slots[slot];
    t.size = size;
    t.type = type;
    t.programLength = 1;
    std::snprintf(t.name, sizeof t.name, "t%d", slot);
    return t;
}

// 1024 x 1024 with 24 stages: 25 layers do not fit the layer stack.
void TooLarge(EngineState& e, int slot) {
    Texture& t = Program(e, slot, 1024);
    for (int i = 0; i < 24; ++i) AddStage(t, "Invert", {});
}

// Random numbers, parameter rows of different lengths, failing slots between
// built ones, other texture types, and (when `lastFails`) a failing last slot.
std::string WriteMixedPack(const fs::path& dir, bool lastFails) {
    auto e = std::make_unique<EngineState>();
    InitTextureSlots(e->textures);
    AddStage(Program(*e, 0, 64), "Clouds", {20, 7, 16});
    AddStage(e->textures.slots[0], "Blur", {2, 10});
    AddStage(Program(*e, 1, 32), "Plasm", {200, 30, 100, 60});
    TooLarge(*e, 3);
    Texture& mixed = Program(*e, 4, 16);
    AddStage(mixed, "Clouds", {3, 1, 8});
    AddStage(mixed, "Mixer", {9, 0, 128, 200, 3});
    AddStage(mixed, "Invert", {});
    TooLarge(*e, 5);
    AddStage(Program(*e, 6, 8, TextureRenderTarget), "Plasm", {10, 20, 30, 40});
    AddStage(Program(*e, 7, 16, TextureDmap), "Clouds", {5, 5, 5});
    Texture& last = Program(*e, 9, 32);
    AddStage(last, "ScaleColor", {10, 20, 30});
    AddStage(last, "Blur", {1, 0});
    if (lastFails) TooLarge(*e, 12);
    std::string bytes, error;
    EXPECT_TRUE(WritePack(*e, PackWriteOptions{}, bytes, error)) << error;
    std::ofstream(dir / "micra.wbmp", std::ios::binary) << std::string(1285, '\x5a');
    std::ofstream(dir / "data.msc", std::ios::binary) << bytes;
    return (dir / "data.msc").string();
}

TEST(TextureBuild, FailingSlotsAreReportedInSlotOrderAndTheRestIsTheSame) {
    for (bool lastFails : {false, true}) {
        SCOPED_TRACE(lastFails ? "the last slot fails" : "a slot in the middle fails");
        TempDirectory dir("texture-build");
        ASSERT_FALSE(dir.path.empty());
        const std::string pack = WriteMixedPack(dir.path, lastFails);
        const std::string fonts = dir.path.string() + "/";
        const LoadResult reference = Load(pack, fonts, kReference);
        int warnings = 0;
        for (const std::string& call : reference.calls) warnings += call.rfind("warning texture slot ", 0) == 0;
        EXPECT_EQ(warnings, lastFails ? 3 : 2);
        for (const BuildSetup& setup : kThreaded) {
            SCOPED_TRACE("threads " + std::to_string(setup.threads));
            ExpectSameBuild(reference, Load(pack, fonts, setup));
        }
    }
}

// Every shipped slot built by BuildSlotLayers on a work area of its own gives
// the layer stack, rows and random state RunProgram gives on the texture state.
TEST(TextureBuild, SlotLayersMatchRunProgram) {
    auto engine = std::make_unique<EngineState>();
    InitTextureSlots(engine->textures);
    auto content = std::make_unique<PackContent>();
    FontBuffer font;
    std::string error;
    ASSERT_TRUE(ReadPack(kBin + "data.msc", kBin, *engine, *content, font, error)) << error;
    CommitPack(*content, font, *engine);
    TextureState& state = engine->textures;
    RegisterEmbeddedImages(state.images);
    state.work.images = &state.images;
    TextureWork own;
    RandomState ownRandom;
    own.random = &ownRandom;
    own.font = &state.font;
    own.images = &state.images;
    const int renderScene = FindCommandByName("RenderScene");
    int compared = 0;
    for (int t = 0; t < kPackTextures; ++t) {
        const Texture& slot = state.slots[t];
        if (slot.programLength < 2) continue;
        bool drawsScene = false;
        for (int i = 1; i < slot.programLength; ++i) drawsScene |= slot.program[i].command == renderScene;
        if (drawsScene) continue;
        std::fill(std::begin(state.parameterRows), std::end(state.parameterRows), -1);
        ASSERT_TRUE(BuildTextureSlot(state, t, error)) << error;
        SlotBuildRows rows;
        ASSERT_TRUE(BuildSlotLayers(slot, t, own, rows, error)) << error;
        EXPECT_TRUE(own.layers == state.work.layers) << "slot " << t;
        EXPECT_EQ(own.stageCount, state.work.stageCount) << "slot " << t;
        for (int i = 1; i < 8; ++i)
            EXPECT_EQ((rows.written >> i) & 1 ? rows.values[i] : -1, state.parameterRows[i]) << "slot " << t;
        EXPECT_EQ(ownRandom.state, state.random.state) << "slot " << t;
        ++compared;
    }
    EXPECT_GT(compared, 60);
}

TEST(TextureBuild, ThreadCount) {
    EXPECT_EQ(TextureBuildThreads(1), 1);
    EXPECT_EQ(TextureBuildThreads(5), 5);
    EXPECT_GE(TextureBuildThreads(0), 1);
}

}  // namespace

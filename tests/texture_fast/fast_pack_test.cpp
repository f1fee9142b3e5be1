// The shipped pack's textures built twice, with the fast kernels and with the
// scalar references only: every slot must hold the same pixels.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "content/pack_loader.h"
#include "render/engine_state.h"
#include "resources/embedded_images.h"
#include "texture/interpreter.h"

namespace {

const std::string kBin = std::string(BIN_DIR) + "/";

std::unique_ptr<EngineState> BuildPack(bool fastKernels) {
    auto engine = std::make_unique<EngineState>();
    InitTextureSlots(engine->textures);
    auto content = std::make_unique<PackContent>();
    FontBuffer font;
    std::string error;
    EXPECT_TRUE(ReadPack(kBin + "data.msc", kBin, *engine, *content, font, error)) << error;
    CommitPack(*content, font, *engine);
    RegisterEmbeddedImages(engine->textures.images);
    engine->textures.work.images = &engine->textures.images;
    engine->textures.work.random = &engine->random;
    engine->textures.work.fastKernels = fastKernels;
    BuildPackTextures(*engine, PackLoadHooks{});
    return engine;
}

TEST(FastPack, ShippedPackTexturesEqualTheScalarBuild) {
    if (!std::filesystem::exists(kBin + "data.msc")) GTEST_SKIP() << kBin << "data.msc is not built";
    const auto scalar = BuildPack(false);
    const auto fast = BuildPack(true);
    int built = 0;
    for (int t = 0; t < kPackTextures; ++t) {
        const Texture& a = scalar->textures.slots[t];
        const Texture& b = fast->textures.slots[t];
        if (a.programLength > 1) ++built;
        ASSERT_TRUE(a.pixels == b.pixels) << "texture slot " << t;
    }
    EXPECT_GT(built, 0);
    EXPECT_EQ(scalar->random.state, fast->random.state);
}

}  // namespace

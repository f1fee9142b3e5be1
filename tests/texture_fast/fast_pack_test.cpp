// The default pack's textures built with the fast kernels come out byte for
// byte as with the scalar kernels, slot after slot, random state included.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>

#include "content/pack_loader.h"
#include "render/engine_state.h"
#include "resources/embedded_images.h"
#include "texture/catalogue.h"
#include "texture/interpreter.h"

namespace {

// Loads the pack data.msc from BIN_DIR into its own engine, commits the pack content and font, and
// registers the embedded images. It then points the texture work area at those images and at the
// engine's random state, and chooses the scalar or fast kernels. If ReadPack fails, ok stays
// false, error holds the message and nothing further is set up.
struct LoadedPack {
    EngineState engine;
    PackContent content;
    std::string error;
    bool ok = false;

    explicit LoadedPack(bool fast) {
        const std::string bin = std::string(BIN_DIR) + "/";
        InitTextureSlots(engine.textures);
        FontBuffer font;
        ok = ReadPack(bin + "data.msc", bin, engine, content, font, error);
        if (!ok) return;
        CommitPack(content, font, engine);
        RegisterEmbeddedImages(engine.textures.images);
        engine.textures.work.images = &engine.textures.images;
        engine.textures.work.random = &engine.random;
        engine.textures.work.fastKernels = fast;
    }
};

// Looks for a RenderScene command from program index 1 onward, so the first entry is never
// checked.
bool RendersScene(const Texture& t) {
    const int row = FindCommandByName("RenderScene");
    for (int i = 1; i < t.programLength; ++i)
        if (t.program[i].command == row) return true;
    return false;
}

TEST(FastKernelsPack, DefaultPackTexturesEqualTheScalarBuild) {
    auto scalar = std::make_unique<LoadedPack>(false);
    // The two loads are separate, so each build carries its own random state from slot to slot.
    auto fast = std::make_unique<LoadedPack>(true);
    ASSERT_TRUE(scalar->ok) << scalar->error;
    ASSERT_TRUE(fast->ok) << fast->error;
    int compared = 0;
    for (int t = 0; t < kTextureSlotCount; ++t) {
        TextureState& a = scalar->engine.textures;
        TextureState& b = fast->engine.textures;
        // The skip decision reads only the scalar side; both sides come from the same pack, so
        // both skip the same slots.
        if (a.slots[t].programLength < 2 || RendersScene(a.slots[t])) continue;
        std::string error;
        // Slots are built in slot order and never reset, so a random-state divergence is caught at
        // the first slot where it appears.
        ASSERT_TRUE(BuildTextureSlot(a, t, error)) << "slot " << t << ": " << error;
        ASSERT_TRUE(BuildTextureSlot(b, t, error)) << "slot " << t << ": " << error;
        ASSERT_TRUE(a.slots[t].pixels == b.slots[t].pixels) << "slot " << t << " (" << a.slots[t].name << ")";
        ASSERT_TRUE(a.work.layers == b.work.layers) << "slot " << t << " layers";
        ASSERT_EQ(scalar->engine.random.state, fast->engine.random.state) << "slot " << t;
        ++compared;
    }
    // Stops the skip rules from quietly emptying the comparison.
    EXPECT_GT(compared, 60);
}

}  // namespace

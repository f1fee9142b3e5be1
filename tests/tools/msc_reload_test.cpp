// What a reload of msc view builds again, on the shipped pack: a material
// colour change builds the slot that draws a scene only when that scene uses
// the material, a one-slot program change that slot, a font
// change the slots that draw text; and the kept and rebuilt images are those a
// whole build gives.
#include <gtest/gtest.h>

#include <string>

#include "content/pack_loader.h"
#include "platform/graphics/gl_device.h"
#include "render/frame.h"
#include "texture/catalogue.h"
#include "texture/interpreter.h"
#include "tools/msc_pack.h"
#include "tools/msc_reload.h"

namespace {

const std::string kPack = std::string(BIN_DIR) + "/data.msc";

std::string ShippedBytes() {
    std::string bytes, error;
    std::vector<PackProblem> problems;
    EXPECT_TRUE(ReadPackFile(kPack, bytes, problems, error)) << error;
    return bytes;
}

// The shipped slot "glassview" draws scene 16 ("RenderScene").
int GlassViewSlot() {
    static int found = -2;
    if (found != -2) return found;
    const std::string bytes = ShippedBytes();
    const size_t at = bytes.find("tname=glassview;");
    int slot = -1;
    const size_t entries = bytes.find("section:texturedata_");
    for (size_t p = bytes.find("texture generation log", entries); p < at;
         p = bytes.find("texture generation log", p + 1))
        ++slot;
    return found = slot;
}

// The pack read without a device, or on `device`, where "RenderScene" draws
// its scene at time 0; with `build`, every slot built as at start-up.
std::unique_ptr<ToolPack> Open(const std::string& bytes, bool build, GraphicsDevice* device = nullptr) {
    auto pack = std::make_unique<ToolPack>();
    if (device) {
        EngineState& engine = *pack->engine;
        CreateRenderDevice(device, engine);
        engine.textures.device = device;
        engine.textures.work.random = &engine.random;
        engine.textures.work.renderScene = [device, &engine](int scene, int camera, int size,
                                                             std::vector<uint32_t>& grab) {
            FrameHooks hooks;
            hooks.tickCount = [] { return 0u; };
            return RenderSceneToGrab(*device, engine, hooks, scene, camera, size, grab);
        };
    }
    std::string error;
    EXPECT_TRUE(OpenPackBytesForTool(kPack, bytes, "", *pack, error)) << error;
    if (build) BuildPackTextures(*pack->engine, PackLoadHooks{});
    return pack;
}

TextureReloadPlan PlanBetween(const ToolPack& shown, const ToolPack& next) {
    return PlanTextureReload(shown, next);
}

// `bytes` with the first occurrence of `from` after `after` replaced by `to`.
std::string Edited(std::string bytes, const std::string& after, const std::string& from, const std::string& to) {
    const size_t at = bytes.find(from, bytes.find(after));
    EXPECT_NE(at, std::string::npos) << from;
    return bytes.replace(at, from.size(), to);
}

constexpr const char* kMaterials = "\nsection:materials_\n";
constexpr const char* kCameras = "\ncamera_\n";

// `bytes` with the first field of entry `index` of a section (a material's
// diffuse red, a camera's zoom) set to `value`.
std::string WithFirstField(std::string bytes, const char* section, int index, const std::string& value) {
    size_t at = bytes.find(section) + std::string(section).size() - 1;
    for (int i = 0; i < index; ++i) at = bytes.find('\n', at + 1);
    const size_t comma = bytes.find(',', at);
    return bytes.replace(at + 1, comma - at - 1, value);
}

TEST(MscReload, AMaterialOrCameraChangeBuildsTheSlotThatDrawsASceneOnlyWhenTheSceneUsesIt) {
    struct Case {
        const char* section;
        int index;
        const char* what;
        bool rebuilt;
    };
    const Case cases[] = {
        {kMaterials, 23, "material glassshard, the shards of scene 16", true},
        {kMaterials, 20, "material glasssea, the sea of scene 16", true},
        {kMaterials, 0, "material plain, used by no object of scene 16", false},
        {kMaterials, 39, "material screen, scene 13's screen that shows the slot", false},
        {kCameras, 16, "camera 16, which the slot draws through", true},
        {kCameras, 13, "camera 13, scene 13's", false},
    };
    // The slot that draws a scene is drawn on a device, so that a kept image is checked.
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    std::string error;
    const std::unique_ptr<GraphicsDevice> device = CreateOffscreenGlDevice(error);
    if (!device) GTEST_SKIP() << "no offscreen OpenGL device: " << error;
    const std::string bytes = ShippedBytes();
    const auto shown = Open(bytes, true, device.get());
    const auto shardsChanged = Open(WithFirstField(bytes, kMaterials, 23, "60"), true, device.get());
    ASSERT_NE(shown->engine->textures.slots[GlassViewSlot()].pixels,
              shardsChanged->engine->textures.slots[GlassViewSlot()].pixels)
        << "the slot shows scene 16's shards";
    for (const Case& c : cases) {
        const std::string changed = WithFirstField(bytes, c.section, c.index, "3");
        ASSERT_NE(changed, bytes) << c.what;
        const auto next = Open(changed, false, device.get());
        const TextureReloadPlan plan = PlanBetween(*shown, *next);
        EXPECT_EQ(plan.Rebuilt(), c.rebuilt ? 1 : 0) << c.what;
        EXPECT_EQ(plan.rebuild[GlassViewSlot()], c.rebuilt) << c.what;
        BuildPlannedTextures(shown->engine->textures, next->engine->textures, plan, {});
        const auto whole = Open(changed, true, device.get());
        for (int t = 0; t < kPackTextures; ++t)
            EXPECT_EQ(next->engine->textures.slots[t].pixels, whole->engine->textures.slots[t].pixels)
                << c.what << ", slot " << t;
    }
}

TEST(MscReload, SlotsThatDrawScenesAreBuiltAllAgainOrNone) {
    // Slot 1 draws scene 13 too, before the slot that draws scene 16.
    const std::string bytes = Edited(ShippedBytes(), "tname=signalgrid;", "Mozaic(7);", "RenderScene(13,13);");
    const auto shown = Open(bytes, true);
    const auto next = Open(WithFirstField(bytes, kMaterials, 23, "3"), false);
    const TextureReloadPlan plan = PlanBetween(*shown, *next);
    EXPECT_EQ(plan.Rebuilt(), 2);
    EXPECT_TRUE(plan.rebuild[1]) << "scene 13 does not use the material, but its drawing comes first";
    EXPECT_TRUE(plan.rebuild[GlassViewSlot()]);
    EXPECT_EQ(PlanBetween(*shown, *Open(WithFirstField(bytes, kCameras, 5, "3"), false)).Rebuilt(), 0)
        << "a camera neither scene uses";
}

TEST(MscReload, AOneSlotProgramChangeBuildsThatSlotAndTheImagesMatchAWholeBuild) {
    const std::string bytes = ShippedBytes();
    const auto shown = Open(bytes, true);
    const std::string changed = Edited(bytes, "tname=signalgrid;", "Mozaic(7);", "Mozaic(9);");
    const auto next = Open(changed, false);
    const TextureReloadPlan plan = PlanBetween(*shown, *next);
    ASSERT_EQ(plan.Rebuilt(), 2);
    EXPECT_TRUE(plan.rebuild[1]) << "signalgrid is slot 1";
    EXPECT_TRUE(plan.rebuild[GlassViewSlot()]) << "it draws the slots before it";
    BuildPlannedTextures(shown->engine->textures, next->engine->textures, plan, {});
    const auto whole = Open(changed, true);
    for (int t = 0; t < kPackTextures; ++t)
        EXPECT_EQ(next->engine->textures.slots[t].pixels, whole->engine->textures.slots[t].pixels) << "slot " << t;
}

TEST(MscReload, AFontChangeBuildsTheSlotsThatDrawText) {
    const std::string bytes = ShippedBytes();
    const auto shown = Open(bytes, true);
    const auto next = Open(bytes, false);
    next->engine->textures.font.bytes[100] ^= 0xFF;
    const TextureReloadPlan plan = PlanBetween(*shown, *next);
    EXPECT_GT(plan.Rebuilt(), 1);
    const int drwTxt = FindCommandByName("DrwTxt");
    for (int t = 0; t < kPackTextures; ++t) {
        const Texture& slot = next->engine->textures.slots[t];
        bool draws = false;
        for (int i = 1; i < slot.programLength; ++i) draws = draws || slot.program[i].command == drwTxt;
        if (t != GlassViewSlot()) EXPECT_EQ(plan.rebuild[t], draws) << "slot " << t;
    }
}

}  // namespace

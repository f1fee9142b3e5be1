// Whole frames on the offscreen OpenGL device, checked by their pixels.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "platform/graphics/gl_device.h"
#include "render/frame.h"

namespace {

constexpr int kFlatTexture = 10;

int Red(uint32_t c) { return (c >> 16) & 0xFF; }
int Green(uint32_t c) { return (c >> 8) & 0xFF; }
int Blue(uint32_t c) { return c & 0xFF; }

::testing::AssertionResult NearRgb(uint32_t actual, uint32_t expected, int tolerance = 2) {
    if (std::abs(Red(actual) - Red(expected)) <= tolerance && std::abs(Green(actual) - Green(expected)) <= tolerance &&
        std::abs(Blue(actual) - Blue(expected)) <= tolerance)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << std::hex << "got 0x" << (actual & 0xFFFFFF) << ", expected 0x"
                                         << (expected & 0xFFFFFF);
}

class FramePixels : public ::testing::Test {
protected:
    void SetUp() override {
        setenv("SDL_VIDEODRIVER", "offscreen", 1);
        std::string error;
        device = CreateOffscreenGlDevice(error);
        if (!device) GTEST_SKIP() << "no offscreen OpenGL device: " << error;
        ASSERT_TRUE(CreateRenderDevice(device.get(), *engine));
        engine->scenes.currentScene = 3;
        hooks.tickCount = [] { return 0u; };
    }

    // A 16 x 16 texture of four uniform quadrants.
    void MakeQuadrantTexture(const uint32_t (&colors)[2][2]) {
        device->CreateTexture(kFlatTexture, 16, gfx::USAGE_Normal);
        gfx::LockedRect r = device->LockTexture(kFlatTexture);
        ASSERT_NE(r.bits, nullptr);
        for (int y = 0; y < 16; ++y)
            for (int x = 0; x < 16; ++x) {
                const uint32_t c = colors[y / 8][x / 8];
                uint8_t* p = r.bits + y * r.pitch + x * 4;
                p[0] = c & 0xFF, p[1] = (c >> 8) & 0xFF, p[2] = (c >> 16) & 0xFF, p[3] = c >> 24;
            }
        device->UnlockTexture(kFlatTexture);
    }

    // A 2 x 2 unit flat at the origin, seen from above by the start camera: it
    // covers the screen rectangle (240, 160)..(400, 320), texture top at the top.
    // Lighting stays on, but the material's ambient 1 under the white global
    // ambient lights it fully without any light.
    void AddTexturedFlat() {
        SceneObject& o = engine->scenes.Object(3, engine->scenes.objectCount[3]++);
        o = SceneObject{};
        o.kind = Flat;
        o.size[0] = o.size[1] = o.size[2] = 64;
        o.rows = o.columns = 4;
        o.repeatU = o.repeatV = 1;
        o.normalMode = 3;
        o.material = 1;
        o.texture = kFlatTexture;
        engine->materials.materials[1].ambient = {1, 1, 1, 0};
    }

    uint32_t Pixel(int x, int y) {
        device->ReadRenderTarget(pixels);
        return pixels[y * 640 + x];
    }

    std::unique_ptr<EngineState> engine = std::make_unique<EngineState>();
    std::unique_ptr<GraphicsDevice> device;
    FrameHooks hooks;
    std::vector<uint32_t> pixels;
};

TEST_F(FramePixels, GreyWhereNothingIsDrawn) {
    RenderFrame(*device, *engine, hooks);
    device->ReadRenderTarget(pixels);
    int other = 0;
    for (uint32_t c : pixels) other += (c & 0xFFFFFF) != 0x787878;
    EXPECT_EQ(other, 0);
}

TEST_F(FramePixels, UnlitTexturedFlatShowsItsTexture) {
    const uint32_t colors[2][2] = {{0xFFC03010, 0xFF20A040}, {0xFF3050E0, 0xFFF0F0F0}};
    MakeQuadrantTexture(colors);
    AddTexturedFlat();
    RenderFrame(*device, *engine, hooks);
    EXPECT_TRUE(NearRgb(Pixel(280, 200), colors[0][0]));
    EXPECT_TRUE(NearRgb(Pixel(360, 200), colors[0][1]));
    EXPECT_TRUE(NearRgb(Pixel(280, 280), colors[1][0]));
    EXPECT_TRUE(NearRgb(Pixel(360, 280), colors[1][1]));
    EXPECT_TRUE(NearRgb(Pixel(200, 200), 0x787878, 0));
    EXPECT_TRUE(NearRgb(Pixel(320, 100), 0x787878, 0));
}

// A target resized by a tool draws the same frame at its own size; back at
// 640 x 480 the frame is exactly what it was before.
TEST_F(FramePixels, ResizedTargetDrawsTheFrameAtItsSize) {
    const uint32_t colors[2][2] = {{0xFFC03010, 0xFF20A040}, {0xFF3050E0, 0xFFF0F0F0}};
    MakeQuadrantTexture(colors);
    AddTexturedFlat();
    RenderFrame(*device, *engine, hooks);
    std::vector<uint32_t> before;
    device->ReadRenderTarget(before);
    ASSERT_EQ(before.size(), 640u * 480u);

    ASSERT_TRUE(device->SetTargetSize(1280, 960));
    EXPECT_EQ(device->TargetWidth(), 1280);
    EXPECT_EQ(device->TargetHeight(), 960);
    RenderFrame(*device, *engine, hooks);
    std::vector<uint32_t> large;
    device->ReadRenderTarget(large);
    ASSERT_EQ(large.size(), 1280u * 960u);
    const struct { int x, y; uint32_t color; } samples[] = {
        {560, 400, colors[0][0]}, {720, 400, colors[0][1]}, {560, 560, colors[1][0]},
        {720, 560, colors[1][1]}, {400, 400, 0x787878},     {640, 200, 0x787878},
    };
    for (const auto& p : samples) EXPECT_TRUE(NearRgb(large[p.y * 1280 + p.x], p.color)) << p.x << "," << p.y;

    ASSERT_TRUE(device->SetTargetSize(640, 480));
    RenderFrame(*device, *engine, hooks);
    device->ReadRenderTarget(pixels);
    EXPECT_EQ(pixels, before);
}

// The grab holds the picture bottom row first: the top of the screen is the
// last row of the buffer.
TEST_F(FramePixels, GrabIsStoredBottomRowFirst) {
    const uint32_t red = 0xFFFF0000, blue = 0xFF0000FF;
    const uint32_t colors[2][2] = {{red, red}, {blue, blue}};
    MakeQuadrantTexture(colors);
    AddTexturedFlat();
    std::vector<uint32_t> grab;
    ASSERT_TRUE(RenderSceneToGrab(*device, *engine, hooks, 3, 0, 32, grab));
    // N = 32: grab row y samples screen row 15 y, column x screen column 20 x.
    auto at = [&](int screenRow, int x) { return grab[(31 - screenRow / 15) * 32 + x]; };
    EXPECT_TRUE(NearRgb(at(180, 16), red));   // upper half of the flat
    EXPECT_TRUE(NearRgb(at(285, 16), blue));  // lower half
    EXPECT_TRUE(NearRgb(at(0, 0), 0x787878, 0));
    EXPECT_TRUE(NearRgb(grab[12 * 32 + 16], blue));
    EXPECT_TRUE(NearRgb(grab[19 * 32 + 16], red));
}

}  // namespace

/*
 * Builds a small pack in memory, with a sun and a chessboard-textured sphere in scene 3 and a
 * texture slot that draws that scene, and writes it with a font file into a scratch directory.
 * Each test then runs the msc binary through the shell with SDL's offscreen video driver. Where a
 * run writes a PNG, the test reads it back with stb_image and checks a few pixels: grey 0x787878
 * where nothing is drawn, and any other colour where the sphere is. The frames mode and the
 * refused arguments are checked by exit status only.
 */
#include <gtest/gtest.h>
#include <stb/stb_image.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>

#include "content/pack_writer.h"
#include "tests/temp_directory.h"
#include "render/engine_state.h"
#include "texture/catalogue.h"
#include "texture/interpreter.h"

namespace fs = std::filesystem;

namespace {

// Scene 3: one sphere in the middle of the view; scene 5 names scene 3 twice
// through SceneRender objects.
std::unique_ptr<EngineState> SphereEngine() {
    auto e = std::make_unique<EngineState>();
    InitTextureSlots(e->textures);
    SceneTable& s = e->scenes;
    // With sceneCount at 6, scene 3 lies inside the table and scene 99, used in the bad-arguments
    // test, does not; only scene 3 is given objects.
    s.sceneCount = 6;
    s.objectCount[3] = 2;
    SceneObject& sun = s.Object(3, 0);
    sun.kind = Sun;
    sun.position[2] = 64;
    SceneObject& ball = s.Object(3, 1);
    ball.kind = Sphere;
    ball.size[0] = ball.size[1] = ball.size[2] = 64;
    ball.rows = ball.columns = 16;
    ball.repeatU = ball.repeatV = 1;
    // Ties the sphere to slot 5, which is set up below as a 32-pixel ChessField program.
    ball.texture = 5;
    // Every material gets the same white diffuse, so the result does not depend on which material
    // the sphere uses.
    for (Material& m : e->materials.materials) m.diffuse = {1, 1, 1, 0};
    Texture& t = e->textures.slots[5];
    t.size = 32;
    // Program stages count from index 1, so a length of 2 holds the single stage at program[1].
    t.programLength = 2;
    t.program[1].command = FindCommandByName("ChessField");
    t.program[1].params[0] = 32;
    t.program[1].params[1] = 32;
    // Slot 6 draws scene 3 through camera 3.
    Texture& view = e->textures.slots[6];
    view.size = 64;
    view.programLength = 2;
    view.program[1].command = FindCommandByName("RenderScene");
    // params[0] is the scene and params[1] the camera, as the comment above states.
    view.program[1].params[0] = 3;
    view.program[1].params[1] = 3;
    for (CameraSlot& c : e->cameras.slots) c = CameraSlot{};
    return e;
}

uint32_t PixelAt(const unsigned char* rgb, int x, int y) {
    // Assumes rows 640 pixels wide with 3 bytes per pixel, as loaded below; for (2,2) the offset
    // is (2*640+2)*3 = 3846. The bytes are packed as 0xRRGGBB so that they can be compared with
    // the clear colour.
    const unsigned char* p = rgb + (y * 640 + x) * 3;
    return uint32_t(p[0]) << 16 | uint32_t(p[1]) << 8 | p[2];
}

// Writes the sphere pack and a blank font into `dir`, a directory of the test's own.
fs::path WriteSpherePack(const fs::path& dir) {
    std::string pack, error;
    EXPECT_TRUE(WritePack(*SphereEngine(), PackWriteOptions{}, pack, error)) << error;
    std::ofstream(dir / "data.msc", std::ios::binary) << pack;
    // The font file is 1285 zero bytes, written next to the pack.
    std::ofstream(dir / "micra.wbmp", std::ios::binary) << std::string(1285, '\0');
    return dir;
}

}  // namespace

TEST(MscRender, RendersASceneOfAPackToPng) {
    const TempDirectory scratch("msc-render");
    const fs::path dir = WriteSpherePack(scratch.path);
    const fs::path png = dir / "scene3.png";
    // Removing any earlier image means a successful load below can only come from this run.
    fs::remove(png);
    const std::string command = std::string("SDL_VIDEODRIVER=offscreen ") + BIN_DIR + "/msc render " +
                                (dir / "data.msc").string() + " --scene 3 --time 1000 -o " + png.string();
    // std::system returns 0 only when the msc command itself exits successfully.
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
    int w = 0, h = 0, n = 0;
    unsigned char* rgb = stbi_load(png.string().c_str(), &w, &h, &n, 3);
    ASSERT_NE(rgb, nullptr);
    EXPECT_EQ(w, 640);
    EXPECT_EQ(h, 480);
    EXPECT_EQ(PixelAt(rgb, 2, 2), 0x787878u);       // the grey clear colour
    EXPECT_NE(PixelAt(rgb, 320, 240), 0x787878u);   // the sphere covers the centre
    stbi_image_free(rgb);
}

TEST(MscRender, FramesModePrintsFiguresAndBadArgumentsFail) {
    const TempDirectory scratch("msc-render");
    const fs::path dir = WriteSpherePack(scratch.path);
    const std::string bin = std::string("SDL_VIDEODRIVER=offscreen ") + BIN_DIR + "/msc render ";
    EXPECT_EQ(std::system((bin + (dir / "data.msc").string() + " --scene 3 --frames 3 > /dev/null").c_str()), 0);
    // Scene 99 lies beyond the six scenes of the pack, so this run must fail; the next one fails
    // because the pack does not exist.
    EXPECT_NE(std::system((bin + (dir / "data.msc").string() + " --scene 99 -o x.png 2> /dev/null").c_str()), 0);
    EXPECT_NE(std::system((bin + "/nonexistent.msc --scene 3 -o x.png 2> /dev/null").c_str()), 0);
}

TEST(MscRender, TextureSlotRendersItsScene) {
    const TempDirectory scratch("msc-render");
    const fs::path dir = WriteSpherePack(scratch.path);
    const fs::path png = dir / "slot6.png";
    fs::remove(png);
    const std::string command = std::string("SDL_VIDEODRIVER=offscreen ") + BIN_DIR + "/msc texture " +
                                (dir / "data.msc").string() + " --slot 6 -o " + png.string();
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
    int w = 0, h = 0, n = 0;
    // Loaded with 4 channels, which is why the lambda below steps 64*4 bytes per row.
    unsigned char* rgba = stbi_load(png.string().c_str(), &w, &h, &n, 4);
    ASSERT_NE(rgba, nullptr);
    ASSERT_EQ(w, 64);
    auto rgb = [&](int x, int y) {
        const unsigned char* p = rgba + (y * 64 + x) * 4;
        return uint32_t(p[0]) << 16 | uint32_t(p[1]) << 8 | p[2];
    };
    EXPECT_EQ(rgb(1, 1), 0x787878u);   // the clear colour around the sphere
    EXPECT_NE(rgb(32, 32), 0x787878u);  // the sphere in the middle
    stbi_image_free(rgba);
}

// The extent of what is not the grey clear colour: width and height in pixels.
std::pair<int, int> DrawnExtent(const unsigned char* rgb, int w, int h) {
    // Bounds start inverted, so an all-grey image yields {-w, -h}, and that fails the height check
    // below.
    int left = w, right = -1, top = h, bottom = -1;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const unsigned char* p = rgb + (size_t(y) * w + x) * 3;
            // Only the exact clear colour counts as background, so every pixel of a shaded edge
            // widens the extent.
            if (p[0] == 0x78 && p[1] == 0x78 && p[2] == 0x78) continue;
            left = std::min(left, x), right = std::max(right, x), top = std::min(top, y), bottom = std::max(bottom, y);
        }
    return {right - left + 1, bottom - top + 1};
}

TEST(MscRender, AWidePictureKeepsTheSphereRound) {
    const TempDirectory scratch("msc-render");
    const fs::path dir = WriteSpherePack(scratch.path);
    for (const char* size : {"640x480", "1280x720"}) {
        SCOPED_TRACE(size);
        const fs::path png = dir / (std::string(size) + ".png");
        const std::string command = std::string("SDL_VIDEODRIVER=offscreen ") + BIN_DIR + "/msc render " +
                                    (dir / "data.msc").string() + " --scene 3 --time 1000 --size " + size + " -o " +
                                    png.string();
        ASSERT_EQ(std::system(command.c_str()), 0) << command;
        int w = 0, h = 0, n = 0;
        unsigned char* rgb = stbi_load(png.string().c_str(), &w, &h, &n, 3);
        ASSERT_NE(rgb, nullptr);
        EXPECT_EQ(std::to_string(w) + "x" + std::to_string(h), size);
        const auto [width, height] = DrawnExtent(rgb, w, h);
        std::printf("%s: the sphere is %d x %d pixels\n", size, width, height);
        // The sphere must be taller than a quarter of the picture: more than 120 pixels at 480, or
        // 180 at 720.
        EXPECT_GT(height, h / 4);
        // Width and height within 2 pixels of each other means the 16:9 picture has not stretched
        // the sphere sideways.
        EXPECT_NEAR(width, height, 2);
        stbi_image_free(rgb);
    }
}

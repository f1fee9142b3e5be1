// The preview's scene and slot stepping, its clock and its overlay text.
#include <gtest/gtest.h>

#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <memory>

#include "tools/msc_view_state.h"

namespace {

TEST(MscViewState, ScenesStepOverEmptyScenesAndWrap) {
    auto scenes = std::make_unique<SceneTable>();
    scenes->sceneCount = 10;
    scenes->objectCount[2] = 1;
    scenes->objectCount[5] = 3;
    scenes->objectCount[9] = 1;
    // Only scenes 2, 5 and 9 have objects, so a step skips the empty ones and wraps. From -1
    // forward the search lands on 2, and from 0 backward it wraps to 9.
    const struct { int from, step, expected; } cases[] = {
        {2, 1, 5}, {5, 1, 9}, {9, 1, 2}, {2, -1, 9}, {9, -1, 5}, {-1, 1, 2}, {0, -1, 9},
    };
    for (const auto& c : cases) EXPECT_EQ(StepScene(*scenes, c.from, c.step), c.expected) << c.from << " " << c.step;
    // With only scene 2 left, stepping returns scene 2 itself; with no scene left, it returns -1.
    scenes->objectCount[5] = scenes->objectCount[9] = 0;
    EXPECT_EQ(StepScene(*scenes, 2, 1), 2) << "the only scene with objects stays";
    scenes->objectCount[2] = 0;
    EXPECT_EQ(StepScene(*scenes, 2, 1), -1);
}

TEST(MscViewState, SlotsStepOverSlotsWithoutAProgramOrImage) {
    auto textures = std::make_unique<TextureState>();
    // Gives a slot a size, a program length and zeroed RGBA pixels of size*size*4 bytes, which
    // count as a built image.
    auto build = [&](int slot, int size, int programLength) {
        Texture& t = textures->slots[slot];
        t.size = size;
        t.programLength = programLength;
        t.pixels.assign(size_t(size) * size * 4, 0);
    };
    build(3, 32, 2);
    build(40, 64, 3);
    build(41, 32, 1);  // no program: a default image only
    textures->slots[50].size = 64;
    textures->slots[50].programLength = 2;  // a program, but never built
    // Only slots 3 and 40 have both a program and pixels, so every step lands on one of them; from
    // 255 forward it wraps to 3.
    const struct { int from, step, expected; } cases[] = {
        {-1, 1, 3}, {3, 1, 40}, {40, 1, 3}, {3, -1, 40}, {255, 1, 3}, {0, -1, 40},
    };
    for (const auto& c : cases) EXPECT_EQ(StepSlot(*textures, c.from, c.step), c.expected) << c.from << " " << c.step;
    // A state with no built slot yields -1.
    EXPECT_EQ(StepSlot(*std::make_unique<TextureState>(), 0, 1), -1);
}

TEST(MscViewState, CamerasStepBothWaysAndWrap) {
    // Cameras run from 0 to 254 and wrap at both ends: 254+1 gives 0 and 0-1 gives 254.
    const struct { int from, step, expected; } cases[] = {
        {0, 1, 1}, {253, 1, 254}, {254, 1, 0}, {1, -1, 0}, {0, -1, 254}, {254, -1, 253},
    };
    for (const auto& c : cases) EXPECT_EQ(StepCamera(c.from, c.step), c.expected) << c.from << " " << c.step;
    // One step forward and one back must return every camera to where it started.
    for (int camera = 0; camera < 255; ++camera) EXPECT_EQ(StepCamera(StepCamera(camera, 1), -1), camera);
}

TEST(MscViewState, ScreenshotsGoBesideThePackAndNeverOverwrite) {
    namespace fs = std::filesystem;
    std::string pattern = (fs::temp_directory_path() / "msc-view-state-XXXXXX").string();
    // mkdtemp replaces the XXXXXX in the string in place, which is why the writable data() buffer
    // is passed.
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    const fs::path dir = pattern;
    const std::string pack = (dir / "demo.msc").string();
    // A name is the pack's stem, the label and the tick; when that file exists, suffixes -2, -3
    // and so on follow.
    const struct { const char* what; uint32_t tick; const char* expected; } cases[] = {
        {"scene-3", 1500, "demo-scene-3-1500.png"},
        {"scene-3", 1500, "demo-scene-3-1500-2.png"},  // the first is taken now
        {"scene-3", 1500, "demo-scene-3-1500-3.png"},
        {"scene-3", 1600, "demo-scene-3-1600.png"},
        {"slot-40", 1500, "demo-slot-40-1500.png"},
    };
    for (const auto& c : cases) {
        const std::string path = ScreenshotPath(pack, c.what, c.tick);
        EXPECT_EQ(path, (dir / c.expected).string());
        // Writing each file is what makes the next identical request take the next suffix.
        std::ofstream(path) << "taken";
    }
    // A pack given without a directory yields a bare file name.
    EXPECT_EQ(ScreenshotPath("demo.msc", "scene-0", 0), "demo-scene-0-0.png") << "a pack in the working directory";
    fs::remove_all(dir);
}

TEST(MscViewState, ClockRunsPausesAndScrubs) {
    ViewClock clock;
    // AdvanceClock adds the elapsed milliseconds only while the clock is not paused.
    AdvanceClock(clock, 250);
    EXPECT_EQ(ClockTick(clock), 250u);
    clock.paused = true;
    AdvanceClock(clock, 1000);
    EXPECT_EQ(ClockTick(clock), 250u) << "a paused clock stands";
    // Scrubbing works while the clock is paused, in steps of 1000 or, when fine, 100, and stops at
    // 0: 250+1000=1250, +100=1350, -100=1250, -1000=250, then -1000 and -100 both leave 0.
    const struct { int direction; bool fine; uint32_t expected; } steps[] = {
        {1, false, 1250}, {1, true, 1350}, {-1, true, 1250}, {-1, false, 250}, {-1, false, 0}, {-1, true, 0},
    };
    for (const auto& s : steps) {
        ScrubClock(clock, s.direction, s.fine);
        EXPECT_EQ(ClockTick(clock), s.expected);
    }
}

TEST(MscViewState, TextIsDrawnWithThePackFont) {
    FontBuffer font;
    font.loaded = true;
    // Glyph "1" (index 5): its top row fully inked, the rest empty.
    font.bytes[5 + 32 * 5] = font.bytes[5 + 32 * 5 + 1] = 0xFF;
    const TextImage image = DrawTextLines(font, {"1 ", "a1"});
    // Two glyphs of 16 pixels plus a 4-pixel margin on each side gives 40.
    ASSERT_EQ(image.width, 2 * 16 + 8);
    ASSERT_EQ(image.height, 2 * 16 + 2 + 8) << "two lines 2 pixels apart in a margin of 4";
    auto at = [&](int x, int y) { return image.pixels[size_t(y) * image.width + x]; };
    // (4,4) is the first pixel inside the margin; inked pixels are opaque white, and the rest of
    // the box is the translucent 0xA0000000.
    EXPECT_EQ(at(4, 4), 0xFFFFFFFFu) << "the first glyph's top row";
    EXPECT_EQ(at(4, 5), 0xA0000000u) << "the box under it";
    EXPECT_EQ(at(20, 4), 0xA0000000u) << "a space draws nothing";
    // The second line starts at y = 4+16+2 = 22, and x = 20 falls in its second glyph, a "1".
    EXPECT_EQ(at(20, 22), 0xFFFFFFFFu) << "the second line";
    // Rows 20 and 21 form the 2-pixel gap between the lines.
    EXPECT_EQ(at(20, 20), 0xA0000000u) << "the gap between the lines";
    EXPECT_EQ(at(4, 20), 0xA0000000u) << "lower case \"a\" is glyph A, empty in this font";
    // FirstLine keeps only the text before the first newline.
    EXPECT_EQ(FirstLine("pack.msc: line 3: bad\nmore"), "pack.msc: line 3: bad");
}

TEST(MscViewState, BannerLinesAreCutAtSpacesToTheWindowWidth) {
    // Lines break at the last space that fits in 20 characters. A word longer than the width is
    // cut at the width, as the 8-character case shows.
    EXPECT_EQ(WrapLines({"p.msc:58:11: error: LGradient takes 6 numbers", "short"}, 20),
              (std::vector<std::string>{"p.msc:58:11: error:", "LGradient takes 6", "numbers", "short"}));
    EXPECT_EQ(WrapLines({"abcdefghijklmnopqrst"}, 8), (std::vector<std::string>{"abcdefgh", "ijklmnop", "qrst"}));
}

}  // namespace

TEST(MscViewState, TheTextureViewOpensOnASlotTheSceneUses) {
    auto textures = std::make_unique<TextureState>();
    auto scenes = std::make_unique<SceneTable>();
    auto materials = std::make_unique<MaterialTable>();
    for (int t : {2, 5, 9}) {
        textures->slots[t].size = 32;
        textures->slots[t].programLength = 2;
        textures->slots[t].pixels.assign(32 * 32 * 4, 0);
    }
    scenes->sceneCount = 2;
    scenes->objectCount[1] = 2;
    scenes->Object(1, 0).texture = 7;  // not built
    scenes->Object(1, 1).texture = 0;
    scenes->Object(1, 1).material = 3;
    materials->materials[3].stage1Blend = 3;
    materials->materials[3].stage1Texture = 9;
    // Slot 2 is not used by scene 1, and slot 7 is not built, so the result is the built slot 9
    // that material 3 names through its first stage.
    EXPECT_EQ(SlotForScene(*scenes, *materials, *textures, 1, 2), 9) << "slot 2 is not used; 9 is, by a material";
    // The current slot is kept when the scene's object names it, even though slot 7 has no pixels.
    EXPECT_EQ(SlotForScene(*scenes, *materials, *textures, 1, 7), 7) << "the scene's own slot stays";
    EXPECT_EQ(SlotForScene(*scenes, *materials, *textures, 0, 5), 5) << "a scene without objects changes nothing";
}

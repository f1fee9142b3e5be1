/*
 * Checks the stamp commands: box, circle, additive particle, sprite, font text, flood fill, noise
 * and stars. Most tests fill layer 0 with a known colour, run one command on a WorkFixture and
 * pass ExpectOnlyChanged the exact pixels that must take a given colour. Every other colour byte
 * must equal the layer below, and alpha must equal the layer below's everywhere. Rect builds those
 * pixel sets as inclusive rectangles. The particle test instead reads single pixels, because there
 * the output layer's alpha stays.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "texture/stamps.h"
#include "work_fixture.h"

namespace {

using Point = std::pair<int, int>;

// The output equals the layer below except at `changed`, where it holds
// colour (b, g, r); alpha is the layer below's everywhere.
void ExpectOnlyChanged(WorkFixture& f, const std::vector<Point>& changed, int b, int g, int r) {
    // The layer below is stageCount - 1, which is layer 0 with the fixture's default output at
    // layer 1.
    const int n = f.work.size;
    std::vector<bool> mark(n * n, false);
    // A point listed twice only sets the same mark again.
    for (auto [x, y] : changed) mark[y * n + x] = true;
    for (int y = 0; y < n; ++y)
        for (int x = 0; x < n; ++x) {
            const uint8_t* out = f.Out(x, y);
            const uint8_t* below = f.Pixel(f.work.stageCount - 1, x, y);
            if (mark[y * n + x]) {
                ASSERT_EQ(out[0], b) << x << "," << y;
                ASSERT_EQ(out[1], g) << x << "," << y;
                ASSERT_EQ(out[2], r) << x << "," << y;
            } else {
                for (int c = 0; c < 3; ++c) ASSERT_EQ(out[c], below[c]) << x << "," << y;
            }
            ASSERT_EQ(out[3], below[3]) << x << "," << y;
        }
}

// Both bounds are inclusive; x1 < x0 or y1 < y0 gives an empty list.
std::vector<Point> Rect(int x0, int x1, int y0, int y1) {
    std::vector<Point> r;
    for (int y = y0; y <= y1; ++y)
        for (int x = x0; x <= x1; ++x) r.push_back({x, y});
    return r;
}

}  // namespace

TEST(Box, ClippedToTheLayerWithDivisor255) {
    struct Case {
        int p1, p2, p3, p4;
        std::vector<Point> painted;
    };
    // The notes trace the box as starting at (p - size / 2) * N / 255, truncated toward zero, and
    // running size * N / 255 pixels. For p1 = 0, p3 = 64: (0 - 32) * 32 / 255 = -4 and 64 * 32 /
    // 255 = 8, so columns -4..3 are drawn and only 0..3 land inside. An empty list checks that
    // size 0 paints nothing.
    const Case cases[] = {
        {0, 0, 64, 64, Rect(0, 3, 0, 3)},           // x0 = -32*32/255 = -4, 8 wide
        {255, 255, 64, 64, Rect(27, 31, 27, 31)},   // x0 = 223*32/255 = 27
        {128, 128, 255, 255, Rect(0, 31, 0, 31)},   // 255*32/255 = 32 columns from 0
        {100, 50, 255, 20, Rect(0, 28, 5, 6)},      // x0 = -27*32/255 = -3; y0 = 5, 2 rows
        {128, 128, 0, 0, {}},
    };
    for (const Case& c : cases) {
        WorkFixture f(32);
        f.FillLayer(0, 1, 2, 3, 4);
        // Colour arguments 10, 20, 30 end up as blue 30, green 20, red 10, so the colour
        // parameters are red, green, blue.
        CmdBox(f.work, Args({c.p1, c.p2, c.p3, c.p4, 10, 20, 30}));
        ExpectOnlyChanged(f, c.painted, 30, 20, 10);
    }
}

TEST(Circle, StrictRadiusClippedToTheLayer) {
    struct Case {
        int p1, p2, p3;
        std::vector<Point> painted;
    };
    // A pixel is painted only when its distance is below R. So R = 1 paints the centre alone and R
    // = 0 nothing. Around (32, 32) with R = 4, (29, 30) is in (9 + 4 = 13 < 16) while (29, 29) is
    // out (18).
    const Case cases[] = {
        // Centre (32, 32) just outside the corner, R = 4.
        {255, 255, 32, {{31, 31}, {30, 31}, {29, 31}, {31, 30}, {30, 30}, {29, 30}, {31, 29}, {30, 29}}},
        {128, 128, 8, {{16, 16}}},  // R = 1: only the centre is nearer than 1
        {128, 128, 7, {}},          // R = 0
    };
    for (const Case& c : cases) {
        WorkFixture f(32);
        f.FillLayer(0, 1, 2, 3, 4);
        CmdCircle(f.work, Args({c.p1, c.p2, c.p3, 10, 20, 30}));
        ExpectOnlyChanged(f, c.painted, 30, 20, 10);
    }
}

TEST(AddParticle, SignedOffsetsFromTheLayerBelow) {
    WorkFixture f(32);
    f.FillLayer(0, 10, 10, 10, 4);
    f.FillLayer(1, 0, 0, 0, 88);  // not copied: its alpha stays
    // Centre (16, 16), R = 16; red +252, green -254, blue 0 at full strength.
    CmdAddParticle(f.work, Args({128, 128, 255, 0, 128, 128, 255}));
    const uint8_t* centre = f.Out(16, 16);
    EXPECT_EQ(centre[2], 255);
    EXPECT_EQ(centre[1], 0);
    EXPECT_EQ(centre[0], 10);
    EXPECT_EQ(centre[3], 88);
    const uint8_t* far = f.Out(0, 0);  // beyond R
    EXPECT_EQ(far[2], 10);
    EXPECT_EQ(far[1], 10);
    EXPECT_EQ(far[3], 88);
}

TEST(AddParticle, StrengthCappedAtOneAndTruncatedTowardZero) {
    // N = 32, centre (16, 16), R = 16; offsets +63.5 (red), -63.5 (green), 0 (blue).
    // f = (R - d) * R * fade / 1024 / (R + 1), at most 1.
    struct Case {
        int fade, x, y, red, green;
    };
    // Case 2 worked: d = 0 gives f = 16 * 16 * 16 / 1024 / 17 = 4/17, and 63.5 * 4/17 = 14.94. So
    // red 142.94 truncates to 142 and green 113.06 to 113. Case 1: 16 * 16 * 255 / 1024 / 17 =
    // 3.75, held at 1.
    const Case cases[] = {
        {255, 16, 16, 191, 64},   // f = 3.75 -> 1: 128 + 63.5, 128 - 63.5
        {16, 16, 16, 142, 113},   // f = 4/17: 128 +- 14.94
        {64, 16, 24, 157, 98},    // d = 8, f = 8/17: 128 +- 29.88
        {255, 16, 0, 128, 128},   // d = R: no change
    };
    for (const Case& c : cases) {
        WorkFixture f(32);
        f.FillLayer(0, 128, 128, 128, 0);
        CmdAddParticle(f.work, Args({128, 128, 160, 96, 128, 128, c.fade}));
        const uint8_t* p = f.Out(c.x, c.y);
        EXPECT_EQ(p[2], c.red) << c.fade << " " << c.x << "," << c.y;
        EXPECT_EQ(p[1], c.green) << c.fade << " " << c.x << "," << c.y;
        EXPECT_EQ(p[0], 128);
    }
}

TEST(AddSprite, StageLimitedSaturatedAndAlphaKept) {
    // Only layers 0 and 1 exist; a stage number of 255 must read layer 0.
    WorkFixture f(8, 2, 1);
    f.FillLayer(0, 200, 210, 255, 7);
    // The stage number 255 must be limited to layer 0, the only layer below. Adding to 200, 210,
    // 255 can then only raise blue and green and keep red at 255, with layer 0's alpha 7.
    CmdAddSprite(f.work, Args({128, 128, 255, 64, 0}));
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x) {
            const uint8_t* p = f.Out(x, y);
            EXPECT_GE(p[0], 200);
            EXPECT_GE(p[1], 210);
            EXPECT_EQ(p[2], 255);
            EXPECT_EQ(p[3], 7);
        }
}

TEST(DrwTxt, GlyphsLandUpsideDownAtThePen) {
    struct Case {
        int p1, p2, kerning;
        std::string text;
        std::vector<Point> ink;
    };
    // Glyph "!" has ink at file row 0 pixel 0 and row 15 pixel 15; "A" at row 3 pixel 9.
    const Case cases[] = {
        {0, 0, 14, "!", {{1, 16}, {16, 1}}},
        {0, 0, 4, "a!", {{5, 16}, {20, 1}}},               // no glyph, pen still moves
        {0, 0, 20, "!!", {{1, 16}, {16, 1}}},              // second pen x 20 > N - 16
        {128, 0, 0, "!", {{17, 16}}},                       // pen 16: column 32 falls outside
        {0, 255, 0, "!", {{16, 17}}},                       // pen y limited to 16; row 32 outside
        {0, 0, 0, "A", {{10, 13}}},
        {0, 0, 0, std::string(31, ' ') + "!", {}},         // 31 characters at most
    };
    for (const Case& c : cases) {
        WorkFixture f(32);
        f.FillLayer(0, 5, 6, 7, 8);
        f.font.loaded = true;
        f.font.bytes[5 + 0] = 0x80;
        f.font.bytes[5 + 2 * 15 + 1] = 0x01;
        f.font.bytes[5 + 32 * 14 + 2 * 3 + 1] = 0x40;
        CmdDrwTxt(f.work, Args({c.p1, c.p2, c.kerning}, c.text.c_str()));
        ExpectOnlyChanged(f, c.ink, 255, 255, 255);
    }
}

TEST(DrwTxt, NoFontDrawsNothing) {
    WorkFixture f(32);
    f.FillLayer(0, 5, 6, 7, 8);
    // Without loaded set, even an all-ink font draws nothing, and the output is a plain copy of
    // layer 0.
    f.font.bytes.fill(0xFF);  // not loaded
    CmdDrwTxt(f.work, Args({0, 0, 14}, "HELLO"));
    ExpectOnlyChanged(f, {}, 0, 0, 0);
}

TEST(SolidFill, ExactFourConnectedRegion) {
    // '.' average 100, 'x' (99,100,101) average 100, '+' average 101, '#' 0.
    const char* map[8] = {
        "..#.....",
        ".x#.###.",
        "..#.#.#.",
        "..###.#.",
        "+#..###.",
        ".#.#....",
        ".##.####",
        ".......#",
    };
    struct Case {
        int p1, p2, range;
        const char* filled[8];
    };
    // A pixel joins when its average differs from the seed's by less than range. Range 0 fills
    // only the seed, and range 1 stops at '+' (difference 1). Range 2 takes '+' but skips the
    // pocket (2,4), (3,4), (2,5), which touches the filled area only diagonally, at (1,3).
    const Case cases[] = {
        {0, 0, 0, {"F.......", "........", "........", "........", "........", "........", "........", "........"}},
        {0, 0, 1, {"FF......", "FF......", "FF......", "FF......", "........", "........", "........", "........"}},
        {0, 0, 2, {"FF......", "FF......", "FF......", "FF......", "F.......", "F.......", "F..F....", "FFFFFFF."}},
        {224, 0, 1, {"...FFFFF", "...F...F", "...F...F", ".......F", ".......F", "....FFFF", "........", "........"}},
    };
    for (const Case& c : cases) {
        WorkFixture f(8);
        for (int y = 0; y < 8; ++y)
            for (int x = 0; x < 8; ++x) {
                uint8_t* p = f.Pixel(0, x, y);
                const char m = map[y][x];
                const int g = m == '#' ? 0 : (m == '+' ? 101 : 100);
                p[0] = p[1] = p[2] = static_cast<uint8_t>(g);
                if (m == 'x') p[0] = 99, p[2] = 101;
                // Alpha x + y differs from pixel to pixel, so the check proves alpha is copied
                // from layer 0 pixel by pixel.
                p[3] = static_cast<uint8_t>(x + y);
            }
        CmdSolidFill(f.work, Args({c.p1, c.p2, 10, 20, 30, c.range}));
        std::vector<Point> expected;
        for (int y = 0; y < 8; ++y)
            for (int x = 0; x < 8; ++x)
                if (c.filled[y][x] == 'F') expected.push_back({x, y});
        SCOPED_TRACE(c.range);
        ExpectOnlyChanged(f, expected, 30, 20, 10);
    }
}

TEST(SolidFill, FillsAWholeLargeLayer) {
    WorkFixture f(1024, 2, 1);
    f.FillLayer(0, 40, 50, 60, 9);
    // One colour and range 1 mean every one of the 1024 x 1024 pixels must change.
    CmdSolidFill(f.work, Args({126, 126, 1, 2, 3, 1}));
    ExpectOnlyChanged(f, Rect(0, 1023, 0, 1023), 3, 2, 1);
}

TEST(AddNoise, ZeroAmplitudeKeepsTheLayerBelow) {
    WorkFixture f(32);
    f.FillLayer(0, 100, 150, 250, 3);
    // Amplitude 0 must leave an exact copy of layer 0.
    CmdAddNoise(f.work, Args({0}));
    ExpectOnlyChanged(f, {}, 0, 0, 0);
}

TEST(AddNoise, AddsOneGreyToEachByteWithSaturation) {
    WorkFixture f(32);
    f.FillLayer(0, 0, 0, 250, 3);
    CmdAddNoise(f.work, Args({255}));
    int changed = 0;
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x) {
            const uint8_t* p = f.Out(x, y);
            ASSERT_EQ(p[0], p[1]);
            // One grey per pixel is added to blue, green and red alike and clamped at 255. Blue
            // and green start at 0 and so show the grey itself, while red starting at 250 shows
            // the clamp. More than 500 of the 1024 pixels must get a non-zero grey.
            ASSERT_EQ(p[2], std::min(250 + p[0], 255));
            ASSERT_EQ(p[3], 3);
            changed += p[0] != 0;
        }
    EXPECT_GT(changed, 500);
}

TEST(AddStars, FirstStarAtTheOriginFromLowBits) {
    WorkFixture f(32);
    f.FillLayer(0, 1, 2, 3, 4);
    // The first parameter is the star count, so 0 draws nothing. With 1, star i = 0 lands at (0,
    // 0) in grey p2 = 200.
    CmdAddStars(f.work, Args({0, 200}));
    ExpectOnlyChanged(f, {}, 0, 0, 0);
    // i = 0: sin 0 = 0, cos 0 * 32768 = 32768 whose low 8 bits are 0.
    CmdAddStars(f.work, Args({1, 200}));
    ExpectOnlyChanged(f, {{0, 0}}, 200, 200, 200);
}

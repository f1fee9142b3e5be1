// Hand-computed fixtures for the pixel-moving commands.
#include <gtest/gtest.h>

#include <cstring>

#include "tests/texture_filters/work_fixture.h"
#include "texture/distortions.h"

namespace {

// True when output pixel (x, y) has the colour of below pixel (sx, sy).
bool SameColour(TextureWork& work, int x, int y, int sx, int sy) {
    return std::memcmp(PixelAt(work, work.stageCount, x, y), PixelAt(work, work.stageCount - 1, sx, sy), 3) == 0;
}

// A below layer with every pixel distinct in its colour bytes and never black.
void NumberPixels(TextureWork& work) {
    const int n = work.size;
    for (int y = 0; y < n; ++y)
        for (int x = 0; x < n; ++x) {
            uint8_t* p = PixelAt(work, work.stageCount - 1, x, y);
            p[0] = static_cast<uint8_t>(x);
            p[1] = static_cast<uint8_t>(y);
            p[2] = 1;
        }
}

TEST(SinDistort, RowIsTruncatedAfterAddingTheRowInSinglePrecision) {
    // N = 32, amp x 8 (Ax = 1), freq x 180: column 2 has phase 1.57 and offset
    // 0.9999997, which reaches the next row only once y + offset rounds up.
    TextureWork work = MakeWork(32, 1);
    CmdSinDistort(work, Args({8, 180, 0, 0}));
    for (int y = 0; y < 32; ++y) {
        const int expectedRow = y < 8 ? y : (y + 1) % 32;
        EXPECT_TRUE(SameColour(work, 2, y, 2, expectedRow)) << "row " << y;
        EXPECT_TRUE(SameColour(work, 1, y, 1, y)) << "row " << y;
        EXPECT_EQ(PixelAt(work, 1, 2, y)[3], 0x5A);
    }
}

TEST(RotorZoom, DefaultsAtSize256TurnTheImageHalfWayRound) {
    TextureWork work = MakeWork(256, 1);
    NumberPixels(work);
    CmdRotorZoom(work, Args({128, 128, 128, 64, 64, 64}));
    EXPECT_TRUE(SameColour(work, 0, 0, 255, 255));
    EXPECT_TRUE(SameColour(work, 128, 128, 127, 127));
    EXPECT_TRUE(SameColour(work, 255, 0, 0, 255));
    EXPECT_TRUE(SameColour(work, 255, 255, 0, 0));
    EXPECT_TRUE(SameColour(work, 100, 0, 155, 255));
    for (size_t i = 0; i < work.LayerBytes(); i += 4) {
        const uint8_t* p = work.Output() + i;
        ASSERT_FALSE(p[0] == 0 && p[1] == 0 && p[2] == 0) << "pixel " << i / 4;  // the source never runs out here
        ASSERT_EQ(p[3], 0x5A);
    }
}

TEST(RotorZoom, DefaultsAtSize32AreBlackWhereTheSourceRunsOut) {
    TextureWork work = MakeWork(32, 1);
    NumberPixels(work);
    CmdRotorZoom(work, Args({128, 128, 128, 64, 64, 64}));
    for (int i = 0; i < 32; ++i) {
        for (const uint8_t* p : {PixelAt(work, 1, i, 0), PixelAt(work, 1, 0, i)}) {
            EXPECT_EQ(p[0] + p[1] + p[2], 0);
            EXPECT_EQ(p[3], 0x5A);
        }
    }
    EXPECT_TRUE(SameColour(work, 1, 1, 31, 31));
    EXPECT_TRUE(SameColour(work, 16, 16, 16, 16));
    EXPECT_TRUE(SameColour(work, 31, 31, 1, 1));
}

TEST(RotorZoom, RotationZeroAtSize256IsAPlainCopy) {
    TextureWork work = MakeWork(256, 1);
    NumberPixels(work);
    CmdRotorZoom(work, Args({128, 128, 0, 64, 64, 64}));
    for (int y = 0; y < 256; ++y)
        for (int x = 0; x < 256; ++x) ASSERT_TRUE(SameColour(work, x, y, x, y)) << x << "," << y;
}

struct SampleCase {
    int p3, p4;       // the command's third and fourth parameters
    int x, y;         // output pixel
    int sx, sy;       // the pixel of the layer below it shows
};

TEST(Twirl, TurnsBy314Over128PerUnitInSinglePrecision) {
    // N = 32, centre (16, 16), radius 16. Rotation 192 turns by 64 * 3.14/128 = 1.57,
    // just short of a right angle, so (20, 16) lands at row 19.999998 and shows row 19.
    // Force 192 turns by 64 * (R - d)/R units: 48 at d = 4, 16 at d = 12.
    const SampleCase cases[] = {
        {192, 128, 20, 16, 16, 19}, {192, 128, 16, 20, 12, 16}, {192, 128, 12, 16, 15, 12},
        {192, 128, 16, 12, 19, 15}, {192, 128, 16, 16, 16, 16}, {128, 192, 20, 16, 17, 19},
        {128, 192, 28, 16, 27, 20},
    };
    for (const SampleCase& c : cases) {
        TextureWork work = MakeWork(32, 1);
        NumberPixels(work);
        CmdTwirl(work, Args({128, 128, c.p3, c.p4, 128}));
        EXPECT_TRUE(SameColour(work, c.x, c.y, c.sx, c.sy)) << c.p3 << " " << c.p4 << " (" << c.x << "," << c.y << ")";
        EXPECT_TRUE(SameColour(work, 0, 0, 0, 0));  // outside the radius
        EXPECT_EQ(PixelAt(work, 1, c.x, c.y)[3], PixelAt(work, 0, c.x, c.y)[3]);
    }
}

TEST(Lenz, ForceIsAnIntegerQuotientOf32) {
    // N = 32, centre (16, 16), radius 16; s = 1 + ((force - 128) / 32) * (16 - d) / 16 with
    // the quotient truncated toward zero, so forces 97..159 leave the image as it is.
    const SampleCase cases[] = {
        {160, 128, 20, 16, 23, 16}, {160, 128, 13, 18, 10, 19}, {160, 128, 10, 10, 7, 7},
        {159, 128, 20, 16, 20, 16}, {97, 128, 20, 16, 20, 16},  {96, 128, 20, 16, 17, 16},
        {96, 128, 10, 10, 12, 12},  {255, 128, 13, 18, 6, 22},  {0, 128, 20, 16, 8, 16},
        {0, 128, 10, 10, 21, 21},   {160, 128, 16, 16, 16, 16},
    };
    for (const SampleCase& c : cases) {
        TextureWork work = MakeWork(32, 1);
        NumberPixels(work);
        CmdLenz(work, Args({128, 128, c.p3, 128}));
        EXPECT_TRUE(SameColour(work, c.x, c.y, c.sx, c.sy)) << c.p3 << " (" << c.x << "," << c.y << ")";
        EXPECT_EQ(PixelAt(work, 1, c.x, c.y)[3], PixelAt(work, 0, c.x, c.y)[3]);
    }
}

TEST(Roll, ShiftsOnceAcrossAndTwiceDownThenMirrors) {
    // N = 4: x 63 gives a shift of 1 column; y 127 gives sy = 0, y 63 gives sy = 1 (2 rows).
    struct Case {
        int px, py, flip, dx, dy;
    };
    for (const Case& c : {Case{63, 127, 0, 1, 0}, Case{63, 63, 0, 1, 2}, Case{63, 63, 1, 1, 2},
                          Case{255, 63, 2, 0, 2}, Case{63, 127, 3, 1, 0}}) {
        TextureWork work = MakeWork(4, 1);
        CmdRoll(work, Args({c.px, c.py, c.flip}));
        for (int y = 0; y < 4; ++y)
            for (int x = 0; x < 4; ++x) {
                const int toX = (c.flip & 1) ? 3 - x : x;
                const int toY = (c.flip & 2) ? 3 - y : y;
                ASSERT_TRUE(SameColour(work, toX, toY, (x + c.dx) % 4, (y + c.dy) % 4)) << c.flip << " " << x << y;
                ASSERT_EQ(PixelAt(work, 1, x, y)[3], PixelAt(work, 0, x, y)[3]);
            }
    }
}

TEST(Mozaic, OrderOneShowsFourHalfSizeCopies) {
    TextureWork work = MakeWork(4, 1);
    CmdMozaic(work, Args({1}));
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x) ASSERT_TRUE(SameColour(work, x, y, 2 * x % 4, 2 * y % 4));
}

TEST(Tiling, CentrePixelCountsTheRotatedCopies) {
    // On a flat image the centre pixel samples itself at every angle, so with
    // additive mixing it holds the copy count times the grey; the alpha starts
    // from the rolled image's alpha and then accumulates too.
    struct Case {
        int anglestep, copies;
    };
    for (const Case& c : {Case{0, 24}, Case{10, 24}, Case{11, 24}, Case{64, 4}, Case{255, 2}}) {
        TextureWork work = MakeWork(4, 1);
        FillColour(work, 0, 10);
        for (int i = 0; i < 16; ++i) work.Layer(0)[i * 4 + 3] = 1;
        CmdTiling(work, Args({0, 0, c.anglestep, 0}));
        const uint8_t* centre = PixelAt(work, 1, 2, 2);
        EXPECT_EQ(centre[0], 10 * c.copies) << c.anglestep;
        EXPECT_EQ(centre[3], 1 + c.copies) << c.anglestep;
    }
}

TEST(Tiling, UnknownMixTypeLeavesBlackWithTheRolledAlpha) {
    TextureWork work = MakeWork(4, 1);
    CmdTiling(work, Args({255, 127, 0, 2}));  // roll by a whole turn: the rolled image is the layer below
    for (int i = 0; i < 16; ++i) {
        const uint8_t* p = work.Output() + i * 4;
        EXPECT_EQ(p[0] + p[1] + p[2], 0);
        EXPECT_EQ(p[3], work.Layer(0)[i * 4 + 3]);
    }
}

TEST(PShift, SourcePastTheLastPixelContinuesFromTheFirst) {
    TextureWork work = MakeWork(4, 1);
    PixelAt(work, 0, 3, 3)[0] = 255;  // offset (255 * (4 * 255 / 256)) / 64 = 11 -> index 26 -> 10
    CmdPShift(work, Args({255, 0, 0, 255}));
    const uint8_t* p = PixelAt(work, 1, 3, 3);
    EXPECT_EQ(p[0], PixelAt(work, 0, 2, 2)[0]);
    EXPECT_EQ(p[1], PixelAt(work, 0, 3, 3)[1]);
    EXPECT_EQ(p[2], PixelAt(work, 0, 3, 3)[2]);
    EXPECT_EQ(p[3], 0x5A);
}

TEST(PShift, NoSaturationGivesTheGreyAverage) {
    TextureWork work = MakeWork(4, 1);
    uint8_t* src = PixelAt(work, 0, 1, 1);
    src[0] = 10, src[1] = 20, src[2] = 255;
    CmdPShift(work, Args({0, 0, 0, 0}));
    const uint8_t* p = PixelAt(work, 1, 1, 1);
    EXPECT_EQ(p[0], 95);  // (285 * 255) / 765
    EXPECT_EQ(p[1], 95);
    EXPECT_EQ(p[2], 95);
}

TEST(Map2dPShift, ZeroMapShiftsByMinusHalfTheSize) {
    // Map = layer 0 (all zero), N = 4, h = 2: column - 2 * 128 / 128, row - 2 * 64 / 128.
    TextureWork work = MakeWork(4, 2);
    std::fill(work.layers.begin(), work.layers.begin() + work.LayerBytes(), 0);
    CmdMap2dPShift(work, Args({0, 128, 64}));
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x) {
            ASSERT_TRUE(SameColour(work, x, y, (x + 2) % 4, (y + 3) % 4));
            ASSERT_EQ(PixelAt(work, 2, x, y)[3], 0x5A);
        }
}

TEST(Map2dPShift2, OffsetsAddToTheMappedShift) {
    // Map pixels with blue 3 and green 1 at N = 4 (h = 2): column + (1 * 128) / 128 + 1, row + (-1 * 255) / 128 + 5.
    TextureWork work = MakeWork(4, 2);
    for (int i = 0; i < 16; ++i) work.Layer(0)[i * 4] = 3, work.Layer(0)[i * 4 + 1] = 1;
    CmdMap2dPShift2(work, Args({0, 128, 1, 255, 5}));
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x) ASSERT_TRUE(SameColour(work, x, y, (x + 2) % 4, (y + 4) % 4));
}

}  // namespace

/*
 * Pins the grey generators to exact pixel values at chosen parameters: chess field, Mandelbrot and
 * Julia escape counts, cells, plasma, the List map, clouds, the linear gradient and the scene
 * render hook. Each test builds a WorkFixture, often gives the output layer a marker alpha, runs
 * one kernel with Args and reads pixels back through Out. ExpectGreyKeepingAlpha then checks that
 * the three colour bytes match and that alpha equals a given value.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "texture/generators.h"
#include "work_fixture.h"

namespace {

// Bytes are blue, green, red, alpha in the order FillLayer writes them, so grey means the first
// three are equal.
bool IsGrey(const uint8_t* p) { return p[0] == p[1] && p[1] == p[2]; }

// Every pixel of the output grey and its alpha as the output layer held it.
void ExpectGreyKeepingAlpha(WorkFixture& f, uint8_t alpha) {
    for (int y = 0; y < f.work.size; ++y)
        for (int x = 0; x < f.work.size; ++x) {
            ASSERT_TRUE(IsGrey(f.Out(x, y))) << x << "," << y;
            ASSERT_EQ(f.Out(x, y)[3], alpha) << x << "," << y;
        }
}

}  // namespace

struct ChessCase {
    int size, p1, p2, x, y, grey;
};

TEST(ChessField, CellSizesFromParameters) {
    // Each case reads one pixel on one side of a cell edge. With 1-pixel cells, (1,0) is white and
    // (1,1) black. With 16-pixel cells, (16,0) is white, while (15,15) and (16,16) are black. The
    // last case keeps 16-wide cells but makes them 1 high, so row 3 is white at x = 0.
    const ChessCase cases[] = {
        {256, 255, 255, 200, 255, 0},  // one 256-pixel cell: all black
        {256, 255, 255, 0, 0, 0},
        {32, 0, 0, 1, 0, 255},         // width 32/256 = 0 is limited to 1
        {32, 0, 0, 1, 1, 0},
        {32, 127, 127, 16, 0, 255},    // cells of 16
        {32, 127, 127, 16, 16, 0},
        {32, 127, 127, 15, 15, 0},
        {32, 127, 0, 0, 3, 255},       // cells 16 wide, 1 high
    };
    for (const ChessCase& c : cases) {
        WorkFixture f(c.size);
        // Alpha 77 is placed only in the output layer, so the second check shows the command
        // writes the colour bytes alone.
        f.FillLayer(1, 9, 9, 9, 77);
        CmdChessField(f.work, Args({c.p1, c.p2}));
        EXPECT_EQ(f.Out(c.x, c.y)[0], c.grey) << c.size << " " << c.p1 << " " << c.x << "," << c.y;
        EXPECT_EQ(f.Out(c.x, c.y)[3], 77);
    }
}

TEST(ChessField, FullSizeCellsAreAllBlack) {
    WorkFixture f(256);
    CmdChessField(f.work, Args({255, 255}));
    // With one cell covering all 256 x 256 pixels, no pixel may flip to white.
    for (int y = 0; y < 256; ++y)
        for (int x = 0; x < 256; ++x) ASSERT_EQ(f.Out(x, y)[0], 0);
}

TEST(Mandelbrot, DefaultsAtSize32AreGreyWithWhiteInterior) {
    WorkFixture f(32);
    f.FillLayer(1, 1, 2, 3, 44);
    CmdMandelbrot(f.work, Args({164, 22, 164, 13}));
    ExpectGreyKeepingAlpha(f, 44);
    // Only some pixels may sit at the in-set value 255: none would mean the view misses the set,
    // and all would mean it lies wholly inside.
    int white = 0;
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x) white += f.Out(x, y)[0] == 255;
    EXPECT_GT(white, 0);
    EXPECT_LT(white, 32 * 32);
}

TEST(Mandelbrot, EscapeCountsAlongRowsAndColumns) {
    struct Case {
        int p1, p2, p3, p4, x, y, value;
    };
    // The notes give the complex c each case starts from, and the value is the grey of its escape
    // count, 255 for a point that never escapes. Case 2 moves 31 columns and c's real part moves
    // by 0.31. Case 4 moves 31 rows and the imaginary part moves by the same amount.
    const Case cases[] = {
        {0, 255, 0, 255, 0, 0, 4},       // c = (-0.777, -0.777)
        {0, 255, 0, 0, 31, 0, 6},        // real part runs along the row: c = (-0.467, -0.777)
        {200, 255, 200, 0, 31, 9, 255},  // c = (-0.218, -0.527), inside the set
        {0, 0, 0, 255, 0, 31, 7},        // c = (-0.777, -0.467): the row index moves the imaginary part
    };
    for (const Case& c : cases) {
        WorkFixture f(32);
        CmdMandelbrot(f.work, Args({c.p1, c.p2, c.p3, c.p4}));
        EXPECT_EQ(f.Out(c.x, c.y)[0], c.value) << c.p1 << " " << c.p3 << " " << c.x << "," << c.y;
    }
}

TEST(Julia, NeverEscapingPointsAreWhite) {
    WorkFixture f(32);
    f.FillLayer(1, 0, 0, 0, 5);
    CmdJulia(f.work, Args({0, 0}));  // c = 0: |z| < 1 never escapes
    ExpectGreyKeepingAlpha(f, 5);
    // With c = 0, each step squares z, so any start with |z| < 1 stays bounded and reads 255.
    EXPECT_EQ(f.Out(0, 0)[0], 255);
    EXPECT_EQ(f.Out(20, 20)[0], 255);  // |z|^2 = 0.78
    // (31/32, 31/32): |z|^2 = 1.88, then 3.5, then escapes: k = 117.
    EXPECT_EQ(f.Out(31, 31)[0], 255 - 117 * 255 / 120);
}

// The expected grid starts all white, and only eight pixels near the wrapped centre darken. The
// darkest is 14, at (8, 7), the row the note names.
TEST(Cells, WrappedCentreAndRowOffset) {
    // N = 16, one cell: A = 15, S = 4080, R = 2. The row centre is 8; the
    // column centre 8 - 15 sin(97 deg) = -6.888 wraps to 8.112. Rows are
    // measured with dy = y - 8 + 1, so the darkest row is 7.
    WorkFixture f(16);
    f.FillLayer(1, 0, 0, 0, 31);
    CmdCells(f.work, Args({0, 255, 255, 8}));
    std::vector<std::vector<int>> expected(16, std::vector<int>(16, 255));
    expected[6][8] = 128, expected[6][9] = 170;
    expected[7][7] = 141, expected[7][8] = 14, expected[7][9] = 113, expected[7][10] = 240;
    expected[8][8] = 128, expected[8][9] = 170;
    ExpectGreyKeepingAlpha(f, 31);
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x) EXPECT_EQ(f.Out(x, y)[0], expected[y][x]) << x << "," << y;
}

TEST(Plasm, ReversedCountersAndTiesToEven) {
    WorkFixture f(32);
    CmdPlasm(f.work, Args({64, 0, 0, 0}));
    // Column x uses X = 32 - x: x = 8 is at 3/4 of the period, -63.5 + 127 = 63.5 -> 64.
    EXPECT_EQ(f.Out(8, 5)[0], 64);
    EXPECT_EQ(f.Out(24, 5)[0], 190);  // 63.5 + 127 = 190.5 -> 190
    // x = 0 gives X = 32, a whole period, so the wave term is 0 and only the 127 offset is left.
    EXPECT_EQ(f.Out(0, 5)[0], 127);
    EXPECT_TRUE(IsGrey(f.Out(8, 5)));
}

// Zero iterations draw nothing, so the output is black. Its alpha 80 is layer 0's, not the 1 the
// output layer held.
TEST(List, NoIterationsLeavesBlackWithAlphaOfLayerBelow) {
    WorkFixture f(32);
    f.FillLayer(0, 50, 60, 70, 80);
    f.FillLayer(1, 1, 1, 1, 1);
    CmdList(f.work, Args({0, 0, 64, 64, 64, 64, 64}));
    ExpectGreyKeepingAlpha(f, 80);
    EXPECT_EQ(f.Out(3, 3)[0], 0);
}

TEST(List, DrawsIterationsMinusOneNumbersSeededWithZero) {
    WorkFixture f(64);
    CmdList(f.work, Args({5, 2, 64, 64, 64, 64, 64}));
    // The fixture's random state must end where seed 0 stands after 1999 draws. So the command
    // reseeds with 0 and draws exactly that many, whatever the state was before.
    RandomState expected;
    SeedRandom(expected, 0);
    for (int i = 0; i < 1999; ++i) NextRandom(expected);
    EXPECT_EQ(f.random.state, expected.state);
    int white = 0;
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x) {
            ASSERT_TRUE(f.Out(x, y)[0] == 0 || f.Out(x, y)[0] == 255);
            white += f.Out(x, y)[0] == 255;
            // The first row and column must stay black, and the image holds only 0 and 255.
            if (x == 0 || y == 0) {
                ASSERT_EQ(f.Out(x, y)[0], 0);
            }
        }
    EXPECT_GT(white, 50);
}

TEST(Clouds, SeedOneIsSeed255) {
    WorkFixture a(32), b(32), c(32);
    CmdClouds(a.work, Args({32, 1, 32}));
    CmdClouds(b.work, Args({32, 255, 32}));
    CmdClouds(c.work, Args({32, 2, 32}));
    // Seeds 1 and 255 must give byte-identical layers while seed 2 differs.
    EXPECT_EQ(a.work.layers, b.work.layers);
    EXPECT_NE(a.work.layers, c.work.layers);
}

TEST(Clouds, CentrePixelReadsTheMapWithRowStrideN) {
    // At the centre dx = dy = 0, so octave i samples map byte (half + i) * N +
    // half + i exactly, and adds v * (i + 2) / L. With L = 3: octaves 1 and 2.
    const int n = 16, half = 8;
    RandomState random;
    SeedRandom(random, 7);
    // The map is rebuilt as the command is expected to fill it: seeded with p2 = 7, each byte
    // (NextRandom + 47) & 255, (N + 256)^2 entries. Only the two centre reads are compared.
    std::vector<int> map((n + 256) * (n + 256));
    for (int& b : map) b = (NextRandom(random) + 47) & 255;
    const int v1 = map[(half + 1) * n + half + 1];
    const int v2 = map[(half + 2) * n + half + 2];
    // The casts keep the float order the command is expected to use: octave i weighted by (i + 2)
    // / L with L = 3, then truncated and capped at 255.
    const float acc = static_cast<float>(static_cast<float>(v1 * 3) / 3.0f) + static_cast<float>(v2 * 4) / 3.0f;
    WorkFixture f(n);
    CmdClouds(f.work, Args({32, 7, 3}));
    EXPECT_EQ(f.Out(half, half)[0], std::min(static_cast<int>(acc), 255));
    EXPECT_TRUE(IsGrey(f.Out(half, half)));
}

TEST(Plasm, FrequencyIsWholeQuartersOfTheParameter) {
    // p1 / 64 is an integer division: 64..127 all give one period per row.
    WorkFixture a(32), b(32);
    // p3 also differs (200 against 255), yet the layers must match.
    CmdPlasm(a.work, Args({64, 10, 200, 30}));
    CmdPlasm(b.work, Args({127, 10, 255, 30}));
    EXPECT_EQ(a.work.layers, b.work.layers);
}

// L of 0 or 1 leaves no octave, since per the centre test octaves run from 1 to L - 1. So every
// pixel stays 0, with alpha from layer 0 (66) rather than the output's 1.
TEST(Clouds, OneLayerOrFewerIsBlack) {
    for (int layers : {0, 1}) {
        WorkFixture f(32);
        f.FillLayer(0, 9, 9, 9, 66);
        f.FillLayer(1, 200, 200, 200, 1);
        CmdClouds(f.work, Args({32, 32, layers}));
        ExpectGreyKeepingAlpha(f, 66);
        EXPECT_EQ(f.Out(16, 16)[0], 0);
    }
}

TEST(LGradient, FirstRowExactLastRowOneStepShort) {
    WorkFixture f(32);
    f.FillLayer(1, 0, 0, 0, 12);
    // Bytes 2, 1, 0 hold red, green, blue. The top row takes p1..p3 exactly. The last row stands
    // at t = 31/32 toward p4..p6 and truncates: blue 30 * 0.03125 = 0.9375 gives 0.
    CmdLGradient(f.work, Args({10, 20, 30, 255, 120, 0}));
    const uint8_t* top = f.Out(5, 0);
    EXPECT_EQ(top[2], 10);
    EXPECT_EQ(top[1], 20);
    EXPECT_EQ(top[0], 30);
    const uint8_t* last = f.Out(5, 31);  // t = 31/32
    EXPECT_EQ(last[2], 247);             // 255*0.96875 + 10*0.03125 = 247.34
    EXPECT_EQ(last[1], 116);             // 116.875
    EXPECT_EQ(last[0], 0);               // 0.9375
    EXPECT_EQ(last[3], 12);
}

TEST(RenderScene, CopiesGrabInOrderIntoColourBytes) {
    WorkFixture f(4);
    f.FillLayer(1, 0, 0, 0, 99);
    int seenScene = -1, seenCamera = -1, seenSize = -1;
    // The hook receives scene p1, camera p2 and the texture size, and fills a size * size word
    // buffer. Word i has blue i + 200, green i + 100, red i and a top byte 0xEE that must not
    // reach the alpha.
    f.work.renderScene = [&](int scene, int camera, int size, std::vector<uint32_t>& grab) {
        seenScene = scene, seenCamera = camera, seenSize = size;
        grab.resize(size * size);
        for (int i = 0; i < size * size; ++i) grab[i] = 0xEE000000u | (i << 16) | ((i + 100) << 8) | (i + 200);
        return true;
    };
    CmdRenderScene(f.work, Args({63, 7}));
    EXPECT_EQ(seenScene, 63);
    EXPECT_EQ(seenCamera, 7);
    EXPECT_EQ(seenSize, 4);
    for (int i = 0; i < 16; ++i) {
        const uint8_t* p = f.Out(i % 4, i / 4);  // word i goes to pixel i: no flip
        EXPECT_EQ(p[0], i + 200);
        EXPECT_EQ(p[1], i + 100);
        EXPECT_EQ(p[2], i);
        EXPECT_EQ(p[3], 99);
    }
}

// Without a hook nothing changes. With one, scenes 64, 127, 128 and 255 are turned away before the
// hook is called, while the previous test shows 63 is accepted.
TEST(RenderScene, RefusedWithoutSceneOrHook) {
    WorkFixture f(4);
    f.FillLayer(1, 3, 4, 5, 6);
    const std::vector<uint8_t> before = f.work.layers;
    CmdRenderScene(f.work, Args({0, 0}));  // no hook
    EXPECT_EQ(f.work.layers, before);
    bool called = false;
    f.work.renderScene = [&](int, int, int, std::vector<uint32_t>&) { return called = true; };
    for (int scene : {64, 127, 128, 255}) CmdRenderScene(f.work, Args({scene, 0}));
    EXPECT_FALSE(called);
    EXPECT_EQ(f.work.layers, before);
}

// Hand-computed fixtures for the blurs, the 3 x 3 filters and the mixers.
#include <gtest/gtest.h>

#include <vector>

#include "tests/texture_filters/work_fixture.h"
#include "texture/filters.h"

namespace {

// Sets the colour bytes of layer k from a grey image given row by row.
void SetGreys(TextureWork& work, int k, const std::vector<int>& greys) {
    for (int i = 0; i < work.size * work.size; ++i)
        for (int c = 0; c < 3; ++c) work.Layer(k)[i * 4 + c] = static_cast<uint8_t>(greys[i]);
}

// The grey of each output pixel, checking that the three colour bytes agree.
std::vector<int> OutputGreys(TextureWork& work) {
    std::vector<int> greys;
    for (int i = 0; i < work.size * work.size; ++i) {
        const uint8_t* p = work.Output() + i * 4;
        EXPECT_TRUE(p[0] == p[1] && p[1] == p[2]) << "pixel " << i;
        greys.push_back(p[0]);
    }
    return greys;
}

struct BlurCase {
    const char* name;
    CommandKernel kernel;
    int n, passes, add;
    std::vector<int> input, expected;
};

// Worked by hand: the second pass shows the pair rule (pixel 1's left neighbour is
// pixel 0 before this pass, pixel 0's is row -1 after it) and the zero rows.
const BlurCase kBlurCases[] = {
    {"Blur two passes", CmdBlur, 2, 2, 0, {200, 40, 100, 255}, {73, 96, 44, 37}},
    {"Blur three passes with brightness", CmdBlur, 2, 3, 5, {200, 40, 100, 255}, {58, 59, 34, 30}},
    {"MotionBlur two passes", CmdMotionBlur, 2, 2, 0, {200, 40, 100, 255}, {158, 67, 112, 199}},
    // White: each term is shifted on its own, so the interior reaches 127 + 4 * 31 = 251;
    // the top rows take in the zero rows above, the last row has zeros below.
    {"Blur on white", CmdBlur, 4, 1, 0, std::vector<int>(16, 255),
     {235, 235, 235, 235, 249, 249, 249, 249, 251, 251, 251, 251, 124, 124, 124, 124}},
    {"Blur truncates every term", CmdBlur, 4, 1, 0, std::vector<int>(16, 7),
     {3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 0, 0, 0, 0}},
    {"Blur saturates", CmdBlur, 2, 1, 200, {255, 255, 255, 255}, {255, 255, 255, 255}},
};

TEST(Blur, HandWorkedImages) {
    for (const BlurCase& c : kBlurCases) {
        SCOPED_TRACE(c.name);
        TextureWork work = MakeWork(c.n, 1);
        SetGreys(work, 0, c.input);
        c.kernel(work, Args({c.passes, c.add}));
        EXPECT_EQ(OutputGreys(work), c.expected);
        for (int i = 0; i < c.n * c.n; ++i)
            EXPECT_EQ(work.Output()[i * 4 + 3], work.Layer(0)[i * 4 + 3] | c.add) << "alpha " << i;
    }
}

TEST(Blur, ManyPassesOnATinyImageReadZeroBeyondTheWorkingArea) {
    TextureWork work = MakeWork(2, 1);
    SetGreys(work, 0, {0, 0, 0, 0});
    CmdBlur(work, Args({255, 0}));
    EXPECT_EQ(OutputGreys(work), std::vector<int>(4, 0));
}

TEST(RadialBlur, FullZoomAveragesTheOwnNeighbourhood) {
    // N = 4, one iteration: pixel (1, 1) = (S(0,1) + S(2,1) + 4 * 80 + S(1,0) + S(1,2)) >> 3.
    TextureWork work = MakeWork(4, 1);
    SetGreys(work, 0, {0, 10, 0, 0, 20, 80, 30, 0, 0, 40, 0, 0, 0, 0, 0, 0});
    CmdRadialBlur(work, Args({1, 255}));
    const std::vector<int> out = OutputGreys(work);
    EXPECT_EQ(out[5], (10 + 40 + 4 * 80 + 20 + 30) >> 3);
    EXPECT_EQ(out[0], 0);   // column 0 and row 0 are left as they are
    EXPECT_EQ(out[1], 10);
    EXPECT_EQ(out[4], 20);
    EXPECT_EQ(out[7], (0 + 0 + 0 + 30 + 0) >> 3);  // (3, 1): its right neighbour is (0, 2) along the linear order
}

TEST(RadialBlur, ZoomPositionIsTruncatedAfterAddingTheCentre) {
    // N = 4, h = 2, zoom 254: x1 = truncate((x - 2) * 254 / 255 + 2) in real arithmetic,
    // 0.0078, 1.0039, 2, 2.996 -> 0, 1, 2, 2. Column and row 0 stay as they are.
    TextureWork work = MakeWork(4, 1);
    std::vector<int> greys;
    for (int i = 0; i < 16; ++i) greys.push_back(10 * i + 5);
    SetGreys(work, 0, greys);
    CmdRadialBlur(work, Args({1, 254}));
    const int zoomed[4] = {0, 1, 2, 2};
    auto g = [&](int row, int column) { return greys[row * 4 + column]; };
    const std::vector<int> out = OutputGreys(work);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x) {
            const int x1 = zoomed[x], y1 = zoomed[y];
            const int expected = x1 < 1 || y1 < 1 ? g(y, x)
                                                  : (g(y1 - 1, x1) + g(y1 + 1, x1) + 4 * g(y, x) + g(y1, x1 - 1) +
                                                     g(y1, x1 + 1)) >> 3;
            EXPECT_EQ(out[y * 4 + x], expected) << x << "," << y;
        }
}

TEST(Edge, StepGivesFullWhiteAlongTheStep) {
    TextureWork work = MakeWork(4, 1);
    SetGreys(work, 0, {0, 0, 0, 0, 0, 0, 0, 0, 255, 255, 255, 255, 255, 255, 255, 255});
    CmdEdge(work, Args({}));
    EXPECT_EQ(OutputGreys(work),
              (std::vector<int>{0, 0, 0, 0, 255, 255, 255, 255, 255, 255, 255, 255, 0, 0, 0, 0}));
    for (int i = 0; i < 16; ++i) EXPECT_EQ(work.Output()[i * 4 + 3], work.Layer(0)[i * 4 + 3]);
}

TEST(Edge, SmallStepIsDoubledAndVerticalStepIgnored) {
    TextureWork work = MakeWork(3, 1);
    SetGreys(work, 0, {10, 10, 10, 10, 10, 10, 13, 13, 13});  // row step of 3
    CmdEdge(work, Args({}));
    EXPECT_EQ(OutputGreys(work)[4], 2 * 12);  // 2 * |2 * (10 - 13) - 13 - 13 + 10 + 10|
    SetGreys(work, 0, {0, 0, 255, 0, 0, 255, 0, 0, 255});
    CmdEdge(work, Args({}));
    EXPECT_EQ(OutputGreys(work), std::vector<int>(9, 0));
}

TEST(Emboss, FlatImageGivesTheOffsetLength) {
    TextureWork work = MakeWork(3, 1);
    FillColour(work, 0, 77);
    CmdEmboss(work, Args({}));
    EXPECT_EQ(OutputGreys(work), std::vector<int>(9, 181));  // sqrt(128^2 + 128^2)
}

TEST(Sharpen, SpikeIsBoostedAndItsNeighboursClamped) {
    TextureWork work = MakeWork(3, 1);
    SetGreys(work, 0, {0, 0, 0, 0, 100, 0, 0, 0, 0});
    CmdSharpen(work, Args({}));
    EXPECT_EQ(OutputGreys(work), (std::vector<int>{0, 0, 0, 0, 250, 0, 0, 0, 0}));
}

TEST(RankFilters, PickTheirRankOfTheNineNeighbours) {
    const std::vector<int> input = {9, 1, 8, 2, 7, 3, 6, 4, 5};
    struct Case {
        CommandKernel kernel;
        int centre;
    };
    for (const Case& c : {Case{CmdMedian, 5}, Case{CmdDilate, 9}, Case{CmdErode, 1}}) {
        TextureWork work = MakeWork(3, 1);
        SetGreys(work, 0, input);
        c.kernel(work, Args({}));
        EXPECT_EQ(OutputGreys(work)[4], c.centre);
    }
}

struct MixerCase {
    int u, v, bright1, bright2, type, expected;
};

const MixerCase kMixerCases[] = {
    {200, 100, 128, 128, 0, 150}, {255, 255, 128, 128, 0, 254}, {200, 100, 128, 128, 1, 50},
    {200, 100, 128, 128, 2, 0},   {16, 16, 64, 64, 3, 64},      {200, 100, 128, 128, 3, 255},
    {200, 100, 128, 128, 4, 200}, {200, 100, 128, 128, 5, 100}, {200, 100, 128, 128, 6, 1},
    {200, 100, 128, 128, 255, 1},
};

TEST(Mixer, TypesOnOnePixel) {
    for (const MixerCase& c : kMixerCases) {
        SCOPED_TRACE(testing::Message() << "type " << c.type << " u " << c.u << " v " << c.v);
        TextureWork work = MakeWork(2, 3);
        FillColour(work, 1, static_cast<uint8_t>(c.u));
        FillColour(work, 2, static_cast<uint8_t>(c.v));
        CmdMixer(work, Args({1, 2, c.bright1, c.bright2, c.type}));
        EXPECT_EQ(OutputGreys(work), std::vector<int>(4, c.expected));
        for (int i = 0; i < 4; ++i) EXPECT_EQ(work.Output()[i * 4 + 3], 0x5A);
    }
}

TEST(CrossFade, EdgesMeetAtTheirAverageAndFadeInward) {
    // N = 32, zone 255: w = (32 * 255 / 256) / 2 = 15.
    for (int direction : {0, 1}) {
        TextureWork work = MakeWork(32, 1);
        std::vector<int> greys(32 * 32, 0);
        for (int j = 0; j < 32; ++j) {
            const int at[4][2] = {{0, 90}, {31, 30}, {3, 150}, {15, 77}};
            for (const auto& a : at) greys[direction == 0 ? j * 32 + a[0] : a[0] * 32 + j] = a[1];
        }
        SetGreys(work, 0, greys);
        CmdCrossFade(work, Args({255, direction}));
        const std::vector<int> out = OutputGreys(work);
        auto at = [&](int i, int j) { return out[direction == 0 ? j * 32 + i : i * 32 + j]; };
        for (int j = 0; j < 32; ++j) {
            ASSERT_EQ(at(0, j), 60);
            ASSERT_EQ(at(31, j), 60);
            ASSERT_EQ(at(3, j), 90);   // 150 * 3 / 15 + (75 * 12) / 15
            ASSERT_EQ(at(28, j), 60);  // 0 + 60
            ASSERT_EQ(at(15, j), 77);  // outside the zone
        }
    }
}

}  // namespace

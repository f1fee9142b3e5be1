// Cases the generic reference sweep does not reach for the generator and
// pixel-moving fast kernels: row lengths that leave a partial group of four,
// 512 and 1024 pixel layers, flat layers, every source stage of the map shifts,
// zoom, rotation and centre extremes, iteration limits and octave counts. Each
// case runs the scalar reference and the fast form and requires identical layers
// and random state.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "texture/catalogue.h"
#include "texture/distortions.h"
#include "texture/fast/fast_distortions.h"
#include "texture/fast/fast_kernels.h"
#include "texture/interpreter.h"

namespace {

enum class Fill { Noise, Zero, Full };

struct Case {
    const char* command;
    std::vector<int> params;
    std::vector<int> sizes;
    int stage = 3;  // the command runs as this stage over layers 0..stage
    Fill fill = Fill::Noise;
};

// One texture state per test (several megabytes), reloaded for every run.
TextureState& LoadCase(const Case& c, int command, int size, bool fast) {
    static std::unique_ptr<TextureState> shared = [] {
        auto s = std::make_unique<TextureState>();
        InitTextureSlots(*s);
        std::strcpy(s->slots[0].name, "moves");
        return s;
    }();
    TextureState& state = *shared;
    state.textureSize = size;
    state.stageCount = c.stage;
    std::string error;
    EXPECT_TRUE(PrepareLayers(state, error)) << error;
    RandomState noise;
    SeedRandom(noise, static_cast<uint32_t>(size * 31 + c.stage));
    for (uint8_t& b : state.work.layers)
        b = c.fill == Fill::Noise ? static_cast<uint8_t>(NextRandom(noise) >> 3) : c.fill == Fill::Zero ? 0 : 255;
    SeedRandom(state.random, 12345);
    for (TextureCommand& record : state.slots[0].program) record = TextureCommand{};
    TextureCommand& record = state.slots[0].program[c.stage];
    record.command = command;
    for (size_t i = 0; i < c.params.size() && i < 9; ++i) record.params[i] = c.params[i];
    state.work.fastKernels = fast;
    return state;
}

const std::vector<int> kOddSizes = {1, 2, 3, 5, 6, 7, 9, 31, 33, 100};

std::vector<Case> Cases() {
    std::vector<Case> cases = {
        // Iteration limits: windows inside the set (every count reaches 256), the full view, a zero step.
        {"Mandelbrot", {164, 0, 164, 0}, {5, 33}},
        {"Mandelbrot", {0, 255, 0, 255}, kOddSizes},
        {"Mandelbrot", {200, 3, 100, 3}, {7, 100}},
        {"Julia", {0, 0}, kOddSizes},
        {"Julia", {255, 255}, {5, 100}},
        {"Julia", {183, 231}, {512}},
        // Octave counts 0..3 and many; the seeds 0, 1 (drawn as 255) and 2.
        {"Clouds", {32, 0, 0}, {5, 7}},
        {"Clouds", {32, 1, 1}, {5}},
        {"Clouds", {0, 2, 2}, kOddSizes},
        {"Clouds", {255, 1, 3}, {9, 100}},
        {"Clouds", {32, 32, 255}, {33, 512}},
        {"Clouds", {40, 7, 64}, {512}},
        {"Cells", {0, 255, 0, 255}, kOddSizes},
        {"Cells", {255, 128, 255, 255}, {5, 100, 512}},
        {"Cells", {166, 233, 11, 233}, {100}},
        {"Plasm", {255, 255, 255, 255}, kOddSizes},
        {"ChessField", {0, 255}, kOddSizes},
        {"ChessField", {2, 77}, {100, 512}},
        {"LGradient", {0, 255, 17, 255, 0, 200}, kOddSizes},
        {"LGradient", {255, 255, 255, 255, 255, 255}, {512}},
        {"Plasm", {64, 0, 32, 60}, {512}},
        {"SinDistort", {255, 255, 255, 255}, kOddSizes},
        {"SinDistort", {128, 77, 200, 3}, {512}},
        // Centres on the corners and edges, radii from one pixel to the whole layer.
        {"Twirl", {0, 0, 0, 255, 255}, kOddSizes},
        {"Twirl", {255, 255, 255, 0, 255}, {5, 100}},
        {"Twirl", {128, 128, 128, 255, 1}, {100, 512}},
        {"Twirl", {128, 128, 128, 192, 64}, {1024}},
        {"Lenz", {0, 0, 255, 255}, kOddSizes},
        {"Lenz", {255, 128, 0, 255}, {5, 100}},
        {"Lenz", {128, 128, 192, 1}, {100, 512}},
        {"Lenz", {128, 128, 0, 128}, {512}},
        // Zoom and rotation extremes, no deform and full deform.
        {"RotorZoom", {0, 0, 0, 0, 0, 0}, kOddSizes},
        {"RotorZoom", {255, 255, 255, 255, 255, 255}, kOddSizes},
        {"RotorZoom", {128, 128, 64, 1, 64, 64}, {5, 100}},
        {"RotorZoom", {128, 128, 192, 255, 255, 1}, {100}},
        {"RotorZoom", {0, 255, 32, 128, 0, 255}, {1024}},
        {"Roll", {255, 0, 3}, kOddSizes},
        {"Roll", {17, 200, 1}, {100, 512}},
        {"Roll", {0, 255, 2}, {7}},
        {"Mozaic", {255}, kOddSizes},
        {"Mozaic", {2}, {512}},
        // Mix types 0, 1 and others; the smallest and largest angle steps.
        {"Tiling", {0, 0, 0, 0}, kOddSizes},
        {"Tiling", {255, 255, 255, 1}, kOddSizes},
        {"Tiling", {10, 20, 30, 2}, {5}},
        {"Tiling", {128, 128, 0, 1}, {512}},
        {"PShift", {255, 255, 255, 0}, kOddSizes},
        {"PShift", {255, 0, 128, 255}, {100, 512}},
        {"PShift", {255, 255, 255, 128}, {5, 33}, 3, Fill::Full},
        {"RadialPShift", {255, 255, 255, 0}, kOddSizes},
        {"RadialPShift", {1, 128, 255, 255}, {100, 1024}},
        {"RadialPShift", {255, 255, 255, 128}, {5, 33}, 3, Fill::Full},
        {"RadialPShift", {255, 255, 255, 128}, {6}, 3, Fill::Zero},
        {"Map2dPShift", {1, 255, 255}, kOddSizes, 3, Fill::Full},
        {"Map2dPShift", {2, 255, 0}, {5}, 3, Fill::Zero},
        {"Map2dPShift", {99, 0, 255}, {1024}},
        {"Map2dPShift2", {2, 255, 255, 255, 255}, kOddSizes},
        {"Map2dPShift2", {1, 0, 0, 0, 0}, {7, 100}},
        {"Map2dPShift2", {1, 255, 0, 255, 0}, {9}, 3, Fill::Zero},
    };
    // Every source stage number, run at stages 1 (only the empty start below) to 4.
    for (int stage = 1; stage <= 4; ++stage)
        for (int source : {0, 1, 2, 3, 4, 5, 255}) {
            cases.push_back({"Map2dPShift", {source, 200, 60}, {5, 17}, stage});
            cases.push_back({"Map2dPShift2", {source, 60, 255, 200, 0}, {5, 17}, stage});
        }
    return cases;
}

std::vector<std::string> CommandsOfCases() {
    std::vector<std::string> names;
    for (const Case& c : Cases())
        if (std::find(names.begin(), names.end(), c.command) == names.end()) names.push_back(c.command);
    return names;
}

// One test per command, so the cases spread over the cores.
class FastMoves : public ::testing::TestWithParam<std::string> {};

TEST_P(FastMoves, EdgeCasesEqualTheirScalarReference) {
    for (const Case& c : Cases()) {
        if (GetParam() != c.command) continue;
        const int command = FindCommandByName(c.command);
        ASSERT_GE(command, 0) << c.command;
        ASSERT_NE(FastKernelFor(command), nullptr) << c.command << " has no fast form";
        for (int size : c.sizes) {
            TextureState& scalar = LoadCase(c, command, size, false);
            RunCommand(scalar, command);
            const std::vector<uint8_t> layers = scalar.work.layers;
            const uint32_t random = scalar.random.state;
            TextureState& fast = LoadCase(c, command, size, true);
            RunCommand(fast, command);
            std::string params;
            for (int p : c.params) params += std::to_string(p) + " ";
            ASSERT_TRUE(layers == fast.work.layers)
                << c.command << "(" << params << ") at size " << size << ", stage " << c.stage;
            ASSERT_EQ(random, fast.random.state) << c.command << " at size " << size;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Commands, FastMoves, ::testing::ValuesIn(CommandsOfCases()),
                         [](const ::testing::TestParamInfo<std::string>& info) { return info.param; });

// The resampling "AddSprite" uses, called directly with arguments beyond 0..255
// (negative, past the limits the transform applies, deform factors past 2^24).
TEST(FastMovesTransform, RotorZoomEqualsItsReferenceForWideArguments) {
    struct Args {
        int x, y, rotation, zoom, xDeform, yDeform;
    };
    const std::vector<Args> table = {
        {128, 128, 128, 64, 64, 64},     {-300, 600, -1000, 5000, 64, 64}, {9000, -9000, 7, -5000, -64, 300},
        {0, 0, 0, 0, 0, 0},              {255, 255, 255, 255, 255, 255},   {40, 90, 1 << 20, 100, 1 << 24, -(1 << 24)},
        {128, 128, 3, 64, (1 << 25) + 1, 64},  {128, 128, 3, 64, 64, -(1 << 30) - 7},
    };
    for (int size : {1, 3, 7, 64}) {
        RandomState noise;
        SeedRandom(noise, static_cast<uint32_t>(size));
        std::vector<uint8_t> source(static_cast<size_t>(size) * size * 4), start(source.size());
        for (uint8_t& b : source) b = static_cast<uint8_t>(NextRandom(noise));
        for (uint8_t& b : start) b = static_cast<uint8_t>(NextRandom(noise));
        for (const Args& a : table) {
            std::vector<uint8_t> scalar = start, fast = start;
            RotorZoomTransform(source.data(), scalar.data(), size, a.x, a.y, a.rotation, a.zoom, a.xDeform, a.yDeform);
            FastRotorZoomTransform(source.data(), fast.data(), size, a.x, a.y, a.rotation, a.zoom, a.xDeform,
                                   a.yDeform);
            ASSERT_TRUE(scalar == fast) << "size " << size << ", x " << a.x << ", zoom " << a.zoom << ", deform "
                                        << a.xDeform << " " << a.yDeform;
        }
    }
}

}  // namespace

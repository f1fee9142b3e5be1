// Every fast kernel against its scalar reference: random layers at several
// sizes, parameter sets that reach the clamps and the edges; the output layer,
// every other layer and the random state must come out identical.
#include <gtest/gtest.h>

#include <cctype>
#include <cstring>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "texture/catalogue.h"
#include "texture/fast/fast_dispatch.h"
#include "texture/fast/fast_kernels.h"
#include "texture/interpreter.h"

namespace {

constexpr int kStage = 3;  // the command runs as stage 3 over layers 0..3

// What the layers hold before the command runs: noise, or the extremes.
enum class Fill { Noise, Zero, Full, ZeroOrFull };

struct Case {
    int command;
    int size;
    std::vector<int> params;
    uint32_t seed;
    Fill fill;
};

// A texture state is several megabytes: each test allocates one and reloads it
// for every run instead of building a fresh one per run.
TextureState& SharedState() {
    static std::unique_ptr<TextureState> state = [] {
        auto s = std::make_unique<TextureState>();
        InitTextureSlots(*s);
        std::strcpy(s->slots[0].name, "ref");
        return s;
    }();
    return *state;
}

// Loads the case into the state: layers filled, random state seeded, the
// command's record at the stage, the kernels chosen.
TextureState& LoadCase(const Case& c, bool fast) {
    TextureState& state = SharedState();
    state.textureSize = c.size;
    state.stageCount = kStage;
    std::string error;
    EXPECT_TRUE(PrepareLayers(state, error)) << error;
    RandomState noise;
    SeedRandom(noise, c.seed);
    for (uint8_t& b : state.work.layers) {
        const int r = NextRandom(noise);
        switch (c.fill) {
            case Fill::Noise: b = static_cast<uint8_t>(r >> 3); break;
            case Fill::Zero: b = 0; break;
            case Fill::Full: b = 255; break;
            case Fill::ZeroOrFull: b = (r >> 7) & 1 ? 255 : 0; break;
        }
    }
    SeedRandom(state.random, c.seed + 1);
    TextureCommand& record = state.slots[0].program[kStage];
    record = TextureCommand{};
    record.command = c.command;
    for (size_t i = 0; i < c.params.size() && i < 9; ++i) record.params[i] = c.params[i];
    std::strcpy(record.text, "FAST 01");
    state.work.fastKernels = fast;
    return state;
}

// Parameter sets for a row: its defaults, all 0, all 255, a few mixed edges and
// pseudo-random sets.
std::vector<std::vector<int>> ParameterSets(int command) {
    const CommandDescriptor& row = CommandCatalogue()[command];
    std::vector<std::vector<int>> sets;
    std::vector<int> defaults(row.defaults, row.defaults + row.paramCount);
    sets.push_back(defaults);
    sets.push_back(std::vector<int>(row.paramCount, 0));
    sets.push_back(std::vector<int>(row.paramCount, 255));
    sets.push_back(std::vector<int>(row.paramCount, 1));
    sets.push_back(std::vector<int>(row.paramCount, 128));
    RandomState r;
    SeedRandom(r, 1000 + command);
    for (int k = 0; k < 12; ++k) {
        std::vector<int> s(row.paramCount);
        for (int& v : s) {
            const int pick = NextRandom(r) % 8;
            v = pick == 0 ? 0 : pick == 1 ? 255 : pick == 2 ? 254 : pick == 3 ? 1 : NextRandom(r) % 256;
        }
        sets.push_back(s);
    }
    return sets;
}

// Runs the case once with the scalar kernels, then with the fast ones with their
// vectors capped at each of `widths` bits (so each form is checked on a machine
// that has the widest); true when every layer and the random state agree.
::testing::AssertionResult SameAsScalar(const Case& c, std::initializer_list<int> widths) {
    TextureState& scalar = LoadCase(c, false);
    RunCommand(scalar, c.command);
    const std::vector<uint8_t> layers = scalar.work.layers;
    const uint32_t random = scalar.random.state;
    const char* name = CommandCatalogue()[c.command].name;
    for (int bits : widths) {
        vector_dispatch::LimitVectorBits(bits);
        TextureState& fast = LoadCase(c, true);
        RunCommand(fast, c.command);
        vector_dispatch::LimitVectorBits(512);
        if (layers != fast.work.layers)
            return ::testing::AssertionFailure() << name << " at size " << c.size << " with parameter set " << c.seed
                                                 << " fill " << static_cast<int>(c.fill) << ", " << bits << " bits";
        if (random != fast.random.state)
            return ::testing::AssertionFailure() << name << " random state, size " << c.size << ", " << bits << " bits";
    }
    return ::testing::AssertionSuccess();
}

std::vector<int> CommandsWithFastForms() {
    std::vector<int> commands;
    for (int command = 1; command < kCommandRows; ++command)
        if (!IsHeaderRow(command) && FastKernelFor(command)) commands.push_back(command);
    return commands;
}

// One test per command with a fast form, so the cases spread over the cores.
class FastKernels : public ::testing::TestWithParam<int> {};

TEST_P(FastKernels, EqualTheirScalarReferenceByteForByte) {
    const int command = GetParam();
    for (int size : {1, 2, 3, 17, 64, 256}) {
        uint32_t seed = 1;
        for (const std::vector<int>& params : ParameterSets(command)) {
            // The narrower forms share the widest form's edges: large layers once, the first few sets.
            if (size == 256) {
                if (seed > 4) break;
                ASSERT_TRUE(SameAsScalar({command, size, params, seed++, Fill::Noise}, {512}));
            } else {
                ASSERT_TRUE(SameAsScalar({command, size, params, seed++, Fill::Noise}, {512, 256, 128}));
            }
        }
    }
}

// Layers of all 0, all 255 and a random mix of the two reach the saturating
// sums, the clamps and the widest products.
TEST_P(FastKernels, EqualTheirScalarReferenceOnExtremeLayers) {
    const int command = GetParam();
    const std::vector<std::vector<int>> sets = ParameterSets(command);
    for (Fill fill : {Fill::Zero, Fill::Full, Fill::ZeroOrFull})
        for (int size : {3, 17}) {
            // The fixed sets (defaults, 0, 255, 1, 128) and a few random ones.
            for (uint32_t seed = 1; seed <= 8; ++seed)
                ASSERT_TRUE(SameAsScalar({command, size, sets[seed - 1], seed, fill}, {512, 256, 128}));
        }
}

INSTANTIATE_TEST_SUITE_P(Commands, FastKernels, ::testing::ValuesIn(CommandsWithFastForms()),
                         [](const ::testing::TestParamInfo<int>& info) {
                             std::string name = CommandCatalogue()[info.param].name;
                             for (char& ch : name)
                                 if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
                             return name;
                         });
GTEST_ALLOW_UNINSTANTIATED_PARAMETERIZED_TEST(FastKernels);

// The largest layers: cross-fade zones up to 510 pixels (the quotients of the
// blend), the noise waves past the first layer seen, mixes and colour rules.
TEST(FastKernelsLargest, EqualTheirScalarReferenceAt1024) {
    const struct {
        const char* command;
        std::vector<int> params;
    } cases[] = {
        {"CrossFade", {255, 0}}, {"CrossFade", {255, 1}},      {"CrossFade", {254, 1}},
        {"AddNoise", {255}},     {"AddNoise", {77}},           {"Mixer", {0, 2, 255, 255, 3}},
        {"Median", {}},          {"AdjustColor", {37, 200, 255}}, {"Blur", {5, 3}},
    };
    for (const auto& c : cases) {
        const int command = FindCommandByName(c.command);
        ASSERT_GT(command, 0) << c.command;
        if (!FastKernelFor(command)) continue;
        EXPECT_TRUE(SameAsScalar({command, 1024, c.params, 9, Fill::Noise}, {512}));
    }
}

}  // namespace

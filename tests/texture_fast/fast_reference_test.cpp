// Every fast kernel against its scalar reference: random layers at several
// sizes, parameter sets that reach the clamps and the edges; the output layer,
// every other layer and the random state must come out identical.
#include <gtest/gtest.h>

#include <cstring>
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

std::unique_ptr<TextureState> MakeState(int command, int size, const std::vector<int>& params, uint32_t seed,
                                        Fill fill = Fill::Noise) {
    auto state = std::make_unique<TextureState>();
    InitTextureSlots(*state);
    std::strcpy(state->slots[0].name, "ref");
    state->textureSize = size;
    state->stageCount = kStage;
    std::string error;
    EXPECT_TRUE(PrepareLayers(*state, error)) << error;
    RandomState noise;
    SeedRandom(noise, seed);
    for (uint8_t& b : state->work.layers) {
        const int r = NextRandom(noise);
        switch (fill) {
            case Fill::Noise: b = static_cast<uint8_t>(r >> 3); break;
            case Fill::Zero: b = 0; break;
            case Fill::Full: b = 255; break;
            case Fill::ZeroOrFull: b = (r >> 7) & 1 ? 255 : 0; break;
        }
    }
    SeedRandom(state->random, seed + 1);
    TextureCommand& record = state->slots[0].program[kStage];
    record.command = command;
    for (size_t i = 0; i < params.size() && i < 9; ++i) record.params[i] = params[i];
    std::strcpy(record.text, "FAST 01");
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

// Runs the command once with the scalar kernels and once with the fast ones on
// equal states; true when every layer and the random state agree.
::testing::AssertionResult SameAsScalar(int command, int size, const std::vector<int>& params, uint32_t seed,
                                        Fill fill) {
    auto scalar = MakeState(command, size, params, seed, fill);
    auto fast = MakeState(command, size, params, seed, fill);
    scalar->work.fastKernels = false;
    fast->work.fastKernels = true;
    scalar->stageCount = fast->stageCount = kStage;
    RunCommand(*scalar, command);
    RunCommand(*fast, command);
    const char* name = CommandCatalogue()[command].name;
    if (scalar->work.layers != fast->work.layers)
        return ::testing::AssertionFailure() << name << " at size " << size << " with parameter set " << seed
                                             << " fill " << static_cast<int>(fill);
    if (scalar->random.state != fast->random.state)
        return ::testing::AssertionFailure() << name << " random state, size " << size;
    return ::testing::AssertionSuccess();
}

// Every fast kernel with its vectors capped at 512, 256 and 128 bits, so each
// form is checked on a machine that has the widest.
class FastKernels : public ::testing::TestWithParam<int> {
protected:
    void SetUp() override { vector_dispatch::LimitVectorBits(GetParam()); }
    void TearDown() override { vector_dispatch::LimitVectorBits(512); }
};

TEST_P(FastKernels, EqualTheirScalarReferenceByteForByte) {
    int covered = 0;
    for (int command = 1; command < kCommandRows; ++command) {
        if (IsHeaderRow(command) || !FastKernelFor(command)) continue;
        ++covered;
        for (int size : {1, 2, 3, 17, 64, 256}) {
            // The narrower forms share the widest form's edges; large layers once is enough.
            if (size == 256 && GetParam() < 512) continue;
            uint32_t seed = 1;
            for (const std::vector<int>& params : ParameterSets(command)) {
                if (size == 256 && seed > 4) break;  // large layers: the first few sets
                ASSERT_TRUE(SameAsScalar(command, size, params, seed++, Fill::Noise));
            }
        }
    }
    std::printf("%d commands have a fast form\n", covered);
}

// Layers of all 0, all 255 and a random mix of the two reach the saturating
// sums, the clamps and the widest products.
TEST_P(FastKernels, EqualTheirScalarReferenceOnExtremeLayers) {
    for (int command = 1; command < kCommandRows; ++command) {
        if (IsHeaderRow(command) || !FastKernelFor(command)) continue;
        const std::vector<std::vector<int>> sets = ParameterSets(command);
        for (Fill fill : {Fill::Zero, Fill::Full, Fill::ZeroOrFull})
            for (int size : {3, 17}) {
                // The fixed sets (defaults, 0, 255, 1, 128) and a few random ones.
                for (uint32_t seed = 1; seed <= 8; ++seed)
                    ASSERT_TRUE(SameAsScalar(command, size, sets[seed - 1], seed, fill));
            }
    }
}

INSTANTIATE_TEST_SUITE_P(VectorBits, FastKernels, ::testing::Values(512, 256, 128),
                         [](const ::testing::TestParamInfo<int>& info) { return std::to_string(info.param); });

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
        EXPECT_TRUE(SameAsScalar(command, 1024, c.params, 9, Fill::Noise));
    }
}

}  // namespace

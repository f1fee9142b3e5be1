// Every fast kernel against its scalar reference: random layers at several
// sizes, parameter sets that reach the clamps and the edges; the output layer,
// every other layer and the random state must come out identical.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "texture/catalogue.h"
#include "texture/fast/fast_kernels.h"
#include "texture/interpreter.h"

namespace {

constexpr int kStage = 3;  // the command runs as stage 3 over layers 0..3

std::unique_ptr<TextureState> MakeState(int command, int size, const std::vector<int>& params, uint32_t seed) {
    auto state = std::make_unique<TextureState>();
    InitTextureSlots(*state);
    std::strcpy(state->slots[0].name, "ref");
    state->textureSize = size;
    state->stageCount = kStage;
    std::string error;
    EXPECT_TRUE(PrepareLayers(*state, error)) << error;
    RandomState noise;
    SeedRandom(noise, seed);
    for (uint8_t& b : state->work.layers) b = static_cast<uint8_t>(NextRandom(noise) >> 3);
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

TEST(FastKernels, EqualTheirScalarReferenceByteForByte) {
    int covered = 0;
    for (int command = 1; command < kCommandRows; ++command) {
        if (IsHeaderRow(command) || !FastKernelFor(command)) continue;
        ++covered;
        const char* name = CommandCatalogue()[command].name;
        for (int size : {1, 2, 3, 17, 64, 256}) {
            uint32_t seed = 1;
            for (const std::vector<int>& params : ParameterSets(command)) {
                if (size == 256 && seed > 4) break;  // large layers: the first few sets
                auto scalar = MakeState(command, size, params, seed);
                auto fast = MakeState(command, size, params, seed);
                ++seed;
                scalar->work.fastKernels = false;
                fast->work.fastKernels = true;
                scalar->stageCount = fast->stageCount = kStage;
                RunCommand(*scalar, command);
                RunCommand(*fast, command);
                ASSERT_TRUE(scalar->work.layers == fast->work.layers)
                    << name << " at size " << size << " with parameter set " << seed - 1;
                ASSERT_EQ(scalar->random.state, fast->random.state) << name << " random state, size " << size;
            }
        }
    }
    std::printf("%d commands have a fast form\n", covered);
}

}  // namespace

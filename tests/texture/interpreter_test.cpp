/*
 * Drives the texture interpreter end to end. NewTextureState gives the start-up slots, LoadProgram
 * installs program text from the Program helper into a slot, and BuildTextureSlot runs it, leaving
 * pixels in the slot and, when a device is attached, in its texture. The tests cover the
 * current-slot swap, and clamping of source-stage parameters for kernels while the stored program
 * keeps the written numbers. They also cover programs with nothing to draw, render-target and
 * upload paths through FakeTextureDevice, and the work-layer size limit.
 */
#include "texture/interpreter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "fake_device.h"
#include "texture/catalogue.h"
#include "texture_test_util.h"

namespace {

bool AllBytes(const std::vector<uint8_t>& v, uint8_t value) {
    // An empty vector counts as a failure, so a texture that was never built cannot pass as all
    // zero.
    return !v.empty() && std::all_of(v.begin(), v.end(), [&](uint8_t b) { return b == value; });
}

// The pixel (x, y) of slot's level-0 image as B, G, R, A.
std::array<int, 4> Pixel(const Texture& t, int x, int y) {
    const uint8_t* p = t.pixels.data() + (static_cast<size_t>(y) * t.size + x) * 4;
    return {p[0], p[1], p[2], p[3]};
}

TEST(Interpreter, StartUpDefaults) {
    auto state = NewTextureState();
    for (int i : {0, 100, 253}) {
        EXPECT_EQ(state->slots[i].size, 32);
        EXPECT_EQ(state->slots[i].programLength, 1);
        EXPECT_EQ(state->slots[i].type, 0);
    }
    for (int i : {254, 255}) {
        EXPECT_EQ(state->slots[i].size, 0);
        EXPECT_EQ(state->slots[i].programLength, 0);
    }
    EXPECT_EQ(state->textureSize, 32);
    EXPECT_EQ(state->stageCount, 1);
    EXPECT_EQ(state->currentTexture, 0);
    EXPECT_EQ(state->fullBuild, 1);
}

// MakeCurrent first writes the live textureSize and stageCount back into the current slot (0
// here), giving it size 64 and programLength 3, then loads slot 5's size and programLength;
// out-of-range indexes return false and leave currentTexture alone.
TEST(Interpreter, MakeCurrentStoresAndLoads) {
    auto state = NewTextureState();
    state->slots[5].size = 128;
    state->slots[5].programLength = 4;
    state->textureSize = 64;
    state->stageCount = 3;
    EXPECT_TRUE(MakeCurrent(*state, 5));
    EXPECT_EQ(state->slots[0].size, 64);
    EXPECT_EQ(state->slots[0].programLength, 3);
    EXPECT_EQ(state->currentTexture, 5);
    EXPECT_EQ(state->textureSize, 128);
    EXPECT_EQ(state->stageCount, 4);
    EXPECT_FALSE(MakeCurrent(*state, 256));
    EXPECT_FALSE(MakeCurrent(*state, -1));
    EXPECT_EQ(state->currentTexture, 5);
}

TEST(Interpreter, HandOverClampsToByteRangeAndKeepsTheStoredValues) {
    auto state = NewTextureState();
    // Opaque white, then ScaleColor with r = 300 (reaches it as 255) and b = -5 (as 0).
    LoadProgram(*state, 1, Program(8, 0, "t", "ClearAlfa();\nInvert();\nScaleColor(300,64,-5);\n"));
    std::string error;
    ASSERT_TRUE(BuildTextureSlot(*state, 1, error)) << error;
    const Texture& t = state->slots[1];
    EXPECT_EQ(Pixel(t, 3, 5), (std::array<int, 4>{0, 127, 255, 255}));
    EXPECT_EQ(t.program[3].params[0], 300);
    EXPECT_EQ(t.program[3].params[2], -5);
}

struct SourceCase {
    const char* name;
    int stage;       // stage of the command under test
    int stored1, stored2;
    int expect1, expect2;
};

class SourceStage : public ::testing::TestWithParam<SourceCase> {};

// Each stage before the one under test fills the layer with its own grey, so
// the stage a source number names shows in the result.
std::vector<uint8_t> BuildSourceProgram(const SourceCase& c, int p1, int p2, TextureCommand* record,
                                        int* rows = nullptr) {
    auto state = NewTextureState();
    std::string stages;
    // Each stage i below the stage under test is an LGradient with all six parameters i * 60, so
    // stages 1, 2 and 3 are greys 60, 120 and 180.
    for (int i = 1; i < c.stage; ++i) {
        const std::string g = std::to_string(i * 60);
        stages += "LGradient(" + g + "," + g + "," + g + "," + g + "," + g + "," + g + ");\n";
    }
    const int row = FindCommandByName(c.name);
    const auto& desc = CommandCatalogue()[row];
    stages += std::string(c.name) + "(" + std::to_string(p1);
    // Parameters after the second are 128, except the fifth, which is 0: a five-parameter Mixer at
    // stage 4 becomes Mixer(p1,p2,128,128,0).
    for (int i = 1; i < desc.paramCount; ++i) stages += "," + std::to_string(i == 1 ? p2 : (i == 4 ? 0 : 128));
    stages += ");\n";
    LoadProgram(*state, 2, Program(4, 0, "m", stages));
    std::string error;
    EXPECT_TRUE(BuildTextureSlot(*state, 2, error)) << error;
    if (record) *record = state->slots[2].program[c.stage];
    if (rows) std::copy(state->parameterRows, state->parameterRows + 8, rows);
    return state->slots[2].pixels;
}

TEST_P(SourceStage, IsClampedForTheKernelAndTheRecordKeepsTheStoredValue) {
    const SourceCase& c = GetParam();
    TextureCommand rec;
    int rows[8] = {};
    const std::vector<uint8_t> stored = BuildSourceProgram(c, c.stored1, c.stored2, &rec, rows);
    // The parameter rows show the numbers the command received.
    EXPECT_EQ(rows[1], c.expect1);
    EXPECT_EQ(rows[2], c.expect2);
    EXPECT_EQ(rec.command, FindCommandByName(c.name));
    EXPECT_EQ(rec.params[0], c.stored1);
    EXPECT_EQ(rec.params[1], c.stored2);
    // The kernel saw the clamped numbers: the same image as with them stored.
    EXPECT_EQ(stored, BuildSourceProgram(c, c.expect1, c.expect2, nullptr));
}

TEST(Interpreter, MixerSourceNamesTheStageItsNumberClampsTo) {
    const SourceCase c{"Mixer", 4, 99, 99, 3, 3};
    // At stage 4 a source of 99 clamps to stage 3, grey 180, so the image must differ from the one
    // that names stage 2, grey 120.
    EXPECT_NE(BuildSourceProgram(c, 99, 99, nullptr), BuildSourceProgram(c, 2, 2, nullptr));
}

// Source numbers clamp to 1 .. stage - 1, or to 0 at stage 1: Mixer at stage 4 turns 99 into 3 and
// -7 into 1, and Map2dPShift at stage 3 turns 300 into 2; the second Map2dPShift parameter and
// both AddSprite ones pass unchanged.
INSTANTIATE_TEST_SUITE_P(Interpreter, SourceStage,
                         ::testing::Values(SourceCase{"Mixer", 4, 99, 99, 3, 3},
                                           SourceCase{"Mixer", 4, 2, -7, 2, 1},
                                           SourceCase{"Mixer", 1, 99, 0, 0, 0},
                                           SourceCase{"Map2dPShift", 3, 300, 128, 2, 128},
                                           SourceCase{"Map2dPShift2", 5, 0, 128, 1, 128},
                                           SourceCase{"Map2dPShift2", 1, 5, 128, 0, 128},
                                           SourceCase{"AddSprite", 2, 128, 200, 128, 200}));

TEST(Interpreter, AddSpriteStageNumberIsNotClamped) {
    auto state = NewTextureState();
    LoadProgram(*state, 2, Program(4, 0, "m", "AddSprite(1,2,99,4,5);\n"));
    std::string error;
    ASSERT_TRUE(BuildTextureSlot(*state, 2, error)) << error;
    EXPECT_EQ(state->slots[2].program[1].params[2], 99);
}

// Slot 0 starts with programLength 1 and no stages, so neither BuildTextureSlot nor a direct
// RunProgram produces pixels or locks the device texture.
TEST(Interpreter, EmptyProgramBuildsNothing) {
    auto state = NewTextureState();
    FakeTextureDevice device;
    device.CreateTexture(0, 32, gfx::USAGE_Normal);
    state->device = &device;
    std::string error;
    ASSERT_TRUE(BuildTextureSlot(*state, 0, error));
    ASSERT_TRUE(RunProgram(*state, error));  // called directly, still nothing runs
    EXPECT_TRUE(state->slots[0].pixels.empty());
    EXPECT_EQ(device.locks, 0);
    EXPECT_EQ(state->stageCount, 1);
}

// Seven commands give stageCount 8, one more than the command count, as with the default program
// of length 1; none of them draws, so all 16 x 16 x 4 bytes stay zero.
TEST(Interpreter, AnimationOnlyProgramLeavesTheTextureZero) {
    auto state = NewTextureState();
    LoadProgram(*state, 3,
                Program(16, 0, "a",
                        "SetTxBase(1,2,3,4,5,6,7);\nSetTxAmp(1,2,3,4,5,6,7);\nSetTxSpd(1,2,3,4,5,6,7);\n"
                        "SetTxFz(1,2,3,4,5,6,7);\nSinAnimP(1);\nAbsSinAnimP(1);\nCycleAnimP(1);\n"));
    std::string error;
    ASSERT_TRUE(BuildTextureSlot(*state, 3, error)) << error;
    EXPECT_EQ(state->slots[3].pixels.size(), 16u * 16 * 4);
    EXPECT_TRUE(AllBytes(state->slots[3].pixels, 0));
    EXPECT_EQ(state->stageCount, 8);
}

TEST(Interpreter, HeaderAndUnknownStagesRepeatThePreviousImage) {
    auto state = NewTextureState();
    LoadProgram(*state, 3, Program(4, 0, "a", "ClearAlfa();\n::Color();\nWhatever();\n"));
    std::string error;
    ASSERT_TRUE(BuildTextureSlot(*state, 3, error)) << error;
    // ClearAlfa's opaque black survives the header stage and the unknown stage unchanged.
    EXPECT_EQ(Pixel(state->slots[3], 1, 1), (std::array<int, 4>{0, 0, 0, 255}));
}

TEST(Interpreter, RenderTargetSlotIsBuiltButItsTextureIsNotWritten) {
    auto state = NewTextureState();
    FakeTextureDevice device;
    state->device = &device;
    LoadProgram(*state, 4, Program(8, 1, "rt", "ClearAlfa();\nInvert();\n"));
    EXPECT_EQ(device.textures[4].usage, gfx::USAGE_RenderTarget);
    std::string error;
    ASSERT_TRUE(BuildTextureSlot(*state, 4, error)) << error;
    EXPECT_TRUE(state->slots[4].pixels.empty());
    EXPECT_EQ(device.locks, 0);
    // The final image sits in layer n - 1 and its copy in layer n.
    EXPECT_TRUE(std::all_of(state->work.Layer(2), state->work.Layer(2) + 8 * 8 * 4, [](uint8_t b) { return b == 255; }));
    EXPECT_EQ(std::memcmp(state->work.Layer(2), state->work.Layer(3), 8 * 8 * 4), 0);
}

TEST(Interpreter, UploadWritesEveryStageIntoTheDeviceTexture) {
    auto state = NewTextureState();
    FakeTextureDevice device;
    state->device = &device;
    LoadProgram(*state, 6, Program(8, 0, "up", "ClearAlfa();\nInvert();\nScaleColor(0,128,64);\n"));
    ASSERT_EQ(device.textures[6].size, 8);
    std::string error;
    ASSERT_TRUE(BuildTextureSlot(*state, 6, error)) << error;
    EXPECT_EQ(device.locks, 3);
    EXPECT_EQ(device.unlocks, 3);
    const auto& tex = device.textures[6];
    // ScaleColor(0,128,64) zeroes red, keeps green at 255 and makes blue 255 * 64 / 128 = 127; the
    // fake's 44-byte pitch puts padding at byte 32 of each row.
    for (int y = 0; y < 8; ++y) {
        const uint8_t* row = tex.bits.data() + y * tex.pitch;
        EXPECT_EQ(row[0], 127);
        EXPECT_EQ(row[1], 255);
        EXPECT_EQ(row[2], 0);
        EXPECT_EQ(row[3], 255);
        EXPECT_EQ(row[8 * 4], 0) << "pitch padding stays untouched";
    }
    EXPECT_EQ(Pixel(state->slots[6], 7, 7), (std::array<int, 4>{127, 255, 0, 255}));
}

TEST(Interpreter, UploadIntoASmallerDeviceTextureCopiesTheOverlapOnly) {
    auto state = NewTextureState();
    FakeTextureDevice device;
    device.extraPitch = 0;
    device.CreateTexture(0, 4, gfx::USAGE_Normal);
    state->device = &device;
    LoadProgram(*state, 0, Program(16, 0, "x", "ClearAlfa();\n"));
    // LoadProgram resized slot 0 to 16, so shrinking it back means the upload must clip to the 4 x
    // 4 overlap and not write past the device buffer.
    device.CreateTexture(0, 4, gfx::USAGE_Normal);  // as if the device kept the old size
    std::string error;
    ASSERT_TRUE(BuildTextureSlot(*state, 0, error)) << error;
    const auto& bits = device.textures[0].bits;
    ASSERT_EQ(bits.size(), 4u * 4 * 4);
    for (size_t i = 0; i < bits.size(); ++i) EXPECT_EQ(bits[i], i % 4 == 3 ? 255 : 0) << i;
}

TEST(Interpreter, OversizePrograms) {
    std::string error;
    // Per the layer comments, the layer count is the third argument plus one. At 4 bytes a pixel,
    // a 1024 layer is 4 MiB and a 512 layer is 1 MiB. 88 MiB passes and 92 fails at 1024; 91
    // passes and 92 fails at 512. Sizes 0, 1025 and -32 and a third argument of 256 are rejected
    // outright.
    EXPECT_TRUE(CheckProgramFits(0, 1024, 21, error));   // 22 layers
    EXPECT_FALSE(CheckProgramFits(0, 1024, 22, error));  // 23 layers
    EXPECT_TRUE(CheckProgramFits(0, 512, 90, error));
    EXPECT_FALSE(CheckProgramFits(0, 512, 91, error));
    EXPECT_TRUE(CheckProgramFits(0, 256, 255, error));
    EXPECT_FALSE(CheckProgramFits(0, 0, 2, error));
    EXPECT_FALSE(CheckProgramFits(0, 1025, 2, error));
    EXPECT_FALSE(CheckProgramFits(0, -32, 2, error));
    EXPECT_FALSE(CheckProgramFits(0, 32, 256, error));

    auto state = NewTextureState();
    std::string stages;
    for (int i = 0; i < 30; ++i) stages += "Empty();\n";
    // Thirty stages at size 1024 are well past the 22 layers that fit, so the build fails with a
    // message naming the slot and leaves no pixels.
    LoadProgram(*state, 12, Program(1024, 0, "big", stages));
    EXPECT_FALSE(BuildTextureSlot(*state, 12, error));
    EXPECT_NE(error.find("texture slot 12"), std::string::npos) << error;
    EXPECT_TRUE(state->slots[12].pixels.empty());

    LoadProgram(*state, 13, Program(5000, 0, "huge", "Empty();\n"));
    EXPECT_FALSE(BuildTextureSlot(*state, 13, error));
    EXPECT_NE(error.find("texture slot 13"), std::string::npos) << error;
}

TEST(Interpreter, RunCommandWithoutPreparedLayersDoesNothing) {
    auto state = NewTextureState();
    // Before PrepareLayers there are no layers; afterwards, out-of-range rows, header rows and the
    // "end" row must all be accepted without crashing.
    RunCommand(*state, 42);  // no layers yet: must not touch memory
    EXPECT_TRUE(state->work.layers.empty());
    std::string error;
    ASSERT_TRUE(PrepareLayers(*state, error));
    for (int k : {-1, 0, 10, 61, 62, 1000}) RunCommand(*state, k);
}

TEST(Interpreter, WorkAreaSharesTheStateRandomUnlessPointedElsewhere) {
    auto state = NewTextureState();
    std::string error;
    ASSERT_TRUE(PrepareLayers(*state, error));
    // PrepareLayers points the work area at the state's RandomState, and a second call keeps a
    // pointer that was redirected elsewhere.
    EXPECT_EQ(state->work.random, &state->random);
    RandomState shared;
    state->work.random = &shared;
    ASSERT_TRUE(PrepareLayers(*state, error));
    EXPECT_EQ(state->work.random, &shared);
}

}  // namespace

/*
 * Tests seeking, position, duration and output volume on a module that plays eight notes. The
 * fixture writes it to a fresh temporary directory, starts the player on the SDL dummy driver and
 * loads it. Teardown shuts the player down and deletes the directory.
 */
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>

#include "platform/audio/module_player.h"
#include "tests/audio/audio_test_util.h"

using namespace audiotest;

namespace {

// Eight rows of sine, each a tenth of a second or so: long enough to seek in.
class ModulePositionTest : public testing::Test {
protected:
    void SetUp() override {
        char pattern[] = "/tmp/tessaravine-position-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        dir_ = pattern;
        it::Module m = SineModule();
        // Notes on rows 0, 4, ..., 28 of channel 0.
        for (int row = 0; row < 8; ++row) it::At(m.patterns[0], row * 4, 0) = Note(60);
        const std::vector<uint8_t> bytes = it::WriteModule(m);
        const std::string path = dir_ + "/eight.it";
        std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), bytes.size());
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        std::string message;
        ASSERT_TRUE(InitModulePlayer(player, message)) << message;
        handle = LoadModule(player, path);
        ASSERT_NE(handle, 0u);
    }
    void TearDown() override {
        ShutdownModulePlayer(player);
        std::filesystem::remove_all(dir_);
    }
    std::string dir_;
    ModulePlayer player;
    MusicHandle handle = 0;
};

TEST_F(ModulePositionTest, SeekMovesTheModuleAndStaysInsideIt) {
    const double length = ModuleDuration(player, handle);
    ASSERT_GT(length, 0.5);
    EXPECT_DOUBLE_EQ(ModulePosition(player, handle), 0.0);
    ASSERT_TRUE(SetModulePosition(player, handle, length / 2));
    EXPECT_NEAR(ModulePosition(player, handle), length / 2, 0.2);  // rows are the seek's grain
    EXPECT_EQ(IsActive(player, handle), kActiveStopped);               // seeking does not start it
    // Seeking past the end must leave the position within the length, and seeking before the start
    // must give 0.
    SetModulePosition(player, handle, length * 10);
    EXPECT_LE(ModulePosition(player, handle), length);
    SetModulePosition(player, handle, -5.0);
    EXPECT_DOUBLE_EQ(ModulePosition(player, handle), 0.0);
}

TEST_F(ModulePositionTest, UnknownHandlesAnswerZero) {
    EXPECT_DOUBLE_EQ(ModuleDuration(player, 0), 0.0);
    // handle + 100 was never issued.
    EXPECT_DOUBLE_EQ(ModulePosition(player, handle + 100), 0.0);
    EXPECT_FALSE(SetModulePosition(player, handle + 100, 1.0));
}

TEST_F(ModulePositionTest, VolumeIsClamped) {
    for (float v : {-1.0f, 0.5f, 3.0f}) {
        SetOutputVolume(player, v);
        // Clamped to [0, 1]: -1 gives 0, 0.5 stays, and 3 gives 1.
        EXPECT_EQ(player.volume, v < 0 ? 0.0f : v > 1 ? 1.0f : v) << v;
    }
}

}  // namespace

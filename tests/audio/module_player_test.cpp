/*
 * Exercises the module player's life cycle on small IT files. Loading gives a handle, and Play,
 * Pause, Stop and FreeModule move it between the IsActive states. Unknown handles fail with no
 * effect, each load gets its own handle, and an unusable driver falls back to silent output.
 * Timing still works when no output was ever opened, and a failed load is reported once on stderr.
 * Files go into a scratch directory shared across tests, and the fixture forces the SDL dummy
 * driver.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <thread>

#include "platform/audio/module_player.h"
#include "tests/audio/audio_test_util.h"
#include "tests/temp_directory.h"

using namespace audiotest;

namespace {

const TempDirectory& Scratch() {
    // A function-local static, so the directory is made on first use and shared by every test
    // until the program exits.
    static TempDirectory dir("module_player");
    return dir;
}

std::string WriteTemp(const std::string& name, const std::vector<uint8_t>& bytes) {
    std::string path = Scratch().Slash() + name;
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    return path;
}

// About a third of a second of sine.
std::string ShortModule() {
    it::Module m = SineModule();
    m.initialSpeed = 1;
    m.initialTempo = 250;
    it::At(m.patterns[0], 0, 0) = Note(60);
    // Each call overwrites the same short.it.
    return WriteTemp("short.it", it::WriteModule(m));
}

bool WaitUntilInactive(ModulePlayer& player, MusicHandle h) {
    // Polls every 10 ms, at most 500 times (about 5 s), so a player that never stops fails the
    // test instead of hanging it.
    for (int i = 0; i < 500; ++i) {
        if (IsActive(player, h) == kActiveStopped) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return false;
}

class ModulePlayerTest : public testing::Test {
protected:
    void SetUp() override {
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        std::string message;
        ASSERT_TRUE(InitModulePlayer(player, message)) << message;
    }
    void TearDown() override { ShutdownModulePlayer(player); }
    ModulePlayer player;
};

TEST_F(ModulePlayerTest, ModulePlaysToItsEndAndTurnsInactive) {
    MusicHandle h = LoadModule(player, ShortModule());
    ASSERT_NE(h, 0u);
    EXPECT_EQ(IsActive(player, h), kActiveStopped);  // loaded, not yet playing
    EXPECT_TRUE(SetReverb(player, h, 0.0f, -16.0f, 1600.0f, 0.25f));
    EXPECT_TRUE(Play(player, h, true));
    EXPECT_EQ(IsActive(player, h), kActivePlaying);
    EXPECT_TRUE(WaitUntilInactive(player, h));
    // Restart plays it again from the beginning.
    EXPECT_TRUE(Play(player, h, true));
    EXPECT_EQ(IsActive(player, h), kActivePlaying);
    EXPECT_TRUE(WaitUntilInactive(player, h));
}

TEST_F(ModulePlayerTest, PauseKeepsTheModuleActiveUntilResumed) {
    MusicHandle h = LoadModule(player, ShortModule());
    Play(player, h, true);
    EXPECT_TRUE(Pause(player, h));
    EXPECT_EQ(IsActive(player, h), kActivePaused);
    // The pause outlasts the whole module, and it must still be paused, so a paused module does
    // not advance.
    std::this_thread::sleep_for(std::chrono::milliseconds(600));  // longer than the whole module
    EXPECT_EQ(IsActive(player, h), kActivePaused);
    EXPECT_TRUE(Play(player, h, false));
    EXPECT_EQ(IsActive(player, h), kActivePlaying);
    EXPECT_TRUE(WaitUntilInactive(player, h));
}

TEST_F(ModulePlayerTest, StopMakesInactiveAndFreeForgetsTheHandle) {
    MusicHandle h = LoadModule(player, ShortModule());
    Play(player, h, true);
    EXPECT_TRUE(Stop(player, h));
    EXPECT_EQ(IsActive(player, h), kActiveStopped);
    EXPECT_TRUE(FreeModule(player, h));
    // After FreeModule the handle is unknown, so every call on it fails.
    EXPECT_FALSE(Play(player, h, true));
    EXPECT_EQ(IsActive(player, h), kActiveStopped);
    EXPECT_FALSE(FreeModule(player, h));
}

TEST_F(ModulePlayerTest, UnloadableFilesGiveHandleZeroAndCallsOnItFailQuietly) {
    std::vector<uint8_t> junk(1000);
    // Bytes filled as i*37+11 do not form a module.
    for (size_t i = 0; i < junk.size(); ++i) junk[i] = static_cast<uint8_t>(i * 37 + 11);
    EXPECT_EQ(LoadModule(player, WriteTemp("junk.it", junk)), 0u);
    EXPECT_EQ(LoadModule(player, WriteTemp("empty.it", {})), 0u);
    EXPECT_EQ(LoadModule(player, Scratch().Slash() + "no such file.it"), 0u);
    // Handle 0 and a handle that was never issued.
    for (MusicHandle h : {0u, 12345u}) {
        EXPECT_FALSE(SetReverb(player, h, 0.0f, -16.0f, 1600.0f, 0.25f));
        EXPECT_FALSE(Play(player, h, true));
        EXPECT_FALSE(Pause(player, h));
        EXPECT_FALSE(Stop(player, h));
        EXPECT_EQ(IsActive(player, h), kActiveStopped);
        EXPECT_FALSE(FreeModule(player, h));
    }
}

TEST_F(ModulePlayerTest, EveryLoadGivesANewHandleAndOldOnesStayUsable) {
    std::string path = ShortModule();
    // The same path loaded twice.
    MusicHandle a = LoadModule(player, path), b = LoadModule(player, path);
    EXPECT_NE(a, 0u);
    EXPECT_NE(b, 0u);
    EXPECT_NE(a, b);
    Play(player, a, true);
    Stop(player, a);
    Play(player, b, true);
    // Stopping a leaves b free to play.
    EXPECT_EQ(IsActive(player, a), kActiveStopped);
    EXPECT_EQ(IsActive(player, b), kActivePlaying);
}

TEST(ModulePlayerFallback, UnusableDriverFallsBackToSilentOutput) {
    // A driver name that does not exist; init must still succeed in silent mode.
    setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
    ModulePlayer player;
    std::string message;
    ASSERT_TRUE(InitModulePlayer(player, message)) << message;
    EXPECT_TRUE(player.silent);
    MusicHandle h = LoadModule(player, ShortModule());
    Play(player, h, true);
    EXPECT_TRUE(WaitUntilInactive(player, h));  // silent output still runs in real time
    ShutdownModulePlayer(player);
    // Restores the dummy driver for later tests in the same process.
    setenv("SDL_AUDIODRIVER", "dummy", 1);
}

TEST(ModulePlayerNoOutput, AModuleStillEndsAfterItsDurationWhenNoOutputOpens) {
    ModulePlayer player;  // never initialised: no device, not even the silent one
    MusicHandle h = LoadModule(player, ShortModule());
    ASSERT_NE(h, 0u);
    EXPECT_TRUE(Play(player, h, true));
    EXPECT_EQ(IsActive(player, h), kActivePlaying);
    EXPECT_TRUE(Pause(player, h));
    std::this_thread::sleep_for(std::chrono::milliseconds(600));  // longer than the module
    EXPECT_EQ(IsActive(player, h), kActivePaused);
    EXPECT_TRUE(Play(player, h, false));
    EXPECT_EQ(IsActive(player, h), kActivePlaying);
    EXPECT_TRUE(WaitUntilInactive(player, h));
    // A restart here also plays the full duration before the player turns inactive.
    EXPECT_TRUE(Play(player, h, true));  // a restart plays the whole length again
    EXPECT_EQ(IsActive(player, h), kActivePlaying);
    EXPECT_TRUE(WaitUntilInactive(player, h));
}

TEST_F(ModulePlayerTest, AFileThatDoesNotLoadIsNamedOnceOnStderrWithTheReason) {
    std::vector<uint8_t> junk(1000, 0x41);
    const std::string junkPath = WriteTemp("named junk.it", junk);
    const std::string missing = Scratch().Slash() + "absent.it";
    testing::internal::CaptureStderr();
    EXPECT_EQ(LoadModule(player, junkPath), 0u);
    EXPECT_EQ(LoadModule(player, junkPath), 0u);
    EXPECT_EQ(LoadModule(player, missing), 0u);
    EXPECT_EQ(LoadModule(player, missing), 0u);
    const std::string said = testing::internal::GetCapturedStderr();
    auto count = [&](const std::string& what) {
        size_t n = 0;
        // Advancing one past each match counts every occurrence.
        for (size_t at = said.find(what); at != std::string::npos; at = said.find(what, at + 1)) ++n;
        return n;
    };
    EXPECT_EQ(count(junkPath + ": module not loaded: "), 1u) << said;
    EXPECT_EQ(count(missing + ": module not loaded: cannot read the file"), 1u) << said;
    // Exactly two lines, one for each path, although each path was loaded twice.
    EXPECT_EQ(count("\n"), 2u) << said;  // one line each
}

}  // namespace

// "msc texture PACK --all": the shipped pack built on one thread with the scalar
// kernels and on the threads with the fast ones ("RenderScene" drawn by the
// offscreen device) gives the same slots; a slot that fails fails the run; bad
// options are refused.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>

#include "content/pack_writer.h"
#include "render/engine_state.h"
#include "tests/temp_directory.h"
#include "texture/catalogue.h"
#include "texture/interpreter.h"

namespace fs = std::filesystem;

namespace {

// A scratch directory whose Read returns a file's whole contents; when the file cannot be opened
// the stream is at end at once, so the result is an empty string.
struct ScratchDir : TempDirectory {
    ScratchDir() : TempDirectory("msc-texture-all") {}
    std::string Read(const std::string& name) const {
        std::ifstream f(path / name, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(f), {});
    }
};

// Runs msc with `arguments` in `dir`; stdout and stderr go to files there.
int RunMsc(const ScratchDir& dir, const std::string& arguments) {
    // Changing into the directory makes relative arguments such as "data.msc" and "-o images", and
    // the two output files, resolve inside it.
    const std::string command = "cd '" + dir.path.string() + "' && SDL_VIDEODRIVER=offscreen '" + BIN_DIR +
                                "/msc' " + arguments + " >stdout.txt 2>stderr.txt";
    const int status = std::system(command.c_str());
    // Returns the process's own exit code, or -1 when it did not exit normally, for example when a
    // signal killed it.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(MscTextureAll, TimedBuildsOfTheShippedPackAgree) {
    ScratchDir dir;
    ASSERT_FALSE(dir.path.empty());
    const std::string pack = std::string(BIN_DIR) + "/data.msc";
    // Shows stderr on failure so that the tool's message appears in the test log.
    ASSERT_EQ(RunMsc(dir, "texture '" + pack + "' --all --time -o images"), 0) << dir.Read("stderr.txt");
    const std::string out = dir.Read("stdout.txt");
    EXPECT_NE(out.find("1 thread, scalar kernels: "), std::string::npos) << out;
    EXPECT_NE(out.find("ratio: "), std::string::npos) << out;
    EXPECT_NE(out.find("every slot identical"), std::string::npos) << out;
    EXPECT_TRUE(fs::exists(dir.path / "images" / "slot010.png"));
    EXPECT_TRUE(fs::exists(dir.path / "images" / "slot249.png"));  // drawn by "RenderScene"
    EXPECT_FALSE(fs::exists(dir.path / "images" / "slot006.png"));  // no program
}

// Slot 1 builds; slot 2 (1024 px, 22 stages) needs more layers than there are,
// so its build fails.
void WritePackWithFailingSlot(const fs::path& file) {
    auto e = std::make_unique<EngineState>();
    InitTextureSlots(e->textures);
    const struct {
        int slot, size, stages;
    } slots[] = {{1, 32, 1}, {2, 1024, 22}};
    for (const auto& s : slots) {
        Texture& t = e->textures.slots[s.slot];
        t.size = s.size;
        // One more than the stage count, because stages start at program[1].
        t.programLength = s.stages + 1;
        for (int i = 1; i <= s.stages; ++i) {
            t.program[i].command = FindCommandByName("ChessField");
            t.program[i].params[0] = t.program[i].params[1] = 4;
        }
    }
    std::string pack, error;
    ASSERT_TRUE(WritePack(*e, PackWriteOptions{}, pack, error)) << error;
    std::ofstream(file, std::ios::binary) << pack;
}

TEST(MscTextureAll, AFailedSlotFailsTheRun) {
    // The same failure must appear whether the run uses the default path, the scalar kernels or
    // the timed comparison.
    for (const std::string options : {"", " --scalar", " --time"}) {
        ScratchDir dir;
        WritePackWithFailingSlot(dir.path / "data.msc");
        fs::copy_file(fs::path(BIN_DIR) / "micra.wbmp", dir.path / "micra.wbmp");
        // The failed slot must make the exit status exactly 1, not merely nonzero.
        EXPECT_EQ(RunMsc(dir, "texture data.msc --all -o images" + options), 1) << options;
        const std::string err = dir.Read("stderr.txt");
        EXPECT_NE(err.find("texture slot 2: 22 stages at size 1024"), std::string::npos) << options << "\n" << err;
        // The summary counts the two slots that have programs.
        EXPECT_NE(err.find("data.msc: 1 of 2 texture slots failed"), std::string::npos) << options << "\n" << err;
        EXPECT_TRUE(fs::exists(dir.path / "images" / "slot001.png")) << options;  // what was built is still written
    }
}

TEST(MscTextureAll, BadOptionsAreRefused) {
    const std::string pack = "'" + std::string(BIN_DIR) + "/data.msc'";
    // Each case pairs a command line with text that must appear somewhere in stderr, so a message
    // may be a prefix of a longer line, as with "--threads wants a number".
    const struct {
        std::string arguments;
        std::string message;
    } cases[] = {
        {"texture " + pack + " --all --slot 3", "--all and --slot exclude each other"},
        {"texture " + pack + " --all --threads 0", "--threads wants a number from 1 to 256, got \"0\""},
        {"texture " + pack + " --all --threads two", "--threads wants a number"},
        {"texture " + pack + " --slot 3 --time -o x.png", "--threads, --scalar and --time go with PACK --all"},
        {"texture missing.msc --all", "missing.msc: cannot open the pack"},
        {"render " + pack + " --scene 0 --threads -1 -o x.png", "--threads wants a number"},
    };
    for (const auto& c : cases) {
        ScratchDir dir;
        // Any nonzero status counts as refusal; only the message tells the cases apart.
        EXPECT_NE(RunMsc(dir, c.arguments), 0) << c.arguments;
        EXPECT_NE(dir.Read("stderr.txt").find(c.message), std::string::npos) << c.arguments << "\n"
                                                                           << dir.Read("stderr.txt");
    }
}

}  // namespace

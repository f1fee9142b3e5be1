/*
 * Runs the built msc music convert as a shell command on IT modules written into a fresh temporary
 * folder. SetUp makes the folder and TearDown removes it. Write puts input files there, and Run
 * captures the tool's stderr in `said` and returns its exit code. A good conversion must equal
 * mo3::WriteModule of the same module byte for byte. Each refusal must name the file and the
 * reason, with code 1 for a bad input and 2 for bad usage, and leave no output file.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "assets/music/mo3_writer.h"
#include "tests/audio/audio_test_util.h"

namespace fs = std::filesystem;

namespace {

class MscMusicConvert : public testing::Test {
protected:
    void SetUp() override {
        // mkdtemp replaces the XXXXXX in place, so the pattern must be a writable array; dir is
        // set from it only after the assertion passes.
        char pattern[] = "/tmp/msc_music_convert_XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        dir = pattern;
    }
    void TearDown() override { fs::remove_all(dir); }
    fs::path Write(const std::string& name, const std::vector<uint8_t>& bytes) {
        fs::path path = dir / name;
        std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), bytes.size());
        return path;
    }
    // Runs "msc music convert ARGS" and keeps what it said on stderr.
    int Run(const std::string& args) {
        // Stdout is discarded and stderr goes to a file in the test's folder; callers quote paths
        // themselves because names such as "song one.it" hold spaces.
        std::string command = std::string(BIN_DIR) + "/msc music convert " + args + " 2> \"" +
                              (dir / "stderr.txt").string() + "\" > /dev/null";
        int status = std::system(command.c_str());
        std::ifstream f(dir / "stderr.txt");
        std::stringstream s;
        s << f.rdbuf();
        said = s.str();
        // A run killed by a signal gives -1, which matches no expected code.
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    fs::path dir;
    std::string said;
};

TEST_F(MscMusicConvert, WritesTheMo3OfAnItFile) {
    it::Module m = audiotest::SineModule();
    it::At(m.patterns[0], 0, 0) = audiotest::Note(60);
    fs::path in = Write("song one.it", it::WriteModule(m));
    ASSERT_EQ(Run("\"" + in.string() + "\" -o \"" + (dir / "song one.mo3").string() + "\""), 0) << said;
    std::vector<uint8_t> out;
    ASSERT_TRUE(ReadFileBytes((dir / "song one.mo3").string(), out));
    EXPECT_EQ(out, mo3::WriteModule(m));
}

TEST_F(MscMusicConvert, RefusesWithTheFileNameAndTheReason) {
    it::Module m = audiotest::SineModule();
    // Pan value 100 is put both in the module and, at offset 0x40, in its written bytes.
    m.channelPan[0] = 100;  // surround: the records have no such thing
    std::vector<uint8_t> surround = it::WriteModule(m);
    surround[0x40] = 100;
    struct Case {
        std::string args, expected;
        int code;
    };
    // Every case names the same x.mo3 as output, so the final check shows that none of the refused
    // runs left a file behind.
    const std::string out = " -o \"" + (dir / "x.mo3").string() + "\"";
    const Case cases[] = {
        {"\"" + (dir / "missing.it").string() + "\"" + out, "missing.it: cannot read the file", 1},
        {"\"" + Write("junk.it", {1, 2, 3}).string() + "\"" + out, "junk.it: cannot convert: the file is not", 1},
        {"\"" + Write("surround.it", surround).string() + "\"" + out, "surround.it: cannot convert: the module has a",
         1},
        {"\"" + Write("alone.it", surround).string() + "\"", "usage: msc music convert", 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args);
        EXPECT_EQ(Run(c.args), c.code);
        EXPECT_NE(said.find(c.expected), std::string::npos) << said;
    }
    EXPECT_FALSE(fs::exists(dir / "x.mo3"));
}

}  // namespace

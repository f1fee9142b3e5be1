// msc's help and names: every subcommand answers --help with its usage and a
// line for each option its usage names; --version; an output of the wrong kind
// is refused before any work; msc view without a display says so and stops.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <regex>
#include <string>

#include "tests/temp_directory.h"
#include "tools/msc_help.h"

namespace {

struct MscRun {
    int code = -1;
    std::string out, err;
};

MscRun Msc(const std::string& arguments, const std::string& environment = "") {
    TempDirectory dir("msc-help");
    const std::string command = environment + " '" + std::string(BIN_DIR) + "/msc' " + arguments + " >'" + dir.Slash() +
                                "out' 2>'" + dir.Slash() + "err'";
    const int status = std::system(command.c_str());
    auto read = [&](const char* name) {
        std::ifstream f(dir.path / name);
        return std::string(std::istreambuf_iterator<char>(f), {});
    };
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, read("out"), read("err")};
}

TEST(MscHelp, EverySubcommandDescribesEachOptionOfItsUsage) {
    for (const SubcommandHelp& help : SubcommandHelps()) {
        SCOPED_TRACE(help.name);
        const MscRun run = Msc(std::string(help.name) + " --help");
        EXPECT_EQ(run.code, 0);
        EXPECT_EQ(run.out.rfind("msc " + std::string(help.name) + ": " + help.purpose + "\n", 0), 0u) << run.out;
        for (const char* usage : help.usage) {
            EXPECT_NE(run.out.find(std::string("usage: msc ") + usage), std::string::npos) << usage;
            const std::string line = usage;
            const std::regex option(R"((--?[a-z][a-z-]*))");
            for (std::sregex_iterator it(line.begin(), line.end(), option), end; it != end; ++it) {
                const std::string name = (*it)[1];
                const std::regex described("\n  " + name + R"(( \S+)?  +\S)");
                EXPECT_TRUE(std::regex_search(run.out, described)) << name << " has no line of its own:\n" << run.out;
            }
        }
    }
}

TEST(MscHelp, MainHelpSaysWhatEachSubcommandIsForAndVersionIsKnown) {
    const MscRun help = Msc("--help");
    EXPECT_EQ(help.code, 0);
    for (const SubcommandHelp& h : SubcommandHelps())
        EXPECT_NE(help.out.find(std::string(h.name) + " "), std::string::npos) << h.name;
    const MscRun version = Msc("--version");
    EXPECT_EQ(version.code, 0);
    EXPECT_EQ(version.out, std::string("msc ") + MscVersion() + "\n");
}

TEST(MscHelp, AnOutputOfAnotherKindIsRefusedWithWhatIsWritten) {
    const struct {
        const char* arguments;
        const char* message;
    } cases[] = {
        {"record p.msc --scene 1 --seconds 1 -o x.mkv",
         "msc record: cannot write x.mkv: msc record writes .mp4 files only\n"},
        {"music render a.it -o x.flac",
         "msc music render: cannot write x.flac: msc music render writes .wav files only\n"},
        {"render p.msc --scene 1 -o x.jpg", "msc render: cannot write x.jpg: msc render writes .png files only\n"},
        {"mesh p.msc --scene 1 --object 0 -o x.stl", "msc mesh: cannot write x.stl: msc mesh writes .obj files only\n"},
    };
    for (const auto& c : cases) {
        const MscRun run = Msc(c.arguments);
        EXPECT_EQ(run.code, 2) << c.arguments;
        EXPECT_EQ(run.err, c.message);
    }
}

// msc view asks SDL, as the player does, whether a window would be seen, whatever
// DISPLAY says: without a display it says so in one line; a driver asked for by
// name is used (Windows has no DISPLAY at all), so the view goes on to its pack.
TEST(MscHelp, ViewAsksSdlWhetherAWindowCanShow) {
    const std::string missing = std::string(BIN_DIR) + "/no-such-pack.msc";
    // A runtime directory without a compositor's socket, as a session without a display has.
    const std::string quiet = std::string("XDG_RUNTIME_DIR='") + BIN_DIR + "'";
    const MscRun none = Msc(std::string("view '") + BIN_DIR + "/data.msc'",
                            "env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER " + quiet);
    EXPECT_EQ(none.code, 1);
    EXPECT_EQ(none.err, "msc view: no display could be opened (DISPLAY is not set)\n");
    const MscRun asked =
        Msc("view '" + missing + "'", "env -u DISPLAY -u WAYLAND_DISPLAY SDL_VIDEODRIVER=offscreen " + quiet);
    EXPECT_EQ(asked.code, 1);
    EXPECT_EQ(asked.err.find("display"), std::string::npos) << asked.err;
    EXPECT_EQ(asked.err.rfind("msc view: " + missing, 0), 0u) << asked.err;
}

}  // namespace

/*
 * Checks command-line parsing for the player by table: each argument list must give Run, Exit or
 * Usage, must set the frame rate when it runs, and must leave text that contains a given piece.
 * ProgramName is also checked on its own, reducing an invoked path to its last component whichever
 * slash separates it.
 */
#include "app/player_options.h"

#include <gtest/gtest.h>

#include <utility>

namespace {

// With Run the text is not used; fps -1 is what an options object holds when no --fps is given.
struct OptionCase {
    std::vector<std::string> args;
    OptionsResult result;
    int fps;         // when Run
    const char* in;  // a piece of the text
};

TEST(PlayerOptions, Table) {
    // Rejected values cover a negative rate, a word, trailing letters, an empty value and a number
    // too large to fit. A missing value, an unknown option and a bare file name also give Usage.
    const OptionCase cases[] = {
        {{}, OptionsResult::Run, -1, ""},
        {{"--fps", "0"}, OptionsResult::Run, 0, ""},
        {{"--fps", "30"}, OptionsResult::Run, 30, ""},
        {{"--fps=144"}, OptionsResult::Run, 144, ""},
        {{"--help"}, OptionsResult::Exit, -1, "usage: player-it"},
        {{"--version"}, OptionsResult::Exit, -1, "Tessaravine "},
        {{"--fps", "-1"}, OptionsResult::Usage, -1, "--fps"},
        {{"--fps", "fast"}, OptionsResult::Usage, -1, "\"fast\""},
        {{"--fps", "12x"}, OptionsResult::Usage, -1, "--fps"},
        {{"--fps", ""}, OptionsResult::Usage, -1, "--fps"},
        {{"--fps", "99999999999999999999"}, OptionsResult::Usage, -1, "--fps"},
        {{"--fps"}, OptionsResult::Usage, -1, "needs a number"},
        {{"--loud"}, OptionsResult::Usage, -1, "unknown option \"--loud\""},
        {{"music.it"}, OptionsResult::Usage, -1, "usage: player-it"},
    };
    for (const OptionCase& c : cases) {
        // Fresh options and text for each row, so nothing is carried over from an earlier case.
        PlayerOptions options;
        std::string text;
        EXPECT_EQ(ParsePlayerOptions(c.args, "player-it", options, text), c.result) << testing::PrintToString(c.args);
        // The rate is only compared for Run, since Exit and Usage leave it unspecified.
        if (c.result == OptionsResult::Run) EXPECT_EQ(options.framesPerSecond, c.fps);
        // An empty piece is found at position 0 of any text, so rows with "" only check the result
        // and rate.
        EXPECT_NE(text.find(c.in), std::string::npos) << text;
    }
}

// Usage lines name the program as it was called, without its directories,
// whichever slash the system separates them with.
TEST(PlayerOptions, ProgramNameLeavesOutTheDirectories) {
    const std::pair<const char*, const char*> cases[] = {
        {"player-it", "player-it"},
        {"./build/bin/player-it", "player-it"},
        {"C:\\Program Files\\Tessaravine\\player-it.exe", "player-it.exe"},
        {"Z:\\work/bin\\player-mo3.exe", "player-mo3.exe"},
        {"", "player"},
        {"dir/", "player"},
    };
    for (const auto& [path, name] : cases) EXPECT_EQ(ProgramName(path), name) << path;
}

}  // namespace

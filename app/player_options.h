#pragma once
// The player's command line: --fps N, --help, --version. Without options the
// player paces its frames to the display.
#include <string>
#include <vector>

struct PlayerOptions {
    int framesPerSecond = -1;  // -1: the display's refresh rate; 0: back to back
};

enum class OptionsResult { Run, Exit, Usage };

// Run: start the player with `options`. Exit: `text` is the help or version, for
// stdout, exit code 0. Usage: `text` says what is wrong, for stderr, exit code 2.
OptionsResult ParsePlayerOptions(const std::vector<std::string>& args, const std::string& program,
                                 PlayerOptions& options, std::string& text);

// The program's name as its usage shows it: `path` without its directories
// (either slash separates them); "player" when there is none.
std::string ProgramName(const std::string& path);

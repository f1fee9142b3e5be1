/*
 * Turns the command-line words into PlayerOptions. When the parser asks for it, the help or usage
 * text is shown and the program exits; otherwise the player runs with the module extension fixed
 * at build time.
 */
#include <string>
#include <vector>

#include "app/player_app.h"
#include "app/player_options.h"
#include "platform/command_line_text.h"
#include "platform/program_arguments.h"

#ifndef MODULE_EXTENSION
#define MODULE_EXTENSION ".it"
#endif

int main(int argc, char** argv) {
    const std::vector<std::string> words = ProgramArguments(argc, argv);
    // The first word is the program itself, so the options start after it; an empty word list
    // gives empty arguments.
    const std::vector<std::string> args(words.begin() + (words.empty() ? 0 : 1), words.end());
    const std::string program = ProgramName(words.empty() ? "" : words[0]);
    PlayerOptions options;
    std::string text;
    switch (ParsePlayerOptions(args, program, options, text)) {
        case OptionsResult::Exit: ShowCommandLineText("Tessaravine", text, false); return 0;
        // Text from an Exit result ends the program with status 0, and a usage error ends it with
        // 2.
        case OptionsResult::Usage: ShowCommandLineText("Tessaravine", text, true); return 2;
        case OptionsResult::Run: break;
    }
    return RunPlayer(MODULE_EXTENSION, options);
}

#include <cstdio>
#include <string>
#include <vector>

#include "app/player_app.h"
#include "app/player_options.h"

#ifndef MODULE_EXTENSION
#define MODULE_EXTENSION ".it"
#endif

int main(int argc, char** argv) {
    const std::vector<std::string> args(argv + (argc > 0 ? 1 : 0), argv + argc);
    std::string program = argc > 0 && argv[0] ? argv[0] : "player";
    program = program.substr(program.find_last_of('/') + 1);
    PlayerOptions options;
    std::string text;
    switch (ParsePlayerOptions(args, program, options, text)) {
        case OptionsResult::Exit: std::fputs(text.c_str(), stdout); return 0;
        case OptionsResult::Usage: std::fputs(text.c_str(), stderr); return 2;
        case OptionsResult::Run: break;
    }
    return RunPlayer(MODULE_EXTENSION, options);
}

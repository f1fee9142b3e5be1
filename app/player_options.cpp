/*
 * Parses the player's arguments from left to right into PlayerOptions and stops at the first help,
 * version or bad option, handing back the text to print with the result. The --fps number may come
 * as the next argument or after "=", and ParseFps validates it either way. ProgramName supplies
 * the name that the usage and error texts show.
 */
#include "app/player_options.h"

#include <cerrno>
#include <cstdlib>

#ifndef TESSARAVINE_VERSION
// A build that defines no version reports itself as "Tessaravine 0".
#define TESSARAVINE_VERSION "0"
#endif

namespace {

constexpr int kMaxFramesPerSecond = 1000;

std::string Usage(const std::string& program) { return "usage: " + program + " [--fps N] [--help] [--version]"; }

std::string Help(const std::string& program) {
    return Usage(program) +
           "\n"
           "Tessaravine: a music-disk player whose interface is a real-time 3D scene.\n"
           "It reads data.msc, micra.wbmp and music/ from its own directory.\n"
           "\n"
           "  --fps N      draw at most N frames per second (0: as fast as possible;\n"
           "               default: in step with the display)\n"
           "  --help       show this text and exit\n"
           "  --version    show the version and exit\n"
           "\n"
           "Keys: Tab switches playlist and player, Space pauses, the arrows change track,\n"
           "+ and - (or the mouse wheel) change the volume, Esc quits.\n";
}

bool ParseFps(const std::string& text, int& fps) {
    // Requiring a leading digit rejects a sign, a space or an empty value before strtol, which
    // would otherwise accept "-5" or " 5"; so -1 can only come from the default.
    if (text.empty() || text[0] < '0' || text[0] > '9') return false;
    char* end = nullptr;
    errno = 0;
    const long value = std::strtol(text.c_str(), &end, 10);
    // errno catches overflow of long and *end catches trailing text such as "60x"; "1000" passes
    // while "1001" fails.
    if (errno != 0 || *end != '\0' || value > kMaxFramesPerSecond) return false;
    fps = static_cast<int>(value);
    return true;
}

}  // namespace

OptionsResult ParsePlayerOptions(const std::vector<std::string>& args, const std::string& program,
                                 PlayerOptions& options, std::string& text) {
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        if (a == "--help" || a == "-h") {
            text = Help(program);
            return OptionsResult::Exit;
        }
        if (a == "--version") {
            text = std::string("Tessaravine ") + TESSARAVINE_VERSION + "\n";
            return OptionsResult::Exit;
        }
        std::string value;
        // A bare --fps always takes the next argument as its value, so "--fps --help" reports
        // "--help" as a bad number rather than showing help.
        if (a == "--fps" && i + 1 < args.size()) value = args[++i];
        else if (a.rfind("--fps=", 0) == 0) value = a.substr(6);
        else if (a == "--fps") {
            text = program + ": --fps needs a number of frames per second\n" + Usage(program) + "\n";
            return OptionsResult::Usage;
        } else {
            text = program + ": unknown option \"" + a + "\"\n" + Usage(program) + "\n";
            return OptionsResult::Usage;
        }
        // ParseFps writes only on success, so a rejected value leaves the field untouched; when
        // --fps appears twice, the later value wins.
        if (!ParseFps(value, options.framesPerSecond)) {
            text = program + ": --fps takes a whole number from 0 to " + std::to_string(kMaxFramesPerSecond) +
                   ", not \"" + value + "\"\n" + Usage(program) + "\n";
            return OptionsResult::Usage;
        }
    }
    return OptionsResult::Run;
}

std::string ProgramName(const std::string& path) {
    // With no slash, find_last_of gives npos, and npos + 1 wraps to 0, so the whole path is kept;
    // "/usr/bin/tv" gives "tv", while a trailing slash gives the empty name and so "player".
    const std::string name = path.substr(path.find_last_of("/\\") + 1);
    return name.empty() ? "player" : name;
}

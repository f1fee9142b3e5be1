// msc: command-line tool for content authors. Usage: msc SUBCOMMAND [ARGS...]
// "--help" and the kind of the output file are answered here, from the help
// table, before a subcommand runs.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "platform/program_arguments.h"
#include "tools/msc.h"
#include "tools/msc_disk.h"
#include "tools/msc_help.h"
#include "tools/msc_music.h"
#include "tools/msc_pack.h"
#include "tools/msc_record.h"
#include "tools/msc_view.h"

namespace {

// Pairs a subcommand's first word with its function; main hands that function only the words after
// this name.
struct Subcommand {
    const char* name;
    SubcommandFunction run;
};

// Searched in order by main; a first word matching no entry ends in the unknown-subcommand message
// with exit code 2.
const Subcommand kSubcommands[] = {
    {"texture", MscTexture}, {"check", MscCheck}, {"info", MscInfo},     {"mesh", MscMesh},
    {"render", MscRender},   {"view", MscView},   {"record", MscRecord}, {"music", MscMusicCommand},
    {"disk", MscDisk},
};

// True when "--help" or "-h" stands anywhere among the arguments, not only first.
bool AsksForHelp(const std::vector<std::string>& args) {
    return std::any_of(args.begin(), args.end(), [](const std::string& a) { return a == "--help" || a == "-h"; });
}

}  // namespace

int main(int argc, char** argv) {
    const std::vector<std::string> line = ProgramArguments(argc, argv);
    // With no subcommand the help goes to stderr with exit code 2, while an explicit --help goes
    // to stdout with 0.
    if (line.size() < 2) {
        PrintMainHelp(stderr);
        return 2;
    }
    const std::string first = line[1];
    if (first == "--help" || first == "-h") {
        PrintMainHelp(stdout);
        return 0;
    }
    if (first == "--version") {
        std::printf("msc %s\n", MscVersion());
        return 0;
    }
    // words keeps the subcommand name in front, so "msc music convert a.it" gives
    // {"music","convert","a.it"} for the help lookup; args drops it and is what the subcommand
    // receives.
    const std::vector<std::string> words(line.begin() + 1, line.end());
    const std::vector<std::string> args(line.begin() + 2, line.end());
    for (const Subcommand& s : kSubcommands) {
        if (first != s.name) continue;
        // A lone help flag after a subcommand whose words match no help entry prints every entry
        // named with that subcommand and a space, so nested subcommands show their help together.
        if (AsksForHelp(args) && args.size() == 1 && !FindSubcommandHelp(words)) {
            // "msc music --help": the help of each of its subcommands
            for (const SubcommandHelp& h : SubcommandHelps())
                if (std::string(h.name).starts_with(first + " ")) PrintSubcommandHelp(h, stdout);
            return 0;
        }
        // When an entry matches, a help flag prints it; otherwise a non-empty message from
        // CheckOutputKind stops the run with exit code 2 before the subcommand starts.
        if (const SubcommandHelp* help = FindSubcommandHelp(words)) {
            if (AsksForHelp(args)) {
                PrintSubcommandHelp(*help, stdout);
                return 0;
            }
            const std::string wrong = CheckOutputKind(*help, args);
            if (!wrong.empty()) {
                std::fprintf(stderr, "msc %s: %s\n", help->name, wrong.c_str());
                return 2;
            }
        }
        return s.run(args);
    }
    std::fprintf(stderr, "msc: unknown subcommand \"%s\" (try msc --help)\n", first.c_str());
    return 2;
}

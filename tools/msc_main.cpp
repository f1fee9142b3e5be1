// msc: command-line tool for content authors. Usage: msc SUBCOMMAND [ARGS...]
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "tools/msc.h"
#include "tools/msc_pack.h"
#include "tools/msc_record.h"
#include "tools/msc_view.h"

namespace {

const Subcommand kSubcommands[] = {
    {"texture", MscTexture,
     "texture PROGRAM.txt -o OUT.png [--raw OUT.bgra] [--stages DIR] [--font FILE] [--image NAME=FILE.tga]..."},
    {"texture", MscTexture, "texture PACK.msc --slot N -o OUT.png [--font FILE]"},
    {"texture", MscTexture, "texture PACK.msc --all [-o DIR] [--threads N] [--scalar] [--time] [--font FILE]"},
    {"check", MscCheck, "check PACK.msc"},
    {"info", MscInfo, "info PACK.msc"},
    {"mesh", MscMesh, "mesh PACK.msc --scene S --object K [--time MS] [--camera C] -o OUT.obj"},
    {"render", MscRender, "render PACK.msc --scene S [--camera C] [--time MS] [--frames N] [--threads N] [--font FILE] -o OUT.png"},
    {"view", MscView,
     "view PACK.msc [--scene S] [--camera C] [--slot N] [--music FILE] [--time MS] [--paused] [--size WxH]"},
    {"record", MscRecord,
     "record PACK.msc --scene S [--camera C] --seconds T [--fps F] [--size WxH] [--music FILE] -o OUT.mp4"},
    {"record", MscRecord, "record PACK.msc --track N [--seconds T] [--fps F] [--size WxH] -o OUT.mp4"},
    {"music", MscMusicCommand, "music render MODULE -o OUT.wav [--rate HZ] [--no-reverb]"},
    {"music", MscMusicCommand, "music convert MODULE.it -o OUT.mo3"},
    {"music", MscMusicCommand, "music analyse MODULE | music analyse --compare DIR"},
};

void PrintUsage(FILE* out) {
    std::fprintf(out, "usage: msc SUBCOMMAND [ARGS...]\n");
    for (const Subcommand& s : kSubcommands) std::fprintf(out, "  msc %s\n", s.usage);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2 || !std::strcmp(argv[1], "--help") || !std::strcmp(argv[1], "-h")) {
        PrintUsage(argc < 2 ? stderr : stdout);
        return argc < 2 ? 2 : 0;
    }
    for (const Subcommand& s : kSubcommands) {
        if (std::strcmp(argv[1], s.name) == 0) return s.run(std::vector<std::string>(argv + 2, argv + argc));
    }
    std::fprintf(stderr, "msc: unknown subcommand \"%s\" (try msc --help)\n", argv[1]);
    return 2;
}

/*
 * Holds the help of every msc subcommand in one table, built on first use, and everything else
 * here reads that table. main finds the entry for the words after "msc" with FindSubcommandHelp
 * and prints either the list or one entry. It then calls CheckOutputKind, which refuses a "-o" of
 * the wrong kind before the subcommand runs. An entry's writes and unlessOption fields drive that
 * check, and its keys are printed after its options. MscVersion gives the version compiled in.
 */
#include "tools/msc_help.h"

#include <algorithm>
#include <cctype>
#include <filesystem>

#ifndef TESSARAVINE_VERSION
// When the build defines no version, the version reported is "unknown".
#define TESSARAVINE_VERSION "unknown"
#endif

const char* MscVersion() {
    return TESSARAVINE_VERSION;
}

// A function-local static: the table is built once, on the first call, and its entries live until
// the program ends, so FindSubcommandHelp can return pointers into it.
const std::vector<SubcommandHelp>& SubcommandHelps() {
    // Each entry gives, in order, its name, purpose, usage lines and options, then the extension
    // "-o" must have, the option that lifts that check, and the window keys. Entries that stop
    // early leave writes and unlessOption null, so check, info, music analyse and the disk entries
    // get no output check. This order is the order the main help lists them in. With --all,
    // texture's "-o" is a directory, so "--all" lifts its ".png" check.
    static const std::vector<SubcommandHelp> helps = {
        {"texture",
         "build a texture program, a slot of a pack or every slot to PNG",
         {"texture PROGRAM.txt -o OUT.png [--raw OUT.bgra] [--stages DIR] [--font FILE] [--image NAME=FILE.tga]...",
          "texture PACK.msc --slot N [-o OUT.png] [--raw OUT.bgra] [--stages DIR] [--font FILE]",
          "texture PACK.msc --all [-o DIR] [--threads N] [--scalar] [--time] [--font FILE]"},
         {{"-o OUT.png", "the final image as an RGBA PNG (with --all: a directory for slotNNN.png)"},
          {"--raw OUT.bgra", "the final image's bytes as built: B, G, R, A, row 0 first"},
          {"--stages DIR", "one PNG per stage, named NNN-Command.png"},
          {"--font FILE", "the 1285-byte bitmap font for DrwTxt (default: the pack's, beside the pack or msc)"},
          {"--image NAME=FILE.tga", "an image that LoadTGA finds under NAME"},
          {"--slot N", "build texture slot N (0 to 249) of the pack"},
          {"--all", "build every slot of the pack as the player's start-up does"},
          {"--threads N", "threads for --all (default: one per core)"},
          {"--scalar", "the reference kernels instead of the fast ones"},
          {"--time", "one thread with scalar kernels against all threads with fast ones: times, ratio, same bytes"}},
         ".png",
         "--all"},
        {"check",
         "report every problem of a pack with its line and column, errors apart from warnings",
         {"check PACK.msc [--strict]"},
         {{"--strict", "exit with 1 for warnings too (without it only errors do)"}}},
        {"info",
         "what a pack holds: scenes with their objects by index, materials, textures, timeline",
         {"info PACK.msc"},
         {}},
        {"mesh",
         "one object's mesh at a given time as a Wavefront OBJ file",
         {"mesh PACK.msc --scene S --object K [--time MS] [--camera C] -o OUT.obj"},
         {{"--scene S", "the scene (0 to 63)"},
          {"--object K", "the object's index in the scene (msc info lists them)"},
          {"--time MS", "the animation clock in milliseconds (default 0)"},
          {"--camera C", "the camera slot whose view the points are given in"},
          {"-o OUT.obj", "the Wavefront OBJ file to write"}},
         ".obj"},
        {"render",
         "one frame of a scene to PNG, offscreen; with --frames the frame rate",
         {"render PACK.msc --scene S [--camera C] [--time MS] [--size WxH] [--frames N] [--threads N] [--font FILE] "
          "-o OUT.png"},
         {{"--scene S", "the scene to draw (0 to 63)"},
          {"--camera C", "the camera slot (default: the slot with the scene's number)"},
          {"--time MS", "the clock in milliseconds (--start MS is the same)"},
          {"--size WxH", "the picture's size; its shape widens or narrows the view, 640x480 by default"},
          {"--frames N", "also draw N frames and print frames per second and the mesh build's share"},
          {"--threads N", "threads that build the textures (default: one per core)"},
          {"--font FILE", "the bitmap font (default: the pack's)"},
          {"-o OUT.png", "the RGB PNG to write"}},
         ".png"},
        {"view",
         "a live preview window that reloads the pack when it changes on disk",
         {"view PACK.msc [--scene S] [--camera C] [--slot N] [--music FILE] [--time MS] [--paused] [--size WxH] "
          "[--font FILE]"},
         {{"--scene S", "the first scene shown (default: the first with objects)"},
          {"--camera C", "the first camera (default: the scene's number)"},
          {"--slot N", "start in the texture view on slot N"},
          {"--music FILE", "play a module alongside, following the clock"},
          {"--time MS", "start the clock at MS"},
          {"--paused", "start with the clock stopped"},
          {"--size WxH", "the window's first size"},
          {"--font FILE", "the bitmap font (default: the pack's)"}},
         nullptr,
         nullptr,
         {{"Page Up / Page Down", "next / previous scene that has objects"},
          {"C / Shift+C", "next / previous camera"},
          {"Space", "pause / resume the clock"},
          {"Left / Right", "clock back / forward 1 s (with Shift 0.1 s)"},
          {"T", "switch between the scene and a texture slot the scene uses"},
          {"Up / Down", "next / previous built slot in the texture view"},
          {"F1", "figures: frames per second, triangles, mesh build time, clock"},
          {"F5", "reload now"},
          {"F12", "screenshot: PACKNAME-scene-S-MS.png beside the pack (never overwrites)"},
          {"Esc", "quit"}}},
        {"record",
         "a video of a scene, or of the player scene with a track, as MP4",
         {"record PACK.msc --scene S [--camera C] --seconds T [--start MS] [--fps F] [--size WxH] [--music FILE] "
          "-o OUT.mp4",
          "record PACK.msc --track N [--seconds T] [--start MS] [--fps F] [--size WxH] -o OUT.mp4"},
         {{"--scene S", "the scene to record (0 to 63)"},
          {"--track N", "the player scene with track N (1 to 12) and its module from music/ beside the pack"},
          {"--camera C", "the camera slot (default: the scene's number)"},
          {"--seconds T", "the length (default with --track: the module's)"},
          {"--start MS", "the clock (and the music) at the first frame, in milliseconds"},
          {"--fps F", "frames per second (default 60)"},
          {"--size WxH", "even sizes up to 1920x1440; the shape widens or narrows the view (default 640x480)"},
          {"--music FILE", "a module rendered with the reverb as the soundtrack"},
          {"--font FILE", "the bitmap font (default: the pack's)"},
          {"-o OUT.mp4", "the MP4 file (H.264 video, AAC audio) to write"}},
         ".mp4"},
        {"music render",
         "render a module with the player's reverb to WAV; prints duration, peak and RMS",
         {"music render MODULE -o OUT.wav [--rate HZ] [--no-reverb]"},
         {{"-o OUT.wav", "the 16-bit stereo WAV file to write"},
          {"--rate HZ", "the sample rate (default 44100)"},
          {"--no-reverb", "without the reverb"}},
         ".wav"},
        {"music convert",
         "convert an IT module to MO3 (modules using only what our composer writes)",
         {"music convert MODULE.it -o OUT.mo3"},
         {{"-o OUT.mo3", "the MO3 file to write"}},
         ".mo3"},
        {"music analyse",
         "how a module sounds, from its rendered audio, or the distances between modules",
         {"music analyse MODULE", "music analyse --compare DIR"},
         {{"--compare DIR", "the table of distances between every two modules in DIR"}}},
        {"disk new",
         "write an example disk manifest (DIR/disk.txt) for our twelve tracks, their modules beside it",
         {"disk new DIR"},
         {}},
        {"disk check",
         "report every problem of a disk manifest and its modules with its line and column",
         {"disk check DIR"},
         {}},
        {"disk build",
         "make a disk from DIR/disk.txt: pack, modules, track list, and a package per platform build",
         {"disk build DIR [-o OUT] [--deb] [--windows DIR] [--web DIR]"},
         {{"-o OUT", "the output folder (default DIR/out): OUT/disk/ and the packages"},
          {"--deb", "also a Debian package of the Linux folder"},
          {"--windows DIR", "the Windows build's programs (default: build-windows/bin beside this build)"},
          {"--web DIR", "the web build's site (default: build-web/site beside this build)"}}},
    };
    return helps;
}

// Two words are tried before one, so "music render" wins over any one-word match on "music". With
// a single word the joined name is empty and matches no entry. There is no plain "music" or "disk"
// entry, so either word alone gives nullptr.
const SubcommandHelp* FindSubcommandHelp(const std::vector<std::string>& words) {
    if (words.empty()) return nullptr;
    const std::string two = words.size() > 1 ? words[0] + " " + words[1] : "";
    for (const SubcommandHelp& h : SubcommandHelps())
        if (h.name == two) return &h;
    for (const SubcommandHelp& h : SubcommandHelps())
        if (h.name == words[0]) return &h;
    return nullptr;
}

void PrintMainHelp(FILE* out) {
    std::fprintf(out, "usage: msc SUBCOMMAND [ARGS...]   (msc SUBCOMMAND --help for its options)\n\n");
    // %-15s pads each name to 15 columns, wider than the longest names, "music analyse" and "music
    // convert" at 13 characters, so the purposes line up.
    for (const SubcommandHelp& h : SubcommandHelps()) std::fprintf(out, "  %-15s %s\n", h.name, h.purpose);
    std::fprintf(out, "\n  --version       the version of msc\n");
}

void PrintSubcommandHelp(const SubcommandHelp& help, FILE* out) {
    std::fprintf(out, "msc %s: %s\n\n", help.name, help.purpose);
    for (const char* usage : help.usage) std::fprintf(out, "usage: msc %s\n", usage);
    // The blank line and the "keys:" header are printed only when something follows them, so an
    // entry like info prints its usage alone.
    if (!help.options.empty()) std::fprintf(out, "\n");
    // %-22s is wide enough for the longest option, "--image NAME=FILE.tga" at 21 characters, and
    // for the longest key name, so the descriptions line up.
    for (const OptionHelp& o : help.options) std::fprintf(out, "  %-22s %s\n", o.option, o.description);
    if (!help.keys.empty()) std::fprintf(out, "\nkeys:\n");
    for (const OptionHelp& k : help.keys) std::fprintf(out, "  %-22s %s\n", k.option, k.description);
}

// Returns empty, meaning no objection, in three cases: the entry writes no fixed kind, its
// unlessOption appears anywhere in args, or no "-o" or "--output" is followed by a value. Only the
// first "-o" with a value is judged, because the loop returns on it.
std::string CheckOutputKind(const SubcommandHelp& help, const std::vector<std::string>& args) {
    if (!help.writes) return "";
    if (help.unlessOption && std::find(args.begin(), args.end(), help.unlessOption) != args.end()) return "";
    for (size_t i = 0; i + 1 < args.size(); ++i) {
        if (args[i] != "-o" && args[i] != "--output") continue;
        std::error_code ec;
        // The error_code form does not throw; a path that does not exist is not a directory, so it
        // is judged by its name.
        if (std::filesystem::is_directory(args[i + 1], ec)) return "";  // the subcommand says what is wrong
        std::string name = args[i + 1];
        // The name is lowercased first, so "OUT.PNG" passes for ".png". It must also be longer
        // than the extension, so "-o .png" alone is refused.
        std::transform(name.begin(), name.end(), name.begin(), [](unsigned char c) { return std::tolower(c); });
        const std::string ext = help.writes;
        if (name.size() > ext.size() && name.ends_with(ext)) return "";
        // Example: msc texture P.txt -o out.jpg gives "cannot write out.jpg: msc texture writes
        // .png files only".
        return "cannot write " + args[i + 1] + ": msc " + help.name + " writes " + ext + " files only";
    }
    return "";
}

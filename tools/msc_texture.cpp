// msc texture: builds one texture program and writes its final image.
//
// PROGRAM.txt holds one texture program in the pack's text form, that is the
// lines from "texture generation log" (or at least from "tsize=") up to the
// "end" line:
//     texture generation log
//     tsize=256;
//     ttype=0;
//     tname=stone;
//     Cells(166,233,166,233);
//     Blur(2,10);
//     end
// Anything before "tsize=" is skipped, so a whole pack entry with its leading
// "L," is accepted too. The program is built in texture slot 0; the image
// written is the final layer whatever the texture type says.
#include <cstdio>
#include <filesystem>
#include <memory>

#include "texture/catalogue.h"
#include "texture/font.h"
#include "texture/interpreter.h"
#include "texture/program_text.h"
#include "texture/tga_image.h"
#include "tools/msc.h"
#include "tools/msc_pack.h"

namespace {

// Slot and thread counts are kept as text and parsed in MscTexture, where the slot's range can be
// checked against kPackTextures. `program` is the first bare argument: a program file, or the pack
// when --all or --slot is given.
struct TextureOptions {
    std::string program;
    std::string output;
    std::string raw;
    std::string stagesDir;
    std::string font;
    std::string slot;  // with a pack: the texture slot to build
    bool all = false;  // with a pack: every slot
    bool time = false;
    bool scalar = false;
    std::string threads;
    std::vector<std::pair<std::string, std::string>> images;  // name, file
};

// Exit code 1 is for failures after the command line was accepted.
int Fail(const std::string& message) {
    std::fprintf(stderr, "msc texture: %s\n", message.c_str());
    return 1;
}

// A command line that cannot be used: exit code 2, as every msc subcommand gives.
int UsageError(const std::string& message) {
    std::fprintf(stderr, "msc texture: %s\n", message.c_str());
    return 2;
}

// The value lambda takes the next argument, or names the option in the error when none follows.
// Any other argument starting with '-' is unknown, and a second bare argument is refused.
bool ParseOptions(const std::vector<std::string>& args, TextureOptions& o, std::string& error) {
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        auto value = [&](std::string& into) {
            if (i + 1 >= args.size()) {
                error = "option " + a + " needs a value";
                return false;
            }
            into = args[++i];
            return true;
        };
        if (a == "-o" || a == "--output") {
            if (!value(o.output)) return false;
        } else if (a == "--raw") {
            if (!value(o.raw)) return false;
        } else if (a == "--stages") {
            if (!value(o.stagesDir)) return false;
        } else if (a == "--slot") {
            if (!value(o.slot)) return false;
        } else if (a == "--threads") {
            if (!value(o.threads)) return false;
        } else if (a == "--all") {
            o.all = true;
        } else if (a == "--time") {
            o.time = true;
        } else if (a == "--scalar") {
            o.scalar = true;
        } else if (a == "--font") {
            if (!value(o.font)) return false;
        } else if (a == "--image") {
            std::string spec;
            if (!value(spec)) return false;
            // The spec is split at its first '=': "stone=rock.tga" gives the name "stone" and the
            // file "rock.tga". A spec with no '=', or with an empty name, is refused.
            size_t eq = spec.find('=');
            if (eq == std::string::npos || eq == 0) {
                error = "--image wants NAME=FILE.tga, got \"" + spec + "\"";
                return false;
            }
            o.images.emplace_back(spec.substr(0, eq), spec.substr(eq + 1));
        } else if (!a.empty() && a[0] == '-') {
            error = "unknown option " + a;
            return false;
        } else if (o.program.empty()) {
            o.program = a;
        } else {
            error = "more than one program file given (" + o.program + ", " + a + ")";
            return false;
        }
    }
    // The checks run in this order: --all and --slot exclude each other, and the timing flags need
    // --all. Then --all with a pack is accepted even without -o. --slot with a pack is accepted
    // here, and its outputs are checked in MscTexture. Every other case needs both a program and
    // -o, so --all with no pack ends at the usage message.
    if (o.all && !o.slot.empty()) {
        error = "--all and --slot exclude each other";
        return false;
    }
    if ((o.time || o.scalar || !o.threads.empty()) && !o.all) {
        error = "--threads, --scalar and --time go with PACK --all";
        return false;
    }
    if (o.all && !o.program.empty()) return true;  // -o DIR is optional
    if (!o.slot.empty() && !o.program.empty()) return true;  // checked with the pack
    if (o.program.empty() || o.output.empty()) {
        error = "usage: msc texture PROGRAM.txt -o OUT.png [--raw OUT.bgra] [--stages DIR] [--font FILE] "
                "[--image NAME=FILE.tga]";
        return false;
    }
    return true;
}

// Without --font, a missing micra.wbmp beside the executable is no error. A font that exists but
// fails to load, or a --font file that fails, is an error.
bool LoadFont(const TextureOptions& o, TextureState& state, std::string& error) {
    std::string path = o.font;
    if (path.empty()) {
        path = ExecutableDirectory() + "micra.wbmp";
        if (!std::filesystem::exists(path)) return true;  // "DrwTxt" then draws no glyphs
    }
    return LoadFontFile(path, state.font, error);
}

// Each NAME=FILE is read and parsed as a TGA, then stored under its name; a name given twice keeps
// the last image.
bool LoadImages(const TextureOptions& o, TextureState& state, std::string& error) {
    for (const auto& [name, file] : o.images) {
        std::string bytes;
        if (!ReadWholeFile(file, bytes, error)) return false;
        EmbeddedImage image;
        if (!ParseTgaImage(std::vector<uint8_t>(bytes.begin(), bytes.end()), image, error)) {
            error = file + ": " + error;
            return false;
        }
        state.images.images[name] = std::move(image);
    }
    return true;
}

}  // namespace

// Writes one PNG per layer from 1 to stageCount - 1, named by stage number and catalogue name:
// stage 2 with the name "Blur" gives "002-Blur.png". A command outside the catalogue is written as
// "Unknown", a name starting with ':' as "Header", and layer 0 is not written.
bool WriteStageImages(const std::string& dir, const TextureState& state, std::string& error) {
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
    if (ec) {
        error = "cannot create directory " + dir + ": " + ec.message();
        return false;
    }
    const Texture& slot = state.slots[state.currentTexture];
    for (int i = 1; i < state.stageCount; ++i) {
        const int command = slot.program[i].command;
        const char* name = command >= 0 && command < kCommandRows ? CommandCatalogue()[command].name : "Unknown";
        // 64 bytes hold the three-digit number, the name and ".png"; snprintf cuts a longer name
        // short.
        char file[64];
        std::snprintf(file, sizeof file, "%03d-%s.png", i, name[0] == ':' ? "Header" : name);
        const std::string path = (std::filesystem::path(dir) / file).string();
        if (!WritePngFromBgra(path, state.textureSize, state.textureSize, state.work.Layer(i), error)) return false;
    }
    return true;
}

int MscTexture(const std::vector<std::string>& args) {
    TextureOptions o;
    std::string error;
    if (!ParseOptions(args, o, error)) return UsageError(error);
    if (o.all) {
        PackAllOptions all;
        all.pack = o.program;
        all.outputDir = o.output;
        all.font = o.font;
        all.scalar = o.scalar;
        all.time = o.time;
        // --threads is parsed only when given; otherwise all.threads keeps its default from
        // PackAllOptions.
        if (!o.threads.empty() && !ParseIntOption("--threads", o.threads, 1, 256, all.threads, error))
            return UsageError(error);
        return MscTexturePackAll(all);
    }
    if (!o.slot.empty()) {
        int slot = 0;
        // Slots are numbered 0 to kPackTextures - 1.
        if (!ParseIntOption("--slot", o.slot, 0, kPackTextures - 1, slot, error)) return UsageError(error);
        if (o.output.empty() && o.raw.empty() && o.stagesDir.empty())
            return UsageError("--slot wants at least one of -o OUT.png, --raw FILE, --stages DIR");
        return MscTextureFromPack(o.program, slot, SlotOutputs{o.output, o.raw, o.stagesDir}, o.font);
    }

    std::string text;
    if (!ReadWholeFile(o.program, text, error)) return Fail(error);

    auto state = std::make_unique<TextureState>();
    // The slots are set up first; the font and the --image files are then loaded into the same
    // state, before the program reads them.
    InitTextureSlots(*state);
    if (!LoadFont(o, *state, error)) return Fail(error);
    if (!LoadImages(o, *state, error)) return Fail(error);

    state->stageCount = 1;
    // The program is read into slot 0. A bad stage is only a warning, a failed read is fatal, and
    // a missing "end" line is a warning.
    ProgramReadResult read = ReadTextureProgram(*state, text, 0, [&](const std::string& message, int stage) {
        std::fprintf(stderr, "msc texture: %s: stage %d: %s (the stage repeats the previous image)\n",
                     o.program.c_str(), stage, message.c_str());
    });
    if (!read.ok) return Fail(o.program + ": " + read.error);
    if (!read.complete) std::fprintf(stderr, "msc texture: %s: no \"end\" line; read to the end of the file\n",
                                     o.program.c_str());

    if (!RunProgram(*state, error)) return Fail(o.program + ": " + error);

    const int n = state->textureSize;
    const uint8_t* final = state->work.Layer(state->stageCount - 1);
    if (!WritePngFromBgra(o.output, n, n, final, error)) return Fail(error);
    // The raw file holds the same final layer unconverted, in BGRA order, LayerBytes long.
    if (!o.raw.empty() && !WriteWholeFile(o.raw, final, state->work.LayerBytes(), error)) return Fail(error);
    if (!o.stagesDir.empty() && !WriteStageImages(o.stagesDir, *state, error)) return Fail(error);
    return 0;
}

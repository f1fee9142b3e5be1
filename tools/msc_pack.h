#pragma once
// The pack subcommands of msc and what they share: a pack read into a fresh
// engine, with its font looked up beside the pack and then beside msc.
#include <memory>
#include <string>
#include <vector>

#include "content/pack_content.h"
#include "render/engine_state.h"

int MscCheck(const std::vector<std::string>& args);
int MscInfo(const std::vector<std::string>& args);
int MscMesh(const std::vector<std::string>& args);
// "msc texture PACK --slot N [-o OUT.png] [--raw FILE] [--stages DIR] [--font FILE]".
struct SlotOutputs {
    std::string png, raw, stagesDir;  // each empty when not asked for
};
int MscTextureFromPack(const std::string& packPath, int slot, const SlotOutputs& outputs, const std::string& font);
// One PNG per stage of the current texture, "NNN-Command.png", into `dir`.
bool WriteStageImages(const std::string& dir, const TextureState& state, std::string& error);

// "msc texture PACK --all [-o DIR] [--threads N] [--scalar] [--time] [--font FILE]".
struct PackAllOptions {
    std::string pack, outputDir, font;
    int threads = 0;  // 0: one per core
    bool scalar = false;
    bool time = false;
};
int MscTexturePackAll(const PackAllOptions& options);

struct ToolPack {
    std::unique_ptr<EngineState> engine = std::make_unique<EngineState>();
    std::unique_ptr<PackContent> content = std::make_unique<PackContent>();
    std::string fontPath;  // the font file loaded, empty when none was found
    std::string text;      // the pack's text as read
};

// Reads `path` into pack.engine (textures are not built). The font named by
// the pack is read from `fontOverride` when given, else from the pack's
// directory, else from msc's; a missing font is not an error here.
bool OpenPackForTool(const std::string& path, const std::string& fontOverride, ToolPack& pack, std::string& error);
// The same for the pack's bytes already read from `path`.
bool OpenPackBytesForTool(const std::string& path, const std::string& bytes, const std::string& fontOverride,
                          ToolPack& pack, std::string& error);

// What msc check reports for a pack read by OpenPackForTool: the reading
// problems, a missing font, programs that do not fit and geometry faults; one
// line each, each ending in a line feed.
std::string PackCheckText(const std::string& path, const ToolPack& pack);

// Parses "--name VALUE" integer options; false with a message when malformed.
bool ParseIntOption(const std::string& name, const std::string& value, int low, int high, int& into,
                    std::string& error);

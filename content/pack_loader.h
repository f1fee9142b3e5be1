#pragma once
// Loading a pack: the file is read and parsed into staging tables; only when
// the whole pack has been read (and its font file too) does it replace the
// engine's tables. Then every texture with a program is built while a growing
// progress bar is shown, and the player window gets its playing size.
#include <functional>
#include <string>
#include <vector>

#include "content/pack_content.h"

struct EngineState;

// A window placement in screen pixels.
struct PackWindowPlacement {
    int x = 0, y = 0, width = 0, height = 0;
};

struct PackLoadHooks {
    int screenWidth = 0;   // W: the full-screen client area
    int screenHeight = 0;  // H
    // Moves, resizes and shows the player window: once per slot while the
    // textures build, and once at the end with the playing size.
    std::function<void(const PackWindowPlacement&)> placeWindow;
    // Renders one frame (after each built slot and after the final upload).
    std::function<void()> renderFrame;
    // Receives findings that do not stop the load, and texture builds that fail.
    std::function<void(const std::string&)> warning;
    // Threads that build the textures: 0 one per core, 1 all on the calling thread.
    int buildThreads = 0;
};

// The progress bar while slot T builds: (W/2 - T, H/2 - 15), 2T x 30.
PackWindowPlacement ProgressBarPlacement(int slot, int screenWidth, int screenHeight);

// The playing size: width W*400/1152 and height W*300/1152, centred.
PackWindowPlacement PlayingPlacement(int screenWidth, int screenHeight);

// The first 1,000,000 bytes of a file. A longer file adds a problem saying the
// rest is not read. False with a message naming the file when it cannot be read.
bool ReadPackFile(const std::string& path, std::string& bytes, std::vector<PackProblem>& problems,
                  std::string& error);

// Reads and parses `path` and loads its font from `fontDirectory` (a directory
// path ending in "/", or empty for the working directory) without changing
// `engine`. On failure `error` names the file, the part and the line.
bool ReadPack(const std::string& path, const std::string& fontDirectory, const EngineState& engine,
              PackContent& content, FontBuffer& font, std::string& error);

// Replaces the engine's tables with what the pack holds and recreates the
// device textures of slots 0..249 (types 0 and 1) when a device is attached.
void CommitPack(PackContent& content, const FontBuffer& font, EngineState& engine);

// Builds every slot 0..249 that has a program, with the progress display, then
// uploads the last built slot again and gives the window its playing size.
void BuildPackTextures(EngineState& engine, const PackLoadHooks& hooks);

// The load without the texture build (ReadPack, its findings to hooks.warning,
// CommitPack); the caller builds the textures. False as LoadPack.
bool LoadPackTables(const std::string& path, const std::string& exeDirectory, EngineState& engine,
                    const PackLoadHooks& hooks, std::string& error);

// The whole load. Returns false, with the engine untouched, when the pack or
// its font cannot be read.
bool LoadPack(const std::string& path, const std::string& exeDirectory, EngineState& engine,
              const PackLoadHooks& hooks, std::string& error);

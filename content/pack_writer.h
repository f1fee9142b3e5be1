#pragma once
// Writing the engine's tables as a pack, byte for byte in the layout the
// reader takes. Content the layout cannot carry is refused with a clear error.
#include <string>

struct EngineState;

struct PackWriteOptions {
    std::string fontName = "micra.wbmp";
    bool withClones = true;    // the "clones" line and the clone records
    bool withTimeline = true;  // the "track_" block
    std::string soundName;     // the timeline's sound file name, at most 99 characters
};

// Writes scenes 0..sceneCount-1, materials 0..254, camera slots 0..253, texture
// slots 0..249 and, when asked, the timeline. False with `error` when a name or
// text holds ";", ")" (stage texts), a line feed or the letters "end" (texture
// names and texts), a name is longer than its field, or the pack would exceed
// the 1,000,000 bytes the reader takes.
bool WritePack(const EngineState& engine, const PackWriteOptions& options, std::string& out, std::string& error);

#pragma once
// The text form of a texture program:
//   texture generation log
//   tsize=N;
//   ttype=T;
//   tname=NAME;
//   one line per stage: Name(p1,p2,...);  DrwTxt(x,y,kerning,TEXT);  Name();
//   end
#include <functional>
#include <string>
#include <string_view>

#include "texture/texture_slots.h"

// Receives the reader's non-fatal reports: the text "unknown command" for a
// stage line that names no command (the stage is stored inert and reading goes on).
using ProgramWarning = std::function<void(const std::string& message, int stage)>;

// atoi semantics: skip leading white space, optional sign, decimal digits;
// stops at the first other character; no digits gives 0. Out-of-range values
// saturate to the int range.
int ReadNumber(std::string_view text, size_t pos);
// The same, written character test by character test: the reference ReadNumber
// must agree with (ReadNumber tests each character once, through a table).
int ReadNumberReference(std::string_view text, size_t pos);

struct ProgramReadResult {
    bool ok = true;
    std::string error;
    bool complete = false;  // the "end" line was found
    size_t end = 0;         // position just past the "end" line (or the end of the text)
};

// What reading one program writes: one slot, the current size and stage count,
// and the device whose texture is recreated (none while a pack is staged).
struct ProgramTarget {
    Texture& slot;
    int slotNumber = 0;  // for messages and the device texture
    int& textureSize;
    int& stageCount;
    GraphicsDevice* device = nullptr;
};

// The current texture of `state` as a target.
ProgramTarget CurrentProgramTarget(TextureState& state);

// Reads the "tsize=", "ttype=" and "tname=" lines alone (an entry without
// stages): sets textureSize, the slot's type, name and size and recreates the
// device texture as ReadTextureProgram does; end is the first stage line.
ProgramReadResult ReadTextureHeader(TextureState& state, std::string_view text, size_t start = 0);
ProgramReadResult ReadTextureHeader(const ProgramTarget& target, std::string_view text, size_t start = 0);

// Reads one program, starting the search for "tsize=" at `start`, into the
// current texture: sets textureSize, the slot's type, name and size, recreates
// the device texture for types 0 and 1 (when a device is attached and the size
// is 1..1024), and appends stage records from stageCount on, raising stageCount
// by one per stage. Names are cut to 99 characters and texts to 31. A text
// without the header keys, or with more than 254 stages, is refused: ok is
// false, the error says why, and the program is left empty (stageCount 1).
ProgramReadResult ReadTextureProgram(TextureState& state, std::string_view text, size_t start = 0,
                                     const ProgramWarning& warn = {});
ProgramReadResult ReadTextureProgram(const ProgramTarget& target, std::string_view text, size_t start = 0,
                                     const ProgramWarning& warn = {});

// Writes slot `slot` (its size, type, name, programLength and stages) in the
// text form above, ending with "end" and a line feed. A command number that
// names no command row is written as "Unknown();", which reads back as an
// inert stage. Returns false for content the reader could not read back (a
// name or text holding ";", ")", a line feed or the letters "end").
bool WriteTextureProgram(const Texture& slot, std::string& out, std::string& error);

#pragma once
// The section readers of a pack. Each walks a cursor through the text with
// atoi-style numbers, each value followed by a comma, and reports a count that
// does not fit the tables as an error at the line where it stands.
#include <string_view>

#include "content/pack_content.h"

// From just after the geometry marker line: scene count, the object sub-blocks,
// the modifier lines and, when the line "clones" stands before `cloneLimit`
// (the materials marker), the clone records. Sets currentScene to 0. Objects
// beyond each scene's count and scenes beyond the count keep what they held.
bool ReadGeometrySection(std::string_view text, size_t pos, size_t cloneLimit, PackContent& content,
                         PackError& error);

// One material line at `pos` into the material that currentMaterial selects:
// colour components / 64, power, displacement map and depth, the two stage
// pairs, then the name after "mname=" up to ";" (cut to 99 characters).
void ReadMaterialLine(std::string_view text, size_t pos, MaterialTable& materials);

// From `pos` (at or before the "camera_" line): camera slots 0..253, then
// currentCamera = a copy of slot 0.
bool ReadCameraSection(std::string_view text, size_t pos, CameraState& cameras, PackError& error);

// Texture entries of slots 0..249 from `pos`. Each entry ends at its "end"
// line. Returns the position after the last entry read, or kNotFound on error.
size_t ReadTextureEntries(std::string_view text, size_t pos, PackContent& content, PackError& error);

// The optional timeline block: "track_" searched from `pos`, then 40,000 bytes
// of rows and 100 bytes of sound file name.
void ReadTimelineBlock(std::string_view text, size_t pos, PackContent& content);

#pragma once
// The section readers of a pack. Each walks a cursor through the text with
// atoi-style numbers, each value followed by a comma, and reports a count that
// does not fit the tables as an error at the line where it stands.
#include <array>
#include <string_view>

#include "content/pack_content.h"
#include "content/pack_text.h"

// From just after the geometry marker line: scene count, the object sub-blocks,
// the modifier lines and, when the line "clones" stands before `cloneLimit`
// (the materials marker), the clone records. Sets currentScene to 0. Objects
// beyond each scene's count and scenes beyond the count keep what they held.
bool ReadGeometrySection(std::string_view text, size_t pos, size_t cloneLimit, PackContent& content,
                         PackError& error);

// One material line at `pos` into the material that currentMaterial selects:
// colour components / 64, power, displacement map and depth, the two stage
// pairs, then the name after "mname=" up to ";" (cut to 99 characters).
// Each of the 255 lines starts reading at its own line but takes its values and
// name from wherever the next commas and "mname=" stand, so lines short of
// values or names would each search on through the rest of the file, so the
// searches are remembered (RememberedSearch).
// A line whose first value stands where the line before found its first value
// (lines without values all read the values after them) reads the same numbers
// and the same name: it takes them from that material instead of reading again.
struct MaterialSearches {
    RememberedSearch lineSpace, lineComma;  // for the first value of a line
    RememberedSearch space;  // `at`: the first character that is not white space
    RememberedSearch comma;
    RememberedSearch name;
    size_t lastFirst = kNotFound;  // where the line before found its first value
    int lastMaterial = 0;
    bool lastNamed = false;        // whether it found an "mname="
    std::array<int, 16> values{};  // the numbers the last line read
    std::string_view valuesText;   // the text they were read from, when each ended at a comma
};
void ReadMaterialLine(std::string_view text, size_t pos, MaterialTable& materials, MaterialSearches& searches);

// The 255 material lines from `pos` into materials 0..254 (currentMaterial
// ends at 0); returns the position after the last line.
size_t ReadMaterialLines(std::string_view text, size_t pos, MaterialTable& materials);
// The same, read value by value with plain searches: the reference the
// remembered searches and the repeated lines must agree with.
size_t ReadMaterialLinesReference(std::string_view text, size_t pos, MaterialTable& materials);

// From `pos` (at or before the "camera_" line): camera slots 0..253, then
// currentCamera = a copy of slot 0.
bool ReadCameraSection(std::string_view text, size_t pos, CameraState& cameras, PackError& error);

// Texture entries of slots 0..249 from `pos`. Each entry ends at its "end"
// line. Returns the position after the last entry read, or kNotFound on error.
size_t ReadTextureEntries(std::string_view text, size_t pos, PackContent& content, PackError& error);

// The optional timeline block: "track_" searched from `pos`, then 40,000 bytes
// of rows and 100 bytes of sound file name.
void ReadTimelineBlock(std::string_view text, size_t pos, PackContent& content);

/*
 * Turns a pack's text into staging tables by finding each section marker in file order and handing
 * the text after it to a section reader. StartPackContent seeds the staging from the engine first,
 * so values the pack does not carry stay as the engine had them. ReadPackText records in
 * content.layout where the markers stand. Every failure goes through Missing, which fills the
 * PackError with a part name and the 1-based line of a position and returns false, so callers
 * return its result directly.
 */
#include "content/pack_reader.h"

#include <algorithm>

#include "content/pack_sections.h"
#include "content/pack_text.h"
#include "render/engine_state.h"

namespace {

bool Missing(std::string_view text, size_t pos, const char* part, std::string message, PackError& error) {
    error = PackError{part, LineNumberAt(text, pos), std::move(message)};
    return false;
}

// "fontname:[NAME]": the text between the "[" after the key and the next "]".
bool ReadFontLine(std::string_view text, size_t& pos, PackContent& content, PackError& error) {
    // The key is searched from the start of the text, not from pos. "fontname:" is 9 characters,
    // so key + 9 is just past it. Each search is skipped once the one before failed, so the single
    // check on close covers all three.
    const size_t key = FindFrom(text, 0, "fontname:");
    const size_t open = key == kNotFound ? kNotFound : FindFrom(text, key + 9, "[");
    const size_t close = open == kNotFound ? kNotFound : FindFrom(text, open + 1, "]");
    // An absent line is reported at the end of the text, that is, on its last line.
    if (close == kNotFound)
        return Missing(text, text.size(), "font line", "no \"fontname:[...]\" line", error);
    const std::string_view name = text.substr(open + 1, close - open - 1);
    if (name.empty() || name.size() > 99 || name == "." || name == ".." ||
        name.find_first_of("/\\\n") != std::string_view::npos || name.find('\0') != std::string_view::npos)
        return Missing(text, open, "font line",
                       "the font name must be a bare file name of 1 to 99 characters", error);
    content.fontName = std::string(name);
    // Reading goes on past "]", so the geometry marker is looked for only after the font name.
    pos = close + 1;
    return true;
}

}  // namespace

void StartPackContent(const EngineState& engine, PackContent& content) {
    content.scenes.base = &engine.scenes;
    content.scenes.Reset();
    content.materials = engine.materials;
    content.cameras = engine.cameras;
}

bool ReadPackText(std::string_view text, PackContent& content, PackError& error) {
    PackLayout& layout = content.layout;
    // Reset before any reading, so a pack that fails partway leaves kNotFound in the markers it
    // did not reach.
    layout.geometry = layout.materials = layout.cameraMarker = kNotFound;
    layout.entries.clear();
    layout.entryEnds.clear();
    layout.entryNexts.clear();
    layout.textEnd = text.size();
    size_t pos = 0;
    if (!ReadFontLine(text, pos, content, error)) return false;

    const size_t geometry = PastSectionMarker(text, pos, "section:geometry");
    if (geometry == kNotFound)
        return Missing(text, pos, "geometry marker", "\"section:geometry_\" is missing after this line", error);
    // materialsKey is where "section:materials" begins, and it bounds the geometry reader's search
    // for "clones". materials is past the marker line. With the key at 500, the underscore stands
    // at 517 and materials is 519.
    const size_t materialsKey = FindFrom(text, geometry, "section:materials");
    const size_t materials = PastSectionMarker(text, geometry, "section:materials");
    if (materials == kNotFound)
        return Missing(text, geometry, "materials marker", "\"section:materials_\" is missing after this line",
                       error);
    if (!ReadGeometrySection(text, geometry, materialsKey, content, error)) return false;
    // The positions are stored only once geometry was read without error.
    layout.geometry = geometry;
    layout.materials = materials;

    // Material lines report no error, and the camera marker is searched from where they end.
    pos = ReadMaterialLines(text, materials, content.materials);

    layout.cameraMarker = FindFrom(text, pos, "section:rendersettings");
    const size_t cameras = PastSectionMarker(text, pos, "section:rendersettings");
    if (cameras == kNotFound)
        return Missing(text, pos, "render settings marker", "\"section:rendersettings_\" is missing after this line",
                       error);
    if (!ReadCameraSection(text, cameras, content.cameras, error)) return false;

    const size_t textures = PastSectionMarker(text, cameras, "section:texturedata");
    if (textures == kNotFound)
        return Missing(text, cameras, "texture data marker", "\"section:texturedata_\" is missing after this line",
                       error);
    const size_t afterEntries = ReadTextureEntries(text, textures, content, error);
    // kNotFound means ReadTextureEntries has already filled error.
    if (afterEntries == kNotFound) return false;

    ReadTimelineBlock(text, afterEntries, content);
    return true;
}

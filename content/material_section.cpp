#include <algorithm>
#include <cstdint>
#include <cstring>

#include "content/pack_sections.h"
#include "content/pack_text.h"
#include "texture/program_text.h"

namespace {

size_t Find(std::string_view text, size_t pos, std::string_view what, RememberedSearch& search) {
    const bool known = search.from != kNotFound && search.from <= pos && search.at >= pos;
    if (!known) search = {pos, FindFrom(text, pos, what)};
    return search.at;
}

// ReadListValue with the searches remembered: white space before the number
// holds no comma, so skipping it first changes neither the value nor the comma.
int Value(std::string_view text, size_t& pos, RememberedSearch& space, RememberedSearch& comma) {
    if (!(space.from != kNotFound && space.from <= pos && space.at >= pos)) space = {pos, SkipSpace(text, pos)};
    pos = space.at;
    const int value = ReadNumber(text, pos);
    const size_t at = Find(text, pos, ",", comma);
    pos = at == kNotFound ? text.size() : at + 1;
    return value;
}

float Component(std::string_view text, size_t& pos, MaterialSearches& s) {
    return static_cast<float>(Value(text, pos, s.space, s.comma)) / 64.0f;
}

}  // namespace

void ReadMaterialLine(std::string_view text, size_t pos, MaterialTable& materials, MaterialSearches& searches) {
    Material& m = materials.materials[materials.currentMaterial];
    // The first value of a line has searches of its own: lines without values
    // all start by skipping to the same place.
    m.diffuse.r = static_cast<float>(Value(text, pos, searches.lineSpace, searches.lineComma)) / 64.0f;
    m.diffuse.g = Component(text, pos, searches);
    m.diffuse.b = Component(text, pos, searches);
    for (MaterialColor* c : {&m.specular, &m.ambient}) {
        c->r = Component(text, pos, searches);
        c->g = Component(text, pos, searches);
        c->b = Component(text, pos, searches);
    }
    auto value = [&] { return Value(text, pos, searches.space, searches.comma); };
    m.power = static_cast<float>(value());
    m.displacementMap = value();
    m.displacementDepth = value();
    m.stage1Blend = static_cast<uint8_t>(value());
    m.stage1Texture = static_cast<uint8_t>(value());
    m.stage2Blend = static_cast<uint8_t>(value());
    m.stage2Texture = static_cast<uint8_t>(value());

    const size_t key = Find(text, pos, "mname=", searches.name);
    if (key == kNotFound) return;  // the name keeps what it held
    const size_t start = key + 6;
    size_t end = FindFrom(text, start, ";");
    if (end == kNotFound) end = text.size();
    const size_t length = std::min<size_t>(end - start, sizeof m.materialName - 1);
    std::memset(m.materialName, 0, sizeof m.materialName);
    std::memcpy(m.materialName, text.data() + start, length);
}

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <utility>

#include "content/pack_sections.h"
#include "content/pack_text.h"
#include "texture/program_text.h"

namespace {

// ReadListValue with the searches remembered: white space before the number
// holds no comma, so skipping it first changes neither the value nor the comma.
// `atCommas` is cleared when the value ends at the end of the text instead.
int Value(std::string_view text, size_t& pos, RememberedSearch& space, RememberedSearch& comma, bool& atCommas) {
    if (!(space.from != kNotFound && space.from <= pos && space.at >= pos)) space = {pos, SkipSpace(text, pos)};
    pos = space.at;
    const int value = ReadNumber(text, pos);
    const size_t at = FindRemembered(text, pos, ",", comma);
    atCommas = atCommas && at != kNotFound;
    pos = at == kNotFound ? text.size() : at + 1;
    return value;
}

// The 16 numbers of a material from `first`, where its first value stands, into
// searches.values; returns the position after them. Text that begins with the
// characters the last 16 were read from holds the same 16 (see ReadListRun).
size_t ReadLineValues(std::string_view text, size_t first, MaterialSearches& s) {
    std::string_view& before = s.valuesText;
    if (!before.empty() && text.substr(first).starts_with(before)) return first + before.size();
    size_t pos = first;
    bool atCommas = true;
    s.values[0] = Value(text, pos, s.lineSpace, s.lineComma, atCommas);
    for (size_t i = 1; i < s.values.size(); ++i) s.values[i] = Value(text, pos, s.space, s.comma, atCommas);
    before = atCommas ? text.substr(first, pos - first) : std::string_view{};
    return pos;
}

// The fields a material line sets, the name apart.
void CopyLineValues(const Material& from, Material& to) {
    to.diffuse.r = from.diffuse.r;
    to.diffuse.g = from.diffuse.g;
    to.diffuse.b = from.diffuse.b;
    for (auto [c, d] : {std::pair{&from.specular, &to.specular}, std::pair{&from.ambient, &to.ambient}}) {
        d->r = c->r;
        d->g = c->g;
        d->b = c->b;
    }
    to.power = from.power;
    to.displacementMap = from.displacementMap;
    to.displacementDepth = from.displacementDepth;
    to.stage1Blend = from.stage1Blend;
    to.stage1Texture = from.stage1Texture;
    to.stage2Blend = from.stage2Blend;
    to.stage2Texture = from.stage2Texture;
}

void SetName(Material& m, std::string_view text, size_t key) {
    const size_t start = key + 6;
    size_t end = FindFrom(text, start, ";");
    if (end == kNotFound) end = text.size();
    const size_t length = std::min<size_t>(end - start, sizeof m.materialName - 1);
    std::memset(m.materialName, 0, sizeof m.materialName);
    std::memcpy(m.materialName, text.data() + start, length);
}

}  // namespace

void ReadMaterialLine(std::string_view text, size_t pos, MaterialTable& materials, MaterialSearches& searches) {
    Material& m = materials.materials[materials.currentMaterial];
    // The first value of a line has searches of its own: lines without values
    // all start by skipping to the same place.
    RememberedSearch& lineSpace = searches.lineSpace;
    if (!(lineSpace.from != kNotFound && lineSpace.from <= pos && lineSpace.at >= pos))
        lineSpace = {pos, SkipSpace(text, pos)};
    const size_t first = lineSpace.at;
    if (first == searches.lastFirst) {
        const Material& same = materials.materials[searches.lastMaterial];
        CopyLineValues(same, m);
        if (searches.lastNamed) std::memcpy(m.materialName, same.materialName, sizeof m.materialName);
        searches.lastMaterial = materials.currentMaterial;
        return;
    }
    searches.lastFirst = first;
    searches.lastMaterial = materials.currentMaterial;
    pos = ReadLineValues(text, first, searches);
    const std::array<int, 16>& v = searches.values;
    MaterialColor* colors[3] = {&m.diffuse, &m.specular, &m.ambient};
    for (int c = 0; c < 3; ++c) {
        colors[c]->r = static_cast<float>(v[3 * c]) / 64.0f;
        colors[c]->g = static_cast<float>(v[3 * c + 1]) / 64.0f;
        colors[c]->b = static_cast<float>(v[3 * c + 2]) / 64.0f;
    }
    m.power = static_cast<float>(v[9]);
    m.displacementMap = v[10];
    m.displacementDepth = v[11];
    m.stage1Blend = static_cast<uint8_t>(v[12]);
    m.stage1Texture = static_cast<uint8_t>(v[13]);
    m.stage2Blend = static_cast<uint8_t>(v[14]);
    m.stage2Texture = static_cast<uint8_t>(v[15]);

    const size_t key = FindRemembered(text, pos, "mname=", searches.name);
    searches.lastNamed = key != kNotFound;
    if (key != kNotFound) SetName(m, text, key);  // else the name keeps what it held
}

size_t ReadMaterialLines(std::string_view text, size_t pos, MaterialTable& materials) {
    MaterialSearches searches;
    for (int m = 0; m < kPackMaterials; ++m) {
        materials.currentMaterial = static_cast<uint8_t>(m);
        ReadMaterialLine(text, pos, materials, searches);
        const size_t lf = FindFrom(text, pos, "\n");
        pos = lf == kNotFound ? text.size() : lf + 1;
    }
    materials.currentMaterial = 0;
    return pos;
}

size_t ReadMaterialLinesReference(std::string_view text, size_t pos, MaterialTable& materials) {
    for (int k = 0; k < kPackMaterials; ++k) {
        Material& m = materials.materials[k];
        size_t at = pos;
        auto component = [&] { return static_cast<float>(ReadListValue(text, at)) / 64.0f; };
        for (MaterialColor* c : {&m.diffuse, &m.specular, &m.ambient}) {
            c->r = component();
            c->g = component();
            c->b = component();
        }
        m.power = static_cast<float>(ReadListValue(text, at));
        m.displacementMap = ReadListValue(text, at);
        m.displacementDepth = ReadListValue(text, at);
        m.stage1Blend = static_cast<uint8_t>(ReadListValue(text, at));
        m.stage1Texture = static_cast<uint8_t>(ReadListValue(text, at));
        m.stage2Blend = static_cast<uint8_t>(ReadListValue(text, at));
        m.stage2Texture = static_cast<uint8_t>(ReadListValue(text, at));
        const size_t key = FindFrom(text, at, "mname=");
        if (key != kNotFound) SetName(m, text, key);
        const size_t lf = FindFrom(text, pos, "\n");
        pos = lf == kNotFound ? text.size() : lf + 1;
    }
    materials.currentMaterial = 0;
    return pos;
}

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "content/pack_sections.h"
#include "content/pack_text.h"

namespace {

float Component(std::string_view text, size_t& pos) { return static_cast<float>(ReadListValue(text, pos)) / 64.0f; }

void ReadColor(std::string_view text, size_t& pos, MaterialColor& c) {
    c.r = Component(text, pos);
    c.g = Component(text, pos);
    c.b = Component(text, pos);
}

}  // namespace

void ReadMaterialLine(std::string_view text, size_t pos, MaterialTable& materials) {
    Material& m = materials.materials[materials.currentMaterial];
    ReadColor(text, pos, m.diffuse);
    ReadColor(text, pos, m.specular);
    ReadColor(text, pos, m.ambient);
    m.power = static_cast<float>(ReadListValue(text, pos));
    m.displacementMap = ReadListValue(text, pos);
    m.displacementDepth = ReadListValue(text, pos);
    m.stage1Blend = static_cast<uint8_t>(ReadListValue(text, pos));
    m.stage1Texture = static_cast<uint8_t>(ReadListValue(text, pos));
    m.stage2Blend = static_cast<uint8_t>(ReadListValue(text, pos));
    m.stage2Texture = static_cast<uint8_t>(ReadListValue(text, pos));

    const size_t key = FindFrom(text, pos, "mname=");
    if (key == kNotFound) return;  // the name keeps what it held
    const size_t start = key + 6;
    size_t end = FindFrom(text, start, ";");
    if (end == kNotFound) end = text.size();
    const size_t length = std::min<size_t>(end - start, sizeof m.materialName - 1);
    std::memset(m.materialName, 0, sizeof m.materialName);
    std::memcpy(m.materialName, text.data() + start, length);
}

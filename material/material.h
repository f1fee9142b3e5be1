#pragma once
// Materials: lighting colours, the two extra texture stages and the
// displacement map of the landscape kinds. 256 records.
#include <array>
#include <cstdint>

struct MaterialColor {
    float r = 0, g = 0, b = 0, a = 0;
};

struct Material {
    MaterialColor diffuse, ambient, specular, emissive;
    float power = 0;
    char materialName[100] = {};
    uint8_t stage1Blend = 0;
    uint8_t stage1Texture = 0;
    uint8_t stage2Blend = 0;
    uint8_t stage2Texture = 0;
    int32_t displacementMap = 0;
    int32_t displacementDepth = 0;
};

struct MaterialTable {
    std::array<Material, 256> materials{};
    uint8_t currentMaterial = 0;
};

// Device creation gives every material the specular power 255.
inline void SetDefaultSpecularPower(MaterialTable& table) {
    for (Material& m : table.materials) m.power = 255.0f;
}

#pragma once
// Texture slots: 256 square textures, each with a program of stages and the
// level-0 image that the last upload wrote (read by the landscape kinds and
// the tools without a graphics device).
#include <array>
#include <cstdint>
#include <vector>

#include "texture/texture_work.h"

class GraphicsDevice;

constexpr int kTextureSlotCount = 256;
constexpr int kProgramRecords = 255;  // records 1..254 hold stages; record 0 is unused
constexpr int kDefaultTextureSize = 32;

enum TextureType : int32_t { TextureNormal = 0, TextureRenderTarget = 1, TextureDmap = 2 };

// One stage of a texture program.
struct TextureCommand {
    int32_t command = 0;
    int32_t reserved = 0;
    int32_t params[9] = {};
    char text[32] = {};
};

struct Texture {
    int32_t type = TextureNormal;
    int32_t size = 0;
    char name[100] = {};
    int32_t programLength = 0;  // 1 + number of stages
    std::array<TextureCommand, kProgramRecords> program{};
    std::vector<uint8_t> pixels;  // level 0 as last uploaded: size * size * 4 bytes, B, G, R, A
};

struct TextureState {
    std::array<Texture, kTextureSlotCount> slots{};
    // The current texture.
    int currentTexture = 0;
    int textureSize = kDefaultTextureSize;
    int stageCount = 1;
    int shownStage = 0;
    int fullBuild = 1;
    // The seven parameter rows of the texture editor (index 1..7): the values the
    // last command received, clamped source stages included.
    int parameterRows[8] = {};
    TextureWork work;
    RandomState random;  // used when work.random is not pointed at a shared state
    FontBuffer font;
    ImageRegistry images;
    GraphicsDevice* device = nullptr;  // receives uploads when attached
};

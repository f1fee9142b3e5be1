// msc texture PACK --slot N: builds one texture slot of a pack, with the font
// the pack names, and writes its final image as an RGBA PNG.
#include <cstdio>

#include "texture/interpreter.h"
#include "tools/msc.h"
#include "tools/msc_pack.h"

int MscTextureFromPack(const std::string& packPath, int slot, const std::string& output, const std::string& font) {
    auto fail = [](const std::string& message) {
        std::fprintf(stderr, "msc texture: %s\n", message.c_str());
        return 1;
    };
    if (slot < 0 || slot >= kPackTextures) return fail("--slot wants a texture slot from 0 to 249");
    ToolPack pack;
    std::string error;
    if (!OpenPackForTool(packPath, font, pack, error)) return fail(error);
    if (pack.fontPath.empty())
        std::fprintf(stderr, "msc texture: %s: font \"%s\" not found; \"DrwTxt\" draws no glyphs\n", packPath.c_str(),
                     pack.content->fontName.c_str());
    TextureState& textures = pack.engine->textures;
    if (textures.slots[slot].programLength <= 1)
        return fail(packPath + ": texture slot " + std::to_string(slot) + " has no program");
    textures.fullBuild = 1;
    if (!BuildTextureSlot(textures, slot, error)) return fail(packPath + ": " + error);
    const int n = textures.textureSize;
    if (!WritePngFromBgra(output, n, n, textures.work.Layer(textures.stageCount - 1), error)) return fail(error);
    return 0;
}

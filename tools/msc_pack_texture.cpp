// msc texture PACK --slot N: builds one texture slot of a pack, with the font
// the pack names, and writes its final image as an RGBA PNG, its raw bytes
// and the image of each stage, as asked.
#include <cstdio>

#include "texture/catalogue.h"
#include "texture/interpreter.h"
#include "tools/msc.h"
#include "tools/msc_device.h"
#include "tools/msc_pack.h"

namespace {

bool HasRenderScene(const Texture& slot) {
    const int renderScene = FindCommandByName("RenderScene");
    for (int i = 1; i < slot.programLength && i < kProgramRecords; ++i)
        if (slot.program[i].command == renderScene) return true;
    return false;
}

}  // namespace

int MscTextureFromPack(const std::string& packPath, int slot, const SlotOutputs& outputs, const std::string& font) {
    auto fail = [](const std::string& message) {
        std::fprintf(stderr, "msc texture: %s\n", message.c_str());
        return 1;
    };
    if (slot < 0 || slot >= kPackTextures) return fail("--slot wants a texture slot from 0 to 249");
    ToolPack pack;
    std::string error;
    AttachTextureInputs(*pack.engine);
    if (!OpenPackForTool(packPath, font, pack, error)) return fail(error);
    // A "RenderScene" stage draws the pack's scenes through an offscreen device, which
    // must hold the pack's textures from the start: the pack is read again onto one.
    // Other slots are built without OpenGL.
    ToolDevice tool;
    if (HasRenderScene(pack.engine->textures.slots[slot])) {
        pack = ToolPack{};
        if (!AttachOffscreenDevice(*pack.engine, tool, error))
            std::fprintf(stderr, "msc texture: no offscreen OpenGL device (%s); \"RenderScene\" draws nothing\n",
                         error.c_str());
        if (!OpenPackForTool(packPath, font, pack, error)) return fail(error);
    }
    if (pack.fontPath.empty())
        std::fprintf(stderr, "msc texture: %s: font \"%s\" not found; \"DrwTxt\" draws no glyphs\n", packPath.c_str(),
                     pack.content->fontName.c_str());
    TextureState& textures = pack.engine->textures;
    if (textures.slots[slot].programLength <= 1)
        return fail(packPath + ": texture slot " + std::to_string(slot) + " has no program");
    textures.fullBuild = 1;
    // A scene drawn into this texture shows the textures built before it, as in the player.
    if (tool.device && HasRenderScene(textures.slots[slot])) {
        for (int earlier = 0; earlier < slot; ++earlier)
            if (textures.slots[earlier].programLength > 1 && !BuildTextureSlot(textures, earlier, error))
                std::fprintf(stderr, "msc texture: %s: %s\n", packPath.c_str(), error.c_str());
    }
    if (!BuildTextureSlot(textures, slot, error)) return fail(packPath + ": " + error);
    const int n = textures.textureSize;
    const uint8_t* final = textures.work.Layer(textures.stageCount - 1);
    if (!outputs.png.empty() && !WritePngFromBgra(outputs.png, n, n, final, error)) return fail(error);
    if (!outputs.raw.empty() && !WriteWholeFile(outputs.raw, final, textures.work.LayerBytes(), error))
        return fail(error);
    if (!outputs.stagesDir.empty() && !WriteStageImages(outputs.stagesDir, textures, error)) return fail(error);
    return 0;
}

/*
 * Loads a pack in two phases. ReadPack reads up to 1,000,000 bytes of the file, parses them into a
 * PackContent and loads the font into a separate buffer, all without touching the engine.
 * CommitPack then copies the textures, scenes, materials, cameras and, if present, the timeline
 * into EngineState. Because the commit runs only after a successful read, a failed load leaves the
 * engine as it was. LoadPack builds the texture slots after the commit.
 */
#include "content/pack_loader.h"

#include <algorithm>
#include <cstring>
#include <fstream>

#include "common/utf8_path.h"
#include "content/pack_reader.h"
#include "content/texture_build.h"
#include "platform/graphics_device.h"
#include "render/engine_state.h"
#include "texture/font.h"
#include "texture/interpreter.h"

namespace {

// Makes `slot` current without storing the outgoing slot's size and length back.
void SelectSlot(TextureState& state, int slot) {
    state.currentTexture = slot;
    state.textureSize = state.slots[slot].size;
    state.stageCount = state.slots[slot].programLength;
}

void CommitTexture(const StagedTexture& from, bool hasProgram, int slot, TextureState& state) {
    Texture& to = state.slots[slot];
    to.type = from.type;
    to.size = from.size;
    std::memcpy(to.name, from.name, sizeof to.name);
    to.programLength = hasProgram ? from.programLength : 1;
    // Copies records 1..programLength-1 only. Record 0 is never written.
    if (hasProgram) std::copy(from.program.begin() + 1, from.program.begin() + from.programLength, to.program.begin() + 1);
    // Only types 0 and 1 lose their pixels and get a device texture recreated. Slots of any other
    // type keep both.
    if (to.type != TextureNormal && to.type != TextureRenderTarget) return;
    // A recreated texture starts empty. No image reads as all zero bytes to
    // every reader, so none is allocated until the slot is built.
    to.pixels.clear();
    // Frees the old image memory as well as emptying it.
    to.pixels.shrink_to_fit();
    if (state.device)
        state.device->CreateTexture(slot, to.size,
                                    to.type == TextureRenderTarget ? gfx::USAGE_RenderTarget : gfx::USAGE_Normal);
}

}  // namespace

PackWindowPlacement ProgressBarPlacement(int slot, int screenWidth, int screenHeight) {
    // For slot 100 on a 1920x1080 screen, the bar is at (860, 525) and measures 200x30. It widens
    // by 2 pixels per slot and stays centred.
    return {screenWidth / 2 - slot, screenHeight / 2 - 15, 2 * slot, 30};
}

PackWindowPlacement PlayingPlacement(int screenWidth, int screenHeight) {
    // Both sides come from the width, giving a 4:3 window. A width of 1152 gives 400x300, and 1920
    // gives 666x500.
    const int w = screenWidth * 400 / 1152;
    const int h = screenWidth * 300 / 1152;
    return {screenWidth / 2 - w / 2, screenHeight / 2 - h / 2, w, h};
}

bool ReadPackFile(const std::string& path, std::string& bytes, std::vector<PackProblem>& problems,
                  std::string& error) {
    std::ifstream file(Utf8Path(path), std::ios::binary);
    if (!file) {
        error = path + ": cannot open the pack";
        return false;
    }
    // One byte more than the limit, so that a file longer than the limit can be detected.
    bytes.assign(kPackReadLimit + 1, '\0');
    file.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    // A short file only sets eof and fail, so bad() alone marks a read error. gcount then gives
    // the number of bytes read.
    if (file.bad()) {
        error = path + ": cannot read the pack";
        return false;
    }
    bytes.resize(static_cast<size_t>(file.gcount()));
    if (bytes.size() > kPackReadLimit) {
        bytes.resize(kPackReadLimit);
        problems.push_back({0, "the file is longer than 1000000 bytes; the rest is not read"});
    }
    return true;
}

bool ReadPack(const std::string& path, const std::string& fontDirectory, const EngineState& engine,
              PackContent& content, FontBuffer& font, std::string& error) {
    std::string bytes;
    if (!ReadPackFile(path, bytes, content.problems, error)) return false;
    StartPackContent(engine, content);
    PackError packError;
    if (!ReadPackText(bytes, content, packError)) {
        error = FormatPackError(path, packError);
        return false;
    }
    // The font starts as a copy of the engine's, so the engine's font stays unchanged until
    // CommitPack.
    font = engine.textures.font;
    std::string fontError;
    if (LoadFontFile(fontDirectory + content.fontName, font, fontError)) return true;
    error = path + ": font line: " + fontError;
    return false;
}

void CommitPack(PackContent& content, const FontBuffer& font, EngineState& engine) {
    TextureState& textures = engine.textures;
    textures.font = font;
    // Every slot loses its program first. Slots 0..249 then receive the pack's programs, and any
    // slot past them keeps length 1.
    for (Texture& slot : textures.slots) slot.programLength = 1;
    for (int t = 0; t < kPackTextures; ++t) CommitTexture(content.textures->slots[t], content.hasProgram[t], t, textures);
    SelectSlot(textures, 0);

    CommitStagedScenes(content.scenes, engine.scenes);
    // Forced to 0 even though the commit copied the staged scene index.
    engine.scenes.currentScene = 0;
    engine.materials = content.materials;
    engine.materials.currentMaterial = 0;
    engine.cameras.slots = content.cameras.slots;
    engine.cameras.currentCamera = content.cameras.slots[0];
    // Without a timeline in the pack, the engine keeps the one it had.
    if (content.hasTimeline) engine.timeline = content.timeline;
}

void BuildPackTextures(EngineState& engine, const PackLoadHooks& hooks) {
    BuildTextureSlots(engine.textures, hooks);
}

bool LoadPackTables(const std::string& path, const std::string& exeDirectory, EngineState& engine,
                    const PackLoadHooks& hooks, std::string& error) {
    auto content = std::make_unique<PackContent>();
    FontBuffer font;
    if (!ReadPack(path, exeDirectory, engine, *content, font, error)) return false;
    // Findings are reported only after a successful read. A line of 0 means the finding is about
    // the whole file, such as the length limit.
    if (hooks.warning)
        for (const PackProblem& p : content->problems)
            hooks.warning(path + (p.line > 0 ? ": line " + std::to_string(p.line) : std::string()) + ": " + p.message);
    CommitPack(*content, font, engine);
    return true;
}

bool LoadPack(const std::string& path, const std::string& exeDirectory, EngineState& engine,
              const PackLoadHooks& hooks, std::string& error) {
    // The textures are built only from tables that have been committed.
    if (!LoadPackTables(path, exeDirectory, engine, hooks, error)) return false;
    BuildPackTextures(engine, hooks);
    return true;
}

#include "tools/msc_reload.h"

#include <algorithm>
#include <chrono>
#include <cstring>

#include "app/track_table.h"
#include "texture/catalogue.h"
#include "texture/interpreter.h"

namespace {

bool Uses(const Texture& slot, int command) {
    for (int i = 1; i < slot.programLength && i < kProgramRecords; ++i)
        if (slot.program[i].command == command) return true;
    return false;
}

bool SameProgram(const Texture& a, const Texture& b) {
    if (a.type != b.type || a.size != b.size || a.programLength != b.programLength ||
        std::memcmp(a.name, b.name, sizeof a.name) != 0)
        return false;
    for (int i = 1; i < a.programLength && i < kProgramRecords; ++i)
        if (std::memcmp(&a.program[i], &b.program[i], sizeof(TextureCommand)) != 0) return false;
    return true;
}

bool DrawsScene(const Texture& slot) {
    static const int renderScene = FindCommandByName("RenderScene");
    return Uses(slot, renderScene);
}

// Makes slot `t` current without storing the outgoing slot back, as the pack build does.
void Select(TextureState& state, int t) {
    state.currentTexture = t;
    state.textureSize = state.slots[t].size;
    state.stageCount = state.slots[t].programLength;
}

// What the scenes drawn by "RenderScene" are read from: everything before the texture entries.
std::string_view SceneText(std::string_view text) {
    const size_t at = text.find("section:texturedata");
    return text.substr(0, at);
}

bool SameBytes(const auto& a, const auto& b) { return std::memcmp(&a, &b, sizeof a) == 0; }

enum class Inputs { Same, Changed, Unknown };

// Whether what one "RenderScene" stage draws differs between the two packs as
// read: the scene's object slots (objects, modifiers, clone records), the
// camera it draws through, the camera slot of the scene's number (the sway
// starts from it) and the materials its objects name. Materials are read only
// through the objects' material numbers (clones copy them from objects of the
// same scene), so another material plays no part. A scene that draws other
// scenes, one the pack does not declare and the player's two scenes (the mouse
// hover changes them as they are drawn) are not followed.
Inputs StageInputs(const PackContent& shown, const PackContent& next, const TextureCommand& stage) {
    const int scene = std::clamp(stage.params[0], 0, 255);
    const int camera = std::clamp(stage.params[1], 0, 255);
    if (scene >= kSceneCount) return Inputs::Same;  // the stage draws nothing
    if (scene == kPlayerScene || scene == kPlaylistScene) return Inputs::Unknown;
    const StagedScenes& a = shown.scenes;
    const StagedScenes& b = next.scenes;
    if (a.sceneCount != b.sceneCount || a.objectCount[scene] != b.objectCount[scene]) return Inputs::Changed;
    const int count = b.objectCount[scene];
    if (count > 0 && (!a.IsStaged(scene, count - 1) || !b.IsStaged(scene, count - 1))) return Inputs::Unknown;
    // The scene list is read from every object slot, live or not.
    for (int k = 0; k < kObjectSlots - 1; ++k)
        if (b.Object(scene, k).kind == SceneRender) return Inputs::Unknown;
    // Camera 255 keeps the current camera, which the pack sets to slot 0.
    for (const int slot : {camera == 255 ? 0 : camera, scene})
        if (!SameBytes(shown.cameras.slots[slot], next.cameras.slots[slot])) return Inputs::Changed;
    for (int k = 0; k < count; ++k) {
        const ObjectSlot& was = a.Slot(scene, k);
        const ObjectSlot& is = b.Slot(scene, k);
        if (!SameBytes(was, is)) return Inputs::Changed;
        const int material = is.object.material;
        if (!SameBytes(shown.materials.materials[material], next.materials.materials[material]))
            return Inputs::Changed;
    }
    return Inputs::Same;
}

// Whether a slot that draws scenes draws something else now; where a stage's
// inputs are not followed, any change before the texture entries counts.
bool ScenesChanged(const Texture& slot, const ToolPack& shown, const ToolPack& next) {
    static const int renderScene = FindCommandByName("RenderScene");
    for (int i = 1; i < slot.programLength && i < kProgramRecords; ++i) {
        if (slot.program[i].command != renderScene) continue;
        const Inputs inputs = StageInputs(*shown.content, *next.content, slot.program[i]);
        if (inputs == Inputs::Changed) return true;
        if (inputs == Inputs::Unknown && SceneText(shown.text) != SceneText(next.text)) return true;
    }
    return false;
}

}  // namespace

int TextureReloadPlan::Rebuilt() const {
    int n = 0;
    for (bool b : rebuild) n += b;
    return n;
}

TextureReloadPlan PlanTextureReload(const ToolPack& shownPack, const ToolPack& nextPack) {
    static const int drwTxt = FindCommandByName("DrwTxt");
    const TextureState& shown = shownPack.engine->textures;
    const TextureState& next = nextPack.engine->textures;
    const bool fontChanged = shown.font.loaded != next.font.loaded || shown.font.bytes != next.font.bytes;
    TextureReloadPlan plan;
    bool earlierRebuilt = false;
    for (int t = 0; t < kPackTextures; ++t) {
        const Texture& now = shown.slots[t];
        const Texture& then = next.slots[t];
        if (then.programLength <= 1) continue;
        const bool imageMissing =
            then.type == TextureNormal && now.pixels.size() != static_cast<size_t>(then.size) * then.size * 4;
        bool rebuild = !SameProgram(now, then) || imageMissing || (fontChanged && Uses(then, drwTxt));
        if (DrawsScene(then)) rebuild = rebuild || earlierRebuilt || ScenesChanged(then, shownPack, nextPack);
        plan.rebuild[t] = rebuild;
        earlierRebuilt = earlierRebuilt || rebuild;
    }
    // Drawing a scene leaves state behind (the mesh build's clock rate and work
    // point, expanded clones) that the next drawing starts from: slots that draw
    // scenes are built all again, in order, or none.
    bool anyScene = false;
    for (int t = 0; t < kPackTextures; ++t) anyScene = anyScene || (plan.rebuild[t] && DrawsScene(next.slots[t]));
    for (int t = 0; t < kPackTextures && anyScene; ++t)
        if (next.slots[t].programLength > 1 && DrawsScene(next.slots[t])) plan.rebuild[t] = true;
    return plan;
}

SlotImages BuildPlannedOffDevice(TextureState& next, const TextureReloadPlan& plan,
                                 const std::function<void(const std::string&)>& warning) {
    SlotImages images;
    next.fullBuild = 1;
    for (int t = 0; t < kPackTextures; ++t) {
        Texture& slot = next.slots[t];
        if (!plan.rebuild[t] || slot.programLength <= 1 || DrawsScene(slot)) continue;
        std::string error;
        if (!BuildTextureSlot(next, t, error) && warning) warning(error);
        images[t] = std::move(slot.pixels);
        slot.pixels.clear();
    }
    return images;
}

void FillPlannedTextures(const TextureState& shown, SlotImages& built, TextureState& into,
                         const TextureReloadPlan& plan, const std::function<void(const std::string&)>& warning) {
    into.fullBuild = 1;
    for (int t = 0; t < kPackTextures; ++t) {
        Texture& slot = into.slots[t];
        if (slot.programLength <= 1) continue;
        std::string error;
        if (plan.rebuild[t] && DrawsScene(slot)) {
            if (!BuildTextureSlot(into, t, error) && warning) warning(error);
            continue;
        }
        Select(into, t);
        const std::vector<uint8_t>& image = plan.rebuild[t] ? built[t] : shown.slots[t].pixels;
        if (slot.type == TextureNormal && image.size() == static_cast<size_t>(slot.size) * slot.size * 4)
            UploadImage(into, image.data());
    }
}

void BuildPlannedTextures(const TextureState& shown, TextureState& next, const TextureReloadPlan& plan,
                          const std::function<void(const std::string&)>& warning) {
    SlotImages built = BuildPlannedOffDevice(next, plan, warning);
    FillPlannedTextures(shown, built, next, plan, warning);
}

bool StampIsRacy(const FileStamp& stamp, int64_t nowNs) {
    // File times advance in clock ticks of the kernel (a few milliseconds); a
    // second apart is far beyond any tick.
    return stamp.exists && nowNs - stamp.modified < 1000000000;
}

int64_t WallClockNs() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::system_clock::now().time_since_epoch())
        .count();
}

/*
 * Copies scene tables, stages the scenes a pack declares, commits them and formats pack errors.
 * StagedScenes keeps all declared objects in one flat vector, with the start offset of each scene.
 * Any slot it has not staged is read from `base`.
 */
#include "content/pack_content.h"

#include <algorithm>

void CopySceneTable(const SceneTable& from, SceneTable& to) {
    to.sceneCount = from.sceneCount;
    to.currentScene = from.currentScene;
    to.objectCount = from.objectCount;
    to.currentObject = from.currentObject;
    // Copies every slot, kSceneCount * kObjectSlots of them, so both tables need their slot
    // storage allocated.
    std::copy(from.slots.get(), from.slots.get() + kSceneCount * kObjectSlots, to.slots.get());
}

void StagedScenes::Reset() {
    staged.clear();
    declaredScenes = 0;
    // Without a base, the counts keep the values they already hold.
    if (base) {
        sceneCount = base->sceneCount;
        currentScene = base->currentScene;
        objectCount = base->objectCount;
    }
}

void StagedScenes::Declare(int scene, int count) {
    objectCount[scene] = static_cast<uint8_t>(count);
    // Scenes must be declared in order 0, 1, 2 and so on. For example, with 5 objects in scene 0,
    // scene 1 starts at offset 5.
    firstStaged[scene] = static_cast<int>(staged.size());
    declaredScenes = scene + 1;
    for (int k = 0; k < count; ++k) staged.push_back(base ? base->Slot(scene, k) : ObjectSlot{});
}

const ObjectSlot& StagedScenes::Slot(int scene, int object) const {
    if (IsStaged(scene, object)) return staged[firstStaged[scene] + object];
    // Returned when there is no base.
    static const ObjectSlot empty;
    return base ? base->Slot(scene, object) : empty;
}

void CommitStagedScenes(const StagedScenes& from, SceneTable& to) {
    to.sceneCount = from.sceneCount;
    to.objectCount = from.objectCount;
    to.currentScene = from.currentScene;
    // Only declared scenes are copied, and within each one only its counted objects, placed at
    // scene * kObjectSlots. Every other slot of `to` stays as it was.
    for (int s = 0; s < from.declaredScenes; ++s)
        std::copy(from.staged.begin() + from.firstStaged[s], from.staged.begin() + from.firstStaged[s] + from.objectCount[s],
                  to.slots.get() + s * kObjectSlots);
}

std::string FormatPackError(const std::string& path, const PackError& error) {
    return path + ": line " + std::to_string(error.line) + ": " + error.part + ": " + error.message;
}

#include "content/pack_content.h"

#include <algorithm>

void CopySceneTable(const SceneTable& from, SceneTable& to) {
    to.sceneCount = from.sceneCount;
    to.currentScene = from.currentScene;
    to.objectCount = from.objectCount;
    to.currentObject = from.currentObject;
    std::copy(from.slots.get(), from.slots.get() + kSceneCount * kObjectSlots, to.slots.get());
}

std::string FormatPackError(const std::string& path, const PackError& error) {
    return path + ": line " + std::to_string(error.line) + ": " + error.part + ": " + error.message;
}

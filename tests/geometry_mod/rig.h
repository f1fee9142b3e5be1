#pragma once
// A small scene (scene 0, four objects) and build context for calling the
// modifier runner, the clone expansion and the link chain directly.
#include <memory>
#include <vector>

#include "geometry/mesh_build.h"

inline Modifier Mod(uint8_t type, int x, int y, int z, int p1, int p2) {
    return Modifier{static_cast<int16_t>(x), static_cast<int16_t>(y), static_cast<int16_t>(z),
                    static_cast<int16_t>(p1), static_cast<int16_t>(p2), type};
}

struct Rig {
    SceneTable scenes;
    std::unique_ptr<MeshBuildContext> ctx = std::make_unique<MeshBuildContext>();

    Rig() {
        scenes.currentScene = 0;
        scenes.objectCount[0] = 4;
        ctx->scenes = &scenes;
        ctx->R = ctx->K = 8;
        ctx->selectionMask.fill(1);
        // The modifiers and links never touch the grid or the vertex buffer.
        ctx->grid = {};
        ctx->mesh.vertices = {};
    }

    ObjectSlot& Slot(int object) { return scenes.Slot(0, object); }

    void SetList(int object, const std::vector<Modifier>& list) {
        ModifierList& l = Slot(object).modifiers;
        l.count = static_cast<uint8_t>(list.size());
        for (size_t k = 0; k < list.size(); ++k) l.entries[k] = list[k];
    }

    void SetPosition(int object, int x, int y, int z) {
        int16_t* p = Slot(object).object.position;
        p[0] = static_cast<int16_t>(x);
        p[1] = static_cast<int16_t>(y);
        p[2] = static_cast<int16_t>(z);
    }
};

/*
 * Marks scene 0 as holding one object and resets object 0 of the current scene to a size-64 sphere
 * on a 32 by 32 grid.
 */
#include "geometry/scene.h"

void InitSceneTable(SceneTable& scenes) {
    scenes.objectCount[0] = 1;
    scenes.currentObject[0] = 0;
    SceneObject& o = scenes.Object(scenes.currentScene, 0);
    o = SceneObject{};
    o.kind = Sphere;
    o.size[0] = o.size[1] = o.size[2] = 64;
    o.columns = o.rows = 32;
    o.repeatU = o.repeatV = 1;
}

// Writes a small pack for the msc view test: scene 3 a chequered sphere,
// scene 4 a torus, texture slots 5 "CHECKER" and 7 "SMALL". Variant 2 gives the
// chequer larger squares, so that a reload of it shows other pixels; variant 3
// is variant 2 with the materials' green halved, a file of the same size.
#include <cstdio>
#include <cstring>
#include <fstream>
#include <memory>
#include <string>

#include "content/pack_writer.h"
#include "render/engine_state.h"
#include "texture/catalogue.h"
#include "texture/interpreter.h"

int main(int argc, char** argv) {
    if (argc < 2 || argc > 3) {
        std::fprintf(stderr, "usage: e2e-view-fixture OUT.msc [2|3]\n");
        return 2;
    }
    const std::string which = argc == 3 ? argv[2] : "1";
    const bool variant = which == "2" || which == "3";
    auto e = std::make_unique<EngineState>();
    InitTextureSlots(e->textures);
    SceneTable& s = e->scenes;
    s.sceneCount = 6;
    for (int scene : {3, 4}) {
        s.objectCount[scene] = 2;
        SceneObject& sun = s.Object(scene, 0);
        sun.kind = Sun;
        sun.position[2] = 64;
        SceneObject& shape = s.Object(scene, 1);
        shape.kind = scene == 3 ? Sphere : Torus;
        shape.size[0] = shape.size[1] = shape.size[2] = scene == 3 ? 64 : 48;
        shape.rows = shape.columns = 16;
        shape.repeatU = shape.repeatV = 1;
        shape.texture = 5;
    }
    for (Material& m : e->materials.materials) m.diffuse = {1, which == "3" ? 0.5f : 1.0f, 1, 0};
    Texture& t = e->textures.slots[5];
    std::strcpy(t.name, "CHECKER");
    t.size = 64;
    t.programLength = 2;
    t.program[1].command = FindCommandByName("ChessField");
    t.program[1].params[0] = variant ? 32 : 8;
    t.program[1].params[1] = variant ? 32 : 8;
    Texture& dots = e->textures.slots[7];
    std::strcpy(dots.name, "SMALL");
    dots.size = 32;
    dots.programLength = 2;
    dots.program[1].command = FindCommandByName("ChessField");
    dots.program[1].params[0] = 4;
    dots.program[1].params[1] = 4;
    for (CameraSlot& c : e->cameras.slots) c = CameraSlot{};
    std::string pack, error;
    if (!WritePack(*e, PackWriteOptions{}, pack, error)) {
        std::fprintf(stderr, "e2e-view-fixture: %s\n", error.c_str());
        return 1;
    }
    std::ofstream(argv[1], std::ios::binary) << pack;
    return 0;
}

// Writes a minimal pack (no objects, no texture programs) to the file named on
// the command line: the player then shows only its grey clear colour.
#include <cstdio>
#include <fstream>
#include <memory>

#include "content/pack_writer.h"
#include "render/engine_state.h"
#include "texture/interpreter.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: e2e-fixture-pack OUT.msc\n");
        return 2;
    }
    auto engine = std::make_unique<EngineState>();
    InitTextureSlots(engine->textures);
    engine->scenes.sceneCount = 64;
    std::string pack, error;
    if (!WritePack(*engine, PackWriteOptions{}, pack, error)) {
        std::fprintf(stderr, "e2e-fixture-pack: %s\n", error.c_str());
        return 1;
    }
    std::ofstream(argv[1], std::ios::binary) << pack;
    return 0;
}

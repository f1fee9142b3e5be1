// Prints one line per texture slot of a pack as the player builds it: the slot,
// its image's byte count and an FNV-1a hash of the bytes. Two builds of the
// program (another compiler, -march) must print the same lines, with the fast
// kernels and with the scalar ones. --images adds a disk's images over the embedded ones:
//   texture-slot-hashes PACK.msc FONT_DIR [--scalar] [--images FILE]
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <memory>
#include <string>

#include "content/pack_loader.h"
#include "render/engine_state.h"
#include "resources/embedded_images.h"
#include "texture/interpreter.h"

int main(int argc, char** argv) {
    bool scalar = false, usage = argc < 3;
    std::string images;
    for (int i = 3; i < argc; ++i) {
        if (std::string(argv[i]) == "--scalar") scalar = true;
        else if (std::string(argv[i]) == "--images" && i + 1 < argc) images = argv[++i];
        else usage = true;
    }
    if (usage) {
        std::fprintf(stderr, "usage: texture-slot-hashes PACK.msc FONT_DIR [--scalar] [--images FILE]\n");
        return 2;
    }
    auto engine = std::make_unique<EngineState>();
    TextureState& textures = engine->textures;
    InitTextureSlots(textures);
    RegisterEmbeddedImages(textures.images);
    std::string error;
    if (!images.empty() && (!std::ifstream(images) || !RegisterImageFile(images, textures.images, error))) {
        if (error.empty()) error = "cannot read " + images;
        std::fprintf(stderr, "texture-slot-hashes: %s\n", error.c_str());
        return 1;
    }
    textures.work.images = &textures.images;
    textures.work.random = &engine->random;
    textures.work.fastKernels = !scalar;
    engine->random.state = 777;
    PackLoadHooks hooks;
    hooks.screenWidth = 1280;
    hooks.screenHeight = 1024;
    std::string fontDirectory = argv[2];
    if (!fontDirectory.empty() && fontDirectory.back() != '/') fontDirectory += '/';
    if (!LoadPack(argv[1], fontDirectory, *engine, hooks, error)) {
        std::fprintf(stderr, "texture-slot-hashes: %s\n", error.c_str());
        return 1;
    }
    for (int t = 0; t < kTextureSlotCount; ++t) {
        uint64_t hash = 14695981039346656037ull;
        for (uint8_t byte : textures.slots[t].pixels) hash = (hash ^ byte) * 1099511628211ull;
        std::printf("slot %d %zu %016llx\n", t, textures.slots[t].pixels.size(),
                    static_cast<unsigned long long>(hash));
    }
    return 0;
}

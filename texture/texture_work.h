#pragma once
// The work area a texture command runs in: the layer stack of the texture being
// built, a scratch area, the shared random state, the font and the embedded
// images. Layer k holds the image after stage k; layer 0 is the empty start.
// Pixels are 4 bytes, blue, green, red, alpha; pixel (x, y) is at index y*N + x.
#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "common/random.h"

constexpr int kFontBytes = 1285;

// The 16 x 640 one-bit font: a 5-byte header, then 40 glyphs of 16 rows of 2 bytes.
struct FontBuffer {
    std::array<uint8_t, kFontBytes> bytes{};
    bool loaded = false;
};

// A 32-bit image carried inside the program, found by name ("LoadTGA").
struct EmbeddedImage {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> bgra;  // width * height * 4 bytes, row 0 first
};

struct ImageRegistry {
    std::map<std::string, EmbeddedImage> images;
};

// Renders scene `scene` through camera slot `camera` and fills `grab` with
// size * size pixels (A8R8G8B8 words), bottom row first. Returns false when no
// renderer is attached.
using RenderSceneHook = std::function<bool(int scene, int camera, int size, std::vector<uint32_t>& grab)>;

struct TextureWork {
    int size = 32;        // N
    int stageCount = 1;   // the output layer of the running command
    int layerCount = 0;   // layers allocated in `layers`
    std::vector<uint8_t> layers;
    std::vector<uint8_t> scratch;  // commands resize it to what they need
    RandomState* random = nullptr;
    const FontBuffer* font = nullptr;
    const ImageRegistry* images = nullptr;
    RenderSceneHook renderScene;
    bool fastKernels = true;  // false runs the scalar reference kernels only

    size_t LayerBytes() const { return static_cast<size_t>(size) * size * 4; }
    uint8_t* Layer(int k) { return layers.data() + static_cast<size_t>(k) * LayerBytes(); }
    const uint8_t* Layer(int k) const { return layers.data() + static_cast<size_t>(k) * LayerBytes(); }
    uint8_t* Output() { return Layer(stageCount); }
    const uint8_t* Below() const { return Layer(stageCount - 1); }
};

// What a command receives: p[1..7] (each 0..255 after the hand-over), the
// stage text ("DrwTxt") and the slot name ("LoadTGA").
struct CommandArgs {
    int p[10] = {};
    const char* text = "";
    const char* name = "";
};

using CommandKernel = void (*)(TextureWork& work, const CommandArgs& args);

// Copies the layer below the output layer into the output layer.
void CopyLayerBelow(TextureWork& work);

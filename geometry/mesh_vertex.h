#pragma once
#include <cstdint>

// One vertex as the device draws it: position, normal, diffuse colour and one
// texture coordinate pair, 36 bytes.
struct MeshVertex {
    float x, y, z;
    float nx, ny, nz;
    uint32_t diffuse;
    float u, v;
};
static_assert(sizeof(MeshVertex) == 36, "vertex layout is 36 bytes");

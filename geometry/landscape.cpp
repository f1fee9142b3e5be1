// The landscape kinds: surfaces displaced by the blue channel of a texture
// chosen by the object's material.
#include <cmath>
#include <cstdint>

#include "common/single.h"
#include "geometry/generators.h"

DisplacementMap ResolveDisplacementMap(const MaterialTable* materials, const TextureState* textures,
                                       const SceneObject& object) {
    DisplacementMap map;
    if (materials == nullptr) return map;
    const Material& m = materials->materials[object.material];
    map.depth = m.displacementDepth;
    // A slot number outside the table names no map.
    if (textures == nullptr || m.displacementMap < 0 || m.displacementMap >= kTextureSlotCount) return map;
    const Texture& t = textures->slots[m.displacementMap];
    // Render targets and displacement-map slots are never read.
    if (t.type != TextureNormal || t.size <= 0) return map;
    if (t.pixels.size() < static_cast<size_t>(t.size) * t.size * 4) return map;
    map.pixels = t.pixels.data();
    map.size = t.size;
    return map;
}

int DisplacementSample(const DisplacementMap& map, int i, int j, int R, int K) {
    if (map.pixels == nullptr) return 0;
    // The seam column and row read column 0 and row 0, so a closed surface
    // meets itself; a map smaller than the grid repeats.
    const int column = (j == K ? 0 : j) % map.size;
    const int row = (i == R ? 0 : i) % map.size;
    return map.pixels[(static_cast<size_t>(row) * map.size + column) * 4];
}

void LandscapeGenerator(const GeneratorInput& in, WorkPoint& p) {
    const SceneObject& o = *in.object;
    const int sx = o.size[0], sy = o.size[1];
    const int v = DisplacementSample(in.map, in.i, in.j, in.R, in.K);
    // The height is a 32-bit integer product (wrapping like the machine's),
    // negated, then scaled.
    const uint32_t product = static_cast<uint32_t>(in.map.depth) * static_cast<uint32_t>(sx) * static_cast<uint32_t>(v);
    const int32_t height = static_cast<int32_t>(0u - product);
    p.X = Sgl(sx - Sgl(Sgl((2 * sx) * in.b) / 360));
    p.Z = Sgl(Sgl(Sgl((2 * sy) * in.a) / 360) - sy);
    p.Y = Sgl(static_cast<double>(height) / 16384);
}

namespace {

// d = v * sx * D / 256 in floating point.
double RadialDisplacement(const GeneratorInput& in) {
    const int v = DisplacementSample(in.map, in.i, in.j, in.R, in.K);
    return Sgl(Sgl(Sgl(static_cast<double>(v * in.object->size[0])) * in.map.depth) / 256);
}

}  // namespace

void LandscapeOnSphereGenerator(const GeneratorInput& in, WorkPoint& p) {
    const SceneObject& o = *in.object;
    const double d = RadialDisplacement(in);
    EllipsoidPoint(Sgl(o.size[0] + d), Sgl(o.size[1] + d), Sgl(o.size[2] + d), Sgl(in.a / 2), in.b, p);
}

void LandscapeOnTubeGenerator(const GeneratorInput& in, WorkPoint& p) {
    const SceneObject& o = *in.object;
    const double d = RadialDisplacement(in);
    const double rb = Radians(in.b);
    p.X = Sgl(Sgl(o.size[0] + d) * std::sin(rb));
    p.Y = Sgl(Sgl(o.size[1] + d) * std::cos(rb));
    p.Z = Sgl(Sgl(Sgl(o.size[2] * in.a) / 180) - o.size[2]);
}

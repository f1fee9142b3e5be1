// Mesh build throughput: grid points per second and microseconds per object.
#include <benchmark/benchmark.h>

#include <memory>

#include "geometry/clones.h"
#include "geometry/mesh_build.h"

namespace {

// Bench owns a whole mesh-build setup for scene 1, and ctx holds pointers to this object's own
// members, so a Bench must stay where it was built; each benchmark keeps one on its stack for the
// whole run.
struct Bench {
    SceneTable scenes;
    MaterialTable materials;
    std::unique_ptr<TextureState> textures = std::make_unique<TextureState>();
    CameraSlot camera{0, 0, 0, 40, -60, 90, 0.2, 1.5};
    ViewAngles angles;
    std::unique_ptr<MeshBuildContext> ctx = std::make_unique<MeshBuildContext>();

    Bench() {
        scenes.currentScene = 1;
        // The view angles come from the camera once, before the context points at both; the camera
        // is never changed afterwards, so they stay valid for every build.
        ComputeViewAngles(camera, angles);
        ctx->scenes = &scenes;
        ctx->materials = &materials;
        ctx->textures = textures.get();
        ctx->camera = &camera;
        ctx->angles = &angles;
        // The animation clock is held at one value, so each iteration builds the objects at the
        // same moment.
        ctx->animationClock = 12.5;
    }

    // Appends an object at the next free index of scene 1 and bumps the count; rows and columns
    // are narrowed to uint8_t, so values above 255 wrap. It returns the object so callers can set
    // further fields.
    SceneObject& Add(int kind, int rows, int columns) {
        const int index = scenes.objectCount[1]++;
        SceneObject& o = scenes.Object(1, index);
        o.kind = static_cast<uint8_t>(kind);
        o.rows = static_cast<uint8_t>(rows);
        o.columns = static_cast<uint8_t>(columns);
        o.size[0] = o.size[1] = o.size[2] = 64;
        o.repeatU = o.repeatV = 1;
        return o;
    }

    // Builds every object of the scene once; returns the grid points built.
    long BuildScene() {
        long points = 0;
        for (int k = 0; k < scenes.objectCount[1]; ++k) {
            // BuildObjectMesh takes only the context, so the object to build is chosen by setting
            // currentObject of scene 1 first.
            scenes.currentObject[1] = static_cast<uint8_t>(k);
            BuildObjectMesh(*ctx);
            const SceneObject& o = scenes.Object(1, k);
            const int faces = (o.kind == Cube) ? 6 : 1;
            // Grid points are (rows + 1) x (columns + 1) per face: a 32 x 32 sphere gives 33 x 33
            // = 1089, and a 32 x 32 cube, counted as six faces, gives 6534.
            points += static_cast<long>(faces) * (o.rows + 1) * (o.columns + 1);
        }
        // Only the last object's vertex buffer is passed in; it keeps the build loop's results in
        // use.
        benchmark::DoNotOptimize(ctx->mesh.vertices.data());
        return points;
    }
};

void Run(benchmark::State& state, Bench& b, bool expandClones = false) {
    RandomState random;
    long points = 0, objects = 0;
    for (auto _ : state) {
        // ExpandClones runs before each build, and the object count is read after it, so objects
        // counts the expanded scene.
        if (expandClones) ExpandClones(b.scenes, 1, random);
        points += b.BuildScene();
        objects += b.scenes.objectCount[1];
    }
    // kIsRate divides the total by the elapsed seconds, giving points built per second.
    state.counters["points/s"] = benchmark::Counter(static_cast<double>(points), benchmark::Counter::kIsRate);
    // Inverted rate of objects x 1e-6: microseconds per object.
    state.counters["us/object"] = benchmark::Counter(static_cast<double>(objects) * 1e-6,
                                                     benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void PlainSphere(benchmark::State& state) {
    Bench b;
    b.Add(Sphere, 32, 32);
    Run(state, b);
}
BENCHMARK(PlainSphere);

void SphereWithModifiers(benchmark::State& state) {
    Bench b;
    b.Add(Sphere, 32, 32);
    ModifierList& list = b.scenes.Slot(1, 0).modifiers;
    // Breath, SwirlX, WaveRotateXZ, RotateY, ZoomXYZ, SinRotateXZ, Bottle, GlobalWaves.
    const uint8_t types[8] = {0, 2, 5, 9, 17, 29, 32, 37};
    list.count = 8;
    // All eight entries share the same parameters; only the type differs.
    for (int k = 0; k < 8; ++k) list.entries[k] = Modifier{16, -8, 24, 80, 40, types[k]};
    Run(state, b);
}
BENCHMARK(SphereWithModifiers);

void Landscape64(benchmark::State& state) {
    Bench b;
    b.Add(Landscape, 64, 64).material = 1;
    // Material 1 takes its displacement from texture slot 5, which is filled just below.
    b.materials.materials[1].displacementMap = 5;
    b.materials.materials[1].displacementDepth = 3;
    Texture& map = b.textures->slots[5];
    map.size = 64;
    map.pixels.resize(64 * 64 * 4);
    // Each byte is k * 37 cut to 8 bits: k = 1 gives 37 and k = 7 gives 259 - 256 = 3, so the map
    // varies from pixel to pixel.
    for (size_t k = 0; k < map.pixels.size(); ++k) map.pixels[k] = static_cast<uint8_t>(k * 37);
    Run(state, b);
}
BENCHMARK(Landscape64);

void CubeSixFaces(benchmark::State& state) {
    Bench b;
    b.Add(Cube, 32, 32);
    Run(state, b);
}
BENCHMARK(CubeSixFaces);

void CloneRing(benchmark::State& state) {
    // One 16 x 16 sphere with a ring of 15 clones; the clone slots start as copies.
    Bench b;
    b.Add(Sphere, 16, 16);
    b.scenes.Slot(1, 0).clone = CloneSpec{0, 15, 200, 0};
    // Slots 1 to 15 start as whole copies of slot 0, which makes the scene's object count 16.
    for (int k = 1; k <= 15; ++k) b.scenes.Slot(1, b.scenes.objectCount[1]++) = b.scenes.Slot(1, 0);
    // The copies' clone specs are cleared, so only object 0 carries the ring.
    for (int k = 1; k <= 15; ++k) b.scenes.Slot(1, k).clone = CloneSpec{};
    Run(state, b, true);
}
BENCHMARK(CloneRing);

}  // namespace

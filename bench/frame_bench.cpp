// The player's frame: RenderFrame of a test scene of about 5,000 triangles (six
// spheres with two modifiers each, a sun) on the offscreen OpenGL device, with
// the split between the processor-side mesh build and the rest of the frame.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <memory>
#include <string>

#include "platform/graphics/gl_device.h"
#include "platform/recording_device.h"
#include "render/frame.h"

namespace {

constexpr int kScene = 3;

using Clock = std::chrono::steady_clock;

void AddObject(EngineState& e, const SceneObject& o) {
    e.scenes.Object(kScene, e.scenes.objectCount[kScene]++) = o;
}

std::unique_ptr<EngineState> TestScene(GraphicsDevice& device) {
    auto e = std::make_unique<EngineState>();
    CreateRenderDevice(&device, *e);
    e->scenes.currentScene = kScene;
    e->cameras.currentCamera = CameraSlot{0, 0, 0, 40, -300, 200, 0, 1.0};
    e->cameras.slots[kScene] = e->cameras.currentCamera;
    Material& lit = e->materials.materials[1];
    lit.diffuse = {0.8f, 0.6f, 0.4f, 0};
    lit.ambient = {0.2f, 0.2f, 0.25f, 0};
    lit.specular = {0.5f, 0.5f, 0.5f, 0};
    Material& sun = e->materials.materials[2];
    sun.diffuse = sun.specular = {1, 1, 1, 0};

    SceneObject light;
    light.kind = Sun;
    light.material = 2;
    light.position[0] = 200, light.position[1] = -100, light.position[2] = 300;
    AddObject(*e, light);
    for (int k = 0; k < 6; ++k) {
        SceneObject s;
        s.kind = Sphere;
        s.rows = 20;
        s.columns = 20;  // 800 triangles
        s.size[0] = s.size[1] = s.size[2] = 48;
        s.position[0] = static_cast<int16_t>((k % 3 - 1) * 110);
        s.position[2] = static_cast<int16_t>((k / 3) * 100 - 50);
        s.repeatU = s.repeatV = 1;
        s.material = 1;
        s.texture = 253;
        AddObject(*e, s);
        ModifierList& list = e->scenes.Slot(kScene, e->scenes.objectCount[kScene] - 1).modifiers;
        list.count = 2;
        list.entries[0] = Modifier{0, 0, 0, 60, 20, 0};   // Breath
        list.entries[1] = Modifier{0, 0, 10, 40, 16, 35};  // Waves1
    }
    return e;
}

int TriangleCount(const EngineState& e) {
    int triangles = 0;
    for (int k = 0; k < e.scenes.objectCount[kScene]; ++k) {
        const SceneObject& o = e.scenes.Object(kScene, k);
        if (o.kind == Sphere) triangles += 2 * o.rows * o.columns;
    }
    return triangles;
}

// Builds every mesh object of the scene once, as the scene pass would.
void BuildAllMeshes(EngineState& e) {
    for (int k = 0; k < e.scenes.objectCount[kScene]; ++k) {
        if (e.scenes.Object(kScene, k).kind != Sphere) continue;
        e.scenes.currentObject[kScene] = static_cast<uint8_t>(k);
        BuildObjectMesh(*e.mesh);
        benchmark::DoNotOptimize(e.mesh->mesh.vertices.data());
    }
}

// Runs frames; each iteration also times a mesh-only build of the same scene
// outside the measured time. rest_ms = frame_ms - build_ms is the drawing
// (device calls, rasterising, present) and the light set-up.
void RunFrames(benchmark::State& state, GraphicsDevice& device, RecordingDevice* log) {
    auto e = TestScene(device);
    uint32_t tick = 1000;
    FrameHooks hooks;
    hooks.tickCount = [&tick] { return tick; };
    RenderFrame(device, *e, hooks);  // warm-up; also points the mesh build at the tables
    double frameSeconds = 0, buildSeconds = 0;
    for (auto _ : state) {
        tick += 16;
        const auto t0 = Clock::now();
        RenderFrame(device, *e, hooks);
        const auto t1 = Clock::now();
        frameSeconds += std::chrono::duration<double>(t1 - t0).count();
        state.PauseTiming();
        if (log) log->ClearLog();
        const auto t2 = Clock::now();
        BuildAllMeshes(*e);
        buildSeconds += std::chrono::duration<double>(Clock::now() - t2).count();
        state.ResumeTiming();
    }
    const double n = static_cast<double>(state.iterations());
    if (n == 0 || frameSeconds <= 0) return;
    state.counters["fps"] = n / frameSeconds;
    state.counters["frame_ms"] = frameSeconds * 1e3 / n;
    state.counters["build_ms"] = buildSeconds * 1e3 / n;
    state.counters["rest_ms"] = (frameSeconds - buildSeconds) * 1e3 / n;
    state.counters["triangles"] = TriangleCount(*e);
}

void FrameOnOpenGl(benchmark::State& state) {
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    std::string error;
    static std::unique_ptr<GraphicsDevice> device = CreateOffscreenGlDevice(error);
    if (!device) {
        state.SkipWithError(("no offscreen OpenGL device: " + error).c_str());
        for (auto _ : state) {}
        return;
    }
    RunFrames(state, *device, nullptr);
}
BENCHMARK(FrameOnOpenGl)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);

// The same frame without pixels: mesh build, transform and state calls only.
void FrameOnRecordingDevice(benchmark::State& state) {
    RecordingDevice device;
    device.captureVertices = false;
    RunFrames(state, device, &device);
}
BENCHMARK(FrameOnRecordingDevice)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

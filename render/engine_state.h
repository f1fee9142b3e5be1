#pragma once
// All content tables and the frame state, grouped so that start-up, the pack
// loader, the frame and the tools can be handed exactly what they work on.
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "common/random.h"
#include "platform/graphics_device.h"
#include "geometry/mesh_build.h"
#include "geometry/scene.h"
#include "material/material.h"
#include "render/camera.h"
#include "texture/texture_slots.h"
#include "timeline/timeline.h"

constexpr int kScreenWidth = 640;
constexpr int kScreenHeight = 480;
constexpr int kMaxGrabSize = 1024;

struct SceneListEntry {
    uint8_t scene = 0;
    uint8_t camera = 0;
};

// The frame's own state: the scenes a view draws, the clocks and the
// render-to-texture request.
struct FrameState {
    std::array<SceneListEntry, 255> sceneList{};
    int sceneListLength = 0;
    double frameTime = 0;
    double animationClock = 0;
    int sceneGrabActive = 0;
    int grabTexture = 0;
    // Sized for the largest texture, not just the 640 x 480 screen.
    std::vector<uint32_t> screenGrabBuffer = std::vector<uint32_t>(kMaxGrabSize * kMaxGrabSize);
    // Device lights keep their records between frames; a field a light kind
    // does not set keeps its earlier value.
    std::array<gfx::Light, 8> lights{};
    // Figures for tools: time spent building meshes and what was drawn.
    double meshBuildSeconds = 0;
    long long trianglesDrawn = 0;
};

struct EngineState {
    TextureState textures;
    SceneTable scenes;
    MaterialTable materials;
    CameraState cameras;
    TimelineTable timeline;
    RandomState random;
    FrameState frame;
    std::unique_ptr<MeshBuildContext> mesh = std::make_unique<MeshBuildContext>();
};

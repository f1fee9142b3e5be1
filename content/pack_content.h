#pragma once
// What one pack holds, read into staging tables before anything of the engine
// changes: the loader commits it only when the whole pack has been read.
#include <array>
#include <memory>
#include <string>
#include <vector>

#include "geometry/scene.h"
#include "material/material.h"
#include "render/camera.h"
#include "texture/texture_slots.h"
#include "timeline/timeline.h"

constexpr int kPackMaterials = 255;     // materials 0..254
constexpr int kPackCameras = 254;       // camera slots 0..253
constexpr int kPackTextures = 250;      // texture slots 0..249
constexpr size_t kPackReadLimit = 1000000;  // bytes of the file that are read
constexpr int kTimelineNameBytes = 100;

// Where reading stopped and why. `part` names the part of the pack.
struct PackError {
    std::string part;
    int line = 0;
    std::string message;
};

// A finding that does not stop the load (an unknown texture command, a timeline
// block cut short, an unread tail of the file).
struct PackProblem {
    int line = 0;
    std::string message;
};

struct PackContent {
    std::string fontName;
    SceneTable scenes;  // starts as a copy of the engine's: what the pack leaves alone stays
    MaterialTable materials;
    CameraState cameras;
    std::unique_ptr<TextureState> textures = std::make_unique<TextureState>();  // slots 0..249 as read
    std::array<bool, kPackTextures> hasProgram{};
    std::array<int, kPackTextures> entryLine{};  // line of each texture entry
    bool hasClones = false;
    // Offsets into the pack text where the geometry block's values stand, so that tools
    // can name the line of a problem: per scene the start of each of its 23 field lines
    // (index 1..23), per object in scene order the start of its clone record.
    std::vector<std::array<uint32_t, 24>> fieldAt;
    std::vector<uint32_t> cloneAt;
    bool hasTimeline = false;
    TimelineTable timeline;
    std::vector<PackProblem> problems;
};

// Copies every count and object slot of `from` into `to`.
void CopySceneTable(const SceneTable& from, SceneTable& to);

// Error text for a file: "PATH: line N: PART: MESSAGE".
std::string FormatPackError(const std::string& path, const PackError& error);

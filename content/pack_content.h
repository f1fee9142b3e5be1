#pragma once
// What one pack holds, read into staging tables before anything of the engine
// changes: the loader commits it only when the whole pack has been read.
#include <array>
#include <memory>
#include <string>
#include <string_view>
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

// The scenes a pack declares: the counts, and one staged slot for each object
// within a declared scene's count, started as a copy of the engine's slot (so
// modifier entries past the pack's count and clone records of a pack without
// clone data keep their values). Everything else is read from `base`, the
// engine's table, which the commit leaves alone. Staging costs what the pack
// declares, not the 64 x 256 slots of the table.
struct StagedScenes {
    const SceneTable* base = nullptr;
    uint8_t sceneCount = 1;
    uint8_t currentScene = 0;
    std::array<uint8_t, kSceneCount> objectCount{};
    std::array<int, kSceneCount> firstStaged{};  // index in `staged` of each declared scene's object 0
    int declaredScenes = 0;                      // scenes 0..declaredScenes-1 have staged slots
    std::vector<ObjectSlot> staged;

    // Forgets what an earlier read staged; the counts start as the base's.
    void Reset();
    // Stages objects 0..count-1 of `scene`, the next scene in order.
    void Declare(int scene, int count);
    bool IsStaged(int scene, int object) const {
        return scene < declaredScenes && object < objectCount[scene];
    }
    // The slot of a declared object, to be written (IsStaged must hold).
    ObjectSlot& Staged(int scene, int object) { return staged[firstStaged[scene] + object]; }
    // Any slot: a staged one, else the base's.
    const ObjectSlot& Slot(int scene, int object) const;
    const SceneObject& Object(int scene, int object) const { return Slot(scene, object).object; }
};

// One texture entry as read: the header and stage records 1..programLength-1
// (record 0 is unused, as in a slot).
struct StagedTexture {
    int32_t type = TextureNormal;
    int32_t size = 0;
    char name[100] = {};
    int32_t programLength = 1;
    std::vector<TextureCommand> program;
};

struct StagedTextures {
    std::array<StagedTexture, kPackTextures> slots{};
    // The slot each entry is read into before it is staged, kept from read to
    // read: reading an entry writes every field and record that is staged.
    Texture scratch;
};

// Where the reader found each part of a pack's text (offsets; kNotFound when
// absent), so that the line-by-line checks need not search for them again.
struct PackLayout {
    size_t geometry = std::string_view::npos;      // just past "section:geometry_"
    size_t materials = std::string_view::npos;     // the first material line
    size_t cameraMarker = std::string_view::npos;  // "section:rendersettings"
    std::vector<size_t> entries;                   // the first character of each texture entry read
    std::vector<size_t> entryEnds;                 // its "end" line
    std::vector<size_t> entryNexts;                // NextEntryWithin: a second entry within it, or kNotFound
    size_t textEnd = 0;                            // where the timeline block begins (or the end)
};

struct PackContent {
    std::string fontName;
    StagedScenes scenes;
    MaterialTable materials;  // starts as a copy of the engine's: what the pack leaves alone stays
    CameraState cameras;
    std::unique_ptr<StagedTextures> textures = std::make_unique<StagedTextures>();  // slots 0..249 as read
    std::array<bool, kPackTextures> hasProgram{};
    std::array<int, kPackTextures> entryLine{};  // line of each texture entry
    bool hasClones = false;
    // Offsets into the pack text where the geometry block's values stand, so that tools
    // can name the line of a problem: per scene the start of each of its 23 field lines
    // (index 1..23), per object in scene order the start of its clone record.
    std::vector<std::array<uint32_t, 24>> fieldAt;
    std::vector<uint32_t> cloneAt;
    PackLayout layout;  // set when the whole pack was read
    bool hasTimeline = false;
    TimelineTable timeline;  // read only when hasTimeline
    std::vector<PackProblem> problems;
};

// Copies every count and object slot of `from` into `to`.
void CopySceneTable(const SceneTable& from, SceneTable& to);

// Writes the staged counts and slots into `to` (the table the staging was
// started from); slots the pack does not declare are left as they are.
void CommitStagedScenes(const StagedScenes& from, SceneTable& to);

// Error text for a file: "PATH: line N: PART: MESSAGE".
std::string FormatPackError(const std::string& path, const PackError& error);

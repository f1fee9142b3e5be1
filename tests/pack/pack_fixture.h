/*
 * Tests start from FreshEngine or SampleEngine, edit the engine with SetName and AddStage, and
 * turn it into pack text with WriteOrDie, picking what to write with Options. PackDir places the
 * text beside a generated font file. LoadForTest then loads it on a fixed 1440 by 900 screen and,
 * when given a LoadRecord, routes the loader's hooks into it.
 */
#pragma once
// A small engine state with varied content, and helpers to write it as a pack
// beside a font file in a fresh directory.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "tests/temp_directory.h"

#include "content/pack_loader.h"
#include "content/pack_writer.h"
#include "render/engine_state.h"
#include "texture/catalogue.h"
#include "texture/interpreter.h"

inline std::unique_ptr<EngineState> FreshEngine() {
    auto engine = std::make_unique<EngineState>();
    InitTextureSlots(engine->textures);
    return engine;
}

// Zeroes the whole field and copies at most capacity - 1 bytes, so the result is always
// zero-terminated. A 150-character name in a 100-byte field keeps its first 99 characters.
inline void SetName(char* field, size_t capacity, const std::string& name) {
    std::memset(field, 0, capacity);
    std::memcpy(field, name.data(), std::min(name.size(), capacity - 1));
}

// Writes the stage at index programLength and then advances it. Slot 0 starts at 1 in the sample,
// so its three stages land at 1, 2 and 3. Parameters fill from index 0, and everything not set
// stays zero from the reset.
inline void AddStage(Texture& slot, const char* command, std::initializer_list<int> params, const char* text = "") {
    TextureCommand& c = slot.program[slot.programLength++];
    c = TextureCommand{};
    c.command = FindCommandByName(command);
    int i = 0;
    for (int p : params) c.params[i++] = p;
    // Copies at most sizeof text - 1 characters; the last byte stays zero from the reset.
    std::strncpy(c.text, text, sizeof c.text - 1);
}

// Three scenes (scene 1 empty), modifiers, clones, named materials, cameras,
// two texture programs (one with "RenderScene"), a timeline with codes above 13.
inline std::unique_ptr<EngineState> SampleEngine() {
    auto e = FreshEngine();
    SceneTable& s = e->scenes;
    s.sceneCount = 3;
    s.objectCount[0] = 2;
    s.objectCount[1] = 0;
    s.objectCount[2] = 1;
    SceneObject& a = s.Object(0, 0);
    // Values at both ends of the 16-bit signed range, along with negatives, check that signs and
    // limits survive the text form.
    a.position[0] = 32767;
    a.position[1] = -32768;
    a.position[2] = -300;
    a.size[0] = -1;
    a.size[1] = -300;
    a.size[2] = 32767;
    a.kind = Torus;
    a.columns = 32;
    a.rows = 16;
    a.repeatU = 2;
    a.repeatV = 3;
    a.material = 7;
    a.texture = 5;
    a.blend = 2;
    a.normalMode = 4;
    a.controlObject = 1;
    a.linkMode = LinkGlobal;
    s.Object(0, 1).kind = SceneRender;
    s.Object(0, 1).position[0] = 2;
    s.Object(2, 0).size[0] = -32768;
    s.Object(2, 0).kind = Sun;
    ModifierList& m = s.Slot(0, 0).modifiers;
    m.count = 2;
    m.entries[0] = Modifier{0, -64, 0, 32, 0, 7};
    m.entries[1] = Modifier{-32768, 32767, 1, -2, 300, 63};
    s.Slot(0, 0).clone = CloneSpec{3, 1, 64, -5};
    s.Slot(2, 0).clone = CloneSpec{15, 0, -100, 12345};

    Material& mat = e->materials.materials[7];
    mat.diffuse = {1.0f, 0.5f, 0.25f, 0};
    mat.ambient = {0.25f, 0.25f, 0.25f, 0};
    // A negative value, a value above 1, and 1/64, all exact in binary floating point.
    mat.specular = {-1.0f, 2.0f, 0.015625f, 0};
    mat.power = 20;
    mat.displacementMap = 9;
    mat.displacementDepth = -40;
    mat.stage1Blend = 3;
    mat.stage1Texture = 5;
    mat.stage2Blend = 10;
    mat.stage2Texture = 250;
    // The comma and space make this the name that info prints in quotes.
    SetName(mat.materialName, sizeof mat.materialName, "rock, wet");

    CameraSlot& c = e->cameras.slots[3];
    c = CameraSlot{-10, 20, 30, 40, -50, 60, 0.25, 1.5};
    e->cameras.slots[0] = CameraSlot{1, 2, 3, 4, 5, 106, 0, 2.0};

    Texture& t0 = e->textures.slots[0];
    SetName(t0.name, sizeof t0.name, "stone");
    t0.size = 32;
    t0.programLength = 1;
    AddStage(t0, "Plasm", {255, 0, 255, 0});
    // "RenderScene" contains the letters "end", which an entry reader must not take for the end of
    // the entry.
    AddStage(t0, "RenderScene", {2, 3});
    // A comma inside stage text.
    AddStage(t0, "DrwTxt", {1, 2, 14}, "A,B");
    Texture& t7 = e->textures.slots[7];
    t7.size = 64;
    t7.type = TextureRenderTarget;
    SetName(t7.name, sizeof t7.name, "target");
    Texture& t9 = e->textures.slots[9];
    t9.size = 16;
    t9.type = TextureDmap;
    t9.programLength = 1;
    AddStage(t9, "Blur", {2, 10});

    // Since 997 shares no factor with 8000, the 40 indices are distinct. Codes wrap at 256: i = 39
    // writes code 273 - 256 = 17 to row 38883 % 8000 = 6883.
    for (int i = 0; i < 40; ++i) e->timeline.rows[i * 997 % 8000] = TimelineRow{uint8_t(i * 7), {uint8_t(i), 255, 0, 200}};
    return e;
}

inline PackWriteOptions Options(bool withClones = true, bool withTimeline = true, std::string font = "micra.wbmp") {
    PackWriteOptions o;
    o.withClones = withClones;
    o.withTimeline = withTimeline;
    o.fontName = std::move(font);
    return o;
}

// A failed write marks the test as failed but does not stop it. The caller gets whatever output
// was produced.
inline std::string WriteOrDie(const EngineState& engine, const PackWriteOptions& options = {}) {
    std::string out, error;
    EXPECT_TRUE(WritePack(engine, options, out, error)) << error;
    return out;
}

// A directory with a font file, for packs written beside it.
struct PackDir {
    TempDirectory temp;
    std::filesystem::path dir;
    // The font file is 1285 bytes, with byte i equal to i * 13 truncated to a char.
    explicit PackDir(const std::string& name, const std::string& fontName = "micra.wbmp") : temp("pack_" + name) {
        dir = temp.path;
        std::ofstream font(dir / fontName, std::ios::binary);
        for (int i = 0; i < 1285; ++i) font.put(static_cast<char>(i * 13));
    }
    // Ends in a slash because callers append file names directly.
    std::string Directory() const { return dir.string() + "/"; }
    // Overwrites any earlier file of that name and returns the full path.
    std::string Write(const std::string& bytes, const std::string& name = "data.msc") const {
        const std::string path = (dir / name).string();
        std::ofstream(path, std::ios::binary) << bytes;
        return path;
    }
};

// Loads without a device; records the window placements and frames.
struct LoadRecord {
    std::vector<PackWindowPlacement> placements;
    int frames = 0;
    std::vector<std::string> warnings;
};

// Without a record the hooks keep their defaults, so placements, frames and warnings go nowhere
// visible to the test.
inline bool LoadForTest(const std::string& path, const std::string& directory, EngineState& engine,
                        std::string& error, LoadRecord* record = nullptr) {
    PackLoadHooks hooks;
    hooks.screenWidth = 1440;
    hooks.screenHeight = 900;
    if (record) {
        hooks.placeWindow = [record](const PackWindowPlacement& p) { record->placements.push_back(p); };
        hooks.renderFrame = [record] { ++record->frames; };
        hooks.warning = [record](const std::string& w) { record->warnings.push_back(w); };
    }
    return LoadPack(path, directory, engine, hooks, error);
}

/*
 * Four fuzz targets share the staging and abort helpers here. FuzzPack and FuzzFrame read input as
 * pack text, staged from a base engine that no input commits into. They then commit it into an
 * engine kept across calls. FuzzPack checks the check report. FuzzFrame first refuses oversized
 * work, then builds every object and draws one frame. FuzzProgram reads one texture program into
 * slot 3 of a kept texture state and builds it. FuzzRecords only runs two record parsers. Static
 * state is set up on the first call and kept for later calls.
 */
#include "fuzz/fuzz_entries.h"

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <string_view>

#include "content/pack_loader.h"
#include "content/pack_reader.h"
#include "content/recent_files.h"
#include "geometry/clones.h"
#include "geometry/mesh_build.h"
#include "platform/recording_device.h"
#include "render/camera.h"
#include "render/frame.h"
#include "texture/interpreter.h"
#include "texture/program_text.h"
#include "tools/msc_pack.h"

namespace {

// A finding the harness itself detects (a refusal without a line, say): stop
// as a crash would, so that the fuzzer keeps the input.
void Require(bool condition, const char* what) {
    if (condition) return;
    std::fprintf(stderr, "fuzz: %s\n", what);
    std::abort();
}

std::string_view PackText(const uint8_t* data, size_t size, std::vector<PackProblem>& problems) {
    if (size > kPackReadLimit) {
        size = kPackReadLimit;
        problems.push_back({0, "the file is longer than 1000000 bytes; the rest is not read"});
    }
    return std::string_view(reinterpret_cast<const char*>(data), size);
}

// Reads `text` staged from `base`. False (after checking the refusal names a
// part and a line) when the pack is refused.
bool ReadStaged(std::string_view text, const EngineState& base, PackContent& content) {
    StartPackContent(base, content);
    PackError error;
    if (ReadPackText(text, content, error)) return true;
    // A refused read must name a part, a line of 1 or more and a message; if any of these is
    // missing, the harness aborts.
    Require(!error.part.empty() && error.line >= 1 && !error.message.empty(), "a refusal without part or line");
    Require(!FormatPackError("fuzz.msc", error).empty(), "an empty error text");
    return false;
}

// The engine a tool starts from. Staging always starts from it, so what one
// input committed into the working engine never shows through in the next.
std::unique_ptr<EngineState> StartEngine() {
    auto engine = std::make_unique<EngineState>();
    InitTextureSlots(engine->textures);
    return engine;
}

}  // namespace

int FuzzPack(const uint8_t* data, size_t size) {
    static const std::unique_ptr<EngineState> base = StartEngine();
    static ToolPack pack;
    // The comma expression runs InitTextureSlots on the kept pack's engine once, on the first
    // call, since a static's initializer runs only then.
    static const bool started = (InitTextureSlots(pack.engine->textures), true);
    (void)started;
    // The staging is kept from input to input: each read starts it again and
    // overwrites what it commits.
    PackContent& content = *pack.content;
    // The list is cleared before PackText, because PackText appends the cut-off problem to it.
    content.problems.clear();
    const std::string_view text = PackText(data, size, content.problems);
    if (!ReadStaged(text, *base, content)) return 0;
    CommitPack(content, base->textures.font, *pack.engine);
    pack.text.assign(text);  // the check names lines from it
    const std::string lines = PackCheckText("fuzz.msc", pack);
    // A report that starts with a line feed or holds two in a row has an empty line, which counts
    // as a finding.
    Require(!lines.starts_with('\n') && lines.find("\n\n") == std::string::npos, "an empty check line");
    return 0;
}

int FuzzProgram(const uint8_t* data, size_t size) {
    constexpr int kSlot = 3;
    constexpr int kLargestBuilt = 128;
    // The font is filled with the pattern i*37+11 kept to 8 bits and marked loaded, so font stages
    // have bytes to draw; for example, i = 7 gives 270, stored as 14.
    static const std::unique_ptr<TextureState> state = [] {
        auto s = std::make_unique<TextureState>();
        InitTextureSlots(*s);
        for (size_t i = 0; i < s->font.bytes.size(); ++i) s->font.bytes[i] = static_cast<uint8_t>(i * 37 + 11);
        s->font.loaded = true;
        return s;
    }();
    static RandomState random;
    TextureState& s = *state;
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    s.currentTexture = kSlot;
    s.stageCount = 1;
    const ProgramReadResult r = ReadTextureProgram(s, text);
    if (!r.ok) {
        // A refused program must bring a message and leave stageCount at the 1 set before the
        // read.
        Require(!r.error.empty() && s.stageCount == 1, "a refused program without a message");
        return 0;
    }
    Texture& slot = s.slots[kSlot];
    slot.programLength = s.stageCount;
    // Programs that read cleanly but are sized outside 1..128 are not built, which keeps each run
    // short.
    if (s.textureSize < 1 || s.textureSize > kLargestBuilt) return 0;
    // Resetting the random state before each build makes the built image depend only on the input.
    random = RandomState{};
    s.work.random = &random;
    s.fullBuild = 1;
    std::string error;
    if (!RunProgram(s, error)) Require(!error.empty(), "a failed build without a message");
    return 0;
}

int FuzzFrame(const uint8_t* data, size_t size) {
    // Work the harness refuses before starting, so that one input stays
    // within a second: texture images and mesh points summed over the pack.
    constexpr long long kTextureBytes = 64ll << 20;
    // Each texture counts 4 bytes per pixel, so one 128 slot counts 65536 bytes. Grid points count
    // 6*(columns+2)*(rows+2)*(1+clones); for example, 10 by 10 with 3 clones gives 6*12*12*4 =
    // 3456.
    constexpr long long kGridPoints = 1ll << 21;
    constexpr int kLargestProgram = 128;
    constexpr uint32_t kTimes[2] = {0, 73541};

    static const std::unique_ptr<EngineState> base = [] {
        auto engine = StartEngine();
        RecordingDevice device;
        CreateRenderDevice(&device, *engine);
        return engine;
    }();
    static std::unique_ptr<EngineState> engine;
    static std::unique_ptr<RecordingDevice> device;
    // The working engine and its recording device are made once. Vertex capture is off, and
    // texture builds get the device and the engine's own random state.
    if (!engine) {
        engine = StartEngine();
        device = std::make_unique<RecordingDevice>();
        device->captureVertices = false;
        CreateRenderDevice(device.get(), *engine);
        engine->textures.device = device.get();
        engine->textures.work.random = &engine->random;
    }

    static const std::unique_ptr<PackContent> content = std::make_unique<PackContent>();
    content->problems.clear();
    const std::string_view text = PackText(data, size, content->problems);
    if (!ReadStaged(text, *base, *content)) return 0;

    long long textureBytes = 0;
    for (int t = 0; t < kPackTextures; ++t) {
        const StagedTexture& slot = content->textures->slots[t];
        textureBytes += 4ll * slot.size * slot.size;
        // One program slot over 128 refuses the input, even when the summed bytes are within the
        // limit.
        if (content->hasProgram[t] && slot.size > kLargestProgram) return 0;
    }
    long long gridPoints = 0;
    for (const ObjectSlot& slot : content->scenes.staged)
        gridPoints += 6ll * (slot.object.columns + 2) * (slot.object.rows + 2) * (1 + slot.clone.count);
    // The limits are checked before CommitPack, so a refused input leaves the working engine as
    // the last input left it.
    if (textureBytes > kTextureBytes || gridPoints > kGridPoints) return 0;

    CommitPack(*content, base->textures.font, *engine);
    // What lives from object to object and frame to frame starts afresh.
    engine->random = RandomState{};
    engine->mesh->point = WorkPoint{};
    for (double& tilt : engine->mesh->loftTilt) tilt = 0;
    engine->frame.lights = {};
    engine->frame.sceneListLength = 0;
    engine->frame.sceneGrabActive = 0;
    SceneTable& scenes = engine->scenes;
    MeshBuildContext& ctx = *engine->mesh;
    CameraSlot camera = engine->cameras.slots[0];
    ViewAngles angles;
    ComputeViewAngles(camera, angles);
    ctx.scenes = &scenes;
    ctx.materials = &engine->materials;
    ctx.textures = &engine->textures;
    ctx.camera = &camera;
    ctx.angles = &angles;
    // Clones are expanded once per scene. Then each object is built at both times, with
    // currentScene and currentObject set to it beforehand.
    for (int s = 0; s < scenes.sceneCount; ++s) {
        ExpandClones(scenes, s, engine->random);
        scenes.currentScene = static_cast<uint8_t>(s);
        for (int k = 0; k < scenes.objectCount[s]; ++k) {
            scenes.currentObject[s] = static_cast<uint8_t>(k);
            for (uint32_t time : kTimes) {
                ctx.animationClock = AnimationClockAt(time, ctx.clockRate);
                BuildObjectMesh(ctx);
                Require(ctx.mesh.vertexCount >= 0 && ctx.mesh.triangleCount >= 0, "a negative mesh count");
            }
        }
    }
    // The fixed tick count and the cleared log make each frame's recorded calls depend only on the
    // input.
    scenes.currentScene = 0;
    FrameHooks hooks;
    hooks.tickCount = [] { return 4321u; };
    device->ClearLog();
    RenderFrame(*device, *engine, hooks);
    return 0;
}

int FuzzRecords(const uint8_t* data, size_t size) {
    const RecentFiles recent = ParseRecentFiles(data, size);
    // The parsed count must stay within 0..kRecentSlots, and each path must stay shorter than
    // kRecentPathBytes.
    Require(recent.count >= 0 && recent.count <= kRecentSlots, "a recent-files count out of range");
    for (const std::string& path : recent.paths)
        Require(path.size() < static_cast<size_t>(kRecentPathBytes), "a recent path too long");
    const WindowScheme scheme = ParseWindowScheme(data, size);
    (void)scheme;
    return 0;
}

/*
 * Tests the frame renderer against the recording device of render_rig.h, which stores each device
 * call as an event string, keeps its draws and holds a back buffer. The tests cover device setup
 * in CreateRenderDevice, the scene list built from SceneRender objects, the animation clock, the
 * order of states and clears in RenderFrame, camera choice, sway and restore around each drawing,
 * and the sampling done by RenderSceneToGrab. Fog objects act as probes: their recorded start
 * distance shows the zoom of the camera each drawing used.
 */
#include <algorithm>

#include "common/single.h"
#include "render_rig.h"

using namespace gfx;
using namespace rendertest;

namespace {

// All eight camera fields are compared exactly, as the renderer is expected to copy and restore
// slots unchanged.
bool SameCamera(const CameraSlot& a, const CameraSlot& b) {
    return a.pivotX == b.pivotX && a.pivotY == b.pivotY && a.pivotZ == b.pivotZ && a.eyeX == b.eyeX &&
           a.eyeY == b.eyeY && a.eyeZ == b.eyeZ && a.roll == b.roll && a.zoom == b.zoom;
}

// Position x of a SceneRender object names the scene to draw, and position y names the camera
// slot.
SceneObject& AddSceneRender(Rig& rig, int16_t scene, int16_t camera, int inScene = -1) {
    SceneObject& o = rig.Add(SceneRender, inScene);
    o.position[0] = scene;
    o.position[1] = camera;
    return o;
}

// A fog object's start distance is size x * zoom / 3: with size x 300 the
// recorded start tells the zoom of the camera a drawing used.
void AddZoomProbe(Rig& rig, int scene, int16_t sizeX = 300) { rig.Add(Fog, scene).size[0] = sizeX; }
// RS with value 0 yields the event text ending in that value. Dropping its last character leaves
// the prefix shared by every fog start event. The rest of each such event is parsed as the float's
// bit pattern and turned back into a float.
std::vector<float> FogStarts(const Rig& rig) {
    std::vector<float> out;
    const std::string prefix = RS(RS_FogStart, 0);
    for (const std::string& e : rig.Events(prefix.substr(0, prefix.size() - 1)))
        out.push_back(BitsFloat(static_cast<uint32_t>(std::stoul(e.substr(prefix.size() - 1)))));
    return out;
}

TEST(CreateRenderDevice, FixedStatesTexturesWhiteSlotAndCameras) {
    Rig rig;
    const CameraSlot start{1, 2, 3, 4, 5, 6, 0.5, 2};
    rig.engine->cameras.currentCamera = start;
    ASSERT_TRUE(CreateRenderDevice(&rig.device, *rig.engine));

    // Every one of the 256 texture slots is created at size 32, and every material starts with
    // power 255.
    for (int slot = 0; slot < 256; ++slot) {
        EXPECT_EQ(rig.device.textures[slot].size, 32) << slot;
        EXPECT_EQ(rig.MaterialAt(slot).power, 255.0f) << slot;
    }
    // Only slot 253 is filled white, 32 * 32 * 4 bytes of 255, and the engine's slot 253 holds the
    // same pixels. Slot 252 stays all zero.
    const auto& white = rig.device.textures[253].pixels;
    EXPECT_EQ(white.size(), 32u * 32 * 4);
    EXPECT_TRUE(std::all_of(white.begin(), white.end(), [](uint8_t b) { return b == 255; }));
    EXPECT_EQ(rig.engine->textures.slots[253].pixels, white);
    const auto& other = rig.device.textures[252].pixels;
    EXPECT_TRUE(std::all_of(other.begin(), other.end(), [](uint8_t b) { return b == 0; }));

    // Camera slots 0 to 254 start as copies of the current camera, while slot 255 keeps the
    // default camera.
    for (int slot = 0; slot < 255; ++slot) EXPECT_TRUE(SameCamera(rig.engine->cameras.slots[slot], start)) << slot;
    EXPECT_TRUE(SameCamera(rig.engine->cameras.slots[255], CameraSlot{}));

    // Setup ends with culling off, then the view and projection transforms, in that order.
    const std::vector<std::string> tail = {RS(RS_CullMode, CULL_None), "SetTransform 2 " + FormatMatrix(ViewMatrix()),
                                           "SetTransform 3 " + FormatMatrix(ProjectionMatrix())};
    const std::vector<std::string> last(rig.device.events.end() - 3, rig.device.events.end());
    EXPECT_EQ(last, tail);
    EXPECT_GE(rig.Find("UnlockTexture 253"), 0);
    // A null device makes setup fail.
    EXPECT_FALSE(CreateRenderDevice(nullptr, *rig.engine));
}

TEST(CreateRenderDevice, ViewAndProjectionMatrices) {
    const float view[4][4] = {{1, 0, 0, 0}, {0, 0, 1, 0}, {0, -1, 0, 0}, {0, 0, 4, 1}};
    // Both matrices are compared exactly as floats. The second diagonal entry of the projection is
    // 4/3 rounded to single precision.
    const float projection[4][4] = {
        {1.0f, 0, 0, 0}, {0, 1.3333334f, 0, 0}, {0, 0, 1.0012516f, 1.0f}, {0, 0, -0.5003127f, 0}};
    const Matrix v = ViewMatrix(), p = ProjectionMatrix();
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c) {
            EXPECT_EQ(v.m[r][c], view[r][c]) << r << c;
            EXPECT_EQ(p.m[r][c], projection[r][c]) << r << c;
        }
}

TEST(BuildSceneList, SceneRenderObjectsOfAllRecordsButTheLast) {
    SceneTable scenes;
    struct Entry { int object; uint8_t kind; int16_t x, y; } objects[] = {
        {0, SceneRender, 5, 7},   {1, SceneRender, 64, 1}, {2, SceneRender, -1, 1}, {3, Sphere, 6, 1},
        {4, SceneRender, 63, 256}, {5, SceneRender, 0, -1}, {254, SceneRender, 9, 255},
        {255, SceneRender, 10, 1},  // the last record never counts
    };
    // All records are written into scene 3, which keeps an object count of 0.
    for (const Entry& e : objects) {
        SceneObject& o = scenes.Object(3, e.object);
        o.kind = e.kind;
        o.position[0] = e.x;
        o.position[1] = e.y;
    }
    FrameState frame;
    // The list starts with a stale length of 9 to show that building resets it.
    frame.sceneListLength = 9;
    frame.sceneList[1].camera = 11;  // left by an earlier view
    frame.sceneList[2].camera = 12;
    BuildSceneList(scenes, 3, frame);  // the scene's object count is 0: every record is read
    ASSERT_EQ(frame.sceneListLength, 4);
    // Record 1 (x 64) and record 2 (x -1) are skipped, as is the Sphere. Record 4 (x 63, y 256)
    // and record 5 (x 0, y -1) are listed, but with a camera outside 0 to 255 they keep the camera
    // left in their list entries, 11 and 12. Record 254 is taken whole, giving 4 entries.
    const int expected[4][2] = {{5, 7}, {63, 11}, {0, 12}, {9, 255}};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(frame.sceneList[i].scene, expected[i][0]) << i;
        EXPECT_EQ(frame.sceneList[i].camera, expected[i][1]) << i;
    }
}

TEST(AnimationClock, TickTimesRateOver256InUnsignedArithmetic) {
    const double k = 0.0030679618939757347;
    struct Case { uint32_t tick; int rate; double expected; } cases[] = {
        {1000, 256, Sgl(1000 * k)},
        {1000, 128, Sgl(500 * k)},
        {255, 1, 0.0},                  // integer division first
        {0x01000001u, 256, Sgl(1 * k)},  // the 32-bit product wraps
        {0xFFFFFFFFu, 1, Sgl(16777215 * k)},
        {1000, 0, 0.0},
    };
    // The clock is tick * rate in 32-bit unsigned arithmetic, divided by 256, times k, and rounded
    // to single precision. For example, 1000 * 128 / 256 = 500.
    for (const Case& c : cases) EXPECT_EQ(AnimationClockAt(c.tick, c.rate), c.expected) << c.tick << " " << c.rate;
}

TEST(RenderFrame, ClockAndFrameTimeEachReadTheTickCount) {
    Rig rig;
    uint32_t tick = 1000;
    FrameHooks hooks;
    // Each read returns the tick and then advances it, so the clock takes 1000 and the frame time
    // 1001. The clock is therefore read first, and each is read exactly once.
    hooks.tickCount = [&tick] { return tick++; };
    rig.engine->mesh->clockRate = 128;
    RenderFrame(rig.device, *rig.engine, hooks);
    EXPECT_EQ(rig.engine->frame.animationClock, AnimationClockAt(1000, 128));
    EXPECT_EQ(rig.engine->frame.frameTime, 1001.0);
}

TEST(RenderFrame, StatesAndClearsBeforeTheScenes) {
    Rig rig;
    FrameHooks hooks = FixedClock(0);
    hooks.updateHover = [&rig] { rig.device.events.push_back("UpdateHover"); };
    RenderFrame(rig.device, *rig.engine, hooks);
    std::vector<std::string> expected = {
        "SetViewport 0 0 640 480 0 1",
        "UpdateHover",
        RS(RS_FogEnable, 0),
        "SetTransform 3 " + FormatMatrix(ProjectionMatrix()),
        RS(RS_FillMode, FILL_Solid),
        RS(RS_ZEnable, 1),
        RS(RS_ZWriteEnable, 1),
        "Clear 2 0x00000000 1",
        "Clear 1 0x00787878 1",
        RS(RS_ShadeMode, SHADE_Gouraud),
        "BeginScene"};
    // Sampler stages 0 to 2 are each set to linear magnification and minification right after
    // BeginScene.
    for (int s = 0; s < 3; ++s) {
        expected.push_back(Samp(s, SAMP_MagFilter, TEXF_Linear));
        expected.push_back(Samp(s, SAMP_MinFilter, TEXF_Linear));
    }
    ASSERT_GE(rig.device.events.size(), expected.size());
    const std::vector<std::string> head(rig.device.events.begin(), rig.device.events.begin() + expected.size());
    EXPECT_EQ(head, expected);
    // The frame ends with EndScene and then Present as its last two events.
    EXPECT_EQ(rig.device.events[rig.device.events.size() - 2], "EndScene");
    EXPECT_EQ(rig.device.events.back(), "Present");
    // Nothing drawn: the whole picture is the grey clear colour.
    EXPECT_TRUE(std::all_of(rig.device.backBuffer.begin(), rig.device.backBuffer.end(),
                            [](uint32_t c) { return c == 0x00787878u; }));
}

TEST(RenderFrame, WithoutSceneRenderTheSceneIsDrawnOnceWithTheCurrentCamera) {
    Rig rig;
    rig.engine->cameras.currentCamera.zoom = 1.5;
    AddZoomProbe(rig, 3);
    RenderFrame(rig.device, *rig.engine, FixedClock(0));
    // With no SceneRender objects, scene 3 is drawn once with the current camera: 300 * 1.5 / 3 =
    // 150.
    EXPECT_EQ(FogStarts(rig), std::vector<float>{150.0f});
}

// The view's scene is not drawn itself; each SceneRender names a scene and a
// camera slot, its own scene included; 255 keeps the current camera.
TEST(RenderFrame, SceneRenderObjectsNameTheScenesAndCameras) {
    Rig rig;
    CameraState& cameras = rig.engine->cameras;
    cameras.slots[5].zoom = 2;
    cameras.slots[6].zoom = 3;
    cameras.currentCamera.zoom = 0.5;
    const CameraSlot before = cameras.currentCamera;
    AddSceneRender(rig, 3, 5);
    AddSceneRender(rig, 4, 6);
    AddSceneRender(rig, 4, 255);
    AddZoomProbe(rig, 3);
    AddZoomProbe(rig, 4, 600);
    RenderFrame(rig.device, *rig.engine, FixedClock(777));
    // Scene 3 is drawn through slot 5 (300 * 2 / 3 = 200), scene 4 through slot 6 (600 * 3 / 3 =
    // 600), and scene 4 again with the current camera (600 * 0.5 / 3 = 100). Scene 3 is not drawn
    // a second time as the view.
    EXPECT_EQ(FogStarts(rig), (std::vector<float>{200.0f, 600.0f, 100.0f}));
    EXPECT_EQ(rig.engine->scenes.currentScene, 3);
    EXPECT_TRUE(SameCamera(cameras.currentCamera, before));
}

// The angles left after a frame are those of its last drawing: they show
// whether the sway was applied, and around which slot.
TEST(RenderFrame, SwayAroundTheSlotOfTheSceneExceptScenes21And22) {
    const CameraSlot base{0, 0, 0, 10, -100, 50, 0.25, 1};
    const CameraSlot other{64, 64, 0, 200, 300, 40, -0.5, 2};
    // Each case gives the scene being viewed, the scene actually drawn, whether it is drawn
    // through a SceneRender, and whether sway should apply. A view of 21 or 22 gets no sway, and
    // neither does 21 when reached through a SceneRender.
    struct Case { int view; int drawn; bool viaSceneRender; bool sway; } cases[] = {
        {21, 21, false, false}, {22, 22, false, false}, {3, 3, false, true},
        {3, 21, true, false}, {3, 4, true, true},
    };
    for (const Case& c : cases) {
        Rig rig(c.view);
        CameraState& cameras = rig.engine->cameras;
        cameras.slots[c.drawn] = other;  // the sway reads eye and roll of this slot
        cameras.slots[9] = base;
        cameras.currentCamera = base;
        if (c.viaSceneRender) AddSceneRender(rig, static_cast<int16_t>(c.drawn), 9);
        RenderFrame(rig.device, *rig.engine, FixedClock(5000));
        CameraSlot expected = base;
        // Sway moves the drawing camera, slot 9's copy of base, by the eye and roll stored in the
        // drawn scene's own slot. The expected angles come from the same calls.
        if (c.sway) ApplyCameraSway(cameras, c.drawn, 5000.0, expected);
        ViewAngles angles;
        ComputeViewAngles(expected, angles);
        // The angles are compared exactly, so sway must be computed the same way as
        // ApplyCameraSway with the frame's clock.
        EXPECT_EQ(cameras.angles.A, angles.A) << c.view << " " << c.drawn;
        EXPECT_EQ(cameras.angles.B, angles.B) << c.view << " " << c.drawn;
        EXPECT_EQ(cameras.angles.G, angles.G) << c.view << " " << c.drawn;
        EXPECT_TRUE(SameCamera(cameras.currentCamera, base));
    }
}

// A camera flip inside one drawing does not reach the next drawing.
TEST(RenderFrame, CurrentCameraIsRestoredAfterEachDrawing) {
    Rig rig;
    rig.engine->cameras.currentCamera = CameraSlot{0, 0, 0, 30, -100, 40, 0, 1};
    AddSceneRender(rig, 21, 255);
    AddSceneRender(rig, 21, 255);
    rig.Add(FlipCameraTargetX, 21);
    rig.Add(Sun, 21).position[0] = 64;
    RenderFrame(rig.device, *rig.engine, FixedClock(0));
    // Scene 21 is drawn twice, and each drawing flips the camera target before lighting. Identical
    // SetLight events show that each drawing started from the restored camera.
    const std::vector<std::string> lights = rig.Events("SetLight");
    ASSERT_EQ(lights.size(), 2u);
    EXPECT_EQ(lights[0], lights[1]);
    EXPECT_EQ(rig.engine->cameras.currentCamera.eyeX, 30);
}

// Scene numbers past the 64 tables draw nothing instead of reading past them.
TEST(RenderFrame, SceneOutsideTheTablesDrawsNothing) {
    Rig rig(200);
    RenderFrame(rig.device, *rig.engine, FixedClock(0));
    EXPECT_EQ(rig.engine->frame.sceneListLength, 0);
    EXPECT_TRUE(rig.device.draws.empty());
    // The Rig is built to view scene 200, outside the tables. The frame still presents, leaves the
    // scene list empty, and keeps the current scene at 200.
    EXPECT_EQ(rig.Find("SetRenderState 137 1"), -1);
    EXPECT_EQ(rig.device.events.back(), "Present");
    EXPECT_EQ(rig.engine->scenes.currentScene, 200);
}

// ---- the render-to-texture grab ----

// The back buffer holds (row << 16) | column at every pixel.
class PatternDevice : public RecordingDevice {
public:
    // The base call records the event and sizes the buffer; the pattern then replaces every pixel,
    // so each sample names its source row and column.
    void ReadRenderTarget(std::vector<uint32_t>& pixels) override {
        RecordingDevice::ReadRenderTarget(pixels);
        for (uint32_t y = 0; y < 480; ++y)
            for (uint32_t x = 0; x < 640; ++x) pixels[y * 640 + x] = (y << 16) | x;
    }
};

uint32_t Cell(int row, int column) { return (uint32_t(row) << 16) | uint32_t(column); }

TEST(RenderSceneToGrab, Size256SamplesEvery2Point5thColumnAnd1Point875thRowBottomRowFirst) {
    auto engine = std::make_unique<EngineState>();
    PatternDevice device;
    std::vector<uint32_t> grab;
    // Steps are 640 * 256 / 256 = 640 and 480 * 256 / 256 = 480 in 1/256 units. Column x = 3 gives
    // 3 * 640 / 256 = 7, and row y = 2 gives 2 * 480 / 256 = 3.
    ASSERT_TRUE(RenderSceneToGrab(device, *engine, FixedClock(0), 5, 0, 256, grab));
    ASSERT_EQ(grab.size(), 256u * 256);
    struct Case { int x, y, column, row; } cases[] = {
        {0, 0, 0, 0}, {1, 0, 2, 0}, {2, 0, 5, 0}, {3, 0, 7, 0}, {255, 0, 637, 0},
        {0, 1, 0, 1}, {0, 2, 0, 3}, {0, 8, 0, 15}, {0, 255, 0, 478},
    };
    for (const Case& c : cases)  // screen row y lands in grab row 255 - y
        EXPECT_EQ(grab[(255 - c.y) * 256 + c.x], Cell(c.row, c.column)) << c.x << "," << c.y;
    // The read comes before the frame is presented.
    const auto& events = device.events;
    const auto read = std::find(events.begin(), events.end(), "ReadRenderTarget");
    ASSERT_NE(read, events.end());
    // The read must come directly before Present, so the grab sees the drawn frame.
    EXPECT_EQ(*(read + 1), "Present");
}

TEST(RenderSceneToGrab, EverySizeUsesTheIntegerSteps) {
    for (int n : {1, 32, 100, 512, 1024}) {
        auto engine = std::make_unique<EngineState>();
        PatternDevice device;
        std::vector<uint32_t> grab;
        ASSERT_TRUE(RenderSceneToGrab(device, *engine, FixedClock(0), 0, 0, n, grab));
        // The steps are in 1/256 units and rounded down. For n = 100 they are 1638 and 1228, so
        // column 99 reads screen column 99 * 1638 / 256 = 633.
        const int stepX = 640 * 256 / n, stepY = 480 * 256 / n;
        int wrong = 0;
        for (int y = 0; y < n; ++y)
            for (int x = 0; x < n; ++x)
                wrong += grab[size_t(n - 1 - y) * n + x] != Cell(y * stepY / 256, x * stepX / 256);
        EXPECT_EQ(wrong, 0) << n;
    }
}

TEST(RenderSceneToGrab, DrawsTheSceneThroughTheCameraAndRestoresEverything) {
    // Slot 9 has zoom 3, giving 300 * 3 / 3 = 300. Camera 255 keeps the current zoom 1.5, giving
    // 150.
    struct Case { int camera; float fogStart; } cases[] = {{9, 300.0f}, {255, 150.0f}};
    for (const Case& c : cases) {
        Rig rig(21);
        EngineState& e = *rig.engine;
        e.cameras.slots[9].zoom = 3;
        e.cameras.currentCamera.zoom = 1.5;
        const CameraSlot before = e.cameras.currentCamera;
        e.textures.currentTexture = 17;
        e.textures.slots[17].size = 32;
        AddZoomProbe(rig, 5);
        std::vector<uint32_t> grab;
        ASSERT_TRUE(RenderSceneToGrab(rig.device, e, FixedClock(0), 5, c.camera, 64, grab));
        EXPECT_EQ(FogStarts(rig), std::vector<float>{c.fogStart}) << c.camera;
        EXPECT_EQ(grab.size(), 64u * 64);
        // The first grab pixel is the grey clear colour, since the probe draws nothing there.
        EXPECT_EQ(grab[0], 0x00787878u);
        // After the grab, the viewed scene, current camera, current texture slot's size and the
        // grab flag are all as they were.
        EXPECT_EQ(e.scenes.currentScene, 21);
        EXPECT_TRUE(SameCamera(e.cameras.currentCamera, before));
        EXPECT_EQ(e.textures.slots[17].size, 32);
        EXPECT_EQ(e.frame.sceneGrabActive, 0);
    }
}

TEST(RenderSceneToGrab, RefusesScenesAndSizesOutOfRange) {
    Rig rig;
    std::vector<uint32_t> grab;
    // Scenes 64, 200 and -1 and sizes 0 and 2048 are refused.
    struct Case { int scene, size; } cases[] = {{64, 32}, {200, 32}, {-1, 32}, {0, 0}, {0, 2048}};
    for (const Case& c : cases) {
        EXPECT_FALSE(RenderSceneToGrab(rig.device, *rig.engine, FixedClock(0), c.scene, 0, c.size, grab));
        // Each refusal happens before any device call, so no event is recorded.
        EXPECT_TRUE(rig.device.events.empty());
    }
}

}  // namespace

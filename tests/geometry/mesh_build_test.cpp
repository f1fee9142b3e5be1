/*
 * Exercises BuildObjectMesh on a single object. Build places the object in scene 2, slot 0, and
 * wires its tables, camera and view angles into a MeshBuildContext. Run builds the mesh and
 * returns ctx->mesh. Each build emits three vertices per triangle, two triangles per grid cell,
 * and stores coordinates in (X, Z, Y) order. The tests cover counts, refused grids, placement and
 * zoom, normal modes, the sprite and postprocessor special cases, cube faces and repeat builds.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "geometry/mesh_build.h"

namespace {

// One scene with one object, a still camera and fresh tables.
struct Build {
    // ctx stores the addresses of these members. The unique_ptr members already make Build
    // non-copyable, and a moved Build would leave ctx pointing at the old members.
    SceneTable scenes;
    MaterialTable materials;
    std::unique_ptr<TextureState> textures = std::make_unique<TextureState>();
    CameraSlot camera;
    ViewAngles angles;
    std::unique_ptr<MeshBuildContext> ctx = std::make_unique<MeshBuildContext>();

    // All three sizes get the same value, and the repeats are 1, so u and v run from 0 to 1.
    Build(int kind, int rows, int columns, int size = 64) {
        scenes.currentScene = 2;
        scenes.objectCount[2] = 1;
        SceneObject& o = Object();
        o.kind = static_cast<uint8_t>(kind);
        o.rows = static_cast<uint8_t>(rows);
        o.columns = static_cast<uint8_t>(columns);
        o.size[0] = o.size[1] = o.size[2] = static_cast<int16_t>(size);
        o.repeatU = o.repeatV = 1;
        ctx->scenes = &scenes;
        ctx->materials = &materials;
        ctx->textures = textures.get();
        ctx->camera = &camera;
        ctx->angles = &angles;
    }

    SceneObject& Object() { return scenes.Object(2, 0); }

    // Points the camera from `eye` at the origin.
    void Look(double eyeX, double eyeY, double eyeZ, double roll = 0, double zoom = 1) {
        // The view angles are recomputed here. Tests that change camera fields directly, without
        // calling Look, keep the angles of a default camera.
        camera = CameraSlot{0, 0, 0, eyeX, eyeY, eyeZ, roll, zoom};
        ComputeViewAngles(camera, angles);
    }

    // The returned reference is overwritten by the next Run, so a test that compares two builds
    // copies the first MeshBuffer.
    const MeshBuffer& Run() {
        BuildObjectMesh(*ctx);
        return ctx->mesh;
    }
};

// Sphere 32 x 32 has 1024 cells, giving 2048 triangles and 6144 vertices. A cube repeats that on
// six faces. 255 x 214 is 54570 cells, giving 327420 vertices. Cube 91 x 100 x 6 is 54600 cells,
// giving 327600 vertices, the largest count here.
TEST(MeshBuild, VertexAndTriangleCounts) {
    struct Case {
        int kind, rows, columns, vertices, triangles;
    };
    const Case cases[] = {
        {Sphere, 32, 32, 6144, 2048},
        {Cube, 32, 32, 36864, 12288},
        {Flat, 3, 5, 90, 30},
        {Sphere, 255, 214, 327420, 109140},  // the largest grid that fits
        {Cube, 91, 100, 327600, 109200},
    };
    for (const Case& c : cases) {
        Build b(c.kind, c.rows, c.columns);
        const MeshBuffer& mesh = b.Run();
        EXPECT_EQ(mesh.vertexCount, c.vertices) << c.kind;
        EXPECT_EQ(mesh.triangleCount, c.triangles) << c.kind;
        EXPECT_EQ(mesh.vertices[0].diffuse, 0xFFFFFFFFu);
        EXPECT_EQ(mesh.vertices[mesh.vertexCount - 1].diffuse, 0xFFFFFFFFu);
    }
}

// 255 x 215 needs 328950 vertices and a 96 x 96 cube needs 331776, both past the 327600 that fit.
// The stale counts of 99 must drop to 0, and the clock rate of 7 must reset to 256.
TEST(MeshBuild, ObjectsThatCannotBeBuiltDrawNothing) {
    struct Case {
        const char* what;
        int kind, rows, columns;
    };
    const Case cases[] = {
        {"grid past the vertex buffer", Sphere, 255, 215},
        {"cube past the vertex buffer", Cube, 96, 96},
        {"no rows", Sphere, 0, 8},
        {"no columns", Flat, 8, 0},
        {"one-row torus", Torus, 1, 8},
    };
    for (const Case& c : cases) {
        Build b(c.kind, c.rows, c.columns);
        b.ctx->mesh.vertexCount = b.ctx->mesh.triangleCount = 99;
        b.ctx->clockRate = 7;
        const MeshBuffer& mesh = b.Run();
        EXPECT_EQ(mesh.vertexCount, 0) << c.what;
        EXPECT_EQ(mesh.triangleCount, 0) << c.what;
        EXPECT_EQ(b.ctx->clockRate, 256) << c.what;

        // Its grid and modifiers still run: a clock-rate modifier is not lost, and a
        // cube kind leaves the face counter at 6 as any cube build does.
        Build withRate(c.kind, c.rows, c.columns);
        // A type-63 modifier with p1 512 must still set the clock rate, although the mesh is
        // refused.
        ModifierList& list = withRate.scenes.Slot(2, 0).modifiers;
        list.count = 1;
        list.entries[0].type = 63;
        list.entries[0].p1 = 512;
        withRate.ctx->cubeFace = 0;
        withRate.Run();
        EXPECT_EQ(withRate.ctx->mesh.vertexCount, 0) << c.what;
        EXPECT_EQ(withRate.ctx->clockRate, 512) << c.what;
        if (c.kind == Cube) {
            EXPECT_EQ(withRate.ctx->cubeFace, 6) << c.what;
        }
    }
}

// Kinds without a generator, the numbers above the last kind included, are built
// like any mesh object: each point starts from what the previous point left in
// the work point, here scaled by 1/64 again at every step.
TEST(MeshBuild, KindsWithoutGeneratorCarryTheWorkPointOn) {
    // A 1 x 2 grid has 2 cells, so 4 triangles and 12 vertices. Starting from (64, 0, 128), the
    // first point becomes (1, 0, 2), with Z stored second. Points are visited row by row, so grid
    // point (1, 0) is the fourth one, divided by 64 three more times.
    for (int kind : {int(CalcTexture), 29, 255}) {
        Build b(kind, 1, 2);
        b.ctx->point = WorkPoint{64, 0, 128};
        const MeshBuffer& mesh = b.Run();
        ASSERT_EQ(mesh.vertexCount, 12) << kind;
        EXPECT_EQ(mesh.triangleCount, 4) << kind;
        EXPECT_FLOAT_EQ(mesh.vertices[0].x, 1.0f) << kind;          // grid point (0, 0)
        EXPECT_FLOAT_EQ(mesh.vertices[0].y, 2.0f) << kind;          // stored second: Z
        EXPECT_FLOAT_EQ(mesh.vertices[1].x, 1.0f / 64) << kind;     // grid point (0, 1)
        EXPECT_FLOAT_EQ(mesh.vertices[2].x, 1.0f / 64 / 64 / 64) << kind;  // grid point (1, 0)
    }
}

// Size 64 maps to +-1. The cell's first triangle is (0,0), (0,1), (1,0) and the second is (0,1),
// (1,1), (1,0). Vertex 4 is corner (1, 1) with u = v = 1.
TEST(MeshBuild, CellsAreTwoTrianglesOfTheGrid) {
    Build b(Flat, 1, 1);
    const MeshBuffer& mesh = b.Run();
    // Still camera: stored order (X, Z, Y); corners (i, j) of the flat in scene units.
    const float expected[6][3] = {{1, 0, -1}, {-1, 0, -1}, {1, 0, 1}, {-1, 0, -1}, {-1, 0, 1}, {1, 0, 1}};
    for (int k = 0; k < 6; ++k) {
        EXPECT_EQ(mesh.vertices[k].x, expected[k][0]) << k;
        EXPECT_EQ(mesh.vertices[k].y, expected[k][1]) << k;
        EXPECT_EQ(mesh.vertices[k].z, expected[k][2]) << k;
    }
    EXPECT_EQ(mesh.vertices[4].u, 1);
    EXPECT_EQ(mesh.vertices[4].v, 1);
}

// The pole (0, 0, 64) / 64 plus the position 64 / 64 on X gives (1, 0, 1), stored as (1, 1, 0).
// Zoom 2 doubles every coordinate. A pivotX of 64 moves X back by 1.
TEST(MeshBuild, PlacementZoomAndStoredOrder) {
    struct Case {
        double pivotX, zoom;
        float x, y, z;
    };
    // Top pole of a unit sphere at position (64, 0, 0): scene point (1, 0, 1).
    const Case cases[] = {{0, 1, 1, 1, 0}, {0, 2, 2, 2, 0}, {64, 1, 0, 1, 0}};
    for (const Case& c : cases) {
        Build b(Sphere, 4, 4);
        b.Object().position[0] = 64;
        b.camera.pivotX = c.pivotX;
        b.camera.zoom = c.zoom;
        const MeshVertex& v = b.Run().vertices[0];
        EXPECT_FLOAT_EQ(v.x, c.x);
        EXPECT_FLOAT_EQ(v.y, c.y);
        EXPECT_NEAR(v.z, c.z, 1e-6);
    }
}

// Modes 0, 3 and 5 keep the mode-0 normals, mode 1 zeroes them, and modes 2 and 4 negate them. The
// comparison is exact. Only mode 0 checks unit length.
TEST(MeshBuild, NormalsFollowTheNormalMode) {
    Build reference(Sphere, 8, 8);
    const MeshBuffer& plain = reference.Run();
    for (int mode : {0, 1, 2, 3, 4, 5}) {
        Build b(Sphere, 8, 8);
        b.Object().normalMode = static_cast<uint8_t>(mode);
        const MeshBuffer& mesh = b.Run();
        const double factor = mode == 1 ? 0 : (mode == 2 || mode == 4) ? -1 : 1;
        for (int k = 0; k < mesh.vertexCount; ++k) {
            const MeshVertex& v = mesh.vertices[k];
            EXPECT_EQ(v.nx, factor * plain.vertices[k].nx) << mode;
            EXPECT_EQ(v.ny, factor * plain.vertices[k].ny) << mode;
            EXPECT_EQ(v.nz, factor * plain.vertices[k].nz) << mode;
            if (mode == 0) {
                EXPECT_NEAR(std::sqrt(v.nx * v.nx + v.ny * v.ny + v.nz * v.nz), 1, 1e-5);
            }
        }
    }
}

// The grid is row-major with columns + 1 points per row, so index i * 7 + j for 6 columns. Column
// 6 must copy column 0's normal exactly.
TEST(MeshBuild, SeamColumnTakesTheNormalOfColumnZero) {
    Build b(Tube, 2, 6);
    b.Run();
    const auto& grid = b.ctx->grid;
    for (int i = 0; i <= 2; ++i) {
        EXPECT_EQ(grid[i * 7 + 6].nx, grid[i * 7].nx);
        EXPECT_EQ(grid[i * 7 + 6].nz, grid[i * 7].nz);
    }
}

// On the 3 x 3 grid, index 4 is (1, 1). Every point shares the centre's depth (stored second). The
// offsets are the flat's unit corners times zoom 2: 2 * (1 - j) across and 2 * (i - 1) down.
TEST(MeshBuild, SpriteFacesTheCameraFromEveryDirection) {
    struct Case {
        double eyeX, eyeY, eyeZ, roll;
    };
    const Case cameras[] = {{0, 0, 100, 0}, {100, 30, 10, 0}, {-40, 70, -90, 1.2}, {5, -100, 0, -2.5}};
    for (const Case& c : cameras) {
        Build b(Sprite, 2, 2);
        b.Object().position[0] = 100;
        b.Object().position[2] = -50;
        b.Look(c.eyeX, c.eyeY, c.eyeZ, c.roll, 2);
        b.Run();
        const auto& grid = b.ctx->grid;
        // Every corner sits at the same depth; its screen offset from the centre
        // (grid point (1, 1)) is the flat's corner times zoom.
        const GridPoint& centre = grid[4];
        for (int i = 0; i <= 2; ++i)
            for (int j = 0; j <= 2; ++j) {
                const GridPoint& g = grid[i * 3 + j];
                EXPECT_EQ(g.y, centre.y);
                EXPECT_NEAR(g.x - centre.x, 2.0 * (1 - j), 1e-5);
                EXPECT_NEAR(g.z - centre.z, 2.0 * (i - 1), 1e-5);
            }
    }
}

// Position X 64 and Y -32 become +1 and -0.5 and are added to corner (-1, -1), giving x = 0 and z
// = -1.5. The second build changes the Z position, the camera, the zoom and the pivot, and every
// vertex must stay the same.
TEST(MeshBuild, PostprocessorIgnoresCameraAndDepthPosition) {
    Build still(Postprocessor, 1, 1, 64);
    still.Object().position[0] = 64;
    still.Object().position[1] = -32;
    const MeshBuffer reference = still.Run();
    EXPECT_EQ(reference.vertices[0].x, 0);   // -1 + 1
    EXPECT_EQ(reference.vertices[0].z, -1.5f);  // -1 - 0.5
    EXPECT_EQ(reference.vertices[0].y, 0);
    Build moved(Postprocessor, 1, 1, 64);
    moved.Object().position[0] = 64;
    moved.Object().position[1] = -32;
    moved.Object().position[2] = 999;
    moved.Look(300, -20, 40, 0.7, 3);
    moved.camera.pivotX = 500;
    const MeshBuffer& mesh = moved.Run();
    for (int k = 0; k < 6; ++k) {
        EXPECT_EQ(mesh.vertices[k].x, reference.vertices[k].x);
        EXPECT_EQ(mesh.vertices[k].y, reference.vertices[k].y);
        EXPECT_EQ(mesh.vertices[k].z, reference.vertices[k].z);
    }
}

// Each 2 x 2 face has 4 cells, so 24 vertices, and 6 faces give 144. `mesh` refers to ctx->mesh,
// so after the second Run it shows the new build. That build restarts at vertex 0 and again totals
// 144.
TEST(MeshBuild, CubeFacesFollowEachOtherAndLeaveTheFaceCounterAtSix) {
    Build b(Cube, 2, 2);
    const MeshBuffer& mesh = b.Run();
    EXPECT_EQ(b.ctx->cubeFace, 6);
    // Face 0 lies at Z = -1 (stored second), face 1 at X = +1 (stored first).
    for (int k = 0; k < 24; ++k) EXPECT_NEAR(mesh.vertices[k].y, -1, 1e-5);
    for (int k = 24; k < 48; ++k) EXPECT_NEAR(mesh.vertices[k].x, 1, 1e-5);
    // A second cube starts again at vertex 0.
    const MeshVertex first = mesh.vertices[0];
    b.Run();
    EXPECT_EQ(mesh.vertices[0].x, first.x);
    EXPECT_EQ(mesh.vertexCount, 144);
}

// `first` is a copy, because the second Run overwrites ctx->mesh in place.
TEST(MeshBuild, RebuildGivesTheSameMesh) {
    Build b(LandscapeOnSphere, 16, 16);
    b.Look(30, 40, 50, 0.3, 1.5);
    const MeshBuffer first = b.Run();
    const MeshBuffer& second = b.Run();
    ASSERT_EQ(first.vertexCount, second.vertexCount);
    for (int k = 0; k < first.vertexCount; ++k) EXPECT_EQ(first.vertices[k].x, second.vertices[k].x);
}

}  // namespace

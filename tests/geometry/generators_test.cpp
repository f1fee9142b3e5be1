/*
 * Checks the point generators one grid point at a time. Shape binds a SceneObject and a
 * ModifierList into a GeneratorInput. At(i, j) turns the grid indices into angles and calls
 * RunGenerator, and the result is compared with the coordinates expected for that kind.
 * Displacement tests build a texture table with MapTextures and pass it through
 * ResolveDisplacementMap or DisplacementSample. Tilted lofts carry a tilt value from one call to
 * the next, so those tests pass the same variable to every At call in row order.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "geometry/generators.h"

namespace {

// `in` holds the addresses of `object` and `nodes`. A copied or moved Shape would still point into
// the original, so each test builds its Shape in place.
struct Shape {
    SceneObject object;
    ModifierList nodes;
    GeneratorInput in;

    // R and K are the cell counts. The tests read points for i in 0..R and j in 0..K, so a grid
    // has (R+1) x (K+1) points. Arguments are narrowed to uint8_t and int16_t without checks.
    Shape(int kind, int rows, int columns, int sx, int sy, int sz) {
        object.kind = static_cast<uint8_t>(kind);
        object.rows = static_cast<uint8_t>(rows);
        object.columns = static_cast<uint8_t>(columns);
        object.size[0] = static_cast<int16_t>(sx);
        object.size[1] = static_cast<int16_t>(sy);
        object.size[2] = static_cast<int16_t>(sz);
        in.object = &object;
        in.nodes = &nodes;
        in.R = rows;
        in.K = columns;
    }

    // The angles are in degrees, computed in double and then rounded to float; with R = 4, i = 1
    // gives a = 90. With no tilt pointer, each call starts from a fresh 0. With one, the generator
    // may read and overwrite it, which carries the tilt between rows.
    WorkPoint At(int i, int j, double* tilt = nullptr) {
        in.i = i;
        in.j = j;
        in.a = static_cast<float>(static_cast<double>(i * 360) / in.R);
        in.b = static_cast<float>(static_cast<double>(j * 360) / in.K);
        WorkPoint p;
        double ownTilt = 0;
        RunGenerator(in, tilt ? *tilt : ownTilt, p);
        return p;
    }
};

// A tolerance of 0 demands exact equality; the flat and postprocessor tests rely on that.
void ExpectPoint(const WorkPoint& p, double x, double y, double z, double tolerance = 1e-4) {
    EXPECT_NEAR(p.X, x, tolerance);
    EXPECT_NEAR(p.Y, y, tolerance);
    EXPECT_NEAR(p.Z, z, tolerance);
}

// The sphere's semi-axes are X = size[0], Y = size[1] and Z = size[2]. Row 0 is the +Z pole and
// row R the -Z pole for every column. On the equator row, j = 1 of 4 is b = 90 and lands on +Y.
TEST(Generators, SphereRowsEndAtThePoles) {
    Shape s(Sphere, 2, 4, 64, 48, 32);
    for (int j = 0; j <= 4; ++j) {
        ExpectPoint(s.At(0, j), 0, 0, 32);
        ExpectPoint(s.At(2, j), 0, 0, -32);
    }
    ExpectPoint(s.At(1, 0), 64, 0, 0);
    ExpectPoint(s.At(1, 1), 0, 48, 0);
}

TEST(Generators, HemisphereAndMarker) {
    Shape h(Hemisphere, 2, 4, 64, 64, 64);
    ExpectPoint(h.At(2, 0), 64, 0, 0);  // the last row is the equator
    Shape m(Marker, 2, 4, 500, 500, 500);
    ExpectPoint(m.At(0, 0), 0, 0, 32);  // the object's size is ignored
}

// The flags say whether row 0 and row R collapse onto the Z axis. Z always runs from -size[2] at
// row 0 to +size[2] at row R, whether or not the ends are closed.
TEST(Generators, ClosedTubeRowsCollapseToTheAxis) {
    struct Case {
        int kind;
        bool firstClosed, lastClosed;
    };
    for (const Case c : {Case{Tube, false, false}, Case{Cylinder, true, true}, Case{Tank, false, true}}) {
        Shape s(c.kind, 4, 4, 64, 64, 32);
        for (int j = 0; j < 4; ++j) {
            const WorkPoint first = s.At(0, j), last = s.At(4, j);
            EXPECT_EQ(std::hypot(first.X, first.Y) < 1e-9, c.firstClosed) << c.kind;
            EXPECT_EQ(std::hypot(last.X, last.Y) < 1e-9, c.lastClosed) << c.kind;
            EXPECT_EQ(first.Z, -32);
            EXPECT_EQ(last.Z, 32);
        }
    }
}

// The corners run from (+size[0], -size[1]) at (0, 0) to (-size[0], +size[1]) at (R, K), with the
// middle point at the origin. Z stays 0 whatever size[2] is.
TEST(Generators, FlatAndSpriteSpanTheirSize) {
    for (int kind : {Flat, Sprite}) {
        Shape s(kind, 4, 4, 64, 32, 10);
        ExpectPoint(s.At(0, 0), 64, -32, 0, 0);
        ExpectPoint(s.At(4, 4), -64, 32, 0, 0);
        ExpectPoint(s.At(2, 2), 0, 0, 0, 0);
    }
}

// Sizes are divided by 64: 64 gives 1 and 32 gives 0.5, the same units the mesh builder stores.
TEST(Generators, PostprocessorIsInSceneUnits) {
    Shape s(Postprocessor, 1, 1, 64, 32, 0);
    ExpectPoint(s.At(0, 0), -1, -0.5, 0, 0);
    ExpectPoint(s.At(1, 1), 1, 0.5, 0, 0);
}

// Builds a size x size map of 4 bytes per pixel. Byte 0 of each pixel is set to `blue` and the
// rest to 0, and the table sits on the heap.
std::unique_ptr<TextureState> MapTextures(int slot, int type, int size, uint8_t blue) {
    auto textures = std::make_unique<TextureState>();
    Texture& t = textures->slots[slot];
    t.type = type;
    t.size = size;
    t.pixels.assign(static_cast<size_t>(size) * size * 4, 0);
    for (size_t k = 0; k < t.pixels.size(); k += 4) t.pixels[k] = blue;
    return textures;
}

// Only a TextureNormal map moves the point, here to -0.99609375, which equals -255/256.
// Render-target and Dmap types leave Y at 0. With K = 4 and size 64, j = 1 lands on X = 32, and Z
// steps by 16 from -32 across the four rows.
TEST(Generators, LandscapeHeightComesFromTheNormalMapOnly) {
    struct Case {
        int type;
        double height;
    };
    for (const Case c : {Case{TextureNormal, -0.99609375}, Case{TextureRenderTarget, 0}, Case{TextureDmap, 0}}) {
        MaterialTable materials;
        materials.materials[3].displacementMap = 7;
        materials.materials[3].displacementDepth = 1;
        const auto textures = MapTextures(7, c.type, 4, 255);
        Shape s(Landscape, 4, 4, 64, 32, 0);
        s.object.material = 3;
        s.in.map = ResolveDisplacementMap(&materials, textures.get(), s.object);
        for (int i = 0; i <= 4; ++i) {
            const WorkPoint p = s.At(i, 1);
            EXPECT_EQ(p.Y, c.height) << c.type;
            EXPECT_EQ(p.X, 32);                  // X-Z plane
            EXPECT_EQ(p.Z, -32 + 16 * i);
        }
    }
}

// Negative and too-large slots resolve to no pixels, and 256 already counts as outside the table.
TEST(Generators, MapOutsideTheTableIsNoMap) {
    MaterialTable materials;
    materials.materials[0].displacementDepth = 1;
    const auto textures = MapTextures(0, TextureNormal, 4, 255);
    SceneObject o;
    for (int slot : {-1, 256, 100000}) {
        materials.materials[0].displacementMap = slot;
        EXPECT_EQ(ResolveDisplacementMap(&materials, textures.get(), o).pixels, nullptr) << slot;
    }
}

// Both indices wrap by the map size. Row R and column K read row 0 and column 0. On the 8 x 8
// grid, (5, 6) reads map pixel (row 1, column 2), so 10 * 1 + 2 = 12. An empty map samples as 0.
TEST(Generators, DisplacementSampleSeamsAndWrap) {
    // Blue byte of pixel (column c, row r) = 10 * r + c on a 4 x 4 map.
    std::vector<uint8_t> pixels(4 * 4 * 4, 0);
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c) pixels[(r * 4 + c) * 4] = static_cast<uint8_t>(10 * r + c);
    const DisplacementMap map{pixels.data(), 4, 1};
    struct Case {
        int i, j, R, K, v;
    };
    const Case cases[] = {
        {1, 2, 4, 4, 12}, {1, 4, 4, 4, 10},  // column K reads column 0
        {4, 3, 4, 4, 3},  {4, 4, 4, 4, 0},   // row R reads row 0; the corner reads (0, 0)
        {5, 6, 8, 8, 12},                    // a map smaller than the grid repeats
    };
    for (const Case& c : cases) EXPECT_EQ(DisplacementSample(map, c.i, c.j, c.R, c.K), c.v) << c.i << "," << c.j;
    EXPECT_EQ(DisplacementSample(DisplacementMap{}, 1, 1, 4, 4), 0);
}

// With 4 rows the last row meets row 0. With 3 rows it lands on row 1 instead. The outer radius is
// 64 * (1 + 16/64) = 80.
TEST(Generators, TorusOddRowCountOverlapsByOneRow) {
    Shape odd(Torus, 3, 4, 16, 16, 64);
    Shape even(Torus, 4, 4, 16, 16, 64);
    for (int j = 0; j <= 4; ++j) {
        const WorkPoint lastOdd = odd.At(3, j), secondOdd = odd.At(1, j);
        ExpectPoint(lastOdd, secondOdd.X, secondOdd.Y, secondOdd.Z);
        const WorkPoint lastEven = even.At(4, j), firstEven = even.At(0, j);
        ExpectPoint(lastEven, firstEven.X, firstEven.Y, firstEven.Z);
    }
    // Outer ring point: r = 1 + 16/64, at alpha = 0 on the -Y side.
    ExpectPoint(even.At(0, 0), 0, -80, 0);
}

// With no nodes (count 0), each loft point must equal the plain tube's point bit for bit.
TEST(Generators, LoftWithoutNodesIsATube) {
    for (int kind : {TubeWithLoft}) {
        Shape loft(kind, 4, 6, 40, 30, 20);
        Shape tube(Tube, 4, 6, 40, 30, 20);
        for (int i = 0; i <= 4; ++i)
            for (int j = 0; j <= 6; ++j) {
                const WorkPoint a = loft.At(i, j), b = tube.At(i, j);
                EXPECT_EQ(a.X, b.X);
                EXPECT_EQ(a.Y, b.Y);
                EXPECT_EQ(a.Z, b.Z);
            }
    }
}

// Node 0 shifts row 0 by its first three values. The fourth value, 128, halves the ring's radius
// (Y 64 to 32) but leaves row 0's Z at -64, giving (10, 52, -34). Row 1 has no node and keeps the
// plain tube point.
TEST(Generators, LoftNodesPlaceAndScaleTheirRows) {
    Shape s(TubeWithLoft, 2, 4, 64, 64, 64);
    s.nodes.count = 1;
    s.nodes.entries[0] = Modifier{10, 20, 30, 128, 0, 57};
    ExpectPoint(s.At(0, 0), 10, 20 + 32, 30 - 64);  // row 0 on node 0, half size
    ExpectPoint(s.At(1, 0), 0, 64, 0);                // row 1 has no node
}

// On row 0 the passed tilt is left unchanged and not applied. Row 1 sits between nodes along +Y,
// so it stores pi/2 and turns its ring's Y radius onto -Z. Row 2, the last node, applies whatever
// tilt it is handed (0.5 here). Row 3 lies past the nodes and gets a flat ring.
TEST(Generators, TiltedLoftTurnsRingsAlongThePath) {
    // A path rising along Y: the middle ring turns a quarter turn about X.
    Shape s(TubeWithLoft2, 2, 4, 64, 64, 0);
    s.nodes.count = 3;
    s.nodes.entries[0] = Modifier{0, 0, 0, 256, 0, 57};
    s.nodes.entries[1] = Modifier{0, 64, 0, 256, 0, 57};
    s.nodes.entries[2] = Modifier{0, 128, 0, 256, 0, 57};
    double tilt = 0.25;
    ExpectPoint(s.At(0, 0, &tilt), 0, 64, 0);  // row 0: untilted
    EXPECT_EQ(tilt, 0.25);
    ExpectPoint(s.At(1, 0, &tilt), 0, 64, -64);
    EXPECT_NEAR(tilt, M_PI / 2, 1e-6);
    tilt = 0.5;  // the last row reuses whatever tilt was kept
    const WorkPoint last = s.At(2, 0, &tilt);
    EXPECT_NEAR(last.Y, 128 + std::cos(0.5) * 64, 1e-4);
    EXPECT_NEAR(last.Z, -std::sin(0.5) * 64, 1e-4);
    EXPECT_EQ(s.At(3, 0, &tilt).Z, 0);  // rows past the nodes stay flat rings
}

// Row 63 uses the last of 64 entries. The missing entry after it contributes a zero direction, so
// the stored tilt is the mean of pi/2 and atan2(0, 0) = 0. The point must still be finite.
TEST(Generators, TiltedLoftLastEntryStandsInPastTheTable) {
    Shape s(TubeWithLoft2, 100, 4, 64, 64, 0);
    s.nodes.count = 64;
    for (int k = 0; k < 64; ++k) s.nodes.entries[k] = Modifier{0, static_cast<int16_t>(64 * k), 0, 256, 0, 57};
    double tilt = 0;
    const WorkPoint p = s.At(63, 0, &tilt);
    EXPECT_NEAR(tilt, M_PI / 4, 1e-6);  // (pi/2 + atan2(0, 0)) / 2
    EXPECT_TRUE(std::isfinite(p.Z));
}

// With sizes 64, 32 and 16, faces 0 and 2 lie at Z = -16 and +16, faces 1 and 3 at X = +64 and
// -64, and faces 4 and 5 at Y = -32 and +32.
TEST(Generators, CubeFacesLieOnTheBox) {
    struct Case {
        int face;
        int axis;  // 0 X, 1 Y, 2 Z
        double value;
    };
    const Case cases[] = {{0, 2, -16}, {1, 0, 64}, {2, 2, 16}, {3, 0, -64}, {4, 1, -32}, {5, 1, 32}};
    for (const Case& c : cases) {
        Shape s(Cube, 4, 4, 64, 32, 16);
        s.in.cubeFace = c.face;
        for (int i = 0; i <= 4; ++i)
            for (int j = 0; j <= 4; ++j) {
                const WorkPoint p = s.At(i, j);
                const double coordinate[3] = {p.X, p.Y, p.Z};
                EXPECT_NEAR(coordinate[c.axis], c.value, 1e-3) << "face " << c.face;
            }
    }
}

// Both kinds start from the same face plane at Z = -64. The Out kind moves the point 32 further
// from the centre (-96) and the In kind 32 nearer it (-32).
TEST(Generators, LandscapeCubesPushAlongTheFaceNormal) {
    const auto textures = MapTextures(1, TextureNormal, 4, 40);
    MaterialTable materials;
    materials.materials[0].displacementMap = 1;
    materials.materials[0].displacementDepth = 9;  // W = 180 +- 9 * 40 / 4 = 180 +- 90
    for (int kind : {LandscapeOnCubeOut, LandscapeOnCubeIn}) {
        Shape s(kind, 2, 2, 64, 64, 64);
        s.in.map = ResolveDisplacementMap(&materials, textures.get(), s.object);
        EXPECT_NEAR(s.At(1, 1).Z, kind == LandscapeOnCubeOut ? -96 : -32, 1e-3);
    }
}

}  // namespace

namespace {

// True when x survives a round trip through float unchanged, that is, when it is exactly a
// single-precision value.
bool IsSingle(double x) { return static_cast<double>(static_cast<float>(x)) == x; }

}  // namespace

// Every generator result is the rounded result of its last operation, whatever
// the optimiser makes of the arithmetic around it.
TEST(Generators, EveryCoordinateIsASinglePrecisionValue) {
    // Every kind is run with 12 loft nodes and all six cube faces over an 11 x 21 point grid.
    // Kinds that ignore nodes or faces are still checked. Tilt carries across rows within each
    // face.
    const int kinds[] = {Sphere, Hemisphere, Marker, Tube, Cylinder, Tank, Flat, Sprite, Postprocessor,
                         Landscape, LandscapeOnSphere, LandscapeOnTube, Cube, LandscapeOnCubeOut,
                         LandscapeOnCubeIn, Torus, LandscapeOnTorus, TubeWithLoft, TubeWithLoft2};
    for (int kind : kinds) {
        Shape s(kind, 10, 20, 150, 97, 61);
        s.nodes.count = 12;
        for (int k = 0; k < 12; ++k) s.nodes.entries[k] = Modifier{int16_t(k * 7), int16_t(k * k), int16_t(3 * k), 200};
        for (int face = 0; face < 6; ++face) {
            s.in.cubeFace = face;
            double tilt = 0;
            for (int i = 0; i <= 10; ++i) {
                for (int j = 0; j <= 20; ++j) {
                    const WorkPoint p = s.At(i, j, &tilt);
                    EXPECT_TRUE(IsSingle(p.X) && IsSingle(p.Y) && IsSingle(p.Z))
                        << "kind " << kind << " face " << face << " (" << i << ", " << j << ")";
                }
            }
        }
    }
}

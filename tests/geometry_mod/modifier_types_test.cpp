// One case per modifier formula: which values are scaled, which coordinates
// change, and the direction of each turn and wave.
#include <gtest/gtest.h>

#include <cmath>

#include "geometry/modifiers.h"
#include "rig.h"

namespace {

// Converts degrees to radians for the expected angles below.
constexpr double kDegree = 3.14159265358979323846 / 180.0;

// i and j are the grid indices handed to ApplyModifiers, and only the wave cases set them. sizeZ
// is written into the object's size[2] before each case runs, and only GlobalSkewZ sets it.
struct TypeCase {
    const char* name;
    Modifier m;
    WorkPoint in;
    WorkPoint out;
    int i = 0, j = 0;
    int sizeZ = 0;
};

// Builds a point whose texture coordinates fu and fv are zero unless given.
WorkPoint P(double x, double y, double z, double fu = 0, double fv = 0) { return WorkPoint{x, y, z, fu, fv}; }

}  // namespace

TEST(ModifierTypes, Formulas) {
    const double t2 = std::sin(80 * kDegree);             // SwirlX at dist 1, q1 2, q2 1
    const double t5 = std::sin(80 * kDegree);             // WaveRotateXZ at d.x 1
    const double t30 = 3 * std::sin(40 * kDegree * 0.5);  // SinRotateXY at q1 10, d.y 0.5
    // These are 12 and 16 steps of 1.40625°, which is 360/256. They are the expected wave phases
    // for the grid indices given in the Waves1, Waves2 and TexWavesUV cases.
    const double w12 = 12 * 1.40625 * kDegree, w16 = 16 * 1.40625 * kDegree;
    const double z49 = 1 + 0.125 * std::sin(0.5);
    const TypeCase cases[] = {
        {"Limiter", Mod(1, 0, 0, 0, 64, 0), P(2, -3, 0.5), P(1, -1, 0.5)},
        {"SwirlX", Mod(2, 0, 0, 0, 128, 64), P(0, 1, 0), P(0, std::cos(t2), -std::sin(t2))},
        {"WaveRotateXZ", Mod(5, 0, 0, 0, 640, 64), P(1, 0, 0), P(std::cos(t5), 0, std::sin(t5))},
        {"ZoomXYZ", Mod(17, 64, 0, 0, 640, 8192), P(3, 2, 0), P(2, 1, 0)},
        {"Extract", Mod(18, 64, 0, 0, 640, 128), P(2, 1, 0), P(4, 2, 0)},
        {"GlobalTrapezeY", Mod(23, 0, 0, 0, 32, 64), P(1, 2, 1), P(67, 2, 34)},
        {"GlobalSkewZ", Mod(28, 0, 0, 0, 0, 64), P(0, 2, 1), P(0, 2, 34), 0, 0, 1},
        {"SinRotateXY", Mod(30, 0, 0, 0, 640, 64), P(0, 0.5, 0), P(-0.5 * std::sin(t30), 0.5 * std::cos(t30), 0)},
        {"Bottle", Mod(32, 0, 0, 0, 640, 64), P(1, 0, 2), P(1, 2.5, 2)},
        {"Bottle2", Mod(33, 0, 128, 0, 0, 64), P(1, 0, 1), P(1, 0.5, 1)},
        {"Bottle2 near", Mod(33, 0, 32, 0, 0, 64), P(1, 0, 1), P(1, 0, 1)},
        {"Move", Mod(34, 32, -64, 128, 0, 0), P(0, 0, 0), P(0.5, -1, 2)},
        {"Waves1", Mod(35, 0, 0, 0, 64, 64), P(0, 0, 0), P(std::sin(w12), std::cos(w12), 0), 2, 4},
        {"Waves2", Mod(36, 0, 0, 0, 64, 64), P(0, 0, 0), P(std::sin(w16), std::cos(w16), 0), 2, 2},
        {"GlobalWaves", Mod(37, 2, 0, 0, 64, 64), P(0.5, 0, 0), P(0.5, 0.5 * std::sin(0.5), 0)},
        {"GlobalRadialWaves", Mod(38, 0, 0, 0, 64, 64), P(3, 0, 4), P(3, std::sin(5.0), 4)},
        {"TexWavesUV", Mod(47, 0, 0, 0, 64, 64), P(0, 0, 0), P(0, 0, 0, 0.125 * std::sin(w12), 0.125 * std::cos(w12)), 2, 4},
        {"TexRadialWaves", Mod(48, 0, 0, 0, 64, 64), P(0, 0, 0, 0.8, 0.9),
         P(0, 0, 0, 0.8 + 0.125 * std::sin(22.5 * kDegree), 0.9 + 0.125 * std::cos(22.5 * kDegree))},
        {"TexRadialWavesZoom", Mod(49, 0, 0, 0, 64, 64), P(0, 0, 0, 0.8, 0.9), P(0, 0, 0, 0.5 + 0.3 * z49, 0.5 + 0.4 * z49)},
        {"TexWavesU", Mod(50, 0, 0, 0, 64, 64), P(0, 0, 0), P(0, 0, 0, 0.125 * std::sin(22.5 * kDegree), 0), 2, 4},
        {"TexWavesV", Mod(51, 0, 0, 0, 64, 64), P(0, 0, 0), P(0, 0, 0, 0, 0.125 * std::cos(11.25 * kDegree)), 2, 4},
        {"FrontMapXY", Mod(52, 0, 0, 0, 128, 256), P(1, 2, 3), P(1, 2, 3, 1, 4)},
        {"FrontMapXZ", Mod(53, 0, 0, 0, 128, 256), P(1, 2, 3), P(1, 2, 3, 1, 6)},
        {"FrontMapYZ", Mod(54, 0, 0, 0, 128, 256), P(1, 2, 3), P(1, 2, 3, 2, 6)},
        {"TexZoom", Mod(55, 0, 0, 0, 128, 256), P(0, 0, 0, 0.5, 0.25), P(0, 0, 0, 0.5, 0.5)},
        {"TexMove", Mod(56, 0, 0, 0, 128, 256), P(0, 0, 0, 0.5, 0.25), P(0, 0, 0, 1.5, 2.25)},
    };
    // One Rig serves every case. SetList replaces the whole list and size[2] is rewritten each
    // time, while selectionMask stays all ones from the Rig constructor.
    Rig rig;
    for (const TypeCase& c : cases) {
        rig.Slot(0).object.size[2] = static_cast<int16_t>(c.sizeZ);
        rig.SetList(0, {c.m});
        WorkPoint p = c.in;
        // Runs object 0, not global, with the case's grid indices. The point is changed in place,
        // and all five fields are compared within 1e-6.
        ApplyModifiers(*rig.ctx, 0, false, 0, p, c.i, c.j);
        EXPECT_NEAR(p.X, c.out.X, 1e-6) << c.name;
        EXPECT_NEAR(p.Y, c.out.Y, 1e-6) << c.name;
        EXPECT_NEAR(p.Z, c.out.Z, 1e-6) << c.name;
        EXPECT_NEAR(p.fu, c.out.fu, 1e-6) << c.name;
        EXPECT_NEAR(p.fv, c.out.fv, 1e-6) << c.name;
    }
}

// The selection types run on deselected points; every other type, the anima
// ones included, is skipped there.
TEST(ModifierTypes, DeselectedPointsRunOnlySelectionTypes) {
    Rig rig;
    // At this clock the sine anima is at its peak, so any anima entry that ran would leave a
    // nonzero X.
    rig.ctx->animationClock = 256 * 3.14159265358979 / 2;
    WorkPoint p = P(0, 0, 0);
    // Entry 42 deselects the point first. After it, the anima entries 58 and 60 and both Moves
    // must have no effect.
    rig.SetList(0, {Mod(42, 0, 0, 0, 0, 0), Mod(58, 1, 0, 0, 0, 0), Mod(60, 64, 0, 0, 0, 0), Mod(34, 64, 0, 0, 0, 0),
                    Mod(43, 0, 0, 0, 0, 0), Mod(34, 0, 0, 0, 0, 0)});
    ApplyModifiers(*rig.ctx, 0, false, 0, p, 0, 0);
    EXPECT_EQ(p.X, 0);
}

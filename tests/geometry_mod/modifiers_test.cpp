/*
 * Checks ApplyModifiers one behaviour at a time. RunList installs a list on object 0 and runs it
 * on one point at grid indices (i, j), returning the changed copy. Besides the point, a run reads
 * and writes the context's selectionMask entry at i·256 + j, and in global mode it adds an owner's
 * position. Positions and offsets are in units of 64, so a Move of 64 shifts the point one unit.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "geometry/modifiers.h"
#include "rig.h"

namespace {

constexpr double kTol = 1e-6;

WorkPoint Point(double x, double y, double z, double fu = 0, double fv = 0) { return WorkPoint{x, y, z, fu, fv}; }

// Replaces object 0's whole list and runs it in local mode. p is taken by value, so the caller's
// point is left unchanged.
WorkPoint RunList(Rig& rig, const std::vector<Modifier>& list, WorkPoint p, int i = 0, int j = 0) {
    rig.SetList(0, list);
    ApplyModifiers(*rig.ctx, 0, false, 0, p, i, j);
    return p;
}

void ExpectPoint(const WorkPoint& p, double x, double y, double z) {
    EXPECT_NEAR(p.X, x, kTol);
    EXPECT_NEAR(p.Y, y, kTol);
    EXPECT_NEAR(p.Z, z, kTol);
}

}  // namespace

TEST(Modifiers, EmptyListLeavesThePoint) {
    Rig rig;
    WorkPoint p = RunList(rig, {}, Point(1.25, -2.5, 3.75, 0.25, 0.75));
    EXPECT_EQ(p.X, 1.25);
    EXPECT_EQ(p.Y, -2.5);
    EXPECT_EQ(p.Z, 3.75);
    EXPECT_EQ(p.fu, 0.25);
    EXPECT_EQ(p.fv, 0.75);
}

// Flip types 14, 15 and 16 applied twice must give back the exact doubles, so a flip introduces no
// rounding.
TEST(Modifiers, DoubleFlipRestores) {
    for (uint8_t type : {14, 15, 16}) {
        Rig rig;
        WorkPoint p = RunList(rig, {Mod(type, 0, 0, 0, 0, 0), Mod(type, 0, 0, 0, 0, 0)}, Point(0.3, -0.7, 1.1));
        EXPECT_EQ(p.X, 0.3);
        EXPECT_EQ(p.Y, -0.7);
        EXPECT_EQ(p.Z, 1.1);
    }
}

// Each case uses a fresh Rig. The point lies on the x axis, so the push changes only X, and Y must
// stay 0.
TEST(Modifiers, BreathMovesInnerPointsOutward) {
    struct Case { double x; int p2; double expected; };
    const Case cases[] = {
        {0.5, 32, 0.5 / 0.55},  // q1 = 1, q2 = 0.5: distance q1·dist/(dist + 0.05)
        {0.2, 32, 0.2 / 0.25},
        {0.97, 32, 0.97},       // between q1 - 0.05 and q1: stays
        {1.5, 32, 1.5},         // outside
        {0.5, 0, 0.5},          // q2 = 0: nothing moves
    };
    for (const Case& c : cases) {
        Rig rig;
        WorkPoint p = RunList(rig, {Mod(0, 0, 0, 0, 64, c.p2)}, Point(c.x, 0, 0));
        EXPECT_NEAR(p.X, c.expected, kTol) << c.x;
        EXPECT_EQ(p.Y, 0);
    }
}

// Type 45 with p1 = 64 selects points strictly closer than 1. So 0.5 and −0.25 are selected and
// doubled by the zoom (p2 = 128), while 1.0 and 1.5 are not. The mask entry for grid (3, 5)
// records the choice.
TEST(Modifiers, SelectNewLimitsTheZoom) {
    struct Case { double x; double expected; };
    const Case cases[] = {{0.5, 1.0}, {-0.25, -0.5}, {1.0, 1.0}, {1.5, 1.5}};
    for (const Case& c : cases) {
        Rig rig;
        WorkPoint p = RunList(rig, {Mod(45, 0, 0, 0, 64, 0), Mod(19, 0, 0, 0, 0, 128)}, Point(c.x, 0, 0), 3, 5);
        EXPECT_EQ(p.X, c.expected) << c.x;
        EXPECT_EQ(rig.ctx->selectionMask[3 * 256 + 5], std::fabs(c.x) < 1.0 ? 1 : 0);
    }
}

TEST(Modifiers, SelectRemoveBlocksUntilSelectAll) {
    Rig rig;
    // Once entry 42 deselects the point, the Move is ignored and entry 58 does not reselect it, so
    // mask entry 0 ends at 0.
    WorkPoint p = RunList(rig, {Mod(42, 0, 0, 0, 0, 0), Mod(34, 64, 0, 0, 0, 0), Mod(58, 0, 0, 0, 0, 0)}, Point(0, 0, 0));
    ExpectPoint(p, 0, 0, 0);
    EXPECT_EQ(rig.ctx->selectionMask[0], 0);

    // Entry 41 reselects the point after the skipped Move of 64. Only the later Move of y 128 runs
    // (Y = 2), and the mask ends at 1.
    Rig again;
    p = RunList(again, {Mod(42, 0, 0, 0, 0, 0), Mod(34, 64, 0, 0, 0, 0), Mod(41, 0, 0, 0, 0, 0), Mod(34, 0, 128, 0, 0, 0)},
            Point(0, 0, 0));
    ExpectPoint(p, 0, 2, 0);
    EXPECT_EQ(again.ctx->selectionMask[0], 1);
}

// A run starts from the stored mask entry for its grid point. Entry (2, 7) is cleared beforehand,
// so that point ignores the Move, while (7, 2), index 7·256 + 2, is still selected.
TEST(Modifiers, SelectionEntryCarriesAcrossGridPoints) {
    Rig rig;
    rig.ctx->selectionMask[2 * 256 + 7] = 0;
    WorkPoint p = RunList(rig, {Mod(34, 64, 0, 0, 0, 0)}, Point(0, 0, 0), 2, 7);
    EXPECT_EQ(p.X, 0);
    p = RunList(rig, {Mod(34, 64, 0, 0, 0, 0)}, Point(0, 0, 0), 7, 2);
    EXPECT_EQ(p.X, 1);
}

// With 58 at x = 1 and a wave amplitude of 64 (one unit), the zero Move that follows carries the
// wave into X. sin(π/2) = 1 at one quarter and −1 at three quarters, and the absolute sine 61
// gives +1 there.
TEST(Modifiers, AnimaSineOscillatesAlongX) {
    const double quarter = 256 * 3.14159265358979 / 2;  // T·s/256 = π/2
    struct Case { uint8_t wave; double T; double expected; };
    const Case cases[] = {
        {60, 0, 0}, {60, quarter, 1}, {60, 2 * quarter, 0}, {60, 3 * quarter, -1},
        {61, 3 * quarter, 1},  // absolute sine
    };
    for (const Case& c : cases) {
        Rig rig;
        rig.ctx->animationClock = c.T;
        WorkPoint p = RunList(rig, {Mod(58, 1, 0, 0, 0, 0), Mod(c.wave, 64, 0, 0, 0, 0), Mod(34, 0, 0, 0, 0, 0)},
                          Point(0, 0, 0));
        EXPECT_NEAR(p.X, c.expected, kTol) << c.T;
        EXPECT_EQ(p.Y, 0);
    }
}

// There is no clock and no 58 entry here. Entry 59 with x = 64 sets a phase of 64·1.40625° = 90°,
// and amplitude 128 gives two units.
TEST(Modifiers, AnimaPhaseIsInUnitsOf1_40625Degrees) {
    Rig rig;
    WorkPoint p = RunList(rig, {Mod(59, 64, 0, 0, 0, 0), Mod(60, 128, 0, 0, 0, 0), Mod(34, 0, 0, 0, 0, 0)}, Point(0, 0, 0));
    EXPECT_NEAR(p.X, 2.0, kTol);  // sin(64·1.40625°) = sin 90°
}

// The saw value is w/32768 − 1, with w = T·64 truncated and wrapping at 65536. T = 256 gives w =
// 16384 and −0.5, T = 1023.999 gives w = 65535, and T = 1024 wraps to 0 and gives −1. Exact
// equality is expected.
TEST(Modifiers, AnimaCycleRisesAsASaw) {
    struct Case { double T; double expected; };
    const Case cases[] = {{0, -1}, {256, -0.5}, {512, 0}, {1023.999, 65535.0 / 32768 - 1}, {1024, -1}};
    for (const Case& c : cases) {
        Rig rig;
        rig.ctx->animationClock = c.T;
        WorkPoint p = RunList(rig, {Mod(58, 1, 0, 0, 0, 0), Mod(62, 64, 0, 0, 0, 0), Mod(34, 0, 0, 0, 0, 0)},
                          Point(0, 0, 0));
        EXPECT_EQ(p.X, c.expected) << c.T;
    }
}

TEST(Modifiers, AnimaCyclePhaseFactorDiffersForP1AndP2) {
    Rig rig;
    // Phase 100 on x: w = 25600; on p2: w = trunc(140.625) = 140.
    WorkPoint p = RunList(rig, {Mod(59, 100, 0, 0, 0, 100), Mod(62, 64, 0, 0, 0, 64), Mod(34, 0, 0, 0, 0, 0),
                            Mod(20, 0, 0, 0, 0, 64)},
                      Point(0, 0, 0));
    // The expected X is the x cycle value, 25600/32768 − 1, times the p2 cycle value, 140/32768.
    double moved = 25600.0 / 32768 - 1;
    EXPECT_EQ(p.X, moved * (140.0 / 32768));
}

// The second run's list holds only a Move of zero. X = 0 shows that the cycle set by the first run
// did not carry over.
TEST(Modifiers, AnimaStartsClearedOnEveryRun) {
    Rig rig;
    rig.ctx->animationClock = 512;
    RunList(rig, {Mod(58, 1, 0, 0, 0, 0), Mod(62, 64, 0, 0, 0, 0)}, Point(0, 0, 0));
    WorkPoint p = RunList(rig, {Mod(34, 0, 0, 0, 0, 0)}, Point(0, 0, 0));
    EXPECT_EQ(p.X, 0);
}

// Type 46 with p2 = 64 turns (fu, fv) = (1, 0) to (0, 1), depending on the object kind, the
// context's cubeFace and p1. A Torus turns on face 0 but not on face 6, a Postprocessor turns on
// face 6 with p1 = 384, and ClearZBuffer does not turn on face 1.
TEST(Modifiers, TexRotateFaceRule) {
    struct Case { uint8_t kind; int cubeFace; int p1; bool turns; };
    const Case cases[] = {
        {Torus, 0, 0, true},          {Torus, 6, 0, false},   {Postprocessor, 6, 384, true},
        {ClearZBuffer, 1, 0, false},  {Sphere, 6, 0, true},   {Cube, 3, 0, true},
    };
    for (const Case& c : cases) {
        Rig rig;
        rig.Slot(0).object.kind = c.kind;
        rig.ctx->cubeFace = c.cubeFace;
        WorkPoint p = RunList(rig, {Mod(46, 0, 0, 0, c.p1, 64)}, Point(0, 0, 0, 1, 0));
        EXPECT_NEAR(p.fu, c.turns ? 0 : 1, kTol) << int(c.kind) << " face " << c.cubeFace;
        EXPECT_NEAR(p.fv, c.turns ? 1 : 0, kTol) << int(c.kind) << " face " << c.cubeFace;
    }
}

// p1 = 512 lands in clockRate unscaled.
TEST(Modifiers, SetClockRateWritesTheRawP1) {
    Rig rig;
    RunList(rig, {Mod(63, 0, 0, 0, 512, 0)}, Point(0, 0, 0));
    EXPECT_EQ(rig.ctx->clockRate, 512);
}

// Object 1 runs with the global flag and an empty list. The point gains object 1's position
// divided by 64: (640, −128, 32)/64 = (10, −2, 0.5).
TEST(Modifiers, GlobalFlagWithEmptyListAddsOwnerPosition) {
    Rig rig;
    rig.SetPosition(1, 640, -128, 32);
    rig.SetPosition(0, 64, 0, 0);
    WorkPoint p = Point(0, 0, 0);
    ApplyModifiers(*rig.ctx, 1, true, 0, p, 0, 0);
    ExpectPoint(p, 10, -2, 0.5);
}

TEST(Modifiers, GlobalFlagTurnsTheMemberAboutTheOwner) {
    Rig rig;
    rig.SetPosition(1, 640, 0, 0);
    rig.SetPosition(0, 64, 0, 0);
    rig.SetList(1, {Mod(13, 0, 0, 0, 0, 64)});  // GlobalRotateZ by 90°
    WorkPoint p = Point(0, 0, 0);
    // The member offset (1, 0) turns to (0, 1). Less the member's own (1, 0) that gives (−1, 1),
    // and adding the owner's (10, 0) gives (9, 1).
    ApplyModifiers(*rig.ctx, 1, true, 0, p, 0, 0);
    // Member offset (1, 0) turns to (0, 1), less the member's own offset
    // that the placement adds back.
    ExpectPoint(p, 9, 1, 0);
}

// Every entry is a Move of 64, but count claims 200. X = 64 shows the run stops after the 64
// entries the list holds.
TEST(Modifiers, ListsLongerThanTheSlotsAreClamped) {
    Rig rig;
    ModifierList& l = rig.Slot(0).modifiers;
    for (auto& m : l.entries) m = Mod(34, 64, 0, 0, 0, 0);
    l.count = 200;
    WorkPoint p = Point(0, 0, 0);
    ApplyModifiers(*rig.ctx, 0, false, 0, p, 0, 0);
    EXPECT_EQ(p.X, 64);
}

// p2 = 64 is 90° and 128 is 180°. GlobalRotateX takes +Y to −Z, GlobalRotateY takes +X to −Z, and
// GlobalRotateZ takes +X to +Y. The local rotations take their centre from x, y and z in units of
// 64.
TEST(Modifiers, RotationConventions) {
    struct Case { Modifier m; WorkPoint in; double x, y, z; };
    const Case cases[] = {
        {Mod(11, 0, 0, 0, 0, 64), Point(0, 1, 0), 0, 0, -1},         // GlobalRotateX
        {Mod(12, 0, 0, 0, 0, 64), Point(1, 0, 0), 0, 0, -1},         // GlobalRotateY
        {Mod(13, 0, 0, 0, 0, 64), Point(1, 0, 0), 0, 1, 0},          // GlobalRotateZ
        {Mod(10, 64, 0, 0, 640, 64), Point(2, 0, 0.5), 1, 1, 0.5},   // RotateZ about its centre
        {Mod(9, 0, 0, 64, 640, 128), Point(1, 0, 1), -1, 0, 1},      // RotateY by 180° about (0, 0, 1)
        {Mod(8, 0, 0, 0, 10, 64), Point(0, 1, 0), 0, 1, 0},          // outside the radius
    };
    for (const Case& c : cases) {
        Rig rig;
        WorkPoint p = RunList(rig, {c.m}, c.in);
        ExpectPoint(p, c.x, c.y, c.z);
    }
}

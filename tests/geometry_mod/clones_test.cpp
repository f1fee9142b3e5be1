/*
 * Checks clone expansion and control-object link chains on the small Rig scene. SetClone stores a
 * CloneSpec on a cloning object, and Expand runs ExpandClones over scene 0. Each test then reads
 * the member slots that follow the cloning object, object + 1 up to object + count, as far as the
 * scene's object count allows. The Links tests call RunLinkChain on one WorkPoint and count how
 * many Move entries ran, each Move of 64 adding one unit.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "geometry/clones.h"
#include "rig.h"

namespace {

// c1 and c2 are narrowed to int16_t. c2 is the seed that the scatter types read, and it defaults
// to 0 when a test does not need it.
void SetClone(Rig& rig, int object, uint8_t type, uint8_t count, int c1, int c2 = 0) {
    rig.Slot(object).clone = CloneSpec{type, count, static_cast<int16_t>(c1), static_cast<int16_t>(c2)};
}

// Each call starts from a fresh RandomState. The seeding test instead advances a generator first
// and calls ExpandClones itself.
void Expand(Rig& rig) {
    RandomState random;
    ExpandClones(rig.scenes, 0, random);
}

}  // namespace

// Type 3 lays the members in a row, with member m sitting c1·m along x. With c1 = 64, member 3
// lands at 10 + 192 = 202, and y, z and the kind are copied from the source.
TEST(Clones, RowAlongX) {
    Rig rig;
    rig.SetPosition(0, 10, 20, 30);
    rig.Slot(0).object.kind = Torus;
    SetClone(rig, 0, 3, 3, 64);
    Expand(rig);
    for (int m = 1; m <= 3; ++m) {
        const SceneObject& o = rig.Slot(m).object;
        EXPECT_EQ(o.position[0], 10 + 64 * m);
        EXPECT_EQ(o.position[1], 20);
        EXPECT_EQ(o.position[2], 30);
        EXPECT_EQ(o.kind, Torus);
    }
}

// Type 0 rings the members about Y. The expected values fit a 90° step per member, with x = 10 +
// 100 − 100·cos a and z = 20 − 100·sin a, so a = 90 gives (110, −80) and a = 270 gives (110, 120).
TEST(Clones, RingAboutY) {
    Rig rig;
    rig.SetPosition(0, 10, 5, 20);
    rig.SetList(0, {Mod(34, 0, 0, 0, 0, 0)});
    // Preloading slot 2's second entry shows that expansion writes only type and p2 into the entry
    // it appends, so x = 7 and p1 = 11 survive.
    rig.Slot(2).modifiers.entries[1] = Mod(0, 7, 8, 9, 11, 0);  // kept but for type and p2
    SetClone(rig, 0, 0, 3, 100);
    Expand(rig);
    struct Expected { int x, z, p2; };
    const Expected expected[] = {{110, -80, -64}, {210, 20, -128}, {110, 120, -192}};
    for (int t = 1; t <= 3; ++t) {
        const ObjectSlot& s = rig.Slot(t);
        EXPECT_EQ(s.object.position[0], expected[t - 1].x) << t;
        EXPECT_EQ(s.object.position[1], 5) << t;
        EXPECT_EQ(s.object.position[2], expected[t - 1].z) << t;
        // There are two entries: the copied Move plus the appended type 12 entry, whose p2 falls
        // by 64 per member (−64, −128, −192).
        ASSERT_EQ(s.modifiers.count, 2);
        EXPECT_EQ(s.modifiers.entries[0].type, 34);
        EXPECT_EQ(s.modifiers.entries[1].type, 12);
        EXPECT_EQ(s.modifiers.entries[1].p2, expected[t - 1].p2);
    }
    const Modifier& kept = rig.Slot(2).modifiers.entries[1];
    EXPECT_EQ(kept.x, 7);
    EXPECT_EQ(kept.p1, 11);
}

// Type 9 with c1 = 1 repeats the last entry once more for each member. Member t carries the Move
// followed by 1 + t copies of the type 19 entry, 2 + t entries in all.
TEST(Clones, RepeatedTail) {
    Rig rig;
    rig.SetList(0, {Mod(34, 1, 0, 0, 0, 0), Mod(19, 0, 0, 0, 0, 128)});
    SetClone(rig, 0, 9, 3, 1);
    Expand(rig);
    for (int t = 1; t <= 3; ++t) {
        const ModifierList& l = rig.Slot(t).modifiers;
        ASSERT_EQ(l.count, 2 + t);
        EXPECT_EQ(l.entries[0].type, 34);
        for (int e = 1; e < l.count; ++e) EXPECT_EQ(l.entries[e].type, 19) << t << " " << e;
    }
}

// Slot 1 starts filled with unrelated data. After expansion, the member's object record is
// replaced from the source (kind, material, y), while its list count becomes the larger of the
// stored count and the copied one.
TEST(Clones, StoredCloneSlotsAreOverwritten) {
    Rig rig;
    rig.SetPosition(0, 1, 2, 3);
    rig.SetList(0, {Mod(34, 1, 0, 0, 0, 0)});
    ObjectSlot& stored = rig.Slot(1);
    stored.object.kind = Landscape;
    stored.object.material = 9;
    stored.object.position[1] = 999;
    stored.modifiers.count = 5;
    stored.modifiers.entries[0] = Mod(14, 0, 0, 0, 0, 0);
    SetClone(rig, 0, 3, 1, 64);
    Expand(rig);
    EXPECT_EQ(stored.object.kind, Sphere);
    EXPECT_EQ(stored.object.material, 0);
    EXPECT_EQ(stored.object.position[0], 65);
    EXPECT_EQ(stored.object.position[1], 2);
    EXPECT_EQ(stored.modifiers.entries[0].type, 34);
    EXPECT_EQ(stored.modifiers.count, 5);  // a larger stored count stays
}

// Objects 0 and 2 each clone one member with seed 7. The generator is advanced once beforehand,
// yet slots 1 and 3 still get equal positions, so it is reseeded from c2 for each cloning object.
// Type 14 with c1 = 256 puts the member at draw − 16384 in x and z from a source at the origin,
// and leaves y at 0.
TEST(Clones, ScatterIsSeededPerCloningObject) {
    Rig rig;
    rig.scenes.objectCount[0] = 4;
    SetClone(rig, 0, 14, 1, 256, 7);
    SetClone(rig, 2, 14, 1, 256, 7);
    RandomState random;
    NextRandom(random);
    ExpandClones(rig.scenes, 0, random);
    RandomState expected;
    SeedRandom(expected, 7);
    int x = NextRandom(expected) - 16384, z = NextRandom(expected) - 16384;
    for (int m : {1, 3}) {
        EXPECT_EQ(rig.Slot(m).object.position[0], x);
        EXPECT_EQ(rig.Slot(m).object.position[1], 0);
        EXPECT_EQ(rig.Slot(m).object.position[2], z);
    }
}

// Count 200 in a three-object scene writes only slots 1 and 2, with slot 2 at x = 0 + 64·2 = 128.
// Slot 3, the Lamp, is left as it was.
TEST(Clones, SlotsBeyondTheSceneAreNotWritten) {
    Rig rig;
    rig.scenes.objectCount[0] = 3;
    rig.Slot(3).object.kind = Lamp;
    rig.SetPosition(3, 5, 5, 5);
    SetClone(rig, 0, 3, 200, 64);
    Expand(rig);
    EXPECT_EQ(rig.Slot(2).object.position[0], 128);
    EXPECT_EQ(rig.Slot(3).object.kind, Lamp);
    EXPECT_EQ(rig.Slot(3).object.position[0], 5);
}

// Each case starts from a full 64-entry list and a type that would add entries: ring type 0, flip
// type 10, or tail type 9 with c1 of −3, 300 and 5. Counts must stay at 64 and entry 63 must keep
// its Move, so nothing past the end is added or written over the last entry.
TEST(Clones, FullListsAndOddTailsStayInsideTheList) {
    struct Case { uint8_t type; int c1; int count; };
    const Case cases[] = {{0, 10, 64}, {10, 0, 64}, {9, -3, 64}, {9, 300, 64}, {9, 5, 64}};
    for (const Case& c : cases) {
        Rig rig;
        ModifierList& l = rig.Slot(0).modifiers;
        l.count = 64;
        for (auto& m : l.entries) m = Mod(34, 0, 0, 0, 0, 0);
        SetClone(rig, 0, c.type, 3, c.c1);
        Expand(rig);
        for (int m = 1; m <= 3; ++m) {
            EXPECT_EQ(rig.Slot(m).modifiers.count, c.count) << int(c.type) << " " << c.c1;
            EXPECT_EQ(rig.Slot(m).modifiers.entries[63].type, 34);
        }
    }
}

// Objects 0 and 1 name each other as control object. X and Y each end at 1, so each list ran
// exactly once and the walk stopped on reaching an object already visited.
TEST(Links, TwoObjectCycleRunsEachListOnce) {
    Rig rig;
    rig.SetList(0, {Mod(34, 64, 0, 0, 0, 0)});
    rig.SetList(1, {Mod(34, 0, 64, 0, 0, 0)});
    rig.Slot(0).object.controlObject = 1;
    rig.Slot(0).object.linkMode = LinkLocal;
    rig.Slot(1).object.controlObject = 0;
    rig.Slot(1).object.linkMode = LinkLocal;
    WorkPoint p;
    RunLinkChain(*rig.ctx, 0, p, 0, 0);
    EXPECT_EQ(p.X, 1);
    EXPECT_EQ(p.Y, 1);
}

// The chain 0 → 1 → 2 → 1 loops back to object 1. X = 3 means objects 0, 1 and 2 ran once each and
// the repeat of 1 ended the walk.
TEST(Links, ChainVisitsEachControlObjectOnce) {
    Rig rig;
    for (int o = 0; o < 3; ++o) rig.SetList(o, {Mod(34, 64, 0, 0, 0, 0)});
    rig.Slot(0).object.controlObject = 1;
    rig.Slot(0).object.linkMode = LinkLocal;
    rig.Slot(1).object.controlObject = 2;
    rig.Slot(1).object.linkMode = LinkLocal;
    rig.Slot(2).object.controlObject = 1;
    rig.Slot(2).object.linkMode = LinkLocal;
    WorkPoint p;
    RunLinkChain(*rig.ctx, 0, p, 0, 0);
    EXPECT_EQ(p.X, 3);
}

// Control object 200 lies past the scene's four objects. Its Move (y 64) never runs and Y stays 0,
// even in global mode.
TEST(Links, ControlObjectBeyondTheSceneEndsTheChain) {
    Rig rig;
    rig.SetList(0, {Mod(34, 64, 0, 0, 0, 0)});
    rig.SetList(200, {Mod(34, 0, 64, 0, 0, 0)});
    rig.Slot(0).object.controlObject = 200;
    rig.Slot(0).object.linkMode = LinkGlobal;
    WorkPoint p;
    RunLinkChain(*rig.ctx, 0, p, 0, 0);
    EXPECT_EQ(p.X, 1);
    EXPECT_EQ(p.Y, 0);
}

// Control object 1 at x = 640 sits at 10 units, and the member at 64 at 1 unit. Only LinkGlobal
// moves the point by the control object's position (p.X = 10, placed 11). LinkLocal and LinkNone
// leave p.X at 0, placed 1.
TEST(Links, GlobalAndLocalPlacement) {
    struct Case { uint8_t mode; double x; };
    const Case cases[] = {{LinkGlobal, 11}, {LinkLocal, 1}, {LinkNone, 1}};
    for (const Case& c : cases) {
        Rig rig;
        rig.SetPosition(1, 640, 0, 0);
        rig.SetPosition(0, 64, 0, 0);
        rig.Slot(0).object.controlObject = 1;
        rig.Slot(0).object.linkMode = c.mode;
        WorkPoint p;
        RunLinkChain(*rig.ctx, 0, p, 0, 0);
        // The placement of the mesh build adds the member's own position.
        double placed = p.X + rig.Slot(0).object.position[0] / 64.0;
        EXPECT_EQ(placed, c.x) << int(c.mode);
        EXPECT_EQ(p.Y, 0);
    }
}

// Types 1 and 2 ring in the XY and ZY planes with Y falling. At a = 90 the ring axis gains 100 and
// Y loses 100; at a = 180 the ring axis gains 200 and Y is back. Type 1 appends entry 13 and type
// 2 appends entry 11.
TEST(Clones, RingsInTheXYAndZYPlanes) {
    struct Case { uint8_t type; int ring, down; uint8_t entry; };  // ring axis gets − c1·cos a + c1
    const Case cases[] = {{1, 0, 1, 13}, {2, 2, 1, 11}};
    for (const Case& c : cases) {
        Rig rig;
        rig.SetPosition(0, 10, 5, 20);
        SetClone(rig, 0, c.type, 3, 100);
        Expand(rig);
        const int16_t* p1 = rig.Slot(1).object.position;  // a = 90
        const int16_t* p2 = rig.Slot(2).object.position;  // a = 180
        const int16_t* p0 = rig.Slot(0).object.position;
        EXPECT_EQ(p1[c.ring], p0[c.ring] + 100) << int(c.type);
        EXPECT_EQ(p1[c.down], p0[c.down] - 100) << int(c.type);
        EXPECT_EQ(p2[c.ring], p0[c.ring] + 200) << int(c.type);
        EXPECT_EQ(p2[c.down], p0[c.down]) << int(c.type);
        for (int t = 1; t <= 3; ++t) {
            const Modifier& added = rig.Slot(t).modifiers.entries[0];
            EXPECT_EQ(added.type, c.entry);
            EXPECT_EQ(added.p2, 64 * t);  // no minus sign, unlike the ring about Y
        }
    }
}

// Type 8 spaces its three members 120° apart in XY about the source. Member 1 sits at (10 −
// 100·cos 120°, 5 − 100·sin 120°) ≈ (60, −82), and the tolerance of 1 covers the integer position.
TEST(Clones, RingAroundTheObject) {
    Rig rig;
    rig.SetPosition(0, 10, 5, 0);
    SetClone(rig, 0, 8, 3, 100);  // a = 120, 240, 360
    Expand(rig);
    const double a1 = 120 * 3.14159265358979 / 180;
    EXPECT_NEAR(rig.Slot(1).object.position[0], 10 - 100 * std::cos(a1), 1);
    EXPECT_NEAR(rig.Slot(1).object.position[1], 5 - 100 * std::sin(a1), 1);
    EXPECT_EQ(rig.Slot(1).modifiers.count, 0);  // no added entry
}

// Type 7 with c1 = 128 halves each member's size from the member before it, truncating toward
// zero: 127 → 63 → 31 and −64 → −32 → −16.
TEST(Clones, EachCloneScaledFromThePrevious) {
    Rig rig;
    int16_t* size = rig.Slot(0).object.size;
    size[0] = 64, size[1] = 127, size[2] = -64;
    SetClone(rig, 0, 7, 2, 128);
    Expand(rig);
    const int16_t* s1 = rig.Slot(1).object.size;
    const int16_t* s2 = rig.Slot(2).object.size;
    EXPECT_EQ(s1[0], 32);
    EXPECT_EQ(s1[1], 63);  // 63.5 truncated
    EXPECT_EQ(s1[2], -32);
    EXPECT_EQ(s2[0], 16);
    EXPECT_EQ(s2[1], 31);
    EXPECT_EQ(s2[2], -16);
}

// Flip types 10, 11 and 12 append entry 14, 15 or 16. They swap the normal mode 0 ↔ 2 and 3 ↔ 4,
// and leave modes 1 and 5 as they are.
TEST(Clones, FlipsAddAnEntryAndSwapTheNormalMode) {
    const uint8_t modes[][2] = {{0, 2}, {2, 0}, {3, 4}, {4, 3}, {1, 1}, {5, 5}};
    for (uint8_t type : {10, 11, 12}) {
        for (const auto& mode : modes) {
            Rig rig;
            rig.SetList(0, {Mod(34, 0, 0, 0, 0, 0)});
            rig.Slot(1).modifiers.entries[1] = Mod(0, 0, 0, 0, 0, 99);
            rig.Slot(0).object.normalMode = mode[0];
            SetClone(rig, 0, type, 1, 0);
            Expand(rig);
            const ObjectSlot& s = rig.Slot(1);
            EXPECT_EQ(s.object.normalMode, mode[1]);
            ASSERT_EQ(s.modifiers.count, 2);
            EXPECT_EQ(s.modifiers.entries[1].type, type + 4);
            EXPECT_EQ(s.modifiers.entries[1].p2, 99);  // only the type is written
        }
    }
}

// Type 13 reseeds from c2 reinterpreted as unsigned, then draws x, y and z in that order for
// member 1 and then member 2. Each offset (draw − 16384)·c1/256 is added to the source position,
// not the previous member's, and the cast truncates it toward zero.
TEST(Clones, ScatterDrawsXThenYThenZ) {
    Rig rig;
    rig.SetPosition(0, 100, 200, 300);
    SetClone(rig, 0, 13, 2, 128, -5);
    Expand(rig);
    RandomState expected;
    SeedRandom(expected, static_cast<uint32_t>(-5));
    for (int m = 1; m <= 2; ++m) {
        for (int a = 0; a < 3; ++a) {
            double moved = (100 * (a + 1)) + (NextRandom(expected) - 16384) * 128 / 256.0;
            EXPECT_EQ(rig.Slot(m).object.position[a], static_cast<int>(moved)) << m << " " << a;
        }
    }
}

// Type 15 draws alpha before beta, each as draw·7/32768 radians. For c1 = 100 it places the member
// on a sphere of radius 6400 about the origin: x = −R·cos α·sin β, y = R·cos α·cos β, z = −R·sin
// α.
TEST(Clones, SphericalScatterTakesAlphaFirst) {
    Rig rig;
    SetClone(rig, 0, 15, 1, 100, 3);
    Expand(rig);
    RandomState expected;
    SeedRandom(expected, 3);
    double alpha = NextRandom(expected) * 7 / 32768.0, beta = NextRandom(expected) * 7 / 32768.0;
    const int16_t* p = rig.Slot(1).object.position;
    EXPECT_NEAR(p[0], -6400 * std::cos(alpha) * std::sin(beta), 1);
    EXPECT_NEAR(p[1], 6400 * std::cos(alpha) * std::cos(beta), 1);
    EXPECT_NEAR(p[2], -6400 * std::sin(alpha), 1);
}

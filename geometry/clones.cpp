#include "geometry/clones.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>

#include "common/single.h"
#include "geometry/modifiers.h"

namespace {

constexpr double kDegree = 3.14159265358979323846 / 180.0;

// A position or size truncated toward zero and kept to its low 16 bits; a
// value too large for a 64-bit integer becomes the indefinite integer, whose
// low bits are 0.
int16_t TruncateToInt16(double v) {
    if (!(std::fabs(v) < 9.2e18)) return 0;
    return static_cast<int16_t>(static_cast<uint16_t>(static_cast<int64_t>(v) & 0xFFFF));
}

int ModifierCount(const ObjectSlot& slot) { return std::min<int>(slot.modifiers.count, kModifierSlots); }

// Clone types that add one entry after the copied list.
bool AddsEntry(int type) { return type <= 2 || (type >= 10 && type <= 12); }

// Copies k's object (unless type 6) and its modifier entries into slot m and
// raises m's count to cover them.
void CopyIntoClone(const ObjectSlot& source, ObjectSlot& clone, int type) {
    if (type != 6) clone.object = source.object;
    int cnt = ModifierCount(source);
    std::copy_n(source.modifiers.entries.begin(), cnt, clone.modifiers.entries.begin());
    int needed = std::min(cnt + (AddsEntry(type) ? 1 : 0), kModifierSlots);
    if (clone.modifiers.count < needed) clone.modifiers.count = static_cast<uint8_t>(needed);
}

// Writes the added entry's type and p2; its other fields keep what the slot held.
void SetAddedEntry(ObjectSlot& clone, int cnt, uint8_t type, int p2) {
    if (cnt >= kModifierSlots) return;
    clone.modifiers.entries[cnt].type = type;
    clone.modifiers.entries[cnt].p2 = static_cast<int16_t>(p2);
}

// Ring step t of n+1 around k: returns c1·cos a and c1·sin a.
void RingOffsets(int c1, int degrees, double& c, double& s) {
    double a = Sgl(degrees * kDegree);
    c = Sgl(c1 * std::cos(a));
    s = Sgl(c1 * std::sin(a));
}

// value + (r - 16384)·c1/256 with a fresh random r.
int16_t Scatter(int16_t value, int c1, RandomState& random) {
    int r = NextRandom(random);
    return TruncateToInt16(Sgl(value + Sgl((r - 16384) * c1 / 256.0)));
}

void SwitchNormalMode(SceneObject& o) {
    switch (o.normalMode) {
        case 0: o.normalMode = 2; break;
        case 2: o.normalMode = 0; break;
        case 3: o.normalMode = 4; break;
        case 4: o.normalMode = 3; break;
        default: break;
    }
}

// Clone type 9: after k's entries, t copies of k's last `tail` entries.
void RepeatTail(const ObjectSlot& source, const ObjectSlot& previous, ObjectSlot& clone, int t, int c1) {
    int cnt = ModifierCount(source);
    int tail = std::clamp(c1, 0, cnt);
    for (int r = 0; r < t * tail && cnt + r < kModifierSlots; ++r)
        clone.modifiers.entries[cnt + r] = source.modifiers.entries[cnt - tail + r % tail];
    int count = std::min(ModifierCount(previous) + tail, kModifierSlots);
    clone.modifiers.count = static_cast<uint8_t>(count);
}

void ApplyCloneType(SceneTable& scenes, int scene, int k, int m, const CloneSpec& rule, RandomState& random) {
    const ObjectSlot& source = scenes.Slot(scene, k);
    ObjectSlot& clone = scenes.Slot(scene, m);
    SceneObject& o = clone.object;
    const int16_t* pk = source.object.position;
    int t = m - k, n = rule.count, c1 = rule.c1;
    int cnt = ModifierCount(source);
    double c, s;
    switch (rule.type) {
        case 0:
            RingOffsets(c1, 360 * t / (n + 1), c, s);
            o.position[0] = TruncateToInt16(Sgl(Sgl(pk[0] - c) + c1));
            o.position[2] = TruncateToInt16(Sgl(pk[2] - s));
            SetAddedEntry(clone, cnt, 12, -(256 * t / (n + 1)));
            break;
        case 1:
            RingOffsets(c1, 360 * t / (n + 1), c, s);
            o.position[0] = TruncateToInt16(Sgl(Sgl(pk[0] - c) + c1));
            o.position[1] = TruncateToInt16(Sgl(pk[1] - s));
            SetAddedEntry(clone, cnt, 13, 256 * t / (n + 1));
            break;
        case 2:
            RingOffsets(c1, 360 * t / (n + 1), c, s);
            o.position[2] = TruncateToInt16(Sgl(Sgl(pk[2] - c) + c1));
            o.position[1] = TruncateToInt16(Sgl(pk[1] - s));
            SetAddedEntry(clone, cnt, 11, 256 * t / (n + 1));
            break;
        case 3:
        case 4:
        case 5: {
            int axis = rule.type - 3;
            o.position[axis] = static_cast<int16_t>(pk[axis] + t * c1);
            break;
        }
        case 7: {
            const SceneObject& previous = scenes.Object(scene, m - 1);
            for (int a = 0; a < 3; ++a)
                o.size[a] = TruncateToInt16(Sgl(previous.size[a] * c1 / 256.0));
            break;
        }
        case 8:
            RingOffsets(c1, 360 * t / n, c, s);
            o.position[0] = TruncateToInt16(Sgl(pk[0] - c));
            o.position[1] = TruncateToInt16(Sgl(pk[1] - s));
            break;
        case 9:
            RepeatTail(source, scenes.Slot(scene, m - 1), clone, t, c1);
            break;
        case 10:
        case 11:
        case 12:
            if (cnt < kModifierSlots) clone.modifiers.entries[cnt].type = static_cast<uint8_t>(rule.type + 4);
            SwitchNormalMode(o);
            break;
        case 13:
            for (int a = 0; a < 3; ++a) o.position[a] = Scatter(o.position[a], c1, random);
            break;
        case 14:
            o.position[0] = Scatter(o.position[0], c1, random);
            o.position[2] = Scatter(o.position[2], c1, random);
            break;
        case 15: {
            int radius = 64 * c1;
            double alpha = Sgl(NextRandom(random) * 7 / 32768.0);
            double beta = Sgl(NextRandom(random) * 7 / 32768.0);
            double ring = Sgl(radius * std::cos(alpha));
            o.position[0] = TruncateToInt16(Sgl(o.position[0] - Sgl(ring * std::sin(beta))));
            o.position[1] = TruncateToInt16(Sgl(o.position[1] + Sgl(ring * std::cos(beta))));
            o.position[2] = TruncateToInt16(Sgl(o.position[2] - Sgl(radius * std::sin(alpha))));
            break;
        }
        default: break;  // type 6 and unknown types: the copy is all
    }
}

}  // namespace

void ExpandClones(SceneTable& scenes, int scene, RandomState& random) {
    if (scene < 0 || scene >= kSceneCount) return;
    int count = scenes.objectCount[scene];
    for (int k = 0; k < count; ++k) {
        const CloneSpec rule = scenes.Slot(scene, k).clone;
        if (rule.count == 0) continue;
        SeedRandom(random, static_cast<uint32_t>(static_cast<int32_t>(rule.c2)));
        // Only live slots are rewritten: clones past the scene's last object are dropped.
        int last = std::min(k + rule.count, count - 1);
        for (int m = k + 1; m <= last; ++m) CopyIntoClone(scenes.Slot(scene, k), scenes.Slot(scene, m), rule.type);
        for (int m = k + 1; m <= last; ++m) ApplyCloneType(scenes, scene, k, m, rule, random);
    }
}

void RunLinkChain(MeshBuildContext& ctx, int object, WorkPoint& p, int i, int j) {
    ApplyModifiers(ctx, object, false, object, p, i, j);
    const SceneTable& scenes = *ctx.scenes;
    int scene = scenes.currentScene;
    if (scene >= kSceneCount || object < 0 || object >= kObjectSlots) return;
    int count = scenes.objectCount[scene];
    std::array<bool, kObjectSlots> visited{};
    bool global = false;
    int w = object;
    for (;;) {
        const SceneObject& current = scenes.Object(scene, w);
        if (current.linkMode != LinkLocal && current.linkMode != LinkGlobal) break;
        int t = current.controlObject;
        // A control object outside the scene's live objects ends the chain too.
        if (t == object || t >= count || visited[t]) break;
        visited[t] = true;
        w = t;
        if (current.linkMode == LinkGlobal) global = true;
        ApplyModifiers(ctx, w, global, object, p, i, j);
    }
}

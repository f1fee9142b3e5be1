/*
 * Runs one object's modifier list on a single work point. For each entry, PrepareEntry scales the
 * stored centre and the two parameters by 1/64. It adds the animation offsets built up by earlier
 * entries and measures the point's offset and distance from that centre, and ApplyType then
 * dispatches on the entry's type. Animation state lives for one ApplyModifiers call only, so
 * animation entries affect only the entries after them in the same list. The point's byte in the
 * context's selection mask gates every entry that is not a selection type. In global mode a linked
 * object's position is added before each entry and removed after it.
 */
#include "geometry/modifiers.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "common/single.h"
#include "geometry/modifier_types.h"

namespace {

// Animation of one list run: per channel (x, y, z, p1, p2) a speed, a phase
// and an amplitude, and one wave mode for all of them.
struct AnimaChannel {
    // All three start at 0, so nothing animates until an amplitude entry sets a non-zero
    // amplitude.
    double speed = 0, phase = 0, amplitude = 0;
};

struct AnimaState {
    AnimaChannel channels[5];
    int mode = 0;  // 0 sine, 1 absolute sine, 2 saw
};

// The low 16 bits of v truncated toward zero; a value too large for a 64-bit
// integer converts to the indefinite integer, whose low bits are 0.
int LowSixteenBits(double v) {
    // Checking the range before the cast keeps the conversion defined; NaN also fails the
    // comparison and yields 0.
    if (!(std::fabs(v) < 9.2e18)) return 0;
    // The mask maps negative values into 0..65535 as well, so -1 becomes 65535.
    return static_cast<int>(static_cast<int64_t>(v) & 0xFFFF);
}

double AnimaOffset(const AnimaState& anima, int channel, double T) {
    const AnimaChannel& c = anima.channels[channel];
    // Every wave form times a zero amplitude is 0.
    if (c.amplitude == 0) return 0;
    // In saw mode, w of 0..65535 times amplitude/2097152 spans 0..amplitude/32, and subtracting
    // amplitude/64 centres it. With amplitude 64, w=0 gives -1 and w=32768 gives 0.
    if (anima.mode == 2) {
        // The saw phase runs 256 per unit on x, y, z but 1.40625 on p1, p2.
        double phaseFactor = channel < 3 ? 256.0 : 1.40625;
        double w = LowSixteenBits(Sgl(Sgl(Sgl(T * c.speed) * 64.0) + Sgl(c.phase * phaseFactor)));
        return Sgl(Sgl(Sgl(w * c.amplitude) / 2097152.0) - Sgl(c.amplitude / 64.0));
    }
    // The phase counts in 1.40625-degree steps, so a phase of 256 is a full turn; time enters as
    // T*speed/256 radians.
    double wave = std::sin(Sgl(Sgl(c.phase * kDeg1_40625) + Sgl(Sgl(T * c.speed) / 256.0)));
    if (anima.mode == 1) wave = std::fabs(wave);
    return Sgl(Sgl(wave * c.amplitude) / 64.0);
}

// Writes the one field named by the member pointer in all five channels, taking the entry's x, y,
// z, p1 and p2 as stored.
void SetChannels(AnimaState& anima, const Modifier& m, double AnimaChannel::* field) {
    const int16_t raw[5] = {m.x, m.y, m.z, m.p1, m.p2};
    for (int c = 0; c < 5; ++c) anima.channels[c].*field = raw[c];
}

// Adds (sign +1) or removes (sign -1) an object's position, in scene units.
void Offset(WorkPoint& p, const SceneObject& o, double sign) {
    // Dividing by 64 puts the stored position into the same scene units as the work point.
    p.X = Sgl(p.X + sign * Sgl(o.position[0] / 64.0));
    p.Y = Sgl(p.Y + sign * Sgl(o.position[1] / 64.0));
    p.Z = Sgl(p.Z + sign * Sgl(o.position[2] / 64.0));
}

ModifierArgs PrepareEntry(const Modifier& m, const AnimaState& anima, double T, const WorkPoint& p) {
    ModifierArgs a;
    a.raw = &m;
    // A stored x of 128 with no animation gives a centre at 2.
    a.mx = Sgl(Sgl(m.x / 64.0) + AnimaOffset(anima, 0, T));
    a.my = Sgl(Sgl(m.y / 64.0) + AnimaOffset(anima, 1, T));
    a.mz = Sgl(Sgl(m.z / 64.0) + AnimaOffset(anima, 2, T));
    a.q1 = Sgl(Sgl(m.p1 / 64.0) + AnimaOffset(anima, 3, T));
    a.q2 = Sgl(Sgl(m.p2 / 64.0) + AnimaOffset(anima, 4, T));
    a.dx = Sgl(p.X - a.mx);
    a.dy = Sgl(p.Y - a.my);
    a.dz = Sgl(p.Z - a.mz);
    a.dist = SglSqrt(Sgl(Sgl(Sgl(a.dx * a.dx) + Sgl(a.dy * a.dy)) + Sgl(a.dz * a.dz)));
    // The test compares against |q1|, so a negative q1 marks the same region as the positive one.
    a.inside = std::fabs(a.q1) > a.dist;
    return a;
}

// The one dispatch over all modifier types; types above 63 do nothing.
void ApplyType(MeshBuildContext& ctx, AnimaState& anima, const ModifierArgs& a, WorkPoint& p) {
    const Modifier& m = *a.raw;
    // Types 58..62 change only the animation state used by later entries, and 63 stores the raw,
    // unscaled p1.
    switch (m.type) {
        case 0: Breath(p, a); break;
        case 1: Limiter(p, a); break;
        case 2: Swirl(p, a, Plane::YZ); break;
        case 3: Swirl(p, a, Plane::XZa); break;
        case 4: Swirl(p, a, Plane::XY); break;
        case 5: WaveRotate(p, a, Plane::XZb); break;
        case 6: WaveRotate(p, a, Plane::XY); break;
        case 7: WaveRotate(p, a, Plane::YZ); break;
        case 8: Rotate(p, a, Plane::YZ); break;
        case 9: Rotate(p, a, Plane::XZa); break;
        case 10: Rotate(p, a, Plane::XY); break;
        case 11: GlobalRotate(p, a, Plane::YZ); break;
        case 12: GlobalRotate(p, a, Plane::XZa); break;
        case 13: GlobalRotate(p, a, Plane::XY); break;
        case 14: GlobalFlip(p, 0); break;
        case 15: GlobalFlip(p, 1); break;
        case 16: GlobalFlip(p, 2); break;
        case 17: ZoomXYZ(p, a); break;
        case 18: Extract(p, a); break;
        case 19: GlobalZoom(p, a, true, true, true); break;
        case 20: GlobalZoom(p, a, true, false, false); break;
        case 21: GlobalZoom(p, a, false, true, false); break;
        case 22: GlobalZoom(p, a, false, false, true); break;
        case 23: GlobalTrapezeY(p, a); break;
        case 24: GlobalTrapezeX(p, a); break;
        case 25: GlobalTrapezeZ(p, a); break;
        case 26: GlobalSkewY(p, a); break;
        case 27: GlobalSkewX(p, a); break;
        case 28: GlobalSkewZ(p, a); break;
        case 29: SinRotateXZ(p, a); break;
        case 30: SinRotateXY(p, a); break;
        case 31: SinRotateYZ(p, a); break;
        case 32: Bottle(p, a); break;
        case 33: Bottle2(p, a); break;
        case 34: Move(p, a); break;
        case 35: Waves1(p, a); break;
        case 36: Waves2(p, a); break;
        case 37: GlobalWaves(p, a); break;
        case 38: GlobalRadialWaves(p, a); break;
        case 39: SelectAdd(a); break;
        case 40: SelectSubtract(a); break;
        case 41: SelectAll(a); break;
        case 42: SelectRemove(a); break;
        case 43: SelectInvert(a); break;
        case 44: SelectNoise(a); break;
        case 45: SelectNew(a); break;
        case 46: TexRotate(p, a); break;
        case 47: TexWavesUV(p, a); break;
        case 48: TexRadialWaves(p, a); break;
        case 49: TexRadialWavesZoom(p, a); break;
        case 50: TexWavesU(p, a); break;
        case 51: TexWavesV(p, a); break;
        case 52: FrontMapXY(p, a); break;
        case 53: FrontMapXZ(p, a); break;
        case 54: FrontMapYZ(p, a); break;
        case 55: TexZoom(p, a); break;
        case 56: TexMove(p, a); break;
        case 57: break;  // EmptyModifier
        case 58: SetChannels(anima, m, &AnimaChannel::speed); break;
        case 59: SetChannels(anima, m, &AnimaChannel::phase); break;
        // Each amplitude entry also sets the wave mode, so the last of 60..62 in the list decides
        // the mode for all five channels.
        case 60: SetChannels(anima, m, &AnimaChannel::amplitude); anima.mode = 0; break;
        case 61: SetChannels(anima, m, &AnimaChannel::amplitude); anima.mode = 1; break;
        case 62: SetChannels(anima, m, &AnimaChannel::amplitude); anima.mode = 2; break;
        case 63: ctx.clockRate = m.p1; break;
        default: break;
    }
}

// Selection types run even on a deselected point, so a list can reselect points before its later
// deformers.
bool IsSelectionType(int type) { return type >= 39 && type <= 45; }

}  // namespace

// Runs the list of slot owner; when global is set and linked names a valid slot, that object's
// position frames each entry.
void ApplyModifiers(MeshBuildContext& ctx, int owner, bool global, int linked, WorkPoint& p, int i, int j) {
    const SceneTable& scenes = *ctx.scenes;
    int scene = scenes.currentScene;
    // An invalid scene or owner leaves p untouched; a linked index out of range only drops the
    // member's offsets.
    if (scene >= kSceneCount || owner < 0 || owner >= kObjectSlots) return;
    const ObjectSlot& slot = scenes.Slot(scene, owner);
    const SceneObject* member = nullptr;
    if (global && linked >= 0 && linked < kObjectSlots) member = &scenes.Object(scene, linked);

    // Points outside the 256 x 256 mask (never met by a grid) count as selected.
    uint8_t outside = 1;
    bool onMask = i >= 0 && i < 256 && j >= 0 && j < 256;
    // One pointer serves every entry of the list, so an earlier selection entry changes whether
    // later entries reach this point.
    uint8_t* selection = onMask ? &ctx.selectionMask[i * 256 + j] : &outside;

    // A fresh state for each call, so animation set while running one point or one list never
    // reaches another.
    AnimaState anima;
    int count = std::min<int>(slot.modifiers.count, kModifierSlots);
    for (int k = 0; k < count; ++k) {
        const Modifier& m = slot.modifiers.entries[k];
        // The offset is added before PrepareEntry, so d and dist are measured with the member's
        // position added.
        if (member) Offset(p, *member, 1.0);
        ModifierArgs a = PrepareEntry(m, anima, ctx.animationClock, p);
        a.i = i;
        a.j = j;
        a.R = ctx.R;
        a.K = ctx.K;
        a.cubeFace = ctx.cubeFace;
        a.owner = &slot.object;
        a.selection = selection;
        // A deselected point skips every entry but the selection types; the
        // member's position is still removed after it.
        if (*selection != 0 || IsSelectionType(m.type)) ApplyType(ctx, anima, a, p);
        if (member) Offset(p, *member, -1.0);
    }
    // After the whole list the owner's own position is added, leaving the point in its placed
    // position.
    if (global) Offset(p, slot.object, 1.0);
}

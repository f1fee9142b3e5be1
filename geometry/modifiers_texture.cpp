// Texture modifiers: the types that change the texture fractions fu, fv
// (types 46..56).
#include <cmath>

#include "common/single.h"
#include "geometry/modifier_types.h"

namespace {

// The distance of (fu, fv) from the texture centre.
double CentreDistance(const WorkPoint& p) {
    // For example, (fu, fv) = (0.8, 0.9) gives sqrt(0.09 + 0.16) = 0.5.
    double u = Sgl(p.fu - 0.5), v = Sgl(p.fv - 0.5);
    return SglSqrt(Sgl(Sgl(u * u) + Sgl(v * v)));
}

void AddWave(WorkPoint& p, const ModifierArgs& a, double phi) {
    // The wave amplitude is q2/8. fu takes the sine and fv the cosine, so the shift circles as phi
    // changes.
    double q = Sgl(0.125 * a.q2);
    p.fu = Sgl(p.fu + Sgl(q * std::sin(phi)));
    p.fv = Sgl(p.fv + Sgl(q * std::cos(phi)));
}

}  // namespace

// Owners of kinds 11, 12 and 13 turn their texture only on the cube face q1.
void TexRotate(WorkPoint& p, const ModifierArgs& a) {
    int kind = a.owner->kind;
    if ((kind == Postprocessor || kind == ClearZBuffer || kind == Torus) && a.cubeFace != a.q1) return;
    // The turn pivots on texture coordinate (0, 0), not on the centre 0.5. q2 = 1 takes (1, 0) to
    // about (0, 1).
    double theta = Sgl(90.0 * kDeg * a.q2);
    double c = std::cos(theta), s = std::sin(theta);
    double fu = Sgl(Sgl(p.fu * c) - Sgl(p.fv * s));
    double fv = Sgl(Sgl(p.fu * s) + Sgl(p.fv * c));
    p.fu = fu;
    p.fv = fv;
}

void TexWavesUV(WorkPoint& p, const ModifierArgs& a) {
    double phase = Sgl(Sgl(16.0 * a.i / a.R) + Sgl(16.0 * a.j / a.K));
    AddWave(p, a, Sgl(Sgl(phase * kDeg1_40625) * a.q1));
}

void TexRadialWaves(WorkPoint& p, const ModifierArgs& a) {
    double r = CentreDistance(p);
    AddWave(p, a, Sgl(Sgl(Sgl(32.0 * r) * kDeg1_40625) * a.q1));
}

void TexRadialWavesZoom(WorkPoint& p, const ModifierArgs& a) {
    double r = CentreDistance(p);
    // f = 1 + q2/8·sin(q1·r) scales the offset from (0.5, 0.5), so the centre itself never moves.
    double f = Sgl(1.0 + Sgl(Sgl(0.125 * a.q2) * std::sin(Sgl(a.q1 * r))));
    p.fu = Sgl(0.5 + Sgl(Sgl(p.fu - 0.5) * f));
    p.fv = Sgl(0.5 + Sgl(Sgl(p.fv - 0.5) * f));
}

void TexWavesU(WorkPoint& p, const ModifierArgs& a) {
    // The phase comes from j alone here, and TexWavesV takes it from i alone.
    double phi = Sgl(Sgl(Sgl(32.0 * a.j / a.K) * kDeg1_40625) * a.q1);
    p.fu = Sgl(p.fu + Sgl(Sgl(0.125 * a.q2) * std::sin(phi)));
}

void TexWavesV(WorkPoint& p, const ModifierArgs& a) {
    double phi = Sgl(Sgl(Sgl(32.0 * a.i / a.R) * kDeg1_40625) * a.q1);
    p.fv = Sgl(p.fv + Sgl(Sgl(0.125 * a.q2) * std::cos(phi)));
}

void FrontMapXY(WorkPoint& p, const ModifierArgs& a) {
    // These overwrite fu and fv from the position, discarding what earlier texture modifiers set.
    // q1 = 2 makes fu equal to X.
    p.fu = Sgl(Sgl(0.5 * a.q1) * p.X);
    p.fv = Sgl(Sgl(0.5 * a.q2) * p.Y);
}

void FrontMapXZ(WorkPoint& p, const ModifierArgs& a) {
    p.fu = Sgl(Sgl(0.5 * a.q1) * p.X);
    p.fv = Sgl(Sgl(0.5 * a.q2) * p.Z);
}

void FrontMapYZ(WorkPoint& p, const ModifierArgs& a) {
    p.fu = Sgl(Sgl(0.5 * a.q1) * p.Y);
    p.fv = Sgl(Sgl(0.5 * a.q2) * p.Z);
}

void TexZoom(WorkPoint& p, const ModifierArgs& a) {
    // TexZoom scales about 0, and TexMove shifts by half of q1 and q2.
    p.fu = Sgl(p.fu * Sgl(0.5 * a.q1));
    p.fv = Sgl(p.fv * Sgl(0.5 * a.q2));
}

void TexMove(WorkPoint& p, const ModifierArgs& a) {
    p.fu = Sgl(p.fu + Sgl(0.5 * a.q1));
    p.fv = Sgl(p.fv + Sgl(0.5 * a.q2));
}

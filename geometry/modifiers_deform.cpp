// Deformers: the modifier types that move the point (types 0..38).
#include <algorithm>
#include <cmath>

#include "common/single.h"
#include "geometry/modifier_types.h"

namespace {

// Turns (u, v) one way: (u cos + v sin, v cos - u sin).
void TurnA(double& u, double& v, double c, double s) {
    // Both new values are computed from the old u and v before either is stored, because nv needs
    // the old u. Each product and each sum passes through Sgl.
    double nu = Sgl(Sgl(u * c) + Sgl(v * s));
    double nv = Sgl(Sgl(v * c) - Sgl(u * s));
    u = nu;
    v = nv;
}

// Turns (u, v) the other way: (u cos - v sin, u sin + v cos).
void TurnB(double& u, double& v, double c, double s) {
    double nu = Sgl(Sgl(u * c) - Sgl(v * s));
    double nv = Sgl(Sgl(u * s) + Sgl(v * c));
    u = nu;
    v = nv;
}

// Turns the vector (x, y, z) in the given plane.
void Turn(double& x, double& y, double& z, Plane plane, double theta) {
    // XZa and XZb turn the same plane in opposite directions. For example, at theta 90° (c about
    // 0, s 1) the point (x, z) = (1, 0) goes to about (0, -1) under TurnA and to about (0, 1)
    // under TurnB.
    double c = std::cos(theta), s = std::sin(theta);
    switch (plane) {
        case Plane::YZ: TurnA(y, z, c, s); break;
        case Plane::XZa: TurnA(x, z, c, s); break;
        case Plane::XZb: TurnB(x, z, c, s); break;
        case Plane::XY: TurnB(x, y, c, s); break;
    }
}

// 16·i/R + 16·j/K, the grid phase of the wave types.
double GridPhase(int i, int R, int j, int K) {
    // For example, with i = 8, R = 16, j = 4 and K = 16, the phase is 8 + 4 = 12. Each term
    // reaches 16 when its index reaches its count.
    return Sgl(Sgl(16.0 * i / R) + Sgl(16.0 * j / K));
}

double SquaredLength(double a, double b) { return Sgl(Sgl(a * a) + Sgl(b * b)); }

}  // namespace

void RotateAboutOrigin(WorkPoint& p, Plane plane, double theta) {
    Turn(p.X, p.Y, p.Z, plane, theta);
}

void RotateAboutCentre(WorkPoint& p, const ModifierArgs& a, Plane plane, double theta) {
    // The turn is applied to the offset (dx, dy, dz) of the point from the centre (mx, my, mz), so
    // the rotation pivots on the centre. The point's own coordinates are not read here.
    double x = a.dx, y = a.dy, z = a.dz;
    Turn(x, y, z, plane, theta);
    // Only the two turned coordinates are written back; the third keeps P.
    if (plane != Plane::YZ) p.X = Sgl(a.mx + x);
    if (plane == Plane::YZ || plane == Plane::XY) p.Y = Sgl(a.my + y);
    if (plane != Plane::XY) p.Z = Sgl(a.mz + z);
}

void Breath(WorkPoint& p, const ModifierArgs& a) {
    if (!a.inside) return;
    double f;
    // With q1 > 0, f = q1 / (dist + 0.05), and never less than 1. For example, q1 = 2 and dist =
    // 0.95 give f = 2, while dist = 3.95 gives 0.5, which is raised to 1. The 0.05 keeps the
    // divisor off zero at dist 0. With q1 <= 0, f is (dist / |q1|) cubed.
    if (a.q1 > 0) {
        f = std::max(Sgl(a.q1 / Sgl(a.dist + 0.05)), 1.0);
    } else {
        double r = Sgl(a.dist / std::fabs(a.q1));
        f = Sgl(Sgl(r * r) * r);
    }
    double tx = Sgl(a.mx + Sgl(f * a.dx));
    double ty = Sgl(a.my + Sgl(f * a.dy));
    double tz = Sgl(a.mz + Sgl(f * a.dz));
    // w = 2·q2 blends the point toward the target. q2 = 0 leaves the point where it is, q2 = 0.25
    // moves it halfway, and q2 = 0.5 moves it fully onto the target.
    double w = Sgl(2.0 * a.q2);
    double keep = Sgl(1.0 - w);
    p.X = Sgl(Sgl(keep * p.X) + Sgl(w * tx));
    p.Y = Sgl(Sgl(keep * p.Y) + Sgl(w * ty));
    p.Z = Sgl(Sgl(keep * p.Z) + Sgl(w * tz));
}

void Limiter(WorkPoint& p, const ModifierArgs& a) {
    // Each coordinate is clamped to a box of half-width |q1| around the centre, and this runs
    // whether or not the point is inside. For example, q1 = -3 and mx = 1 keep X within [-2, 4].
    double r = std::fabs(a.q1);
    auto clamp = [r](double& v, double centre) {
        double lo = Sgl(centre - r), hi = Sgl(centre + r);
        if (v < lo) v = lo;
        if (v > hi) v = hi;
    };
    clamp(p.X, a.mx);
    clamp(p.Y, a.my);
    clamp(p.Z, a.mz);
}

void Swirl(WorkPoint& p, const ModifierArgs& a, Plane plane) {
    if (!a.inside) return;
    // The angle is q2·sin(80·kDeg·(q1 − dist)). It is zero where dist equals q1 and swings with
    // amplitude q2 as dist moves away from q1.
    double theta = Sgl(a.q2 * std::sin(Sgl(80.0 * kDeg * Sgl(a.q1 - a.dist))));
    RotateAboutCentre(p, a, plane, theta);
}

void WaveRotate(WorkPoint& p, const ModifierArgs& a, Plane plane) {
    if (!a.inside) return;
    // The angle depends only on the X offset dx, so the turn varies along X.
    double theta = Sgl(a.q2 * std::sin(Sgl(80.0 * kDeg * a.dx)));
    RotateAboutCentre(p, a, plane, theta);
}

void Rotate(WorkPoint& p, const ModifierArgs& a, Plane plane) {
    if (!a.inside) return;
    // q2 = 1 turns by 90·kDeg, and q2 = 2 by twice that.
    RotateAboutCentre(p, a, plane, Sgl(90.0 * kDeg * a.q2));
}

void GlobalRotate(WorkPoint& p, const ModifierArgs& a, Plane plane) {
    // Unlike Rotate, this ignores inside and pivots on the origin.
    RotateAboutOrigin(p, plane, Sgl(90.0 * kDeg * a.q2));
}

void GlobalFlip(WorkPoint& p, int axis) {
    // An axis outside 0..2 leaves the point unchanged.
    if (axis == 0) p.X = -p.X;
    if (axis == 1) p.Y = -p.Y;
    if (axis == 2) p.Z = -p.Z;
}

void ZoomXYZ(WorkPoint& p, const ModifierArgs& a) {
    if (!a.inside) return;
    // Each coordinate is rebuilt from centre plus scaled offset, not from p. q2 = 256 puts the
    // point at m + d, and 512 doubles its distance from the centre.
    p.X = Sgl(a.mx + Sgl(Sgl(a.dx * a.q2) / 256.0));
    p.Y = Sgl(a.my + Sgl(Sgl(a.dy * a.q2) / 256.0));
    p.Z = Sgl(a.mz + Sgl(Sgl(a.dz * a.q2) / 256.0));
}

void Extract(WorkPoint& p, const ModifierArgs& a) {
    if (!a.inside) return;
    // Scales about the origin, not about the centre.
    p.X = Sgl(p.X * a.q2);
    p.Y = Sgl(p.Y * a.q2);
    p.Z = Sgl(p.Z * a.q2);
}

void GlobalZoom(WorkPoint& p, const ModifierArgs& a, bool x, bool y, bool z) {
    if (x) p.X = Sgl(p.X * a.q2);
    if (y) p.Y = Sgl(p.Y * a.q2);
    if (z) p.Z = Sgl(p.Z * a.q2);
}

namespace {

// 1 + 33·q·v/n, the trapeze factor.
double TrapezeFactor(double q, double v, int n) {
    // The factor is 1 at v = 0 and grows linearly with v. For example, q = 1, v = 2 and n = 66
    // give 1 + 66/66 = 2. Callers pass size + 1, so a size of 0 still divides by 1.
    return Sgl(1.0 + Sgl(Sgl(Sgl(33.0 * q) * v) / n));
}

// 33·q·v/n, the skew offset.
double SkewOffset(double q, double v, int n) { return Sgl(Sgl(Sgl(33.0 * q) * v) / n); }

}  // namespace

void GlobalTrapezeY(WorkPoint& p, const ModifierArgs& a) {
    int n = a.owner->size[1] + 1;
    // X scales with q2 and Z with q1, both growing with Y. The row Y = 0 keeps its shape.
    double fx = TrapezeFactor(a.q2, p.Y, n), fz = TrapezeFactor(a.q1, p.Y, n);
    p.X = Sgl(p.X * fx);
    p.Z = Sgl(p.Z * fz);
}

void GlobalTrapezeX(WorkPoint& p, const ModifierArgs& a) {
    int n = a.owner->size[0] + 1;
    double fy = TrapezeFactor(a.q2, p.X, n), fz = TrapezeFactor(a.q1, p.X, n);
    p.Y = Sgl(p.Y * fy);
    p.Z = Sgl(p.Z * fz);
}

void GlobalTrapezeZ(WorkPoint& p, const ModifierArgs& a) {
    int n = a.owner->size[2] + 1;
    // Here Y takes q2 and X takes q1, both growing with Z.
    double fy = TrapezeFactor(a.q2, p.Z, n), fx = TrapezeFactor(a.q1, p.Z, n);
    p.Y = Sgl(p.Y * fy);
    p.X = Sgl(p.X * fx);
}

void GlobalSkewY(WorkPoint& p, const ModifierArgs& a) {
    // X shifts in proportion to Y, so Y = 0 stays put.
    p.X = Sgl(p.X + SkewOffset(a.q2, p.Y, a.owner->size[1] + 1));
}

void GlobalSkewX(WorkPoint& p, const ModifierArgs& a) {
    p.Y = Sgl(p.Y + SkewOffset(a.q2, p.X, a.owner->size[0] + 1));
}

// Skews Z by Y (not by Z), divided by the owner's size z.
void GlobalSkewZ(WorkPoint& p, const ModifierArgs& a) {
    p.Z = Sgl(p.Z + SkewOffset(a.q2, p.Y, a.owner->size[2] + 1));
}

namespace {

// 3·q2·sin(4°·q1·v).
double SinRotateAngle(const ModifierArgs& a, double v) {
    // q1 sets how fast the angle changes with v, and 3·q2 sets its amplitude. q1 = 0 gives no
    // turn.
    return Sgl(Sgl(3.0 * a.q2) * std::sin(Sgl(Sgl(4.0 * kDeg * a.q1) * v)));
}

}  // namespace

void SinRotateXZ(WorkPoint& p, const ModifierArgs& a) {
    if (!a.inside) return;
    // This uses dx for the XZ turn, while the XY and YZ variants both use dy.
    RotateAboutCentre(p, a, Plane::XZb, SinRotateAngle(a, a.dx));
}

void SinRotateXY(WorkPoint& p, const ModifierArgs& a) {
    if (!a.inside) return;
    RotateAboutCentre(p, a, Plane::XY, SinRotateAngle(a, a.dy));
}

void SinRotateYZ(WorkPoint& p, const ModifierArgs& a) {
    if (!a.inside) return;
    RotateAboutCentre(p, a, Plane::YZ, SinRotateAngle(a, a.dy));
}

void Bottle(WorkPoint& p, const ModifierArgs& a) {
    if (!a.inside) return;
    // Y rises by 0.5·q2·(X² + Z²), a paraboloid over the point's own X and Z, not over its offset
    // from the centre.
    p.Y = Sgl(p.Y + Sgl(Sgl(0.5 * a.q2) * SquaredLength(p.X, p.Z)));
}

void Bottle2(WorkPoint& p, const ModifierArgs& a) {
    // The same lift is divided by h = Y + my. Points with |h| < 1 are skipped, which keeps the
    // divisor at least 1 in size. For example, h = 2 halves the Bottle lift.
    double h = Sgl(p.Y + a.my);
    if (std::fabs(h) < 1.0) return;
    p.Y = Sgl(p.Y + Sgl(Sgl(Sgl(0.5 * a.q2) * SquaredLength(p.X, p.Z)) / h));
}

void Move(WorkPoint& p, const ModifierArgs& a) {
    // Adds the centre values as a shift, whether or not the point is inside.
    p.X = Sgl(p.X + a.mx);
    p.Y = Sgl(p.Y + a.my);
    p.Z = Sgl(p.Z + a.mz);
}

namespace {

void WavesAt(WorkPoint& p, const ModifierArgs& a, double gridPhase) {
    // X gets q2·sin and Y gets q2·cos of the same phase, so as the phase changes the point's
    // offset runs around a circle of radius |q2|.
    double phi = Sgl(Sgl(gridPhase * kDeg1_40625) * a.q1);
    p.X = Sgl(p.X + Sgl(a.q2 * std::sin(phi)));
    p.Y = Sgl(p.Y + Sgl(a.q2 * std::cos(phi)));
}

}  // namespace

void Waves1(WorkPoint& p, const ModifierArgs& a) { WavesAt(p, a, GridPhase(a.i, a.R, a.j, a.K)); }

void Waves2(WorkPoint& p, const ModifierArgs& a) {
    // The j term counts down from K, so j = 0 gives 16 where Waves1 gives 0.
    double phase = Sgl(Sgl(16.0 * (a.K - a.j) / a.K) + Sgl(16.0 * a.i / a.R));
    WavesAt(p, a, phase);
}

void GlobalWaves(WorkPoint& p, const ModifierArgs& a) {
    // mx and mz act as frequencies along X and Z here, and q2 and q1 as amplitudes, so Y ripples
    // as the sum of two sine waves.
    double wx = Sgl(Sgl(0.5 * a.q2) * std::sin(Sgl(Sgl(32.0 * a.mx) * p.X)));
    double wz = Sgl(Sgl(0.5 * a.q1) * std::sin(Sgl(Sgl(32.0 * a.mz) * p.Z)));
    p.Y = Sgl(p.Y + Sgl(wx + wz));
}

void GlobalRadialWaves(WorkPoint& p, const ModifierArgs& a) {
    // r is the length of the offset in the XZ plane only. dy is ignored, so the rings are vertical
    // cylinders.
    double r = SglSqrt(SquaredLength(a.dx, a.dz));
    p.Y = Sgl(p.Y + Sgl(a.q2 * std::sin(Sgl(a.q1 * r))));
}

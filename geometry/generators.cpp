/*
 * Turns one grid point of an object into an untransformed point, choosing the shape by the
 * object's kind. RunGenerator dispatches each kind either to a small shape helper in this file or
 * to the landscape and loft generators declared alongside. The landscape cube and torus kinds
 * first sample the displacement map, then hand the result to the cube or torus generator as a face
 * distance or a radial extra. The row angle a and the column angle b each run 0..360 across the
 * grid, and each helper maps them onto its surface.
 */
#include "geometry/generators.h"

#include <cmath>

#include "common/single.h"

namespace {

constexpr double kRadiansPerDegree = 0.017453292519943295;

// The semi-axes are the object's size; the theta a caller passes decides how much of the ellipsoid
// the rows cover.
void SpherePoint(const SceneObject& o, double theta, double b, WorkPoint& p) {
    EllipsoidPoint(o.size[0], o.size[1], o.size[2], theta, b, p);
}

// Open cylinder: Z runs from -sz on row 0 to +sz on row R.
void TubePoint(const SceneObject& o, double a, double b, WorkPoint& p) {
    const double rb = Radians(b);
    p.X = Sgl(o.size[0] * std::sin(rb));
    p.Y = Sgl(o.size[1] * std::cos(rb));
    // Row angle a=0 gives -sz, a=180 gives 0 and a=360 gives +sz, while b takes the ring once
    // round as it runs 0..360.
    p.Z = Sgl(Sgl(Sgl(o.size[2] * a) / 180) - o.size[2]);
}

// Rectangle in the X-Y plane; X runs from +sx to -sx over the columns.
void FlatPoint(const SceneObject& o, double a, double b, WorkPoint& p) {
    const int sx = o.size[0], sy = o.size[1];
    p.X = Sgl(sx - Sgl(Sgl((2 * sx) * b) / 360));
    // Y climbs from -sy at a=0 to +sy at a=360, so with sy=100 the middle row at a=180 lies at 0.
    p.Y = Sgl(Sgl(Sgl((2 * sy) * a) / 360) - sy);
    p.Z = 0;
}

// Screen rectangle, already in scene units.
void PostprocessorPoint(const SceneObject& o, double a, double b, WorkPoint& p) {
    const double sx = o.size[0], sy = o.size[1];
    // Centred on zero: with sx=640, b=0 gives (0-320)/32 = -10 and b=360 gives (640-320)/32 = +10.
    p.X = Sgl(Sgl(Sgl(Sgl(sx * b) / 360) - Sgl(sx / 2)) / 32);
    p.Y = Sgl(Sgl(Sgl(Sgl(sy * a) / 360) - Sgl(sy / 2)) / 32);
    p.Z = 0;
}

}  // namespace

double Radians(double degrees) { return Sgl(degrees * kRadiansPerDegree); }

void EllipsoidPoint(double sx, double sy, double sz, double theta, double b, WorkPoint& p) {
    const double rt = Radians(theta), rb = Radians(b);
    const double st = std::sin(rt);
    // theta=0 puts the point on the +Z pole at (0, 0, sz); theta=90 puts it on the equator, where
    // b turns it round.
    p.X = Sgl(Sgl(sx * st) * std::cos(rb));
    p.Y = Sgl(Sgl(sy * st) * std::sin(rb));
    p.Z = Sgl(sz * std::cos(rt));
}

void CubeFaceGenerator(const GeneratorInput& in, double W, WorkPoint& p) {
    const SceneObject& o = *in.object;
    // Shifting both angles by 180 centres the face: U and V run -180..180, W is the face's
    // distance, and the final /180 brings all three back to plus or minus the size.
    const double U = Sgl(in.b - 180), V = Sgl(in.a - 180);
    const int f = in.cubeFace;
    double X0, Y0, Z0;
    // Faces 4 and 5 turn the face about X by 90 or 270 degrees, mixing W and V into Z and Y; faces
    // 0..3 turn it about Y by 90*f, mixing U and W into X and Z, so face 0 keeps X0=U, Z0=W, Y0=V.
    if (f == 4 || f == 5) {
        const double t = Radians(f == 4 ? 90 : 270);
        const double ct = std::cos(t), st = std::sin(t);
        X0 = U;
        Z0 = Sgl(Sgl(ct * W) - Sgl(st * V));
        Y0 = Sgl(Sgl(st * W) + Sgl(ct * V));
    } else {
        const double t = Radians(90 * f);
        const double ct = std::cos(t), st = std::sin(t);
        X0 = Sgl(Sgl(ct * U) - Sgl(st * W));
        Z0 = Sgl(Sgl(ct * W) + Sgl(st * U));
        Y0 = V;
    }
    p.X = Sgl(Sgl(-o.size[0] * X0) / 180);
    p.Y = Sgl(Sgl(-o.size[1] * Y0) / 180);
    p.Z = Sgl(Sgl(-o.size[2] * Z0) / 180);
}

void TorusGenerator(const GeneratorInput& in, double e, WorkPoint& p) {
    const SceneObject& o = *in.object;
    const int R2 = 2 * (in.R / 2);  // an odd row count overlaps the seam by one row
    const double alpha = Radians(Sgl(static_cast<double>(in.i * 360) / R2));
    const double beta = Radians(in.b);
    // r is the ring's distance from the axis in units of sz: with size[1]=32 and e=0, beta=0 gives
    // 1.5 and beta=180 gives 0.5.
    const double r = Sgl(1 + Sgl(Sgl(Sgl(o.size[1] + e) * std::cos(beta)) / 64));
    const int sz = o.size[2];
    p.X = Sgl(Sgl(Sgl(-Sgl(o.size[0] + e) * std::sin(beta)) * sz) / 64);
    p.Y = Sgl(Sgl(-r * std::cos(alpha)) * sz);
    p.Z = Sgl(Sgl(r * std::sin(alpha)) * sz);
}

void RunGenerator(const GeneratorInput& in, double& loftTilt, WorkPoint& p) {
    const SceneObject& o = *in.object;
    switch (o.kind) {
        // a/2 sweeps theta over 0..180 for the whole sphere; a/4 below sweeps only 0..90, the +Z
        // half.
        case Sphere: SpherePoint(o, Sgl(in.a / 2), in.b, p); break;
        case Hemisphere: SpherePoint(o, Sgl(in.a / 4), in.b, p); break;
        case Marker: EllipsoidPoint(32, 32, 32, Sgl(in.a / 2), in.b, p); break;
        case Tube: TubePoint(o, in.a, in.b, p); break;
        case Cylinder:
            TubePoint(o, in.a, in.b, p);
            // Pulling the first and last rows onto the axis closes both ends; the tank below
            // closes only its last row.
            if (in.i == 0 || in.i == in.R) p.X = p.Y = 0;
            break;
        case Tank:
            TubePoint(o, in.a, in.b, p);
            if (in.i == in.R) p.X = p.Y = 0;
            break;
        case Flat:
        case Sprite: FlatPoint(o, in.a, in.b, p); break;
        case Postprocessor: PostprocessorPoint(o, in.a, in.b, p); break;
        case Landscape: LandscapeGenerator(in, p); break;
        case LandscapeOnSphere: LandscapeOnSphereGenerator(in, p); break;
        case LandscapeOnTube: LandscapeOnTubeGenerator(in, p); break;
        case Cube: CubeFaceGenerator(in, 180, p); break;
        case LandscapeOnCubeOut:
        case LandscapeOnCubeIn: {
            const int v = DisplacementSample(in.map, in.i, in.j, in.R, in.K);
            // With depth 4 and v=40, push is 40, so the face sits at 220 outward or 140 inward
            // instead of 180.
            const double push = Sgl(Sgl(static_cast<double>(in.map.depth) * v) / 4);
            CubeFaceGenerator(in, o.kind == LandscapeOnCubeOut ? Sgl(180 + push) : Sgl(180 - push), p);
            break;
        }
        case Torus: TorusGenerator(in, 0, p); break;
        case LandscapeOnTorus: {
            const int v = DisplacementSample(in.map, in.i, in.j, in.R, in.K);
            // With v=128, size[0]=64 and depth 2, e = 128*64*2/16384 = 1, which is added to both
            // torus radii.
            const double e = Sgl(Sgl(Sgl(static_cast<double>(v * o.size[0])) * in.map.depth) / 16384);
            TorusGenerator(in, e, p);
            break;
        }
        case TubeWithLoft: LoftGenerator(in, p); break;
        // The tilt is passed by reference so that the value computed on one row carries over to
        // the next call.
        case TubeWithLoft2: TiltedLoftGenerator(in, loftTilt, p); break;
        default: break;  // no generator: the point keeps its previous values
    }
}

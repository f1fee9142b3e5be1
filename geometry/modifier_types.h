#pragma once
// The modifier types, one function each, and the values the runner prepares
// for every entry. Only the runner in modifiers.cpp dispatches to them.
#include <cstdint>

#include "geometry/mesh_build.h"

// One entry as the runner hands it to its type: the centre, radius and
// strength scaled by 1/64 and animated, the point's offset from the centre,
// and the build state the type may read.
struct ModifierArgs {
    const Modifier* raw = nullptr;  // the stored entry, unscaled
    double mx = 0, my = 0, mz = 0;  // centre M
    double q1 = 0, q2 = 0;
    double dx = 0, dy = 0, dz = 0;  // d = P - M
    double dist = 0;                // |d|
    bool inside = false;            // |q1| > dist
    int i = 0, j = 0;               // grid indices of the point
    int R = 0, K = 0;               // grid size of the object being built
    int cubeFace = 0;
    const SceneObject* owner = nullptr;  // the list's owner
    uint8_t* selection = nullptr;        // the point's selection entry
};

// The four sign conventions of the rotations.
enum class Plane { YZ, XZa, XZb, XY };

// Degree constants of the modifier formulas, in radians.
constexpr double kPi = 3.14159265358979323846;
constexpr double kDeg = kPi / 180.0;
constexpr double kDeg1_40625 = 1.40625 * kPi / 180.0;

// Rotations: about the origin turns X, Y, Z; about the centre turns d and adds
// the centre back to the two turned coordinates.
void RotateAboutOrigin(WorkPoint& p, Plane plane, double theta);
void RotateAboutCentre(WorkPoint& p, const ModifierArgs& a, Plane plane, double theta);

// Deformers, types 0..38.
void Breath(WorkPoint& p, const ModifierArgs& a);
void Limiter(WorkPoint& p, const ModifierArgs& a);
void Swirl(WorkPoint& p, const ModifierArgs& a, Plane plane);
void WaveRotate(WorkPoint& p, const ModifierArgs& a, Plane plane);
void Rotate(WorkPoint& p, const ModifierArgs& a, Plane plane);
void GlobalRotate(WorkPoint& p, const ModifierArgs& a, Plane plane);
void GlobalFlip(WorkPoint& p, int axis);
void ZoomXYZ(WorkPoint& p, const ModifierArgs& a);
void Extract(WorkPoint& p, const ModifierArgs& a);
void GlobalZoom(WorkPoint& p, const ModifierArgs& a, bool x, bool y, bool z);
void GlobalTrapezeY(WorkPoint& p, const ModifierArgs& a);
void GlobalTrapezeX(WorkPoint& p, const ModifierArgs& a);
void GlobalTrapezeZ(WorkPoint& p, const ModifierArgs& a);
void GlobalSkewY(WorkPoint& p, const ModifierArgs& a);
void GlobalSkewX(WorkPoint& p, const ModifierArgs& a);
void GlobalSkewZ(WorkPoint& p, const ModifierArgs& a);
void SinRotateXZ(WorkPoint& p, const ModifierArgs& a);
void SinRotateXY(WorkPoint& p, const ModifierArgs& a);
void SinRotateYZ(WorkPoint& p, const ModifierArgs& a);
void Bottle(WorkPoint& p, const ModifierArgs& a);
void Bottle2(WorkPoint& p, const ModifierArgs& a);
void Move(WorkPoint& p, const ModifierArgs& a);
void Waves1(WorkPoint& p, const ModifierArgs& a);
void Waves2(WorkPoint& p, const ModifierArgs& a);
void GlobalWaves(WorkPoint& p, const ModifierArgs& a);
void GlobalRadialWaves(WorkPoint& p, const ModifierArgs& a);

// Selection, types 39..45.
void SelectAdd(const ModifierArgs& a);
void SelectSubtract(const ModifierArgs& a);
void SelectAll(const ModifierArgs& a);
void SelectRemove(const ModifierArgs& a);
void SelectInvert(const ModifierArgs& a);
void SelectNoise(const ModifierArgs& a);
void SelectNew(const ModifierArgs& a);

// Texture fractions, types 46..56.
void TexRotate(WorkPoint& p, const ModifierArgs& a);
void TexWavesUV(WorkPoint& p, const ModifierArgs& a);
void TexRadialWaves(WorkPoint& p, const ModifierArgs& a);
void TexRadialWavesZoom(WorkPoint& p, const ModifierArgs& a);
void TexWavesU(WorkPoint& p, const ModifierArgs& a);
void TexWavesV(WorkPoint& p, const ModifierArgs& a);
void FrontMapXY(WorkPoint& p, const ModifierArgs& a);
void FrontMapXZ(WorkPoint& p, const ModifierArgs& a);
void FrontMapYZ(WorkPoint& p, const ModifierArgs& a);
void TexZoom(WorkPoint& p, const ModifierArgs& a);
void TexMove(WorkPoint& p, const ModifierArgs& a);

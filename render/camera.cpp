/*
 * Derives a camera's viewing angles from the direction between its eye and its pivot, then uses
 * them to rotate and scale points and light vectors into device space. ComputeViewAngles must run
 * on the current camera before ViewTransform or RotateAndZoom read its ViewAngles. ApplyCameraSway
 * rewrites eye x, eye y and roll of a camera from a stored slot plus slow oscillations.
 */
#include "render/camera.h"

#include <cmath>

#include "common/single.h"

void ComputeViewAngles(const CameraSlot& c, ViewAngles& v) {
    const double dx = Sgl(c.pivotX - c.eyeX);
    const double dy = Sgl(c.pivotY - c.eyeY);
    const double dz = Sgl(c.pivotZ - c.eyeZ);
    // A is the heading of the pivot from the eye in the x-y plane. B is the angle from the z axis:
    // the default eye at z 100 above a pivot at 0 gives dz = -100 and B = pi.
    v.A = std::atan2(dx, dy);
    v.B = std::atan2(SglSqrt(Sgl(Sgl(dx * dx) + Sgl(dy * dy))), dz);
    v.cosA = std::cos(v.A);
    v.sinA = std::sin(v.A);
    v.cosB = std::cos(v.B);
    v.sinB = std::sin(v.B);
    v.G = Sgl(std::atan2(-v.sinA, Sgl(v.cosA * v.cosB)) + c.roll);
    v.cosG = std::cos(v.G);
    v.sinG = std::sin(v.G);
}

Vec3d RotateAndZoom(const CameraSlot& c, const ViewAngles& v, Vec3d d) {
    d.x = Sgl(d.x * c.zoom);
    d.y = Sgl(d.y * c.zoom);
    d.z = Sgl(d.z * c.zoom);
    const double t1 = Sgl(Sgl(v.cosA * d.x) - Sgl(v.sinA * d.y));
    const double t2 = Sgl(Sgl(v.cosA * d.y) + Sgl(v.sinA * d.x));
    const double u = Sgl(Sgl(v.cosB * t2) - Sgl(v.sinB * d.z));
    const double X = Sgl(Sgl(v.cosG * t1) - Sgl(v.sinG * u));
    const double Y = Sgl(Sgl(v.cosG * u) + Sgl(v.sinG * t1));
    const double Z = Sgl(Sgl(v.cosB * d.z) + Sgl(v.sinB * t2));
    // Y and Z are exchanged on return.
    return {X, Z, Y};
}

Vec3d ViewTransform(const CameraSlot& c, const ViewAngles& v, Vec3d p) {
    // Pivot coordinates are 64 times finer than object units: a pivot x of 640 is subtracted as
    // 10.
    const Vec3d d{Sgl(p.x - Sgl(c.pivotX / 64)), Sgl(p.y - Sgl(c.pivotY / 64)), Sgl(p.z - Sgl(c.pivotZ / 64))};
    return RotateAndZoom(c, v, d);
}

void ApplyCameraSway(const CameraState& cameras, int scene, double frameTime, CameraSlot& camera) {
    const CameraSlot& base = cameras.slots[static_cast<unsigned>(scene) & 255u];
    const double t = Sgl(frameTime * 0.017453292519943295);
    // Eye x swings by up to 30, eye y by up to 7 and roll by up to 1/23, each with its own period,
    // always measured from the slot rather than from the previous frame.
    camera.eyeX = Sgl(base.eyeX + Sgl(30 * std::sin(Sgl(t / 120))));
    camera.eyeY = Sgl(base.eyeY + Sgl(7 * std::sin(Sgl(t / 140))));
    camera.roll = Sgl(base.roll + Sgl(std::sin(Sgl(t * 0.01)) / 23));
}

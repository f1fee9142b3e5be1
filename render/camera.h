#pragma once
// Cameras: a pivot, an eye that gives only the viewing direction, a roll and a
// zoom. The device's view matrix never changes; every point is moved into
// device space on the processor by ViewTransform with the angles derived once
// per drawn scene.
#include <array>

struct CameraSlot {
    double pivotX = 0, pivotY = 0, pivotZ = 0;
    double eyeX = 0, eyeY = 0, eyeZ = 100;
    double roll = 0;
    double zoom = 1.0;
};

struct ViewAngles {
    double A = 0, B = 0, G = 0;
    double cosA = 1, sinA = 0, cosB = 1, sinB = 0, cosG = 1, sinG = 0;
};

struct CameraState {
    std::array<CameraSlot, 256> slots{};
    CameraSlot currentCamera{};
    ViewAngles angles{};
};

struct Vec3d {
    double x = 0, y = 0, z = 0;
};

void ComputeViewAngles(const CameraSlot& camera, ViewAngles& angles);

// A point in object units to device space (X, Z, Y order already applied).
Vec3d ViewTransform(const CameraSlot& camera, const ViewAngles& angles, Vec3d p);

// The rotation and zoom of ViewTransform without the pivot step (lights).
Vec3d RotateAndZoom(const CameraSlot& camera, const ViewAngles& angles, Vec3d d);

// Slow sway of eye x, eye y and roll around camera slot `scene`.
void ApplyCameraSway(const CameraState& cameras, int scene, double frameTime, CameraSlot& camera);

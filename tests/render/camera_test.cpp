#include "render/camera.h"

#include <gtest/gtest.h>

#include <cmath>

TEST(Camera, StartCameraLooksDown) {
    CameraSlot c;  // pivot 0,0,0, eye 0,0,100
    ViewAngles v;
    ComputeViewAngles(c, v);
    EXPECT_DOUBLE_EQ(v.A, 0.0);
    EXPECT_DOUBLE_EQ(v.B, M_PI);
    EXPECT_NEAR(std::fabs(v.G), M_PI, 1e-6);
}

TEST(Camera, DistanceDoesNotChangeThePictureButZoomDoes) {
    CameraSlot near{10, 20, 0, 300, -200, 150, 0.3, 1.0};
    CameraSlot far = near;
    far.eyeX = 10 + (300 - 10) * 3;
    far.eyeY = 20 + (-200 - 20) * 3;
    far.eyeZ = 150 * 3;
    ViewAngles vn, vf;
    ComputeViewAngles(near, vn);
    ComputeViewAngles(far, vf);
    const Vec3d p{1.5, -2.0, 0.75};
    const Vec3d a = ViewTransform(near, vn, p), b = ViewTransform(far, vf, p);
    EXPECT_NEAR(a.x, b.x, 1e-5);
    EXPECT_NEAR(a.y, b.y, 1e-5);
    EXPECT_NEAR(a.z, b.z, 1e-5);
    CameraSlot zoomed = near;
    zoomed.zoom = 2.0;
    const Vec3d z = ViewTransform(zoomed, vn, p);
    EXPECT_NEAR(z.x, 2 * a.x, 1e-5);
}

TEST(Camera, LevelCameraStaysUpright) {
    // Eye and pivot at the same height: B = pi/2 exactly as a double, so its
    // cosine stays positive and the twist stays near 0, not pi.
    CameraSlot c{0, 0, 0, 0, -100, 0, 0, 1.0};
    ViewAngles v;
    ComputeViewAngles(c, v);
    EXPECT_GT(v.cosB, 0.0);
    EXPECT_NEAR(v.G, 0.0, 1e-9);
    const Vec3d up = ViewTransform(c, v, Vec3d{0, 0, 1});
    // Stored as (X, Z, Y) with Y pointing down the screen: scene +z is up.
    EXPECT_LT(up.z, 0.0);
    EXPECT_NEAR(up.x, 0.0, 1e-9);
}

TEST(Camera, SwayIsAroundTheSlotOfTheScene) {
    CameraState cameras;
    cameras.slots[7] = CameraSlot{1, 2, 3, 40, 50, 60, 0.5, 2.0};
    CameraSlot current{9, 9, 9, 9, 9, 9, 9, 9};
    const double t = 12345.0;
    ApplyCameraSway(cameras, 7, t, current);
    const double deg = static_cast<float>(t * 0.017453292519943295);
    EXPECT_NEAR(current.eyeX, 40 + 30 * std::sin(deg / 120), 1e-4);
    EXPECT_NEAR(current.eyeY, 50 + 7 * std::sin(deg / 140), 1e-4);
    EXPECT_NEAR(current.roll, 0.5 + std::sin(deg * 0.01) / 23, 1e-6);
    EXPECT_EQ(current.pivotX, 9);
    EXPECT_EQ(current.eyeZ, 9);
    EXPECT_EQ(current.zoom, 9);
}

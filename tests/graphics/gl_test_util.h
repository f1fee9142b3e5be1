#pragma once
// Helpers for pixel tests on the offscreen OpenGL device. With identity
// transforms a vertex position is its clip-space position (w = 1), so quads are
// given in screen pixels of the 640 x 480 target and converted here.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "platform/graphics/gl_device.h"

namespace gltest {

inline float ScreenX(float px) { return px / 320.0f - 1.0f; }
inline float ScreenY(float py) { return 1.0f - py / 240.0f; }

inline MeshVertex Vertex(float px, float py, float z, uint32_t color, float u = 0, float v = 0) {
    return {ScreenX(px), ScreenY(py), z, 0, 0, -1, color, u, v};
}

// Two triangles, clockwise on screen, covering [x0, x1) x [y0, y1); uv 0..1.
inline std::vector<MeshVertex> Quad(float x0, float y0, float x1, float y1, float z, uint32_t color) {
    MeshVertex a = Vertex(x0, y0, z, color, 0, 0), b = Vertex(x1, y0, z, color, 1, 0);
    MeshVertex c = Vertex(x1, y1, z, color, 1, 1), d = Vertex(x0, y1, z, color, 0, 1);
    return {a, b, c, a, c, d};
}

inline std::vector<MeshVertex> FullScreen(float z, uint32_t color) { return Quad(0, 0, 640, 480, z, color); }

inline uint32_t Argb(int a, int r, int g, int b) {
    return (uint32_t(a) << 24) | (uint32_t(r) << 16) | (uint32_t(g) << 8) | uint32_t(b);
}
inline int Red(uint32_t c) { return (c >> 16) & 0xFF; }
inline int Green(uint32_t c) { return (c >> 8) & 0xFF; }
inline int Blue(uint32_t c) { return c & 0xFF; }
inline int Alpha(uint32_t c) { return c >> 24; }

class GlDeviceTest : public ::testing::Test {
protected:
    void SetUp() override {
        setenv("SDL_VIDEODRIVER", "offscreen", 1);
        std::string error;
        device = CreateOffscreenGlDevice(error);
        if (!device) GTEST_SKIP() << "no offscreen OpenGL device: " << error;
        device->Clear(gfx::CLEAR_Target | gfx::CLEAR_ZBuffer, 0, 1.0f);
        device->SetRenderState(gfx::RS_CullMode, gfx::CULL_None);
        device->SetRenderState(gfx::RS_Lighting, 0);
    }

    void Draw(const std::vector<MeshVertex>& v) {
        device->DrawTriangleList(v.data(), static_cast<int>(v.size() / 3));
    }
    uint32_t Pixel(int x, int y) {
        device->ReadRenderTarget(pixels);
        return pixels[y * 640 + x];
    }
    // A size x size texture filled from a function of (x, y) giving A8R8G8B8.
    template <class F>
    void MakeTexture(int slot, int size, F color) {
        device->CreateTexture(slot, size, gfx::USAGE_Normal);
        gfx::LockedRect r = device->LockTexture(slot);
        ASSERT_NE(r.bits, nullptr);
        for (int y = 0; y < size; ++y)
            for (int x = 0; x < size; ++x) {
                uint32_t c = color(x, y);
                uint8_t* p = r.bits + y * r.pitch + x * 4;
                p[0] = c & 0xFF, p[1] = (c >> 8) & 0xFF, p[2] = (c >> 16) & 0xFF, p[3] = c >> 24;
            }
        device->UnlockTexture(slot);
    }

    std::unique_ptr<GraphicsDevice> device;
    std::vector<uint32_t> pixels;
};

// Channel-wise comparison within a tolerance (rounding of the target).
inline ::testing::AssertionResult Near(uint32_t actual, int r, int g, int b, int tolerance = 1) {
    if (std::abs(Red(actual) - r) <= tolerance && std::abs(Green(actual) - g) <= tolerance &&
        std::abs(Blue(actual) - b) <= tolerance)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "got (" << Red(actual) << ", " << Green(actual) << ", " << Blue(actual)
                                         << "), expected (" << r << ", " << g << ", " << b << ")";
}

}  // namespace gltest

#pragma once
// Images drawn over the window after the frame is presented and before the
// swap (GlDeviceOptions::beforeSwap): the tools' text overlay and texture view.
// It leaves the GL state the graphics device relies on as it found it.
#include <cstdint>
#include <memory>

struct GlOverlay;

std::unique_ptr<GlOverlay, void (*)(GlOverlay*)> CreateGlOverlay();

struct OverlayRect {
    int x = 0, y = 0, width = 0, height = 0;  // window pixels, y from the top
};

// Draws width x height A8R8G8B8 words (row 0 the top row) into `to` on a
// window of windowWidth x windowHeight, point sampled, blended by alpha.
void DrawOverlayImage(GlOverlay& overlay, int windowWidth, int windowHeight, const uint32_t* argb, int width,
                      int height, const OverlayRect& to);

// Clears the whole window to black.
void ClearOverlayWindow();

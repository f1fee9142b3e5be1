#pragma once
// The graphics device on OpenGL 3.3 (through libepoxy) on an SDL2 GL context.
// It draws into its own 640 x 480 target (RGBA8 colour, 16-bit depth; tools
// may resize it) whose row 0 is the image top, and Present stretches that
// target onto the window.
#include <functional>
#include <memory>
#include <string>

#include "platform/graphics_device.h"

struct SDL_Window;

struct GlDeviceOptions {
    // Draw everything with the general program, whose states are all uniforms,
    // instead of programs specialised to the states. Slow on software
    // rasterisers; it is the reference the specialised programs are tested against.
    bool generalProgram = false;
    // Present keeps the target's shape with black bars instead of stretching
    // it over the whole window (the player's window always has its shape).
    bool keepAspect = false;
    // Called by Present after the frame is on the window and before the swap,
    // with the window's framebuffer bound and its size: a tool's overlay.
    std::function<void(int width, int height)> beforeSwap;
};

// Sets the SDL GL attributes the device asks for. Call before creating an
// SDL_WINDOW_OPENGL window for CreateGlDevice (the factories call it too).
void SetGlDeviceAttributes();

// Creates the device on an existing SDL_WINDOW_OPENGL window; the window stays
// the caller's. On failure returns nullptr and sets error.
std::unique_ptr<GraphicsDevice> CreateGlDevice(SDL_Window* window, std::string& error,
                                               const GlDeviceOptions& options = {});

// Creates the device on a hidden 640 x 480 window of its own, for tools and
// tests. Starts SDL video with the offscreen driver (EGL, no display needed;
// on Windows, the system's driver) unless SDL video is already running. On failure returns nullptr and sets error.
std::unique_ptr<GraphicsDevice> CreateOffscreenGlDevice(std::string& error, const GlDeviceOptions& options = {});

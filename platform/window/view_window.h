#pragma once
// The preview window of the authoring tools: a resizable SDL window with an
// OpenGL graphics device, its title, and its keys mapped to view commands.
#include <cstdint>
#include <memory>
#include <string>

#include "platform/graphics/gl_device.h"

struct SDL_Window;

enum class ViewCommand {
    None, Quit, NextScene, PreviousScene, NextCamera, Pause, Back, Forward, ToggleTextures, NextSlot, PreviousSlot,
    Overlay, Reload, Screenshot,
};

struct ViewInput {
    ViewCommand command = ViewCommand::None;
    bool shift = false;
};

struct ViewWindow {
    SDL_Window* window = nullptr;
    bool ownsVideo = false;
    ~ViewWindow();
};

// Starts SDL video (the display's driver) and opens a resizable window.
std::unique_ptr<ViewWindow> OpenViewWindow(const std::string& title, int width, int height, std::string& error);
std::unique_ptr<GraphicsDevice> CreateViewDevice(ViewWindow& window, const GlDeviceOptions& options,
                                                 std::string& error);
void SetViewTitle(ViewWindow& window, const std::string& title);
// The drawable size in pixels.
void ViewWindowSize(ViewWindow& window, int& width, int& height);
// The next input, if any: keys, and closing the window (Quit).
bool PollViewInput(ViewWindow& window, ViewInput& input);
uint64_t ViewMilliseconds();
void ViewSleep(int milliseconds);

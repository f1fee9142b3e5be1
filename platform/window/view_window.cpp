/*
 * Opens the authoring tools' preview window. OpenViewWindow starts SDL video only when nothing
 * else has, and then marks the window as owning it, so the destructor shuts video down only in
 * that case. CreateViewDevice builds the OpenGL device on the window, and PollViewInput turns key
 * presses and close requests into ViewCommand values.
 */
#include "platform/window/view_window.h"

#include <SDL.h>

ViewWindow::~ViewWindow() {
    if (window) SDL_DestroyWindow(window);
    // Video started by someone else is left running.
    if (ownsVideo) SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

std::unique_ptr<ViewWindow> OpenViewWindow(const std::string& title, int width, int height, std::string& error) {
    auto view = std::make_unique<ViewWindow>();
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    if (!SDL_WasInit(SDL_INIT_VIDEO)) {
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
            error = std::string("cannot start video: ") + SDL_GetError();
            return nullptr;
        }
        view->ownsVideo = true;
    }
    SetGlDeviceAttributes();
    view->window = SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED, width, height,
                                    SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE);
    if (!view->window) {
        error = std::string("cannot open a window: ") + SDL_GetError();
        // Returning null destroys the half-built view, whose destructor stops any video this call
        // started.
        return nullptr;
    }
    return view;
}

std::unique_ptr<GraphicsDevice> CreateViewDevice(ViewWindow& window, const GlDeviceOptions& options,
                                                 std::string& error) {
    return CreateGlDevice(window.window, error, options);
}

void SetViewTitle(ViewWindow& window, const std::string& title) { SDL_SetWindowTitle(window.window, title.c_str()); }

void ViewWindowSize(ViewWindow& window, int& width, int& height) {
    // The drawable size is in pixels and can exceed the window size on high-density displays.
    SDL_GL_GetDrawableSize(window.window, &width, &height);
}

namespace {

ViewCommand CommandForKey(SDL_Keycode key) {
    switch (key) {
    case SDLK_ESCAPE: return ViewCommand::Quit;
    case SDLK_PAGEUP: return ViewCommand::NextScene;
    case SDLK_PAGEDOWN: return ViewCommand::PreviousScene;
    case SDLK_c: return ViewCommand::NextCamera;
    case SDLK_SPACE: return ViewCommand::Pause;
    case SDLK_LEFT: return ViewCommand::Back;
    case SDLK_RIGHT: return ViewCommand::Forward;
    case SDLK_t: return ViewCommand::ToggleTextures;
    case SDLK_UP: return ViewCommand::NextSlot;
    case SDLK_DOWN: return ViewCommand::PreviousSlot;
    case SDLK_F1: return ViewCommand::Overlay;
    case SDLK_F5: return ViewCommand::Reload;
    case SDLK_F12: return ViewCommand::Screenshot;
    default: return ViewCommand::None;
    }
}

}  // namespace

// Events are consumed until the first one that maps to a command, and everything before it is
// dropped. A close gives Quit with shift unset.
bool PollViewInput(ViewWindow& window, ViewInput& input) {
    SDL_Event event;
    while (SDL_PollEvent(&event)) {
        if (event.type == SDL_QUIT ||
            (event.type == SDL_WINDOWEVENT && event.window.event == SDL_WINDOWEVENT_CLOSE)) {
            input = {ViewCommand::Quit, false};
            return true;
        }
        if (event.type != SDL_KEYDOWN) continue;
        const ViewCommand command = CommandForKey(event.key.keysym.sym);
        if (command == ViewCommand::None) continue;
        // Either Shift key sets the flag.
        input = {command, (event.key.keysym.mod & KMOD_SHIFT) != 0};
        return true;
    }
    return false;
}

// The ticks are 64-bit, so the count does not wrap.
uint64_t ViewMilliseconds() { return SDL_GetTicks64(); }

void ViewSleep(int milliseconds) { SDL_Delay(static_cast<Uint32>(milliseconds)); }

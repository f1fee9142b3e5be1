/*
 * Runs the player window on SDL: video start-up and shutdown, one hidden borderless OpenGL window,
 * its placement and icon, and the translation of SDL events into WindowMessage values. A left
 * press records the window position and the global mouse position in PlatformWindow. Later motion
 * with the button held moves the window by the mouse's offset, and the left release clears the
 * drag. PeekWindowMessage consumes events, while QuitWaiting only peeks at the queue, so a long
 * task can stop without stealing input.
 */
#include "platform/window/sdl_window.h"

#include <SDL.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <cstdio>

namespace {

// Only the keys the player reacts to get their own code; every other key becomes Other.
KeyCode KeyOf(SDL_Keycode key) {
    switch (key) {
        case SDLK_TAB: return KeyCode::Tab;
        case SDLK_ESCAPE: return KeyCode::Escape;
        case SDLK_SPACE: return KeyCode::Space;
        case SDLK_LEFT: return KeyCode::Left;
        case SDLK_UP: return KeyCode::Up;
        case SDLK_RIGHT: return KeyCode::Right;
        case SDLK_DOWN: return KeyCode::Down;
        default: return KeyCode::Other;
    }
}

// Plus, equals and keypad plus all raise the volume, so ordinary keys can stand in for media keys.
MediaKey MediaKeyOf(SDL_Keycode key) {
    switch (key) {
        case SDLK_AUDIOPLAY: return MediaKey::PlayPause;
        case SDLK_AUDIONEXT: return MediaKey::Next;
        case SDLK_AUDIOPREV: return MediaKey::Previous;
        case SDLK_AUDIOSTOP: return MediaKey::Stop;
        case SDLK_VOLUMEUP:
        case SDLK_PLUS:
        case SDLK_EQUALS:  // + without Shift on most layouts
        case SDLK_KP_PLUS: return MediaKey::VolumeUp;
        case SDLK_VOLUMEDOWN:
        case SDLK_MINUS:
        case SDLK_KP_MINUS: return MediaKey::VolumeDown;
        case SDLK_AUDIOMUTE:
        case SDLK_MUTE: return MediaKey::Mute;
        default: return MediaKey::None;
    }
}

// The press's place on the screen is taken from the event, not from the mouse
// as it is now: a busy player may see the press after the mouse has moved on,
// and that movement belongs to the drag.
void StartDrag(PlatformWindow& w, int pressX, int pressY) {
    w.dragging = true;
    SDL_GetWindowPosition(w.window, &w.dragWindowX, &w.dragWindowY);
    w.dragMouseX = w.dragWindowX + pressX;
    w.dragMouseY = w.dragWindowY + pressY;
}

// Moves the window with the mouse while the left button is held; true when it moved.
bool FollowDrag(PlatformWindow& w) {
    // The window keeps the offset it had from the mouse at the press. Pressed with the window at
    // (100, 50) and the mouse at (110, 55), a mouse at (130, 60) moves the window to (120, 55).
    int mx, my, wx, wy;
    SDL_GetGlobalMouseState(&mx, &my);
    SDL_GetWindowPosition(w.window, &wx, &wy);
    const int nx = w.dragWindowX + mx - w.dragMouseX, ny = w.dragWindowY + my - w.dragMouseY;
    // An unchanged position returns false, so the motion falls through to an ordinary MouseMove.
    if (nx == wx && ny == wy) return false;
    SDL_SetWindowPosition(w.window, nx, ny);
    return true;
}

bool Translate(PlatformWindow& w, const SDL_Event& e, WindowMessage& m) {
    switch (e.type) {
        case SDL_QUIT: m.type = MessageType::Close; return true;
        case SDL_WINDOWEVENT:
            if (e.window.event == SDL_WINDOWEVENT_FOCUS_GAINED || e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) {
                m.type = MessageType::Activate;
                m.active = e.window.event == SDL_WINDOWEVENT_FOCUS_GAINED;
                return true;
            }
            if (e.window.event == SDL_WINDOWEVENT_EXPOSED) {
                m.type = MessageType::Expose;
                return true;
            }
            if (e.window.event == SDL_WINDOWEVENT_CLOSE) {
                m.type = MessageType::Close;
                return true;
            }
            return false;
        case SDL_KEYDOWN:
            // The key is translated for media keys too, so a Media message still carries its
            // KeyCode.
            m.media = MediaKeyOf(e.key.keysym.sym);
            m.type = m.media == MediaKey::None ? MessageType::KeyDown : MessageType::Media;
            m.key = KeyOf(e.key.keysym.sym);
            return true;
        case SDL_MOUSEWHEEL:
            m.type = MessageType::Wheel;
            // A flipped wheel is negated so its sign matches an unflipped one. Events with no
            // vertical movement, such as sideways scrolling, give no message.
            m.wheel = e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -e.wheel.y : e.wheel.y;
            return m.wheel != 0;
        case SDL_MOUSEMOTION:
            // A drag motion that moves the window becomes Moving, without coordinates. Any other
            // motion, including a drag that did not move the window, reports the mouse position in
            // the window.
            if (w.dragging && (e.motion.state & SDL_BUTTON_LMASK) && FollowDrag(w)) {
                m.type = MessageType::Moving;
                return true;
            }
            m.type = MessageType::MouseMove;
            m.x = e.motion.x;
            m.y = e.motion.y;
            return true;
        case SDL_MOUSEBUTTONDOWN: {
            m.x = e.button.x;
            m.y = e.button.y;
            // Clicks count up while they come in quick succession: every second one closes
            // a double click, and a third starts over, as the desktop's double clicks do.
            const bool secondOfDouble = e.button.clicks >= 2 && e.button.clicks % 2 == 0;
            if (e.button.button == SDL_BUTTON_LEFT) {
                if (secondOfDouble) {
                    m.type = MessageType::LButtonDblClk;
                    return true;
                }
                // Only a single left press starts a drag; the second click of a double click does
                // not.
                StartDrag(w, e.button.x, e.button.y);
                m.type = MessageType::LButtonDown;
                return true;
            }
            if (e.button.button == SDL_BUTTON_RIGHT) {
                m.type = secondOfDouble ? MessageType::RButtonDblClk : MessageType::RButtonDown;
                return true;
            }
            return false;
        }
        case SDL_MOUSEBUTTONUP:
            // Releases of other buttons are dropped; the left release ends any drag.
            if (e.button.button != SDL_BUTTON_LEFT) return false;
            w.dragging = false;
            m.type = MessageType::LButtonUp;
            m.x = e.button.x;
            m.y = e.button.y;
            return true;
        default: return false;
    }
}

}  // namespace

bool TranslateEvent(PlatformWindow& window, const SDL_Event& event, WindowMessage& message) {
    return Translate(window, event, message);
}

bool InitVideo(std::string& message) {
    // A click on an unfocused window also reaches the player, instead of only focusing it.
    SDL_SetHint(SDL_HINT_MOUSE_FOCUS_CLICKTHROUGH, "1");
    // SIGTERM, SIGINT and SIGHUP are the player's own (quit_signals.h).
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    // Leaves the compositor running while the window is shown.
    SDL_SetHint(SDL_HINT_VIDEO_X11_NET_WM_BYPASS_COMPOSITOR, "0");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_TIMER) != 0) {
        message = SDL_GetError();
        return false;
    }
    return true;
}

void ShutdownVideo() { SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_TIMER); }

bool CreatePlayerWindow(PlatformWindow& w, std::string& message) {
    // The window starts hidden, 1 x 1 at the origin; PlaceWindow later gives it its real size,
    // place and visibility.
    w.window = SDL_CreateWindow("Tessaravine", 0, 0, 1, 1,
                                SDL_WINDOW_BORDERLESS | SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
    if (!w.window) {
        message = SDL_GetError();
        return false;
    }
    return true;
}

void DestroyPlayerWindow(PlatformWindow& w) {
    if (w.window) SDL_DestroyWindow(w.window);
    w.window = nullptr;
}

void SetPlayerWindowTitle(PlatformWindow& w, const std::string& title) {
    if (w.window) SDL_SetWindowTitle(w.window, title.c_str());
}

void SetWindowIcon(PlatformWindow& w, const std::vector<uint8_t>& rgba, int size) {
    // The pixel data must match the size exactly: a 32 x 32 icon needs 4096 bytes, and anything
    // else leaves the icon unchanged.
    if (size <= 0 || rgba.size() != static_cast<size_t>(size) * size * 4) return;
    SDL_Surface* icon = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<uint8_t*>(rgba.data()), size, size, 32, size * 4,
                                                           SDL_PIXELFORMAT_RGBA32);
    if (!icon) return;
    SDL_SetWindowIcon(w.window, icon);  // copies the pixels
    SDL_FreeSurface(icon);
}

void PlaceWindow(PlatformWindow& w, int x, int y, int width, int height, bool show) {
    // A window cannot be empty: the first step of the progress bar is one pixel wide.
    SDL_SetWindowSize(w.window, width < 1 ? 1 : width, height < 1 ? 1 : height);
    SDL_SetWindowPosition(w.window, x, y);
    if (show) {
        SDL_ShowWindow(w.window);
        // Raising right after showing brings the newly shown window to the front.
        SDL_RaiseWindow(w.window);
    }
}

void ShowPlayerWindow(PlatformWindow& w) { SDL_ShowWindow(w.window); }

void FocusPlayerWindow(PlatformWindow& w) {
    SDL_RaiseWindow(w.window);
    SDL_SetWindowInputFocus(w.window);
}

void GetWindowSize(const PlatformWindow& w, int& width, int& height) { SDL_GetWindowSize(w.window, &width, &height); }

bool IsForegroundWindow(const PlatformWindow& w) {
    return (SDL_GetWindowFlags(w.window) & SDL_WINDOW_INPUT_FOCUS) != 0;
}

ScreenArea FullScreenArea() {
    // Usable bounds leave out task bars. When even the full bounds fail, 640 x 480 remains. Only
    // display 0 is asked.
    SDL_Rect r{0, 0, 640, 480};
    if (SDL_GetDisplayUsableBounds(0, &r) != 0) SDL_GetDisplayBounds(0, &r);
    return {r.w, r.h};
}

bool PeekWindowMessage(PlatformWindow& w, WindowMessage& m) {
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        // The message is reset for each event, so fields from an ignored event never carry over.
        // Ignored events are consumed, and the loop goes on to the next one.
        m = WindowMessage{};
        if (TranslateEvent(w, e, m)) return true;
    }
    return false;
}

namespace {

// Every queued event of one type, in order, left in the queue: the buffer grows
// until the queue's events of that type all fit.
std::vector<SDL_Event> QueuedEvents(SDL_EventType type) {
    // Fewer events than slots means all of them were caught. A full buffer may have missed some,
    // so it doubles: 100 key events fill 64 slots, then fit in 128. An error count of -1 gives an
    // empty list.
    std::vector<SDL_Event> events(64);
    for (;;) {
        const int count = SDL_PeepEvents(events.data(), static_cast<int>(events.size()), SDL_PEEKEVENT, type, type);
        if (count < static_cast<int>(events.size())) {
            events.resize(static_cast<size_t>(std::max(count, 0)));
            return events;
        }
        events.resize(events.size() * 2);
    }
}

}  // namespace

// Pumps first so pending system input reaches the queue. Escape and close are found by peeking, so
// the player's own loop still receives them later.
bool QuitWaiting(PlatformWindow&) {
    // Looked for by type: however much mouse motion and other input is queued
    // ahead of it, a quit request is seen.
    SDL_PumpEvents();
    if (SDL_HasEvent(SDL_QUIT)) return true;
    for (const SDL_Event& e : QueuedEvents(SDL_KEYDOWN))
        if (e.key.keysym.sym == SDLK_ESCAPE) return true;
    for (const SDL_Event& e : QueuedEvents(SDL_WINDOWEVENT))
        if (e.window.event == SDL_WINDOWEVENT_CLOSE) return true;
    return false;
}

// Milliseconds since SDL started, held in 32 bits, so the count wraps after about 49 days.
uint32_t TickCount() { return SDL_GetTicks(); }

void SleepMilliseconds(int ms) { SDL_Delay(static_cast<Uint32>(ms)); }

void ShowMessage(const std::string& caption, const std::string& text, bool error) {
    std::fprintf(stderr, "%s: %s\n", caption.c_str(), text.c_str());
    const char* driver = SDL_GetCurrentVideoDriver();
    // On an offscreen or dummy driver, or with no driver at all, the box would show nowhere, so
    // only stderr gets the text.
    if (driver && std::string(driver) != "offscreen" && std::string(driver) != "dummy")
        SDL_ShowSimpleMessageBox(error ? SDL_MESSAGEBOX_ERROR : SDL_MESSAGEBOX_INFORMATION, caption.c_str(),
                                 text.c_str(), nullptr);
}


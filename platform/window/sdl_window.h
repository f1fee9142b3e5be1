#pragma once
// The player window on SDL: a borderless window titled "Tessaravine", its
// messages, our own drag loop (a borderless window has no caption to drag by),
// the clock, sleeping, message boxes and the executable's directory.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/exe_directory.h"
#include "platform/window/window_message.h"

struct SDL_Window;
union SDL_Event;

struct PlatformWindow {
    SDL_Window* window = nullptr;
    bool dragging = false;
    int dragMouseX = 0, dragMouseY = 0;    // global mouse position at the press
    int dragWindowX = 0, dragWindowY = 0;  // window position at the press
};

struct ScreenArea {
    int width = 0, height = 0;  // the usable full-screen area
};

// Initialises SDL video; `message` tells why when it fails.
bool InitVideo(std::string& message);
void ShutdownVideo();

// Creates the hidden borderless player window, ready for an OpenGL context.
bool CreatePlayerWindow(PlatformWindow& window, std::string& message);
void DestroyPlayerWindow(PlatformWindow& window);
// The window's icon (the desktop shows it in the task bar and Alt+Tab): `size` x
// `size` RGBA pixels, row 0 at the top.
void SetWindowIcon(PlatformWindow& window, const std::vector<uint8_t>& rgba, int size);
void SetPlayerWindowTitle(PlatformWindow& window, const std::string& title);

void PlaceWindow(PlatformWindow& window, int x, int y, int width, int height, bool show);
void ShowPlayerWindow(PlatformWindow& window);
void FocusPlayerWindow(PlatformWindow& window);
void GetWindowSize(const PlatformWindow& window, int& width, int& height);
bool IsForegroundWindow(const PlatformWindow& window);
ScreenArea FullScreenArea();

// Takes the next waiting message, if any. Drags move the window and produce
// Moving messages.
bool PeekWindowMessage(PlatformWindow& window, WindowMessage& message);

// True when Esc or a close is waiting among the window's messages; looks without
// taking any, for a long task (the texture build) to stop early.
bool QuitWaiting(PlatformWindow& window);

// Turns one SDL event into a window message; false for events the window ignores.
bool TranslateEvent(PlatformWindow& window, const SDL_Event& event, WindowMessage& message);

uint32_t TickCount();
void SleepMilliseconds(int ms);

// A message box (when a display is available) and the same text on stderr.
void ShowMessage(const std::string& caption, const std::string& text, bool error);

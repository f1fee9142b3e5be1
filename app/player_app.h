#pragma once
// The running player: its tables, its window, its device and its music, the
// start-up sequence, the window's message handling and the message loop.
#include <memory>
#include <string>

#include "app/desktop_control.h"
#include "app/frame_pacing.h"
#include "app/music_port.h"
#include "app/player_options.h"
#include "app/player_window.h"
#include "app/track_table.h"
#include "platform/desktop/mpris.h"
#include "platform/graphics_device.h"
#include "platform/window/player_cursors.h"
#include "platform/window/sdl_window.h"
#include "render/engine_state.h"
#include "render/frame.h"

struct PlayerApp {
    std::string exeDirectory;
    std::string moduleExtension;
    EngineState engine;
    TrackTable tracks;
    PlaybackState playback;
    PlayerWindowState window;
    int renderEnabled = 1;
    bool quit = false;
    bool redrawPending = false;     // draw once even in the background (expose, track change)
    unsigned drawnSelections = 0;   // PlaybackState::selections when the last frame was drawn
    int drawnScene = -1;            // currentScene of the last frame drawn
    std::string packPath;
    PlatformWindow platformWindow;
    PlayerCursors cursors{};
    std::unique_ptr<GraphicsDevice> device;
    std::unique_ptr<MusicPort> music;
    PlayerOptions options;
    FramePacing pacing;
    DesktopState desktop;
    MprisServerPtr mpris;  // null without a session bus
    bool hadSessionBus = false;  // the bus was there at start: reconnect when it comes back
    int64_t busRetryAt = 0;      // MonotonicMicroseconds of the next reconnection attempt
};

PlayerContext MakePlayerContext(PlayerApp& app);
FrameHooks MakeFrameHooks(PlayerApp& app);

// Runs one message as the player window's procedure does.
void HandleWindowMessage(PlayerApp& app, const WindowMessage& message);
// A request from the desktop (MPRIS), carried out on the loop.
void HandleMprisCommand(PlayerApp& app, MprisCommand command);
// Ends the player as Esc does (MPRIS Quit, SIGTERM, SIGINT).
void QuitAsEscape(PlayerApp& app);

// The remembered volume and mute, read and given to the music; not needed to play.
void StartDesktop(PlayerApp& app);
// Texture builds upload to the device, share the random state and render scenes
// for "RenderScene" through the frame.
void AttachTextureBuild(PlayerApp& app);

// Start-up in its order; returns the process exit code to use when it fails
// (0 with `quit` set: another player was raised instead; 0 alone: the loop may run).
int StartPlayer(PlayerApp& app);
// One turn of the message loop: the bus, every waiting window message, then a
// frame when one is due (in the background only when the picture changed). In
// the background the turn first waits up to 300 ms for the bus.
void RunLoopTurn(PlayerApp& app, const FrameHooks& hooks);
// The message loop until Esc; returns the exit code.
int RunMessageLoop(PlayerApp& app);
void ShutdownPlayer(PlayerApp& app);

// The full program: start-up, loop, shutdown.
int RunPlayer(const std::string& moduleExtension, const PlayerOptions& options = {});

#pragma once
// The player window's behaviour: the hover update that moves the playlist bar
// and the transport marker under the mouse, the click action read from where
// those objects stand, and the keys.
#include <string>

#include "app/music_port.h"
#include "platform/window/window_message.h"
#include "app/track_table.h"
#include "geometry/scene.h"
#include "render/camera.h"

struct PlayerWindowState {
    int mouseX = 0, mouseY = 0;  // last mouse position in client coordinates
    int movedFlag = 0;           // 1 once the window was dragged since the last press
    int markerX = 0;             // smoothed horizontal position of the transport marker
};

// Everything a player action may read or change.
struct PlayerContext {
    SceneTable& scenes;
    CameraState& cameras;
    PlaybackState& playback;
    MusicPort& music;
    const TrackTable& tracks;
    const std::string& exeDirectory;
    PlayerWindowState& window;
    int& renderEnabled;
};

struct TransportZone {
    int low, high;  // exclusive bounds of rx
    int targetX;
};
constexpr TransportZone kPlaylistZone{-195, -171, -183};
constexpr TransportZone kPreviousZone{-170, -146, -158};
constexpr TransportZone kPauseZone{-147, -123, -135};
constexpr TransportZone kNextZone{-124, -100, -112};
constexpr int kBandLow = 155, kBandHigh = 178;  // exclusive bounds of ry
constexpr int kPlaylistBar = 20;                 // object of the playlist scene
constexpr int kTransportMarker = 4;              // object of the player scene

// width and height: the player window's size on screen.
void UpdateHover(PlayerWindowState& window, SceneTable& scenes, CameraState& cameras, int width, int height);

// clickX: the press position's x as a signed 16-bit value.
void ClickAction(PlayerContext& ctx, int clickX);

void ToggleScene(SceneTable& scenes);

using PlayerKey = KeyCode;

// Returns true when the key ends the program (Esc).
bool HandleKey(PlayerContext& ctx, PlayerKey key);

// Deactivation hides the marker and stops rendering; activation resumes it.
void HandleActivate(PlayerContext& ctx, bool active);

#pragma once
// The player as a desktop program: the transport that media keys and MPRIS ask
// for, always through the track table's own operations (so the `paused` rules
// hold for them too), the volume, and the values MPRIS publishes.
#include <cstdint>
#include <string>

#include "app/player_window.h"
#include "platform/desktop/mpris.h"

struct DesktopState {
    double volume = 1.0;            // output gain, 0..1
    double unmutedVolume = -1.0;    // the volume before Mute, while muted
    bool stopRequested = false;     // after Stop, until Play or a track change
    MusicHandle stoppedChannel = 0; // the module Stop rewound
    std::string settingsPath;       // empty: the volume is not remembered
    bool settingsWarned = false;    // the one line about an unwritable file is out
};

enum class DesktopAction { Next, Previous, Play, Pause, PlayPause, Stop, VolumeUp, VolumeDown, Mute };

constexpr double kVolumeStep = 0.05;

void RunDesktopAction(PlayerContext& ctx, DesktopState& desktop, DesktopAction action);

// Sets the output gain (clamped to 0..1) and remembers it in the settings file.
void ChangeVolume(PlayerContext& ctx, DesktopState& desktop, double volume);

// Moves the current module to `positionUs`; at or past its end the next track
// starts instead and the result is false.
bool SeekTrack(PlayerContext& ctx, DesktopState& desktop, int64_t positionUs);
int64_t TrackPositionUs(PlayerContext& ctx);

// "Stopped" shows only while the module Stop rewound is still loaded and not playing.
bool ShowsStopped(const DesktopState& desktop, const PlaybackState& playback, int active);
// Called once per turn of the loop: once the module plays again (Space, a click),
// Stop is over, so a later pause reads Paused.
void NoteModuleState(DesktopState& desktop, int active);

std::string TrackObjectPath(int track);
// active: IsActive of the current module.
MprisStatus MakeMprisStatus(const PlaybackState& playback, int active, bool stopped, double durationSeconds,
                            double volume);

#pragma once
// The player as a desktop program: the transport that media keys and MPRIS ask
// for, always through the track table's own operations (so the `paused` rules
// hold for them too), the volume, and the values MPRIS publishes.
#include <climits>
#include <cstdint>
#include <string>

#include "app/player_window.h"
#include "platform/desktop/mpris.h"

// What happens when a module ends: the next of the order (and after the last, the
// first again), the same track again, or a stop after the last.
enum class LoopMode { Playlist, Track, None };

struct DesktopState {
    LoopMode loop = LoopMode::Playlist;
    bool shuffle = false;
    double volume = 1.0;            // the level, 0..1; kept while muted
    bool muted = false;             // the output is silent; the level comes back on unmute
    bool stopRequested = false;     // after Stop, until Play or a track change
    MusicHandle stoppedChannel = 0; // the module Stop rewound
    std::string settingsPath;       // empty: the volume is not remembered
    bool settingsWarned = false;    // the one line about an unwritable file is out
    bool settingsDirty = false;     // the level or mute changed since the last write
    int64_t settingsWrittenAt = INT64_MIN;  // microseconds, for at most one write a second
    bool nothingPlayable = false;   // no module loads: the player waits on the playlist
    unsigned waitingSince = 0;      // PlaybackState::selections when the wait began
    bool nothingPlayableTold = false;
};

enum class DesktopAction { Next, Previous, Play, Pause, PlayPause, Stop, VolumeUp, VolumeDown, Mute };

// The volume keys step by 2 dB down to -40 dB, then to silence.
constexpr double kVolumeStepDb = 2.0;
constexpr double kVolumeFloorDb = -40.0;
// `steps` volume-key presses from `volume` (up: positive).
double StepVolume(double volume, int steps);

void RunDesktopAction(PlayerContext& ctx, DesktopState& desktop, DesktopAction action);

// Sets the level (clamped to 0..1), which also ends a mute; the settings file
// follows (SaveSettingsWhenDue).
void ChangeVolume(PlayerContext& ctx, DesktopState& desktop, double volume);
// The level the output plays at: 0 while muted.
double OutputVolume(const DesktopState& desktop);
// Writes the settings when they changed and the last write is a second old, or
// at once with `atExit`.
void SaveSettingsWhenDue(DesktopState& desktop, int64_t nowUs, bool atExit);

// Moves the current module to `positionUs`; at or past its end the next track
// starts instead and the result is false.
bool SeekTrack(PlayerContext& ctx, DesktopState& desktop, int64_t positionUs);
int64_t TrackPositionUs(PlayerContext& ctx);

// Called once per turn of the loop: when the module has ended, the next one that
// loads plays. When none of the twelve loads the player shows the playlist, says
// so once, and waits until a track is chosen (a key, a click, the bus).
void AdvanceAtModuleEnd(PlayerContext& ctx, DesktopState& desktop);

// "Stopped" shows while nothing can be played, and otherwise only while the module Stop rewound is still loaded and not playing.
bool ShowsStopped(const DesktopState& desktop, const PlaybackState& playback, int active);
// Called once per turn of the loop: once the module plays again (Space, a click),
// Stop is over, so a later pause reads Paused.
void NoteModuleState(DesktopState& desktop, int active);

std::string TrackObjectPath(int track);
// file:// address of the track's cover art (art/track-N.png beside the program);
// empty when the picture is not there.
std::string TrackArtUrl(const std::string& exeDirectory, int track);

// MPRIS LoopStatus: "Playlist", "Track" or "None"; false for any other name.
const char* LoopStatusName(LoopMode mode);
bool SetLoopStatus(DesktopState& desktop, const std::string& name);
// MPRIS Shuffle: a new random order of the twelve, or the table's own order.
void SetShuffle(PlayerContext& ctx, DesktopState& desktop, bool shuffle, unsigned seed);
// active: IsActive of the current module.
// The title, album and artist are the table's (the disk's).
MprisStatus MakeMprisStatus(const PlaybackState& playback, const TrackTable& tracks, int active, bool stopped,
                            double durationSeconds, double volume);

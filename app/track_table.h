#pragma once
// The tracks (our twelve, or a disk's one to twelve), each tied to the scene (and
// camera slot) the player scene shows while it plays, and the transport operations
// on them.
#include <cstdint>
#include <string>
#include <vector>

#include "app/music_port.h"
#include "assets/music/track_titles.h"
#include "geometry/scene.h"


constexpr int kPlayerScene = 25;
constexpr int kPlaylistScene = 21;
constexpr int kTrackTextureBase = 73;

struct TrackEntry {
    std::string modulePath;  // relative to the executable's directory
    int16_t trackScene = 0;
    std::string title;
};

struct TrackTable {
    std::string diskName = "Tessaravine";
    std::string artist = "Tessaravine";
    std::vector<TrackEntry> entries;

    TrackEntry& operator[](size_t i) { return entries[i]; }
    const TrackEntry& operator[](size_t i) const { return entries[i]; }
    int size() const { return static_cast<int>(entries.size()); }
    auto begin() { return entries.begin(); }
    auto end() { return entries.end(); }
    auto begin() const { return entries.begin(); }
    auto end() const { return entries.end(); }
};

struct PlaybackState {
    int currentTrack = 0;
    MusicHandle currentChannel = 0;
    int paused = 0;  // 1 while the current module is paused; a track change clears it
    unsigned selections = 0;  // counts SelectTrack calls, so a caller can see that one happened
    // The order NextTrack and PreviousTrack step through: 0..count-1, or shuffled.
    std::vector<int> order{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11};
};

// The table's own order of `count` tracks.
void ResetOrder(PlaybackState& playback, int count);
// A random order of the tracks of the order (shuffle), or the table's own order.
void ShuffleOrder(PlaybackState& playback, bool shuffled, unsigned seed);
// True when the current track is the last of the order (the one before the wrap).
bool AtEndOfOrder(const PlaybackState& playback);

// "music/<title><extension>" for the twelve titles, with their scenes.
TrackTable MakeTrackTable(const std::string& extension);
// The disk's track list `tracks.txt` in `exeDirectory` when there is one, else
// MakeTrackTable(extension). False with `error` (naming the file, line and
// column) when the list is there but cannot be used.
bool LoadTrackTable(const std::string& exeDirectory, const std::string& extension, TrackTable& tracks,
                    std::string& error);

void AddReverb(MusicPort& music, MusicHandle channel);
void SelectTrack(int n, const TrackTable& tracks, const std::string& exeDirectory, MusicPort& music,
                 PlaybackState& playback, SceneTable& scenes);
void NextTrack(const TrackTable& tracks, const std::string& exeDirectory, MusicPort& music, PlaybackState& playback,
               SceneTable& scenes);
void PreviousTrack(const TrackTable& tracks, const std::string& exeDirectory, MusicPort& music,
                   PlaybackState& playback, SceneTable& scenes);
// After a module ended: the next track that loads, trying each track once.
// False when none loads (the last one tried stays current, with channel 0).
bool NextPlayableTrack(const TrackTable& tracks, const std::string& exeDirectory, MusicPort& music,
                       PlaybackState& playback, SceneTable& scenes);
void TogglePause(MusicPort& music, PlaybackState& playback);

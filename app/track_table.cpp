#include "app/track_table.h"

#include <algorithm>
#include <numeric>
#include <random>

#include "assets/music/track_titles.h"

namespace {
constexpr int16_t kTrackScenes[kTrackCount] = {16, 17, 7, 13, 8, 14, 5, 20, 6, 24, 0, 1};

int PlaceInOrder(const PlaybackState& playback) {
    const auto& o = playback.order;
    const auto it = std::find(o.begin(), o.end(), playback.currentTrack);
    return it == o.end() ? 0 : static_cast<int>(it - o.begin());
}

// The track `step` places away from the current one in the order, wrapping around.
int StepInOrder(const PlaybackState& playback, int step) {
    const int place = (PlaceInOrder(playback) + step + kTrackCount) % kTrackCount;
    return playback.order[place];
}
}

TrackTable MakeTrackTable(const std::string& extension) {
    TrackTable tracks;
    for (int i = 0; i < kTrackCount; ++i) {
        tracks[i].modulePath = std::string("music/") + kTrackTitles[i] + extension;
        tracks[i].trackScene = kTrackScenes[i];
    }
    return tracks;
}

void AddReverb(MusicPort& music, MusicHandle channel) { music.SetReverb(channel, ReverbParameters{}); }

void SelectTrack(int n, const TrackTable& tracks, const std::string& exeDirectory, MusicPort& music,
                 PlaybackState& playback, SceneTable& scenes) {
    if (n < 0 || n >= kTrackCount) return;
    music.Stop(playback.currentChannel);
    // The stopped module is released rather than kept loaded for the whole run.
    music.Free(playback.currentChannel);
    playback.currentChannel = music.Load(exeDirectory + tracks[n].modulePath);
    AddReverb(music, playback.currentChannel);
    music.Play(playback.currentChannel, true);
    // The new track plays, so the next pause press must pause it.
    playback.paused = 0;
    playback.currentTrack = n;
    ++playback.selections;
    scenes.currentScene = kPlayerScene;
    SceneObject& view = scenes.Object(kPlayerScene, 0);
    view.position[0] = tracks[n].trackScene;
    view.position[1] = tracks[n].trackScene;
    scenes.Object(kPlayerScene, 3).texture = static_cast<uint8_t>(kTrackTextureBase + n);
    scenes.Object(kPlayerScene, 5).texture = static_cast<uint8_t>(kTrackTextureBase + n);
}

void NextTrack(const TrackTable& tracks, const std::string& exeDirectory, MusicPort& music, PlaybackState& playback,
               SceneTable& scenes) {
    SelectTrack(StepInOrder(playback, 1), tracks, exeDirectory, music, playback, scenes);
}

void PreviousTrack(const TrackTable& tracks, const std::string& exeDirectory, MusicPort& music,
                   PlaybackState& playback, SceneTable& scenes) {
    SelectTrack(StepInOrder(playback, -1), tracks, exeDirectory, music, playback, scenes);
}

bool NextPlayableTrack(const TrackTable& tracks, const std::string& exeDirectory, MusicPort& music,
                       PlaybackState& playback, SceneTable& scenes) {
    for (int tried = 0; tried < kTrackCount; ++tried) {
        NextTrack(tracks, exeDirectory, music, playback, scenes);
        if (playback.currentChannel != 0) return true;
    }
    return false;
}

void ShuffleOrder(PlaybackState& playback, bool shuffled, unsigned seed) {
    std::iota(playback.order.begin(), playback.order.end(), 0);
    if (shuffled) std::shuffle(playback.order.begin(), playback.order.end(), std::mt19937(seed));
}

bool AtEndOfOrder(const PlaybackState& playback) { return PlaceInOrder(playback) == kTrackCount - 1; }

void TogglePause(MusicPort& music, PlaybackState& playback) {
    if (playback.paused == 1)
        music.Play(playback.currentChannel, false);
    else
        music.Pause(playback.currentChannel);
    playback.paused = 1 - playback.paused;
}

#include "app/track_table.h"

#include "assets/music/track_titles.h"

namespace {
constexpr int16_t kTrackScenes[kTrackCount] = {16, 17, 7, 13, 8, 14, 5, 20, 6, 24, 0, 1};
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
    int n = playback.currentTrack + 1;
    if (n > 11) n = 0;
    SelectTrack(n, tracks, exeDirectory, music, playback, scenes);
}

void PreviousTrack(const TrackTable& tracks, const std::string& exeDirectory, MusicPort& music,
                   PlaybackState& playback, SceneTable& scenes) {
    int n = playback.currentTrack - 1;
    if (n < 0) n = 11;
    SelectTrack(n, tracks, exeDirectory, music, playback, scenes);
}

bool NextPlayableTrack(const TrackTable& tracks, const std::string& exeDirectory, MusicPort& music,
                       PlaybackState& playback, SceneTable& scenes) {
    for (int tried = 0; tried < kTrackCount; ++tried) {
        NextTrack(tracks, exeDirectory, music, playback, scenes);
        if (playback.currentChannel != 0) return true;
    }
    return false;
}

void TogglePause(MusicPort& music, PlaybackState& playback) {
    if (playback.paused == 1)
        music.Play(playback.currentChannel, false);
    else
        music.Pause(playback.currentChannel);
    playback.paused = 1 - playback.paused;
}

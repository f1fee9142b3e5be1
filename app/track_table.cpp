/*
 * Builds the track table, either from the twelve built-in titles or from a disk's track list
 * beside the executable, and moves playback through it. SelectTrack is the one place that swaps
 * the playing module and points the player scene at the track's scene and textures. NextTrack,
 * PreviousTrack and NextPlayableTrack reach it through StepInOrder, which walks
 * PlaybackState::order from the current track's place and wraps both ways. ResetOrder or
 * ShuffleOrder fill the order, and it must hold indices inside the table, since SelectTrack
 * returns without effect for any other.
 */
#include "app/track_table.h"

#include <algorithm>
#include <fstream>
#include <numeric>
#include <random>
#include <sstream>

#include "app/disk_manifest.h"
#include "assets/music/track_titles.h"
#include "common/utf8_path.h"

namespace {
// Scene numbers of the twelve built-in tracks in title order; MakeTrackTable pairs entry i with
// kTrackTitles[i].
constexpr int16_t kTrackScenes[kTrackCount] = {16, 17, 7, 13, 8, 14, 5, 20, 6, 24, 0, 1};

// When the current track is not in the order, this reports place 0, so stepping then starts from
// the order's first entry.
int PlaceInOrder(const PlaybackState& playback) {
    const auto& o = playback.order;
    const auto it = std::find(o.begin(), o.end(), playback.currentTrack);
    return it == o.end() ? 0 : static_cast<int>(it - o.begin());
}

// The track `step` places away from the current one in the order, wrapping around.
int StepInOrder(const PlaybackState& playback, int step) {
    const int count = static_cast<int>(playback.order.size());
    // An empty order yields track 0, which SelectTrack rejects when the table is empty.
    if (count == 0) return 0;
    // The double modulo keeps the place non-negative for step -1: at place 0 of 12, (0 - 1) % 12
    // is -1 in C++, plus 12 then % 12 gives 11, the last place.
    const int place = ((PlaceInOrder(playback) + step) % count + count) % count;
    return playback.order[place];
}

// A track list the player can use: read without problems, every module inside the
// disk's folder.
bool TrackTableFromList(std::string_view text, TrackTable& tracks, std::string& error) {
    // Parse and path problems are gathered together so the error names the first and counts the
    // rest, e.g. "(and 2 more)".
    std::vector<DiskProblem> problems;
    const DiskManifest disk = ReadDiskManifest(text, problems);
    // Empty module names are not path-checked here; only non-empty paths must stay inside the
    // disk's folder.
    for (const DiskTrack& t : disk.tracks)
        if (!t.module.empty() && !IsContainedRelativePath(t.module))
            problems.push_back({t.moduleAt, "the module's path leaves the disk's folder", t.module});
    if (!problems.empty()) {
        error = FormatDiskProblem(kTrackListName, problems.front());
        if (problems.size() > 1) error += " (and " + std::to_string(problems.size() - 1) + " more)";
        return false;
    }
    tracks.diskName = disk.name;
    // A disk without an artist shows its name as the artist.
    tracks.artist = disk.artist.empty() ? disk.name : disk.artist;
    // The table is only touched once the list proved usable, so a failed load keeps the previous
    // entries.
    tracks.entries.clear();
    for (const DiskTrack& t : disk.tracks)
        tracks.entries.push_back({t.module, static_cast<int16_t>(t.sceneNumber), t.title});
    return true;
}
}

TrackTable MakeTrackTable(const std::string& extension) {
    TrackTable tracks;
    for (int i = 0; i < kTrackCount; ++i)
        tracks.entries.push_back({std::string("music/") + kTrackTitles[i] + extension, kTrackScenes[i], kTrackTitles[i]});
    return tracks;
}

bool LoadTrackTable(const std::string& exeDirectory, const std::string& extension, TrackTable& tracks,
                    std::string& error) {
    std::ifstream in(Utf8Path(exeDirectory + kTrackListName), std::ios::binary);
    // A missing or unopenable list is not an error: the built-in twelve are used instead.
    if (!in) {
        tracks = MakeTrackTable(extension);
        return true;
    }
    std::ostringstream text;
    text << in.rdbuf();
    if (!TrackTableFromList(text.str(), tracks, error)) {
        error = exeDirectory + error;
        return false;
    }
    return true;
}

void AddReverb(MusicPort& music, MusicHandle channel) { music.SetReverb(channel, ReverbParameters{}); }

void SelectTrack(int n, const TrackTable& tracks, const std::string& exeDirectory, MusicPort& music,
                 PlaybackState& playback, SceneTable& scenes) {
    // An index outside the table leaves the current module playing and all state unchanged.
    if (n < 0 || n >= tracks.size()) return;
    music.Stop(playback.currentChannel);
    // The stopped module is released rather than kept loaded for the whole run.
    music.Free(playback.currentChannel);
    // Paths are joined to the directory directly, so exeDirectory must end in a separator; a
    // failed load leaves channel 0, which NextPlayableTrack reads as unplayable.
    playback.currentChannel = music.Load(exeDirectory + tracks[n].modulePath);
    AddReverb(music, playback.currentChannel);
    music.Play(playback.currentChannel, true);
    // The new track plays, so the next pause press must pause it.
    playback.paused = 0;
    playback.currentTrack = n;
    ++playback.selections;
    scenes.currentScene = kPlayerScene;
    // Object 0's first two position values carry the track's scene; objects 3 and 5 take texture
    // kTrackTextureBase + n, e.g. 73 + 2 = 75 for the third track.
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
    // At most one attempt per table entry; success is read from the channel that the latest
    // SelectTrack loaded.
    for (int tried = 0; tried < tracks.size(); ++tried) {
        NextTrack(tracks, exeDirectory, music, playback, scenes);
        if (playback.currentChannel != 0) return true;
    }
    return false;
}

void ResetOrder(PlaybackState& playback, int count) {
    // A negative count clamps to an empty order.
    playback.order.resize(static_cast<size_t>(std::max(count, 0)));
    std::iota(playback.order.begin(), playback.order.end(), 0);
}

void ShuffleOrder(PlaybackState& playback, bool shuffled, unsigned seed) {
    // Refills 0..size-1 at the order's current length, so ResetOrder must set the length first;
    // the same seed gives the same shuffle.
    std::iota(playback.order.begin(), playback.order.end(), 0);
    if (shuffled) std::shuffle(playback.order.begin(), playback.order.end(), std::mt19937(seed));
}

bool AtEndOfOrder(const PlaybackState& playback) {
    // An empty order compares place 0 against -1, so it never counts as at the end.
    return PlaceInOrder(playback) == static_cast<int>(playback.order.size()) - 1;
}

void TogglePause(MusicPort& music, PlaybackState& playback) {
    if (playback.paused == 1)
        music.Play(playback.currentChannel, false);
    else
        music.Pause(playback.currentChannel);
    // 1 - paused flips 0 and 1, so paused must hold only those two values.
    playback.paused = 1 - playback.paused;
}

/*
 * Tests the track table and the calls that play from it: SelectTrack, the next, previous and
 * next-playable steps, TogglePause, the play order, and LoadTrackTable for a disk's list file.
 * FakeMusic records each music call as a string, so tests check both the order of calls and the
 * channel each one names; channel 0 means nothing is loaded. Selecting a track moves the scene
 * table to player scene 25 and writes the track's scene number into that scene's object 0. That is
 * how the tests see which track scene was chosen.
 */
#include "app/track_table.h"

#include <gtest/gtest.h>

#include <fstream>
#include <set>

#include "../temp_directory.h"
#include "app/disk_manifest.h"
#include "fake_music.h"

namespace {

// Each test gets the default twelve tracks with .it modules and a fresh call log.
struct Fixture {
    TrackTable tracks = MakeTrackTable(".it");
    FakeMusic music;
    PlaybackState playback;
    SceneTable scenes;
};

}  // namespace

TEST(TrackTable, PathsAndScenes) {
    const TrackTable it = MakeTrackTable(".it");
    const TrackTable mo3 = MakeTrackTable(".mo3");
    // These are the scenes the twelve tracks show. The extension passed in only changes the suffix
    // of the module path, which is checked by comparing the .mo3 and .it paths with their
    // extensions cut off.
    const int scenes[12] = {16, 17, 7, 13, 8, 14, 5, 20, 6, 24, 0, 1};
    for (int i = 0; i < 12; ++i) {
        EXPECT_EQ(it[i].trackScene, scenes[i]);
        EXPECT_EQ(it[i].modulePath.rfind("music/", 0), 0u);
        EXPECT_EQ(it[i].modulePath.substr(it[i].modulePath.size() - 3), ".it");
        EXPECT_EQ(mo3[i].modulePath.substr(0, mo3[i].modulePath.size() - 4),
                  it[i].modulePath.substr(0, it[i].modulePath.size() - 3));
    }
}

TEST(TrackTable, SelectTrackCallsInOrderAndPointsThePlayerScene) {
    Fixture f;
    f.scenes.currentScene = 21;
    SelectTrack(4, f.tracks, "/d/", f.music, f.playback, f.scenes);
    // Call 1 is left unchecked. From an empty start, the stop names channel 0.
    ASSERT_GE(f.music.calls.size(), 4u);
    EXPECT_EQ(f.music.calls[0], "Stop 0");
    EXPECT_EQ(f.music.calls[2], "Load /d/" + f.tracks[4].modulePath);
    EXPECT_EQ(f.music.calls[3], "SetReverb 1 -16 1600");
    EXPECT_EQ(f.music.calls[4], "Play 1 restart");
    EXPECT_EQ(f.playback.currentTrack, 4);
    EXPECT_EQ(f.playback.currentChannel, 1u);
    EXPECT_EQ(f.scenes.currentScene, 25);
    // Track 4's scene is 8 (see the table above), and it shows up as object 0's position in scene
    // 25.
    EXPECT_EQ(f.scenes.Object(25, 0).position[0], 8);
    EXPECT_EQ(f.scenes.Object(25, 0).position[1], 8);
    EXPECT_EQ(f.scenes.Object(25, 3).texture, 77);
    EXPECT_EQ(f.scenes.Object(25, 5).texture, 77);
}

TEST(TrackTable, PreviousTrackIsReleasedOnChange) {
    Fixture f;
    SelectTrack(0, f.tracks, "", f.music, f.playback, f.scenes);
    f.music.calls.clear();
    SelectTrack(1, f.tracks, "", f.music, f.playback, f.scenes);
    // The previous track's channel is stopped and then freed before the new load.
    EXPECT_EQ(f.music.calls[0], "Stop 1");
    EXPECT_EQ(f.music.calls[1], "Free 1");
}

TEST(TrackTable, StepsWrapAround) {
    Fixture f;
    // From track 11, next wraps to 0; from 0, previous wraps back to 11, and another step gives
    // 10.
    f.playback.currentTrack = 11;
    NextTrack(f.tracks, "", f.music, f.playback, f.scenes);
    EXPECT_EQ(f.playback.currentTrack, 0);
    PreviousTrack(f.tracks, "", f.music, f.playback, f.scenes);
    EXPECT_EQ(f.playback.currentTrack, 11);
    PreviousTrack(f.tracks, "", f.music, f.playback, f.scenes);
    EXPECT_EQ(f.playback.currentTrack, 10);
}

// A track change plays the new track, so the next press pauses it, whatever the
// state before the change: every pause press pauses, every resume resumes.
TEST(TrackTable, FirstPressAfterATrackChangePauses) {
    struct Case {
        const char* what;
        int togglesBefore;  // 0: playing, 1: paused when the track changes
    };
    for (const Case c : {Case{"change while playing", 0}, Case{"change while paused", 1}}) {
        Fixture f;
        SelectTrack(0, f.tracks, "", f.music, f.playback, f.scenes);
        // One toggle before the change leaves the old track paused.
        for (int i = 0; i < c.togglesBefore; ++i) TogglePause(f.music, f.playback);
        NextTrack(f.tracks, "", f.music, f.playback, f.scenes);
        // Each load takes a fresh channel: track 0 had channel 1, so the next track gets channel
        // 2.
        EXPECT_EQ(f.music.calls.back(), "Play 2 restart") << c.what;
        EXPECT_EQ(f.playback.paused, 0) << c.what;
        TogglePause(f.music, f.playback);
        EXPECT_EQ(f.music.calls.back(), "Pause 2") << c.what;
        EXPECT_EQ(f.playback.paused, 1) << c.what;
        TogglePause(f.music, f.playback);
        EXPECT_EQ(f.music.calls.back(), "Play 2 resume") << c.what;
        EXPECT_EQ(f.playback.paused, 0) << c.what;
    }
}

// Tracks that cannot be loaded are skipped, each once; with none left the search ends.
TEST(TrackTable, NextPlayableTrackSkipsEachBrokenTrackOnce) {
    Fixture f;
    // Tracks 1 to 3 fail to load, so from track 0 the search tries 1, 2 and 3 and lands on 4.
    for (int n : {1, 2, 3}) f.tracks[n].modulePath = "music/missing.it";
    SelectTrack(0, f.tracks, "", f.music, f.playback, f.scenes);
    EXPECT_TRUE(NextPlayableTrack(f.tracks, "", f.music, f.playback, f.scenes));
    EXPECT_EQ(f.playback.currentTrack, 4);
    // With every path broken, the search tries each of the twelve tracks once, returns false and
    // leaves channel 0, so nothing plays.
    for (TrackEntry& t : f.tracks) t.modulePath = "music/missing.it";
    f.music.calls.clear();
    EXPECT_FALSE(NextPlayableTrack(f.tracks, "", f.music, f.playback, f.scenes));
    int loads = 0;
    for (const std::string& call : f.music.calls) loads += call.rfind("Load ", 0) == 0;
    EXPECT_EQ(loads, 12);
    EXPECT_EQ(f.playback.currentChannel, 0u);
}

TEST(TrackTable, MissingModuleLeavesChannelZero) {
    Fixture f;
    f.tracks[3].modulePath = "music/missing.it";
    // The scene still switches to 25 even though no channel was loaded.
    SelectTrack(3, f.tracks, "", f.music, f.playback, f.scenes);
    EXPECT_EQ(f.playback.currentChannel, 0u);
    EXPECT_EQ(f.music.IsActive(f.playback.currentChannel), 0);
    EXPECT_EQ(f.scenes.currentScene, 25);
}

namespace {

TrackTable ThreeTrackDisk() {
    TrackTable disk;
    disk.diskName = "SMALL DISK";
    // Each entry gives the module path, the track scene and the title, and the three extensions
    // differ.
    disk.entries = {{"music/one.it", 16, "ONE"}, {"music/two.mo3", 5, "TWO"}, {"music/three.mod", 1, "THREE"}};
    return disk;
}

}  // namespace

// Fewer than twelve tracks: next and previous wrap over them, shuffle keeps to them,
// and a track past the last (a click on an empty playlist row) is not played.
TEST(TrackTable, ShortDiskWrapsOverItsTracks) {
    Fixture f;
    f.tracks = ThreeTrackDisk();
    // The play order must be reset to the new size before stepping over a shorter table.
    ResetOrder(f.playback, f.tracks.size());
    SelectTrack(2, f.tracks, "", f.music, f.playback, f.scenes);
    // Track 2's scene, 1, lands in object 0's x.
    EXPECT_EQ(f.scenes.Object(25, 0).position[0], 1);
    NextTrack(f.tracks, "", f.music, f.playback, f.scenes);
    EXPECT_EQ(f.playback.currentTrack, 0);
    PreviousTrack(f.tracks, "", f.music, f.playback, f.scenes);
    EXPECT_EQ(f.playback.currentTrack, 2);
    // Track 2 is the last of three in the order, so the order is at its end.
    EXPECT_TRUE(AtEndOfOrder(f.playback));
    const unsigned before = f.playback.selections;
    // Index 3 is past the last track: nothing is played, and the selection count and the current
    // track stay as they were.
    SelectTrack(3, f.tracks, "", f.music, f.playback, f.scenes);
    EXPECT_EQ(f.playback.selections, before);
    EXPECT_EQ(f.playback.currentTrack, 2);
    for (unsigned seed = 0; seed < 20; ++seed) {
        // Every seed must give a permutation of just 0, 1 and 2, never an index from the default
        // twelve.
        ShuffleOrder(f.playback, true, seed);
        EXPECT_EQ(std::set<int>(f.playback.order.begin(), f.playback.order.end()), (std::set<int>{0, 1, 2}));
    }
    for (TrackEntry& t : f.tracks) t.modulePath = "music/missing.it";
    f.music.calls.clear();
    EXPECT_FALSE(NextPlayableTrack(f.tracks, "", f.music, f.playback, f.scenes));
    int loads = 0;
    for (const std::string& call : f.music.calls) loads += call.rfind("Load ", 0) == 0;
    // There are three load attempts, one per track of the short disk.
    EXPECT_EQ(loads, 3);
}

// Without a track list the player has our twelve; with one, the disk's tracks.
TEST(TrackTable, LoadsTheDisksTrackList) {
    TempDirectory dir;
    TrackTable tracks;
    std::string error;
    // With no list file in the directory, the default twelve tracks are used, and the requested
    // extension is applied to their paths.
    ASSERT_TRUE(LoadTrackTable(dir.Slash(), ".mo3", tracks, error)) << error;
    ASSERT_EQ(tracks.size(), 12);
    EXPECT_EQ(tracks.diskName, "Tessaravine");
    EXPECT_EQ(tracks[11].modulePath, "music/NORTHERN WIRES.mo3");

    // A named scene such as "comets" resolves to its number, here 5. With no artist line, the disk
    // name also serves as the artist.
    std::ofstream(dir.path / kTrackListName) << "disk SMALL DISK\ntrack ONE\nmodule music/one.xm\nscene 16\n"
                                                "track TWO\nmodule music/two.it\nscene comets\n";
    ASSERT_TRUE(LoadTrackTable(dir.Slash(), ".it", tracks, error)) << error;
    ASSERT_EQ(tracks.size(), 2);
    EXPECT_EQ(tracks.diskName, "SMALL DISK");
    EXPECT_EQ(tracks.artist, "SMALL DISK");
    // A path from the list keeps its own extension (.xm) even though .it was requested.
    EXPECT_EQ(tracks[0].modulePath, "music/one.xm");
    EXPECT_EQ(tracks[1].title, "TWO");
    EXPECT_EQ(tracks[1].trackScene, 5);
}

// A list the player cannot use stops it with the file, the line and what is wrong.
TEST(TrackTable, BrokenTrackListIsNamed) {
    // Errors read as file:line:column. The column is where the value starts, after "module "
    // (column 8) or after "scene " and "track " (column 7). A list missing a whole kind of line
    // gets no position. Paths that climb out of the directory, and absolute paths, are refused.
    struct Case {
        const char* list;
        const char* says;
    } cases[] = {
        {"disk D\ntrack A\nmodule ../../etc/passwd\nscene 16\n", "tracks.txt:3:8: error: the module's path leaves"},
        {"disk D\ntrack A\nmodule /etc/passwd\nscene 16\n", "tracks.txt:3:8: error: the module's path leaves"},
        {"disk D\ntrack A\nmodule a.it\nscene 99\n", "tracks.txt:4:7: error: no such track scene"},
        {"disk D\n", "tracks.txt: error: no \"track\" line"},
        {"", "tracks.txt: error: no \"disk\" line"},
        {"disk D\ntrack A\nscene 16\n", "tracks.txt:2:7: error: the track \"A\" has no \"module\" line"},
    };
    for (const Case& c : cases) {
        TempDirectory dir;
        std::ofstream(dir.path / kTrackListName) << c.list;
        TrackTable tracks;
        std::string error;
        EXPECT_FALSE(LoadTrackTable(dir.Slash(), ".it", tracks, error)) << c.list;
        // The message starts with the directory, so it names the full path of the file.
        EXPECT_NE(error.find(dir.Slash() + c.says), std::string::npos) << error;
    }
}

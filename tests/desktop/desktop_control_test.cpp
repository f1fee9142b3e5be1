/*
 * Drives the desktop controls against a module player that only records and simulates: MPRIS
 * status, transport actions, volume steps and mute, timed settings saves, module-end handling,
 * loop and shuffle modes, art addresses and seeking. StatefulMusic extends FakeMusic with
 * per-handle state, position and one fixed length, so code that asks the player what is happening
 * gets consistent answers. Fixture wires the scene table, cameras, playback, player, track table
 * and window into a PlayerContext and selects track 0 on construction. Every test therefore starts
 * with the first module playing on the player scene. DesktopState carries the desktop-side flags
 * that the actions read and update.
 */
#include "app/desktop_control.h"

#include <gtest/gtest.h>

#include <cmath>
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>

#include "../app/fake_music.h"
#include "platform/desktop/settings.h"
#include "../temp_directory.h"

namespace {

// A module player that keeps each module's state, position and length.
class StatefulMusic : public FakeMusic {
public:
    // Only handles returned by Load get entries, and every method below ignores any other handle.
    std::map<MusicHandle, int> state;  // kMusicPlaying, kMusicPaused or 0
    std::map<MusicHandle, double> position;
    double volume = 1.0;
    // Every loaded module reports this same length, whatever its path.
    double length = 120.0;

    MusicHandle Load(const std::string& path) override {
        const MusicHandle h = FakeMusic::Load(path);
        // A zero handle is treated as a failed load and gets no entry, so it reads as inactive
        // with zero duration.
        if (h) state[h] = 0, position[h] = 0;
        return h;
    }
    // Records the call in FakeMusic first, then marks the module playing; it rewinds only when
    // restart is set.
    void Play(MusicHandle h, bool restart) override {
        FakeMusic::Play(h, restart);
        if (!state.count(h)) return;
        state[h] = kMusicPlaying;
        if (restart) position[h] = 0;
    }
    void Pause(MusicHandle h) override {
        FakeMusic::Pause(h);
        // Only a playing module becomes paused; pausing a stopped module leaves it stopped.
        if (state.count(h) && state[h] == kMusicPlaying) state[h] = kMusicPaused;
    }
    void Stop(MusicHandle h) override {
        FakeMusic::Stop(h);
        // Stop sets the state to 0 and leaves the position as it was.
        if (state.count(h)) state[h] = 0;
    }
    int IsActive(MusicHandle h) override { return state.count(h) ? state[h] : 0; }
    double Position(MusicHandle h) override { return position.count(h) ? position[h] : 0.0; }
    // Duration is 0 for an unknown handle, which the status table treats as a missing module.
    double Duration(MusicHandle h) override { return state.count(h) ? length : 0.0; }
    void SetPosition(MusicHandle h, double s) override {
        if (position.count(h)) position[h] = s;
    }
    // The volume is global, not per handle, and the mute and volume tests read it back as the
    // output level.
    void SetVolume(double v) override { volume = v; }
};

struct Fixture {
    SceneTable scenes;
    CameraState cameras;
    PlaybackState playback;
    StatefulMusic music;
    // The standard twelve-track table with .it module paths.
    TrackTable tracks = MakeTrackTable(".it");
    std::string exeDirectory = "/x/";
    PlayerWindowState window;
    int renderEnabled = 1;
    DesktopState desktop;
    // ctx is built from the members above, which exist first because members are initialised in
    // declaration order. The tests read those same members after running actions through ctx.
    PlayerContext ctx{scenes, cameras, playback, music, tracks, exeDirectory, window, renderEnabled};

    // Every test starts on track 0 with its module loaded.
    Fixture() { SelectTrack(0, tracks, exeDirectory, music, playback, scenes); }
    int Active() { return music.IsActive(playback.currentChannel); }
    // ShowsStopped decides whether the desktop's stop should show for the current module state,
    // and the result goes into MakeMprisStatus.
    std::string Status() {
        const int active = Active();
        return MakeMprisStatus(playback, tracks, active, ShowsStopped(desktop, playback, active),
                               music.Duration(playback.currentChannel), desktop.volume)
            .playbackStatus;
    }
};

// One row of the status table: the track, module state, stop flag and duration given, and the
// status and length in microseconds expected.
struct StatusCase {
    const char* what;
    int track, active;
    bool stopped;
    double duration;
    const char* status;
    int64_t lengthUs;
};

TEST(MprisStatus, ValuesForTrackTableStates) {
    // The duration in seconds becomes lengthUs: 93.5 s gives 93500000. A module state of 0 reads
    // as Playing unless the stop flag is set. A playing module shows Playing even with the flag
    // set.
    const StatusCase cases[] = {
        {"first track playing", 0, kMusicPlaying, false, 93.5, "Playing", 93500000},
        {"paused", 4, kMusicPaused, false, 60.0, "Paused", 60000000},
        {"stopped and rewound", 4, kMusicPaused, true, 60.0, "Stopped", 60000000},
        {"playing wins over a stale stop", 4, kMusicPlaying, true, 60.0, "Playing", 60000000},
        // The loop starts the next module at once: no "Stopped" in between.
        {"module ended or missing", 11, 0, false, 0.0, "Playing", 0},
        {"nothing can be played", 11, 0, true, 0.0, "Stopped", 0},
    };
    for (const StatusCase& c : cases) {
        PlaybackState playback;
        playback.currentTrack = c.track;
        // The volume of 0.25 passes straight through to the status.
        const MprisStatus s = MakeMprisStatus(playback, MakeTrackTable(".it"), c.active, c.stopped, c.duration, 0.25);
        EXPECT_EQ(s.playbackStatus, c.status) << c.what;
        // The track id ends in the zero-based track index, while trackNumber counts from 1.
        EXPECT_EQ(s.metadata.trackId, "/org/tessaravine/track/" + std::to_string(c.track)) << c.what;
        EXPECT_EQ(s.metadata.title, kTrackTitles[c.track]) << c.what;
        EXPECT_EQ(s.metadata.trackNumber, c.track + 1) << c.what;
        EXPECT_EQ(s.metadata.album, "Tessaravine") << c.what;
        EXPECT_EQ(s.metadata.artist, "Tessaravine") << c.what;
        EXPECT_EQ(s.metadata.lengthUs, c.lengthUs) << c.what;
        EXPECT_DOUBLE_EQ(s.volume, 0.25) << c.what;
    }
}

TEST(MprisStatus, NoTrackNoMetadata) {
    PlaybackState playback;
    // Index 12 is one past the last of the twelve tracks, so no metadata is built.
    playback.currentTrack = 12;
    EXPECT_TRUE(MakeMprisStatus(playback, MakeTrackTable(".it"), 0, false, 0, 1).metadata.trackId.empty());
}

// A disk's table: its own titles, its name as the album, its artist; no track past its last.
TEST(MprisStatus, FollowsTheDisk) {
    TrackTable disk;
    disk.diskName = "MY DISK";
    disk.artist = "SOMEONE";
    // Only two entries, so index 2 is past the disk's last track.
    disk.entries = {{"music/a.xm", 16, "FIRST"}, {"music/b.it", 5, "SECOND"}};
    PlaybackState playback;
    playback.currentTrack = 1;
    const MprisStatus s = MakeMprisStatus(playback, disk, kMusicPlaying, false, 10.0, 1);
    EXPECT_EQ(s.metadata.title, "SECOND");
    EXPECT_EQ(s.metadata.album, "MY DISK");
    EXPECT_EQ(s.metadata.artist, "SOMEONE");
    EXPECT_EQ(s.metadata.trackNumber, 2);
    playback.currentTrack = 2;
    EXPECT_TRUE(MakeMprisStatus(playback, disk, kMusicPlaying, false, 10.0, 1).metadata.trackId.empty());
}

struct ActionCase {
    const char* what;
    std::vector<DesktopAction> actions;
    int track;
    const char* status;
    int paused;  // the track table's flag afterwards
};

TEST(DesktopActions, TransportThroughTheTrackTable) {
    using A = DesktopAction;
    // Each case starts from a new Fixture on track 0. Previous from track 0 wraps to 11, and every
    // case must end with the player scene current.
    const ActionCase cases[] = {
        {"next", {A::Next}, 1, "Playing", 0},
        {"previous wraps", {A::Previous}, 11, "Playing", 0},
        {"play-pause pauses", {A::PlayPause}, 0, "Paused", 1},
        {"play-pause twice resumes", {A::PlayPause, A::PlayPause}, 0, "Playing", 0},
        {"pause twice stays paused", {A::Pause, A::Pause}, 0, "Paused", 1},
        {"play while playing changes nothing", {A::Play}, 0, "Playing", 0},
        {"stop", {A::Stop}, 0, "Stopped", 1},
        {"stop then play", {A::Stop, A::Play}, 0, "Playing", 0},
        {"stop then a track change", {A::Stop, A::Next}, 1, "Playing", 0},
        // A track change while paused or stopped plays at once, and the first press pauses.
        {"play-pause after a change while paused", {A::PlayPause, A::Next, A::PlayPause}, 1, "Paused", 1},
        {"play-pause after a change while stopped", {A::Stop, A::Previous, A::PlayPause}, 11, "Paused", 1},
        {"pause after a change while paused", {A::PlayPause, A::Next, A::Pause}, 1, "Paused", 1},
        {"play-pause twice after a change while paused", {A::PlayPause, A::Next, A::PlayPause, A::PlayPause}, 1,
         "Playing", 0},
    };
    for (const ActionCase& c : cases) {
        Fixture f;
        // Actions run in order through the context. A track change clears the paused flag and
        // plays, as the cases after a pause or a stop show.
        for (DesktopAction a : c.actions) RunDesktopAction(f.ctx, f.desktop, a);
        EXPECT_EQ(f.playback.currentTrack, c.track) << c.what;
        EXPECT_EQ(f.Status(), c.status) << c.what;
        EXPECT_EQ(f.playback.paused, c.paused) << c.what;
        EXPECT_EQ(f.scenes.currentScene, kPlayerScene) << c.what;
    }
}

TEST(DesktopActions, StopRewindsAndKeepsTheModuleLoaded) {
    Fixture f;
    const MusicHandle channel = f.playback.currentChannel;
    // Moves the position away from zero so the rewind can be seen.
    f.music.position[channel] = 42.0;
    RunDesktopAction(f.ctx, f.desktop, DesktopAction::Stop);
    // Stop keeps the same channel handle rather than loading the module again.
    EXPECT_EQ(f.playback.currentChannel, channel);
    EXPECT_NE(f.Active(), 0);  // the loop does not move on
    EXPECT_DOUBLE_EQ(f.music.position[channel], 0.0);
}

TEST(DesktopActions, SpaceAfterStopEndsTheStop) {
    Fixture f;
    RunDesktopAction(f.ctx, f.desktop, DesktopAction::Stop);
    // TogglePause works on the music and playback directly, outside RunDesktopAction.
    // NoteModuleState must then be told the new module state for the desktop to drop its stop.
    TogglePause(f.music, f.playback);  // Space resumes
    NoteModuleState(f.desktop, f.Active());
    EXPECT_EQ(f.Status(), "Playing");
    TogglePause(f.music, f.playback);  // and Space pauses again
    NoteModuleState(f.desktop, f.Active());
    EXPECT_EQ(f.Status(), "Paused");
}

// The volume keys step by 2 dB, down to -40 dB and then silence; from silence the
// first step up is -40 dB.
TEST(DesktopActions, VolumeStepsInDecibels) {
    // toDb is the expected level in decibels, 20 * log10(volume).
    struct Case {
        double from;
        int steps;
        double toDb;  // -999: silence
    };
    // Steps snap to the 2 dB grid rather than adding 2 dB. 0.5 (-6.02 dB) goes up to -4, and 0.33
    // (about -9.6 dB) goes up to -8. 0.0126 (about -38 dB) goes down to -40. From -40 dB (0.01) or
    // from silence, a step down stays at silence.
    const Case cases[] = {
        {1.0, 1, 0.0},      {1.0, -1, -2.0},   {1.0, -2, -4.0},     {0.5, 1, -4.0},  // 0.5 is -6.02 dB
        {0.01, -1, -999},   {0.0, 1, -40.0},   {0.0, -1, -999},     {1e-6, 1, -40.0},
        {0.33, 1, -8.0},    {0.0126, -1, -40.0},
    };
    for (const Case& c : cases) {
        const double v = StepVolume(c.from, c.steps);
        // Silence is checked as exactly 0, since log10 of 0 is not finite.
        if (c.toDb == -999) EXPECT_EQ(v, 0.0) << c.from << " " << c.steps;
        else EXPECT_NEAR(20 * std::log10(v), c.toDb, 1e-9) << c.from << " " << c.steps;
    }
    double v = 1.0;
    int presses = 0;
    while (v > 0 && presses < 100) v = StepVolume(v, -1), ++presses;
    EXPECT_EQ(presses, 21);  // 20 steps of 2 dB, then silence
}

TEST(DesktopActions, MuteKeepsTheLevelAndVolumeChangesEndIt) {
    Fixture f;
    using A = DesktopAction;
    // A step up from full volume stays at 1.0.
    RunDesktopAction(f.ctx, f.desktop, A::VolumeUp);
    EXPECT_DOUBLE_EQ(f.desktop.volume, 1.0);
    for (int i = 0; i < 3; ++i) RunDesktopAction(f.ctx, f.desktop, A::VolumeDown);
    // Three steps down from 0 dB give -6 dB, and the player's volume follows the desktop level.
    EXPECT_NEAR(20 * std::log10(f.desktop.volume), -6.0, 1e-9);
    EXPECT_DOUBLE_EQ(f.music.volume, f.desktop.volume);
    const double level = f.desktop.volume;
    // Mute sends 0 to the player but keeps desktop.volume; OutputVolume reports the muted 0.
    RunDesktopAction(f.ctx, f.desktop, A::Mute);
    EXPECT_TRUE(f.desktop.muted);
    EXPECT_DOUBLE_EQ(f.music.volume, 0.0);
    EXPECT_DOUBLE_EQ(f.desktop.volume, level);  // the level is kept, and saved so
    EXPECT_DOUBLE_EQ(OutputVolume(f.desktop), 0.0);
    // A second Mute puts the kept level back on the player.
    RunDesktopAction(f.ctx, f.desktop, A::Mute);
    EXPECT_DOUBLE_EQ(f.music.volume, level);
    RunDesktopAction(f.ctx, f.desktop, A::Mute);
    // Muting once more and then pressing VolumeUp both unmutes and steps from -6 dB to -4 dB.
    RunDesktopAction(f.ctx, f.desktop, A::VolumeUp);  // a volume key ends the mute
    EXPECT_FALSE(f.desktop.muted);
    EXPECT_NEAR(20 * std::log10(f.music.volume), -4.0, 1e-9);
    // ChangeVolume clamps to 0..1: -0.5 gives 0 and 7.0 gives 1.
    for (double v : {-0.5, 7.0}) {
        ChangeVolume(f.ctx, f.desktop, v);
        EXPECT_DOUBLE_EQ(f.desktop.volume, v < 0 ? 0.0 : 1.0);
    }
    // NaN leaves the level at 1.0, the value set by the last clamp.
    ChangeVolume(f.ctx, f.desktop, std::nan(""));
    EXPECT_DOUBLE_EQ(f.desktop.volume, 1.0);
}

// Each test gets a fresh temporary directory, and SetUp fails the test if none could be made.
class SettingsDir : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_FALSE(temp_.path.empty()); }
    TempDirectory temp_{"tessaravine-desktop"};
    // dir_ is declared after temp_, so temp_ is built first and its path is ready.
    const std::string dir_ = temp_.path.string();
};

// The file is written at most once a second while the volume moves, and at exit.
TEST_F(SettingsDir, SettingsAreWrittenAtMostOnceASecond) {
    Fixture f;
    // The settings file lies in a subdirectory the test never creates, so saving must create it.
    f.desktop.settingsPath = dir_ + "/tessaravine/settings";
    auto written = [&] { return ReadSettings(f.desktop.settingsPath).volume; };
    ChangeVolume(f.ctx, f.desktop, 0.5);
    // Times are in microseconds; the first save, at 10 s, writes at once.
    SaveSettingsWhenDue(f.desktop, 10000000, false);
    EXPECT_DOUBLE_EQ(written(), 0.5);
    ChangeVolume(f.ctx, f.desktop, 0.25);
    // Half a second after the last write is too soon, so the file still holds 0.5.
    SaveSettingsWhenDue(f.desktop, 10500000, false);
    EXPECT_DOUBLE_EQ(written(), 0.5);  // too soon
    // A full second after the last write, the pending 0.25 is written.
    SaveSettingsWhenDue(f.desktop, 11000000, false);
    EXPECT_DOUBLE_EQ(written(), 0.25);
    RunDesktopAction(f.ctx, f.desktop, DesktopAction::Mute);
    // The exit flag writes at once, one microsecond later. It saves the mute together with the
    // kept level of 0.25.
    SaveSettingsWhenDue(f.desktop, 11000001, true);  // at exit: at once
    EXPECT_TRUE(ReadSettings(f.desktop.settingsPath).muted);
    EXPECT_DOUBLE_EQ(written(), 0.25);
}

// With no module loadable the player stops on the playlist and tries again only
// after a track is chosen: one search of the twelve per choice, not one per turn.
TEST(ModuleEnd, NothingPlayableWaitsOnThePlaylistForAChoice) {
    Fixture f;
    // Every entry points at a module that cannot be loaded.
    for (TrackEntry& t : f.tracks) t.modulePath = "music/missing.it";
    // Stopping the first module makes it look ended to AdvanceAtModuleEnd.
    f.music.Stop(f.playback.currentChannel);  // the first module ends
    auto loads = [&f] {
        int n = 0;
        // Counts the calls FakeMusic recorded that begin with "Load "; rfind at position 0 tests
        // for a prefix.
        for (const std::string& call : f.music.calls) n += call.rfind("Load ", 0) == 0;
        return n;
    };
    const int before = loads();
    for (int turn = 0; turn < 50; ++turn) AdvanceAtModuleEnd(f.ctx, f.desktop);
    // Fifty turns cause one search of all twelve tracks, not one search per turn.
    EXPECT_EQ(loads() - before, 12);
    EXPECT_TRUE(f.desktop.nothingPlayable);
    EXPECT_EQ(f.scenes.currentScene, kPlaylistScene);
    EXPECT_EQ(f.Status(), "Stopped");
    // Next counts as a choice. It tries one load itself, and the next turn searches all twelve
    // again, so 12 + 1 + 12 loads in all.
    RunDesktopAction(f.ctx, f.desktop, DesktopAction::Next);  // a choice: one more search
    for (int turn = 0; turn < 50; ++turn) AdvanceAtModuleEnd(f.ctx, f.desktop);
    EXPECT_EQ(loads() - before, 12 + 1 + 12);
    EXPECT_EQ(f.scenes.currentScene, kPlaylistScene);
}

TEST(ModuleEnd, AnEndedModuleGoesOnToTheNextThatLoads) {
    Fixture f;
    // Track 1 cannot load, so the end of track 0 skips to track 2.
    f.tracks[1].modulePath = "music/missing.it";
    f.music.Stop(f.playback.currentChannel);
    AdvanceAtModuleEnd(f.ctx, f.desktop);
    EXPECT_EQ(f.playback.currentTrack, 2);
    EXPECT_EQ(f.Status(), "Playing");
    EXPECT_FALSE(f.desktop.nothingPlayable);
    EXPECT_EQ(f.scenes.currentScene, kPlayerScene);
}

TEST(ModuleEnd, LoopStatusDecidesWhatFollowsTheEnd) {
    struct Case {
        const char* loop;
        int from;
        int track;
        const char* status;
    };
    // Playlist wraps from 11 to 0 and Track repeats the same track. None goes on within the list
    // but stops after the last track.
    const Case cases[] = {
        {"Playlist", 4, 5, "Playing"}, {"Playlist", 11, 0, "Playing"}, {"Track", 4, 4, "Playing"},
        {"None", 4, 5, "Playing"},     {"None", 11, 0, "Stopped"},
    };
    for (const Case& c : cases) {
        Fixture f;
        // SetLoopStatus takes the MPRIS loop names, and LoopStatusName gives them back.
        ASSERT_TRUE(SetLoopStatus(f.desktop, c.loop));
        EXPECT_STREQ(LoopStatusName(f.desktop.loop), c.loop);
        SelectTrack(c.from, f.tracks, f.exeDirectory, f.music, f.playback, f.scenes);
        f.music.Stop(f.playback.currentChannel);  // played to its end
        AdvanceAtModuleEnd(f.ctx, f.desktop);
        EXPECT_EQ(f.playback.currentTrack, c.track) << c.loop << " from " << c.from;
        EXPECT_EQ(f.Status(), c.status) << c.loop << " from " << c.from;
    }
    DesktopState desktop;
    // An unknown name is refused and the default, Playlist, stays.
    EXPECT_FALSE(SetLoopStatus(desktop, "Forever"));
    EXPECT_EQ(desktop.loop, LoopMode::Playlist);
}

TEST(DesktopActions, ShuffleStepsThroughEveryTrackOnceInANewOrder) {
    Fixture f;
    // Seed 7 fixes the shuffled order, so the test gives the same result on every run.
    SetShuffle(f.ctx, f.desktop, true, 7);
    EXPECT_TRUE(f.desktop.shuffle);
    std::vector<int> seen;
    for (int i = 0; i < 12; ++i) {
        RunDesktopAction(f.ctx, f.desktop, DesktopAction::Next);
        seen.push_back(f.playback.currentTrack);
    }
    // Twelve Next presses visit each track once and end on track 0, where the order began.
    EXPECT_EQ(seen.back(), 0);  // round the whole order, back where it began
    std::vector<int> sorted = seen;
    std::sort(sorted.begin(), sorted.end());
    for (int i = 0; i < 12; ++i) EXPECT_EQ(sorted[i], i);
    std::vector<int> plain(12);
    for (int i = 0; i < 12; ++i) plain[i] = (i + 1) % 12;
    // The order must differ from the plain sequence 1, 2, ..., 11, 0.
    EXPECT_NE(seen, plain);
    // Previous steps back through the shuffled order, to the track played before the last one.
    RunDesktopAction(f.ctx, f.desktop, DesktopAction::Previous);
    EXPECT_EQ(f.playback.currentTrack, seen[10]);
    SetShuffle(f.ctx, f.desktop, false, 0);
    RunDesktopAction(f.ctx, f.desktop, DesktopAction::Next);
    // With shuffle off, Next goes on from the current track in plain order.
    EXPECT_EQ(f.playback.currentTrack, (seen[10] + 1) % 12);
}

TEST_F(SettingsDir, ArtUrlNamesThePictureBesideTheProgram) {
#ifdef _WIN32
    GTEST_SKIP() << "the art's file:// address is for MPRIS, which Windows has not";
#endif
    const std::string exe = dir_ + "/my player/";
    std::filesystem::create_directories(exe + "art");
    // Only track index 2 has a picture, named track-3.png because file names count from 1.
    std::ofstream(exe + "art/track-3.png") << "png";
    EXPECT_EQ(TrackArtUrl(exe, 2), "file://" + dir_ + "/my%20player/art/track-3.png");
    EXPECT_EQ(TrackArtUrl(exe, 3), "");  // no picture
    // A relative program directory gives no address.
    EXPECT_EQ(TrackArtUrl("relative/", 2), "");
}

TEST(DesktopActions, SeekInsideMovesPastTheEndGoesOn) {
    Fixture f;
    // Positions are in microseconds; 30 s lies inside the fixed 120 s length.
    EXPECT_TRUE(SeekTrack(f.ctx, f.desktop, 30000000));
    EXPECT_EQ(TrackPositionUs(f.ctx), 30000000);
    // A negative position is clamped to the start.
    EXPECT_TRUE(SeekTrack(f.ctx, f.desktop, -5));
    EXPECT_EQ(TrackPositionUs(f.ctx), 0);
    // Seeking to the length or beyond returns false and moves on to the next track, which starts
    // at 0.
    EXPECT_FALSE(SeekTrack(f.ctx, f.desktop, 120000000));
    EXPECT_EQ(f.playback.currentTrack, 1);
    EXPECT_EQ(TrackPositionUs(f.ctx), 0);
}

}  // namespace

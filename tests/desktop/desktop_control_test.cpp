#include "app/desktop_control.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>

#include "../app/fake_music.h"

namespace {

// A module player that keeps each module's state, position and length.
class StatefulMusic : public FakeMusic {
public:
    std::map<MusicHandle, int> state;  // kMusicPlaying, kMusicPaused or 0
    std::map<MusicHandle, double> position;
    double volume = 1.0;
    double length = 120.0;

    MusicHandle Load(const std::string& path) override {
        const MusicHandle h = FakeMusic::Load(path);
        if (h) state[h] = 0, position[h] = 0;
        return h;
    }
    void Play(MusicHandle h, bool restart) override {
        FakeMusic::Play(h, restart);
        if (!state.count(h)) return;
        state[h] = kMusicPlaying;
        if (restart) position[h] = 0;
    }
    void Pause(MusicHandle h) override {
        FakeMusic::Pause(h);
        if (state.count(h) && state[h] == kMusicPlaying) state[h] = kMusicPaused;
    }
    void Stop(MusicHandle h) override {
        FakeMusic::Stop(h);
        if (state.count(h)) state[h] = 0;
    }
    int IsActive(MusicHandle h) override { return state.count(h) ? state[h] : 0; }
    double Position(MusicHandle h) override { return position.count(h) ? position[h] : 0.0; }
    double Duration(MusicHandle h) override { return state.count(h) ? length : 0.0; }
    void SetPosition(MusicHandle h, double s) override {
        if (position.count(h)) position[h] = s;
    }
    void SetVolume(double v) override { volume = v; }
};

struct Fixture {
    SceneTable scenes;
    CameraState cameras;
    PlaybackState playback;
    StatefulMusic music;
    TrackTable tracks = MakeTrackTable(".it");
    std::string exeDirectory = "/x/";
    PlayerWindowState window;
    int renderEnabled = 1;
    DesktopState desktop;
    PlayerContext ctx{scenes, cameras, playback, music, tracks, exeDirectory, window, renderEnabled};

    Fixture() { SelectTrack(0, tracks, exeDirectory, music, playback, scenes); }
    int Active() { return music.IsActive(playback.currentChannel); }
    std::string Status() {
        const int active = Active();
        return MakeMprisStatus(playback, active, ShowsStopped(desktop, playback, active),
                               music.Duration(playback.currentChannel), desktop.volume)
            .playbackStatus;
    }
};

struct StatusCase {
    const char* what;
    int track, active;
    bool stopped;
    double duration;
    const char* status;
    int64_t lengthUs;
};

TEST(MprisStatus, ValuesForTrackTableStates) {
    const StatusCase cases[] = {
        {"first track playing", 0, kMusicPlaying, false, 93.5, "Playing", 93500000},
        {"paused", 4, kMusicPaused, false, 60.0, "Paused", 60000000},
        {"stopped and rewound", 4, kMusicPaused, true, 60.0, "Stopped", 60000000},
        {"playing wins over a stale stop", 4, kMusicPlaying, true, 60.0, "Playing", 60000000},
        {"module ended or missing", 11, 0, false, 0.0, "Stopped", 0},
    };
    for (const StatusCase& c : cases) {
        PlaybackState playback;
        playback.currentTrack = c.track;
        const MprisStatus s = MakeMprisStatus(playback, c.active, c.stopped, c.duration, 0.25);
        EXPECT_EQ(s.playbackStatus, c.status) << c.what;
        EXPECT_EQ(s.metadata.trackId, "/org/tessaravine/track/" + std::to_string(c.track)) << c.what;
        EXPECT_EQ(s.metadata.title, kTrackTitles[c.track]) << c.what;
        EXPECT_EQ(s.metadata.trackNumber, c.track + 1) << c.what;
        EXPECT_EQ(s.metadata.album, "Tessaravine") << c.what;
        EXPECT_EQ(s.metadata.lengthUs, c.lengthUs) << c.what;
        EXPECT_DOUBLE_EQ(s.volume, 0.25) << c.what;
    }
}

TEST(MprisStatus, NoTrackNoMetadata) {
    PlaybackState playback;
    playback.currentTrack = 12;
    EXPECT_TRUE(MakeMprisStatus(playback, 0, false, 0, 1).metadata.trackId.empty());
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
    const ActionCase cases[] = {
        {"next", {A::Next}, 1, "Playing", 0},
        {"previous wraps", {A::Previous}, 11, "Playing", 0},
        {"play-pause pauses", {A::PlayPause}, 0, "Paused", 1},
        {"play-pause twice resumes", {A::PlayPause, A::PlayPause}, 0, "Playing", 0},
        {"pause twice stays paused", {A::Pause, A::Pause}, 0, "Paused", 1},
        {"play while playing changes nothing", {A::Play}, 0, "Playing", 0},
        {"stop", {A::Stop}, 0, "Stopped", 1},
        {"stop then play", {A::Stop, A::Play}, 0, "Playing", 0},
        {"stop then a track change", {A::Stop, A::Next}, 1, "Playing", 1},
        // A track change while paused plays at once and leaves `paused` at 1: play-pause
        // then only clears it, as Space does; Pause still pauses.
        {"play-pause after a change while paused", {A::PlayPause, A::Next, A::PlayPause}, 1, "Playing", 0},
        {"pause after a change while paused", {A::PlayPause, A::Next, A::Pause}, 1, "Paused", 1},
    };
    for (const ActionCase& c : cases) {
        Fixture f;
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
    f.music.position[channel] = 42.0;
    RunDesktopAction(f.ctx, f.desktop, DesktopAction::Stop);
    EXPECT_EQ(f.playback.currentChannel, channel);
    EXPECT_NE(f.Active(), 0);  // the loop does not move on
    EXPECT_DOUBLE_EQ(f.music.position[channel], 0.0);
}

TEST(DesktopActions, SpaceAfterStopEndsTheStop) {
    Fixture f;
    RunDesktopAction(f.ctx, f.desktop, DesktopAction::Stop);
    TogglePause(f.music, f.playback);  // Space resumes
    NoteModuleState(f.desktop, f.Active());
    EXPECT_EQ(f.Status(), "Playing");
    TogglePause(f.music, f.playback);  // and Space pauses again
    NoteModuleState(f.desktop, f.Active());
    EXPECT_EQ(f.Status(), "Paused");
}

TEST(DesktopActions, VolumeStepsClampAndMute) {
    Fixture f;
    using A = DesktopAction;
    RunDesktopAction(f.ctx, f.desktop, A::VolumeUp);
    EXPECT_DOUBLE_EQ(f.desktop.volume, 1.0);
    for (int i = 0; i < 3; ++i) RunDesktopAction(f.ctx, f.desktop, A::VolumeDown);
    EXPECT_NEAR(f.desktop.volume, 0.85, 1e-12);
    EXPECT_DOUBLE_EQ(f.music.volume, f.desktop.volume);
    ChangeVolume(f.ctx, f.desktop, 0.33);
    RunDesktopAction(f.ctx, f.desktop, A::VolumeUp);  // back onto the 5 % grid
    EXPECT_NEAR(f.desktop.volume, 0.40, 1e-12);
    RunDesktopAction(f.ctx, f.desktop, A::Mute);
    EXPECT_DOUBLE_EQ(f.music.volume, 0.0);
    RunDesktopAction(f.ctx, f.desktop, A::Mute);
    EXPECT_NEAR(f.music.volume, 0.40, 1e-12);
    for (double v : {-0.5, 7.0}) {
        ChangeVolume(f.ctx, f.desktop, v);
        EXPECT_DOUBLE_EQ(f.desktop.volume, v < 0 ? 0.0 : 1.0);
    }
    ChangeVolume(f.ctx, f.desktop, std::nan(""));
    EXPECT_DOUBLE_EQ(f.desktop.volume, 1.0);
}

TEST(DesktopActions, SeekInsideMovesPastTheEndGoesOn) {
    Fixture f;
    EXPECT_TRUE(SeekTrack(f.ctx, f.desktop, 30000000));
    EXPECT_EQ(TrackPositionUs(f.ctx), 30000000);
    EXPECT_TRUE(SeekTrack(f.ctx, f.desktop, -5));
    EXPECT_EQ(TrackPositionUs(f.ctx), 0);
    EXPECT_FALSE(SeekTrack(f.ctx, f.desktop, 120000000));
    EXPECT_EQ(f.playback.currentTrack, 1);
    EXPECT_EQ(TrackPositionUs(f.ctx), 0);
}

}  // namespace

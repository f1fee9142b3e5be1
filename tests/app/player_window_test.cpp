/*
 * Exercises the player window's input handlers on a fixture that owns every piece of player state
 * and hands it out together through one PlayerContext. UpdateHover maps the mouse, measured from
 * the window centre, onto the playlist bar in scene 21 or the transport marker in scene 25.
 * ClickAction then reads those objects' positions back to choose an action. Results are checked on
 * scene objects, on the playback state and on the FakeMusic call log, whose last entry names the
 * most recent music call.
 */
#include "app/player_window.h"

#include <gtest/gtest.h>

#include "fake_music.h"

namespace {

struct Fixture {
    SceneTable scenes;
    CameraState cameras;
    PlaybackState playback;
    FakeMusic music;
    TrackTable tracks = MakeTrackTable(".it");
    std::string dir;
    PlayerWindowState window;
    int renderEnabled = 1;
    // ctx holds references to the members above it, and members are initialised in declaration
    // order, so it must stay declared last.
    PlayerContext ctx{scenes, cameras, playback, music, tracks, dir, window, renderEnabled};

    // The playlist bar is object 20 of scene 21, and the transport marker is object 4 of scene 25.
    SceneObject& Bar() { return scenes.Object(21, 20); }
    SceneObject& Marker() { return scenes.Object(25, 4); }
};

// Window of 512 x 384: hx = 256, hy = 192, so ry = my - 192 and rx = mx - 256.
constexpr int kW = 512, kH = 384;

}  // namespace

TEST(Hover, PlaylistBarFollowsTheMouseWithinLimits) {
    struct Case { int mx, my, barY; };
    // The bar follows ry, clamped to ±69, while |ry| is at most 75; beyond that, or once mx passes
    // 200 (rx -55), it parks at 777. For example, my = 117 gives ry = -75, which is clamped to
    // -69.
    const Case cases[] = {
        {100, 192, 0}, {100, 192 - 69, -69}, {100, 192 - 75, -69}, {100, 192 - 76, 777},
        {100, 192 + 75, 69}, {100, 192 + 76, 777}, {201, 192, 777}, {200, 192, 0},
    };
    for (const Case& c : cases) {
        Fixture f;
        f.scenes.currentScene = 21;
        // Hovering copies camera slot 12's zoom into the current camera.
        f.cameras.slots[12].zoom = 3.0;
        f.window.mouseX = c.mx;
        f.window.mouseY = c.my;
        UpdateHover(f.window, f.scenes, f.cameras, kW, kH);
        EXPECT_EQ(f.Bar().position[0], -225);
        EXPECT_EQ(f.Bar().position[1], c.barY) << c.mx << "," << c.my;
        EXPECT_EQ(f.cameras.currentCamera.zoom, 3.0);
    }
}

TEST(Hover, MarkerEasesTowardsTheButtonTarget) {
    Fixture f;
    f.scenes.currentScene = 25;
    f.window.mouseX = 256 - 112;  // rx = -112: the next button
    f.window.mouseY = 192 + 160;  // ry = 160: inside the band
    // Each update moves the marker half the remaining way to -112, truncated toward zero: 0 to
    // -56, then -56 + (-28) = -84, then -98, -105, -108, -110 and -111. A remainder of -1 halves
    // to 0, so the marker stops one short.
    const int expected[] = {-56, -84, -98, -105, -108, -110, -111, -111};
    for (int e : expected) {
        UpdateHover(f.window, f.scenes, f.cameras, kW, kH);
        EXPECT_EQ(f.Marker().position[0], e);
        EXPECT_EQ(f.Marker().position[1], 163);
    }
    f.window.mouseY = 192 + 100;  // out of the band: hidden at 555
    UpdateHover(f.window, f.scenes, f.cameras, kW, kH);
    EXPECT_EQ(f.Marker().position[0], 555);
    EXPECT_EQ(f.Marker().position[1], 555);
    EXPECT_EQ(f.window.markerX, -111);  // kept for the next approach
}

TEST(Hover, OtherScenesAndEmptyWindowsChangeNothing) {
    Fixture f;
    f.scenes.currentScene = 3;
    f.window.mouseY = 192 + 160;
    UpdateHover(f.window, f.scenes, f.cameras, kW, kH);
    EXPECT_EQ(f.Marker().position[1], 0);
    f.scenes.currentScene = 25;
    // A 1×1 window halves to a zero centre; the call must return without touching the marker.
    UpdateHover(f.window, f.scenes, f.cameras, 1, 1);  // no division by zero
    EXPECT_EQ(f.Marker().position[1], 0);
}

TEST(Click, TransportZonesAct) {
    struct Case { int markerX, markerY; const char* last; int scene; int track; };
    // Marker x picks the zone: previous and next replay with "Play 1 restart" and move track 5 to
    // 4 or 6, while the playlist zone only switches to scene 21.
    const Case cases[] = {
        {-183, 163, nullptr, 21, 5},          // playlist
        {-158, 163, "Play 1 restart", 25, 4}, // previous
        {-135, 163, "Pause 0", 25, 5},        // pause
        {-112, 163, "Play 1 restart", 25, 6}, // next
        {-100, 163, nullptr, 25, 5},          // between zones
        {-112, 555, nullptr, 25, 5},          // hidden marker
        {-195, 163, nullptr, 25, 5},          // bound is exclusive
    };
    for (const Case& c : cases) {
        Fixture f;
        f.scenes.currentScene = 25;
        f.playback.currentTrack = 5;
        f.Marker().position[0] = static_cast<int16_t>(c.markerX);
        f.Marker().position[1] = static_cast<int16_t>(c.markerY);
        ClickAction(f.ctx, 0);
        EXPECT_EQ(f.scenes.currentScene, c.scene) << c.markerX;
        EXPECT_EQ(f.playback.currentTrack, c.track) << c.markerX;
        if (c.last) {
            ASSERT_FALSE(f.music.calls.empty());
            EXPECT_EQ(f.music.calls.back(), c.last);
        } else {
            EXPECT_TRUE(f.music.calls.empty()) << c.markerX;
        }
    }
}

TEST(Click, PlaylistRowsSelectTracks) {
    struct Case { int barY; int clickX; int track; int barAfter; };
    // Bar y picks a row: -58 is still row 0, -57 is row 1, 0 is row 6, and 69 stays 11. A bar
    // parked at 777 selects nothing, and so does clickX 201, which also hides the bar.
    const Case cases[] = {
        {-69, 10, 0, -69}, {-58, 10, 0, -58}, {-57, 10, 1, -57}, {0, 10, 6, 0},
        {68, 10, 11, 68},  {69, 10, 11, 69},  {777, 10, -1, 777}, {0, 201, -1, 777},
    };
    for (const Case& c : cases) {
        Fixture f;
        f.scenes.currentScene = 21;
        f.playback.currentTrack = -1;
        f.Bar().position[1] = static_cast<int16_t>(c.barY);
        ClickAction(f.ctx, c.clickX);
        EXPECT_EQ(f.playback.currentTrack, c.track) << c.barY;
        EXPECT_EQ(f.Bar().position[1], c.barAfter) << c.barY;
        // Only a selection switches to the player scene 25.
        EXPECT_EQ(f.scenes.currentScene, c.track >= 0 ? 25 : 21);
    }
}

TEST(Keys, ActAsTheTableSays) {
    Fixture f;
    f.scenes.currentScene = 3;
    // Tab cycles 3 → 21 → 25.
    HandleKey(f.ctx, KeyCode::Tab);
    EXPECT_EQ(f.scenes.currentScene, 21);
    HandleKey(f.ctx, KeyCode::Tab);
    EXPECT_EQ(f.scenes.currentScene, 25);
    HandleKey(f.ctx, KeyCode::Right);
    HandleKey(f.ctx, KeyCode::Down);
    EXPECT_EQ(f.playback.currentTrack, 2);
    // Up and then two Lefts take track 2 to 11, so stepping back wraps past track 0.
    HandleKey(f.ctx, KeyCode::Up);
    HandleKey(f.ctx, KeyCode::Left);
    HandleKey(f.ctx, KeyCode::Left);
    EXPECT_EQ(f.playback.currentTrack, 11);
    HandleKey(f.ctx, KeyCode::Space);
    EXPECT_EQ(f.playback.paused, 1);
    // The return value says whether the key ends the player: only Escape does, and it also shuts
    // the music down.
    EXPECT_FALSE(HandleKey(f.ctx, KeyCode::Other));
    EXPECT_TRUE(HandleKey(f.ctx, KeyCode::Escape));
    EXPECT_EQ(f.music.calls.back(), "Shutdown");
}

TEST(Activate, DeactivationHidesTheMarkerAndStopsRendering) {
    Fixture f;
    HandleActivate(f.ctx, false);
    EXPECT_EQ(f.renderEnabled, 0);
    // Deactivating parks the marker at y 777, outside every click zone.
    EXPECT_EQ(f.Marker().position[1], 777);
    HandleActivate(f.ctx, true);
    EXPECT_EQ(f.renderEnabled, 1);
}

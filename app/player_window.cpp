/*
 * Turns the mouse, clicks, keys and activation into player actions on the playlist and player
 * scenes. UpdateHover maps the mouse into scene units and moves the playlist bar or the transport
 * marker. ClickAction then acts on where hovering left those objects, not on the raw mouse
 * position. Keys switch scenes, pause, change track or stop the music before quitting.
 */
#include "app/player_window.h"

#include <algorithm>

namespace {

// Both bounds are exclusive, so a point exactly on a zone or band edge is outside it.
bool InZone(const TransportZone& zone, int rx) { return rx > zone.low && rx < zone.high; }
bool InBand(int ry) { return ry > kBandLow && ry < kBandHigh; }

const TransportZone* ZoneOf(int rx) {
    for (const TransportZone* zone : {&kPlaylistZone, &kPreviousZone, &kPauseZone, &kNextZone})
        if (InZone(*zone, rx)) return zone;
    return nullptr;
}

// The bar's y follows the pointer, clamped to ±69. It is parked at 777 when the raw pixel mouseX
// is past 200 or ry is beyond ±75, and a later click then finds no row.
void HoverPlaylist(const PlayerWindowState& window, SceneTable& scenes, CameraState& cameras, int ry) {
    cameras.currentCamera = cameras.slots[12];
    SceneObject& bar = scenes.Object(kPlaylistScene, kPlaylistBar);
    bar.position[0] = -225;
    bar.position[1] = static_cast<int16_t>(std::clamp(ry, -69, 69));
    if (window.mouseX > 200 || ry < -75 || ry > 75) bar.position[1] = 777;
}

void HoverPlayer(PlayerWindowState& window, SceneTable& scenes, int rx, int ry) {
    SceneObject& marker = scenes.Object(kPlayerScene, kTransportMarker);
    if (!InBand(ry)) {
        marker.position[0] = 555;
        marker.position[1] = 555;
        return;
    }
    const TransportZone* zone = ZoneOf(rx);
    if (!zone) return;
    marker.position[1] = 163;
    // Each hover moves markerX halfway to the zone's target, easing it over frames: from 0 toward
    // 100 it goes 50, 75, 87. Between zones the marker keeps its last spot.
    window.markerX = (window.markerX + zone->targetX) / 2;
    marker.position[0] = static_cast<int16_t>(window.markerX);
}

void PlaylistClick(PlayerContext& ctx, int clickX) {
    SceneObject& bar = ctx.scenes.Object(kPlaylistScene, kPlaylistBar);
    // Maps bar y from -69..69 onto rows: -69 gives 0, 0 gives 6, and 69 gives 12, which is clamped
    // to 11. A parked 777 gives row 73 and is dismissed.
    int row = ((bar.position[1] + 69) * 12) / 138;
    if (row < -1 || row > 12 || clickX > 200) {
        bar.position[1] = 777;
        return;
    }
    row = std::clamp(row, 0, 11);
    SelectTrack(row, ctx.tracks, ctx.exeDirectory, ctx.music, ctx.playback, ctx.scenes);
}

}  // namespace

void UpdateHover(PlayerWindowState& window, SceneTable& scenes, CameraState& cameras, int width, int height) {
    const int hx = width / 2, hy = height / 2;
    if (hx == 0 || hy == 0) return;  // a window too small to point at
    // Half the window height maps to 192 units and half the width to 256: with a height of 600 and
    // mouseY 450, ry is (150*192)/300 = 96.
    const int ry = ((window.mouseY - hy) * 192) / hy;
    if (scenes.currentScene == kPlaylistScene) {
        HoverPlaylist(window, scenes, cameras, ry);
    } else if (scenes.currentScene == kPlayerScene) {
        const int rx = ((window.mouseX - hx) * 256) / hx;
        HoverPlayer(window, scenes, rx, ry);
    }
}

void ClickAction(PlayerContext& ctx, int clickX) {
    if (ctx.scenes.currentScene == kPlayerScene) {
        const SceneObject& marker = ctx.scenes.Object(kPlayerScene, kTransportMarker);
        const int x = marker.position[0], y = marker.position[1];
        if (!InBand(y)) return;
        // Returning here keeps the click that switches to the playlist from also choosing a row
        // below.
        if (InZone(kPlaylistZone, x)) {
            ctx.scenes.currentScene = kPlaylistScene;
            return;
        }
        if (InZone(kPreviousZone, x)) PreviousTrack(ctx.tracks, ctx.exeDirectory, ctx.music, ctx.playback, ctx.scenes);
        if (InZone(kPauseZone, x)) TogglePause(ctx.music, ctx.playback);
        if (InZone(kNextZone, x)) NextTrack(ctx.tracks, ctx.exeDirectory, ctx.music, ctx.playback, ctx.scenes);
    }
    if (ctx.scenes.currentScene == kPlaylistScene) PlaylistClick(ctx, clickX);
}

void ToggleScene(SceneTable& scenes) {
    scenes.currentScene = scenes.currentScene == kPlaylistScene ? kPlayerScene : kPlaylistScene;
}

bool HandleKey(PlayerContext& ctx, PlayerKey key) {
    switch (key) {
        case PlayerKey::Tab: ToggleScene(ctx.scenes); break;
        case PlayerKey::Escape:
            // The channel is stopped and the music shut down here, and the caller ends the loop on
            // true.
            ctx.music.Stop(ctx.playback.currentChannel);
            ctx.music.Shutdown();
            return true;
        case PlayerKey::Space: TogglePause(ctx.music, ctx.playback); break;
        case PlayerKey::Left:
        case PlayerKey::Up: PreviousTrack(ctx.tracks, ctx.exeDirectory, ctx.music, ctx.playback, ctx.scenes); break;
        case PlayerKey::Right:
        case PlayerKey::Down: NextTrack(ctx.tracks, ctx.exeDirectory, ctx.music, ctx.playback, ctx.scenes); break;
        case PlayerKey::Other: break;
    }
    return false;
}

void HandleActivate(PlayerContext& ctx, bool active) {
    ctx.renderEnabled = active ? 1 : 0;
    // Losing focus parks the marker at 777, the same value the playlist bar is parked at, until
    // the next hover places it again.
    if (!active) ctx.scenes.Object(kPlayerScene, kTransportMarker).position[1] = 777;
}

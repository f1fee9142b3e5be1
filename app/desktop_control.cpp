#include "app/desktop_control.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "platform/desktop/settings.h"

namespace {

// TogglePause as Space does, until the module is in the wanted state. After a
// track change while paused the first toggle only clears `paused`, so it takes two.
void ToggleUntil(PlayerContext& ctx, int wanted) {
    for (int i = 0; i < 2; ++i) {
        const int active = ctx.music.IsActive(ctx.playback.currentChannel);
        if (active == 0 || active == wanted) return;
        TogglePause(ctx.music, ctx.playback);
    }
}

// Volume steps land on whole multiples of the step.
double Step(double volume, int steps) { return std::round(volume / kVolumeStep + steps) * kVolumeStep; }

}  // namespace

void RunDesktopAction(PlayerContext& ctx, DesktopState& desktop, DesktopAction action) {
    PlaybackState& p = ctx.playback;
    switch (action) {
        case DesktopAction::Next: NextTrack(ctx.tracks, ctx.exeDirectory, ctx.music, p, ctx.scenes); break;
        case DesktopAction::Previous: PreviousTrack(ctx.tracks, ctx.exeDirectory, ctx.music, p, ctx.scenes); break;
        case DesktopAction::Play:
            desktop.stopRequested = false;
            ToggleUntil(ctx, kMusicPlaying);
            break;
        case DesktopAction::Pause: ToggleUntil(ctx, kMusicPaused); break;
        case DesktopAction::PlayPause:
            desktop.stopRequested = false;
            TogglePause(ctx.music, p);
            break;
        case DesktopAction::Stop:
            // Paused and rewound, but still loaded, so the loop does not move on.
            ToggleUntil(ctx, kMusicPaused);
            ctx.music.SetPosition(p.currentChannel, 0.0);
            desktop.stopRequested = true;
            desktop.stoppedChannel = p.currentChannel;
            break;
        case DesktopAction::VolumeUp: ChangeVolume(ctx, desktop, Step(desktop.volume, 1)); break;
        case DesktopAction::VolumeDown: ChangeVolume(ctx, desktop, Step(desktop.volume, -1)); break;
        case DesktopAction::Mute:
            if (desktop.unmutedVolume >= 0) {
                ChangeVolume(ctx, desktop, desktop.unmutedVolume);
            } else {
                const double before = desktop.volume;
                ChangeVolume(ctx, desktop, 0.0);
                desktop.unmutedVolume = before;
            }
            break;
    }
}

void ChangeVolume(PlayerContext& ctx, DesktopState& desktop, double volume) {
    if (!std::isfinite(volume)) return;
    volume = std::clamp(volume, 0.0, 1.0);
    desktop.unmutedVolume = -1.0;
    if (volume == desktop.volume) return;
    desktop.volume = volume;
    ctx.music.SetVolume(volume);
    if (desktop.settingsPath.empty()) return;
    std::string error;
    if (!WriteSettings(desktop.settingsPath, PlayerSettings{volume}, error) && !desktop.settingsWarned) {
        std::fprintf(stderr, "Tessaravine: the volume is not remembered: %s\n", error.c_str());
        desktop.settingsWarned = true;
    }
}

bool SeekTrack(PlayerContext& ctx, DesktopState& desktop, int64_t positionUs) {
    const MusicHandle channel = ctx.playback.currentChannel;
    const double seconds = std::max<int64_t>(positionUs, 0) / 1e6;
    const double duration = ctx.music.Duration(channel);
    if (duration > 0 && seconds >= duration) {
        NextTrack(ctx.tracks, ctx.exeDirectory, ctx.music, ctx.playback, ctx.scenes);
        return false;
    }
    ctx.music.SetPosition(channel, seconds);
    return true;
}

int64_t TrackPositionUs(PlayerContext& ctx) {
    return std::llround(ctx.music.Position(ctx.playback.currentChannel) * 1e6);
}

bool ShowsStopped(const DesktopState& desktop, const PlaybackState& playback, int active) {
    return desktop.stopRequested && desktop.stoppedChannel == playback.currentChannel && active != kMusicPlaying;
}

void NoteModuleState(DesktopState& desktop, int active) {
    if (active == kMusicPlaying) desktop.stopRequested = false;
}

std::string TrackObjectPath(int track) { return "/org/tessaravine/track/" + std::to_string(track); }

MprisStatus MakeMprisStatus(const PlaybackState& playback, int active, bool stopped, double durationSeconds,
                            double volume) {
    MprisStatus status;
    if (active == kMusicPlaying) status.playbackStatus = "Playing";
    else if (active == 0 || stopped) status.playbackStatus = "Stopped";
    else status.playbackStatus = "Paused";
    status.volume = volume;
    const int n = playback.currentTrack;
    if (n < 0 || n >= kTrackCount) return status;
    status.metadata.trackId = TrackObjectPath(n);
    status.metadata.title = kTrackTitles[n];
    status.metadata.trackNumber = n + 1;
    status.metadata.album = "Tessaravine";
    status.metadata.lengthUs = durationSeconds > 0 ? std::llround(durationSeconds * 1e6) : 0;
    return status;
}

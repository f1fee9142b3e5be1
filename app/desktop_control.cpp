/*
 * Carries out desktop transport, volume and loop requests through the track table's own
 * operations, and derives the values the MPRIS status shows. Requests arrive in RunDesktopAction.
 * Volume changes go through ChangeVolume and ApplyVolume, which mark the settings dirty;
 * SaveSettingsWhenDue then writes them at most once a second. AdvanceAtModuleEnd and
 * NoteModuleState run each turn of the loop and keep the stopRequested and nothingPlayable flags,
 * which ShowsStopped and MakeMprisStatus report.
 */
#include "app/desktop_control.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "platform/desktop/settings.h"
#include "platform/file_access.h"

namespace {

// TogglePause as Space does, when the module is not yet in the wanted state.
void ToggleUntil(PlayerContext& ctx, int wanted) {
    // An IsActive of 0 (the module ended or never loaded) leaves everything alone; any other value
    // that differs from `wanted` is flipped by a single TogglePause.
    const int active = ctx.music.IsActive(ctx.playback.currentChannel);
    if (active != 0 && active != wanted) TogglePause(ctx.music, ctx.playback);
}

void ApplyVolume(PlayerContext& ctx, DesktopState& desktop) {
    // The output gets 0 while muted, so the remembered level survives a mute; the dirty flag lets
    // SaveSettingsWhenDue write it later.
    ctx.music.SetVolume(OutputVolume(desktop));
    desktop.settingsDirty = true;
}

}  // namespace

void RunDesktopAction(PlayerContext& ctx, DesktopState& desktop, DesktopAction action) {
    PlaybackState& p = ctx.playback;
    switch (action) {
        case DesktopAction::Next: NextTrack(ctx.tracks, ctx.exeDirectory, ctx.music, p, ctx.scenes); break;
        case DesktopAction::Previous: PreviousTrack(ctx.tracks, ctx.exeDirectory, ctx.music, p, ctx.scenes); break;
        case DesktopAction::Play:
            // Play ends a pending Stop, so the status stops reading Stopped even before the module
            // runs again.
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
            // This ties the Stop to one handle: ShowsStopped reports Stopped only while this same
            // handle is still the current channel.
            desktop.stoppedChannel = p.currentChannel;
            break;
        case DesktopAction::VolumeUp: ChangeVolume(ctx, desktop, StepVolume(desktop.volume, 1)); break;
        case DesktopAction::VolumeDown: ChangeVolume(ctx, desktop, StepVolume(desktop.volume, -1)); break;
        case DesktopAction::Mute:
            desktop.muted = !desktop.muted;
            ApplyVolume(ctx, desktop);
            break;
    }
}

namespace {

// The volume as a whole number of steps in decibels: 0 is full, -20 is -40 dB, and
// one below the floor is silence.
constexpr int kTopStep = 0;
// With a 2 dB step and a -40 dB floor this is -40 / 2 - 1 = -21, the step just below the floor
// that stands for silence.
constexpr int kSilentStep = static_cast<int>(kVolumeFloorDb / kVolumeStepDb) - 1;

int StepIndex(double volume) {
    // Zero, negatives and NaN all fail this test and map to the silent step, which keeps log10
    // away from 0.
    if (!(volume > 0)) return kSilentStep;
    // Example: a volume of 0.5 is 20·log10(0.5) ≈ -6.02 dB; divided by 2 this is -3.01, which
    // rounds to step -3. Anything under -41 dB rounds below -21, and max holds it at the silent
    // step.
    const double steps = std::round(20 * std::log10(volume) / kVolumeStepDb);
    return static_cast<int>(std::max(steps, static_cast<double>(kSilentStep)));
}

}  // namespace

double StepVolume(double volume, int steps) {
    // Example: from 1.0 (step 0), one press down gives step -1, which is 10^(-2/20) ≈ 0.794. From
    // step -20 (0.01), one more press down reaches -21 and gives 0.0, and one press up from
    // silence returns to 0.01.
    const int n = std::clamp(StepIndex(volume) + steps, kSilentStep, kTopStep);
    return n == kSilentStep ? 0.0 : std::pow(10.0, n * kVolumeStepDb / 20);
}

void ChangeVolume(PlayerContext& ctx, DesktopState& desktop, double volume) {
    // NaN and infinities are dropped before the clamp, because clamping them gives no usable
    // level.
    if (!std::isfinite(volume)) return;
    volume = std::clamp(volume, 0.0, 1.0);
    // The same level while unmuted changes nothing. The same level while muted still unmutes and
    // marks the settings dirty.
    if (volume == desktop.volume && !desktop.muted) return;
    desktop.volume = volume;
    desktop.muted = false;
    ApplyVolume(ctx, desktop);
}

double OutputVolume(const DesktopState& desktop) { return desktop.muted ? 0.0 : desktop.volume; }

void SaveSettingsWhenDue(DesktopState& desktop, int64_t nowUs, bool atExit) {
    constexpr int64_t kWriteIntervalUs = 1000000;
    if (!desktop.settingsDirty || desktop.settingsPath.empty()) return;
    // INT64_MIN means no write yet, so the first write is immediate. Example: last write at
    // 2,500,000 µs and now 3,200,000 µs gives 700,000 < 1,000,000, so the write waits unless
    // atExit.
    if (!atExit && desktop.settingsWrittenAt != INT64_MIN && nowUs - desktop.settingsWrittenAt < kWriteIntervalUs)
        return;
    // The flag and the time are updated before writing, so a failed write is not retried until the
    // level changes again; settingsWarned limits the warning to one per run.
    desktop.settingsDirty = false;
    desktop.settingsWrittenAt = nowUs;
    std::string error;
    if (!WriteSettings(desktop.settingsPath, PlayerSettings{desktop.volume, desktop.muted}, error) &&
        !desktop.settingsWarned) {
        std::fprintf(stderr, "Tessaravine: the volume is not remembered: %s\n", error.c_str());
        desktop.settingsWarned = true;
    }
}

bool SeekTrack(PlayerContext& ctx, DesktopState& desktop, int64_t positionUs) {
    const MusicHandle channel = ctx.playback.currentChannel;
    // Negative positions count as 0, and microseconds are divided into the seconds the player
    // takes.
    const double seconds = std::max<int64_t>(positionUs, 0) / 1e6;
    const double duration = ctx.music.Duration(channel);
    // A duration of 0 or less skips the end check, so any position is passed to the player.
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

void AdvanceAtModuleEnd(PlayerContext& ctx, DesktopState& desktop) {
    PlaybackState& p = ctx.playback;
    // While waiting, this returns until a new selection moves `selections` away from the count
    // noted when the wait began.
    if (desktop.nothingPlayable && p.selections == desktop.waitingSince) return;
    desktop.nothingPlayable = false;
    // A nonzero IsActive means the module is still playing or paused, so nothing advances.
    if (ctx.music.IsActive(p.currentChannel) != 0) return;
    // A module that played to its end; one that never loaded is always skipped.
    if (p.currentChannel != 0 && desktop.loop == LoopMode::Track) {
        SelectTrack(p.currentTrack, ctx.tracks, ctx.exeDirectory, ctx.music, p, ctx.scenes);
        if (p.currentChannel != 0) return;
    }
    if (p.currentChannel != 0 && desktop.loop == LoopMode::None && AtEndOfOrder(p)) {
        // The list played once: the first track waits, stopped, for Play.
        SelectTrack(p.order[0], ctx.tracks, ctx.exeDirectory, ctx.music, p, ctx.scenes);
        if (p.currentChannel != 0) {
            RunDesktopAction(ctx, desktop, DesktopAction::Stop);
            return;
        }
    }
    // A false result means no track would load: the player waits on the playlist scene until a
    // selection changes.
    if (NextPlayableTrack(ctx.tracks, ctx.exeDirectory, ctx.music, p, ctx.scenes)) return;
    desktop.nothingPlayable = true;
    desktop.waitingSince = p.selections;
    ctx.scenes.currentScene = kPlaylistScene;
    // nothingPlayableTold keeps the message to one per run, while the wait itself can begin again
    // later.
    if (desktop.nothingPlayableTold) return;
    desktop.nothingPlayableTold = true;
    const std::string& path = ctx.tracks[0].modulePath;
    // The extension comes from the first track's module path, dot included; a path without a dot
    // gives an empty extension.
    const size_t dot = path.rfind('.');
    const std::string extension = dot == std::string::npos ? "" : path.substr(dot);
    std::fprintf(stderr, "Tessaravine: none of the %d modules %smusic/*%s can be played; waiting for a key\n",
                 ctx.tracks.size(), ctx.exeDirectory.c_str(), extension.c_str());
}

bool ShowsStopped(const DesktopState& desktop, const PlaybackState& playback, int active) {
    if (desktop.nothingPlayable) return true;
    // Stopped holds only while the handle Stop rewound is still current and not playing, so a
    // different current handle ends it.
    return desktop.stopRequested && desktop.stoppedChannel == playback.currentChannel && active != kMusicPlaying;
}

void NoteModuleState(DesktopState& desktop, int active) {
    // Any value other than playing leaves stopRequested as it is, so a paused or ended module
    // keeps a pending Stop.
    if (active == kMusicPlaying) desktop.stopRequested = false;
}

std::string TrackObjectPath(int track) { return "/org/tessaravine/track/" + std::to_string(track); }

std::string TrackArtUrl(const std::string& exeDirectory, int track) {
    const std::string path = exeDirectory + "art/track-" + std::to_string(track + 1) + ".png";
    // Tracks are 0-based and the files are numbered from 1, so track 0 looks for art/track-1.png;
    // an unreadable or non-absolute path gives "".
    if (!IsReadableAbsoluteFile(path)) return "";
    // Percent-encoded, keeping what a path may show as it is.
    std::string url = "file://";
    // Letters, digits and /-._~ stay as they are. Every other byte becomes %XX, including each
    // byte of a multi-byte UTF-8 character; a space becomes %20.
    for (unsigned char c : path) {
        if (std::isalnum(c) || std::strchr("/-._~", c)) {
            url += static_cast<char>(c);
        } else {
            // Four bytes hold the '%', two hex digits and the terminating null.
            char escaped[4];
            std::snprintf(escaped, sizeof escaped, "%%%02X", c);
            url += escaped;
        }
    }
    return url;
}

// Playlist falls through to the return after the switch, which also covers any value outside the
// three.
const char* LoopStatusName(LoopMode mode) {
    switch (mode) {
        case LoopMode::Track: return "Track";
        case LoopMode::None: return "None";
        case LoopMode::Playlist: break;
    }
    return "Playlist";
}

bool SetLoopStatus(DesktopState& desktop, const std::string& name) {
    // The match is exact and case-sensitive against the three names; an unknown name leaves `loop`
    // unchanged.
    for (LoopMode mode : {LoopMode::Playlist, LoopMode::Track, LoopMode::None}) {
        if (name != LoopStatusName(mode)) continue;
        desktop.loop = mode;
        return true;
    }
    return false;
}

void SetShuffle(PlayerContext& ctx, DesktopState& desktop, bool shuffle, unsigned seed) {
    // Repeating the current setting returns early, so the order is not reshuffled.
    if (shuffle == desktop.shuffle) return;
    desktop.shuffle = shuffle;
    ShuffleOrder(ctx.playback, shuffle, seed);
}

MprisStatus MakeMprisStatus(const PlaybackState& playback, const TrackTable& tracks, int active, bool stopped,
                            double durationSeconds, double volume) {
    MprisStatus status;
    // A module that has just ended counts as playing: the loop starts the next one at once.
    if (active == kMusicPlaying) status.playbackStatus = "Playing";
    else if (stopped) status.playbackStatus = "Stopped";
    else if (active == 0) status.playbackStatus = "Playing";
    else status.playbackStatus = "Paused";
    status.volume = volume;
    const int n = playback.currentTrack;
    // A current track outside the table leaves the metadata at its defaults, with only the status
    // and volume filled.
    if (n < 0 || n >= tracks.size()) return status;
    status.metadata.trackId = TrackObjectPath(n);
    status.metadata.title = tracks[n].title;
    status.metadata.trackNumber = n + 1;
    status.metadata.album = tracks.diskName;
    status.metadata.artist = tracks.artist;
    // An unknown or zero duration is reported as a length of 0.
    status.metadata.lengthUs = durationSeconds > 0 ? std::llround(durationSeconds * 1e6) : 0;
    return status;
}

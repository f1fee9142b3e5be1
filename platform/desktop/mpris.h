#pragma once
// MPRIS 2 on the session bus: the player as the desktop's media controls, its
// now-playing panel and playerctl see it. The bus is served from the player's
// own loop (ServeMpris, WaitForMpris); every request reaches the player through
// the hooks, on that loop, and every property is read through them.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

struct MprisMetadata {
    std::string trackId;  // object path of the track; empty when none is loaded
    std::string title;
    int trackNumber = 0;
    std::string album;
    std::string artist = "Tessaravine";
    std::string artUrl;    // empty: no picture
    int64_t lengthUs = 0;  // 0: unknown, not published
};

struct MprisStatus {
    std::string playbackStatus = "Stopped";  // "Playing", "Paused" or "Stopped"
    MprisMetadata metadata;
    double volume = 1.0;
    std::string loopStatus = "Playlist";  // "None", "Track" or "Playlist"
    bool shuffle = false;
};

enum class MprisCommand { Next, Previous, Play, Pause, PlayPause, Stop, Quit, Raise };

struct MprisHooks {
    std::function<MprisStatus()> status;
    std::function<int64_t()> positionUs;
    std::function<void(MprisCommand)> command;
    // Moves to an absolute position; returns false when that ended the track instead.
    std::function<bool(int64_t)> seekTo;
    std::function<void(double)> setVolume;
    // False when the name is not one of MPRIS's loop statuses.
    std::function<bool(const std::string&)> setLoopStatus;
    std::function<void(bool)> setShuffle;
};

struct MprisServer;
struct MprisServerDeleter {
    void operator()(MprisServer* server) const;
};
using MprisServerPtr = std::unique_ptr<MprisServer, MprisServerDeleter>;

constexpr const char* kMprisBusName = "org.mpris.MediaPlayer2.tessaravine";

// Connects to the session bus and takes the player's name; null (with `message`)
// when there is no session bus or the name is taken. `otherPlayer` says the name
// belongs to a player already running, which has been asked to come to the front.
MprisServerPtr StartMpris(MprisHooks hooks, std::string& message, bool& otherPlayer);
// True once the bus connection has gone (the bus ended or restarted).
bool MprisDisconnected(MprisServer& server);

// Answers every request waiting on the bus, without blocking.
void ServeMpris(MprisServer& server);
// Emits PropertiesChanged for whatever differs from what was last published.
void PublishMprisChanges(MprisServer& server);

// Waits up to `timeoutUs` for bus traffic (or a signal); sleeps when there is no bus.
void WaitForMpris(MprisServer* server, int64_t timeoutUs);

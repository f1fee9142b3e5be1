/*
 * Publishes the player on the D-Bus session bus through sd-bus, under the MPRIS object path, with
 * the root and Player interfaces. Property getters and methods ask the program through the
 * MprisHooks callbacks each time they run; `published` holds the last status announced, and
 * PublishMprisChanges compares against it to emit PropertiesChanged only for the fields that
 * differ. StartMpris has to succeed first. The program then calls ServeMpris to answer incoming
 * calls, WaitForMpris to sleep until the bus or its own timeout needs attention, and
 * PublishMprisChanges after it changes its own state.
 */
#include "platform/desktop/mpris.h"

#include <poll.h>
#include <systemd/sd-bus.h>
#include <time.h>

#include <cerrno>
#include <cstring>
#include <vector>

// Owned through MprisServerPtr; the two slots keep the object's interfaces registered for as long
// as they are referenced.
struct MprisServer {
    sd_bus* bus = nullptr;
    sd_bus_slot* rootSlot = nullptr;
    sd_bus_slot* playerSlot = nullptr;
    MprisHooks hooks;
    // What the bus was last told, compared against the hooks' current status.
    MprisStatus published;
};

namespace {

constexpr const char* kObjectPath = "/org/mpris/MediaPlayer2";
constexpr const char* kRootInterface = "org.mpris.MediaPlayer2";
constexpr const char* kPlayerInterface = "org.mpris.MediaPlayer2.Player";

// The userdata is the server pointer given when the vtables were added in StartMpris.
MprisServer& ServerOf(void* userdata) { return *static_cast<MprisServer*>(userdata); }

// --- Root interface.

int GetTrue(sd_bus*, const char*, const char*, const char*, sd_bus_message* reply, void*, sd_bus_error*) {
    return sd_bus_message_append(reply, "b", 1);
}
int GetFalse(sd_bus*, const char*, const char*, const char*, sd_bus_message* reply, void*, sd_bus_error*) {
    return sd_bus_message_append(reply, "b", 0);
}
int GetIdentity(sd_bus*, const char*, const char*, const char*, sd_bus_message* reply, void*, sd_bus_error*) {
    return sd_bus_message_append(reply, "s", "Tessaravine");
}
int GetDesktopEntry(sd_bus*, const char*, const char*, const char*, sd_bus_message* reply, void*, sd_bus_error*) {
    return sd_bus_message_append(reply, "s", "tessaravine");
}
int GetNoStrings(sd_bus*, const char*, const char*, const char*, sd_bus_message* reply, void*, sd_bus_error*) {
    // A count of 0 appends an empty string array.
    return sd_bus_message_append(reply, "as", 0);
}

// The hook runs to completion before the empty reply is sent, so the caller sees the command
// already applied.
int RunCommand(sd_bus_message* m, void* userdata, MprisCommand command) {
    ServerOf(userdata).hooks.command(command);
    return sd_bus_reply_method_return(m, "");
}

int MethodRaise(sd_bus_message* m, void* u, sd_bus_error*) { return RunCommand(m, u, MprisCommand::Raise); }
int MethodQuit(sd_bus_message* m, void* u, sd_bus_error*) { return RunCommand(m, u, MprisCommand::Quit); }

// Properties flagged const never take part in PropertiesChanged; clients read them once.
const sd_bus_vtable kRootVtable[] = {
    SD_BUS_VTABLE_START(0),
    SD_BUS_METHOD("Raise", "", "", MethodRaise, SD_BUS_VTABLE_UNPRIVILEGED),
    SD_BUS_METHOD("Quit", "", "", MethodQuit, SD_BUS_VTABLE_UNPRIVILEGED),
    SD_BUS_PROPERTY("CanQuit", "b", GetTrue, 0, SD_BUS_VTABLE_PROPERTY_CONST),
    SD_BUS_PROPERTY("CanRaise", "b", GetTrue, 0, SD_BUS_VTABLE_PROPERTY_CONST),
    SD_BUS_PROPERTY("HasTrackList", "b", GetFalse, 0, SD_BUS_VTABLE_PROPERTY_CONST),
    SD_BUS_PROPERTY("Identity", "s", GetIdentity, 0, SD_BUS_VTABLE_PROPERTY_CONST),
    SD_BUS_PROPERTY("DesktopEntry", "s", GetDesktopEntry, 0, SD_BUS_VTABLE_PROPERTY_CONST),
    SD_BUS_PROPERTY("SupportedUriSchemes", "as", GetNoStrings, 0, SD_BUS_VTABLE_PROPERTY_CONST),
    SD_BUS_PROPERTY("SupportedMimeTypes", "as", GetNoStrings, 0, SD_BUS_VTABLE_PROPERTY_CONST),
    SD_BUS_VTABLE_END};

// --- Player interface.

int MethodNext(sd_bus_message* m, void* u, sd_bus_error*) { return RunCommand(m, u, MprisCommand::Next); }
int MethodPrevious(sd_bus_message* m, void* u, sd_bus_error*) { return RunCommand(m, u, MprisCommand::Previous); }
int MethodPlay(sd_bus_message* m, void* u, sd_bus_error*) { return RunCommand(m, u, MprisCommand::Play); }
int MethodPause(sd_bus_message* m, void* u, sd_bus_error*) { return RunCommand(m, u, MprisCommand::Pause); }
int MethodPlayPause(sd_bus_message* m, void* u, sd_bus_error*) { return RunCommand(m, u, MprisCommand::PlayPause); }
int MethodStop(sd_bus_message* m, void* u, sd_bus_error*) { return RunCommand(m, u, MprisCommand::Stop); }

void EmitSeeked(MprisServer& server) {
    // Reads the position after the seek, so the signal carries where playback actually landed.
    sd_bus_emit_signal(server.bus, kObjectPath, kPlayerInterface, "Seeked", "x", server.hooks.positionUs());
}

// A seek that lands inside the track is announced with Seeked; one past its end
// has moved on to the next track, which PropertiesChanged announces.
void SeekAndAnnounce(MprisServer& server, int64_t target) {
    // A position before the start is pulled to 0 before the hook sees it.
    if (target < 0) target = 0;
    // Seeked is sent only when the hook reports that the seek stayed in the track; the publish
    // after it covers a change of track.
    if (server.hooks.seekTo(target)) EmitSeeked(server);
    PublishMprisChanges(server);
}

int MethodSeek(sd_bus_message* m, void* u, sd_bus_error*) {
    int64_t offset = 0;
    const int r = sd_bus_message_read(m, "x", &offset);
    if (r < 0) return r;
    MprisServer& server = ServerOf(u);
    const int64_t position = server.hooks.positionUs();
    // Saturating: a huge offset means "to the end" or "to the start".
    int64_t target = 0;
    // Example: at 10 s an offset of INT64_MAX overflows and becomes INT64_MAX, past any end; a
    // huge negative offset becomes 0. Smaller negative results are clamped in SeekAndAnnounce.
    if (__builtin_add_overflow(position, offset, &target)) target = offset > 0 ? INT64_MAX : 0;
    SeekAndAnnounce(server, target);
    return sd_bus_reply_method_return(m, "");
}

int MethodSetPosition(sd_bus_message* m, void* u, sd_bus_error*) {
    const char* trackId = nullptr;
    int64_t position = 0;
    const int r = sd_bus_message_read(m, "ox", &trackId, &position);
    if (r < 0) return r;
    MprisServer& server = ServerOf(u);
    const MprisStatus status = server.hooks.status();
    // A stale track id, or a position outside the track, is ignored.
    const bool inTrack = position >= 0 && (status.metadata.lengthUs == 0 || position <= status.metadata.lengthUs);
    // An empty track id means no track, so no request can match it; a mismatched id is ignored but
    // still answered with success.
    if (!status.metadata.trackId.empty() && status.metadata.trackId == trackId && inTrack)
        SeekAndAnnounce(server, position);
    return sd_bus_reply_method_return(m, "");
}

int MethodOpenUri(sd_bus_message* m, void*, sd_bus_error* error) {
    const char* uri = nullptr;
    const int r = sd_bus_message_read(m, "s", &uri);
    if (r < 0) return r;
    // The argument is read first so a malformed call reports a read error; a well-formed one
    // always gets NotSupported.
    return sd_bus_error_set(error, SD_BUS_ERROR_NOT_SUPPORTED, "The player plays its own tracks only");
}

int GetPlaybackStatus(sd_bus*, const char*, const char*, const char*, sd_bus_message* reply, void* u,
                      sd_bus_error*) {
    return sd_bus_message_append(reply, "s", ServerOf(u).hooks.status().playbackStatus.c_str());
}

// Builds one {key: variant} entry; type[0] is the basic type, and `value` points at the number or,
// for strings, is the string itself. The first failing step stops the rest and its error is
// returned.
int AppendEntry(sd_bus_message* reply, const char* key, const char* type, const void* value) {
    int r = sd_bus_message_open_container(reply, 'e', "sv");
    if (r >= 0) r = sd_bus_message_append(reply, "s", key);
    if (r >= 0) r = sd_bus_message_open_container(reply, 'v', type);
    if (r >= 0) r = sd_bus_message_append_basic(reply, type[0], value);
    if (r >= 0) r = sd_bus_message_close_container(reply);
    if (r >= 0) r = sd_bus_message_close_container(reply);
    return r;
}

// Same shape as AppendEntry, but the variant holds a one-element string array.
int AppendStringList(sd_bus_message* reply, const char* key, const char* value) {
    int r = sd_bus_message_open_container(reply, 'e', "sv");
    if (r >= 0) r = sd_bus_message_append(reply, "s", key);
    if (r >= 0) r = sd_bus_message_open_container(reply, 'v', "as");
    if (r >= 0) r = sd_bus_message_append(reply, "as", 1, value);
    if (r >= 0) r = sd_bus_message_close_container(reply);
    if (r >= 0) r = sd_bus_message_close_container(reply);
    return r;
}

int GetMetadata(sd_bus*, const char*, const char*, const char*, sd_bus_message* reply, void* u, sd_bus_error*) {
    const MprisMetadata meta = ServerOf(u).hooks.status().metadata;
    int r = sd_bus_message_open_container(reply, 'a', "{sv}");
    // Without a track the reply is an empty dictionary, still closed properly.
    if (r < 0 || meta.trackId.empty()) return r < 0 ? r : sd_bus_message_close_container(reply);
    // Copied into fixed-width locals because append_basic reads exactly 32 bits for "i" and 64 for
    // "x" through the pointer.
    const int32_t number = meta.trackNumber;
    const int64_t length = meta.lengthUs;
    r = AppendEntry(reply, "mpris:trackid", "o", meta.trackId.c_str());
    // The length is omitted when unknown (0).
    if (r >= 0 && length > 0) r = AppendEntry(reply, "mpris:length", "x", &length);
    if (r >= 0) r = AppendEntry(reply, "xesam:title", "s", meta.title.c_str());
    if (r >= 0) r = AppendEntry(reply, "xesam:trackNumber", "i", &number);
    if (r >= 0) r = AppendEntry(reply, "xesam:album", "s", meta.album.c_str());
    if (r >= 0 && !meta.artUrl.empty()) r = AppendEntry(reply, "mpris:artUrl", "s", meta.artUrl.c_str());
    if (r >= 0) r = AppendStringList(reply, "xesam:artist", meta.artist.c_str());
    if (r >= 0) r = sd_bus_message_close_container(reply);
    return r;
}

int GetPosition(sd_bus*, const char*, const char*, const char*, sd_bus_message* reply, void* u, sd_bus_error*) {
    // Position is read fresh on every request and is never part of PropertiesChanged; jumps are
    // announced by Seeked.
    return sd_bus_message_append(reply, "x", ServerOf(u).hooks.positionUs());
}

int GetVolume(sd_bus*, const char*, const char*, const char*, sd_bus_message* reply, void* u, sd_bus_error*) {
    return sd_bus_message_append(reply, "d", ServerOf(u).hooks.status().volume);
}

int SetVolume(sd_bus*, const char*, const char*, const char*, sd_bus_message* value, void* u, sd_bus_error*) {
    double volume = 0;
    const int r = sd_bus_message_read(value, "d", &volume);
    if (r < 0) return r;
    MprisServer& server = ServerOf(u);
    // Set first, then published, so the change signal carries the clamped value.
    server.hooks.setVolume(volume);  // clamped by the player
    PublishMprisChanges(server);
    // A property setter signals success with a non-negative return.
    return 1;
}

int GetRate(sd_bus*, const char*, const char*, const char*, sd_bus_message* reply, void*, sd_bus_error*) {
    return sd_bus_message_append(reply, "d", 1.0);
}

// Rate stays 1, the only rate between MinimumRate and MaximumRate; 0 pauses, as
// the MPRIS interface asks.
int SetRate(sd_bus*, const char*, const char*, const char*, sd_bus_message* value, void* u, sd_bus_error*) {
    double rate = 0;
    const int r = sd_bus_message_read(value, "d", &rate);
    if (r < 0) return r;
    // Any other rate is accepted and ignored, so Rate stays 1.
    if (rate == 0) {
        MprisServer& server = ServerOf(u);
        server.hooks.command(MprisCommand::Pause);
        PublishMprisChanges(server);
    }
    return 1;
}

int GetLoopStatus(sd_bus*, const char*, const char*, const char*, sd_bus_message* reply, void* u, sd_bus_error*) {
    return sd_bus_message_append(reply, "s", ServerOf(u).hooks.status().loopStatus.c_str());
}

int SetLoopStatus(sd_bus*, const char*, const char*, const char*, sd_bus_message* value, void* u,
                  sd_bus_error* error) {
    const char* name = nullptr;
    const int r = sd_bus_message_read(value, "s", &name);
    if (r < 0) return r;
    MprisServer& server = ServerOf(u);
    // An unknown name leaves the state alone and returns InvalidArgs with the rejected name.
    if (!server.hooks.setLoopStatus(name))
        return sd_bus_error_setf(error, SD_BUS_ERROR_INVALID_ARGS, "LoopStatus is None, Track or Playlist, not %s", name);
    PublishMprisChanges(server);
    return 1;
}

int GetShuffle(sd_bus*, const char*, const char*, const char*, sd_bus_message* reply, void* u, sd_bus_error*) {
    return sd_bus_message_append(reply, "b", ServerOf(u).hooks.status().shuffle ? 1 : 0);
}

int SetShuffle(sd_bus*, const char*, const char*, const char*, sd_bus_message* value, void* u, sd_bus_error*) {
    int shuffle = 0;
    // sd-bus reads a "b" into an int, not a bool.
    const int r = sd_bus_message_read(value, "b", &shuffle);
    if (r < 0) return r;
    MprisServer& server = ServerOf(u);
    server.hooks.setShuffle(shuffle != 0);
    PublishMprisChanges(server);
    return 1;
}

// Position has no change flag, so clients poll it; the writable properties carry the unprivileged
// flag so any session client may set them.
const sd_bus_vtable kPlayerVtable[] = {
    SD_BUS_VTABLE_START(0),
    SD_BUS_METHOD("Next", "", "", MethodNext, SD_BUS_VTABLE_UNPRIVILEGED),
    SD_BUS_METHOD("Previous", "", "", MethodPrevious, SD_BUS_VTABLE_UNPRIVILEGED),
    SD_BUS_METHOD("Pause", "", "", MethodPause, SD_BUS_VTABLE_UNPRIVILEGED),
    SD_BUS_METHOD("PlayPause", "", "", MethodPlayPause, SD_BUS_VTABLE_UNPRIVILEGED),
    SD_BUS_METHOD("Stop", "", "", MethodStop, SD_BUS_VTABLE_UNPRIVILEGED),
    SD_BUS_METHOD("Play", "", "", MethodPlay, SD_BUS_VTABLE_UNPRIVILEGED),
    SD_BUS_METHOD("Seek", "x", "", MethodSeek, SD_BUS_VTABLE_UNPRIVILEGED),
    SD_BUS_METHOD("SetPosition", "ox", "", MethodSetPosition, SD_BUS_VTABLE_UNPRIVILEGED),
    SD_BUS_METHOD("OpenUri", "s", "", MethodOpenUri, SD_BUS_VTABLE_UNPRIVILEGED),
    SD_BUS_SIGNAL("Seeked", "x", 0),
    SD_BUS_PROPERTY("PlaybackStatus", "s", GetPlaybackStatus, 0, SD_BUS_VTABLE_PROPERTY_EMITS_CHANGE),
    SD_BUS_WRITABLE_PROPERTY("Rate", "d", GetRate, SetRate, 0, SD_BUS_VTABLE_UNPRIVILEGED),
    SD_BUS_WRITABLE_PROPERTY("LoopStatus", "s", GetLoopStatus, SetLoopStatus, 0,
                             SD_BUS_VTABLE_PROPERTY_EMITS_CHANGE | SD_BUS_VTABLE_UNPRIVILEGED),
    SD_BUS_WRITABLE_PROPERTY("Shuffle", "b", GetShuffle, SetShuffle, 0,
                             SD_BUS_VTABLE_PROPERTY_EMITS_CHANGE | SD_BUS_VTABLE_UNPRIVILEGED),
    SD_BUS_PROPERTY("Metadata", "a{sv}", GetMetadata, 0, SD_BUS_VTABLE_PROPERTY_EMITS_CHANGE),
    SD_BUS_WRITABLE_PROPERTY("Volume", "d", GetVolume, SetVolume, 0,
                             SD_BUS_VTABLE_PROPERTY_EMITS_CHANGE | SD_BUS_VTABLE_UNPRIVILEGED),
    SD_BUS_PROPERTY("Position", "x", GetPosition, 0, 0),
    SD_BUS_PROPERTY("MinimumRate", "d", GetRate, 0, SD_BUS_VTABLE_PROPERTY_CONST),
    SD_BUS_PROPERTY("MaximumRate", "d", GetRate, 0, SD_BUS_VTABLE_PROPERTY_CONST),
    SD_BUS_PROPERTY("CanGoNext", "b", GetTrue, 0, SD_BUS_VTABLE_PROPERTY_CONST),
    SD_BUS_PROPERTY("CanGoPrevious", "b", GetTrue, 0, SD_BUS_VTABLE_PROPERTY_CONST),
    SD_BUS_PROPERTY("CanPlay", "b", GetTrue, 0, SD_BUS_VTABLE_PROPERTY_CONST),
    SD_BUS_PROPERTY("CanPause", "b", GetTrue, 0, SD_BUS_VTABLE_PROPERTY_CONST),
    SD_BUS_PROPERTY("CanSeek", "b", GetTrue, 0, SD_BUS_VTABLE_PROPERTY_CONST),
    SD_BUS_PROPERTY("CanControl", "b", GetTrue, 0, SD_BUS_VTABLE_PROPERTY_CONST),
    SD_BUS_VTABLE_END};

// Compares every published field, so any one of them changing republishes the whole Metadata
// property.
bool SameMetadata(const MprisMetadata& a, const MprisMetadata& b) {
    return a.trackId == b.trackId && a.title == b.title && a.trackNumber == b.trackNumber && a.album == b.album && a.artist == b.artist &&
           a.artUrl == b.artUrl && a.lengthUs == b.lengthUs;
}

// sd-bus returns negative errno values; -2 and 2 both give the text for errno 2.
std::string Describe(int r) { return std::strerror(r < 0 ? -r : r); }

}  // namespace

// Pending messages are flushed first, and both slots are released before the bus they belong to.
void MprisServerDeleter::operator()(MprisServer* server) const {
    if (!server) return;
    if (server->bus) sd_bus_flush(server->bus);
    sd_bus_slot_unref(server->playerSlot);
    sd_bus_slot_unref(server->rootSlot);
    sd_bus_flush_close_unref(server->bus);
    delete server;
}

namespace {

// Raise on the player that owns the name; no answer is awaited, as that player may
// still be building its textures.
void AskOwnerToRaise(sd_bus* bus) {
    sd_bus_message* call = nullptr;
    // A failed message build skips the call quietly; the caller reports the other player either
    // way.
    if (sd_bus_message_new_method_call(bus, &call, kMprisBusName, kObjectPath, kRootInterface, "Raise") < 0) return;
    // Marked as needing no reply, so the bus does not send one back for this call.
    sd_bus_message_set_expect_reply(call, 0);
    sd_bus_send(bus, call, nullptr);
    sd_bus_message_unref(call);
    // Flushed now because the server is dropped right after, and the call must leave before the
    // connection closes.
    sd_bus_flush(bus);
}

}  // namespace

// Every failure returns null and the local server's deleter releases what was set up;
// `otherPlayer` is true only when the name already has an owner.
MprisServerPtr StartMpris(MprisHooks hooks, std::string& message, bool& otherPlayer) {
    otherPlayer = false;
    MprisServerPtr server(new MprisServer);
    server->hooks = std::move(hooks);
    int r = sd_bus_open_user(&server->bus);
    if (r < 0) {
        // Cleared so the deleter sees no bus to flush or close.
        server->bus = nullptr;
        message = "no session bus (" + Describe(r) + "); media keys and playerctl cannot reach the player";
        return nullptr;
    }
    void* userdata = server.get();
    r = sd_bus_add_object_vtable(server->bus, &server->rootSlot, kObjectPath, kRootInterface, kRootVtable, userdata);
    if (r >= 0)
        r = sd_bus_add_object_vtable(server->bus, &server->playerSlot, kObjectPath, kPlayerInterface, kPlayerVtable,
                                     userdata);
    if (r < 0) {
        message = "cannot publish the media player object (" + Describe(r) + ")";
        return nullptr;
    }
    // Flags 0 ask for no queueing or replacement, so an owned name fails at once with -EEXIST.
    r = sd_bus_request_name(server->bus, kMprisBusName, 0);
    if (r == -EEXIST) {
        AskOwnerToRaise(server->bus);
        otherPlayer = true;
        message = "another Tessaravine is running; it was asked to come to the front";
        return nullptr;
    }
    if (r < 0) {
        message = std::string("the bus name ") + kMprisBusName + " is taken (" + Describe(r) +
                  "); media keys and playerctl reach the other player";
        return nullptr;
    }
    return server;
}

// A bus that has closed or errored reads as disconnected.
bool MprisDisconnected(MprisServer& server) { return sd_bus_is_open(server.bus) <= 0; }

void ServeMpris(MprisServer& server) {
    // Each call handles at most one message; stop when nothing is left or the bus broke.
    for (int i = 0; i < 64; ++i)
        if (sd_bus_process(server.bus, nullptr) <= 0) break;
}

void PublishMprisChanges(MprisServer& server) {
    const MprisStatus now = server.hooks.status();
    std::vector<const char*> changed;
    if (now.playbackStatus != server.published.playbackStatus) changed.push_back("PlaybackStatus");
    if (!SameMetadata(now.metadata, server.published.metadata)) changed.push_back("Metadata");
    if (now.volume != server.published.volume) changed.push_back("Volume");
    if (now.loopStatus != server.published.loopStatus) changed.push_back("LoopStatus");
    if (now.shuffle != server.published.shuffle) changed.push_back("Shuffle");
    if (changed.empty()) return;
    // Stored before sending, so the same difference is not announced twice.
    server.published = now;
    // The property list must end with a null pointer.
    changed.push_back(nullptr);
    // Queued, not flushed: the loop's wait and ServeMpris write it without blocking.
    sd_bus_emit_properties_changed_strv(server.bus, kObjectPath, kPlayerInterface, const_cast<char**>(changed.data()));
}

void WaitForMpris(MprisServer* server, int64_t timeoutUs) {
    if (timeoutUs <= 0) return;
    // Example: 1,500,000 µs becomes 1 s and 500,000,000 ns.
    timespec wait{static_cast<time_t>(timeoutUs / 1000000), static_cast<long>(timeoutUs % 1000000) * 1000};
    const int busFd = server ? sd_bus_get_fd(server->bus) : -1;
    const int events = server ? sd_bus_get_events(server->bus) : -1;
    // A null server also lands here, since its fd and events are taken as -1.
    if (busFd < 0 || events < 0) {  // no bus, or it has gone away
        nanosleep(&wait, nullptr);  // a signal cuts it short
        return;
    }
    pollfd fd{busFd, static_cast<short>(events), 0};
    // The bus may also need attention sooner (a pending reply's deadline).
    uint64_t deadline = 0;
    // UINT64_MAX means the bus has no deadline; a deadline is an absolute CLOCK_MONOTONIC time in
    // microseconds.
    if (sd_bus_get_timeout(server->bus, &deadline) >= 0 && deadline != UINT64_MAX) {
        timespec now{};
        clock_gettime(CLOCK_MONOTONIC, &now);
        const uint64_t nowUs = static_cast<uint64_t>(now.tv_sec) * 1000000u + static_cast<uint64_t>(now.tv_nsec) / 1000u;
        // A deadline already passed gives a zero wait, so the poll returns at once.
        const uint64_t busWait = deadline > nowUs ? deadline - nowUs : 0;
        if (busWait < static_cast<uint64_t>(timeoutUs))
            wait = timespec{static_cast<time_t>(busWait / 1000000), static_cast<long>(busWait % 1000000) * 1000};
    }
    // Returns when the bus is ready, a signal arrives or the wait ends; the result is ignored, and
    // the caller's ServeMpris does the work.
    ppoll(&fd, 1, &wait, nullptr);
}

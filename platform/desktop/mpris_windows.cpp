// Windows has no session bus: the player's "server" answers nothing, and media keys
// reach the player as key presses through SDL instead.
#include "platform/desktop/mpris.h"

#include <windows.h>

struct MprisServer {};

void MprisServerDeleter::operator()(MprisServer* server) const { delete server; }

// No other player is found through a bus either: each start is a player of its own.
MprisServerPtr StartMpris(MprisHooks, std::string&, bool& otherPlayer) {
    otherPlayer = false;
    return MprisServerPtr(new MprisServer);
}

bool MprisDisconnected(MprisServer&) { return false; }

void ServeMpris(MprisServer&) {}

void PublishMprisChanges(MprisServer&) {}

void WaitForMpris(MprisServer*, int64_t timeoutUs) {
    // SDL sets the system timer to 1 ms, so short waits keep the frame pacing.
    if (timeoutUs > 0) Sleep(static_cast<DWORD>((timeoutUs + 999) / 1000));
}

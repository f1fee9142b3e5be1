// A page has no session bus: the player's "server" answers nothing. The browser
// calls the frame callback, so there is nothing to wait for either.
#include "platform/desktop/mpris.h"

struct MprisServer {};

void MprisServerDeleter::operator()(MprisServer* server) const { delete server; }

// No other player is found through a bus either: each page is a player of its own.
MprisServerPtr StartMpris(MprisHooks, std::string&, bool& otherPlayer) {
    otherPlayer = false;
    return MprisServerPtr(new MprisServer);
}

bool MprisDisconnected(MprisServer&) { return false; }

void ServeMpris(MprisServer&) {}

void PublishMprisChanges(MprisServer&) {}

void WaitForMpris(MprisServer*, int64_t) {}

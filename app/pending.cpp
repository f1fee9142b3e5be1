// Temporary: start-up pieces whose subsystems are not merged yet.
#include "app/player_app.h"
#include "app/startup_parts.h"
bool OpenPack(PlayerApp&, const std::string&, std::string&) { return true; }

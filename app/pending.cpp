// Temporary: start-up pieces whose subsystems are not merged yet.
#include "app/player_app.h"
#include "app/startup_parts.h"
std::unique_ptr<MusicPort> CreateMusicPort() { return nullptr; }
std::unique_ptr<GraphicsDevice> CreatePlayerDevice(PlatformWindow&, std::string& m) { m = "no device yet"; return nullptr; }
bool OpenPack(PlayerApp&, const std::string&, std::string&) { return true; }

// Temporary: start-up pieces whose subsystems are not merged yet.
#include "app/player_app.h"
#include "app/startup_parts.h"
namespace {
class NoMusic : public MusicPort {
public:
    MusicHandle Load(const std::string&) override { return 0; }
    void SetReverb(MusicHandle, const ReverbParameters&) override {}
    void Play(MusicHandle, bool) override {}
    void Pause(MusicHandle) override {}
    void Stop(MusicHandle) override {}
    int IsActive(MusicHandle) override { return 0; }
    void Free(MusicHandle) override {}
    void Shutdown() override {}
};
}
std::unique_ptr<MusicPort> CreateMusicPort() { return std::make_unique<NoMusic>(); }
bool OpenPack(PlayerApp&, const std::string&, std::string&) { return true; }

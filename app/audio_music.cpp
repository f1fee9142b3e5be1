/*
 * Adapts the module player to the MusicPort interface that the track logic calls. Each override
 * forwards to the matching player call on the one ModulePlayer the object owns. CreateMusicPort
 * hands out a new instance behind the interface.
 */
#include <cstdio>

#include "app/startup_parts.h"
#include "platform/audio/module_player.h"

namespace {

// The track logic's module player on the audio device.
class AudioMusic : public MusicPort {
public:
    AudioMusic() {
        std::string message;
        // A failed initialisation is only reported on standard error: the object is still built,
        // and later calls still reach the same player_.
        if (!InitModulePlayer(player_, message)) std::fprintf(stderr, "Tessaravine: %s\n", message.c_str());
    }
    ~AudioMusic() override { ShutdownModulePlayer(player_); }

    MusicHandle Load(const std::string& path) override { return LoadModule(player_, path); }
    void SetReverb(MusicHandle h, const ReverbParameters& r) override {
        ::SetReverb(player_, h, r.inputGain, r.reverbMix, r.reverbTime, r.highFreqRatio);
    }
    void Play(MusicHandle h, bool restart) override { ::Play(player_, h, restart); }
    void Pause(MusicHandle h) override { ::Pause(player_, h); }
    void Stop(MusicHandle h) override { ::Stop(player_, h); }
    int IsActive(MusicHandle h) override { return ::IsActive(player_, h); }
    void Free(MusicHandle h) override { FreeModule(player_, h); }
    void Shutdown() override { ShutdownModulePlayer(player_); }
    double Position(MusicHandle h) override { return ModulePosition(player_, h); }
    double Duration(MusicHandle h) override { return ModuleDuration(player_, h); }
    void SetPosition(MusicHandle h, double seconds) override { SetModulePosition(player_, h, seconds); }
    // The port takes the level as a double, and the player takes it as a float.
    void SetVolume(double volume) override { SetOutputVolume(player_, static_cast<float>(volume)); }

private:
    ModulePlayer player_;
};

}  // namespace

std::unique_ptr<MusicPort> CreateMusicPort() { return std::make_unique<AudioMusic>(); }

#pragma once
// The module player as the track logic uses it. The real one plays through
// the audio device; tests use a recording one.
#include <cstdint>
#include <string>

using MusicHandle = uint32_t;

// What IsActive answers for a loaded module.
constexpr int kMusicPlaying = 1;
constexpr int kMusicPaused = 3;

struct ReverbParameters {
    float inputGain = 0.0f;       // dB
    float reverbMix = -16.0f;     // dB
    float reverbTime = 1600.0f;   // ms
    float highFreqRatio = 0.25f;  // high-frequency reverb time ratio
};

class MusicPort {
public:
    virtual ~MusicPort() = default;
    // 0 when the file cannot be loaded; every call on 0 then fails quietly.
    virtual MusicHandle Load(const std::string& path) = 0;
    virtual void SetReverb(MusicHandle handle, const ReverbParameters& reverb) = 0;
    virtual void Play(MusicHandle handle, bool restart) = 0;
    virtual void Pause(MusicHandle handle) = 0;
    virtual void Stop(MusicHandle handle) = 0;
    // Non-zero while playing or paused; 0 once stopped or played to its end.
    virtual int IsActive(MusicHandle handle) = 0;
    virtual void Free(MusicHandle handle) = 0;
    virtual void Shutdown() = 0;
    // Where the module is and how long it lasts, in seconds; 0 when nothing is loaded.
    virtual double Position(MusicHandle handle) { return 0.0; }
    virtual double Duration(MusicHandle handle) { return 0.0; }
    virtual void SetPosition(MusicHandle handle, double seconds) {}
    // The output gain over all music, 0..1.
    virtual void SetVolume(double volume) {}
};

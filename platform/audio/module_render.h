#pragma once
// Decoding of tracker modules (libopenmpt) shared by the live player and the
// offline renderer, and the offline renderer itself.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/audio/reverb.h"

namespace openmpt {
class module;
}

// A module opened the way the player opens it: position reset, ramping, float output,
// stop at the module's end (no loop). Null when the data is not a module.
// `log` receives what the decoder reports while loading (warnings); may be null.
std::unique_ptr<openmpt::module> OpenModule(const std::vector<uint8_t>& bytes, std::string* log);
bool ReadFileBytes(const std::string& path, std::vector<uint8_t>& bytes);

struct ModuleInfo {
    bool loaded = false;
    int channels = 0;
    int orders = 0;
    int patterns = 0;
    int instruments = 0;
    int samples = 0;
    double durationSeconds = 0.0;  // as the decoder reports it
    std::string title;
    std::string log;       // messages logged while loading
    std::string warnings;  // the decoder's own list of load warnings
};

ModuleInfo InspectModule(const std::vector<uint8_t>& bytes);
// The decoder's text form of every cell of one pattern ("C-5 01 v64 D0F"), row by row,
// `channels` cells per row; empty when the module or pattern does not exist.
std::vector<std::string> FormatPattern(const std::vector<uint8_t>& bytes, int pattern, int channels);

struct RenderOptions {
    int sampleRate = 44100;
    bool reverb = true;
    ReverbParams reverbParams;
    double maxSeconds = 600.0;  // stops a module that would play longer
};

struct RenderedAudio {
    bool ok = false;
    int sampleRate = 44100;
    std::vector<float> samples;  // interleaved stereo, limited to +-1
    ModuleInfo info;
    float peak = 0.0f;  // before limiting: above 1 means the output clipped
    double rms = 0.0;   // over both channels, before limiting
    double Seconds() const { return sampleRate > 0 ? samples.size() / 2.0 / sampleRate : 0.0; }
};

// Renders a module from start to end without an audio device.
RenderedAudio RenderModuleBytes(const std::vector<uint8_t>& bytes, const RenderOptions& options);
RenderedAudio RenderModuleToBuffer(const std::string& path, const RenderOptions& options);
// Renders up to `seconds` of a module from `startSeconds` on (the decoder seeks there
// first); peak and RMS are left at zero.
RenderedAudio RenderModuleExcerpt(const std::vector<uint8_t>& bytes, double startSeconds, double seconds,
                                  const RenderOptions& options);

// Renders up to `frames` frames of `mod` into `out` (interleaved stereo), runs the reverb when
// given one, and returns how many frames the module produced (fewer once it has ended).
size_t RenderFrames(openmpt::module& mod, Reverb* reverb, int sampleRate, float* out, size_t frames);

void LimitSamples(float* samples, size_t count);  // clamps to +-1
// 16-bit PCM WAV of interleaved stereo floats.
bool WriteWav16(const std::string& path, const std::vector<float>& samples, int sampleRate);

/*
 * Plays tracker modules through one SDL audio device, decoding them with libopenmpt. LoadModule
 * decodes a file into a LoadedModule with a nonzero handle. Play, Pause, Stop and the reverb and
 * position calls find a module by handle and change it under player.mutex, the same lock the audio
 * callback holds while it renders and mixes every playing module. InitModulePlayer must run before
 * anything is heard, and it falls back to SDL's dummy driver when no real device opens. IsActive
 * keeps a per-module clock so that, with the player not initialised, modules still end after their
 * duration.
 */
#include "platform/audio/module_player.h"

#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <cstdio>

#include <libopenmpt/libopenmpt.hpp>

#include "platform/audio/module_render.h"
#include "platform/audio/quiet_alsa.h"

struct LoadedModule {
    MusicHandle handle = 0;
    std::unique_ptr<openmpt::module> decoder;
    ChannelState state = ChannelState::Stopped;
    bool hasReverb = false;
    Reverb reverb;
    std::vector<float> scratch;
    // Without any output the decoder never runs, so the module's playing time is kept
    // by the clock instead and it ends after its duration, as if played silently.
    double durationSeconds = 0.0;
    // Total playing time is playedSeconds plus the time since resumedAt. Pause folds the second
    // into the first, and Play restarts the clock.
    double playedSeconds = 0.0;  // before the last resume
    std::chrono::steady_clock::time_point resumedAt;
};

namespace {

constexpr int kOutputRate = 44100;
// In a page the callback runs on the page's own thread between frames, so its
// buffer must outlast a slow frame (a software-rendered one takes 100 ms).
#ifdef __EMSCRIPTEN__
constexpr int kOutputFrames = 4096;
#else
// At 44100 Hz, 1024 frames is about 23 ms per callback and 4096 about 93 ms.
constexpr int kOutputFrames = 1024;
#endif

// Mixes every playing module into the device buffer. Runs on the audio thread.
void AudioCallback(void* userdata, Uint8* stream, int bytes) {
    ModulePlayer& player = *static_cast<ModulePlayer*>(userdata);
    float* out = reinterpret_cast<float*>(stream);
    // Each frame is two float samples. For example, 8192 bytes give 8192 / 8 = 1024 frames.
    size_t frames = static_cast<size_t>(bytes) / (2 * sizeof(float));
    // The buffer is zeroed first, so with no module playing the output is silence; modules are
    // then added on top.
    std::fill(out, out + 2 * frames, 0.0f);
    std::lock_guard<std::mutex> lock(player.mutex);
    for (auto& m : player.modules) {
        if (m->state != ChannelState::Playing) continue;
        // Once the scratch buffer has reached this size, resize finds the room already there.
        m->scratch.resize(2 * frames);
        size_t got = RenderFrames(*m->decoder, m->hasReverb ? &m->reverb : nullptr, player.sampleRate,
                                  m->scratch.data(), frames);
        // Fewer frames than asked marks the module as finished.
        if (got < frames) m->state = ChannelState::Stopped;  // played to its end
        for (size_t i = 0; i < 2 * frames; ++i) out[i] += m->scratch[i];
    }
    // Scaling is skipped at full volume.
    if (player.volume != 1.0f)
        for (size_t i = 0; i < 2 * frames; ++i) out[i] *= player.volume;
    // The limit is applied once, to the mixed and scaled sum of all modules.
    LimitSamples(out, 2 * frames);
}

bool OpenDevice(ModulePlayer& player, std::string& error) {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        error = SDL_GetError();
        return false;
    }
    SDL_AudioSpec want{};
    want.freq = kOutputRate;
    want.format = AUDIO_F32SYS;
    want.channels = 2;
    want.samples = kOutputFrames;
    want.callback = AudioCallback;
    want.userdata = &player;
    SDL_AudioSpec have{};
    // No changes allowed: SDL converts our 44100 Hz float stereo to whatever the device wants.
    SDL_AudioDeviceID id = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
    if (id == 0) {
        error = SDL_GetError();
        // Quitting the subsystem on failure balances the init, so the dummy-driver retry starts
        // from a clean state.
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return false;
    }
    player.device = id;
    // The requested rate is stored, not have.freq, because the device was opened without allowing
    // changes.
    player.sampleRate = kOutputRate;
    return true;
}

double SecondsSince(std::chrono::steady_clock::time_point t) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - t).count();
}

// Says once per file and run why a module could not be loaded.
void ReportLoadFailure(ModulePlayer& player, const std::string& path, std::string why) {
    // insert returns false for a path already reported, so each file is reported at most once per
    // player.
    if (!player.reportedFailures.insert(path).second) return;
    while (!why.empty() && (why.back() == '\n' || why.back() == '\r')) why.pop_back();
    for (char& c : why)
        if (c == '\n') c = ';';
    std::fprintf(stderr, "Tessaravine: %s: module not loaded: %s\n", path.c_str(),
                 why.empty() ? "not a module the decoder knows" : why.c_str());
}

LoadedModule* Find(ModulePlayer& player, MusicHandle handle) {
    // Handle 0 never matches, since LoadModule never issues it.
    if (handle == 0) return nullptr;
    for (auto& m : player.modules)
        if (m->handle == handle) return m.get();
    return nullptr;
}

}  // namespace

ModulePlayer::ModulePlayer() = default;
ModulePlayer::~ModulePlayer() { ShutdownModulePlayer(*this); }

bool InitModulePlayer(ModulePlayer& player, std::string& message) {
    // A second call returns true without reopening the device.
    if (player.initialised) return true;
    QuietAudioLibraryMessages();
    std::string error;
    if (!OpenDevice(player, error)) {
        // No sound device: SDL's dummy driver consumes the output in real time, so modules
        // still advance and end as they would with sound.
        std::fprintf(stderr, "No audio output (%s); music plays silently.\n", error.c_str());
        // The override hint forces the dummy driver for the retry. message is set only when both
        // attempts fail.
        SDL_SetHintWithPriority(SDL_HINT_AUDIODRIVER, "dummy", SDL_HINT_OVERRIDE);
        std::string dummyError;
        if (!OpenDevice(player, dummyError)) {
            message = "cannot open audio output: " + error + "; silent output: " + dummyError;
            return false;
        }
        player.silent = true;
    }
    player.initialised = true;
    // The device is unpaused last, so the callback starts only after the player is fully set up.
    SDL_PauseAudioDevice(player.device, 0);
    return true;
}

void ShutdownModulePlayer(ModulePlayer& player) {
    // Without a device there is no callback to race with, so the modules are cleared without the
    // lock.
    if (!player.initialised) {
        player.modules.clear();
        return;
    }
    // The device is closed before the modules are cleared, so the callback cannot reach a freed
    // module.
    SDL_CloseAudioDevice(player.device);  // waits for the callback to finish
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    player.device = 0;
    player.initialised = false;
    std::lock_guard<std::mutex> lock(player.mutex);
    player.modules.clear();
}

MusicHandle LoadModule(ModulePlayer& player, const std::string& path) {
    std::vector<uint8_t> bytes;
    // Reading and decoding happen before the lock is taken, so a slow load does not stall the
    // audio callback.
    if (!ReadFileBytes(path, bytes)) {
        ReportLoadFailure(player, path, "cannot read the file");
        return 0;
    }
    auto m = std::make_unique<LoadedModule>();
    std::string log;
    m->decoder = OpenModule(bytes, &log);
    if (!m->decoder) {
        ReportLoadFailure(player, path, log);
        return 0;
    }
    m->durationSeconds = m->decoder->get_duration_seconds();
    std::lock_guard<std::mutex> lock(player.mutex);
    // If the counter reaches 0 after the increment, it is moved to 1, so 0 stays free to mean "no
    // module".
    m->handle = player.nextHandle++;
    if (player.nextHandle == 0) player.nextHandle = 1;
    MusicHandle handle = m->handle;
    player.modules.push_back(std::move(m));
    return handle;
}

bool SetReverb(ModulePlayer& player, MusicHandle handle, float inputGainDb, float reverbMixDb, float reverbTimeMs,
               float highFreqRatio) {
    ReverbParams params{inputGainDb, reverbMixDb, reverbTimeMs, highFreqRatio};
    std::lock_guard<std::mutex> lock(player.mutex);
    LoadedModule* m = Find(player, handle);
    if (!m) return false;
    // The reverb is fully set up on first use or when the output rate changed. Otherwise only its
    // parameters change and its current state is kept.
    if (!m->hasReverb || m->reverb.sampleRate != player.sampleRate)
        InitReverb(m->reverb, player.sampleRate, params);
    else
        SetReverbParams(m->reverb, params);
    m->hasReverb = true;
    return true;
}

bool Play(ModulePlayer& player, MusicHandle handle, bool restart) {
    std::lock_guard<std::mutex> lock(player.mutex);
    LoadedModule* m = Find(player, handle);
    if (!m) return false;
    if (restart) {
        // A restart rewinds to order 0, row 0, clears the reverb tail and zeroes the clock.
        // Without a restart, the module resumes where it was, even after Stop.
        m->decoder->set_position_order_row(0, 0);
        if (m->hasReverb) ResetReverb(m->reverb);
        m->playedSeconds = 0.0;
    }
    m->state = ChannelState::Playing;
    m->resumedAt = std::chrono::steady_clock::now();
    return true;
}

bool Pause(ModulePlayer& player, MusicHandle handle) {
    std::lock_guard<std::mutex> lock(player.mutex);
    LoadedModule* m = Find(player, handle);
    if (!m || m->state != ChannelState::Playing) return false;
    // Only a playing module can pause. The time since the last resume is added to the clock.
    m->playedSeconds += SecondsSince(m->resumedAt);
    m->state = ChannelState::Paused;
    return true;
}

bool Stop(ModulePlayer& player, MusicHandle handle) {
    std::lock_guard<std::mutex> lock(player.mutex);
    LoadedModule* m = Find(player, handle);
    if (!m) return false;
    // Stop keeps the decoder position, so a later Play without restart continues from it.
    m->state = ChannelState::Stopped;
    return true;
}

int IsActive(ModulePlayer& player, MusicHandle handle) {
    std::lock_guard<std::mutex> lock(player.mutex);
    LoadedModule* m = Find(player, handle);
    if (!m) return kActiveStopped;
    // The clock ends a module only when the player is not initialised; with a device open, the
    // callback stops it. For example, duration 120 s with 100 s played and a resume 25 s ago gives
    // 125 s, so the module is stopped.
    if (!player.initialised && m->state == ChannelState::Playing &&
        m->playedSeconds + SecondsSince(m->resumedAt) >= m->durationSeconds)
        m->state = ChannelState::Stopped;
    switch (m->state) {
        case ChannelState::Playing: return kActivePlaying;
        case ChannelState::Paused: return kActivePaused;
        case ChannelState::Stopped: break;
    }
    return kActiveStopped;
}

bool FreeModule(ModulePlayer& player, MusicHandle handle) {
    // doomed is declared before the lock, so it is destroyed after the lock is released and the
    // decoder is freed outside the lock.
    std::unique_ptr<LoadedModule> doomed;  // destroyed after the lock is released
    std::lock_guard<std::mutex> lock(player.mutex);
    auto it = std::find_if(player.modules.begin(), player.modules.end(),
                           [&](const auto& m) { return handle != 0 && m->handle == handle; });
    if (it == player.modules.end()) return false;
    doomed = std::move(*it);
    player.modules.erase(it);
    return true;
}

void SetOutputVolume(ModulePlayer& player, float volume) {
    std::lock_guard<std::mutex> lock(player.mutex);
    // Values are clamped to [0, 1]. Exactly 1 lets the callback skip scaling.
    player.volume = std::clamp(volume, 0.0f, 1.0f);
}

double ModulePosition(ModulePlayer& player, MusicHandle handle) {
    std::lock_guard<std::mutex> lock(player.mutex);
    LoadedModule* m = Find(player, handle);
    // An unknown handle gives 0.0, and so does ModuleDuration.
    return m ? m->decoder->get_position_seconds() : 0.0;
}

double ModuleDuration(ModulePlayer& player, MusicHandle handle) {
    std::lock_guard<std::mutex> lock(player.mutex);
    LoadedModule* m = Find(player, handle);
    return m ? m->decoder->get_duration_seconds() : 0.0;
}

bool SetModulePosition(ModulePlayer& player, MusicHandle handle, double seconds) {
    std::lock_guard<std::mutex> lock(player.mutex);
    LoadedModule* m = Find(player, handle);
    if (!m) return false;
    // The target is clamped to [0, duration], so a negative time seeks to the start.
    m->decoder->set_position_seconds(std::clamp(seconds, 0.0, m->decoder->get_duration_seconds()));
    return true;
}

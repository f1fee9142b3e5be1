#pragma once
// The module player: loads tracker modules from files, plays them through the
// audio device with a reverb, and answers whether a module is still playing.
// Every operation is called from the UI thread; the device's callback thread mixes
// the playing modules. Calls on handle 0 or on an unknown handle do nothing.
#include <cstdint>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <vector>

#include "platform/audio/reverb.h"

using MusicHandle = uint32_t;

enum class ChannelState { Stopped, Playing, Paused };

struct LoadedModule;  // decoder, reverb and transport state of one module

struct ModulePlayer {
    bool initialised = false;
    bool silent = false;         // no sound device: modules still play in real time, unheard
    uint32_t device = 0;         // SDL audio device id
    int sampleRate = 44100;
    MusicHandle nextHandle = 1;
    std::mutex mutex;            // guards `modules` against the callback thread
    std::vector<std::unique_ptr<LoadedModule>> modules;
    std::vector<float> mixBuffer;  // callback-thread scratch
    std::set<std::string> reportedFailures;  // module files already reported as not loadable
    float volume = 1.0f;         // output gain 0..1, guarded by `mutex`
    ModulePlayer();
    ~ModulePlayer();
    ModulePlayer(const ModulePlayer&) = delete;
    ModulePlayer& operator=(const ModulePlayer&) = delete;
};

// Opens the output at 44100 Hz stereo float. When no device can be opened the player
// falls back to a silent output that still runs in real time and says so once on
// stderr. Returns false (with a message) only when not even that works.
bool InitModulePlayer(ModulePlayer& player, std::string& message);
// Stops everything, frees every module and closes the output.
void ShutdownModulePlayer(ModulePlayer& player);

// Loads a whole module file; 0 when it cannot be loaded (said once per file on stderr,
// with the decoder's reason). The module starts stopped. Without any audio output a
// playing module still ends after its duration, as if played silently.
MusicHandle LoadModule(ModulePlayer& player, const std::string& path);
// Attaches (or re-tunes) the reverb on a module.
bool SetReverb(ModulePlayer& player, MusicHandle handle, float inputGainDb, float reverbMixDb, float reverbTimeMs,
               float highFreqRatio);
// restart true: from the beginning; false: resume where it was paused or stopped.
bool Play(ModulePlayer& player, MusicHandle handle, bool restart);
bool Pause(ModulePlayer& player, MusicHandle handle);
bool Stop(ModulePlayer& player, MusicHandle handle);
// 0 once the module has played to its end or was stopped (or is unknown);
// 1 while playing, 3 while paused.
int IsActive(ModulePlayer& player, MusicHandle handle);
bool FreeModule(ModulePlayer& player, MusicHandle handle);

// The output gain over every module, clamped to 0..1.
void SetOutputVolume(ModulePlayer& player, float volume);
// Where a module is and how long it lasts, in seconds (0 for an unknown handle).
double ModulePosition(ModulePlayer& player, MusicHandle handle);
double ModuleDuration(ModulePlayer& player, MusicHandle handle);
// Moves a module to `seconds` (clamped to its length); its state does not change.
bool SetModulePosition(ModulePlayer& player, MusicHandle handle, double seconds);

constexpr int kActiveStopped = 0;
constexpr int kActivePlaying = 1;
constexpr int kActivePaused = 3;

#pragma once
// A plain audio output for the tools: stereo float frames queued to the sound
// device, which a tool keeps filled a little ahead of its own clock.
#include <cstddef>
#include <memory>
#include <string>

struct PcmOutput;

// Null with a message when no sound device can be opened.
std::unique_ptr<PcmOutput, void (*)(PcmOutput*)> OpenPcmOutput(int sampleRate, std::string& error);
// Frames queued and not yet played.
size_t QueuedPcmFrames(PcmOutput& output);
void QueuePcm(PcmOutput& output, const float* interleaved, size_t frames);
// Drops what is queued (after a jump of the clock).
void ClearPcm(PcmOutput& output);
void PausePcm(PcmOutput& output, bool paused);

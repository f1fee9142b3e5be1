/*
 * Queues stereo float frames to an SDL audio device for the tools. OpenPcmOutput starts SDL's
 * audio subsystem, opens the default device for 32-bit floats and starts it; the handle's deleter
 * closes the device and quits the subsystem again, keeping init and quit paired. The remaining
 * calls act on that open device.
 */
#include "platform/audio/pcm_output.h"

#include <SDL.h>

struct PcmOutput {
    SDL_AudioDeviceID device = 0;
};

namespace {

// Runs when a handle that is not null is destroyed, including the half-built one dropped when no
// device opens.
void Close(PcmOutput* output) {
    if (!output) return;
    if (output->device) SDL_CloseAudioDevice(output->device);
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    delete output;
}

// One frame is two floats, 8 bytes: 8192 queued bytes are 1024 frames.
constexpr size_t kFrameBytes = 2 * sizeof(float);

}  // namespace

std::unique_ptr<PcmOutput, void (*)(PcmOutput*)> OpenPcmOutput(int sampleRate, std::string& error) {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        error = std::string("no audio: ") + SDL_GetError();
        return {nullptr, Close};
    }
    std::unique_ptr<PcmOutput, void (*)(PcmOutput*)> output(new PcmOutput, Close);
    SDL_AudioSpec want{};
    want.freq = sampleRate;
    want.format = AUDIO_F32SYS;
    want.channels = 2;
    want.samples = 1024;
    output->device = SDL_OpenAudioDevice(nullptr, 0, &want, nullptr, 0);
    if (!output->device) {
        error = std::string("no sound device: ") + SDL_GetError();
        // The local `output` is destroyed here, so Close undoes the subsystem init made above.
        return {nullptr, Close};
    }
    // SDL opens devices paused; unpausing lets queued frames play as soon as they arrive.
    SDL_PauseAudioDevice(output->device, 0);
    return output;
}

size_t QueuedPcmFrames(PcmOutput& output) { return SDL_GetQueuedAudioSize(output.device) / kFrameBytes; }

void QueuePcm(PcmOutput& output, const float* interleaved, size_t frames) {
    if (frames) SDL_QueueAudio(output.device, interleaved, static_cast<Uint32>(frames * kFrameBytes));
}

void ClearPcm(PcmOutput& output) { SDL_ClearQueuedAudio(output.device); }

void PausePcm(PcmOutput& output, bool paused) { SDL_PauseAudioDevice(output.device, paused ? 1 : 0); }

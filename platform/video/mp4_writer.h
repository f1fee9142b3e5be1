#pragma once
// Writes an MP4 file: H.264 video (libx264) from A8R8G8B8 frames and, when
// asked, AAC audio from interleaved stereo floats. The file is written as the
// frames arrive; FinishMp4 completes it, and a writer dropped without it
// leaves an incomplete file behind for the caller to remove.
#include <cstdint>
#include <memory>
#include <string>

struct Mp4Options {
    int width = 640;   // even, 16..4096
    int height = 480;  // even, 16..4096
    int fps = 60;
    bool audio = false;
    int sampleRate = 44100;  // of the audio, stereo
    int quality = 16;        // x264 constant rate factor: lower is better
};

struct Mp4Writer;

// Opens `path` for writing; null with a message when the encoders or the file
// cannot be set up.
std::unique_ptr<Mp4Writer, void (*)(Mp4Writer*)> OpenMp4(const std::string& path, const Mp4Options& options,
                                                        std::string& error);

// Appends one frame: width x height A8R8G8B8 words, row 0 the top row.
bool AddMp4VideoFrame(Mp4Writer& writer, const uint32_t* argb, std::string& error);

// Appends `frames` stereo frames of audio (interleaved floats in -1..1).
bool AddMp4Audio(Mp4Writer& writer, const float* samples, size_t frames, std::string& error);

// Flushes both encoders and writes the file's index. The writer is done after it.
bool FinishMp4(Mp4Writer& writer, std::string& error);

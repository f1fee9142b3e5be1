#pragma once
// "msc record": options and the arithmetic of the frame and audio clocks.
#include <cstdint>
#include <string>
#include <vector>

constexpr int kRecordSampleRate = 44100;
constexpr int kMaxRecordWidth = 1920;
constexpr int kMaxRecordHeight = 1440;
constexpr double kMaxRecordSeconds = 3600.0;

struct RecordOptions {
    std::string pack, output, font, music;
    int scene = -1, camera = -1, track = -1;  // track: 1..12 as the playlist numbers them
    double seconds = 0;                       // 0: the track's module length (from `start` on)
    int start = 0;                            // the clock and the music at frame 0, milliseconds
    int fps = 60, width = 640, height = 480;
};

// False with a message for malformed or out-of-range options and wrong combinations.
bool ParseRecordArgs(const std::vector<std::string>& args, RecordOptions& options, std::string& error);
bool ParseFrameSize(const std::string& text, int& width, int& height, std::string& error);

// The tick count (milliseconds) frame k is drawn at.
uint32_t RecordFrameTick(int64_t frame, int fps);
// Stereo audio frames that lie before video frame k begins.
int64_t AudioFramesBefore(int64_t videoFrame, int fps);

int MscRecord(const std::vector<std::string>& args);

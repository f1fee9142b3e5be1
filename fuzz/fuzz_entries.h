#pragma once
// The entry points of the fuzz targets. libFuzzer calls them through the small
// files beside this one; the regression test replays stored inputs through the
// same functions in every build. Each returns 0 and keeps its state between
// calls only where the state cannot change what a later input does.
#include <cstddef>
#include <cstdint>

// Bytes as a pack file: read, staged and committed as msc check does, then
// checked.
int FuzzPack(const uint8_t* data, size_t size);

// Bytes as one texture program's text: read, and built when its size is 1..128.
int FuzzProgram(const uint8_t* data, size_t size);

// Bytes as a pack: when it reads cleanly, every object of every scene is built
// with its modifiers, clones and links at two animation times, and one frame
// is drawn on the recording device.
int FuzzFrame(const uint8_t* data, size_t size);

// Bytes as the recent-files record and as the window scheme.
int FuzzRecords(const uint8_t* data, size_t size);

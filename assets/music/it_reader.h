#pragma once
// Reader for Impulse Tracker modules (.it) into the records the IT writer lays out.
// It accepts exactly what those records can express (what our composer and writer
// produce, and IT files that use no more than that) and refuses every other module
// with a message saying what it uses that we cannot carry, so that a module converted
// from what it reads plays the same. Pure C++; no player library involved.
#include <cstdint>
#include <string>
#include <vector>

#include "assets/music/it_writer.h"

namespace it {

// Fills `m` from the bytes of an IT file. On failure returns false and sets `error` to
// a phrase naming what is wrong or unsupported ("instrument 2 uses a resonant filter"),
// without the file name.
bool ReadModule(const std::vector<uint8_t>& bytes, Module& m, std::string& error);

}  // namespace it

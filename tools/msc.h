#pragma once
// The content authors' tool: shared declarations of its subcommands and helpers.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/exe_directory.h"

// A subcommand receives the arguments after its own name and returns the exit code.
using SubcommandFunction = int (*)(const std::vector<std::string>& args);

int MscTexture(const std::vector<std::string>& args);
int MscMusicCommand(const std::vector<std::string>& args);
int MscRender(const std::vector<std::string>& args);

// Helpers (tools/msc_util.cpp).
bool ReadWholeFile(const std::string& path, std::string& bytes, std::string& error);
bool WriteWholeFile(const std::string& path, const void* data, size_t size, std::string& error);
// Writes an RGBA PNG from pixels stored B, G, R, A, row 0 first (the top row).
bool WritePngFromBgra(const std::string& path, int width, int height, const uint8_t* bgra, std::string& error);
// Writes an RGB PNG from A8R8G8B8 words, row 0 first (what the screen shows; alpha dropped).
bool WritePngRgbFromWords(const std::string& path, int width, int height, const uint32_t* argb, std::string& error);

#pragma once
// Starts SDL video for an offscreen OpenGL device (a hidden window whose
// drawing goes to framebuffers of its own). The caller stops it again.
#include <string>

// False with `error` set when no video driver starts.
bool StartOffscreenVideo(std::string& error);

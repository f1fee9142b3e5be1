#pragma once
// The pieces of start-up that come from the engine's subsystems and platform layers.
#include <memory>
#include <string>

#include "app/music_port.h"
#include "platform/graphics_device.h"
#include "platform/window/sdl_window.h"
#include "texture/texture_slots.h"

struct PlayerApp;

std::unique_ptr<MusicPort> CreateMusicPort();
std::unique_ptr<GraphicsDevice> CreatePlayerDevice(PlatformWindow& window, std::string& message);
bool LoadStartupFont(TextureState& textures, const std::string& path, std::string& message);
void InitTextureDefaults(TextureState& textures);
bool OpenPack(PlayerApp& app, const std::string& path, std::string& message);

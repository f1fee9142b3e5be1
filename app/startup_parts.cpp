/*
 * Thin forwarders from start-up into the subsystems: font loading into the texture state, default
 * texture slots, and a GL device for the platform window.
 */
#include "app/startup_parts.h"

#include "platform/graphics/gl_device.h"
#include "texture/font.h"
#include "texture/interpreter.h"

bool LoadStartupFont(TextureState& textures, const std::string& path, std::string& message) {
    return LoadFontFile(path, textures.font, message);
}

void InitTextureDefaults(TextureState& textures) { InitTextureSlots(textures); }

std::unique_ptr<GraphicsDevice> CreatePlayerDevice(PlatformWindow& window, std::string& message) {
    return CreateGlDevice(window.window, message);
}

// WebGL2 (OpenGL ES 3.0): no BGRA formats, no provoking-vertex control, no
// polygon modes, no border clamp, no swap interval (the browser's animation
// frame paces the page).
#include "platform/graphics/gl_platform.h"

#include <SDL.h>

#include <vector>

const int kMinimumGlVersion = 30;
const char* const kGlName = "WebGL2 (OpenGL ES 3.0)";
const char* const kGlslHeader = "#version 300 es\nprecision highp float;\nprecision highp int;\n";

namespace {

// Bytes B, G, R, A to R, G, B, A (and back: the swap is its own inverse).
std::vector<uint8_t> SwapRedBlue(const uint8_t* pixels, size_t count) {
    std::vector<uint8_t> out(pixels, pixels + count * 4);
    for (size_t i = 0; i < out.size(); i += 4) std::swap(out[i], out[i + 2]);
    return out;
}

}  // namespace

void SetGlContextAttributes() {
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
}

void TexImageBgra(int width, int height, const uint8_t* bgra) {
    const std::vector<uint8_t> rgba = SwapRedBlue(bgra, static_cast<size_t>(width) * height);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
}

void TexSubImageBgra(int width, int height, const uint8_t* bgra) {
    const std::vector<uint8_t> rgba = SwapRedBlue(bgra, static_cast<size_t>(width) * height);
    glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
}

void ReadPixelsBgra(int width, int height, uint32_t* argb) {
    auto* bytes = reinterpret_cast<uint8_t*>(argb);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, bytes);
    const size_t count = static_cast<size_t>(width) * height;
    for (size_t i = 0; i < count * 4; i += 4) std::swap(bytes[i], bytes[i + 2]);
}

bool UseFirstVertexForFlat() { return false; }

void SetPolygonFill(uint32_t) {}

GLenum BorderAddressMode() { return GL_CLAMP_TO_EDGE; }

void ClearDepthValue(float depth) { glClearDepthf(depth); }

void SetDepthRange(float minZ, float maxZ) { glDepthRangef(minZ, maxZ); }

void PresentWithoutWait() {}

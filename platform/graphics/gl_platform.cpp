/*
 * Desktop OpenGL 3.3 core versions of the platform hooks, each a direct GL or SDL call, because
 * this profile has BGRA transfers, provoking-vertex control, polygon modes, border clamping and
 * double-precision depth calls.
 */
#include "platform/graphics/gl_platform.h"

#include <SDL.h>

#include "platform/graphics_device.h"

const int kMinimumGlVersion = 33;
const char* const kGlName = "OpenGL 3.3";
const char* const kGlslHeader = "#version 330 core\n";

void SetGlContextAttributes() {
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
}

// The driver reorders the B, G, R, A bytes into RGBA8 storage, so unlike a byte-swapping path no
// copy is made here.
void TexImageBgra(int width, int height, const uint8_t* bgra) {
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_BGRA, GL_UNSIGNED_BYTE, bgra);
}

void TexSubImageBgra(int width, int height, const uint8_t* bgra) {
    glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, width, height, GL_BGRA, GL_UNSIGNED_BYTE, bgra);
}

// BGRA bytes in memory are A8R8G8B8 words on a little-endian machine.
void ReadPixelsBgra(int width, int height, uint32_t* argb) {
    glReadPixels(0, 0, width, height, GL_BGRA, GL_UNSIGNED_BYTE, argb);
}

// The core profile always has this control, so callers never need to rotate flat triangles on this
// platform.
bool UseFirstVertexForFlat() {
    glProvokingVertex(GL_FIRST_VERTEX_CONVENTION);
    return true;
}

// Any other mode, including unknown values, fills solid.
void SetPolygonFill(uint32_t fillMode) {
    glPolygonMode(GL_FRONT_AND_BACK, fillMode == gfx::FILL_Point       ? GL_POINT
                                     : fillMode == gfx::FILL_Wireframe ? GL_LINE
                                                                       : GL_FILL);
}

GLenum BorderAddressMode() { return GL_CLAMP_TO_BORDER; }

void ClearDepthValue(float depth) { glClearDepth(depth); }

void SetDepthRange(float minZ, float maxZ) { glDepthRange(minZ, maxZ); }

// Failure (some X servers) is harmless.
void PresentWithoutWait() { SDL_GL_SetSwapInterval(0); }

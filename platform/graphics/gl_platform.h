#pragma once
// The few places where the device's OpenGL 3.3 core differs from WebGL2 (OpenGL
// ES 3.0, the browser's form in gl_platform_web.cpp): the shading language's
// first lines, BGRA pixel transfers, the provoking vertex, polygon modes, the
// border address mode, depth values in float, the swap interval.
#include <cstdint>
#include <string>

#include "platform/graphics/gl_api.h"

// The lowest version the device runs on (GlVersion's form) and its name.
extern const int kMinimumGlVersion;
extern const char* const kGlName;
// The SDL attributes of the context the device asks for.
void SetGlContextAttributes();
// The lines every shader text starts with: the version and, where needed, precisions.
extern const char* const kGlslHeader;

// The bound 2D texture's level 0 from A8R8G8B8 words (bytes B, G, R, A), as a
// whole new image or over the whole existing one.
void TexImageBgra(int width, int height, const uint8_t* bgra);
void TexSubImageBgra(int width, int height, const uint8_t* bgra);
// The read framebuffer's pixels as A8R8G8B8 words, row 0 first.
void ReadPixelsBgra(int width, int height, uint32_t* argb);

// Flat shading takes the first vertex's colour, as the fixed-function device
// does; false where it cannot be set and the last vertex gives it (the caller
// then rotates each flat triangle's vertices).
bool UseFirstVertexForFlat();
// Point and wireframe fill where the platform has them; solid fill elsewhere.
void SetPolygonFill(uint32_t fillMode);
// The sampler address mode for the fixed-function device's border mode.
GLenum BorderAddressMode();
void ClearDepthValue(float depth);
void SetDepthRange(float minZ, float maxZ);
// Presents at once, without waiting for the display (where the platform asks).
void PresentWithoutWait();

#pragma once
// OpenGL's declarations. On Linux libepoxy resolves every function; on Windows
// opengl32 exports GL 1.1 and the later functions are looked up through SDL when
// a device is created (gl_functions_windows.cpp).
#ifdef _WIN32
#define GL_GLEXT_PROTOTYPES 1
#include <GL/gl.h>
#include <GL/glext.h>
#else
#include <epoxy/gl.h>
#endif

#include <cstdio>
#include <string>

// Looks up the OpenGL functions the device uses where the system does not link
// them (Windows), with a context current; false with `error` naming the first one
// the driver lacks.
bool LoadGlEntryPoints(std::string& error);
#ifdef _WIN32
// The same from `lookUp` (a test gives a driver that lacks one); `missing` names it.
bool LoadGlEntryPointsFrom(void* (*lookUp)(const char*), std::string& missing);
#endif

// The current context's version as major * 10 + minor (45 for 4.5); 0 when unknown.
inline int GlVersion() {
    const auto* text = reinterpret_cast<const char*>(glGetString(GL_VERSION));
    int major = 0, minor = 0;
    if (!text || std::sscanf(text, "%d.%d", &major, &minor) != 2) return 0;
    return major * 10 + minor;
}

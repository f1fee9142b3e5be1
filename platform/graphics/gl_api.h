#pragma once
// OpenGL's declarations. On Linux libepoxy resolves every function; on Windows
// opengl32 exports GL 1.1 and the later functions are looked up through SDL when
// a device is created (gl_functions_windows.cpp). In the browser the device runs on
// WebGL2, OpenGL ES 3.0: the few calls that differ there are in gl_platform.h.
#if defined(_WIN32)
#define GL_GLEXT_PROTOTYPES 1
#include <GL/gl.h>
#include <GL/glext.h>
#elif defined(__EMSCRIPTEN__)
#include <GLES3/gl3.h>
#else
#include <epoxy/gl.h>
#endif

#include <cstdio>
#include <cstring>
#include <string>

// Looks up the OpenGL functions the device uses where the system does not link
// them (Windows), with a context current; false with `error` naming the first one
// the driver lacks.
bool LoadGlEntryPoints(std::string& error);
#ifdef _WIN32
// The same from `lookUp` (a test gives a driver that lacks one); `missing` names it.
bool LoadGlEntryPointsFrom(void* (*lookUp)(const char*), std::string& missing);
#endif

// The current context's version as major * 10 + minor (45 for 4.5, 30 for
// "OpenGL ES 3.0 (WebGL 2.0 ...)"); 0 when unknown.
inline int GlVersion() {
    const auto* text = reinterpret_cast<const char*>(glGetString(GL_VERSION));
    if (text && std::strncmp(text, "OpenGL ES ", 10) == 0) text += 10;
    int major = 0, minor = 0;
    if (!text || std::sscanf(text, "%d.%d", &major, &minor) != 2) return 0;
    return major * 10 + minor;
}

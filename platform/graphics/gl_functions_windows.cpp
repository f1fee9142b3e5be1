// The OpenGL functions past 1.1 that the device uses, for Windows: opengl32 exports
// only GL 1.1, so the driver's entry points are looked up through SDL, all at
// once from the one table below, when a device is created (after its context has
// shown that it offers OpenGL 3.3). A driver without one of them fails the
// device's creation with the function's name. Every context the programs create
// comes from the same driver, so one pointer per function serves them all.
#include <SDL.h>

#include <string>

#include "platform/graphics/gl_api.h"

// Each function: its return type, name, parameters and the arguments passed on.
#define TESSARAVINE_GL_FUNCTIONS(X) \
    X(void, glActiveTexture, (GLenum texture), (texture)) \
    X(void, glAttachShader, (GLuint program, GLuint shader), (program, shader)) \
    X(void, glBindBuffer, (GLenum target, GLuint buffer), (target, buffer)) \
    X(void, glBindFramebuffer, (GLenum target, GLuint framebuffer), (target, framebuffer)) \
    X(void, glBindRenderbuffer, (GLenum target, GLuint renderbuffer), (target, renderbuffer)) \
    X(void, glBindSampler, (GLuint unit, GLuint sampler), (unit, sampler)) \
    X(void, glBindVertexArray, (GLuint array), (array)) \
    X(void, glBlendEquation, (GLenum mode), (mode)) \
    X(void, glBlitFramebuffer, (GLint srcX0, GLint srcY0, GLint srcX1, GLint srcY1, GLint dstX0, GLint dstY0, GLint dstX1, GLint dstY1, GLbitfield mask, GLenum filter), (srcX0, srcY0, srcX1, srcY1, dstX0, dstY0, dstX1, dstY1, mask, filter)) \
    X(void, glBufferData, (GLenum target, GLsizeiptr size, const void *data, GLenum usage), (target, size, data, usage)) \
    X(GLenum, glCheckFramebufferStatus, (GLenum target), (target)) \
    X(void, glCompileShader, (GLuint shader), (shader)) \
    X(GLuint, glCreateProgram, (), ()) \
    X(GLuint, glCreateShader, (GLenum type), (type)) \
    X(void, glDeleteBuffers, (GLsizei n, const GLuint *buffers), (n, buffers)) \
    X(void, glDeleteFramebuffers, (GLsizei n, const GLuint *framebuffers), (n, framebuffers)) \
    X(void, glDeleteProgram, (GLuint program), (program)) \
    X(void, glDeleteRenderbuffers, (GLsizei n, const GLuint *renderbuffers), (n, renderbuffers)) \
    X(void, glDeleteSamplers, (GLsizei count, const GLuint *samplers), (count, samplers)) \
    X(void, glDeleteShader, (GLuint shader), (shader)) \
    X(void, glDeleteVertexArrays, (GLsizei n, const GLuint *arrays), (n, arrays)) \
    X(void, glEnableVertexAttribArray, (GLuint index), (index)) \
    X(void, glFramebufferRenderbuffer, (GLenum target, GLenum attachment, GLenum renderbuffertarget, GLuint renderbuffer), (target, attachment, renderbuffertarget, renderbuffer)) \
    X(void, glFramebufferTexture2D, (GLenum target, GLenum attachment, GLenum textarget, GLuint texture, GLint level), (target, attachment, textarget, texture, level)) \
    X(void, glGenBuffers, (GLsizei n, GLuint *buffers), (n, buffers)) \
    X(void, glGenFramebuffers, (GLsizei n, GLuint *framebuffers), (n, framebuffers)) \
    X(void, glGenRenderbuffers, (GLsizei n, GLuint *renderbuffers), (n, renderbuffers)) \
    X(void, glGenSamplers, (GLsizei count, GLuint *samplers), (count, samplers)) \
    X(void, glGenVertexArrays, (GLsizei n, GLuint *arrays), (n, arrays)) \
    X(void, glGenerateMipmap, (GLenum target), (target)) \
    X(void, glGetProgramInfoLog, (GLuint program, GLsizei bufSize, GLsizei *length, GLchar *infoLog), (program, bufSize, length, infoLog)) \
    X(void, glGetProgramiv, (GLuint program, GLenum pname, GLint *params), (program, pname, params)) \
    X(void, glGetShaderInfoLog, (GLuint shader, GLsizei bufSize, GLsizei *length, GLchar *infoLog), (shader, bufSize, length, infoLog)) \
    X(void, glGetShaderiv, (GLuint shader, GLenum pname, GLint *params), (shader, pname, params)) \
    X(GLint, glGetUniformLocation, (GLuint program, const GLchar *name), (program, name)) \
    X(void, glLinkProgram, (GLuint program), (program)) \
    X(void, glProvokingVertex, (GLenum mode), (mode)) \
    X(void, glRenderbufferStorage, (GLenum target, GLenum internalformat, GLsizei width, GLsizei height), (target, internalformat, width, height)) \
    X(void, glSamplerParameteri, (GLuint sampler, GLenum pname, GLint param), (sampler, pname, param)) \
    X(void, glShaderSource, (GLuint shader, GLsizei count, const GLchar *const*string, const GLint *length), (shader, count, string, length)) \
    X(void, glUniform1f, (GLint location, GLfloat v0), (location, v0)) \
    X(void, glUniform1i, (GLint location, GLint v0), (location, v0)) \
    X(void, glUniform1iv, (GLint location, GLsizei count, const GLint *value), (location, count, value)) \
    X(void, glUniform2f, (GLint location, GLfloat v0, GLfloat v1), (location, v0, v1)) \
    X(void, glUniform3f, (GLint location, GLfloat v0, GLfloat v1, GLfloat v2), (location, v0, v1, v2)) \
    X(void, glUniform3fv, (GLint location, GLsizei count, const GLfloat *value), (location, count, value)) \
    X(void, glUniform4f, (GLint location, GLfloat v0, GLfloat v1, GLfloat v2, GLfloat v3), (location, v0, v1, v2, v3)) \
    X(void, glUniform4fv, (GLint location, GLsizei count, const GLfloat *value), (location, count, value)) \
    X(void, glUniformMatrix3fv, (GLint location, GLsizei count, GLboolean transpose, const GLfloat *value), (location, count, transpose, value)) \
    X(void, glUniformMatrix4fv, (GLint location, GLsizei count, GLboolean transpose, const GLfloat *value), (location, count, transpose, value)) \
    X(void, glUseProgram, (GLuint program), (program)) \
    X(void, glVertexAttribPointer, (GLuint index, GLint size, GLenum type, GLboolean normalized, GLsizei stride, const void *pointer), (index, size, type, normalized, stride, pointer))

namespace {

// One function pointer per row of the table above, each null by its default initialiser, so a
// freshly declared instance starts with no entry points.
struct GlEntryPoints {
// APIENTRY gives each pointer the calling convention GL functions use on Windows, so calls through
// it match the driver's functions; the params group supplies the parameter list in place.
#define TESSARAVINE_GL_POINTER(ret, name, params, args) ret(APIENTRY* name) params = nullptr;
    TESSARAVINE_GL_FUNCTIONS(TESSARAVINE_GL_POINTER)
#undef TESSARAVINE_GL_POINTER
};

// The table every exported wrapper below calls through; it stays all null until a load succeeds,
// so no wrapper may be called before LoadGlEntryPoints has returned true.
GlEntryPoints entryPoints;

// Adapts SDL_GL_GetProcAddress to the plain lookup signature LoadGlEntryPointsFrom takes; SDL
// answers only once its GL library is loaded, which creating an SDL_WINDOW_OPENGL window does.
void* SdlLookUp(const char* name) { return SDL_GL_GetProcAddress(name); }

}  // namespace

// Any function with this signature can supply the pointers. Returns false with missing set to the
// first table row, in table order, whose lookup gives null; rows after it are not looked up.
bool LoadGlEntryPointsFrom(void* (*lookUp)(const char*), std::string& missing) {
    // Results go into a local table first, so a failed load leaves the global one exactly as it
    // was rather than half overwritten.
    GlEntryPoints found;
// #name turns the row's name into the string looked up, e.g. "glBindSampler", and decltype casts
// the returned void* to that field's exact pointer type.
#define TESSARAVINE_GL_LOAD(ret, name, params, args)                            \
    found.name = reinterpret_cast<decltype(found.name)>(lookUp(#name));         \
    if (!found.name) {                                                          \
        missing = #name;                                                        \
        return false;                                                           \
    }
    // Expands to one lookup-and-check per row; an early return abandons the partly filled local
    // table.
    TESSARAVINE_GL_FUNCTIONS(TESSARAVINE_GL_LOAD)
#undef TESSARAVINE_GL_LOAD
    entryPoints = found;
    // Reached only when every lookup gave a non-null pointer, and the whole table has just
    // replaced the global one in one assignment.
    return true;
}

// Loads through SDL and turns a missing name into the device's error text; error is left untouched
// on success.
bool LoadGlEntryPoints(std::string& error) {
    std::string missing;
    // Succeeds or fails as LoadGlEntryPointsFrom does, with no retry.
    if (LoadGlEntryPointsFrom(SdlLookUp, missing)) return true;
    // If, say, glGenSamplers is the first one missing, error reads "the OpenGL driver has no
    // glGenSamplers".
    error = "the OpenGL driver has no " + missing;
    return false;
}

extern "C" {
// Each wrapper has the GL function's own name and parameters inside extern "C", so its symbol is
// unmangled and a call to, e.g., glBindBuffer elsewhere links to it. It passes its arguments to
// the stored pointer and returns its result; "return" of a void call is valid for the void rows.
#define TESSARAVINE_GL_CALL(ret, name, params, args) \
    ret APIENTRY name params { return entryPoints.name args; }
// Defines one wrapper per row, so the table is the single list of functions behind the fields, the
// loading and the wrappers.
TESSARAVINE_GL_FUNCTIONS(TESSARAVINE_GL_CALL)
#undef TESSARAVINE_GL_CALL
}

// The OpenGL functions past 1.1 that the device uses, for Windows: opengl32 exports
// only GL 1.1, so each of these asks SDL for the driver's entry point on its first
// call and keeps it. Every context the programs create comes from the same driver,
// so one pointer per function serves them all. No GL function runs before the
// device has checked that its context offers OpenGL 3.3.
#include <SDL.h>

#include "platform/graphics/gl_api.h"

#include <cstdio>
#include <cstdlib>

namespace {

template <typename Function>
Function Resolve(const char* name) {
    auto function = reinterpret_cast<Function>(SDL_GL_GetProcAddress(name));
    if (!function) {
        std::fprintf(stderr, "Tessaravine: the OpenGL driver has no %s\n", name);
        std::abort();
    }
    return function;
}

}  // namespace

extern "C" {

void APIENTRY glActiveTexture(GLenum texture) {
    static const auto fn = Resolve<PFNGLACTIVETEXTUREPROC>("glActiveTexture");
    fn(texture);
}

void APIENTRY glAttachShader(GLuint program, GLuint shader) {
    static const auto fn = Resolve<PFNGLATTACHSHADERPROC>("glAttachShader");
    fn(program, shader);
}

void APIENTRY glBindBuffer(GLenum target, GLuint buffer) {
    static const auto fn = Resolve<PFNGLBINDBUFFERPROC>("glBindBuffer");
    fn(target, buffer);
}

void APIENTRY glBindFramebuffer(GLenum target, GLuint framebuffer) {
    static const auto fn = Resolve<PFNGLBINDFRAMEBUFFERPROC>("glBindFramebuffer");
    fn(target, framebuffer);
}

void APIENTRY glBindRenderbuffer(GLenum target, GLuint renderbuffer) {
    static const auto fn = Resolve<PFNGLBINDRENDERBUFFERPROC>("glBindRenderbuffer");
    fn(target, renderbuffer);
}

void APIENTRY glBindSampler(GLuint unit, GLuint sampler) {
    static const auto fn = Resolve<PFNGLBINDSAMPLERPROC>("glBindSampler");
    fn(unit, sampler);
}

void APIENTRY glBindVertexArray(GLuint array) {
    static const auto fn = Resolve<PFNGLBINDVERTEXARRAYPROC>("glBindVertexArray");
    fn(array);
}

void APIENTRY glBlendEquation(GLenum mode) {
    static const auto fn = Resolve<PFNGLBLENDEQUATIONPROC>("glBlendEquation");
    fn(mode);
}

void APIENTRY glBlitFramebuffer(GLint srcX0, GLint srcY0, GLint srcX1, GLint srcY1, GLint dstX0, GLint dstY0, GLint dstX1, GLint dstY1, GLbitfield mask, GLenum filter) {
    static const auto fn = Resolve<PFNGLBLITFRAMEBUFFERPROC>("glBlitFramebuffer");
    fn(srcX0, srcY0, srcX1, srcY1, dstX0, dstY0, dstX1, dstY1, mask, filter);
}

void APIENTRY glBufferData(GLenum target, GLsizeiptr size, const void *data, GLenum usage) {
    static const auto fn = Resolve<PFNGLBUFFERDATAPROC>("glBufferData");
    fn(target, size, data, usage);
}

GLenum APIENTRY glCheckFramebufferStatus(GLenum target) {
    static const auto fn = Resolve<PFNGLCHECKFRAMEBUFFERSTATUSPROC>("glCheckFramebufferStatus");
    return fn(target);
}

void APIENTRY glCompileShader(GLuint shader) {
    static const auto fn = Resolve<PFNGLCOMPILESHADERPROC>("glCompileShader");
    fn(shader);
}

GLuint APIENTRY glCreateProgram(void) {
    static const auto fn = Resolve<PFNGLCREATEPROGRAMPROC>("glCreateProgram");
    return fn();
}

GLuint APIENTRY glCreateShader(GLenum type) {
    static const auto fn = Resolve<PFNGLCREATESHADERPROC>("glCreateShader");
    return fn(type);
}

void APIENTRY glDeleteBuffers(GLsizei n, const GLuint *buffers) {
    static const auto fn = Resolve<PFNGLDELETEBUFFERSPROC>("glDeleteBuffers");
    fn(n, buffers);
}

void APIENTRY glDeleteFramebuffers(GLsizei n, const GLuint *framebuffers) {
    static const auto fn = Resolve<PFNGLDELETEFRAMEBUFFERSPROC>("glDeleteFramebuffers");
    fn(n, framebuffers);
}

void APIENTRY glDeleteProgram(GLuint program) {
    static const auto fn = Resolve<PFNGLDELETEPROGRAMPROC>("glDeleteProgram");
    fn(program);
}

void APIENTRY glDeleteRenderbuffers(GLsizei n, const GLuint *renderbuffers) {
    static const auto fn = Resolve<PFNGLDELETERENDERBUFFERSPROC>("glDeleteRenderbuffers");
    fn(n, renderbuffers);
}

void APIENTRY glDeleteSamplers(GLsizei count, const GLuint *samplers) {
    static const auto fn = Resolve<PFNGLDELETESAMPLERSPROC>("glDeleteSamplers");
    fn(count, samplers);
}

void APIENTRY glDeleteShader(GLuint shader) {
    static const auto fn = Resolve<PFNGLDELETESHADERPROC>("glDeleteShader");
    fn(shader);
}

void APIENTRY glDeleteVertexArrays(GLsizei n, const GLuint *arrays) {
    static const auto fn = Resolve<PFNGLDELETEVERTEXARRAYSPROC>("glDeleteVertexArrays");
    fn(n, arrays);
}

void APIENTRY glEnableVertexAttribArray(GLuint index) {
    static const auto fn = Resolve<PFNGLENABLEVERTEXATTRIBARRAYPROC>("glEnableVertexAttribArray");
    fn(index);
}

void APIENTRY glFramebufferRenderbuffer(GLenum target, GLenum attachment, GLenum renderbuffertarget, GLuint renderbuffer) {
    static const auto fn = Resolve<PFNGLFRAMEBUFFERRENDERBUFFERPROC>("glFramebufferRenderbuffer");
    fn(target, attachment, renderbuffertarget, renderbuffer);
}

void APIENTRY glFramebufferTexture2D(GLenum target, GLenum attachment, GLenum textarget, GLuint texture, GLint level) {
    static const auto fn = Resolve<PFNGLFRAMEBUFFERTEXTURE2DPROC>("glFramebufferTexture2D");
    fn(target, attachment, textarget, texture, level);
}

void APIENTRY glGenBuffers(GLsizei n, GLuint *buffers) {
    static const auto fn = Resolve<PFNGLGENBUFFERSPROC>("glGenBuffers");
    fn(n, buffers);
}

void APIENTRY glGenFramebuffers(GLsizei n, GLuint *framebuffers) {
    static const auto fn = Resolve<PFNGLGENFRAMEBUFFERSPROC>("glGenFramebuffers");
    fn(n, framebuffers);
}

void APIENTRY glGenRenderbuffers(GLsizei n, GLuint *renderbuffers) {
    static const auto fn = Resolve<PFNGLGENRENDERBUFFERSPROC>("glGenRenderbuffers");
    fn(n, renderbuffers);
}

void APIENTRY glGenSamplers(GLsizei count, GLuint *samplers) {
    static const auto fn = Resolve<PFNGLGENSAMPLERSPROC>("glGenSamplers");
    fn(count, samplers);
}

void APIENTRY glGenVertexArrays(GLsizei n, GLuint *arrays) {
    static const auto fn = Resolve<PFNGLGENVERTEXARRAYSPROC>("glGenVertexArrays");
    fn(n, arrays);
}

void APIENTRY glGenerateMipmap(GLenum target) {
    static const auto fn = Resolve<PFNGLGENERATEMIPMAPPROC>("glGenerateMipmap");
    fn(target);
}

void APIENTRY glGetProgramInfoLog(GLuint program, GLsizei bufSize, GLsizei *length, GLchar *infoLog) {
    static const auto fn = Resolve<PFNGLGETPROGRAMINFOLOGPROC>("glGetProgramInfoLog");
    fn(program, bufSize, length, infoLog);
}

void APIENTRY glGetProgramiv(GLuint program, GLenum pname, GLint *params) {
    static const auto fn = Resolve<PFNGLGETPROGRAMIVPROC>("glGetProgramiv");
    fn(program, pname, params);
}

void APIENTRY glGetShaderInfoLog(GLuint shader, GLsizei bufSize, GLsizei *length, GLchar *infoLog) {
    static const auto fn = Resolve<PFNGLGETSHADERINFOLOGPROC>("glGetShaderInfoLog");
    fn(shader, bufSize, length, infoLog);
}

void APIENTRY glGetShaderiv(GLuint shader, GLenum pname, GLint *params) {
    static const auto fn = Resolve<PFNGLGETSHADERIVPROC>("glGetShaderiv");
    fn(shader, pname, params);
}

GLint APIENTRY glGetUniformLocation(GLuint program, const GLchar *name) {
    static const auto fn = Resolve<PFNGLGETUNIFORMLOCATIONPROC>("glGetUniformLocation");
    return fn(program, name);
}

void APIENTRY glLinkProgram(GLuint program) {
    static const auto fn = Resolve<PFNGLLINKPROGRAMPROC>("glLinkProgram");
    fn(program);
}

void APIENTRY glProvokingVertex(GLenum mode) {
    static const auto fn = Resolve<PFNGLPROVOKINGVERTEXPROC>("glProvokingVertex");
    fn(mode);
}

void APIENTRY glRenderbufferStorage(GLenum target, GLenum internalformat, GLsizei width, GLsizei height) {
    static const auto fn = Resolve<PFNGLRENDERBUFFERSTORAGEPROC>("glRenderbufferStorage");
    fn(target, internalformat, width, height);
}

void APIENTRY glSamplerParameteri(GLuint sampler, GLenum pname, GLint param) {
    static const auto fn = Resolve<PFNGLSAMPLERPARAMETERIPROC>("glSamplerParameteri");
    fn(sampler, pname, param);
}

void APIENTRY glShaderSource(GLuint shader, GLsizei count, const GLchar *const*string, const GLint *length) {
    static const auto fn = Resolve<PFNGLSHADERSOURCEPROC>("glShaderSource");
    fn(shader, count, string, length);
}

void APIENTRY glUniform1f(GLint location, GLfloat v0) {
    static const auto fn = Resolve<PFNGLUNIFORM1FPROC>("glUniform1f");
    fn(location, v0);
}

void APIENTRY glUniform1i(GLint location, GLint v0) {
    static const auto fn = Resolve<PFNGLUNIFORM1IPROC>("glUniform1i");
    fn(location, v0);
}

void APIENTRY glUniform1iv(GLint location, GLsizei count, const GLint *value) {
    static const auto fn = Resolve<PFNGLUNIFORM1IVPROC>("glUniform1iv");
    fn(location, count, value);
}

void APIENTRY glUniform2f(GLint location, GLfloat v0, GLfloat v1) {
    static const auto fn = Resolve<PFNGLUNIFORM2FPROC>("glUniform2f");
    fn(location, v0, v1);
}

void APIENTRY glUniform3f(GLint location, GLfloat v0, GLfloat v1, GLfloat v2) {
    static const auto fn = Resolve<PFNGLUNIFORM3FPROC>("glUniform3f");
    fn(location, v0, v1, v2);
}

void APIENTRY glUniform3fv(GLint location, GLsizei count, const GLfloat *value) {
    static const auto fn = Resolve<PFNGLUNIFORM3FVPROC>("glUniform3fv");
    fn(location, count, value);
}

void APIENTRY glUniform4f(GLint location, GLfloat v0, GLfloat v1, GLfloat v2, GLfloat v3) {
    static const auto fn = Resolve<PFNGLUNIFORM4FPROC>("glUniform4f");
    fn(location, v0, v1, v2, v3);
}

void APIENTRY glUniform4fv(GLint location, GLsizei count, const GLfloat *value) {
    static const auto fn = Resolve<PFNGLUNIFORM4FVPROC>("glUniform4fv");
    fn(location, count, value);
}

void APIENTRY glUniformMatrix3fv(GLint location, GLsizei count, GLboolean transpose, const GLfloat *value) {
    static const auto fn = Resolve<PFNGLUNIFORMMATRIX3FVPROC>("glUniformMatrix3fv");
    fn(location, count, transpose, value);
}

void APIENTRY glUniformMatrix4fv(GLint location, GLsizei count, GLboolean transpose, const GLfloat *value) {
    static const auto fn = Resolve<PFNGLUNIFORMMATRIX4FVPROC>("glUniformMatrix4fv");
    fn(location, count, transpose, value);
}

void APIENTRY glUseProgram(GLuint program) {
    static const auto fn = Resolve<PFNGLUSEPROGRAMPROC>("glUseProgram");
    fn(program);
}

void APIENTRY glVertexAttribPointer(GLuint index, GLint size, GLenum type, GLboolean normalized, GLsizei stride, const void *pointer) {
    static const auto fn = Resolve<PFNGLVERTEXATTRIBPOINTERPROC>("glVertexAttribPointer");
    fn(index, size, type, normalized, stride, pointer);
}

}  // extern "C"

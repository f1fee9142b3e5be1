#pragma once
// GLSL sources of the one program that reproduces the fixed-function pipeline:
// per-vertex lighting, texture coordinate generation and vertex fog in the
// vertex shader; the texture stage cascade, specular add, fog blend and alpha
// test in the fragment shader. Every state is a uniform.

extern const char* const kFixedFunctionVertexShader;
extern const char* const kFixedFunctionFragmentShader;

#pragma once
// GLSL sources that reproduce the fixed-function pipeline: per-vertex lighting,
// texture coordinate generation and vertex fog in the vertex shader; the
// texture stage cascade, specular add, fog blend and alpha test in the
// fragment shader.
//
// Two forms share one library of functions. The general program reads every
// state from uniforms. A software rasteriser pays for every branch of it on
// every fragment, so the device draws with programs specialised to the states
// that decide the code path (a ShaderKey): the same functions called with
// those states as literals, which the compiler folds away. Colours, matrices,
// light parameters and other values stay uniforms in both forms.
#include <compare>
#include <cstdint>
#include <string>

#include "platform/device_state.h"

constexpr int kShaderStages = 3;  // texture stages the programs evaluate; stage 3 on counts as off

struct ShaderStageKey {
    // Operations as the shader switches on them: unknown values become 0 (they
    // pass the current colour on), 1 is kept for the alpha operation only.
    uint8_t colorOp = 0, colorArg1 = 0, colorArg2 = 0, alphaOp = 0, alphaArg1 = 0, alphaArg2 = 0;
    bool sampled = false;     // the stage's texture is read: bound and used
    uint8_t texCoordGen = 0;  // generation mode for a sampled stage (0..4, 5 for other modes)
    bool texCoordZero = false;  // pass-through of a coordinate set the vertices lack

    auto operator<=>(const ShaderStageKey&) const = default;
};

struct ShaderKey {
    bool lighting = false, normalize = false, localViewer = false;
    // Material colour sources with lighting on: true where the vertex colour is used.
    bool diffuseFromVertex = false, ambientFromVertex = false, specularFromVertex = false,
         emissiveFromVertex = false;
    uint8_t lightCount = 0;
    uint8_t lightType[gfx::kLightCount] = {};  // of the enabled lights in index order
    bool fog = false, flat = false;
    bool specularAdd = false;    // specular added after the stages
    bool specularRead = false;   // the stages or the add read the specular colour
    uint8_t alphaFunc = 0;       // alpha test comparison 1..7; 0 when nothing is discarded
    uint8_t stageCount = 0;      // stages before the first disabled one
    ShaderStageKey stages[kShaderStages];

    auto operator<=>(const ShaderKey&) const = default;
};

// The key of the program that draws with state s; hasTexture[i] tells whether
// stage i has a texture bound.
ShaderKey MakeShaderKey(const gfx::DeviceState& s, const bool hasTexture[kShaderStages]);

std::string SpecialisedVertexShader(const ShaderKey& key);
std::string SpecialisedFragmentShader(const ShaderKey& key);

// The general program: the reference the specialised ones must match.
std::string GeneralVertexShader();
std::string GeneralFragmentShader();

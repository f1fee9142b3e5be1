/*
 * Emits GLSL that reproduces a fixed-function pipeline: per-vertex lighting, texture-coordinate
 * generation, linear fog, up to three blending stages with bump offsets, and the alpha test. Two
 * shader pairs share the same vertex and fragment libraries. The general pair reads every setting
 * from uniforms at run time, while the specialised pair bakes a ShaderKey's settings in as literal
 * arguments and declares only the varyings that key uses. MakeShaderKey reduces DeviceState to
 * that key and recodes unknown values to the defaults the library functions fall back to; the two
 * Specialised builders branch on the same key fields so that vertex outputs and fragment inputs
 * match.
 */
#include "platform/graphics/gl_shaders.h"

#include <initializer_list>

#include "platform/graphics/gl_platform.h"

using namespace gfx;

namespace {

// Conventions: D3D matrices are uploaded untransposed, so `M * v` in GLSL is the
// row-vector product v * M. Camera space is left-handed, +z into the screen.
const char* const kVertexLibrary = R"glsl(layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec4 aColorBytes;  // A8R8G8B8: bytes B, G, R, A
#define aColor aColorBytes.zyxw
layout(location = 3) in vec2 aTexCoord;

uniform mat4 uWorldView;
uniform mat4 uProjection;
uniform mat3 uNormalMatrix;
uniform vec2 uPixelOffset;  // clip-space shift per unit of w

uniform vec4 uMaterialDiffuse;
uniform vec4 uMaterialAmbient;
uniform vec4 uMaterialSpecular;
uniform vec4 uMaterialEmissive;
uniform float uMaterialPower;
uniform vec3 uGlobalAmbient;

uniform vec3 uLightPosition[8];   // camera space
uniform vec3 uLightDirection[8];  // camera space, unit length, the way the light shines
uniform vec4 uLightDiffuse[8];
uniform vec4 uLightSpecular[8];
uniform vec4 uLightAmbient[8];
uniform vec4 uLightAttenuation[8];  // range, a0, a1, a2
uniform vec3 uLightSpot[8];         // cos(theta / 2), cos(phi / 2), falloff

uniform float uFogEnd;
uniform float uFogScale;

const float kFltMax = 3.402823466e38;

vec3 SafeNormalize(vec3 v) {
    float len = length(v);
    return len > 0.0 ? v / len : v;
}

vec4 Source(int source, vec4 material) {
    return source == 1 ? aColor : material;  // colour 2 (specular) is not in the vertex format
}

vec3 Eye(bool localViewer, vec3 P) {
    return localViewer ? -SafeNormalize(P) : vec3(0.0, 0.0, -1.0);
}

// Adds light i (type 1 point, 2 spot, 3 directional) to the sums.
void AddLight(int i, int type, vec3 P, vec3 N, vec3 eye, inout vec3 ambientSum, inout vec3 diffuseSum,
              inout vec4 specularSum) {
    vec3 L;
    float att = 1.0;
    if (type == 3) {
        L = -uLightDirection[i];
    } else {
        vec3 toLight = uLightPosition[i] - P;
        float d = length(toLight);
        if (d > uLightAttenuation[i].x) return;  // out of range: no light at all
        L = d > 0.0 ? toLight / d : vec3(0.0);
        float denom = uLightAttenuation[i].y + uLightAttenuation[i].z * d + uLightAttenuation[i].w * d * d;
        att = denom > 0.0 ? min(1.0 / denom, kFltMax) : kFltMax;
        if (type == 2) {
            float rho = dot(-L, uLightDirection[i]);
            vec3 spot = uLightSpot[i];
            if (rho <= spot.y) att = 0.0;
            else if (rho <= spot.x) att *= pow((rho - spot.y) / (spot.x - spot.y), spot.z);
        }
    }
    float nl = dot(N, L);
    ambientSum += uLightAmbient[i].rgb * att;
    diffuseSum += uLightDiffuse[i].rgb * (clamp(nl, 0.0, 1.0) * att);
    if (nl > 0.0) {
        vec3 H = SafeNormalize(L + eye);
        float nh = dot(N, H);
        if (nh > 0.0) specularSum += uLightSpecular[i] * (pow(nh, uMaterialPower) * att);
    }
}

void FinishLight(int diffuseSource, int ambientSource, int specularSource, int emissiveSource, vec3 ambientSum,
                 vec3 diffuseSum, vec4 specularSum, out vec4 diffuse, out vec4 specular) {
    vec4 cd = Source(diffuseSource, uMaterialDiffuse);
    vec4 ca = Source(ambientSource, uMaterialAmbient);
    vec4 cs = Source(specularSource, uMaterialSpecular);
    vec4 ce = Source(emissiveSource, uMaterialEmissive);
    // Sums of saturating lights stay finite, so a zero colour times them is zero.
    ambientSum = min(ambientSum, vec3(kFltMax));
    diffuseSum = min(diffuseSum, vec3(kFltMax));
    specularSum = min(specularSum, vec4(kFltMax));
    diffuse.rgb = ce.rgb + ca.rgb * (uGlobalAmbient + ambientSum) + cd.rgb * diffuseSum;
    diffuse.a = cd.a;
    diffuse = clamp(diffuse, 0.0, 1.0);
    specular = clamp(cs * specularSum, 0.0, 1.0);
}

// gen: 0 pass-through (index 0 the vertex's coordinates, others absent), 1
// camera-space normal, 2 camera-space position, 3 reflection vector, 4 sphere map.
vec2 TexCoord(int gen, int index, vec3 P, vec3 N) {
    if (gen == 0) return index == 0 ? aTexCoord : vec2(0.0);
    if (gen == 1) return N.xy;
    if (gen == 2) return P.xy;
    vec3 I = SafeNormalize(P);
    vec3 R = I - 2.0 * dot(N, I) * N;
    if (gen == 3) return R.xy;
    if (gen == 4) {
        float m = 2.0 * length(R + vec3(0.0, 0.0, 1.0));
        return m > 0.0 ? R.xy / m + 0.5 : vec2(0.5);
    }
    return aTexCoord;
}

float Fog(vec3 P) {
    return clamp((uFogEnd - abs(P.z)) * uFogScale, 0.0, 1.0);
}

// Clip space of the fixed-function device: 0 <= z <= w, +y up, pixel centres
// on integer coordinates. Shift by the pixel-centre offset, then hand GL
// y flipped (so row 0 of our target is the image top) and z remapped to -w..w.
vec4 ClipPosition(vec3 P) {
    vec4 clip = uProjection * vec4(P, 1.0);
    clip.x += uPixelOffset.x * clip.w;
    clip.y -= uPixelOffset.y * clip.w;
    return vec4(clip.x, -clip.y, 2.0 * clip.z - clip.w, clip.w);
}
)glsl";

// Every vertex writes its colours twice, as smooth and as flat outputs, so the fragment shader can
// choose per draw through uFlat; only light slots 0 to uLightCount - 1 are summed.
const char* const kGeneralVertexMain = R"glsl(
uniform bool uLighting;
uniform bool uNormalize;
uniform bool uLocalViewer;
uniform int uDiffuseSource;
uniform int uAmbientSource;
uniform int uSpecularSource;
uniform int uEmissiveSource;
uniform int uLightCount;
uniform int uLightType[8];
uniform int uTexCoordIndex[3];
uniform int uTexCoordGen[3];
uniform bool uFogEnable;

out vec4 vDiffuse;
flat out vec4 vDiffuseFlat;
out vec4 vSpecular;
flat out vec4 vSpecularFlat;
out vec2 vTexCoord0;
out vec2 vTexCoord1;
out vec2 vTexCoord2;
out float vFog;

void main() {
    vec3 P = (uWorldView * vec4(aPosition, 1.0)).xyz;
    vec3 N = uNormalMatrix * aNormal;
    if (uNormalize) N = SafeNormalize(N);

    vec4 diffuse = aColor;
    vec4 specular = vec4(0.0);
    if (uLighting) {
        vec3 ambientSum = vec3(0.0);
        vec3 diffuseSum = vec3(0.0);
        vec4 specularSum = vec4(0.0);
        vec3 eye = Eye(uLocalViewer, P);
        for (int i = 0; i < uLightCount; ++i)
            AddLight(i, uLightType[i], P, N, eye, ambientSum, diffuseSum, specularSum);
        FinishLight(uDiffuseSource, uAmbientSource, uSpecularSource, uEmissiveSource, ambientSum, diffuseSum,
                    specularSum, diffuse, specular);
    }
    vDiffuse = diffuse;
    vDiffuseFlat = diffuse;
    vSpecular = specular;
    vSpecularFlat = specular;
    vTexCoord0 = TexCoord(uTexCoordGen[0], uTexCoordIndex[0], P, N);
    vTexCoord1 = TexCoord(uTexCoordGen[1], uTexCoordIndex[1], P, N);
    vTexCoord2 = TexCoord(uTexCoordGen[2], uTexCoordIndex[2], P, N);
    vFog = uFogEnable ? Fog(P) : 1.0;
    gl_Position = ClipPosition(P);
}
)glsl";

// Arg's low four bits pick diffuse, current, texel, texture factor or specular (other values read
// zero); bit 16 complements the value and bit 32 then replicates its alpha. AlphaPasses compares
// on the 0..255 scale after rounding to even, so alpha 0.5 gives 127.5 and then 128. For
// BumpOffset, matrix (1, 0, 0, 1) with red 0.25 and green 0.5 shifts the next stage's coordinates
// by (0.25, 0.5).
const char* const kFragmentLibrary = R"glsl(uniform sampler2D uTexture0;
uniform sampler2D uTexture1;
uniform sampler2D uTexture2;
uniform vec4 uBumpMatrix[3];  // m00, m01, m10, m11
uniform vec4 uTextureFactor;
uniform vec3 uFogColor;
uniform int uAlphaRef;

out vec4 fragColor;

const vec4 kNoTexture = vec4(0.0, 0.0, 0.0, 1.0);

bool IsBump(int op) { return op == 22 || op == 23; }

// Offset that a bump stage adds to the next stage's coordinates. The bump
// texture is A8R8G8B8, read unsigned: du = red, dv = green, both 0..1.
vec2 BumpOffset(int stage, vec4 texel) {
    vec4 m = uBumpMatrix[stage];
    return vec2(m.x * texel.r + m.z * texel.g, m.y * texel.r + m.w * texel.g);
}

vec4 Arg(int arg, vec4 current, vec4 texel, vec4 diffuse, vec4 specular) {
    vec4 v;
    switch (arg & 15) {
    case 0: v = diffuse; break;
    case 1: v = current; break;
    case 2: v = texel; break;
    case 3: v = uTextureFactor; break;
    case 4: v = specular; break;
    default: v = vec4(0.0); break;
    }
    if ((arg & 16) != 0) v = 1.0 - v;
    if ((arg & 32) != 0) v = vec4(v.a);
    return v;
}

vec4 Op(int op, vec4 a1, vec4 a2, vec4 current, vec4 texel, vec4 diffuse) {
    switch (op) {
    case 2: return a1;
    case 3: return a2;
    case 4: return a1 * a2;
    case 5: return a1 * a2 * 2.0;
    case 6: return a1 * a2 * 4.0;
    case 7: return a1 + a2;
    case 8: return a1 + a2 - 0.5;
    case 9: return (a1 + a2 - 0.5) * 2.0;
    case 10: return a1 - a2;
    case 11: return a1 + a2 - a1 * a2;
    case 12: return mix(a2, a1, diffuse.a);
    case 13: return mix(a2, a1, texel.a);
    case 14: return mix(a2, a1, uTextureFactor.a);
    case 16: return mix(a2, a1, current.a);
    default: return current;  // bump stages pass the colour on; unknown operations change nothing
    }
}

// One enabled stage: the colour operation on the colour arguments and, unless
// the alpha operation is disabled (1), the alpha operation on the alpha ones.
vec4 Stage(vec4 current, vec4 t, vec4 diffuse, vec4 specular, int colorOp, int colorArg1, int colorArg2,
           int alphaOp, int alphaArg1, int alphaArg2) {
    vec4 c1 = Arg(colorArg1, current, t, diffuse, specular);
    vec4 c2 = Arg(colorArg2, current, t, diffuse, specular);
    vec3 rgb = clamp(Op(colorOp, c1, c2, current, t, diffuse).rgb, 0.0, 1.0);
    float a = current.a;
    if (alphaOp != 1) {
        vec4 a1 = Arg(alphaArg1, current, t, diffuse, specular);
        vec4 a2 = Arg(alphaArg2, current, t, diffuse, specular);
        a = clamp(Op(alphaOp, a1, a2, current, t, diffuse).a, 0.0, 1.0);
    }
    return vec4(rgb, a);
}

bool AlphaPasses(int func, float alpha) {
    int a = int(roundEven(clamp(alpha, 0.0, 1.0) * 255.0));
    int ref = uAlphaRef;
    switch (func) {
    case 1: return false;
    case 2: return a < ref;
    case 3: return a == ref;
    case 4: return a <= ref;
    case 5: return a > ref;
    case 6: return a != ref;
    case 7: return a >= ref;
    default: return true;
    }
}
)glsl";

// All texels are fetched before blending because a bump stage's texel shifts the next stage's
// coordinates. Blending starts from the diffuse colour and stops at the first stage whose colour
// op is 1. Specular is then added, the colour is mixed toward the fog colour by vFog (1 keeps it
// unchanged), and the alpha test uses the blended alpha.
const char* const kGeneralFragmentMain = R"glsl(
in vec4 vDiffuse;
flat in vec4 vDiffuseFlat;
in vec4 vSpecular;
flat in vec4 vSpecularFlat;
in vec2 vTexCoord0;
in vec2 vTexCoord1;
in vec2 vTexCoord2;
in float vFog;

uniform int uHasTexture[3];
uniform int uColorOp[3];
uniform int uColorArg1[3];
uniform int uColorArg2[3];
uniform int uAlphaOp[3];
uniform int uAlphaArg1[3];
uniform int uAlphaArg2[3];
uniform bool uFlat;
uniform bool uSpecularEnable;
uniform bool uFogEnable;
uniform bool uAlphaTest;
uniform int uAlphaFunc;

void main() {
    vec4 diffuse = uFlat ? vDiffuseFlat : vDiffuse;
    vec4 specular = uFlat ? vSpecularFlat : vSpecular;

    vec4 texel[3];
    vec2 tc = vTexCoord0;
    texel[0] = uHasTexture[0] != 0 ? texture(uTexture0, tc) : kNoTexture;
    tc = vTexCoord1;
    if (IsBump(uColorOp[0])) tc += BumpOffset(0, texel[0]);
    texel[1] = uHasTexture[1] != 0 ? texture(uTexture1, tc) : kNoTexture;
    tc = vTexCoord2;
    if (IsBump(uColorOp[1])) tc += BumpOffset(1, texel[1]);
    texel[2] = uHasTexture[2] != 0 ? texture(uTexture2, tc) : kNoTexture;

    vec4 current = diffuse;
    for (int i = 0; i < 3; ++i) {
        if (uColorOp[i] == 1) break;  // this stage and all after it are off
        current = Stage(current, texel[i], diffuse, specular, uColorOp[i], uColorArg1[i], uColorArg2[i],
                        uAlphaOp[i], uAlphaArg1[i], uAlphaArg2[i]);
    }

    vec3 rgb = current.rgb;
    if (uSpecularEnable) rgb += specular.rgb;
    if (uFogEnable) rgb = mix(uFogColor, rgb, vFog);
    if (uAlphaTest && !AlphaPasses(uAlphaFunc, current.a)) discard;
    fragColor = vec4(rgb, current.a);
}
)glsl";

// Turns values into GLSL integer literals; bools and uint8_t promote to int, so flags print as 0
// or 1.
std::string Num(int v) { return std::to_string(v); }

// Accepts the operation numbers the GLSL Op switch handles plus the two bump operations; anything
// else is stored as 0, which Op's default treats as passing the current colour on.
bool IsKnownOp(uint32_t op) {
    return (op >= TOP_SelectArg1 && op <= 14) || op == 16 || op == 22 || op == 23;
}

bool IsBump(uint8_t op) { return op == 22 || op == 23; }

// Whether an operation reads argument source `source` (0..5) among its arguments.
bool ReadsSource(uint8_t op, uint8_t arg1, uint8_t arg2, int source) {
    // Recoded unknown operations and bump operations both return the current colour in Op, so
    // neither reads its arguments.
    if (op == 0 || IsBump(op)) return false;  // the current colour passes on
    // The modifier bits 16 and 32 are masked off; select-arg-1 ignores argument 2 and select-arg-2
    // ignores argument 1.
    return (op != TOP_SelectArg2 && (arg1 & 15) == source) || (op != TOP_SelectArg1 && (arg2 & 15) == source);
}

// Alpha arguments count only while the alpha operation is enabled, matching the GLSL Stage.
bool StageReads(const ShaderStageKey& k, int source) {
    if (ReadsSource(k.colorOp, k.colorArg1, k.colorArg2, source)) return true;
    return k.alphaOp != 1 && ReadsSource(k.alphaOp, k.alphaArg1, k.alphaArg2, source);
}

// Operation 13 blends by the texel's alpha even when no argument names the texture, so it also
// needs the texture sampled.
bool StageReadsTexel(const ShaderStageKey& k) {
    return StageReads(k, TA_Texture) || k.colorOp == 13 || (k.alphaOp != 1 && k.alphaOp == 13);
}

}  // namespace

// Expects one hasTexture flag per stage; the lighting fields are filled only when lighting is on,
// and the per-stage coordinate fields only for sampled stages.
ShaderKey MakeShaderKey(const DeviceState& s, const bool hasTexture[kShaderStages]) {
    const auto& rs = s.renderStates;
    ShaderKey k;
    k.lighting = rs[RS_Lighting] != 0;
    k.normalize = rs[RS_NormalizeNormals] != 0;
    if (k.lighting) {
        // Colour vertex off: every colour comes from the material.
        const bool colorVertex = rs[RS_ColorVertex] != 0;
        // A colour comes from the vertex only when colour vertex is on and its source is colour 1;
        // colour 2 is not in the vertex format, so it falls back to the material, just as Source
        // does in GLSL.
        auto fromVertex = [&](uint32_t state) { return colorVertex && rs[state] == MCS_Color1; };
        k.localViewer = rs[RS_LocalViewer] != 0;
        k.diffuseFromVertex = fromVertex(RS_DiffuseMaterialSource);
        k.ambientFromVertex = fromVertex(RS_AmbientMaterialSource);
        k.specularFromVertex = fromVertex(RS_SpecularMaterialSource);
        k.emissiveFromVertex = fromVertex(RS_EmissiveMaterialSource);
        // Enabled lights are packed to the front: with only lights 0 and 3 enabled, lightType[0]
        // and lightType[1] get their types and lightCount is 2.
        for (int i = 0; i < kLightCount; ++i)
            if (s.lightEnabled[i]) k.lightType[k.lightCount++] = static_cast<uint8_t>(s.lights[i].type);
    }
    const uint32_t table = rs[RS_FogTableMode], vertex = rs[RS_FogVertexMode];
    // Only linear fog is emulated, and the table mode wins when set: table none with vertex linear
    // gives fog, while any table mode other than linear turns fog off whatever the vertex mode is.
    k.fog = rs[RS_FogEnable] && (table == FOG_None ? vertex == FOG_Linear : table == FOG_Linear);
    k.flat = rs[RS_ShadeMode] == SHADE_Flat;
    // Without lighting the specular colour is zero: adding it changes nothing.
    k.specularAdd = k.lighting && rs[RS_SpecularEnable] != 0;
    const uint32_t func = rs[RS_AlphaFunc];
    // Zero means no test, and always-passing or out-of-range functions also map to zero, so no
    // discard is emitted for them.
    k.alphaFunc = rs[RS_AlphaTestEnable] && func >= CMP_Never && func < CMP_Always ? static_cast<uint8_t>(func) : 0;

    // The stages form a prefix that ends at the first disabled colour operation, mirroring the
    // general shader's break.
    while (k.stageCount < kShaderStages && s.stageStates[k.stageCount][TSS_ColorOp] != TOP_Disable) {
        const auto& ts = s.stageStates[k.stageCount];
        ShaderStageKey& st = k.stages[k.stageCount++];
        st.colorOp = IsKnownOp(ts[TSS_ColorOp]) ? static_cast<uint8_t>(ts[TSS_ColorOp]) : 0;
        // Six bits keep the source in the low four bits plus the complement (16) and
        // alpha-replicate (32) flags that Arg reads.
        st.colorArg1 = static_cast<uint8_t>(ts[TSS_ColorArg1] & 63);
        st.colorArg2 = static_cast<uint8_t>(ts[TSS_ColorArg2] & 63);
        const uint32_t alphaOp = ts[TSS_AlphaOp];
        // An unknown alpha operation becomes 0, which carries the current alpha through Op's
        // default.
        st.alphaOp = alphaOp == TOP_Disable || IsKnownOp(alphaOp) ? static_cast<uint8_t>(alphaOp) : 0;
        // With the alpha operation disabled its arguments are never read, so they stay at their
        // defaults.
        if (st.alphaOp != TOP_Disable) {
            st.alphaArg1 = static_cast<uint8_t>(ts[TSS_AlphaArg1] & 63);
            st.alphaArg2 = static_cast<uint8_t>(ts[TSS_AlphaArg2] & 63);
        }
    }
    // A stage's texture is read when its operations use the texel or when it
    // bump-maps a later stage whose texture is read.
    for (int i = k.stageCount - 1; i >= 0; --i) {
        ShaderStageKey& st = k.stages[i];
        // The walk runs from the last stage back because a bump stage is sampled only if the stage
        // after it is; for example, a bump stage 0 followed by a texture-reading stage 1 leaves
        // both sampled when both have textures.
        const bool bumpsNext = IsBump(st.colorOp) && i + 1 < k.stageCount && k.stages[i + 1].sampled;
        // Without a bound texture a stage is never sampled and reads kNoTexture.
        st.sampled = hasTexture[i] && (StageReadsTexel(st) || bumpsNext);
        if (!st.sampled) continue;
        const uint32_t index = s.stageStates[i][TSS_TexCoordIndex];
        // The high 16 bits select generation and the low 16 bits the coordinate set. For example,
        // 0x00030001 means reflection vector and its low index is ignored. Gen 0 with a low index
        // of 2 sets texCoordZero because the vertex carries only set 0, and any gen above 4
        // becomes 5, which TexCoord answers with the vertex's own coordinates.
        const uint32_t gen = index >> 16;
        st.texCoordGen = static_cast<uint8_t>(gen <= 4 ? gen : 5);
        st.texCoordZero = gen == 0 && (index & 0xFFFF) != 0;
    }
    // Specular is needed when it is added or when any stage reads it; without lighting it is
    // always zero, so the fragment shader uses a zero constant instead of a varying.
    k.specularRead = k.specularAdd;
    for (int i = 0; i < k.stageCount; ++i) k.specularRead = k.specularRead || StageReads(k.stages[i], TA_Specular);
    k.specularRead = k.specularRead && k.lighting;
    return k;
}

// Outputs are declared under the same conditions that SpecialisedFragmentShader declares its
// inputs, so the two must change together; stages that are not sampled get no coordinate varying.
std::string SpecialisedVertexShader(const ShaderKey& k) {
    std::string s = std::string(kGlslHeader) + kVertexLibrary;
    // Flat shading qualifies the colour varyings themselves, so the provoking vertex supplies the
    // colour (see UseFirstVertexForFlat).
    s += k.flat ? "flat out vec4 vDiffuse;\n" : "out vec4 vDiffuse;\n";
    if (k.specularRead) s += k.flat ? "flat out vec4 vSpecular;\n" : "out vec4 vSpecular;\n";
    for (int i = 0; i < k.stageCount; ++i)
        if (k.stages[i].sampled) s += "out vec2 vTexCoord" + Num(i) + ";\n";
    if (k.fog) s += "out float vFog;\n";

    s += "void main() {\n"
         "    vec3 P = (uWorldView * vec4(aPosition, 1.0)).xyz;\n"
         "    vec3 N = uNormalMatrix * aNormal;\n";
    if (k.normalize) s += "    N = SafeNormalize(N);\n";
    s += "    vec4 diffuse = aColor;\n"
         "    vec4 specular = vec4(0.0);\n";
    if (k.lighting) {
        s += "    vec3 ambientSum = vec3(0.0);\n"
             "    vec3 diffuseSum = vec3(0.0);\n"
             "    vec4 specularSum = vec4(0.0);\n";
        s += std::string("    vec3 eye = Eye(") + (k.localViewer ? "true" : "false") + ", P);\n";
        // One call per packed light with its type as a literal; for example, types 1 and 3 give
        // AddLight(0, 1, ...) and AddLight(1, 3, ...).
        for (int i = 0; i < k.lightCount; ++i)
            s += "    AddLight(" + Num(i) + ", " + Num(k.lightType[i]) +
                 ", P, N, eye, ambientSum, diffuseSum, specularSum);\n";
        // Each flag is 0 or 1, and Source treats 1 as the vertex colour.
        s += "    FinishLight(" + Num(k.diffuseFromVertex) + ", " + Num(k.ambientFromVertex) + ", " +
             Num(k.specularFromVertex) + ", " + Num(k.emissiveFromVertex) +
             ", ambientSum, diffuseSum, specularSum, diffuse, specular);\n";
    }
    s += "    vDiffuse = diffuse;\n";
    if (k.specularRead) s += "    vSpecular = specular;\n";
    for (int i = 0; i < k.stageCount; ++i) {
        const ShaderStageKey& st = k.stages[i];
        if (st.sampled)
            s += "    vTexCoord" + Num(i) + " = TexCoord(" + Num(st.texCoordGen) + ", " + Num(st.texCoordZero) +
                 ", P, N);\n";
    }
    if (k.fog) s += "    vFog = Fog(P);\n";
    s += "    gl_Position = ClipPosition(P);\n"
         "}\n";
    return s;
}

std::string SpecialisedFragmentShader(const ShaderKey& k) {
    std::string s = std::string(kGlslHeader) + kFragmentLibrary;
    s += k.flat ? "flat in vec4 vDiffuse;\n" : "in vec4 vDiffuse;\n";
    if (k.specularRead) s += k.flat ? "flat in vec4 vSpecular;\n" : "in vec4 vSpecular;\n";
    for (int i = 0; i < k.stageCount; ++i)
        if (k.stages[i].sampled) s += "in vec2 vTexCoord" + Num(i) + ";\n";
    if (k.fog) s += "in float vFog;\n";

    s += "void main() {\n"
         "    vec4 diffuse = vDiffuse;\n";
    s += k.specularRead ? "    vec4 specular = vSpecular;\n" : "    vec4 specular = vec4(0.0);\n";
    for (int i = 0; i < k.stageCount; ++i) {
        const ShaderStageKey& st = k.stages[i];
        const std::string n = Num(i);
        if (!st.sampled) {
            // Every stage still gets a texel variable because a Stage call is emitted for each
            // stage and may name it.
            s += "    vec4 texel" + n + " = kNoTexture;\n";
            continue;
        }
        std::string tc = "vTexCoord" + n;
        // If the bump stage has no texture, its texel is kNoTexture with zero red and green, so
        // the offset is zero.
        if (i > 0 && IsBump(k.stages[i - 1].colorOp)) tc += " + BumpOffset(" + Num(i - 1) + ", texel" + Num(i - 1) + ")";
        s += "    vec4 texel" + n + " = texture(uTexture" + n + ", " + tc + ");\n";
    }
    s += "    vec4 current = diffuse;\n";
    for (int i = 0; i < k.stageCount; ++i) {
        const ShaderStageKey& st = k.stages[i];
        s += "    current = Stage(current, texel" + Num(i) + ", diffuse, specular";
        // Six integer literals in the order Stage's parameters expect.
        for (int v : {st.colorOp, st.colorArg1, st.colorArg2, st.alphaOp, st.alphaArg1, st.alphaArg2}) s += ", " + Num(v);
        s += ");\n";
    }
    s += "    vec3 rgb = current.rgb;\n";
    if (k.specularAdd) s += "    rgb += specular.rgb;\n";
    if (k.fog) s += "    rgb = mix(uFogColor, rgb, vFog);\n";
    // Emitted only for a nonzero function, so key value 0 means no alpha test at all.
    if (k.alphaFunc) s += "    if (!AlphaPasses(" + Num(k.alphaFunc) + ", current.a)) discard;\n";
    s += "    fragColor = vec4(rgb, current.a);\n"
         "}\n";
    return s;
}

// The general programs do not depend on any key; every setting arrives through uniforms.
std::string GeneralVertexShader() { return std::string(kGlslHeader) + kVertexLibrary + kGeneralVertexMain; }
std::string GeneralFragmentShader() { return std::string(kGlslHeader) + kFragmentLibrary + kGeneralFragmentMain; }

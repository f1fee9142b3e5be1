#include "platform/graphics/gl_shaders.h"

// Conventions: D3D matrices are uploaded untransposed, so `M * v` in GLSL is the
// row-vector product v * M. Camera space is left-handed, +z into the screen.
const char* const kFixedFunctionVertexShader = R"glsl(#version 330 core
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec4 aColor;
layout(location = 3) in vec2 aTexCoord;

uniform mat4 uWorldView;
uniform mat4 uProjection;
uniform mat3 uNormalMatrix;
uniform vec2 uPixelOffset;  // clip-space shift per unit of w

uniform bool uLighting;
uniform bool uNormalize;
uniform bool uLocalViewer;
uniform int uDiffuseSource;
uniform int uAmbientSource;
uniform int uSpecularSource;
uniform int uEmissiveSource;
uniform vec4 uMaterialDiffuse;
uniform vec4 uMaterialAmbient;
uniform vec4 uMaterialSpecular;
uniform vec4 uMaterialEmissive;
uniform float uMaterialPower;
uniform vec3 uGlobalAmbient;

uniform int uLightCount;
uniform int uLightType[8];
uniform vec3 uLightPosition[8];   // camera space
uniform vec3 uLightDirection[8];  // camera space, unit length, the way the light shines
uniform vec4 uLightDiffuse[8];
uniform vec4 uLightSpecular[8];
uniform vec4 uLightAmbient[8];
uniform vec4 uLightAttenuation[8];  // range, a0, a1, a2
uniform vec3 uLightSpot[8];         // cos(theta / 2), cos(phi / 2), falloff

uniform int uTexCoordIndex[3];
uniform int uTexCoordGen[3];

uniform bool uFogEnable;
uniform float uFogEnd;
uniform float uFogScale;

out vec4 vDiffuse;
flat out vec4 vDiffuseFlat;
out vec4 vSpecular;
flat out vec4 vSpecularFlat;
out vec2 vTexCoord[3];
out float vFog;

const float kFltMax = 3.402823466e38;

vec3 SafeNormalize(vec3 v) {
    float len = length(v);
    return len > 0.0 ? v / len : v;
}

vec4 Source(int source, vec4 material) {
    return source == 1 ? aColor : material;  // colour 2 (specular) is not in the vertex format
}

void Light(vec3 P, vec3 N, out vec4 diffuse, out vec4 specular) {
    vec4 cd = Source(uDiffuseSource, uMaterialDiffuse);
    vec4 ca = Source(uAmbientSource, uMaterialAmbient);
    vec4 cs = Source(uSpecularSource, uMaterialSpecular);
    vec4 ce = Source(uEmissiveSource, uMaterialEmissive);
    vec3 ambientSum = vec3(0.0);
    vec3 diffuseSum = vec3(0.0);
    vec4 specularSum = vec4(0.0);
    vec3 eye = uLocalViewer ? -SafeNormalize(P) : vec3(0.0, 0.0, -1.0);
    for (int i = 0; i < uLightCount; ++i) {
        vec3 L;
        float att = 1.0;
        if (uLightType[i] == 3) {
            L = -uLightDirection[i];
        } else {
            vec3 toLight = uLightPosition[i] - P;
            float d = length(toLight);
            if (d > uLightAttenuation[i].x) continue;  // out of range: no light at all
            L = d > 0.0 ? toLight / d : vec3(0.0);
            float denom = uLightAttenuation[i].y + uLightAttenuation[i].z * d + uLightAttenuation[i].w * d * d;
            att = denom > 0.0 ? min(1.0 / denom, kFltMax) : kFltMax;
            if (uLightType[i] == 2) {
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
    // Sums of saturating lights stay finite, so a zero colour times them is zero.
    ambientSum = min(ambientSum, vec3(kFltMax));
    diffuseSum = min(diffuseSum, vec3(kFltMax));
    specularSum = min(specularSum, vec4(kFltMax));
    diffuse.rgb = ce.rgb + ca.rgb * (uGlobalAmbient + ambientSum) + cd.rgb * diffuseSum;
    diffuse.a = cd.a;
    diffuse = clamp(diffuse, 0.0, 1.0);
    specular = clamp(cs * specularSum, 0.0, 1.0);
}

vec2 TexCoord(int stage, vec3 P, vec3 N) {
    int gen = uTexCoordGen[stage];
    if (gen == 0) return uTexCoordIndex[stage] == 0 ? aTexCoord : vec2(0.0);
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

void main() {
    vec3 P = (uWorldView * vec4(aPosition, 1.0)).xyz;
    vec3 N = uNormalMatrix * aNormal;
    if (uNormalize) N = SafeNormalize(N);

    vec4 diffuse = aColor;
    vec4 specular = vec4(0.0);
    if (uLighting) Light(P, N, diffuse, specular);
    vDiffuse = diffuse;
    vDiffuseFlat = diffuse;
    vSpecular = specular;
    vSpecularFlat = specular;
    for (int i = 0; i < 3; ++i) vTexCoord[i] = TexCoord(i, P, N);
    vFog = uFogEnable ? clamp((uFogEnd - abs(P.z)) * uFogScale, 0.0, 1.0) : 1.0;

    // Clip space of the fixed-function device: 0 <= z <= w, +y up, pixel centres
    // on integer coordinates. Shift by the pixel-centre offset, then hand GL
    // y flipped (so row 0 of our target is the image top) and z remapped to -w..w.
    vec4 clip = uProjection * vec4(P, 1.0);
    clip.x += uPixelOffset.x * clip.w;
    clip.y -= uPixelOffset.y * clip.w;
    gl_Position = vec4(clip.x, -clip.y, 2.0 * clip.z - clip.w, clip.w);
}
)glsl";

const char* const kFixedFunctionFragmentShader = R"glsl(#version 330 core
in vec4 vDiffuse;
flat in vec4 vDiffuseFlat;
in vec4 vSpecular;
flat in vec4 vSpecularFlat;
in vec2 vTexCoord[3];
in float vFog;

uniform sampler2D uTexture0;
uniform sampler2D uTexture1;
uniform sampler2D uTexture2;
uniform int uHasTexture[3];
uniform int uColorOp[3];
uniform int uColorArg1[3];
uniform int uColorArg2[3];
uniform int uAlphaOp[3];
uniform int uAlphaArg1[3];
uniform int uAlphaArg2[3];
uniform vec4 uBumpMatrix[3];  // m00, m01, m10, m11
uniform vec4 uTextureFactor;
uniform bool uFlat;
uniform bool uSpecularEnable;
uniform bool uFogEnable;
uniform vec3 uFogColor;
uniform bool uAlphaTest;
uniform int uAlphaFunc;
uniform int uAlphaRef;

out vec4 fragColor;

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

bool AlphaPasses(float alpha) {
    int a = int(roundEven(clamp(alpha, 0.0, 1.0) * 255.0));
    int ref = uAlphaRef;
    switch (uAlphaFunc) {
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

void main() {
    vec4 diffuse = uFlat ? vDiffuseFlat : vDiffuse;
    vec4 specular = uFlat ? vSpecularFlat : vSpecular;
    const vec4 kNoTexture = vec4(0.0, 0.0, 0.0, 1.0);

    vec4 texel[3];
    vec2 tc = vTexCoord[0];
    texel[0] = uHasTexture[0] != 0 ? texture(uTexture0, tc) : kNoTexture;
    tc = vTexCoord[1];
    if (IsBump(uColorOp[0])) tc += BumpOffset(0, texel[0]);
    texel[1] = uHasTexture[1] != 0 ? texture(uTexture1, tc) : kNoTexture;
    tc = vTexCoord[2];
    if (IsBump(uColorOp[1])) tc += BumpOffset(1, texel[1]);
    texel[2] = uHasTexture[2] != 0 ? texture(uTexture2, tc) : kNoTexture;

    vec4 current = diffuse;
    for (int i = 0; i < 3; ++i) {
        if (uColorOp[i] == 1) break;  // this stage and all after it are off
        vec4 t = texel[i];
        vec4 c1 = Arg(uColorArg1[i], current, t, diffuse, specular);
        vec4 c2 = Arg(uColorArg2[i], current, t, diffuse, specular);
        vec3 rgb = clamp(Op(uColorOp[i], c1, c2, current, t, diffuse).rgb, 0.0, 1.0);
        float a = current.a;
        if (uAlphaOp[i] != 1) {
            vec4 a1 = Arg(uAlphaArg1[i], current, t, diffuse, specular);
            vec4 a2 = Arg(uAlphaArg2[i], current, t, diffuse, specular);
            a = clamp(Op(uAlphaOp[i], a1, a2, current, t, diffuse).a, 0.0, 1.0);
        }
        current = vec4(rgb, a);
    }

    vec3 rgb = current.rgb;
    if (uSpecularEnable) rgb += specular.rgb;
    if (uFogEnable) rgb = mix(uFogColor, rgb, vFog);
    if (uAlphaTest && !AlphaPasses(current.a)) discard;
    fragColor = vec4(rgb, current.a);
}
)glsl";

/*
 * Implements GraphicsDevice on OpenGL by keeping the device's states in a DeviceState and turning
 * them into GL state at each draw. Setters only record; DrawTriangleList applies raster state,
 * binds stage textures and samplers, picks a program specialised to the current states or the
 * general one, uploads the uniforms and streams the vertices into one buffer. Drawing goes into an
 * off-screen framebuffer of the target size, which Present blits, flipped and scaled, to the
 * window and ReadRenderTarget reads back. Both creators go through Finish, which makes the context
 * current before Init issues any GL call.
 */
#include "platform/graphics/gl_device.h"

#include <SDL.h>

#include <cfloat>
#include <climits>
#include <cmath>
#include <functional>
#include <map>

#include "platform/device_state.h"
#include "platform/graphics/gl_api.h"
#include "platform/graphics/gl_platform.h"
#include "platform/graphics/gl_shaders.h"
#include "platform/graphics/offscreen_video.h"

using namespace gfx;

namespace {

// Pixel centres of the fixed-function device lie on integer coordinates, GL's
// on half-integers: geometry moves by just under half a pixel right and down,
// so that edges through pixel centres fill as the top-left rule does.
constexpr float kPixelCentreOffset = 63.0f / 128.0f;
// Each cache entry holds one linked GL program, so this caps how many programs the cache keeps
// alive.
constexpr size_t kMaxSpecialisedPrograms = 256;
// The largest count whose byte size, count * 3 * sizeof(MeshVertex), fits in an int, so neither
// the buffer size nor the vertex count given to glDrawArrays overflows.
constexpr int kMaxTriangles = INT_MAX / (3 * static_cast<int>(sizeof(MeshVertex)));

// One texture slot; id 0 means the slot holds no texture.
struct GlTexture {
    GLuint id = 0;
    int size = 0;
    TextureUsage usage = USAGE_Normal;
    std::vector<uint8_t> shadow;  // level 0 as the CPU wrote it (normal textures)
    // Set from LockTexture to UnlockTexture; a second lock is refused while it holds.
    bool locked = false;
    // True when level 0 changed since mipmaps were last built; BindStageTextures rebuilds them
    // only for a stage whose mip filter needs them.
    bool mipsDirty = true;
};

// Uniform locations of one program, looked up by name after linking; -1 where the program declares
// no such uniform.
struct Uniforms {
    GLint worldView, projection, normalMatrix, pixelOffset;
    GLint lighting, normalize, localViewer, diffuseSource, ambientSource, specularSource, emissiveSource;
    GLint materialDiffuse, materialAmbient, materialSpecular, materialEmissive, materialPower, globalAmbient;
    GLint lightCount, lightType, lightPosition, lightDirection, lightDiffuse, lightSpecular, lightAmbient,
        lightAttenuation, lightSpot;
    GLint texCoordIndex, texCoordGen;
    GLint fogEnable, fogEnd, fogScale, fogColor;
    GLint texture[kShaderStages], hasTexture, colorOp, colorArg1, colorArg2, alphaOp, alphaArg1, alphaArg2,
        bumpMatrix, textureFactor;
    GLint flat, specularEnable, alphaTest, alphaFunc, alphaRef;
};

struct Program {
    GLuint id = 0;
    Uniforms u{};
};

// Splits packed A8R8G8B8 into floats in 0..1; e.g. 0x80FF0000 gives r 1, g 0, b 0 and a about
// 0.502.
Color4 ArgbToColor(uint32_t c) {
    return {((c >> 16) & 0xFF) / 255.0f, ((c >> 8) & 0xFF) / 255.0f, (c & 0xFF) / 255.0f, (c >> 24) / 255.0f};
}

// Unknown comparison values fall back to less-or-equal, the default depth test.
GLenum CompareFunc(uint32_t v) {
    switch (v) {
    case CMP_Never: return GL_NEVER;
    case CMP_Less: return GL_LESS;
    case CMP_Equal: return GL_EQUAL;
    case CMP_LessEqual: return GL_LEQUAL;
    case CMP_Greater: return GL_GREATER;
    case CMP_NotEqual: return GL_NOTEQUAL;
    case CMP_GreaterEqual: return GL_GEQUAL;
    case CMP_Always: return GL_ALWAYS;
    default: return GL_LEQUAL;
    }
}

// The caller gives the fallback, so an unknown source factor becomes one and an unknown
// destination factor zero, the defaults.
GLenum BlendFactor(uint32_t v, GLenum fallback) {
    switch (v) {
    case BLEND_Zero: return GL_ZERO;
    case BLEND_One: return GL_ONE;
    case BLEND_SrcColor: return GL_SRC_COLOR;
    case BLEND_InvSrcColor: return GL_ONE_MINUS_SRC_COLOR;
    case BLEND_SrcAlpha: return GL_SRC_ALPHA;
    case BLEND_InvSrcAlpha: return GL_ONE_MINUS_SRC_ALPHA;
    case BLEND_DestAlpha: return GL_DST_ALPHA;
    case BLEND_InvDestAlpha: return GL_ONE_MINUS_DST_ALPHA;
    case BLEND_DestColor: return GL_DST_COLOR;
    case BLEND_InvDestColor: return GL_ONE_MINUS_DST_COLOR;
    case 11: return GL_SRC_ALPHA_SATURATE;
    default: return fallback;
    }
}

// Any unlisted operation, add included, maps to addition.
GLenum BlendEquation(uint32_t v) {
    switch (v) {
    case BLENDOP_Subtract: return GL_FUNC_SUBTRACT;
    case BLENDOP_RevSubtract: return GL_FUNC_REVERSE_SUBTRACT;
    case BLENDOP_Min: return GL_MIN;
    case BLENDOP_Max: return GL_MAX;
    default: return GL_FUNC_ADD;
    }
}

// Unlisted address modes wrap; the border mode comes from gl_platform.h, where the calls that
// differ in the browser live.
GLenum AddressMode(uint32_t v) {
    switch (v) {
    case 2: return GL_MIRRORED_REPEAT;
    case 3: return GL_CLAMP_TO_EDGE;
    case 4: return BorderAddressMode();
    case 5: return GL_MIRRORED_REPEAT;  // mirror once: close enough for coordinates in -1..1
    default: return GL_REPEAT;
    }
}

// Filter values come straight from content: none and point sample the nearest
// texel, linear and anything above it filter linearly.
bool IsLinear(uint32_t filter) { return filter >= TEXF_Linear; }

// Joins the minification and mip filters into one GL mode; e.g. linear with point mip gives
// GL_LINEAR_MIPMAP_NEAREST, and any mip filter above point blends between levels.
GLenum MinFilter(uint32_t minFilter, uint32_t mipFilter) {
    const bool linear = IsLinear(minFilter);
    if (mipFilter == TEXF_None) return linear ? GL_LINEAR : GL_NEAREST;
    if (mipFilter == TEXF_Point) return linear ? GL_LINEAR_MIPMAP_NEAREST : GL_NEAREST_MIPMAP_NEAREST;
    return linear ? GL_LINEAR_MIPMAP_LINEAR : GL_NEAREST_MIPMAP_LINEAR;
}

// Inverse transpose of the upper 3x3 of m, in the row-vector convention; zero
// when m is singular.
void NormalMatrix(const Matrix& m, float out[9]) {
    const float a = m.m[0][0], b = m.m[0][1], c = m.m[0][2];
    const float d = m.m[1][0], e = m.m[1][1], f = m.m[1][2];
    const float g = m.m[2][0], h = m.m[2][1], i = m.m[2][2];
    // A, B and C are the cofactors of the first row, so det is expanded along that row.
    const float A = e * i - f * h, B = -(d * i - f * g), C = d * h - e * g;
    const float det = a * A + b * B + c * C;
    for (int k = 0; k < 9; ++k) out[k] = 0;
    // A singular or overflowing matrix leaves all nine entries zero rather than sending infinities
    // to the shader.
    if (det == 0 || !std::isfinite(det)) return;
    const float inv = 1.0f / det;
    // The cofactor matrix over the determinant is the inverse transposed.
    const float cof[9] = {A, B, C, -(b * i - c * h), a * i - c * g, -(a * h - b * g),
                          b * f - c * e, -(a * f - c * d), a * e - b * d};
    for (int k = 0; k < 9; ++k) out[k] = cof[k] * inv;
}

// Takes v as a row vector with w = 1, so the fourth row adds the translation.
Vector3 TransformPoint(const Vector3& v, const Matrix& m) {
    return {v.x * m.m[0][0] + v.y * m.m[1][0] + v.z * m.m[2][0] + m.m[3][0],
            v.x * m.m[0][1] + v.y * m.m[1][1] + v.z * m.m[2][1] + m.m[3][1],
            v.x * m.m[0][2] + v.y * m.m[1][2] + v.z * m.m[2][2] + m.m[3][2]};
}

// Ignores the translation row and renormalises; a zero-length result comes back unchanged,
// avoiding a division by zero.
Vector3 TransformDirection(const Vector3& v, const Matrix& m) {
    Vector3 r{v.x * m.m[0][0] + v.y * m.m[1][0] + v.z * m.m[2][0],
              v.x * m.m[0][1] + v.y * m.m[1][1] + v.z * m.m[2][1],
              v.x * m.m[0][2] + v.y * m.m[1][2] + v.z * m.m[2][2]};
    const float len = std::sqrt(r.x * r.x + r.y * r.y + r.z * r.z);
    if (len > 0) r = {r.x / len, r.y / len, r.z / len};
    return r;
}

// On failure returns 0 with the driver's log, at most 2047 characters, in error, and deletes the
// shader object.
GLuint CompileShader(GLenum type, const std::string& source, std::string& error) {
    GLuint shader = glCreateShader(type);
    const char* text = source.c_str();
    glShaderSource(shader, 1, &text, nullptr);
    glCompileShader(shader);
    GLint ok = 0;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        char log[2048] = {};
        glGetShaderInfoLog(shader, sizeof log, nullptr, log);
        error = std::string("shader compilation failed: ") + log;
        glDeleteShader(shader);
        return 0;
    }
    return shader;
}

// Every GL call here assumes this device's context is current; Finish makes it so and the
// destructor makes it current again before deleting objects.
class GlDevice final : public GraphicsDevice {
public:
    SDL_Window* window = nullptr;
    // Set only when the device made the window or started the video subsystem itself, and so must
    // release them.
    bool ownsWindow = false;
    bool ownsVideo = false;
    bool generalProgram = false;  // draw everything with the general program
    SDL_GLContext context = nullptr;

    ~GlDevice() override;
    bool Init(std::string& error);

    void CreateTexture(int slot, int size, TextureUsage usage) override;
    int TextureSize(int slot) const override;
    LockedRect LockTexture(int slot) override;
    void UnlockTexture(int slot) override;
    // The setters only record into state_ through the device_state checks; nothing reaches GL
    // until the next draw, and rejected values are dropped without a word.
    void SetTexture(int stage, int slot) override { SetStageTexture(state_, stage, slot); }
    void SetRenderState(RenderState s, uint32_t value) override { SetRenderStateValue(state_, s, value); }
    void SetTextureStageState(int stage, TextureStageState s, uint32_t value) override {
        SetStageStateValue(state_, stage, s, value);
    }
    void SetSamplerState(int sampler, SamplerState s, uint32_t value) override {
        SetSamplerStateValue(state_, sampler, s, value);
    }
    void SetTransform(TransformType type, const Matrix& m) override { SetTransformValue(state_, type, m); }
    void SetViewport(const Viewport& v) override;
    void SetLight(int index, const Light& light) override { SetLightValue(state_, index, light); }
    void LightEnable(int index, bool enable) override { SetLightEnabled(state_, index, enable); }
    void SetMaterial(const Material& material) override { state_.material = material; }
    void Clear(uint32_t flags, uint32_t color, float z) override;
    // Scenes need no GL work, because drawing goes straight into the target framebuffer.
    void BeginScene() override {}
    void EndScene() override {}
    void DrawTriangleList(const MeshVertex* vertices, int triangleCount) override;
    void CopyRenderTargetToTexture(int slot) override;
    void ReadRenderTarget(std::vector<uint32_t>& pixels) override;
    void Present() override;
    bool SetTargetSize(int width, int height) override;
    int TargetWidth() const override { return static_cast<int>(state_.targetWidth); }
    int TargetHeight() const override { return static_cast<int>(state_.targetHeight); }

    // Called with the drawable size after the blit and before the swap, so a caller can draw over
    // the presented frame.
    std::function<void(int, int)> beforeSwap;
    // When set, Present letterboxes to the target's shape instead of stretching.
    bool keepAspect = false;

private:
    DeviceState state_ = DefaultDeviceState();
    GlTexture textures_[kTextureSlots];
    Program general_;
    std::map<ShaderKey, Program> specialised_;
    // Lets a draw with the same program skip glUseProgram; BuildProgram updates it too, since it
    // binds what it links.
    GLuint current_ = 0;  // program in use
    GLuint vao_ = 0, vbo_ = 0;
    // targetFbo_ draws into the colour and depth renderbuffers; copyFbo_ only attaches a texture
    // as a blit destination.
    GLuint targetFbo_ = 0, colorBuffer_ = 0, depthBuffer_ = 0, copyFbo_ = 0;
    // One sampler object per shader stage, bound to its texture unit once in Init, so sampler
    // states go to these objects and not to the textures.
    GLuint samplers_[kShaderStages] = {};
    bool flatFromFirstVertex_ = true;    // else flat triangles go out with their first vertex last
    std::vector<MeshVertex> rotated_;  // FirstVertexLast's copy

    const MeshVertex* FirstVertexLast(const MeshVertex* vertices, int triangleCount);

    bool BuildProgram(const std::string& vertex, const std::string& fragment, Program& p, std::string& error);
    const Program& ProgramFor(const bool hasTexture[kShaderStages]);
    // Null for a slot outside 0..kTextureSlots-1, so content's slot numbers can be passed in
    // unchecked.
    GlTexture* Slot(int slot) { return slot >= 0 && slot < kTextureSlots ? &textures_[slot] : nullptr; }
    void ApplyRasterState();
    void BindStageTextures(int hasTexture[kShaderStages]);
    void UploadUniforms(const Uniforms& u, const int hasTexture[kShaderStages]);
    void AllocateTarget(int width, int height);
};

// The context is made current first because GL deletes objects in whichever context is current; GL
// ignores the zero names of objects never made.
GlDevice::~GlDevice() {
    if (context) {
        SDL_GL_MakeCurrent(window, context);
        for (GlTexture& t : textures_)
            if (t.id) glDeleteTextures(1, &t.id);
        glDeleteSamplers(kShaderStages, samplers_);
        glDeleteFramebuffers(1, &targetFbo_);
        glDeleteFramebuffers(1, &copyFbo_);
        glDeleteRenderbuffers(1, &colorBuffer_);
        glDeleteRenderbuffers(1, &depthBuffer_);
        glDeleteBuffers(1, &vbo_);
        glDeleteVertexArrays(1, &vao_);
        glDeleteProgram(general_.id);
        for (auto& [key, p] : specialised_) glDeleteProgram(p.id);
        SDL_GL_DeleteContext(context);
    }
    if (ownsWindow && window) SDL_DestroyWindow(window);
    if (ownsVideo) SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

Uniforms FindUniforms(GLuint program) {
    auto at = [&](const char* name) { return glGetUniformLocation(program, name); };
    Uniforms u;
    u.worldView = at("uWorldView");
    u.projection = at("uProjection");
    u.normalMatrix = at("uNormalMatrix");
    u.pixelOffset = at("uPixelOffset");
    u.lighting = at("uLighting");
    u.normalize = at("uNormalize");
    u.localViewer = at("uLocalViewer");
    u.diffuseSource = at("uDiffuseSource");
    u.ambientSource = at("uAmbientSource");
    u.specularSource = at("uSpecularSource");
    u.emissiveSource = at("uEmissiveSource");
    u.materialDiffuse = at("uMaterialDiffuse");
    u.materialAmbient = at("uMaterialAmbient");
    u.materialSpecular = at("uMaterialSpecular");
    u.materialEmissive = at("uMaterialEmissive");
    u.materialPower = at("uMaterialPower");
    u.globalAmbient = at("uGlobalAmbient");
    u.lightCount = at("uLightCount");
    u.lightType = at("uLightType");
    u.lightPosition = at("uLightPosition");
    u.lightDirection = at("uLightDirection");
    u.lightDiffuse = at("uLightDiffuse");
    u.lightSpecular = at("uLightSpecular");
    u.lightAmbient = at("uLightAmbient");
    u.lightAttenuation = at("uLightAttenuation");
    u.lightSpot = at("uLightSpot");
    u.texCoordIndex = at("uTexCoordIndex");
    u.texCoordGen = at("uTexCoordGen");
    u.fogEnable = at("uFogEnable");
    u.fogEnd = at("uFogEnd");
    u.fogScale = at("uFogScale");
    u.fogColor = at("uFogColor");
    u.texture[0] = at("uTexture0");
    u.texture[1] = at("uTexture1");
    u.texture[2] = at("uTexture2");
    u.hasTexture = at("uHasTexture");
    u.colorOp = at("uColorOp");
    u.colorArg1 = at("uColorArg1");
    u.colorArg2 = at("uColorArg2");
    u.alphaOp = at("uAlphaOp");
    u.alphaArg1 = at("uAlphaArg1");
    u.alphaArg2 = at("uAlphaArg2");
    u.bumpMatrix = at("uBumpMatrix");
    u.textureFactor = at("uTextureFactor");
    u.flat = at("uFlat");
    u.specularEnable = at("uSpecularEnable");
    u.alphaTest = at("uAlphaTest");
    u.alphaFunc = at("uAlphaFunc");
    u.alphaRef = at("uAlphaRef");
    return u;
}

// The shaders are deleted right after linking, the program keeping them while attached. On a
// failed link the program is deleted and p.id reset to 0, which ProgramFor reads as a failed
// build.
bool GlDevice::BuildProgram(const std::string& vertex, const std::string& fragment, Program& p, std::string& error) {
    GLuint vs = CompileShader(GL_VERTEX_SHADER, vertex, error);
    if (!vs) return false;
    GLuint fs = CompileShader(GL_FRAGMENT_SHADER, fragment, error);
    if (!fs) {
        glDeleteShader(vs);
        return false;
    }
    p.id = glCreateProgram();
    glAttachShader(p.id, vs);
    glAttachShader(p.id, fs);
    glLinkProgram(p.id);
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint ok = 0;
    glGetProgramiv(p.id, GL_LINK_STATUS, &ok);
    if (!ok) {
        char log[2048] = {};
        glGetProgramInfoLog(p.id, sizeof log, nullptr, log);
        error = std::string("shader link failed: ") + log;
        glDeleteProgram(p.id);
        p.id = 0;
        return false;
    }
    p.u = FindUniforms(p.id);
    // Leaves the new program bound and recorded in current_; each stage's sampler uniform is
    // pointed at texture unit i once here, as it never changes.
    glUseProgram(p.id);
    current_ = p.id;
    for (int i = 0; i < kShaderStages; ++i) glUniform1i(p.u.texture[i], i);
    return true;
}

// The program specialised to the current states, built on first use. Should
// one fail to build, or content ask for more combinations of states than the
// cache holds, the general program draws instead.
const Program& GlDevice::ProgramFor(const bool hasTexture[kShaderStages]) {
    if (generalProgram) return general_;
    // Programs are shared between state combinations that give equal keys.
    const ShaderKey key = MakeShaderKey(state_, hasTexture);
    auto found = specialised_.find(key);
    // A failed build stays in the map with id 0, so that combination is not compiled again on
    // every draw and keeps drawing with the general program.
    if (found != specialised_.end()) return found->second.id ? found->second : general_;
    if (specialised_.size() >= kMaxSpecialisedPrograms) return general_;
    // The entry is made before building so that a failure is remembered as above.
    Program& p = specialised_[key];
    std::string error;
    if (!BuildProgram(SpecialisedVertexShader(key), SpecialisedFragmentShader(key), p, error)) return general_;
    return p;
}

bool GlDevice::Init(std::string& error) {
    // Fails before any GL object is made when GlVersion reports less than kMinimumGlVersion.
    if (GlVersion() < kMinimumGlVersion) {
        error = std::string(kGlName) + " is not available (got " + std::to_string(GlVersion()) + ")";
        return false;
    }
    // Entry points load before BuildProgram, the first call past GL 1.1.
    if (!LoadGlEntryPoints(error)) return false;
    if (!BuildProgram(GeneralVertexShader(), GeneralFragmentShader(), general_, error)) return false;

    glGenVertexArrays(1, &vao_);
    glGenBuffers(1, &vbo_);
    glBindVertexArray(vao_);
    glBindBuffer(GL_ARRAY_BUFFER, vbo_);
    // One interleaved buffer: attribute 0 position, 1 normal, 2 diffuse colour, 3 texture
    // coordinates, each read at this stride from its field's offset.
    const GLsizei stride = sizeof(MeshVertex);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(MeshVertex, x)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(MeshVertex, nx)));
    glEnableVertexAttribArray(2);  // A8R8G8B8: bytes B, G, R, A in memory, swizzled by the shaders
    glVertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride,
                          reinterpret_cast<void*>(offsetof(MeshVertex, diffuse)));
    glEnableVertexAttribArray(3);
    glVertexAttribPointer(3, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(MeshVertex, u)));

    glGenRenderbuffers(1, &colorBuffer_);
    glGenRenderbuffers(1, &depthBuffer_);
    // Storage exists before the renderbuffers are attached, so the completeness check below tests
    // the full-size target.
    AllocateTarget(kBackBufferWidth, kBackBufferHeight);
    glGenFramebuffers(1, &targetFbo_);
    glBindFramebuffer(GL_FRAMEBUFFER, targetFbo_);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, colorBuffer_);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depthBuffer_);
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
        error = "the 640 x 480 render target could not be created";
        return false;
    }
    glGenFramebuffers(1, &copyFbo_);
    glGenSamplers(kShaderStages, samplers_);
    for (int i = 0; i < kShaderStages; ++i) glBindSampler(i, samplers_[i]);

    // Triangles list their vertices clockwise on screen when they face the
    // viewer; with y flipped into GL that is counter-clockwise.
    glFrontFace(GL_CCW);
    // Asked of the platform once; when false, flat-shaded draws are reordered by FirstVertexLast.
    flatFromFirstVertex_ = UseFirstVertexForFlat();
    // Rows of 4-byte texels are always 4-aligned, so this alignment adds no padding.
    glPixelStorei(GL_PACK_ALIGNMENT, 4);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    SetViewport(state_.viewport);
    glClearColor(0, 0, 0, 0);
    ClearDepthValue(1.0f);
    glDepthMask(GL_TRUE);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    // GL error flags stay set until read, so one glGetError here reports a failure in any set-up
    // call above.
    PresentWithoutWait();
    if (glGetError() != GL_NO_ERROR) {
        error = "OpenGL set-up failed";
        return false;
    }
    return true;
}

// Reallocates both renderbuffers, losing their contents; the framebuffer keeps them attached, and
// the recorded size feeds the viewport checks.
void GlDevice::AllocateTarget(int width, int height) {
    glBindRenderbuffer(GL_RENDERBUFFER, colorBuffer_);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, width, height);
    glBindRenderbuffer(GL_RENDERBUFFER, depthBuffer_);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT16, width, height);
    state_.targetWidth = static_cast<uint32_t>(width);
    state_.targetHeight = static_cast<uint32_t>(height);
}

bool GlDevice::SetTargetSize(int width, int height) {
    // The same size changes nothing and keeps the contents.
    if (width == TargetWidth() && height == TargetHeight()) return true;
    GLint largest = 0;
    glGetIntegerv(GL_MAX_RENDERBUFFER_SIZE, &largest);
    // Sizes below 1 or above GL_MAX_RENDERBUFFER_SIZE are refused before any storage changes.
    if (width < 1 || height < 1 || width > largest || height > largest) return false;
    AllocateTarget(width, height);
    glBindFramebuffer(GL_FRAMEBUFFER, targetFbo_);
    // The viewport held the old size; the next frame sets its own.
    state_.viewport = Viewport{0, 0, state_.targetWidth, state_.targetHeight, 0.0f, 1.0f};
    glViewport(0, 0, width, height);
    // Reports whether the resized target is still complete.
    return glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
}

void GlDevice::CreateTexture(int slot, int size, TextureUsage usage) {
    GlTexture* t = Slot(slot);
    if (!t) return;
    // Recreating a slot discards its old texture, shadow copy and lock.
    if (t->id) glDeleteTextures(1, &t->id);
    *t = GlTexture{};
    if (size < kMinTextureSize || size > kMaxTextureSize) return;  // creation fails: the slot has no texture
    t->size = size;
    t->usage = usage;
    // A new texture starts as transparent black, size * size texels of 4 bytes; e.g. 256 gives
    // 262144 bytes.
    std::vector<uint8_t> zero(static_cast<size_t>(size) * size * 4, 0);
    glGenTextures(1, &t->id);
    glBindTexture(GL_TEXTURE_2D, t->id);
    TexImageBgra(size, size, zero.data());
}

// 0 for an empty or invalid slot.
int GlDevice::TextureSize(int slot) const {
    return slot >= 0 && slot < kTextureSlots ? textures_[slot].size : 0;
}

LockedRect GlDevice::LockTexture(int slot) {
    GlTexture* t = Slot(slot);
    // Render targets live in device memory and cannot be locked; neither can a locked texture.
    if (!t || !t->id || t->usage != USAGE_Normal || t->locked) return {};
    // The shadow copy is made on the first lock and kept, so later locks see what the CPU wrote
    // before, not what the GPU holds.
    if (t->shadow.empty()) t->shadow.assign(static_cast<size_t>(t->size) * t->size * 4, 0);
    t->locked = true;
    // The pitch is size * 4 bytes, rows packed without padding.
    return {t->shadow.data(), t->size * 4};
}

void GlDevice::UnlockTexture(int slot) {
    GlTexture* t = Slot(slot);
    if (!t || !t->locked) return;
    t->locked = false;
    glBindTexture(GL_TEXTURE_2D, t->id);
    // The whole of level 0 is uploaded again on each unlock, and the mipmaps are marked stale.
    TexSubImageBgra(t->size, t->size, t->shadow.data());
    t->mipsDirty = true;
}

void GlDevice::SetViewport(const Viewport& v) {
    // A viewport outside the target or with a bad depth range is ignored, leaving both GL and
    // state_ as they were.
    if (!SetViewportValue(state_, v)) return;
    // Our target's row 0 is the image top, so GL's y is the image row as it is.
    glViewport(v.x, v.y, v.width, v.height);
    SetDepthRange(v.minZ, v.maxZ);
}

void GlDevice::Clear(uint32_t flags, uint32_t color, float z) {
    GLbitfield mask = 0;
    if (flags & CLEAR_Target) {
        const Color4 c = ArgbToColor(color);
        glClearColor(c.r, c.g, c.b, c.a);
        mask |= GL_COLOR_BUFFER_BIT;
    }
    if (flags & CLEAR_ZBuffer) {
        // NaN clears to 1 and other depths are clamped into 0..1; e.g. 1.5 clears to 1 and -2 to
        // 0.
        ClearDepthValue(std::isnan(z) ? 1.0f : std::fmin(std::fmax(z, 0.0f), 1.0f));
        glDepthMask(GL_TRUE);  // clears ignore the depth write state
        mask |= GL_DEPTH_BUFFER_BIT;
    }
    if (!mask) return;
    const Viewport& v = state_.viewport;
    // The scissor keeps the clear inside the viewport and is disabled again so draws are not
    // clipped by it.
    glEnable(GL_SCISSOR_TEST);
    glScissor(v.x, v.y, v.width, v.height);
    glClear(mask);
    glDisable(GL_SCISSOR_TEST);
}

// Runs before every draw, so GL depth, cull, fill and blend state always follow the current render
// states.
void GlDevice::ApplyRasterState() {
    const auto& rs = state_.renderStates;
    if (rs[RS_ZEnable]) glEnable(GL_DEPTH_TEST);
    else glDisable(GL_DEPTH_TEST);
    glDepthMask(rs[RS_ZWriteEnable] ? GL_TRUE : GL_FALSE);
    glDepthFunc(CompareFunc(rs[RS_ZFunc]));

    switch (rs[RS_CullMode]) {
    // GL's front faces are the content's clockwise triangles (see Init), so CULL_CW culls GL_FRONT
    // and CULL_CCW culls GL_BACK.
    case CULL_CW: glEnable(GL_CULL_FACE); glCullFace(GL_FRONT); break;
    case CULL_CCW: glEnable(GL_CULL_FACE); glCullFace(GL_BACK); break;
    default: glDisable(GL_CULL_FACE); break;
    }
    SetPolygonFill(rs[RS_FillMode]);

    if (rs[RS_AlphaBlendEnable]) glEnable(GL_BLEND);
    else glDisable(GL_BLEND);
    GLenum src = BlendFactor(rs[RS_SrcBlend], GL_ONE), dst = BlendFactor(rs[RS_DestBlend], GL_ZERO);
    if (rs[RS_SrcBlend] == 12) src = GL_SRC_ALPHA, dst = GL_ONE_MINUS_SRC_ALPHA;  // both source alpha
    if (rs[RS_SrcBlend] == 13) src = GL_ONE_MINUS_SRC_ALPHA, dst = GL_SRC_ALPHA;  // both inverse source alpha
    glBlendFunc(src, dst);
    glBlendEquation(BlendEquation(rs[RS_BlendOp]));
}

// Programs each stage's sampler from its sampler states and binds the stage's texture to its unit;
// hasTexture[i] comes back 1 only for a slot holding a texture.
void GlDevice::BindStageTextures(int hasTexture[kShaderStages]) {
    for (int i = 0; i < kShaderStages; ++i) {
        const auto& ss = state_.samplerStates[i];
        const uint32_t mip = ss[SAMP_MipFilter];
        glSamplerParameteri(samplers_[i], GL_TEXTURE_MAG_FILTER, IsLinear(ss[SAMP_MagFilter]) ? GL_LINEAR : GL_NEAREST);
        glSamplerParameteri(samplers_[i], GL_TEXTURE_MIN_FILTER, MinFilter(ss[SAMP_MinFilter], mip));
        glSamplerParameteri(samplers_[i], GL_TEXTURE_WRAP_S, AddressMode(ss[SAMP_AddressU]));
        glSamplerParameteri(samplers_[i], GL_TEXTURE_WRAP_T, AddressMode(ss[SAMP_AddressV]));

        GlTexture* t = Slot(state_.textures[i]);
        hasTexture[i] = t && t->id ? 1 : 0;
        glActiveTexture(GL_TEXTURE0 + i);
        glBindTexture(GL_TEXTURE_2D, hasTexture[i] ? t->id : 0);
        // Mipmaps are built only when the stage's mip filter uses them and the texture changed
        // since; a mipmapped filter on a texture without them would sample an incomplete texture.
        if (hasTexture[i] && mip != TEXF_None && t->mipsDirty) {
            glGenerateMipmap(GL_TEXTURE_2D);
            t->mipsDirty = false;
        }
    }
    // Leaves unit 0 active so that later glBindTexture calls, as in CreateTexture and
    // UnlockTexture, do not change another stage's binding.
    glActiveTexture(GL_TEXTURE0);
}

// Sets every uniform of either program form; a specialised program lacks the
// states it was built for, and GL ignores writes to their location -1.
void GlDevice::UploadUniforms(const Uniforms& u, const int hasTexture[kShaderStages]) {
    const auto& rs = state_.renderStates;
    // World then view under the row-vector convention; projection is sent on its own.
    const Matrix worldView = Multiply(state_.world, state_.view);
    glUniformMatrix4fv(u.worldView, 1, GL_FALSE, &worldView.m[0][0]);
    glUniformMatrix4fv(u.projection, 1, GL_FALSE, &state_.projection.m[0][0]);
    float normal[9];
    // Normals take the inverse transpose so that non-uniform scaling keeps them perpendicular to
    // their surfaces.
    NormalMatrix(worldView, normal);
    glUniformMatrix3fv(u.normalMatrix, 1, GL_FALSE, normal);
    // A viewport spans 2 clip units, so the pixel offset becomes 2 * offset / size; e.g. 640 wide
    // gives about 0.00154.
    glUniform2f(u.pixelOffset, 2 * kPixelCentreOffset / state_.viewport.width,
                2 * kPixelCentreOffset / state_.viewport.height);

    // Lighting off or colour vertex off: every colour comes from the material.
    const bool colorVertex = rs[RS_ColorVertex] != 0;
    // With colour vertex off every source is sent as 0 whatever its render state holds.
    auto source = [&](uint32_t state) { return colorVertex ? static_cast<int>(rs[state]) : 0; };
    glUniform1i(u.lighting, rs[RS_Lighting] != 0);
    glUniform1i(u.normalize, rs[RS_NormalizeNormals] != 0);
    glUniform1i(u.localViewer, rs[RS_LocalViewer] != 0);
    glUniform1i(u.diffuseSource, source(RS_DiffuseMaterialSource));
    glUniform1i(u.ambientSource, source(RS_AmbientMaterialSource));
    glUniform1i(u.specularSource, source(RS_SpecularMaterialSource));
    glUniform1i(u.emissiveSource, source(RS_EmissiveMaterialSource));
    const Material& m = state_.material;
    glUniform4fv(u.materialDiffuse, 1, &m.diffuse.r);
    glUniform4fv(u.materialAmbient, 1, &m.ambient.r);
    glUniform4fv(u.materialSpecular, 1, &m.specular.r);
    glUniform4fv(u.materialEmissive, 1, &m.emissive.r);
    glUniform1f(u.materialPower, m.power);
    const Color4 ambient = ArgbToColor(rs[RS_Ambient]);
    glUniform3f(u.globalAmbient, ambient.r, ambient.g, ambient.b);

    // Only enabled lights are packed, in slot order, into the first count entries; e.g. lights 2
    // and 5 on gives count 2 with light 2 at index 0.
    int count = 0;
    GLint type[kLightCount];
    float position[kLightCount][3], direction[kLightCount][3], diffuse[kLightCount][4], specular[kLightCount][4],
        ambientL[kLightCount][4], attenuation[kLightCount][4], spot[kLightCount][3];
    for (int i = 0; i < kLightCount; ++i) {
        if (!state_.lightEnabled[i]) continue;
        const Light& l = state_.lights[i];
        // Lights move into camera space by the view matrix alone, the same space worldView puts
        // vertices in.
        const Vector3 p = TransformPoint(l.position, state_.view);
        const Vector3 d = TransformDirection(l.direction, state_.view);
        type[count] = static_cast<GLint>(l.type);
        position[count][0] = p.x, position[count][1] = p.y, position[count][2] = p.z;
        direction[count][0] = d.x, direction[count][1] = d.y, direction[count][2] = d.z;
        for (int k = 0; k < 4; ++k) {
            diffuse[count][k] = (&l.diffuse.r)[k];
            specular[count][k] = (&l.specular.r)[k];
            ambientL[count][k] = (&l.ambient.r)[k];
        }
        attenuation[count][0] = l.range, attenuation[count][1] = l.attenuation0;
        attenuation[count][2] = l.attenuation1, attenuation[count][3] = l.attenuation2;
        // Cone angles go as cosines of the half angles, ready to compare with a dot product; e.g.
        // theta = pi/2 gives about 0.707.
        spot[count][0] = std::cos(l.theta / 2), spot[count][1] = std::cos(l.phi / 2), spot[count][2] = l.falloff;
        ++count;
    }
    glUniform1i(u.lightCount, count);
    // No arrays are sent when no light is on.
    if (count) {
        glUniform1iv(u.lightType, count, type);
        glUniform3fv(u.lightPosition, count, &position[0][0]);
        glUniform3fv(u.lightDirection, count, &direction[0][0]);
        glUniform4fv(u.lightDiffuse, count, &diffuse[0][0]);
        glUniform4fv(u.lightSpecular, count, &specular[0][0]);
        glUniform4fv(u.lightAmbient, count, &ambientL[0][0]);
        glUniform4fv(u.lightAttenuation, count, &attenuation[0][0]);
        glUniform3fv(u.lightSpot, count, &spot[0][0]);
    }

    // Linear fog on the camera-space depth: vertex fog when pixel fog is off,
    // and pixel fog computed the same way (eye-relative depth).
    const uint32_t table = rs[RS_FogTableMode], vertex = rs[RS_FogVertexMode];
    // Table mode decides when it is set, vertex mode only when table mode is none, and only linear
    // fog is drawn; any other mode turns fog off.
    const bool fog = rs[RS_FogEnable] && (table == FOG_None ? vertex == FOG_Linear : table == FOG_Linear);
    const float start = BitsFloat(rs[RS_FogStart]), end = BitsFloat(rs[RS_FogEnd]);
    glUniform1i(u.fogEnable, fog);
    glUniform1f(u.fogEnd, end);
    // Equal start and end would divide by zero, so the scale is FLT_MAX then.
    glUniform1f(u.fogScale, end != start ? 1.0f / (end - start) : FLT_MAX);
    const Color4 fogColor = ArgbToColor(rs[RS_FogColor]);
    glUniform3f(u.fogColor, fogColor.r, fogColor.g, fogColor.b);

    GLint index[kShaderStages], gen[kShaderStages], colorOp[kShaderStages], colorArg1[kShaderStages],
        colorArg2[kShaderStages], alphaOp[kShaderStages], alphaArg1[kShaderStages], alphaArg2[kShaderStages];
    float bump[kShaderStages][4];
    for (int i = 0; i < kShaderStages; ++i) {
        const auto& ts = state_.stageStates[i];
        // The low 16 bits choose the coordinate set and the high 16 the generation mode; e.g.
        // 0x00010002 gives set 2 and mode 1.
        index[i] = static_cast<GLint>(ts[TSS_TexCoordIndex] & 0xFFFF);
        gen[i] = static_cast<GLint>(ts[TSS_TexCoordIndex] >> 16);
        colorOp[i] = static_cast<GLint>(ts[TSS_ColorOp]);
        // Only the low byte of each argument is sent.
        colorArg1[i] = static_cast<GLint>(ts[TSS_ColorArg1] & 0xFF);
        colorArg2[i] = static_cast<GLint>(ts[TSS_ColorArg2] & 0xFF);
        alphaOp[i] = static_cast<GLint>(ts[TSS_AlphaOp]);
        alphaArg1[i] = static_cast<GLint>(ts[TSS_AlphaArg1] & 0xFF);
        alphaArg2[i] = static_cast<GLint>(ts[TSS_AlphaArg2] & 0xFF);
        // Bump matrix entries are floats stored as their bits in the stage table.
        bump[i][0] = BitsFloat(ts[TSS_BumpEnvMat00]);
        bump[i][1] = BitsFloat(ts[TSS_BumpEnvMat01]);
        bump[i][2] = BitsFloat(ts[TSS_BumpEnvMat10]);
        bump[i][3] = BitsFloat(ts[TSS_BumpEnvMat11]);
    }
    glUniform1iv(u.texCoordIndex, kShaderStages, index);
    glUniform1iv(u.texCoordGen, kShaderStages, gen);
    glUniform1iv(u.hasTexture, kShaderStages, hasTexture);
    glUniform1iv(u.colorOp, kShaderStages, colorOp);
    glUniform1iv(u.colorArg1, kShaderStages, colorArg1);
    glUniform1iv(u.colorArg2, kShaderStages, colorArg2);
    glUniform1iv(u.alphaOp, kShaderStages, alphaOp);
    glUniform1iv(u.alphaArg1, kShaderStages, alphaArg1);
    glUniform1iv(u.alphaArg2, kShaderStages, alphaArg2);
    glUniform4fv(u.bumpMatrix, kShaderStages, &bump[0][0]);
    const Color4 factor = ArgbToColor(rs[RS_TextureFactor]);
    glUniform4f(u.textureFactor, factor.r, factor.g, factor.b, factor.a);
    glUniform1i(u.flat, rs[RS_ShadeMode] == SHADE_Flat);
    glUniform1i(u.specularEnable, rs[RS_SpecularEnable] != 0);
    glUniform1i(u.alphaTest, rs[RS_AlphaTestEnable] != 0);
    glUniform1i(u.alphaFunc, static_cast<GLint>(rs[RS_AlphaFunc]));
    // The reference keeps its low byte; e.g. 0x1FF becomes 255.
    glUniform1i(u.alphaRef, static_cast<GLint>(rs[RS_AlphaRef] & 0xFF));
}

// The order matters: raster state, then textures, which decide hasTexture, then the program chosen
// from states and textures, then its uniforms, then the upload.
void GlDevice::DrawTriangleList(const MeshVertex* vertices, int triangleCount) {
    // Nothing is drawn for a null list, a count of zero or less, or one whose byte size would
    // overflow an int.
    if (!vertices || triangleCount <= 0 || triangleCount > kMaxTriangles) return;
    ApplyRasterState();
    int hasTexture[kShaderStages];
    BindStageTextures(hasTexture);
    const bool bound[kShaderStages] = {hasTexture[0] != 0, hasTexture[1] != 0, hasTexture[2] != 0};
    const Program& program = ProgramFor(bound);
    if (program.id != current_) {
        glUseProgram(program.id);
        current_ = program.id;
    }
    UploadUniforms(program.u, hasTexture);
    glBindVertexArray(vao_);
    glBindBuffer(GL_ARRAY_BUFFER, vbo_);
    // Triangles are rotated only when flat shading is on and the platform's flat colour comes from
    // the last vertex.
    if (!flatFromFirstVertex_ && state_.renderStates[RS_ShadeMode] == SHADE_Flat)
        vertices = FirstVertexLast(vertices, triangleCount);
    // The whole list is uploaded anew for each draw; no vertex data is kept between draws.
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(triangleCount) * 3 * sizeof(MeshVertex), vertices,
                 GL_STREAM_DRAW);
    glDrawArrays(GL_TRIANGLES, 0, triangleCount * 3);
}

// Each triangle as (v1, v2, v0): the same winding, and the last vertex, which
// gives the flat colour there, is the first one.
const MeshVertex* GlDevice::FirstVertexLast(const MeshVertex* vertices, int triangleCount) {
    // rotated_ is reused, so the returned pointer is good only until the next call.
    rotated_.resize(static_cast<size_t>(triangleCount) * 3);
    for (size_t i = 0; i < rotated_.size(); i += 3) {
        rotated_[i] = vertices[i + 1];
        rotated_[i + 1] = vertices[i + 2];
        rotated_[i + 2] = vertices[i];
    }
    return rotated_.data();
}

void GlDevice::CopyRenderTargetToTexture(int slot) {
    GlTexture* t = Slot(slot);
    // Only render-target textures take copies.
    if (!t || !t->id || t->usage != USAGE_RenderTarget) return;
    // Both images keep their top row first, so the rectangles map unflipped.
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, copyFbo_);
    glFramebufferTexture2D(GL_DRAW_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, t->id, 0);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, targetFbo_);
    // The whole target is stretched onto the texture's size * size with nearest sampling; e.g. 640
    // x 480 into 256 x 256.
    glBlitFramebuffer(0, 0, TargetWidth(), TargetHeight(), 0, 0, t->size, t->size, GL_COLOR_BUFFER_BIT,
                      GL_NEAREST);
    glFramebufferTexture2D(GL_DRAW_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, 0, 0);
    // Both read and draw bindings go back to the target framebuffer, which every later draw
    // expects.
    glBindFramebuffer(GL_FRAMEBUFFER, targetFbo_);
    t->mipsDirty = true;
}

void GlDevice::ReadRenderTarget(std::vector<uint32_t>& pixels) {
    // Sized to width * height first so ReadPixelsBgra has room for one value per pixel.
    pixels.assign(static_cast<size_t>(TargetWidth()) * TargetHeight(), 0);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, targetFbo_);
    ReadPixelsBgra(TargetWidth(), TargetHeight(), pixels.data());
}

void GlDevice::Present() {
    int w = 0, h = 0;
    SDL_GL_GetDrawableSize(window, &w, &h);
    // Nothing is blitted or swapped when the drawable has no area; the target framebuffer is bound
    // again either way.
    if (w > 0 && h > 0) {
        glBindFramebuffer(GL_READ_FRAMEBUFFER, targetFbo_);
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
        const int tw = TargetWidth(), th = TargetHeight();
        // A window of another shape than the target shows it centred with black bars.
        int x = 0, y = 0, dw = w, dh = h;
        // Compares shapes by cross-multiplying in 64 bits; e.g. a 1920 x 1080 window with a 640 x
        // 480 target: 1920*480 > 1080*640, so dw = 1440 and x = 240.
        if (keepAspect && int64_t{w} * th != int64_t{h} * tw) {
            if (int64_t{w} * th > int64_t{h} * tw) dw = static_cast<int>(int64_t{h} * tw / th);
            else dh = static_cast<int>(int64_t{w} * th / tw);
            x = (w - dw) / 2;
            y = (h - dh) / 2;
            // The bars are cleared on the window's framebuffer only when there are bars.
            glClearColor(0, 0, 0, 1);
            glClear(GL_COLOR_BUFFER_BIT);
        }
        // The window's row 0 is its bottom row: flip while stretching.
        const bool same = dw == tw && dh == th;
        // Destination y runs from y + dh down to y, which flips the image; an unscaled copy
        // samples nearest so pixels stay exact.
        glBlitFramebuffer(0, 0, tw, th, x, y + dh, x + dw, y, GL_COLOR_BUFFER_BIT, same ? GL_NEAREST : GL_LINEAR);
        if (beforeSwap) beforeSwap(w, h);
        SDL_GL_SwapWindow(window);
    }
    glBindFramebuffer(GL_FRAMEBUFFER, targetFbo_);
}

// Tries the device's attributes first, then once more asking for a compatibility profile if the
// driver refuses.
SDL_GLContext CreateContext(SDL_Window* window, std::string& error) {
    SetGlDeviceAttributes();
    SDL_GLContext context = SDL_GL_CreateContext(window);
    if (!context) {
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_COMPATIBILITY);
        context = SDL_GL_CreateContext(window);
    }
    if (!context) error = std::string("cannot create an OpenGL 3.3 context: ") + SDL_GetError();
    return context;
}

// The context is created and made current before Init, which issues GL calls; on any failure the
// dropped unique_ptr destroys the device and releases what it owns.
std::unique_ptr<GraphicsDevice> Finish(std::unique_ptr<GlDevice> device, std::string& error) {
    device->context = CreateContext(device->window, error);
    if (!device->context) return nullptr;
    if (SDL_GL_MakeCurrent(device->window, device->context) != 0) {
        error = std::string("cannot use the OpenGL context: ") + SDL_GetError();
        return nullptr;
    }
    if (!device->Init(error)) return nullptr;
    return device;
}

}  // namespace

// Adds double buffering to the platform's context attributes; SDL reads them when a context or GL
// window is created.
void SetGlDeviceAttributes() {
    SetGlContextAttributes();
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
}

// The window belongs to the caller: ownsWindow stays false, so the device never destroys it.
std::unique_ptr<GraphicsDevice> CreateGlDevice(SDL_Window* window, std::string& error,
                                               const GlDeviceOptions& options) {
    if (!window) {
        error = "no window for the graphics device";
        return nullptr;
    }
    auto device = std::make_unique<GlDevice>();
    device->generalProgram = options.generalProgram;
    device->beforeSwap = options.beforeSwap;
    device->keepAspect = options.keepAspect;
    device->window = window;
    return Finish(std::move(device), error);
}

std::unique_ptr<GraphicsDevice> CreateOffscreenGlDevice(std::string& error, const GlDeviceOptions& options) {
    auto device = std::make_unique<GlDevice>();
    device->generalProgram = options.generalProgram;
    // Video is started, and later shut down by the device, only when SDL's video subsystem is not
    // already running.
    if (!SDL_WasInit(SDL_INIT_VIDEO)) {
        if (!StartOffscreenVideo(error)) return nullptr;
        device->ownsVideo = true;
    }
    SetGlDeviceAttributes();
    // A hidden window of the back buffer's size, owned by the device, carries the context.
    device->window = SDL_CreateWindow("Tessaravine", 0, 0, kBackBufferWidth, kBackBufferHeight,
                                      SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
    if (!device->window) {
        error = std::string("cannot create the offscreen window: ") + SDL_GetError();
        return nullptr;
    }
    device->ownsWindow = true;
    return Finish(std::move(device), error);
}

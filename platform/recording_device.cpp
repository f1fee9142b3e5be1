/*
 * Records each interface call as one event line built from its arguments, then applies the call to
 * the shared DeviceState through the device_state helpers, to a texture record or to the back
 * buffer. Each draw keeps a copy of the whole state, so tests can read what was in force at that
 * draw after later calls have changed it. Nothing is rasterised: only Clear writes the back
 * buffer, and only CopyRenderTargetToTexture copies it into a texture.
 */
#include "platform/recording_device.h"

#include <cstdio>

using namespace gfx;

// Space-separated decimal values; enums and bools widen to long long, so a bool prints as 0 or 1
// and {22, 3} gives "22 3".
static std::string Join(std::initializer_list<long long> values) {
    std::string s;
    for (long long v : values) {
        if (!s.empty()) s += ' ';
        s += std::to_string(v);
    }
    return s;
}

// Nine significant digits are enough to read any float back exactly, so logged values compare bit
// for bit with expectations built by this same function.
std::string FormatFloat(float f) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.9g", static_cast<double>(f));
    return buf;
}

std::string FormatMatrix(const Matrix& m) {
    std::string s;
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c) s += (r || c ? " " : "") + FormatFloat(m.m[r][c]);
    return s;
}

static std::string FormatColor(const Color4& c) {
    return FormatFloat(c.r) + " " + FormatFloat(c.g) + " " + FormatFloat(c.b) + " " + FormatFloat(c.a);
}

static std::string FormatVector(const Vector3& v) {
    return FormatFloat(v.x) + " " + FormatFloat(v.y) + " " + FormatFloat(v.z);
}

std::string FormatLight(const Light& l) {
    return "type " + std::to_string(l.type) + " diffuse " + FormatColor(l.diffuse) + " specular " +
           FormatColor(l.specular) + " ambient " + FormatColor(l.ambient) + " position " + FormatVector(l.position) +
           " direction " + FormatVector(l.direction) + " range " + FormatFloat(l.range) + " falloff " +
           FormatFloat(l.falloff) + " attenuation " + FormatFloat(l.attenuation0) + " " +
           FormatFloat(l.attenuation1) + " " + FormatFloat(l.attenuation2) + " theta " + FormatFloat(l.theta) +
           " phi " + FormatFloat(l.phi);
}

std::string FormatMaterial(const Material& m) {
    return "diffuse " + FormatColor(m.diffuse) + " ambient " + FormatColor(m.ambient) + " specular " +
           FormatColor(m.specular) + " emissive " + FormatColor(m.emissive) + " power " + FormatFloat(m.power);
}

// Starts from the default state, with all 256 slots empty and a 640 x 480 back buffer of zero
// words (black, alpha 0).
RecordingDevice::RecordingDevice()
    : state(DefaultDeviceState()), textures(kTextureSlots), backBuffer(kBackBufferWidth * kBackBufferHeight, 0) {}

void RecordingDevice::ClearLog() {
    events.clear();
    draws.clear();
}

void RecordingDevice::Log(std::string line) { events.push_back(std::move(line)); }

RecordingDevice::TextureRecord* RecordingDevice::Slot(int slot) {
    return slot >= 0 && slot < kTextureSlots ? &textures[slot] : nullptr;
}

void RecordingDevice::CreateTexture(int slot, int size, TextureUsage usage) {
    // The call is logged even for an invalid slot, so the event list always matches the calls
    // made.
    Log("CreateTexture " + Join({slot, size, usage}));
    TextureRecord* t = Slot(slot);
    if (!t) return;
    *t = TextureRecord{};
    // The record was reset just above, so a size outside the limits leaves the slot empty and
    // drops any earlier texture and lock.
    if (size < kMinTextureSize || size > kMaxTextureSize) return;  // creation fails: the slot has no texture
    t->size = size;
    t->usage = usage;
    // Four zero bytes a pixel: a texture with an edge of 64 gets 16384 bytes.
    t->pixels.assign(static_cast<size_t>(size) * size * 4, 0);
}

int RecordingDevice::TextureSize(int slot) const {
    return slot >= 0 && slot < kTextureSlots ? textures[slot].size : 0;
}

LockedRect RecordingDevice::LockTexture(int slot) {
    Log("LockTexture " + std::to_string(slot));
    TextureRecord* t = Slot(slot);
    // Render targets live in device memory and cannot be locked; neither can a locked texture.
    if (!t || t->size == 0 || t->usage != USAGE_Normal || t->locked) return {};
    t->locked = true;
    return {t->pixels.data(), t->size * 4};
}

void RecordingDevice::UnlockTexture(int slot) {
    Log("UnlockTexture " + std::to_string(slot));
    if (TextureRecord* t = Slot(slot)) t->locked = false;
}

void RecordingDevice::SetTexture(int stage, int slot) {
    Log("SetTexture " + Join({stage, slot}));
    // Every setter below follows this order: log the raw arguments, then store them through the
    // matching device_state helper.
    SetStageTexture(state, stage, slot);
}

void RecordingDevice::SetRenderState(RenderState s, uint32_t value) {
    Log("SetRenderState " + Join({s, value}));
    SetRenderStateValue(state, s, value);
}

void RecordingDevice::SetTextureStageState(int stage, TextureStageState s, uint32_t value) {
    Log("SetTextureStageState " + Join({stage, s, value}));
    SetStageStateValue(state, stage, s, value);
}

void RecordingDevice::SetSamplerState(int sampler, SamplerState s, uint32_t value) {
    Log("SetSamplerState " + Join({sampler, s, value}));
    SetSamplerStateValue(state, sampler, s, value);
}

void RecordingDevice::SetTransform(TransformType type, const Matrix& matrix) {
    Log("SetTransform " + std::to_string(type) + " " + FormatMatrix(matrix));
    SetTransformValue(state, type, matrix);
}

void RecordingDevice::SetViewport(const Viewport& v) {
    Log("SetViewport " + Join({v.x, v.y, v.width, v.height}) + " " + FormatFloat(v.minZ) + " " +
        FormatFloat(v.maxZ));
    SetViewportValue(state, v);
}

void RecordingDevice::SetLight(int index, const Light& light) {
    Log("SetLight " + std::to_string(index) + " " + FormatLight(light));
    SetLightValue(state, index, light);
}

void RecordingDevice::LightEnable(int index, bool enable) {
    Log("LightEnable " + Join({index, enable}));
    SetLightEnabled(state, index, enable);
}

void RecordingDevice::SetMaterial(const Material& material) {
    Log("SetMaterial " + FormatMaterial(material));
    state.material = material;
}

void RecordingDevice::Clear(uint32_t flags, uint32_t color, float z) {
    char hex[16];
    std::snprintf(hex, sizeof hex, "0x%08X", color);
    Log("Clear " + std::to_string(flags) + " " + hex + " " + FormatFloat(z));
    // Only the target flag writes pixels; depth and stencil clears are only logged, as this device
    // keeps no depth buffer.
    if (!(flags & CLEAR_Target)) return;
    // The fill covers the current viewport, not the whole buffer: a viewport at (100, 50) of 200 x
    // 100 changes rows 50..149 and columns 100..299.
    const Viewport& v = state.viewport;
    for (uint32_t y = v.y; y < v.y + v.height; ++y)
        for (uint32_t x = v.x; x < v.x + v.width; ++x) backBuffer[y * kBackBufferWidth + x] = color;
}

void RecordingDevice::BeginScene() { Log("BeginScene"); }
void RecordingDevice::EndScene() { Log("EndScene"); }

void RecordingDevice::DrawTriangleList(const MeshVertex* vertices, int triangleCount) {
    Log("DrawTriangleList " + std::to_string(triangleCount));
    // A null or empty draw is logged but leaves no Draw record.
    if (!vertices || triangleCount <= 0) return;
    Draw d;
    // The state is copied by value, so later setters cannot change what this draw recorded.
    d.state = state;
    d.triangleCount = triangleCount;
    if (captureVertices) d.vertices.assign(vertices, vertices + static_cast<size_t>(triangleCount) * 3);
    draws.push_back(std::move(d));
}

void RecordingDevice::CopyRenderTargetToTexture(int slot) {
    Log("CopyRenderTargetToTexture " + std::to_string(slot));
    TextureRecord* t = Slot(slot);
    if (!t || t->size == 0 || t->usage != USAGE_RenderTarget) return;
    // Point-sampled stretch: each target pixel takes the source pixel under its centre.
    const int n = t->size;
    for (int y = 0; y < n; ++y) {
        // Centre sampling for an edge of 256: row 0 reads source row 0.5 * 480 / 256 = 0.94, so
        // row 0, and row 255 reads 255.5 * 480 / 256 = 479.06, so row 479; column 255 reads
        // 638.75, so column 638.
        const int sy = static_cast<int>((y + 0.5) * kBackBufferHeight / n);
        for (int x = 0; x < n; ++x) {
            const int sx = static_cast<int>((x + 0.5) * kBackBufferWidth / n);
            const uint32_t c = backBuffer[sy * kBackBufferWidth + sx];
            uint8_t* p = &t->pixels[(static_cast<size_t>(y) * n + x) * 4];
            // The A8R8G8B8 word is split into the bytes B, G, R, A, the texture's memory order.
            p[0] = c & 0xFF, p[1] = (c >> 8) & 0xFF, p[2] = (c >> 16) & 0xFF, p[3] = c >> 24;
        }
    }
}

void RecordingDevice::ReadRenderTarget(std::vector<uint32_t>& pixels) {
    Log("ReadRenderTarget");
    pixels = backBuffer;
}

void RecordingDevice::Present() { Log("Present"); }

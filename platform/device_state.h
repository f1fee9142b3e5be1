#pragma once
// The state tables a fixed-function device keeps between calls, with the
// device's start-up defaults. Shared by the recording and the OpenGL device so
// that both persist and validate states the same way.
#include <array>
#include <cstdint>

#include "platform/graphics_device.h"

namespace gfx {

constexpr int kStageCount = 8;         // texture stages (and their samplers)
constexpr int kSamplerCount = kStageCount + 1;  // plus the displacement-map sampler
constexpr int kLightCount = 8;
constexpr int kRenderStateCount = 256;
constexpr int kStageStateCount = 33;
constexpr int kSamplerStateCount = 14;
constexpr int kMinTextureSize = 1;
constexpr int kMaxTextureSize = 1024;

// Render states without a name in RenderState that the devices still honour.
constexpr uint32_t RS_TextureFactor = 60;
constexpr uint32_t RS_LocalViewer = 142;
constexpr uint32_t RS_ColorVertex = 141;
constexpr uint32_t RS_EmissiveMaterialSource = 148;

struct DeviceState {
    std::array<uint32_t, kRenderStateCount> renderStates{};
    std::array<std::array<uint32_t, kStageStateCount>, kStageCount> stageStates{};
    std::array<std::array<uint32_t, kSamplerStateCount>, kSamplerCount> samplerStates{};
    std::array<int, kStageCount> textures{};  // slot bound to each stage, -1 for none
    Matrix world, view, projection;
    Viewport viewport;
    std::array<Light, kLightCount> lights{};
    std::array<bool, kLightCount> lightEnabled{};
    Material material;
    uint32_t targetWidth = kBackBufferWidth, targetHeight = kBackBufferHeight;  // the render target's size
};

Matrix IdentityMatrix();
// The state of a freshly created device.
DeviceState DefaultDeviceState();

// Index into DeviceState::samplerStates: stages 0..7 and the displacement-map
// sampler; -1 for any other number.
int SamplerIndex(int sampler);

// The setters return false (and change nothing) where the device rejects the call.
bool SetRenderStateValue(DeviceState& s, uint32_t state, uint32_t value);
bool SetStageStateValue(DeviceState& s, int stage, uint32_t state, uint32_t value);
bool SetSamplerStateValue(DeviceState& s, int sampler, uint32_t state, uint32_t value);
bool SetTransformValue(DeviceState& s, uint32_t type, const Matrix& m);
// A viewport must lie inside the render target (640 x 480 unless resized) with 0 <= minZ <= maxZ <= 1.
bool SetViewportValue(DeviceState& s, const Viewport& v);
// Rejects unknown light types and, for point and spot lights, negative
// attenuation factors.
bool SetLightValue(DeviceState& s, int index, const Light& light);
bool SetLightEnabled(DeviceState& s, int index, bool enable);
bool SetStageTexture(DeviceState& s, int stage, int slot);

// Row-vector product a * b.
Matrix Multiply(const Matrix& a, const Matrix& b);

}  // namespace gfx

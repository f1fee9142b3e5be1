#pragma once
// A graphics device without pixels: it records every call as one readable line
// ("SetRenderState 22 3") and keeps the device state, the textures and a
// back buffer that only clears write, so that tests can check the exact state
// sequence a scene pass sets and the state in force at every draw.
#include <string>
#include <vector>

#include "platform/device_state.h"
#include "platform/graphics_device.h"

class RecordingDevice : public GraphicsDevice {
public:
    struct TextureRecord {
        int size = 0;  // 0: the slot has no texture
        gfx::TextureUsage usage = gfx::USAGE_Normal;
        std::vector<uint8_t> pixels;  // level 0, B, G, R, A
        bool locked = false;
    };
    struct Draw {
        gfx::DeviceState state;  // the state in force at the draw
        int triangleCount = 0;
        std::vector<MeshVertex> vertices;  // empty unless captureVertices
    };

    RecordingDevice();

    // Every call so far, one line each, in order.
    std::vector<std::string> events;
    std::vector<Draw> draws;
    bool captureVertices = true;
    gfx::DeviceState state;
    std::vector<TextureRecord> textures;  // kTextureSlots entries
    std::vector<uint32_t> backBuffer;     // 640 x 480 A8R8G8B8, row 0 the top

    // Forgets the recorded events and draws; the state stays.
    void ClearLog();

    void CreateTexture(int slot, int size, gfx::TextureUsage usage) override;
    int TextureSize(int slot) const override;
    gfx::LockedRect LockTexture(int slot) override;
    void UnlockTexture(int slot) override;
    void SetTexture(int stage, int slot) override;
    void SetRenderState(gfx::RenderState state, uint32_t value) override;
    void SetTextureStageState(int stage, gfx::TextureStageState state, uint32_t value) override;
    void SetSamplerState(int sampler, gfx::SamplerState state, uint32_t value) override;
    void SetTransform(gfx::TransformType type, const gfx::Matrix& matrix) override;
    void SetViewport(const gfx::Viewport& viewport) override;
    void SetLight(int index, const gfx::Light& light) override;
    void LightEnable(int index, bool enable) override;
    void SetMaterial(const gfx::Material& material) override;
    void Clear(uint32_t flags, uint32_t color, float z) override;
    void BeginScene() override;
    void EndScene() override;
    void DrawTriangleList(const MeshVertex* vertices, int triangleCount) override;
    void CopyRenderTargetToTexture(int slot) override;
    void ReadRenderTarget(std::vector<uint32_t>& pixels) override;
    void Present() override;

private:
    void Log(std::string line);
    TextureRecord* Slot(int slot);
};

// The event lines, also used by tests to build expectations.
std::string FormatFloat(float f);
std::string FormatMatrix(const gfx::Matrix& m);
std::string FormatLight(const gfx::Light& l);
std::string FormatMaterial(const gfx::Material& m);

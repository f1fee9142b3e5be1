/*
 * A GraphicsDevice for tests that keeps each slot's texture as a zero-filled byte vector whose row
 * pitch is wider than the row. It counts creates, locks and unlocks, so a test can tell how often
 * the code under test wrote a texture. All drawing and state calls do nothing.
 */
#pragma once
// A graphics device that only keeps textures in memory, for upload tests.
#include <map>
#include <vector>

#include "platform/graphics_device.h"

class FakeTextureDevice : public GraphicsDevice {
public:
    struct Tex {
        int size = 0;
        gfx::TextureUsage usage = gfx::USAGE_Normal;
        int pitch = 0;
        std::vector<uint8_t> bits;
    };
    std::map<int, Tex> textures;
    int locks = 0, unlocks = 0, creates = 0;
    int extraPitch = 12;  // pitch larger than the row, as devices may have

    void CreateTexture(int slot, int size, gfx::TextureUsage usage) override {
        ++creates;
        // Creating over an existing slot replaces its size and usage and zeroes its bits.
        Tex& t = textures[slot];
        t.size = size;
        t.usage = usage;
        // With the default extraPitch of 12, a size-8 texture has rows of 44 bytes, so bytes 32 to
        // 43 of each row are padding that an upload must not touch.
        t.pitch = size * 4 + extraPitch;
        t.bits.assign(static_cast<size_t>(t.pitch) * size, 0);
    }
    int TextureSize(int slot) const override {
        auto it = textures.find(slot);
        return it == textures.end() ? 0 : it->second.size;
    }
    gfx::LockedRect LockTexture(int slot) override {
        auto it = textures.find(slot);
        // An unknown slot gives an empty LockedRect and does not count as a lock.
        if (it == textures.end()) return {};
        ++locks;
        return {it->second.bits.data(), it->second.pitch};
    }
    void UnlockTexture(int) override { ++unlocks; }
    void SetTexture(int, int) override {}
    void SetRenderState(gfx::RenderState, uint32_t) override {}
    void SetTextureStageState(int, gfx::TextureStageState, uint32_t) override {}
    void SetSamplerState(int, gfx::SamplerState, uint32_t) override {}
    void SetTransform(gfx::TransformType, const gfx::Matrix&) override {}
    void SetViewport(const gfx::Viewport&) override {}
    void SetLight(int, const gfx::Light&) override {}
    void LightEnable(int, bool) override {}
    void SetMaterial(const gfx::Material&) override {}
    void Clear(uint32_t, uint32_t, float) override {}
    void BeginScene() override {}
    void EndScene() override {}
    void DrawTriangleList(const MeshVertex*, int) override {}
    void CopyRenderTargetToTexture(int) override {}
    void ReadRenderTarget(std::vector<uint32_t>&) override {}
    void Present() override {}
};

#pragma once
// A fresh engine on a recording device with helpers to fill one scene and read
// back the recorded calls.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "platform/recording_device.h"
#include "render/frame.h"
#include "render/scene_pass.h"

namespace rendertest {

inline std::string RS(gfx::RenderState state, uint32_t value) {
    return "SetRenderState " + std::to_string(state) + " " + std::to_string(value);
}
inline std::string TSS(int stage, gfx::TextureStageState state, uint32_t value) {
    return "SetTextureStageState " + std::to_string(stage) + " " + std::to_string(state) + " " + std::to_string(value);
}
inline std::string Samp(int sampler, gfx::SamplerState state, uint32_t value) {
    return "SetSamplerState " + std::to_string(sampler) + " " + std::to_string(state) + " " + std::to_string(value);
}

struct Rig {
    std::unique_ptr<EngineState> engine = std::make_unique<EngineState>();
    RecordingDevice device;

    explicit Rig(int scene = 3) { engine->scenes.currentScene = static_cast<uint8_t>(scene); }

    // Appends an object to `scene` (the current scene by default): a one-cell
    // grid of size 64 so that mesh kinds give two triangles.
    SceneObject& Add(uint8_t kind, int scene = -1) {
        if (scene < 0) scene = engine->scenes.currentScene;
        const int index = engine->scenes.objectCount[scene]++;
        SceneObject& o = engine->scenes.Object(scene, index);
        o = SceneObject{};
        o.kind = kind;
        o.size[0] = o.size[1] = o.size[2] = 64;
        o.rows = o.columns = 1;
        o.repeatU = o.repeatV = 1;
        return o;
    }
    int LastIndex(int scene = -1) const {
        return engine->scenes.objectCount[scene < 0 ? engine->scenes.currentScene : scene] - 1;
    }
    Modifier& AddModifier(int object, uint8_t type, int16_t x, int16_t y, int16_t z) {
        ModifierList& list = engine->scenes.Slot(engine->scenes.currentScene, object).modifiers;
        Modifier& m = list.entries[list.count++];
        m = Modifier{x, y, z, 0, 0, type};
        return m;
    }
    Material& MaterialAt(int index) { return engine->materials.materials[index]; }

    void Pass() {
        SetupLights(device, *engine);
        ScenePass(device, *engine);
    }

    // The recorded lines that start with `prefix`, in order.
    std::vector<std::string> Events(const std::string& prefix) const {
        std::vector<std::string> out;
        for (const std::string& e : device.events)
            if (e.rfind(prefix, 0) == 0) out.push_back(e);
        return out;
    }
    int Count(const std::string& line) const {
        return static_cast<int>(std::count(device.events.begin(), device.events.end(), line));
    }
    // Index of the first line equal to `line` at or after `from`, or -1.
    int Find(const std::string& line, int from = 0) const {
        for (size_t i = from; i < device.events.size(); ++i)
            if (device.events[i] == line) return static_cast<int>(i);
        return -1;
    }
    uint32_t DrawState(int draw, gfx::RenderState state) const { return device.draws.at(draw).state.renderStates[state]; }
};

inline FrameHooks FixedClock(uint32_t tick) {
    FrameHooks hooks;
    hooks.tickCount = [tick] { return tick; };
    return hooks;
}

}  // namespace rendertest

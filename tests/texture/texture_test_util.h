#pragma once
// Small helpers shared by the texture tests.
#include <memory>
#include <string>

#include "texture/interpreter.h"
#include "texture/program_text.h"

// TextureState is several megabytes: keep it off the stack.
inline std::unique_ptr<TextureState> NewTextureState() {
    auto state = std::make_unique<TextureState>();
    InitTextureSlots(*state);
    return state;
}

// Reads `program` into `slot` the way the pack loader does: make the slot
// current, start at stage 1, read, store the stage count.
inline ProgramReadResult LoadProgram(TextureState& state, int slot, const std::string& program) {
    MakeCurrent(state, slot);
    state.stageCount = 1;
    ProgramReadResult r = ReadTextureProgram(state, program);
    state.slots[slot].programLength = state.stageCount;
    state.slots[slot].size = state.textureSize;
    return r;
}

inline std::string Program(int size, int type, const std::string& name, const std::string& stages) {
    return "texture generation log\ntsize=" + std::to_string(size) + ";\nttype=" + std::to_string(type) +
           ";\ntname=" + name + ";\n" + stages + "end\n";
}

/*
 * Runs texture programs on a stack of layers. RunProgram first sizes and zeroes the stack through
 * PrepareLayers. For each stage record i it then runs the command on layer i, uploads that layer
 * and copies it into layer i + 1, so the next stage starts from this result. The state's
 * stageCount is both the stage RunCommand targets and, between builds, the current slot's program
 * length, which MakeCurrent moves in and out of the slots. BuildSlotLayers runs the same loop on a
 * separate work area without uploads.
 */
#include "texture/interpreter.h"

#include <algorithm>
#include <cstring>

#include "platform/graphics_device.h"
#include "texture/catalogue.h"
#include "texture/fast/fast_kernels.h"

namespace {

// Brings stored parameters to the byte range commands expect: 300 becomes 255 and -4 becomes 0.
int ClampByte(int v) { return std::clamp(v, 0, 255); }

// "Map2dPShift", "Map2dPShift2" and "Mixer" read earlier stages by number: the
// number is raised to at least 1, then lowered to at most stageCount - 1, so
// at stage 1 it names the empty start layer 0.
int ClampSourceStage(int p, int stageCount) {
    // At stage 4 a stored 9 becomes 3 and a stored 0 becomes 1, so only layers below the output
    // are read.
    p = std::max(p, 1);
    return std::min(p, stageCount - 1);
}

// The stage must lie in 1..layerCount - 1 so the output layer and the one below it exist, and the
// matching size shows the stack was prepared for this texture.
bool LayersReady(const TextureWork& w, int textureSize, int stage) {
    return w.size == textureSize && stage >= 1 && stage < w.layerCount &&
           w.layers.size() >= static_cast<size_t>(w.layerCount) * w.LayerBytes();
}

// (program length + 1) zeroed layers of N x N, the output at stage 1.
void SizeLayers(TextureWork& w, int size, int programLength) {
    w.size = size;
    // The extra layer takes the copy made after the last stage: with program length 3, stages 1
    // and 2 run, and the copy after stage 2 lands in layer 3 of layers 0..3.
    w.layerCount = programLength + 1;
    w.layers.assign(static_cast<size_t>(w.layerCount) * w.LayerBytes(), 0);
    w.stageCount = 1;
}

// Runs `command` as stage `stage` of `slot` on `work`; the values handed over
// go to rows[1..] and set their bits in `written`.
void RunStage(const Texture& slot, int stage, int textureSize, int fullBuild, TextureWork& work, int* rows,
              unsigned& written, int command) {
    // Any failing guard leaves the rows, the written bits and the layers untouched.
    if (command < 0 || command >= kCommandRows) return;
    if (IsHeaderRow(command)) return;
    if (IsAnimationCommand(command) && fullBuild == 1) return;
    if (!LayersReady(work, textureSize, stage)) return;

    const CommandDescriptor& row = CommandCatalogue()[command];
    // Stages past the record array get all-zero parameters and an empty text.
    const TextureCommand* record = stage < kProgramRecords ? &slot.program[stage] : nullptr;

    CommandArgs args;
    for (int i = 1; i <= row.paramCount; ++i) args.p[i] = record ? ClampByte(record->params[i - 1]) : 0;

    // The clamped source stages go to the kernel and to the parameter rows (the
    // write-back the editor shows); the stage record keeps what was stored.
    const char* name = row.name;
    if (!std::strcmp(name, "Map2dPShift") || !std::strcmp(name, "Map2dPShift2")) {
        args.p[1] = ClampSourceStage(args.p[1], stage);
    } else if (!std::strcmp(name, "Mixer")) {
        args.p[1] = ClampSourceStage(args.p[1], stage);
        args.p[2] = ClampSourceStage(args.p[2], stage);
    }

    // Text fields from content may lack their terminator: hand over bounded copies.
    char text[sizeof(TextureCommand::text) + 1] = {};
    if (record) std::memcpy(text, record->text, sizeof record->text);
    char slotName[sizeof(Texture::name) + 1] = {};
    std::memcpy(slotName, slot.name, sizeof slot.name);
    args.text = text;
    args.name = slotName;

    for (int i = 1; i <= row.paramCount; ++i) {
        rows[i] = args.p[i];
        // A command with three parameters sets bits 1..3 (0b1110); bit 0 is never set.
        written |= 1u << i;
    }
    // Kernels take work.stageCount as their output layer, as pixel_rules::LayersReady and
    // SourceStage do, so it is set just before the call.
    work.stageCount = stage;
    // A fast kernel is used only when the work area asks for one and the command has one.
    // Otherwise the plain kernel runs, and a command with neither changes nothing beyond the row
    // write-back.
    CommandKernel kernel = work.fastKernels ? FastKernelFor(command) : nullptr;
    if (!kernel) kernel = KernelFor(command);
    if (kernel) kernel(work, args);
}

}  // namespace

void InitTextureSlots(TextureState& state) {
    for (int i = 0; i < kTextureSlotCount; ++i) {
        Texture& t = state.slots[i];
        t.type = TextureNormal;
        t.size = i < 254 ? kDefaultTextureSize : 0;
        t.programLength = i < 254 ? 1 : 0;
    }
    state.currentTexture = 0;
    state.textureSize = kDefaultTextureSize;
    state.stageCount = 1;
    state.shownStage = 0;
    state.fullBuild = 1;
}

bool MakeCurrent(TextureState& state, int slot) {
    if (slot < 0 || slot >= kTextureSlotCount) return false;
    // The leaving slot is written before currentTexture changes; selecting the current slot again
    // stores and reloads the same values.
    Texture& leaving = state.slots[state.currentTexture];
    leaving.size = state.textureSize;
    leaving.programLength = state.stageCount;
    state.currentTexture = slot;
    state.textureSize = state.slots[slot].size;
    state.stageCount = state.slots[slot].programLength;
    return true;
}

bool CheckProgramFits(int slot, int size, int programLength, std::string& error) {
    if (size < 1 || size > kMaxTextureSize) {
        error = "texture slot " + std::to_string(slot) + ": size " + std::to_string(size) +
                " is outside 1..1024";
        return false;
    }
    if (programLength < 1 || programLength > kProgramRecords) {
        error = "texture slot " + std::to_string(slot) + ": program length " + std::to_string(programLength) +
                " is outside 1..255";
        return false;
    }
    // Computed in long long. At size 1024 a layer is 4194304 bytes, so program length 21 needs
    // 92274688 bytes and fits, while 22 needs 96468992 and is refused.
    long long need = (static_cast<long long>(programLength) + 1) * size * size * 4;
    if (need > kLayerStackBytes) {
        error = "texture slot " + std::to_string(slot) + ": " + std::to_string(programLength - 1) +
                " stages at size " + std::to_string(size) + " need " + std::to_string(need) +
                " bytes of layers, more than the 95805696 available";
        return false;
    }
    return true;
}

bool PrepareLayers(TextureState& state, std::string& error) {
    if (!CheckProgramFits(state.currentTexture, state.textureSize, state.stageCount, error)) return false;
    TextureWork& w = state.work;
    SizeLayers(w, state.textureSize, state.stageCount);
    // A random state that is already set is kept, while font and images are always pointed at the
    // state's own.
    if (!w.random) w.random = &state.random;
    w.font = &state.font;
    w.images = &state.images;
    return true;
}

void RunCommand(TextureState& state, int command) {
    // These written bits are discarded; only the values in state.parameterRows remain.
    unsigned written = 0;
    RunStage(state.slots[state.currentTexture], state.stageCount, state.textureSize, state.fullBuild, state.work,
             state.parameterRows, written, command);
}

void UploadTexture(TextureState& state) {
    Texture& slot = state.slots[state.currentTexture];
    if (slot.type != TextureNormal) return;
    TextureWork& w = state.work;
    const int n = state.textureSize;
    // Nothing is uploaded while the work area is sized for another texture or the shown stage has
    // no layer.
    if (w.size != n || state.shownStage < 0 || state.shownStage >= w.layerCount) return;
    UploadImage(state, w.Layer(state.shownStage));
}

void UploadImage(TextureState& state, const uint8_t* layer) {
    Texture& slot = state.slots[state.currentTexture];
    if (slot.type != TextureNormal) return;
    const int n = state.textureSize;
    // The slot's copy is made even with no device attached or a texture that cannot be locked.
    slot.pixels.assign(layer, layer + static_cast<size_t>(n) * n * 4);

    if (!state.device) return;
    GraphicsDevice& device = *state.device;
    const int slotIndex = state.currentTexture;
    gfx::LockedRect rect = device.LockTexture(slotIndex);
    if (!rect.bits) return;
    // A device texture of another edge (not yet recreated) receives the overlap only.
    const int edge = std::min(n, device.TextureSize(slotIndex));
    for (int r = 0; r < edge; ++r)
        std::memcpy(rect.bits + static_cast<size_t>(r) * rect.pitch, layer + static_cast<size_t>(r) * n * 4,
                    static_cast<size_t>(edge) * 4);
    device.UnlockTexture(slotIndex);
}

bool RunProgram(TextureState& state, std::string& error) {
    // Anything but a full build leaves the layers as they are and reports success.
    if (state.fullBuild != 1) return true;
    if (!PrepareLayers(state, error)) return false;
    TextureWork& w = state.work;
    const int n = state.stageCount;
    Texture& slot = state.slots[state.currentTexture];
    state.stageCount = 1;  // layers 0 and 1 start cleared (PrepareLayers zeroed them)
    for (int i = 1; i <= n - 1; ++i) {
        RunCommand(state, slot.program[i].command);
        state.shownStage = i;
        UploadTexture(state);
        // Seeds the next stage with this result; after the last stage this fills layer n, the
        // spare layer SizeLayers added.
        std::memcpy(w.Layer(i + 1), w.Layer(i), w.LayerBytes());
        state.stageCount = i + 1;
    }
    state.stageCount = n;
    return true;
}

bool BuildTextureSlot(TextureState& state, int slot, std::string& error) {
    if (!MakeCurrent(state, slot)) {
        error = "texture slot " + std::to_string(slot) + " is outside 0..255";
        return false;
    }
    // A program length of 1 or less holds no stage records, so the slot is only made current.
    if (state.stageCount <= 1) return true;
    return RunProgram(state, error);
}

bool BuildSlotLayers(const Texture& slot, int slotIndex, TextureWork& work, SlotBuildRows& rows, std::string& error) {
    const int n = slot.programLength;
    if (!CheckProgramFits(slotIndex, slot.size, n, error)) return false;
    SizeLayers(work, slot.size, n);
    // Passing 1 as fullBuild skips animation commands, as RunProgram does. The rows collect across
    // stages: a later stage overwrites values at the same index, and the written bits only grow.
    for (int i = 1; i <= n - 1; ++i) {
        RunStage(slot, i, slot.size, 1, work, rows.values, rows.written, slot.program[i].command);
        std::memcpy(work.Layer(i + 1), work.Layer(i), work.LayerBytes());
    }
    return true;
}

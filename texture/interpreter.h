#pragma once
// The texture program interpreter: slot defaults, the current texture, running
// one command with the parameter hand-over, building a program stage by stage
// on the layer stack, and the upload of the shown layer.
#include <string>

#include "texture/texture_slots.h"

// The layer stack's capacity from layer 0 on: (program length + 1) layers of
// N x N x 4 bytes must fit in it.
constexpr long long kLayerStackBytes = 95805696;
constexpr int kMaxTextureSize = 1024;

// Start-up defaults: slots 0..253 size 32, type 0, program length 1; slots 254
// and 255 size 0 and program length 0; current texture 0 at size 32, one stage.
void InitTextureSlots(TextureState& state);

// Stores textureSize and stageCount back into the slot being left and loads
// them from `slot`. Returns false (state unchanged) for a slot outside 0..255.
bool MakeCurrent(TextureState& state, int slot);

// Runs catalogue command `command` on layer stageCount, with the parameters of
// stage record stageCount of the current texture handed over as 0..255. The
// layers must have been prepared by RunProgram (or PrepareLayers); otherwise,
// and for numbers outside 0..60 and header rows, nothing happens.
void RunCommand(TextureState& state, int command);

// Sizes the layer stack for the current texture (stageCount + 1 layers, zeroed)
// and points the work area at the state's font, images and random state.
bool PrepareLayers(TextureState& state, std::string& error);

// Builds the current texture from its stage records. Refuses (false, error
// naming the slot) a size outside 1..1024 or a program whose layers would not
// fit the layer stack.
bool RunProgram(TextureState& state, std::string& error);

// Copies layer shownStage into the current slot's level-0 image (slot.pixels)
// and into the attached device's texture. Only type 0 ("normal") slots.
void UploadTexture(TextureState& state);

// Writes `image` (N x N x 4 bytes, N the current texture size) as the current
// slot's level-0 image and into the attached device's texture. Only type 0 slots.
void UploadImage(TextureState& state, const uint8_t* image);

// The parameter rows a build wrote: bit i of `written` says values[i] holds one.
struct SlotBuildRows {
    int values[8] = {};
    unsigned written = 0;
};

// What RunProgram does for `slot` (a full build, no uploads), on a work area of
// its own: the slot's records are only read, and the rows the commands received
// go to `rows`. The work area's font, images and random state are the caller's.
// Layer programLength - 1 is the image RunProgram would upload last.
bool BuildSlotLayers(const Texture& slot, int slotIndex, TextureWork& work, SlotBuildRows& rows, std::string& error);

// Makes `slot` current and builds it when it has a program.
bool BuildTextureSlot(TextureState& state, int slot, std::string& error);

// The (program length + 1) x N x N x 4 check of RunProgram, with its message.
bool CheckProgramFits(int slot, int size, int programLength, std::string& error);

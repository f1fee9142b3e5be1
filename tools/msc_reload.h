#pragma once
// What a reload of "msc view" builds again: only the texture slots whose
// program, size, type, name or font changed, and a slot that draws a scene
// ("RenderScene") when that scene's objects, the materials they name or the
// camera it draws through changed, or a slot before it was built again (and
// then every slot that draws a scene, as each drawing starts from the state
// the last one left); the others take the images on screen. Building in slot
// order gives a scene drawn into a slot exactly what a start-up build
// shows: the slots before it uploaded, those after it still empty (clones and
// texture commands seed the random state themselves, so it plays no part).
#include <array>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "content/pack_content.h"
#include "platform/file_stamp.h"
#include "texture/texture_slots.h"
#include "tools/msc_pack.h"

struct TextureReloadPlan {
    std::array<bool, kPackTextures> rebuild{};
    int Rebuilt() const;
};

// `shown` and `next` as opened (their content and text kept); `shown` may have
// been drawn since, `next` not yet built.
TextureReloadPlan PlanTextureReload(const ToolPack& shown, const ToolPack& next);

// The images of the slots the plan builds that draw no scene, built in `next`
// (read and committed, no device needed: this part runs on a worker thread
// while the last good picture keeps drawing). Per slot; empty where not built.
using SlotImages = std::array<std::vector<uint8_t>, kPackTextures>;
SlotImages BuildPlannedOffDevice(TextureState& next, const TextureReloadPlan& plan,
                                 const std::function<void(const std::string&)>& warning);

// Fills `into` (read and committed on the device, textures created but not
// built) slot by slot in order: a kept slot takes the image of `shown`, a slot
// built off the device its image from `built`, and a slot that draws a scene is
// built here, with the slots before it uploaded and those after it still empty.
void FillPlannedTextures(const TextureState& shown, SlotImages& built, TextureState& into,
                         const TextureReloadPlan& plan, const std::function<void(const std::string&)>& warning);

// Both in one: `next` built and filled (as tests and a reload without threads do).
void BuildPlannedTextures(const TextureState& shown, TextureState& next, const TextureReloadPlan& plan,
                          const std::function<void(const std::string&)>& warning);

// True while a file's time is too close to `now` to tell a later save of the
// same size within the same clock tick apart: its content must then be compared.
bool StampIsRacy(const FileStamp& stamp, int64_t nowNs);
int64_t WallClockNs();

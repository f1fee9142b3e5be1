#pragma once
// What "msc view" shows and how its keys move it, apart from the window: the
// clock, the scene and slot stepping, the text of the overlay and the title.
#include <cstdint>
#include <string>
#include <vector>

#include "geometry/scene.h"
#include "material/material.h"
#include "texture/texture_slots.h"

// The view's own animation clock in milliseconds of the tick count.
struct ViewClock {
    double ms = 0;
    bool paused = false;
};

// Moves a running clock on by the wall time passed.
void AdvanceClock(ViewClock& clock, double elapsedMs);
// Left / Right: one second, with Shift a tenth; never below 0.
void ScrubClock(ViewClock& clock, int direction, bool fine);
uint32_t ClockTick(const ViewClock& clock);

// The next scene after `from` (step +1) or before it (step -1), wrapping, that
// has objects; `from` itself when no other has; -1 when none has.
int StepScene(const SceneTable& scenes, int from, int step);
// The next built slot (one with a program and its image) in the same way; -1 when none is built.
int StepSlot(const TextureState& textures, int from, int step);
bool SlotIsBuilt(const Texture& slot);
// The camera slot after `from` (step +1) or before it (step -1), wrapping over the 255 slots.
int StepCamera(int from, int step);

// Where a screenshot goes: beside the pack, "PACKNAME-WHAT-TICK.png" ("demo-scene-3-1500.png"),
// with "-2", "-3", ... before ".png" while that file exists, so that none is overwritten.
std::string ScreenshotPath(const std::string& pack, const std::string& what, uint32_t tick);
// The slot the texture view opens on: `current` when the scene's objects use it
// (as their texture or a material stage's), else the first built slot they use,
// else `current`.
int SlotForScene(const SceneTable& scenes, const MaterialTable& materials, const TextureState& textures, int scene,
                 int current);

// The first line of a message.
std::string FirstLine(const std::string& text);

// Lines cut at spaces (or mid-word when a word is longer) to at most `columns` characters.
std::vector<std::string> WrapLines(const std::vector<std::string>& lines, size_t columns);

// Lines of text drawn with the pack's 16 x 16 font (capitals, digits and
// "!?.,"; lower case is shown in capitals, anything else as a space) in white
// on a translucent black box, 2 pixels apart: A8R8G8B8 words, row 0 the top row.
struct TextImage {
    int width = 0, height = 0;
    std::vector<uint32_t> pixels;
};
TextImage DrawTextLines(const FontBuffer& font, const std::vector<std::string>& lines);

// A slot's image as A8R8G8B8 words, opaque (the alpha channel is not shown).
std::vector<uint32_t> OpaqueSlotImage(const Texture& slot);

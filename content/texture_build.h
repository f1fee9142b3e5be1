#pragma once
// The texture part of a pack load: every slot 0..249 with a program is built,
// on several threads when asked, with the same bytes, the same progress calls
// and the same state left behind as a build on one thread in slot order.
//
// The main thread walks the slots in order as the one-thread build does:
// progress placement, commit of the slot (upload, warnings), one frame. Worker
// threads build the slots ahead of it, each on a work area of its own, and hand
// over the final image, the parameter rows and the random state they leave.
// Slots with a "RenderScene" stage draw scenes with the textures uploaded so
// far, so the main thread builds them itself when their turn comes.
#include "texture/texture_slots.h"

struct PackLoadHooks;

// The number of threads that build: `requested` when it is 1 or more, else one
// per processor core.
int TextureBuildThreads(int requested);

// Builds every slot with a program, with the progress display, on
// TextureBuildThreads(hooks.buildThreads) threads (1: all on this thread), then
// uploads the last built slot again and gives the window its playing size.
void BuildTextureSlots(TextureState& state, const PackLoadHooks& hooks);

// The same build on the calling thread taken a few slots at a time, for a caller
// that must return between them (the browser's frame callback).
struct TextureBuildSteps {
    int next = 0;       // the next slot to look at
    int lastBuilt = 0;  // the last slot built so far
};

// Builds the next `count` slots that have a program (fewer at the end) as
// BuildTextureSlots does on one thread; after the last slot it ends as
// BuildTextureSlots does and returns true.
bool BuildTextureSlotSteps(TextureState& state, const PackLoadHooks& hooks, TextureBuildSteps& steps, int count);

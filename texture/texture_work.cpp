/*
 * Copies the layer below into the output layer so a command can draw over the previous stage; it
 * does nothing when stageCount is below 1.
 */
#include "texture/texture_work.h"

#include <cstring>

void CopyLayerBelow(TextureWork& work) {
    if (work.stageCount < 1) return;
    std::memcpy(work.Output(), work.Below(), work.LayerBytes());
}

#pragma once
// The fast RotorZoom resampling, for callers other than the "RotorZoom" command
// (such as "AddSprite"): the same bytes as RotorZoomTransform for any arguments.
#include <cstdint>

void FastRotorZoomTransform(const uint8_t* source, uint8_t* target, int size, int x, int y, int rotation, int zoom,
                            int xDeform, int yDeform);

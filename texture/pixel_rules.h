#pragma once
// Small exact rules shared by the pixel-moving and filtering kernels.
#include <cstdint>

#include "texture/texture_work.h"

namespace pixel_rules {

// True when the output layer and the layer below it exist in the work area.
inline bool LayersReady(const TextureWork& work) {
    return work.size >= 1 && work.stageCount >= 1 && work.stageCount < work.layerCount &&
           work.layers.size() >= static_cast<size_t>(work.layerCount) * work.LayerBytes();
}

// A stage number from the parameters, kept to the layers below the output.
inline int SourceStage(const TextureWork& work, int stage) {
    if (stage < 0) return 0;
    if (stage > work.stageCount - 1) return work.stageCount - 1;
    return stage;
}

// The parameters with p[1..7] limited to 0..255, the range every command is built
// for, so that a caller that skips the interpreter's hand-over stays safe.
inline CommandArgs LimitParameters(const CommandArgs& given) {
    CommandArgs args = given;
    for (int i = 1; i <= 7; ++i) args.p[i] = args.p[i] < 0 ? 0 : (args.p[i] > 255 ? 255 : args.p[i]);
    return args;
}

// Wrap: add or subtract n until the value lies in 0..n-1.
inline int Wrap(int v, int n) {
    int r = v % n;
    return r < 0 ? r + n : r;
}

// Limit to lo..hi.
inline int Limit(int v, int lo, int hi) { return v < lo ? lo : (v > hi ? hi : v); }

// Byte addition saturating at 255.
inline int AddSat(int a, int b) { return a + b > 255 ? 255 : a + b; }

// Real to integer, toward zero (the caller keeps the value in int range).
inline int Trunc(double v) { return static_cast<int>(v); }

// Colour bytes (blue, green, red) of one pixel; the alpha byte is left alone.
inline void CopyColour(uint8_t* to, const uint8_t* from) {
    to[0] = from[0];
    to[1] = from[1];
    to[2] = from[2];
}

}  // namespace pixel_rules

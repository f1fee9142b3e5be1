#pragma once
// Hand-built work areas for the kernel tests.
#include <cstdint>
#include <vector>

#include "texture/texture_work.h"

// A layer stack of `layers` layers of n x n with the output layer at `stage`.
// Every layer below the output holds a pseudo-random pattern; the output layer
// holds 0x5A in every byte, so bytes a command leaves alone are easy to spot.
inline TextureWork MakeWork(int n, int stage, int layers = -1) {
    TextureWork work;
    work.size = n;
    work.stageCount = stage;
    work.layerCount = layers < 0 ? stage + 1 : layers;
    work.layers.assign(static_cast<size_t>(work.layerCount) * work.LayerBytes(), 0);
    uint32_t state = 12345;
    for (int k = 0; k < work.layerCount; ++k) {
        uint8_t* layer = work.Layer(k);
        for (size_t i = 0; i < work.LayerBytes(); ++i) {
            state = state * 1103515245u + 12345u;
            layer[i] = k == stage ? 0x5A : static_cast<uint8_t>(state >> 16);
        }
    }
    return work;
}

inline uint8_t* PixelAt(TextureWork& work, int k, int x, int y) {
    return work.Layer(k) + (static_cast<size_t>(y) * work.size + x) * 4;
}

// Sets the colour bytes of every pixel of layer k to `grey`.
inline void FillColour(TextureWork& work, int k, uint8_t grey) {
    uint8_t* layer = work.Layer(k);
    for (size_t i = 0; i < work.LayerBytes(); i += 4) layer[i] = layer[i + 1] = layer[i + 2] = grey;
}

inline CommandArgs Args(std::initializer_list<int> values) {
    CommandArgs args;
    int i = 1;
    for (int v : values) args.p[i++] = v;
    return args;
}

/*
 * Builds a zeroed layer stack for one command and points its random state and font at the
 * fixture's own members. The work area therefore refers into the fixture, and a copy would still
 * point at the original's members. Pixel addresses any layer and Out the output layer at
 * stageCount. FillLayer sets a whole layer to one colour. Args places numbers from p[1] onward and
 * attaches the command's text.
 */
#pragma once
// A hand-built texture work area for command tests.
#include <cstdint>
#include <initializer_list>

#include "texture/texture_work.h"

struct WorkFixture {
    RandomState random;
    FontBuffer font;
    TextureWork work;

    // The defaults give three layers with the output at layer 1, so layer 0 is the one below and
    // layer 2 is spare.
    explicit WorkFixture(int size, int layerCount = 3, int stageCount = 1) {
        work.size = size;
        work.layerCount = layerCount;
        work.stageCount = stageCount;
        work.layers.assign(static_cast<size_t>(layerCount) * size * size * 4, 0);
        work.random = &random;
        work.font = &font;
    }

    // 4 bytes a pixel and size pixels a row; x and y are not checked, so they must lie in
    // 0..size-1.
    uint8_t* Pixel(int layer, int x, int y) { return work.Layer(layer) + (static_cast<size_t>(y) * work.size + x) * 4; }
    uint8_t* Out(int x, int y) { return Pixel(work.stageCount, x, y); }

    // Fills every pixel of a layer with one colour (bytes blue, green, red, alpha).
    void FillLayer(int layer, uint8_t b, uint8_t g, uint8_t r, uint8_t a) {
        for (int y = 0; y < work.size; ++y)
            for (int x = 0; x < work.size; ++x) {
                uint8_t* p = Pixel(layer, x, y);
                p[0] = b, p[1] = g, p[2] = r, p[3] = a;
            }
    }
};

inline CommandArgs Args(std::initializer_list<int> params, const char* text = "") {
    CommandArgs a;
    int i = 1;
    // p[0] keeps its default, and the first value goes to p[1], so the tests' p1 is the first
    // number given.
    for (int v : params) a.p[i++] = v;
    a.text = text;
    return a;
}

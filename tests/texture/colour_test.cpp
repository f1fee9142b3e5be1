/*
 * Runs the colour kernels directly through KernelFor on a tiny work area and compares output
 * pixels, read as B, G, R, A, with hand-worked values. Advance copies the output back to the input
 * so two commands can be chained. Parameterised tables cover the fixed-result commands and
 * AdjustColor. LoadTGA gets its image from an ImageRegistry, looked up by the name in the command
 * arguments.
 */
#include "texture/colour.h"

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <vector>

#include "texture/catalogue.h"

namespace {

// A work area of N x N with two layers: layer 0 holds the input, layer 1 is
// the output (pre-filled with a marker so untouched bytes show).
struct Work {
    TextureWork w;
    explicit Work(int n) {
        w.size = n;
        w.layerCount = 2;
        w.layers.assign(2 * w.LayerBytes(), 0);
        w.stageCount = 1;
        // The LoadTGA tests compare against this 0xA5 marker to show that a kernel wrote nothing.
        std::memset(w.Output(), 0xA5, w.LayerBytes());
    }
    // Pixels are 4 bytes in row-major order: on a 4 x 4 area, (2, 3) starts at byte (3 * 4 + 2) *
    // 4 = 56.
    uint8_t* In(int x, int y) { return w.Layer(0) + (static_cast<size_t>(y) * w.size + x) * 4; }
    uint8_t* Out(int x, int y) { return w.Output() + (static_cast<size_t>(y) * w.size + x) * 4; }
    void Fill(uint8_t b, uint8_t g, uint8_t r, uint8_t a) {
        for (int i = 0; i < w.size * w.size; ++i) {
            uint8_t* p = w.Layer(0) + 4 * i;
            p[0] = b, p[1] = g, p[2] = r, p[3] = a;
        }
    }
    // Test parameters land in args.p[1] to p[4], so kernels read their first parameter from index
    // 1; the command must have a kernel, since KernelFor's result is called without a check.
    void Run(int command, std::array<int, 4> p = {}) {
        CommandArgs args;
        for (int i = 0; i < 4; ++i) args.p[i + 1] = p[i];
        args.name = name.c_str();
        KernelFor(command)(w, args);
    }
    // Moves the output into layer 0 so the next command reads it.
    void Advance() { std::memcpy(w.Layer(0), w.Output(), w.LayerBytes()); }
    std::array<int, 4> OutPixel(int x, int y) {
        const uint8_t* p = Out(x, y);
        return {p[0], p[1], p[2], p[3]};
    }
    // Slot name handed to the kernel; LoadTGA looks its image up under this name, and args keeps a
    // pointer into it.
    std::string name;
};

using Px = std::array<int, 4>;

int Cmd(const char* name) { return FindCommandByName(name); }

struct SimpleCase {
    const char* command;
    Px in;
    Px out;
};

class PixelCommand : public ::testing::TestWithParam<SimpleCase> {};

// Every pixel of a uniform 3 x 3 input must come out the same, so a kernel that skipped a pixel
// would leave the 0xA5 marker there.
TEST_P(PixelCommand, ChangesEveryPixel) {
    const SimpleCase& c = GetParam();
    Work w(3);
    w.Fill(c.in[0], c.in[1], c.in[2], c.in[3]);
    w.Run(Cmd(c.command));
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 3; ++x) EXPECT_EQ(w.OutPixel(x, y), c.out) << c.command;
}

// Worked from (10, 20, 30, 40): InvertAlfa gives 255 - 40 = 215, Invert gives 255 - 10 = 245 and
// likewise for green and red while keeping alpha, and CopyBlueToAlfa copies byte 0 into byte 3.
INSTANTIATE_TEST_SUITE_P(Colour, PixelCommand,
                         ::testing::Values(SimpleCase{"Clear", {10, 20, 30, 40}, {0, 0, 0, 0}},
                                           SimpleCase{"ClearRGB", {10, 20, 30, 40}, {0, 0, 0, 40}},
                                           SimpleCase{"CopyBlueToAlfa", {10, 20, 30, 40}, {10, 20, 30, 10}},
                                           SimpleCase{"CopyBlueToAlfa", {77, 77, 77, 0}, {77, 77, 77, 77}},
                                           SimpleCase{"ClearAlfa", {10, 20, 30, 40}, {10, 20, 30, 255}},
                                           SimpleCase{"InvertAlfa", {10, 20, 30, 40}, {10, 20, 30, 215}},
                                           SimpleCase{"Invert", {10, 20, 30, 40}, {245, 235, 225, 40}},
                                           SimpleCase{"Empty", {10, 20, 30, 40}, {10, 20, 30, 40}}));

TEST(Colour, ClearThenClearAlfaGivesOpaqueBlack) {
    Work w(4);
    w.Fill(1, 2, 3, 4);
    w.Run(Cmd("Clear"));
    w.Advance();
    w.Run(Cmd("ClearAlfa"));
    EXPECT_EQ(w.OutPixel(2, 3), (Px{0, 0, 0, 255}));
}

TEST(Colour, InvertAlfaTwiceRestoresTheAlpha) {
    Work w(4);
    // Alpha runs 0, 17, ..., 255 over the 16 pixels, and 255 - (255 - a) = a restores each one,
    // with the colour bytes left as they were.
    for (int i = 0; i < 16; ++i) w.In(i % 4, i / 4)[3] = static_cast<uint8_t>(i * 17);
    std::vector<uint8_t> before(w.w.Layer(0), w.w.Layer(0) + w.w.LayerBytes());
    w.Run(Cmd("InvertAlfa"));
    w.Advance();
    w.Run(Cmd("InvertAlfa"));
    EXPECT_EQ(std::memcmp(w.w.Output(), before.data(), before.size()), 0);
}

TEST(Colour, ScaleColor) {
    Work w(2);
    for (int i = 0; i < 4; ++i) {
        uint8_t* p = w.In(i % 2, i / 2);
        p[0] = static_cast<uint8_t>(i * 80), p[1] = static_cast<uint8_t>(255 - i * 60), p[2] = 200, p[3] = 9;
    }
    std::vector<uint8_t> before(w.w.Layer(0), w.w.Layer(0) + w.w.LayerBytes());
    w.Run(Cmd("ScaleColor"), {128, 128, 128});
    EXPECT_EQ(std::memcmp(w.w.Output(), before.data(), before.size()), 0);

    w.Fill(100, 200, 201, 7);
    w.Run(Cmd("ScaleColor"), {255, 0, 129});
    // blue 100*129/128 = 100; green 0; red 201*255/128 = 400 -> 255.
    EXPECT_EQ(w.OutPixel(1, 1), (Px{100, 0, 255, 7}));
    // Full factors 255/128 with truncation: blue 100 * 255 / 128 = 199, green 3 * 255 / 128 = 5,
    // red 127 * 255 / 128 = 253; alpha 7 is kept.
    w.Fill(100, 3, 127, 7);
    w.Run(Cmd("ScaleColor"), {255, 255, 255});
    EXPECT_EQ(w.OutPixel(0, 0), (Px{199, 5, 253, 7}));
}

TEST(Colour, SinColor) {
    Work w(2);
    w.Fill(13, 200, 255, 50);
    // Inputs 13, 200 and 255 all come out 128, the value that sin(0) * 127 + 128 gives.
    w.Run(Cmd("SinColor"), {255, 77, 1, 0});
    EXPECT_EQ(w.OutPixel(0, 1), (Px{128, 128, 128, 50}));

    // 128*128*32 = 2^19: sin(1)*127 + 128 = 234.87 -> 234. Red: 0 -> 128.
    w.Fill(128, 0, 0, 50);
    w.Run(Cmd("SinColor"), {255, 255, 128, 32});
    EXPECT_EQ(w.OutPixel(1, 0), (Px{234, 128, 128, 50}));

    // Every result lies in 1..255.
    Work all(16);
    for (int i = 0; i < 256; ++i) {
        uint8_t* p = all.In(i % 16, i / 16);
        p[0] = p[1] = p[2] = static_cast<uint8_t>(i);
    }
    all.Run(Cmd("SinColor"), {255, 200, 131, 255});
    for (int i = 0; i < 256; ++i)
        for (int c = 0; c < 3; ++c) EXPECT_GE(all.Out(i % 16, i / 16)[c], 1);
}

// The table rises and falls like a trapezoid: 0 up to 42, rising from 6 at 43 to 246 at 83, 255
// from 84 to 167, falling from 252 at 168 to 6 at 209, then 0 from 210.
TEST(Colour, AdjustColorHueTable) {
    const auto& h = AdjustColorHueTable();
    EXPECT_EQ(h[0], 0);
    EXPECT_EQ(h[41], 0);
    EXPECT_EQ(h[42], 0);
    EXPECT_EQ(h[43], 6);
    EXPECT_EQ(h[83], 246);
    EXPECT_EQ(h[84], 255);
    EXPECT_EQ(h[167], 255);
    EXPECT_EQ(h[168], 252);
    EXPECT_EQ(h[209], 6);
    EXPECT_EQ(h[210], 0);
    EXPECT_EQ(h[255], 0);
}

struct AdjustCase {
    Px in;
    std::array<int, 4> p;
    Px out;
};

class AdjustColor : public ::testing::TestWithParam<AdjustCase> {};

TEST_P(AdjustColor, Pixel) {
    const AdjustCase& c = GetParam();
    Work w(1);
    w.Fill(c.in[0], c.in[1], c.in[2], c.in[3]);
    w.Run(Cmd("AdjustColor"), c.p);
    EXPECT_EQ(w.OutPixel(0, 0), c.out);
}

// The three parameters are hue, brightness and contrast, with 128 neutral for each, and alpha
// passes through in every case; for example 100 * 255 / 252 = 101.19 truncates to 101, while 255 *
// 255 / 252 = 258 is limited to 255.
INSTANTIATE_TEST_SUITE_P(
    Colour, AdjustColor,
    ::testing::Values(
        // Defaults: each channel times 255/252, truncated and limited.
        AdjustCase{{252, 100, 255, 33}, {128, 128, 128}, {255, 101, 255, 33}},
        AdjustCase{{0, 1, 126, 0}, {128, 128, 128}, {0, 1, 127, 0}},
        // Hue 255: W1 = H[0] = 0, W2 = H[85] = 255, W3 = H[170] = 240.
        AdjustCase{{0, 0, 252, 1}, {255, 128, 128}, {255, 240, 0, 1}},
        AdjustCase{{252, 0, 0, 1}, {255, 128, 128}, {0, 255, 240, 1}},
        // Brightness 0 shifts everything below zero.
        AdjustCase{{255, 255, 255, 9}, {128, 0, 128}, {0, 0, 0, 9}},
        // Contrast 0 gives 0; contrast 64 halves the default result.
        AdjustCase{{200, 200, 200, 9}, {128, 128, 0}, {0, 0, 0, 9}},
        AdjustCase{{252, 126, 2, 9}, {128, 128, 64}, {127, 63, 1, 9}},
        // Brightness 255: +254 before the factor 2.
        AdjustCase{{0, 0, 0, 9}, {128, 255, 128}, {255, 255, 255, 9}},
        AdjustCase{{0, 0, 0, 9}, {128, 129, 32}, {1, 1, 1, 9}}));

// An 8 x 8 image copied into a 4 x 4 layer takes the first 64 bytes of the stream in order and
// ignores the image width, so layer pixel (3, 3) is stream pixel 15, bytes 60 to 63.
TEST(Colour, LoadTGAImportsThePixelStreamAsItStands) {
    Work w(4);
    EmbeddedImage img;
    img.width = 8;
    img.height = 8;
    for (int i = 0; i < 64 * 4; ++i) img.bgra.push_back(static_cast<uint8_t>(i));
    ImageRegistry reg;
    reg.images["notes"] = img;
    w.w.images = &reg;
    w.name = "notes";
    w.Run(Cmd("LoadTGA"));
    // The first 16 pixels of the stream: image row 0 spread over layer rows 0 and 1.
    EXPECT_EQ(std::memcmp(w.w.Output(), img.bgra.data(), 64), 0);
    EXPECT_EQ(w.OutPixel(0, 1), (Px{16, 17, 18, 19}));
    EXPECT_EQ(w.OutPixel(3, 3), (Px{60, 61, 62, 63}));
}

TEST(Colour, LoadTGAMissingOrShortImages) {
    Work w(4);
    ImageRegistry reg;
    EmbeddedImage small;
    small.width = small.height = 2;
    small.bgra.assign(16, 7);
    reg.images["small"] = small;

    w.name = "small";
    w.Run(Cmd("LoadTGA"));  // no registry attached: nothing happens
    EXPECT_EQ(w.OutPixel(0, 0), (Px{0xA5, 0xA5, 0xA5, 0xA5}));

    w.w.images = &reg;
    w.name = "absent";
    w.Run(Cmd("LoadTGA"));
    EXPECT_EQ(w.OutPixel(0, 0), (Px{0xA5, 0xA5, 0xA5, 0xA5}));

    w.name = "small";
    w.Run(Cmd("LoadTGA"));
    // The 2 x 2 image supplies only 16 bytes, which fill the first four pixels, row 0 of the 4 x 4
    // layer; (0, 1) keeps the marker.
    EXPECT_EQ(w.OutPixel(3, 0), (Px{7, 7, 7, 7}));
    EXPECT_EQ(w.OutPixel(0, 1), (Px{0xA5, 0xA5, 0xA5, 0xA5}));
}

}  // namespace

/*
 * Holds the fixed table of texture commands, each row a name, a parameter count, labels and
 * default values. Beside it sits a parallel table of kernels indexed by the same row number, so
 * the number a stage stores selects both its description and the function that draws it. Category
 * headers take rows of their own and have no kernel, and the sentinel row "end" sits after the
 * last kernel row. The look-ups below check the range before indexing either table. Inserting or
 * reordering a row shifts every stored command number and must be done in both tables and in the
 * animation range together.
 */
#include "texture/catalogue.h"

#include <cstring>

#include "texture/colour.h"
#include "texture/distortions.h"
#include "texture/filters.h"
#include "texture/generators.h"
#include "texture/stamps.h"

namespace {

using D = CommandDescriptor;

// Header rows carry no parameters; their labels stay null and their defaults zero.
constexpr D kHeader(const char* name) { return D{name, 0, {}, {}}; }

// The seven animation commands share one shape: seven parameters "1".."7" at 128.
constexpr D kAnimSeven(const char* name) {
    // Only rows 52..55 use this; the other three animation rows (56..58) take a single "stage"
    // parameter.
    return D{name, 7, {"1", "2", "3", "4", "5", "6", "7"}, {128, 128, 128, 128, 128, 128, 128}};
}

// Constant-initialised, so it is usable from other static initialisers.
constexpr std::array<CommandDescriptor, kCommandRows + 1> kCatalogue = {{
    kHeader("::Generators"),
    {"Cells", 4, {"alfa", "density", "brightness", "complexity"}, {166, 233, 166, 233}},
    {"Plasm", 4, {"freq x", "disp x", "freq y", "disp y"}, {255, 0, 255, 0}},
    {"ChessField", 2, {"cells by x", "cells by y"}, {128, 128}},
    {"Mandelbrot", 4, {"x", "zoom by x", "y", "zoom by y"}, {164, 22, 164, 13}},
    {"Julia", 2, {"p 1", "p 2"}, {183, 231}},
    {"List", 7, {"type (0-2)", "iterations", "p1", "p2", "p3", "p4", "p5"}, {0, 64, 64, 64, 64, 64, 64}},
    {"Clouds", 3, {"scale", "rnd-ofs", "layers"}, {32, 32, 32}},
    {"LGradient", 6, {"r1", "g1", "b1", "r2", "g2", "b2"}, {0, 0, 0, 255, 255, 255}},
    {"RenderScene", 2, {"scene-id", "cam-id"}, {0, 0}},
    kHeader("::Geometry"),
    {"Box", 7, {"x", "y", "width", "heith", "r", "g", "b"}, {0, 0, 32, 32, 128, 128, 128}},
    {"Circle", 6, {"x", "y", "rad", "r", "g", "b"}, {0, 0, 32, 128, 128, 128}},
    {"AddParticle", 7, {"x", "y", "r", "g", "b", "rad", "fade-out"}, {128, 128, 255, 255, 255, 128, 255}},
    {"AddSprite", 5, {"x", "y", "stage-num", "rad", "rotation"}, {128, 128, 1, 128, 128}},
    {"DrwTxt", 3, {"x", "y", "kerning"}, {0, 0, 14}},
    kHeader("::Filters"),
    {"SolidFill", 6, {"x", "y", "r", "g", "b", "color range"}, {126, 126, 255, 255, 255, 1}},
    {"AddNoise", 1, {"amp"}, {255}},
    {"AddStars", 2, {"count", "brightness"}, {255, 255}},
    {"SinDistort", 4, {"amp x", "freq x", "amp y", "freq y"}, {0, 0, 0, 0}},
    {"Twirl", 5, {"x", "y", "rotation", "force", "rad"}, {128, 128, 128, 192, 64}},
    {"Lenz", 4, {"x", "y", "force", "rad"}, {128, 128, 192, 64}},
    {"Blur", 2, {"blur", "add.brightness"}, {1, 0}},
    {"MotionBlur", 2, {"blur", "add.brightness"}, {1, 0}},
    {"RadialBlur", 2, {"iterations", "zoom"}, {1, 1}},
    {"Sharpen", 0, {}, {}},
    {"PShift", 4, {"r-shift", "g-shift", "b-shift", "saturnation"}, {0, 0, 0, 0}},
    {"RadialPShift", 4, {"r-shift", "g-shift", "b-shift", "saturnation"}, {0, 0, 0, 0}},
    {"Map2dPShift", 3, {"stage-num", "x-scale", "y-scale"}, {99, 128, 128}},
    {"Map2dPShift2", 5, {"stage-num", "amp1", "offset1", "amp2", "offset2"}, {99, 128, 128, 128, 128}},
    {"Median", 0, {}, {}},
    {"Dilate", 0, {}, {}},
    {"Erode", 0, {}, {}},
    {"Edge", 0, {}, {}},
    {"Emboss", 0, {}, {}},
    {"RotorZoom", 6, {"x", "y", "rotation", "zoom", "x-deform", "y-deform"}, {128, 128, 128, 64, 64, 64}},
    {"Roll", 3, {"x", "y", "flip"}, {0, 0, 0}},
    {"Tiling", 4, {"x", "y", "anglestep", "mixtype"}, {0, 0, 128, 1}},
    {"Mozaic", 1, {"order"}, {128}},
    {"Mixer", 5, {"source 1", "source 2", "brightness 1", "brightness 2", "type (0-5)"}, {99, 99, 128, 128, 0}},
    {"CrossFade", 2, {"crossfade zone", "direction (0-1)"}, {32, 0}},
    {"Clear", 0, {}, {}},
    {"ClearRGB", 0, {}, {}},
    {"CopyBlueToAlfa", 0, {}, {}},
    {"InvertAlfa", 0, {}, {}},
    {"ClearAlfa", 0, {}, {}},
    kHeader("::Color"),
    {"Invert", 0, {}, {}},
    {"ScaleColor", 3, {"r", "g", "b"}, {128, 128, 128}},
    {"AdjustColor", 3, {"hue", "brightness", "contrast"}, {128, 128, 128}},
    {"SinColor", 4, {"r", "g", "b", "all"}, {128, 128, 128, 128}},
    kAnimSeven("SetTxBase"),
    kAnimSeven("SetTxAmp"),
    kAnimSeven("SetTxSpd"),
    kAnimSeven("SetTxFz"),
    {"SinAnimP", 1, {"stage"}, {0}},
    {"AbsSinAnimP", 1, {"stage"}, {0}},
    {"CycleAnimP", 1, {"stage"}, {0}},
    {"LoadTGA", 0, {}, {}},
    {"Empty", 0, {}, {}},
    {"end", 0, {}, {}},
}};

// The animation commands act only while the full-build flag is 0, which never
// happens here, so their kernel leaves the output layer as it is.
void CmdAnimation(TextureWork&, const CommandArgs&) {}

// Entry k is the kernel of catalogue row k: nullptr at the header rows 0, 10, 16 and 47, and
// CmdAnimation for rows 52..58. There is no slot for the sentinel, so this table holds one entry
// fewer than the catalogue.
constexpr std::array<CommandKernel, kCommandRows> kKernels = {
    nullptr,         CmdCells,       CmdPlasm,        CmdChessField,     CmdMandelbrot, CmdJulia,
    CmdList,         CmdClouds,      CmdLGradient,    CmdRenderScene,    nullptr,       CmdBox,
    CmdCircle,       CmdAddParticle, CmdAddSprite,    CmdDrwTxt,         nullptr,       CmdSolidFill,
    CmdAddNoise,     CmdAddStars,    CmdSinDistort,   CmdTwirl,          CmdLenz,       CmdBlur,
    CmdMotionBlur,   CmdRadialBlur,  CmdSharpen,      CmdPShift,         CmdRadialPShift, CmdMap2dPShift,
    CmdMap2dPShift2, CmdMedian,      CmdDilate,       CmdErode,          CmdEdge,       CmdEmboss,
    CmdRotorZoom,    CmdRoll,        CmdTiling,       CmdMozaic,         CmdMixer,      CmdCrossFade,
    CmdClear,        CmdClearRGB,    CmdCopyBlueToAlfa, CmdInvertAlfa,   CmdClearAlfa,  nullptr,
    CmdInvert,       CmdScaleColor,  CmdAdjustColor,  CmdSinColor,       CmdAnimation,  CmdAnimation,
    CmdAnimation,    CmdAnimation,   CmdAnimation,    CmdAnimation,      CmdAnimation,  CmdLoadTGA,
    CmdEmpty,
};

}  // namespace

// Hands out the constant-initialised table itself, so the reference stays valid for the whole run.
const std::array<CommandDescriptor, kCommandRows + 1>& CommandCatalogue() { return kCatalogue; }

bool IsHeaderRow(int command) {
    // Headers are told apart by their leading ':', since no command name begins with one; the
    // range test keeps the sentinel and stray numbers from being read.
    return command >= 0 && command < kCommandRows && kCatalogue[command].name[0] == ':';
}

// The bounds are the row numbers of SetTxBase and CycleAnimP and must move if the catalogue is
// reordered.
bool IsAnimationCommand(int command) { return command >= 52 && command <= 58; }

CommandKernel KernelFor(int command) {
    // Out-of-range numbers, kUnknownCommand (62) and the sentinel (61) all give nullptr here, the
    // same as header rows.
    if (command < 0 || command >= kCommandRows) return nullptr;
    return kKernels[command];
}

int FindCommandByName(const char* name) {
    // A linear scan over rows 0..60: header names such as "::Filters" are found like commands,
    // while "end" is never compared and gives -1.
    for (int k = 0; k < kCommandRows; ++k)
        if (std::strcmp(kCatalogue[k].name, name) == 0) return k;
    return -1;
}

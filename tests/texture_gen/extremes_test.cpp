/*
 * Runs each content command with every parameter at 0, 1, 128 or 255 on 32- and 64-pixel work
 * areas and checks that the output keeps alpha 61. The List test has no assertions: it passes if
 * both extreme runs return.
 */
#include <gtest/gtest.h>

#include "texture/generators.h"
#include "texture/stamps.h"
#include "work_fixture.h"

// Every command at the ends of its parameter range stays inside the layers
// and leaves the alpha byte alone.
TEST(ContentCommands, ExtremeParametersKeepAlpha) {
    const CommandKernel kernels[] = {
        CmdCells, CmdPlasm, CmdChessField, CmdMandelbrot, CmdJulia, CmdList, CmdClouds, CmdLGradient, CmdRenderScene,
        CmdBox, CmdCircle, CmdAddParticle, CmdAddSprite, CmdDrwTxt, CmdSolidFill, CmdAddNoise, CmdAddStars};
    for (int size : {32, 64}) {
        for (int value : {0, 1, 128, 255}) {
            for (CommandKernel kernel : kernels) {
                // Two layers with the output at layer 1, so layer 0 is the layer below. Both get
                // alpha 61, so the check passes whether a command keeps the output's alpha or
                // copies the one below. The font is marked loaded and filled with 0xFF so DrwTxt
                // has ink to draw.
                WorkFixture f(size, 2, 1);
                f.font.loaded = true;
                f.font.bytes.fill(0xFF);
                f.FillLayer(0, 10, 200, 250, 61);
                f.FillLayer(1, 10, 200, 250, 61);
                kernel(f.work, Args({value, value, value, value, value, value, value}, "HELLO, WORLD! 0123456789 ?.zz"));
                for (int y = 0; y < size; ++y)
                    for (int x = 0; x < size; ++x) ASSERT_EQ(f.Out(x, y)[3], 61) << size << " " << value;
            }
        }
    }
}

TEST(List, DivergingMapsStayInside) {
    for (int type : {0, 1, 2}) {
        WorkFixture f(32);
        // Parameter 2 is 20 here, and the remaining five run at both ends of their range for each
        // of the three types.
        CmdList(f.work, Args({type, 20, 255, 255, 255, 255, 255}));
        CmdList(f.work, Args({type, 20, 0, 0, 0, 0, 0}));
    }
}

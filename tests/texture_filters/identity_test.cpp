// Parameter choices under which a command reproduces the layer below, and a
// sweep that runs every command at awkward sizes and extreme parameters.
#include <gtest/gtest.h>

#include <initializer_list>

#include "tests/texture_filters/work_fixture.h"
#include "texture/distortions.h"
#include "texture/filters.h"

namespace {

// A command and parameters under which its output layer equals the layer below. When
// alphaFromBelow is false, the alpha bytes are expected to hold 0x5A instead.
struct IdentityCase {
    const char* name;
    CommandKernel kernel;
    std::initializer_list<int> params;
    bool alphaFromBelow;  // false: the command leaves the output layer's alpha alone
    bool flatInput;       // colours flat (alpha still varies)
};

// For example, Lenz at force 128 gives a scale factor s = 1 + 0 = 1. CrossFade at zone 1 gives w =
// (32 * 1 / 256) / 2 = 0, so even N = 32 has no fade zone.
const IdentityCase kIdentityCases[] = {
    {"SinDistort zero amplitudes", CmdSinDistort, {0, 200, 0, 77}, false, false},
    {"Twirl zero radius", CmdTwirl, {128, 128, 200, 40, 0}, true, false},
    {"Lenz force 128", CmdLenz, {100, 150, 128, 255}, true, false},
    {"Roll flip 4", CmdRoll, {17, 99, 4}, true, false},
    {"Mozaic order 0", CmdMozaic, {0}, true, false},
    {"PShift no shift full saturation", CmdPShift, {0, 0, 0, 255}, false, false},
    {"RadialPShift no shift full saturation", CmdRadialPShift, {0, 0, 0, 255}, false, false},
    {"Blur 0 passes", CmdBlur, {0, 77}, true, false},
    {"MotionBlur 0 passes", CmdMotionBlur, {0, 77}, true, false},
    {"RadialBlur 0 iterations", CmdRadialBlur, {0, 200}, true, false},
    {"RadialBlur on flat", CmdRadialBlur, {3, 255}, true, true},
    {"RadialBlur on flat toward centre", CmdRadialBlur, {3, 100}, true, true},
    {"CrossFade zone below 2", CmdCrossFade, {1, 0}, true, false},
    {"CrossFade other direction", CmdCrossFade, {255, 2}, true, false},
    {"Sharpen on flat", CmdSharpen, {}, true, true},
    {"Median on flat", CmdMedian, {}, true, true},
    {"Dilate on flat", CmdDilate, {}, true, true},
    {"Erode on flat", CmdErode, {}, true, true},
};

// Each case runs at N = 1, 2, 3 and 32, over two layers, so the output is layer 2 and the layer
// below is layer 1.
TEST(TextureIdentity, CommandsThatReproduceTheLayerBelow) {
    for (const IdentityCase& c : kIdentityCases) {
        for (int n : {1, 2, 3, 32}) {
            SCOPED_TRACE(testing::Message() << c.name << " at N = " << n);
            TextureWork work = MakeWork(n, 2);
            // Flattens only the colour bytes of the layer below; rank and sharpen filters
            // reproduce just a flat image.
            if (c.flatInput) FillColour(work, 1, 140);
            // The snapshot is taken before the kernel runs, and every output byte is then compared
            // against it.
            const std::vector<uint8_t> below(work.Below(), work.Below() + work.LayerBytes());
            c.kernel(work, Args(c.params));
            const uint8_t* out = work.Output();
            for (size_t i = 0; i < below.size(); ++i) {
                const bool alpha = i % 4 == 3;
                const int expected = alpha && !c.alphaFromBelow ? 0x5A : below[i];
                ASSERT_EQ(out[i], expected) << "byte " << i;
            }
        }
    }
}

// Runs every kernel at sizes down to 1 and at odd sizes, with parameters below 0, at the extremes
// and above 255. No result is checked; the test passes as long as every call returns.
TEST(TextureIdentity, EveryCommandStaysInsideTheLayersAtAnySize) {
    const CommandKernel kernels[] = {CmdSinDistort, CmdTwirl,       CmdLenz,      CmdRotorZoom,    CmdRoll,
                                     CmdTiling,     CmdMozaic,      CmdPShift,    CmdRadialPShift, CmdMap2dPShift,
                                     CmdMap2dPShift2, CmdBlur,      CmdMotionBlur, CmdRadialBlur,  CmdSharpen,
                                     CmdMedian,     CmdDilate,      CmdErode,     CmdEdge,         CmdEmboss,
                                     CmdMixer,      CmdCrossFade};
    for (int n : {1, 2, 3, 5, 16}) {
        for (int value : {-7, 0, 1, 3, 128, 255, 1000}) {
            for (CommandKernel kernel : kernels) {
                TextureWork work = MakeWork(n, 1);
                CommandArgs args = Args({value, value, value, value, value, value, value});
                args.p[1] = args.p[2] = 0;  // source stages as the interpreter leaves them at stage 1
                kernel(work, args);
                // At 255, a second call runs with zero sources and the remaining parameters at
                // 255, over the output the first call left.
                if (value == 255) kernel(work, Args({0, 0, 255, 255, 255, 255, 255}));
            }
        }
    }
    // Records a pass explicitly, since the test makes no other assertion.
    SUCCEED();
}

// The work area is made with no layer below. Comparing the whole layers vector requires that all
// three kernels leave every byte unchanged.
TEST(TextureIdentity, CommandsIgnoreAWorkAreaWithoutALayerBelow) {
    TextureWork work = MakeWork(4, 0, 1);
    const std::vector<uint8_t> before = work.layers;
    CmdBlur(work, Args({3, 0}));
    CmdRotorZoom(work, Args({128, 128, 128, 64, 64, 64}));
    CmdMixer(work, Args({0, 0, 128, 128, 0}));
    EXPECT_EQ(work.layers, before);
}

}  // namespace

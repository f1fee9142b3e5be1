// Every shipped scene drawn offscreen the way msc render draws it: the pack is
// read and its textures built once, then each scene is drawn at two times; every
// picture has detail and the track scenes move.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <iterator>
#include <string>
#include <vector>

#include "assets/content/layout.h"
#include "content/pack_loader.h"
#include "render/frame.h"
#include "tools/msc_device.h"
#include "tools/msc_pack.h"

namespace {

const std::string kBinDir = BIN_DIR;

// The picture's detail: whether it has more than one colour, the share of it
// covered by its most common (coarse) colour and its luminance contrast (the
// standard deviation of the luma, 0..255).
struct PictureStats {
    bool varied = false;
    double largestShare = 1;
    double contrast = 0;
};

PictureStats Measure(const std::vector<uint32_t>& argb) {
    PictureStats stats;
    // Coarse histogram (5 bits per channel) so that dithering does not count as detail.
    std::vector<int> histogram(32 * 32 * 32, 0);
    double sum = 0, squares = 0;
    const uint32_t rgbMask = 0xFFFFFF;
    for (uint32_t word : argb) {
        const int r = (word >> 16) & 255, g = (word >> 8) & 255, b = word & 255;
        ++histogram[(r >> 3) * 1024 + (g >> 3) * 32 + (b >> 3)];
        if ((word & rgbMask) != (argb[0] & rgbMask)) stats.varied = true;
        const double luma = 0.299 * r + 0.587 * g + 0.114 * b;
        sum += luma;
        squares += luma * luma;
    }
    const size_t count = argb.size();
    if (count) stats.contrast = std::sqrt(std::max(squares / count - (sum / count) * (sum / count), 0.0));
    int largest = 0;
    for (int h : histogram) largest = std::max(largest, h);
    stats.largestShare = count ? static_cast<double>(largest) / count : 1;
    return stats;
}

std::vector<int> ShippedScenes() {
    std::vector<int> scenes(std::begin(kTrackScenes), std::end(kTrackScenes));
    scenes.push_back(kPlaylistScene);
    scenes.push_back(kPlayerScene);
    return scenes;
}

}  // namespace

// Each scene at two times: both pictures have detail, and the track scenes move.
TEST(ContentScenes, EveryShippedSceneRendersAMovingPicture) {
    ToolPack pack;
    EngineState& engine = *pack.engine;
    ToolDevice tool;
    std::string error;
    ASSERT_TRUE(AttachOffscreenDevice(engine, tool, error)) << error;
    ASSERT_TRUE(OpenPackForTool(kBinDir + "/data.msc", "", pack, error)) << error;
    BuildPackTextures(engine, PackLoadHooks{});
    ASSERT_TRUE(tool.device->SetTargetSize(640, 480));
    for (int scene : ShippedScenes()) {
        std::vector<std::vector<uint32_t>> pictures;
        for (int timeMs : {1000, 9000}) {
            *tool.tick = static_cast<uint32_t>(timeMs);
            engine.scenes.currentScene = static_cast<uint8_t>(scene);
            engine.cameras.currentCamera = engine.cameras.slots[scene];
            RenderFrame(*tool.device, engine, tool.hooks);
            std::vector<uint32_t> picture;
            tool.device->ReadRenderTarget(picture);
            ASSERT_EQ(picture.size(), 640u * 480u) << "scene " << scene;
            const PictureStats stats = Measure(picture);
            EXPECT_TRUE(stats.varied) << "scene " << scene << " at " << timeMs << " ms is one flat colour";
            // No single colour may take most of the view (an empty sky or the bare clear colour).
            EXPECT_LT(stats.largestShare, 0.5) << "scene " << scene << " at " << timeMs << " ms";
            // Nor may it be washed out or murky: light and dark both have a place in it.
            EXPECT_GT(stats.contrast, 20) << "scene " << scene << " at " << timeMs << " ms";
            for (uint32_t& word : picture) word &= 0xFFFFFF;  // the back buffer's alpha is not part of the picture
            pictures.push_back(std::move(picture));
        }
        if (scene != kPlaylistScene) {
            EXPECT_NE(pictures[0], pictures[1]) << "scene " << scene << " is still";
        }
    }
}

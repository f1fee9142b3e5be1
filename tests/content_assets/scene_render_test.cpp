// Every shipped scene rendered offscreen through the content tool: the render
// succeeds and the picture is not one flat colour.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <iterator>
#include <string>
#include <vector>

#define STB_IMAGE_IMPLEMENTATION
#include <stb/stb_image.h>

#include "assets/content/layout.h"
#include "tests/temp_directory.h"

namespace {

const std::string kBinDir = BIN_DIR;

// Renders `scene` at `timeMs` into `out`; returns the tool's exit status.
int RenderScene(int scene, int timeMs, const std::string& out) {
    const std::string command = "cd '" + kBinDir + "' && SDL_VIDEODRIVER=offscreen ./msc render data.msc --scene " +
                                std::to_string(scene) + " --time " + std::to_string(timeMs) + " -o '" + out +
                                "' > /dev/null 2>&1";
    return std::system(command.c_str());
}

// The picture's size, whether it has more than one colour, the share of it
// covered by its most common (coarse) colour, its luminance contrast (the
// standard deviation of the luma, 0..255) and its RGB pixels.
struct PictureStats {
    int width = 0, height = 0;
    bool varied = false;
    double largestShare = 1;
    double contrast = 0;
    std::vector<unsigned char> pixels;
};

PictureStats Measure(const std::string& path) {
    PictureStats stats;
    int channels = 0;
    unsigned char* pixels = stbi_load(path.c_str(), &stats.width, &stats.height, &channels, 3);
    if (!pixels) return stats;
    const size_t count = static_cast<size_t>(stats.width) * stats.height;
    // Coarse histogram (5 bits per channel) so that dithering does not count as detail.
    std::vector<int> histogram(32 * 32 * 32, 0);
    double sum = 0, squares = 0;
    for (size_t i = 0; i < count; ++i) {
        const unsigned char* p = pixels + 3 * i;
        ++histogram[(p[0] >> 3) * 1024 + (p[1] >> 3) * 32 + (p[2] >> 3)];
        if (p[0] != pixels[0] || p[1] != pixels[1] || p[2] != pixels[2]) stats.varied = true;
        const double luma = 0.299 * p[0] + 0.587 * p[1] + 0.114 * p[2];
        sum += luma;
        squares += luma * luma;
    }
    if (count) stats.contrast = std::sqrt(std::max(squares / count - (sum / count) * (sum / count), 0.0));
    int largest = 0;
    for (int h : histogram) largest = std::max(largest, h);
    stats.largestShare = count ? static_cast<double>(largest) / count : 1;
    stats.pixels.assign(pixels, pixels + 3 * count);
    stbi_image_free(pixels);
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
    const TempDirectory temp("content_scenes");
    const std::string dir = temp.Slash();
    for (int scene : ShippedScenes()) {
        std::vector<std::vector<unsigned char>> pictures;
        for (int timeMs : {1000, 9000}) {
            const std::string out = dir + "content_scene_" + std::to_string(scene) + ".png";
            std::remove(out.c_str());
            ASSERT_EQ(RenderScene(scene, timeMs, out), 0) << "scene " << scene << " at " << timeMs << " ms";
            const PictureStats stats = Measure(out);
            ASSERT_EQ(stats.width, 640) << "scene " << scene;
            ASSERT_EQ(stats.height, 480) << "scene " << scene;
            EXPECT_TRUE(stats.varied) << "scene " << scene << " at " << timeMs << " ms is one flat colour";
            // No single colour may take most of the view (an empty sky or the bare clear colour).
            EXPECT_LT(stats.largestShare, 0.5) << "scene " << scene << " at " << timeMs << " ms";
            // Nor may it be washed out or murky: light and dark both have a place in it.
            EXPECT_GT(stats.contrast, 20) << "scene " << scene << " at " << timeMs << " ms";
            pictures.push_back(stats.pixels);
            std::remove(out.c_str());
        }
        if (scene != kPlaylistScene) {
            EXPECT_NE(pictures[0], pictures[1]) << "scene " << scene << " is still";
        }
    }
}

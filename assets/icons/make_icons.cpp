// Draws the program's icon at every size the desktop asks for, the scalable SVG,
// and one picture of all sizes side by side (for reviewing the mark).
//   make-icons OUT_DIR      writes OUT_DIR/tessaravine-SIZE.png, tessaravine.svg, icons-side-by-side.png
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb/stb_image_write.h>

#include "app/window_icon.h"

namespace {

constexpr int kSizes[] = {16, 24, 32, 48, 64, 128, 256};

// Every size at its real pixel size on a mid-grey strip, 8 px apart, bottoms aligned.
bool WriteSideBySide(const std::string& path) {
    constexpr int kGap = 8;
    int width = kGap, height = 256 + 2 * kGap;
    for (int size : kSizes) width += size + kGap;
    std::vector<uint8_t> strip(static_cast<size_t>(width) * height * 3, 128);
    int left = kGap;
    for (int size : kSizes) {
        const std::vector<uint8_t> icon = DrawIcon(size);
        const int top = height - kGap - size;
        for (int y = 0; y < size; ++y)
            for (int x = 0; x < size; ++x) {
                const uint8_t* p = &icon[(static_cast<size_t>(y) * size + x) * 4];
                uint8_t* out = &strip[(static_cast<size_t>(top + y) * width + left + x) * 3];
                for (int c = 0; c < 3; ++c) out[c] = static_cast<uint8_t>((p[c] * p[3] + out[c] * (255 - p[3])) / 255);
            }
        left += size + kGap;
    }
    return stbi_write_png(path.c_str(), width, height, 3, strip.data(), width * 3) != 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: make-icons OUT_DIR\n");
        return 2;
    }
    const std::string out = argv[1];
    for (int size : kSizes) {
        const std::string path = out + "/tessaravine-" + std::to_string(size) + ".png";
        if (!stbi_write_png(path.c_str(), size, size, 4, DrawIcon(size).data(), size * 4)) {
            std::fprintf(stderr, "make-icons: cannot write %s\n", path.c_str());
            return 1;
        }
    }
    const std::string svg = out + "/tessaravine.svg";
    std::ofstream(svg, std::ios::binary) << IconSvg();
    if (!std::ifstream(svg) || !WriteSideBySide(out + "/icons-side-by-side.png")) {
        std::fprintf(stderr, "make-icons: cannot write into %s\n", out.c_str());
        return 1;
    }
    return 0;
}

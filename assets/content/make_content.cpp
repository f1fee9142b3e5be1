// Writes the default content next to the player: data.msc, micra.wbmp, rf.tmp,
// winpos1.mwp, and the blob of embedded images that the player links.
//   make-content OUTPUT_DIRECTORY IMAGE_BLOB_PATH
#include <cstdio>
#include <cstring>
#include <exception>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "assets/content/default_content.h"
#include "assets/content/images.h"
#include "content/pack_writer.h"

namespace {

bool WriteFile(const std::filesystem::path& path, const void* data, size_t size) {
    std::filesystem::create_directories(path.parent_path());
    // Written beside the target and renamed, so a failed run never leaves half a file.
    const std::filesystem::path temporary = path.string() + ".part";
    std::ofstream out(temporary, std::ios::binary);
    out.write(static_cast<const char*>(data), static_cast<std::streamsize>(size));
    out.close();
    if (!out) {
        std::fprintf(stderr, "make-content: cannot write %s\n", temporary.c_str());
        return false;
    }
    std::filesystem::rename(temporary, path);
    return true;
}

// Slot 1 holds "data.msc" (the player puts its own directory in front at start-up).
std::vector<uint8_t> RecentFilesRecord() {
    std::vector<uint8_t> record(401, 0);
    std::memcpy(record.data(), "data.msc", 8);
    record[400] = '1';
    return record;
}

// Twelve rectangles (left, top, right, bottom), two reserved fields and two flags.
std::vector<uint8_t> WindowScheme() {
    std::vector<uint8_t> scheme(224, 0);
    const int rects[2][4] = {{0, 0, 512, 512}, {520, 0, 820, 420}};
    for (int r = 0; r < 2; ++r)
        for (int k = 0; k < 4; ++k)
            for (int b = 0; b < 4; ++b) scheme[r * 16 + k * 4 + b] = static_cast<uint8_t>(rects[r][k] >> (8 * b));
    return scheme;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: make-content OUTPUT_DIRECTORY IMAGE_BLOB_PATH\n");
        return 2;
    }
    const std::filesystem::path dir = argv[1];
    try {
        EngineState engine;
        BuildDefaultContent(engine);
        std::string pack, error;
        if (!WritePack(engine, PackWriteOptions{}, pack, error)) {
            std::fprintf(stderr, "make-content: data.msc: %s\n", error.c_str());
            return 1;
        }
        const std::vector<uint8_t> font = MakeFontFile();
        const std::vector<uint8_t> recent = RecentFilesRecord();
        const std::vector<uint8_t> scheme = WindowScheme();
        const std::vector<uint8_t> blob = MakeImageBlob(MakeEmbeddedImages());
        const bool ok = WriteFile(dir / "data.msc", pack.data(), pack.size()) &&
                        WriteFile(dir / "micra.wbmp", font.data(), font.size()) &&
                        WriteFile(dir / "rf.tmp", recent.data(), recent.size()) &&
                        WriteFile(dir / "winpos1.mwp", scheme.data(), scheme.size()) &&
                        WriteFile(argv[2], blob.data(), blob.size());
        return ok ? 0 : 1;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "make-content: %s\n", e.what());
        return 1;
    }
}

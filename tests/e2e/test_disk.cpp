// Writes a disk's folder of modules that are not ours: an IT module, an MO3 module
// and a ProTracker MOD (two patterns each, about 15 s), and its manifest.
//   e2e-test-disk DIR
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "test_modules.h"

namespace {

// Returns the stream's state after the write, so a file that could not be opened or written gives
// false. An existing file of that name is truncated first.
bool Write(const std::filesystem::path& path, const std::vector<uint8_t>& bytes) {
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    return static_cast<bool>(out);
}

// Each module line names a file that main writes, relative to DIR. That includes the space in
// "first light.it" and the tunes subfolder, so a renamed file here must also be renamed in main.
constexpr const char* kManifest =
    "# Three small modules made by the tests, in three formats.\n"
    "disk MOTHS AND LAMPS\n"
    "artist THE TEST BENCH\n"
    "\n"
    "track FIRST LIGHT\n"
    "module tunes/first light.it\n"
    "scene glass\n"
    "words A SINE THAT\n"
    "words CLIMBS AND FALLS.\n"
    "\n"
    "track MOTH AND LAMP\n"
    "module moth.mo3\n"
    "scene 5\n"
    "words THREE HARMONICS,\n"
    "words PACKED SMALL.\n"
    "\n"
    "track THIRD RAIL\n"
    "module rail.mod\n"
    "scene wires\n"
    "words FOUR CHANNELS\n"
    "words OF PROTRACKER!\n";

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: e2e-test-disk DIR\n");
        return 2;
    }
    const std::filesystem::path dir = argv[1];
    // This also creates DIR itself if it is missing. Because no error_code is passed, a failure
    // throws instead of returning.
    std::filesystem::create_directories(dir / "tunes");
    // The && chain stops at the first failed write, so the modules after it are not written at
    // all.
    const bool ok = Write(dir / "tunes" / "first light.it", test_modules::ItFile("first light", 2)) &&
                    Write(dir / "moth.mo3", test_modules::Mo3File("moth", 2)) &&
                    Write(dir / "rail.mod", test_modules::ModFile("rail", 2));
    // The manifest is written even when a module failed, and its own result is not checked, so the
    // exit code reflects only the three modules.
    std::ofstream(dir / "disk.txt") << kManifest;
    if (!ok) std::fprintf(stderr, "e2e-test-disk: cannot write into %s\n", argv[1]);
    return ok ? 0 : 1;
}

// msc texture PACK --all: builds every texture slot of a pack as the player's
// start-up does (on every core unless --threads says otherwise, "RenderScene"
// through an offscreen device), and writes each type 0 slot's image to DIR when
// -o DIR is given. With --time it builds the pack twice, on one thread with the
// scalar kernels and on the threads with the fast kernels, prints both times
// and their ratio, and checks that every slot came out the same.
#include <algorithm>
#include <chrono>
#include <ctime>
#include <cstdio>
#include <filesystem>

#include "content/pack_loader.h"
#include "content/texture_build.h"
#include "tools/msc.h"
#include "tools/msc_check.h"
#include "tools/msc_device.h"
#include "tools/msc_pack.h"

namespace {

struct PackBuild {
    double seconds = 0;
    double cpuSeconds = 0;  // of every thread of the process, for telling a busy machine apart
    int slotsBuilt = 0;
    int slotsFailed = 0;  // slots whose program the build refused (each said on stderr)
    std::vector<std::vector<uint8_t>> images;  // per slot: the level-0 image
    std::vector<bool> built;                   // per slot: it has a program
};

int Fail(const std::string& message) {
    std::fprintf(stderr, "msc texture: %s\n", message.c_str());
    return 1;
}

bool BuildPack(const PackAllOptions& o, int threads, bool fastKernels, PackBuild& build, std::string& error) {
    ToolPack pack;
    ToolDevice tool;
    std::string deviceError;
    if (!AttachOffscreenDevice(*pack.engine, tool, deviceError))
        std::fprintf(stderr, "msc texture: no offscreen OpenGL device (%s); \"RenderScene\" draws nothing\n",
                     deviceError.c_str());
    if (!OpenPackForTool(o.pack, o.font, pack, error)) return false;
    TextureState& textures = pack.engine->textures;
    textures.work.fastKernels = fastKernels;
    PackLoadHooks hooks;
    hooks.buildThreads = threads;
    build.slotsFailed = 0;
    hooks.warning = [&o, &build](const std::string& w) {
        std::fprintf(stderr, "msc texture: %s: %s\n", o.pack.c_str(), w.c_str());
        ++build.slotsFailed;
    };
    const auto start = std::chrono::steady_clock::now();
    const std::clock_t cpuStart = std::clock();
    BuildPackTextures(*pack.engine, hooks);
    build.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    build.cpuSeconds = static_cast<double>(std::clock() - cpuStart) / CLOCKS_PER_SEC;
    build.images.clear();
    build.built.clear();
    for (int t = 0; t < kPackTextures; ++t) {
        build.images.push_back(std::move(textures.slots[t].pixels));
        build.built.push_back(textures.slots[t].programLength > 1);
    }
    build.slotsBuilt = static_cast<int>(std::count(build.built.begin(), build.built.end(), true));
    return true;
}

bool WriteImages(const std::string& dir, const PackBuild& build, std::string& error) {
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
    if (ec) {
        error = "cannot create directory " + dir + ": " + ec.message();
        return false;
    }
    for (int t = 0; t < kPackTextures; ++t) {
        const std::vector<uint8_t>& image = build.images[t];
        if (!build.built[t]) continue;
        int n = 0;
        while (static_cast<size_t>(n + 1) * (n + 1) * 4 <= image.size()) ++n;
        if (image.empty() || static_cast<size_t>(n) * n * 4 != image.size()) continue;
        char name[32];
        std::snprintf(name, sizeof name, "slot%03d.png", t);
        if (!WritePngFromBgra((std::filesystem::path(dir) / name).string(), n, n, image.data(), error)) return false;
    }
    return true;
}

// A slot that failed fails the run: its image is missing or stale, and a
// comparison of two builds that fail alike would otherwise pass.
int FailedSlots(const PackAllOptions& o, const PackBuild& build) {
    if (build.slotsFailed == 0) return 0;
    return Fail(o.pack + ": " + std::to_string(build.slotsFailed) + " of " + std::to_string(build.slotsBuilt) +
                " texture slots failed (above)");
}

int FirstDifferentSlot(const PackBuild& a, const PackBuild& b) {
    for (int t = 0; t < kPackTextures; ++t)
        if (a.images[t] != b.images[t]) return t;
    return -1;
}

}  // namespace

int MscTexturePackAll(const PackAllOptions& o) {
    std::string error;
    ReportFindingsBeforeWork("msc texture", o.pack, o.font);
    const int threads = TextureBuildThreads(o.threads);
    if (!o.time) {
        PackBuild build;
        if (!BuildPack(o, threads, !o.scalar, build, error)) return Fail(error);
        if (!o.outputDir.empty() && !WriteImages(o.outputDir, build, error)) return Fail(error);
        std::printf("%s: %d texture slots built in %.3f s on %d thread%s, %s kernels\n", o.pack.c_str(),
                    build.slotsBuilt, build.seconds, threads, threads == 1 ? "" : "s", o.scalar ? "scalar" : "fast");
        return FailedSlots(o, build);
    }
    PackBuild reference, fast;
    if (!BuildPack(o, 1, false, reference, error)) return Fail(error);
    if (!BuildPack(o, threads, true, fast, error)) return Fail(error);
    if (!o.outputDir.empty() && !WriteImages(o.outputDir, fast, error)) return Fail(error);
    std::printf("%s: %d texture slots\n", o.pack.c_str(), fast.slotsBuilt);
    std::printf("  1 thread, scalar kernels: %.3f s (processor time %.3f s)\n", reference.seconds,
                reference.cpuSeconds);
    std::printf("  %d thread%s, fast kernels: %.3f s (processor time %.3f s)\n", threads, threads == 1 ? "" : "s",
                fast.seconds, fast.cpuSeconds);
    std::printf("  ratio: %.2fx\n", fast.seconds > 0 ? reference.seconds / fast.seconds : 0.0);
    const int differs = FirstDifferentSlot(reference, fast);
    if (differs >= 0) return Fail(o.pack + ": texture slot " + std::to_string(differs) + " differs between the two builds");
    std::printf("  every slot identical\n");
    if (const int failed = FailedSlots(o, reference)) return failed;
    return FailedSlots(o, fast);
}

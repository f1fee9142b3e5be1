// "msc music analyse": what the rendered audio of a module sounds like, and how far apart
// the modules of a directory are from each other.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "assets/music/audio_analysis.h"
#include "platform/audio/module_render.h"
#include "tools/msc_music.h"

namespace {

int AnalyseUsage() {
    std::fprintf(stderr, "usage: msc music analyse <module> | msc music analyse --compare <directory>\n");
    return 2;
}

bool Analyse(const std::string& path, music::AudioFeatures& features) {
    RenderOptions options;  // as the player plays it: with the reverb
    RenderedAudio audio = RenderModuleToBuffer(path, options);
    if (!audio.ok) {
        std::fprintf(stderr, "msc music: %s: cannot load the module\n", path.c_str());
        return false;
    }
    features = music::AnalyseAudio(audio.samples, audio.sampleRate);
    return true;
}

void PrintFeatures(const std::string& path, const music::AudioFeatures& f) {
    std::printf("%s\n", path.c_str());
    std::printf("  duration        %.1f s\n", f.seconds);
    std::printf("  tempo           %.1f BPM\n", f.tempoBpm);
    std::printf("  loudness        %.1f dB RMS, per second %.1f .. %.1f dB (range %.1f dB)\n", f.loudnessDb,
                f.loudnessLowDb, f.loudnessHighDb, f.loudnessHighDb - f.loudnessLowDb);
    std::printf("  centroid        mean %.0f Hz, per second %.0f .. %.0f Hz\n", f.centroidMeanHz, f.centroidLowHz,
                f.centroidHighHz);
    std::printf("  onsets          %.2f per second\n", f.onsetsPerSecond);
    std::printf("  changes at     ");
    if (f.boundaries.empty()) std::printf(" (none)");
    for (const music::SoundBoundary& b : f.boundaries) std::printf(" %.0f s (%.1f)", b.seconds, b.strength);
    std::printf("\n");
}

int Compare(const std::string& dir) {
    std::vector<std::filesystem::path> files;
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(dir, ec))
        if (entry.path().extension() == ".it" || entry.path().extension() == ".mo3") files.push_back(entry.path());
    if (ec) {
        std::fprintf(stderr, "msc music: %s: cannot read the directory (%s)\n", dir.c_str(), ec.message().c_str());
        return 1;
    }
    if (files.size() < 2) {
        std::fprintf(stderr, "msc music: %s: fewer than two modules to compare\n", dir.c_str());
        return 1;
    }
    std::sort(files.begin(), files.end());
    std::vector<music::AudioFeatures> features(files.size());
    for (size_t i = 0; i < files.size(); ++i) {
        if (!Analyse(files[i].string(), features[i])) return 1;
        const music::AudioFeatures& f = features[i];
        std::printf("%2zu %-20s %5.1f s %5.1f BPM  %5.1f dB (range %4.1f)  centroid %5.0f Hz  onsets %4.2f/s  changes %zu\n",
                    i + 1, files[i].stem().string().c_str(), f.seconds, f.tempoBpm, f.loudnessDb, f.loudnessHighDb - f.loudnessLowDb,
                    f.centroidMeanHz, f.onsetsPerSecond, f.boundaries.size());
    }
    std::printf("\n   ");
    for (size_t j = 0; j < files.size(); ++j) std::printf(" %5zu", j + 1);
    std::printf("\n");
    std::vector<double> pairs;
    for (size_t i = 0; i < files.size(); ++i) {
        std::printf("%2zu ", i + 1);
        for (size_t j = 0; j < files.size(); ++j) {
            double d = music::FeatureDistance(features[i], features[j]);
            std::printf(" %5.2f", d);
            if (j > i) pairs.push_back(d);
        }
        std::printf("\n");
    }
    std::sort(pairs.begin(), pairs.end());
    double median = pairs.size() % 2 ? pairs[pairs.size() / 2]
                                     : 0.5 * (pairs[pairs.size() / 2 - 1] + pairs[pairs.size() / 2]);
    std::printf("\nsmallest distance %.2f, median %.2f over %zu pairs\n", pairs.front(), median, pairs.size());
    return 0;
}

}  // namespace

int MscMusicAnalyse(int argc, char** argv) {
    if (argc == 2 && std::string(argv[0]) == "--compare") return Compare(argv[1]);
    if (argc != 1 || argv[0][0] == '-') return AnalyseUsage();
    music::AudioFeatures f;
    if (!Analyse(argv[0], f)) return 1;
    PrintFeatures(argv[0], f);
    return 0;
}

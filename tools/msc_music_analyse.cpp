// "msc music analyse": what the rendered audio of a module sounds like, and how far apart
// the modules of a directory are from each other.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "assets/music/audio_analysis.h"
#include "assets/music/harmony_analysis.h"
#include "platform/audio/module_render.h"
#include "tools/msc_music.h"

namespace {

// Exit code 2 for any command line MscMusicAnalyse cannot use.
int AnalyseUsage() {
    std::fprintf(stderr, "usage: msc music analyse <module> | msc music analyse --compare <directory>\n");
    return 2;
}

// Renders the module twice: with the reverb for every feature, then dry only to set sideShare.
// Either render failing prints the path and returns false, and a failed dry render leaves features
// already filled from the first.
bool Analyse(const std::string& path, music::AudioFeatures& features) {
    RenderOptions options;  // as the player plays it: with the reverb
    RenderedAudio audio = RenderModuleToBuffer(path, options);
    if (!audio.ok) {
        std::fprintf(stderr, "msc music: %s: cannot load the module\n", path.c_str());
        return false;
    }
    features = music::AnalyseAudio(audio.samples, audio.sampleRate);
    // The side share of the parts themselves: the reverb spreads even a mono mix.
    options.reverb = false;
    RenderedAudio dry = RenderModuleToBuffer(path, options);
    if (!dry.ok) {
        std::fprintf(stderr, "msc music: %s: cannot load the module\n", path.c_str());
        return false;
    }
    // sideShare comes only from the dry render, replacing whatever AnalyseAudio left in it.
    features.sideShare = music::SideShare(dry.samples);
    return true;
}

// One block of indented lines per module; the per-8-second key clarity values share one line, and
// an empty boundary list prints "(none)".
void PrintFeatures(const std::string& path, const music::AudioFeatures& f) {
    std::printf("%s\n", path.c_str());
    std::printf("  duration        %.1f s\n", f.seconds);
    std::printf("  tempo           %.1f BPM\n", f.tempoBpm);
    // The range is derived here: a per-second loudness of -22.0 .. -14.5 dB prints a range of 7.5
    // dB.
    std::printf("  loudness        %.1f dB RMS, per second %.1f .. %.1f dB (range %.1f dB)\n", f.loudnessDb,
                f.loudnessLowDb, f.loudnessHighDb, f.loudnessHighDb - f.loudnessLowDb);
    std::printf("  centroid        mean %.0f Hz, per second %.0f .. %.0f Hz\n", f.centroidMeanHz, f.centroidLowHz,
                f.centroidHighHz);
    std::printf("  onsets          %.2f per second\n", f.onsetsPerSecond);
    std::printf("  loudness step   %.2f dB from one second to the next\n", f.loudnessStepDb);
    std::printf("  stereo          side share %.3f (without the reverb)\n", f.sideShare);
    std::printf("  above 6 kHz     %.2f %% of the energy\n", 100.0 * f.highShare);
    std::printf("  key clarity     mean %.2f, spread %.3f, outside the key %.1f %%; per 8 s:", f.keyClarityMean,
                f.keyClaritySpread, 100.0 * f.chromaticShare);
    for (double k : f.keyClarity) std::printf(" %.2f", k);
    std::printf("\n");
    std::printf("  chord loop      %.1f s, repeated by %.0f %% of the track\n", f.loopSeconds,
                100.0 * f.loopRepeatShare);
    std::printf("  chord changes   %.1f per minute\n", f.chordChangesPerMinute);
    std::printf("  exact return    %.0f %% of the four-bar windows come back nearly exactly later\n",
                100.0 * f.exactReturnShare);
    std::printf("  loudness range  %.1f LU (EBU R 128 LRA)\n", f.loudnessRangeLu);
    std::printf("  changes at     ");
    if (f.boundaries.empty()) std::printf(" (none)");
    for (const music::SoundBoundary& b : f.boundaries) std::printf(" %.0f s (%.1f)", b.seconds, b.strength);
    std::printf("\n");
}

// The modules of a directory, one per title: the .it where both an .it and an .mo3 exist.
std::vector<std::filesystem::path> OneFilePerTitle(const std::string& dir, std::error_code& ec) {
    // Keyed by file stem, so titles come out sorted and each appears once.
    std::map<std::string, std::filesystem::path> byTitle;
    // With an error_code the iterator reports failure in ec instead of throwing; Compare checks ec
    // afterwards.
    for (const auto& entry : std::filesystem::directory_iterator(dir, ec)) {
        const std::filesystem::path& p = entry.path();
        // Extensions compare exactly, so a file ending in ".IT" is skipped.
        if (p.extension() != ".it" && p.extension() != ".mo3") continue;
        // emplace keeps the first file of a stem; a later .it replaces it, so "song.mo3" then
        // "song.it" keeps song.it, and in the other order the .mo3 is never inserted.
        auto [at, fresh] = byTitle.emplace(p.stem().string(), p);
        if (!fresh && p.extension() == ".it") at->second = p;
    }
    std::vector<std::filesystem::path> files;
    for (const auto& [title, path] : byTitle) files.push_back(path);
    return files;
}

// One column of the compare table: its header, the printf format of one value and the function
// that reads the value from a module's features.
struct Measure {
    const char* name;
    const char* format;  // of one value
    double (*of)(const music::AudioFeatures&);
};

// This order is the column order of every table row; the lambdas capture nothing, so they convert
// to the plain function pointer. Shares are scaled to percent and "changes" counts the boundaries.
const Measure kMeasures[] = {
    {"seconds", "%6.1f", [](const music::AudioFeatures& f) { return f.seconds; }},
    {"BPM", "%6.1f", [](const music::AudioFeatures& f) { return f.tempoBpm; }},
    {"dB RMS", "%6.1f", [](const music::AudioFeatures& f) { return f.loudnessDb; }},
    {"range dB", "%6.1f", [](const music::AudioFeatures& f) { return f.loudnessHighDb - f.loudnessLowDb; }},
    {"step dB", "%6.2f", [](const music::AudioFeatures& f) { return f.loudnessStepDb; }},
    {"centroid", "%6.0f", [](const music::AudioFeatures& f) { return f.centroidMeanHz; }},
    {">6k %", "%6.2f", [](const music::AudioFeatures& f) { return 100.0 * f.highShare; }},
    {"side", "%6.3f", [](const music::AudioFeatures& f) { return f.sideShare; }},
    {"onsets/s", "%6.2f", [](const music::AudioFeatures& f) { return f.onsetsPerSecond; }},
    {"key", "%6.3f", [](const music::AudioFeatures& f) { return f.keyClarityMean; }},
    {"key sd", "%6.3f", [](const music::AudioFeatures& f) { return f.keyClaritySpread; }},
    {"chrom %", "%6.1f", [](const music::AudioFeatures& f) { return 100.0 * f.chromaticShare; }},
    {"loop s", "%6.1f", [](const music::AudioFeatures& f) { return f.loopSeconds; }},
    {"repeat%", "%6.0f", [](const music::AudioFeatures& f) { return 100.0 * f.loopRepeatShare; }},
    {"chords/m", "%6.1f", [](const music::AudioFeatures& f) { return f.chordChangesPerMinute; }},
    {"return%", "%6.0f", [](const music::AudioFeatures& f) { return 100.0 * f.exactReturnShare; }},
    {"LRA LU", "%6.1f", [](const music::AudioFeatures& f) { return f.loudnessRangeLu; }},
    {"changes", "%6.0f", [](const music::AudioFeatures& f) { return static_cast<double>(f.boundaries.size()); }},
};

// Takes the vector by value so sorting leaves the caller's order; odd counts give the middle
// value, even counts the mean of the two middles: {3,1,2} gives 2, {4,1,3,2} gives 2.5. Every
// caller here passes at least one value.
double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.size() % 2 ? v[v.size() / 2] : 0.5 * (v[v.size() / 2 - 1] + v[v.size() / 2]);
}

// Each measure per track, then its lowest, median and highest value and its standard deviation
// over the set.
void PrintMeasures(const std::vector<std::filesystem::path>& files, const std::vector<music::AudioFeatures>& features) {
    // The 23 blank columns match the row label below: two digits, a space and 20 for the name.
    std::printf("%-23s", "");
    for (const Measure& m : kMeasures) std::printf(" %8s", m.name);
    std::printf("\n");
    for (size_t i = 0; i < files.size(); ++i) {
        std::printf("%2zu %-20s", i + 1, files[i].stem().string().c_str());
        for (const Measure& m : kMeasures) {
            std::printf("  ");
            std::printf(m.format, m.of(features[i]));
        }
        std::printf("\n");
    }
    // Each summary row rebuilds a measure's column over all tracks; the spread row is
    // music::StandardDeviation of that column.
    const char* rows[] = {"lowest", "median", "highest", "spread (sd)"};
    for (int row = 0; row < 4; ++row) {
        std::printf("   %-20s", rows[row]);
        for (const Measure& m : kMeasures) {
            std::vector<double> v;
            for (const music::AudioFeatures& f : features) v.push_back(m.of(f));
            // min_element and max_element are dereferenced directly because Compare gets here only
            // with two or more tracks.
            double value = row == 0   ? *std::min_element(v.begin(), v.end())
                           : row == 1 ? Median(v)
                           : row == 2 ? *std::max_element(v.begin(), v.end())
                                      : music::StandardDeviation(v);
            std::printf("  ");
            std::printf(m.format, value);
        }
        std::printf("\n");
    }
}

// What sets the tracks apart: each group's median share of the distance over all pairs, and
// the groups of the closest pairs, which show what keeps those tracks together.
void PrintGroups(const std::vector<std::filesystem::path>& files, const std::vector<music::AudioFeatures>& features) {
    // a and b index files with a < b; groups holds the distance per group beside the total.
    struct Pair {
        size_t a, b;
        double distance;
        std::array<double, music::kDistanceGroups> groups;
    };
    std::vector<Pair> pairs;
    // n tracks give n(n-1)/2 pairs, so 5 tracks give 10.
    for (size_t i = 0; i < files.size(); ++i)
        for (size_t j = i + 1; j < files.size(); ++j)
            pairs.push_back({i, j, music::FeatureDistance(features[i], features[j]),
                             music::FeatureGroupDistances(features[i], features[j])});
    std::printf("\n%-30s", "per group");
    for (const char* name : music::kDistanceGroupNames) std::printf(" %9s", name);
    std::printf("\n%-30s", "  median over the pairs");
    for (int g = 0; g < music::kDistanceGroups; ++g) {
        std::vector<double> v;
        for (const Pair& p : pairs) v.push_back(p.groups[g]);
        std::printf(" %9.2f", Median(v));
    }
    std::printf("\n");
    // Ascending by total distance, so the first rows are the closest pairs; with two tracks only
    // one pair exists and one row prints.
    std::sort(pairs.begin(), pairs.end(), [](const Pair& x, const Pair& y) { return x.distance < y.distance; });
    for (size_t k = 0; k < std::min<size_t>(3, pairs.size()); ++k) {
        const Pair& p = pairs[k];
        // Track numbers are 1-based to match the table rows; to_string prints six decimals and
        // substr keeps four characters, so 0.123456 shows as "0.12" and 12.5 as "12.5".
        std::string name = "  " + std::to_string(p.a + 1) + "-" + std::to_string(p.b + 1) + " (" +
                           std::to_string(p.distance).substr(0, 4) + ")";
        std::printf("%-30s", name.c_str());
        for (double g : p.groups) std::printf(" %9.2f", g);
        std::printf("\n");
    }
}

// Exits with 1 for an unreadable directory, fewer than two modules, or the first module that fails
// to load, before any table is printed.
int Compare(const std::string& dir) {
    std::error_code ec;
    std::vector<std::filesystem::path> files = OneFilePerTitle(dir, ec);
    if (ec) {
        std::fprintf(stderr, "msc music: %s: cannot read the directory (%s)\n", dir.c_str(), ec.message().c_str());
        return 1;
    }
    if (files.size() < 2) {
        std::fprintf(stderr, "msc music: %s: fewer than two modules to compare\n", dir.c_str());
        return 1;
    }
    // Sorting by path fixes the track numbers used by every table that follows.
    std::sort(files.begin(), files.end());
    std::vector<music::AudioFeatures> features(files.size());
    for (size_t i = 0; i < files.size(); ++i)
        if (!Analyse(files[i].string(), features[i])) return 1;
    PrintMeasures(files, features);
    std::printf("\n   ");
    for (size_t j = 0; j < files.size(); ++j) std::printf(" %5zu", j + 1);
    std::printf("\n");
    // The full matrix is printed with its diagonal, but only j > i is collected so each pair
    // counts once.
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
    // pairs holds at least one distance here, since two or more tracks were required.
    std::printf("\nsmallest distance %.2f, median %.2f over %zu pairs\n", *std::min_element(pairs.begin(), pairs.end()),
                Median(pairs), pairs.size());
    PrintGroups(files, features);
    return 0;
}

}  // namespace

// "--compare DIR" needs exactly those two words; otherwise exactly one word not starting with '-'
// is taken as the module, so "--compare" alone is a usage error.
int MscMusicAnalyse(int argc, char** argv) {
    if (argc == 2 && std::string(argv[0]) == "--compare") return Compare(argv[1]);
    if (argc != 1 || argv[0][0] == '-') return AnalyseUsage();
    music::AudioFeatures f;
    if (!Analyse(argv[0], f)) return 1;
    PrintFeatures(argv[0], f);
    return 0;
}

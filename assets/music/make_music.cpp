// Writes the twelve music modules into the directory given on the command line, each
// as an IT file and as an MO3 file of the same song.
// Each track is rendered once through the decoder and its global volume set so that
// all tracks play at the same loudness with their peaks below full scale. The tracks
// are independent, so they are composed and measured on every core at once; the files
// and the report are written in track order afterwards.
#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "assets/music/composer.h"
#include "assets/music/mo3_writer.h"
#include "assets/music/track_titles.h"
#include "platform/audio/module_render.h"

namespace {

constexpr double kTargetRms = 0.13;  // about -17.7 dBFS
constexpr double kPeakLimit = 0.87;  // about -1.2 dBFS
constexpr int kMeasureRate = 44100;

// The smallest mixing volume at least `v` that the MO3 header can carry, so that the
// .mo3 plays exactly as loud as the .it.
int StorableMixVolumeAtLeast(int v) {
    for (int up = v; up <= 128; ++up)
        if (mo3::MixVolumeStorable(up)) return up;
    return mo3::StorableMixVolume(v);
}

RenderedAudio Measure(const it::Module& m) {
    RenderOptions o;
    o.sampleRate = kMeasureRate;
    o.reverb = true;
    return RenderModuleBytes(it::WriteModule(m), o);
}

// Scales the module's global volume to the target loudness, lowering it further if a peak
// would come too close to full scale; the mixing volume takes over above global volume 128.
bool Normalise(it::Module& m, double& rms, double& peak) {
    m.mixVolume = StorableMixVolumeAtLeast(m.mixVolume);
    for (int pass = 0; pass < 4; ++pass) {
        RenderedAudio a = Measure(m);
        if (!a.ok || a.rms <= 0.0) return false;
        rms = a.rms;
        peak = a.peak;
        double gain = kTargetRms / a.rms;
        if (a.peak * gain > kPeakLimit) gain = kPeakLimit / a.peak;
        if (pass > 0 && std::fabs(20.0 * std::log10(gain)) < 0.25 && a.peak <= kPeakLimit) return true;
        // Rounded down where the peak sets the level, so that the peak stays under its limit.
        double exact = m.globalVolume * gain;
        int volume = static_cast<int>(gain < kTargetRms / a.rms ? std::floor(exact) : std::lround(exact));
        if (volume > 128) {
            m.mixVolume =
                StorableMixVolumeAtLeast(std::min(128, static_cast<int>(std::lround(m.mixVolume * volume / 128.0))));
            volume = 128;
        }
        m.globalVolume = std::max(1, volume);
    }
    RenderedAudio a = Measure(m);
    rms = a.rms;
    peak = a.peak;
    return a.ok && a.peak <= kPeakLimit;
}

bool WriteFile(const std::filesystem::path& path, const std::vector<uint8_t>& bytes) {
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    if (!out) std::fprintf(stderr, "make-music: cannot write %s\n", path.c_str());
    return static_cast<bool>(out);
}

// One track, composed and set to its level.
struct MadeTrack {
    bool ok = false;
    it::Module module;
    double rms = 0.0;
    double peak = 0.0;
};

MadeTrack MakeTrack(int i) {
    MadeTrack t;
    t.module = music::ComposeTrack(music::TrackStyleFor(i), kTrackTitles[i]);
    t.ok = Normalise(t.module, t.rms, t.peak);
    return t;
}

// Every track, each made by whichever worker takes it next.
std::vector<MadeTrack> MakeAllTracks() {
    std::vector<MadeTrack> tracks(kTrackCount);
    std::atomic<int> next{0};
    auto work = [&] {
        for (int i = next++; i < kTrackCount; i = next++) tracks[i] = MakeTrack(i);
    };
    int workers = std::clamp(static_cast<int>(std::thread::hardware_concurrency()), 1, kTrackCount);
    std::vector<std::thread> threads;
    for (int w = 1; w < workers; ++w) threads.emplace_back(work);
    work();
    for (std::thread& t : threads) t.join();
    return tracks;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: make-music OUTPUT_DIRECTORY\n");
        return 2;
    }
    std::filesystem::path dir = argv[1];
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
    std::vector<MadeTrack> tracks = MakeAllTracks();
    int failed = 0;
    for (int i = 0; i < kTrackCount; ++i) {
        const MadeTrack& t = tracks[i];
        if (!t.ok) {
            std::fprintf(stderr, "make-music: track %d (%s) does not render at its level (rms %.1f dB, peak %.1f dB)\n",
                         i, kTrackTitles[i], 20 * std::log10(std::max(t.rms, 1e-9)),
                         20 * std::log10(std::max(t.peak, 1e-9)));
            ++failed;  // the others are still made and reported
            continue;
        }
        const it::Module& m = t.module;
        std::vector<uint8_t> bytes = it::WriteModule(m);
        std::vector<uint8_t> packed = mo3::WriteModule(m);
        if (!WriteFile(dir / (std::string(kTrackTitles[i]) + ".it"), bytes) ||
            !WriteFile(dir / (std::string(kTrackTitles[i]) + ".mo3"), packed))
            return 1;
        ModuleInfo info = InspectModule(bytes);
        std::printf("%-16s %6.1f s  %4d KB  mo3 %4d KB (%.2f)  rms %5.1f dB  peak %5.1f dB  gv %d mv %d\n",
                    kTrackTitles[i], info.durationSeconds, static_cast<int>(bytes.size() / 1024),
                    static_cast<int>(packed.size() / 1024), static_cast<double>(packed.size()) / bytes.size(),
                    20 * std::log10(t.rms), 20 * std::log10(t.peak), m.globalVolume, m.mixVolume);
    }
    return failed ? 1 : 0;
}

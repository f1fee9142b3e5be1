#include "tools/msc_music.h"

#include <vector>

#include "tools/msc.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/audio/module_render.h"

namespace {

int Usage() {
    std::fprintf(stderr, "usage: msc music render <module> -o <out.wav> [--rate HZ] [--no-reverb]\n");
    return 2;
}

double Db(double v) { return v > 0.0 ? 20.0 * std::log10(v) : -INFINITY; }

}  // namespace

int MscMusic(int argc, char** argv) {
    int i = 0;
    if (i < argc && std::string(argv[i]) == "music") ++i;
    if (i < argc && std::string(argv[i]) == "analyse") return MscMusicAnalyse(argc - i - 1, argv + i + 1);
    if (i >= argc || std::string(argv[i]) != "render") return Usage();
    ++i;
    std::string input, output;
    RenderOptions options;
    for (; i < argc; ++i) {
        std::string a = argv[i];
        if (a == "-o" && i + 1 < argc) {
            output = argv[++i];
        } else if (a == "--rate" && i + 1 < argc) {
            options.sampleRate = std::atoi(argv[++i]);
            if (options.sampleRate < 8000 || options.sampleRate > 192000) {
                std::fprintf(stderr, "msc music: sample rate must be 8000..192000\n");
                return 2;
            }
        } else if (a == "--no-reverb") {
            options.reverb = false;
        } else if (!a.empty() && a[0] != '-' && input.empty()) {
            input = a;
        } else {
            return Usage();
        }
    }
    if (input.empty() || output.empty()) return Usage();
    RenderedAudio audio = RenderModuleToBuffer(input, options);
    if (!audio.ok) {
        std::fprintf(stderr, "msc music: %s: cannot load the module\n", input.c_str());
        return 1;
    }
    if (!WriteWav16(output, audio.samples, audio.sampleRate)) {
        std::fprintf(stderr, "msc music: %s: cannot write the WAV file\n", output.c_str());
        return 1;
    }
    std::printf("%s: %.2f s (module %.2f s), %d channels, peak %.1f dBFS, RMS %.1f dBFS\n", input.c_str(),
                audio.Seconds(), audio.info.durationSeconds, audio.info.channels, Db(audio.peak), Db(audio.rms));
    return 0;
}

int MscMusicCommand(const std::vector<std::string>& args) {
    std::vector<std::string> words{"music"};
    words.insert(words.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (std::string& w : words) argv.push_back(w.data());
    return MscMusic(static_cast<int>(argv.size()), argv.data());
}

/*
 * Runs "msc music": MscMusicCommand rebuilds an argv with "music" in front of the words main
 * passes, and MscMusic skips that word and dispatches on the next one. Convert and analyse receive
 * only the words after their own name, while render is parsed here. Render loads and renders the
 * module through RenderModuleToBuffer, writes a WAV and prints length and levels in dBFS. Convert
 * reads an IT file with it::ReadModule, warns on stderr where the MO3 output cannot hold a value
 * exactly, and writes mo3::WriteModule's bytes. Usage errors exit with 2; read, load and write
 * failures exit with 1.
 */
#include "tools/msc_music.h"

#include <vector>

#include "tools/msc.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "assets/music/it_reader.h"
#include "assets/music/mo3_writer.h"
#include "platform/audio/module_render.h"

namespace {

// Each render usage error ends here with exit code 2.
int Usage() {
    std::fprintf(stderr, "usage: msc music render <module> -o <out.wav> [--rate HZ] [--no-reverb]\n");
    return 2;
}

// Decibels relative to full scale: 1.0 gives 0 dB, 0.5 about -6.02 dB; zero or below gives minus
// infinity, which printf shows as -inf.
double Db(double v) { return v > 0.0 ? 20.0 * std::log10(v) : -INFINITY; }

// fclose is checked as well as fwrite because buffered bytes are written at the close; an empty
// vector writes an empty file and succeeds.
bool WriteBytes(const std::string& path, const std::vector<uint8_t>& bytes) {
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return false;
    bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    return std::fclose(f) == 0 && ok;
}

// msc music convert X.it -o X.mo3: the IT file through our reader, out through the MO3
// writer. Only modules our records can carry are converted; others are refused.
int MscMusicConvert(int argc, char** argv) {
    std::string input, output;
    // argv starts after "convert"; a second positional word, any word starting with '-', an empty
    // word or a trailing "-o" without a value is a usage error.
    for (int i = 0; i < argc; ++i) {
        std::string a = argv[i];
        if (a == "-o" && i + 1 < argc) {
            output = argv[++i];
        } else if (!a.empty() && a[0] != '-' && input.empty()) {
            input = a;
        } else {
            std::fprintf(stderr, "usage: msc music convert <module.it> -o <out.mo3>\n");
            return 2;
        }
    }
    if (input.empty() || output.empty()) {
        std::fprintf(stderr, "usage: msc music convert <module.it> -o <out.mo3>\n");
        return 2;
    }
    std::vector<uint8_t> bytes;
    if (!ReadFileBytes(input, bytes)) {
        std::fprintf(stderr, "msc music: %s: cannot read the file\n", input.c_str());
        return 1;
    }
    it::Module m;
    std::string error;
    if (!it::ReadModule(bytes, m, error)) {
        std::fprintf(stderr,
                     "msc music: %s: cannot convert: %s (only modules that use what our composer "
                     "writes can be converted)\n",
                     input.c_str(), error.c_str());
        return 1;
    }
    // These warnings do not stop the conversion; they report values the MO3 file stores
    // differently.
    if (!mo3::MixVolumeStorable(m.mixVolume))
        std::fprintf(stderr, "msc music: %s: mixing volume %d is stored as %d, the nearest an MO3 header carries\n",
                     input.c_str(), m.mixVolume, mo3::StorableMixVolume(m.mixVolume));
    if (int inexact = mo3::InexactCells(m))
        std::fprintf(stderr, "msc music: %s: %d cells pan with XFF beside an empty volume column; the .mo3 plays "
                             "them 1/256 further right (pan 256)\n", input.c_str(), inexact);
    std::vector<uint8_t> packed = mo3::WriteModule(m);
    if (!WriteBytes(output, packed)) {
        std::fprintf(stderr, "msc music: %s: cannot write the file\n", output.c_str());
        return 1;
    }
    // The ratio is packed over original size, so 40000 -> 12000 bytes prints 0.30; an empty input
    // prints 0.00 instead of dividing by zero.
    std::printf("%s -> %s: %zu -> %zu bytes (%.2f)\n", input.c_str(), output.c_str(), bytes.size(), packed.size(),
                bytes.empty() ? 0.0 : static_cast<double>(packed.size()) / bytes.size());
    return 0;
}

}  // namespace

int MscMusic(int argc, char** argv) {
    int i = 0;
    // The leading "music" is optional: words from MscMusicCommand start with it, while an argv
    // that already starts at "render" is read as is.
    if (i < argc && std::string(argv[i]) == "music") ++i;
    if (i < argc && std::string(argv[i]) == "convert") return MscMusicConvert(argc - i - 1, argv + i + 1);
    if (i < argc && std::string(argv[i]) == "analyse") return MscMusicAnalyse(argc - i - 1, argv + i + 1);
    if (i >= argc || std::string(argv[i]) != "render") return Usage();
    ++i;
    std::string input, output;
    RenderOptions options;
    for (; i < argc; ++i) {
        std::string a = argv[i];
        // "-o" or "--rate" as the last word has no value and falls through to the usage error, as
        // does a second input.
        if (a == "-o" && i + 1 < argc) {
            output = argv[++i];
        } else if (a == "--rate" && i + 1 < argc) {
            // atoi gives 0 for text that is not a number, so "--rate abc" fails the range check
            // and exits 2 like a rate of 4000.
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
    // The WAV header takes the rate the render reports in audio.sampleRate.
    if (!WriteWav16(output, audio.samples, audio.sampleRate)) {
        std::fprintf(stderr, "msc music: %s: cannot write the WAV file\n", output.c_str());
        return 1;
    }
    std::printf("%s: %.2f s (module %.2f s), %d channels, peak %.1f dBFS, RMS %.1f dBFS\n", input.c_str(),
                audio.Seconds(), audio.info.durationSeconds, audio.info.channels, Db(audio.peak), Db(audio.rms));
    return 0;
}

// The char pointers point into the strings of words, which stay unchanged and alive until MscMusic
// returns; args {"convert","a.it","-o","b.mo3"} reach MscMusicConvert as {"a.it","-o","b.mo3"}.
int MscMusicCommand(const std::vector<std::string>& args) {
    std::vector<std::string> words{"music"};
    words.insert(words.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (std::string& w : words) argv.push_back(w.data());
    return MscMusic(static_cast<int>(argv.size()), argv.data());
}

// Prints the RMS level, in dB full scale, of a stretch of 32-bit float stereo
// audio as the disk audio driver writes it:
//   e2e-audio-rms FILE OFFSET_BYTES SECONDS
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <vector>

int main(int argc, char** argv) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: e2e-audio-rms FILE OFFSET_BYTES SECONDS\n");
        return 2;
    }
    const long offset = std::atol(argv[2]) / 8 * 8;  // whole stereo frames
    const size_t samples = static_cast<size_t>(std::atof(argv[3]) * 44100) * 2;
    std::ifstream in(argv[1], std::ios::binary);
    if (!in || !in.seekg(offset)) {
        std::fprintf(stderr, "e2e-audio-rms: cannot read %s at %ld\n", argv[1], offset);
        return 1;
    }
    std::vector<float> audio(samples);
    in.read(reinterpret_cast<char*>(audio.data()), static_cast<std::streamsize>(samples * sizeof(float)));
    const size_t got = static_cast<size_t>(in.gcount()) / sizeof(float);
    if (got < samples) {
        std::fprintf(stderr, "e2e-audio-rms: %s holds only %zu of %zu samples from %ld\n", argv[1], got, samples,
                     offset);
        return 1;
    }
    double sum = 0;
    for (float s : audio) sum += static_cast<double>(s) * s;
    const double rms = std::sqrt(sum / static_cast<double>(samples));
    std::printf("%.3f\n", rms > 0 ? 20 * std::log10(rms) : -999.0);
    return 0;
}

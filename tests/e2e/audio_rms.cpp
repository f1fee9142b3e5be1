// Prints the RMS level, in dB full scale, of a stretch of 32-bit float stereo
// audio as the disk audio driver writes it. The stretch starts SKIP seconds after
// the first sound that follows the silence at OFFSET_BYTES, so two runs of the
// same music line up to the sample:
//   e2e-audio-rms FILE OFFSET_BYTES SKIP SECONDS
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <vector>

int main(int argc, char** argv) {
    if (argc != 5) {
        std::fprintf(stderr, "usage: e2e-audio-rms FILE OFFSET_BYTES SKIP SECONDS\n");
        return 2;
    }
    long offset = std::atol(argv[2]) / 8 * 8;  // whole stereo frames
    const long skip = static_cast<long>(std::atof(argv[3]) * 44100) * 8;
    const size_t samples = static_cast<size_t>(std::atof(argv[4]) * 44100) * 2;
    std::ifstream in(argv[1], std::ios::binary);
    if (!in || !in.seekg(offset)) {
        std::fprintf(stderr, "e2e-audio-rms: cannot read %s at %ld\n", argv[1], offset);
        return 1;
    }
    float frame[2] = {0, 0};
    long silent = 0;
    while (in.read(reinterpret_cast<char*>(frame), sizeof frame) && frame[0] == 0 && frame[1] == 0) ++silent;
    if (!in || silent == 0) {
        std::fprintf(stderr, "e2e-audio-rms: no silence followed by sound at %ld in %s\n", offset, argv[1]);
        return 1;
    }
    offset += silent * 8 + skip;
    in.clear();
    in.seekg(offset);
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

#pragma once
// Small modules that are not ours, for the disk tests: an IT module made with our
// IT writer (and as MO3 with our MO3 writer), and a four-channel ProTracker MOD
// written here. Each plays a short tune on a looped wave for `patterns` patterns
// of 64 rows at speed 6, 125 BPM (7.68 s a pattern).
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "assets/music/it_writer.h"
#include "assets/music/mo3_writer.h"

namespace test_modules {

constexpr double kPi = 3.14159265358979323846;

// One period of a wave with `harmonics` odd harmonics (1: a sine), `length` frames.
inline std::vector<int16_t> Wave(int length, int harmonics) {
    std::vector<int16_t> wave(static_cast<size_t>(length));
    for (int i = 0; i < length; ++i) {
        double v = 0;
        for (int h = 1; h <= 2 * harmonics - 1; h += 2) v += std::sin(2 * kPi * h * i / length) / h;
        wave[static_cast<size_t>(i)] = static_cast<int16_t>(std::lround(v * 16000));
    }
    return wave;
}

// A tune: notes (IT note numbers, 60 = C-5) on every fourth row of channel 0, a bass on channel 1.
inline it::Module ItTune(const std::string& title, int patterns, int harmonics, int transpose) {
    it::Module m;
    m.title = title;
    m.channels = 2;
    it::Sample sample;
    sample.name = "wave";
    sample.left = Wave(128, harmonics);
    sample.c5Speed = 128 * 262;  // one period a cycle: C-5 sounds at 262 Hz
    sample.loop = true;
    sample.loopEnd = 128;
    m.samples.push_back(sample);
    it::Instrument instrument;
    instrument.name = "wave";
    m.instruments.push_back(instrument);
    const int melody[8] = {0, 4, 7, 12, 7, 4, 2, 5};
    for (int p = 0; p < patterns; ++p) {
        it::Pattern pattern = it::MakePattern(64, 2);
        for (int row = 0; row < 64; row += 4) {
            it::At(pattern, row, 0) = it::Cell{60 + transpose + melody[(row / 4 + p) % 8], 1, 48};
            if (row % 16 == 0) it::At(pattern, row, 1) = it::Cell{36 + transpose + (p % 2) * 5, 1, 56};
        }
        m.patterns.push_back(pattern);
        m.orders.push_back(p);
    }
    return m;
}

inline std::vector<uint8_t> ItFile(const std::string& title, int patterns = 1) {
    return it::WriteModule(ItTune(title, patterns, 1, 0));
}

inline std::vector<uint8_t> Mo3File(const std::string& title, int patterns = 1) {
    return mo3::WriteModule(ItTune(title, patterns, 3, 3));
}

// A ProTracker module ("M.K.", four channels, 31 samples): one looped 8-bit square-ish
// wave and a tune on channels 0 and 1.
inline std::vector<uint8_t> ModFile(const std::string& title, int patterns = 1) {
    std::vector<uint8_t> out(20, 0);
    for (size_t i = 0; i < title.size() && i < 20; ++i) out[i] = static_cast<uint8_t>(title[i]);
    constexpr int kWaveBytes = 64;
    for (int s = 0; s < 31; ++s) {
        uint8_t header[30] = {};
        if (s == 0) {
            header[22] = 0, header[23] = kWaveBytes / 2;  // length in words
            header[25] = 48;                              // volume
            header[26] = 0, header[27] = 0;               // loop start
            header[28] = 0, header[29] = kWaveBytes / 2;  // loop length in words
        } else {
            header[29] = 1;  // no loop
        }
        out.insert(out.end(), header, header + 30);
    }
    out.push_back(static_cast<uint8_t>(patterns));
    out.push_back(127);
    for (int i = 0; i < 128; ++i) out.push_back(static_cast<uint8_t>(i < patterns ? i : 0));
    for (char c : std::string("M.K.")) out.push_back(static_cast<uint8_t>(c));
    const int periods[8] = {428, 381, 339, 320, 285, 320, 339, 381};  // C-2 upwards and back
    for (int p = 0; p < patterns; ++p)
        for (int row = 0; row < 64; ++row)
            for (int channel = 0; channel < 4; ++channel) {
                int period = 0;
                if (channel == 0 && row % 4 == 0) period = periods[(row / 4 + p) % 8];
                if (channel == 1 && row % 16 == 0) period = 856;  // C-1
                const int sample = period ? 1 : 0;
                out.push_back(static_cast<uint8_t>((sample & 0xF0) | (period >> 8)));
                out.push_back(static_cast<uint8_t>(period & 0xFF));
                out.push_back(static_cast<uint8_t>((sample & 0x0F) << 4));
                out.push_back(0);
            }
    for (int i = 0; i < kWaveBytes; ++i) {
        const double v = std::sin(2 * kPi * i / kWaveBytes) + std::sin(6 * kPi * i / kWaveBytes) / 3;
        out.push_back(static_cast<uint8_t>(static_cast<int8_t>(std::lround(v * 90))));
    }
    return out;
}

}  // namespace test_modules

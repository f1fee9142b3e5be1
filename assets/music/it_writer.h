#pragma once
// Writer for Impulse Tracker modules (.it): the records a module is built from and
// the function that lays them out as bytes. Pure C++; no player library involved.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace it {

// Note column values: 0..119 are C-0..B-9; the rest are the format's special notes.
constexpr int kNoNote = -1;
constexpr int kNoteOff = 255;  // "==": key off (envelope sustain released, fade-out starts)
constexpr int kNoteCut = 254;  // "^^": silence at once
constexpr int kNoVolume = -1;

// Effect letters as numbers (A = 1 ... Z = 26).
enum Command : uint8_t {
    kNoCommand = 0,
    kSetSpeed = 1,         // Axx
    kPositionJump = 2,     // Bxx
    kPatternBreak = 3,     // Cxx
    kVolumeSlide = 4,      // Dxy
    kPortamentoDown = 5,   // Exx
    kPortamentoUp = 6,     // Fxx
    kTonePortamento = 7,   // Gxx
    kVibrato = 8,          // Hxy
    kArpeggio = 10,        // Jxy
    kSetTempo = 20,        // Txx
    kSetPan = 24,          // Xxx
};

struct Cell {
    int note = kNoNote;      // 0..119, kNoteOff, kNoteCut or kNoNote
    int instrument = 0;      // 1-based, 0 = none
    int volume = kNoVolume;  // volume column 0..64 (or 128..192 for panning), kNoVolume = empty
    int command = kNoCommand;
    int param = 0;
    bool operator==(const Cell&) const = default;
};

struct Pattern {
    int rows = 64;
    int channels = 0;
    std::vector<Cell> cells;  // rows * channels, row-major
};
Pattern MakePattern(int rows, int channels);
Cell& At(Pattern& p, int row, int channel);

struct EnvelopeNode {
    int tick = 0;   // 0..9999
    int value = 0;  // 0..64 for volume
};

struct Envelope {
    bool enabled = false;
    std::vector<EnvelopeNode> nodes;  // at most 25, ticks increasing
    bool loop = false;
    int loopBegin = 0, loopEnd = 0;   // node indices
    bool sustain = false;
    int sustainBegin = 0, sustainEnd = 0;
};

struct Sample {
    std::string name;
    bool stereo = false;
    std::vector<int16_t> left;   // the only channel of a mono sample
    std::vector<int16_t> right;  // used when stereo, same length as left
    int c5Speed = 44100;         // playback rate of note C-5 (60)
    bool loop = false;
    bool pingPong = false;
    uint32_t loopBegin = 0, loopEnd = 0;  // frames; loopEnd is one past the last looped frame
    int globalVolume = 64;   // 0..64
    int defaultVolume = 64;  // 0..64
    int defaultPan = -1;     // 0..64, -1 = not set
};

struct Instrument {
    std::string name;
    int sample = 1;  // 1-based sample used for every note
    Envelope volumeEnvelope;
    int fadeOut = 256;       // 0..1024 (per tick after key off, of 1024)
    int globalVolume = 128;  // 0..128
    int defaultPan = -1;     // 0..64, -1 = not set
    int newNoteAction = 0;   // 0 cut, 1 continue, 2 note off, 3 note fade
};

struct Module {
    std::string title;
    int channels = 4;  // 1..64
    int initialSpeed = 6;
    int initialTempo = 125;
    int globalVolume = 128;  // 0..128
    int mixVolume = 48;      // 0..128
    int separation = 128;    // 0..128
    bool linearSlides = true;
    std::array<int, 64> channelPan{};     // 0..64; filled with 32 by default
    std::array<int, 64> channelVolume{};  // 0..64; filled with 64 by default
    std::vector<int> orders;              // pattern indices, played in this order then the song ends
    std::vector<Pattern> patterns;
    std::vector<Instrument> instruments;
    std::vector<Sample> samples;
    Module();
};

// Lays the module out as an IT file. Values outside their ranges are clamped;
// names are cut to the format's field sizes.
std::vector<uint8_t> WriteModule(const Module& m);

// Packs one pattern's cells with the IT pattern compression (channel mask and
// "same as last" bits per channel). Exposed for tests.
std::vector<uint8_t> PackPattern(const Pattern& p);

}  // namespace it

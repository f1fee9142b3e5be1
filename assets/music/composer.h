#pragma once
// The composer: writes each of the twelve tracks from a small style record (tempo,
// key, scale, chord progression, drum and bass patterns, voices) and a fixed seed.
// Same input, same module, byte for byte.
#include <array>
#include <vector>

#include "assets/music/it_writer.h"
#include "assets/music/synth.h"

namespace music {

enum class Scale { Major, Minor, Dorian, Mixolydian, Phrygian, Lydian, HarmonicMinor };
enum class DrumStyle { FourOnFloor, Breakbeat, HalfTime, Ambient, Electro };
enum class BassStyle { Eighths, Octaves, Syncopated, Long };

struct TrackStyle {
    int tempo = 120;
    int tonic = 60;  // note of the key's tonic in the melody's octave (60 = C-5)
    Scale scale = Scale::Minor;
    std::array<int, 4> progression{};  // scale degrees of the chord of each bar, 0 = tonic
    DrumStyle drums = DrumStyle::FourOnFloor;
    BassStyle bass = BassStyle::Eighths;
    Voice bassVoice = Voice::SawBass;
    Voice leadVoice = Voice::SawLead;
    Voice counterVoice = Voice::SoftLead;
    Voice padVoice = Voice::SuperSawPad;
    Voice arpVoice = Voice::Pluck;
    Voice breakVoice = Voice::Bell;
    bool chipArpeggio = false;  // arpeggio effect on a held note instead of picked notes
    int seconds = 170;          // aimed length
    uint32_t seed = 1;
};

// The style of track 0..11.
TrackStyle TrackStyleFor(int track);
// The module of a style; `title` goes into the module header.
it::Module ComposeTrack(const TrackStyle& style, const char* title);

// Channel layout of every track.
enum Channel {
    kKick, kSnare, kHats, kPerc, kBass, kPad1, kPad2, kPad3, kLead, kCounter, kArp, kBreakVoice, kChannelCount
};

// Note of a scale degree (any integer; 7 is the octave) above a tonic.
int DegreeNote(int tonic, Scale scale, int degree);

}  // namespace music

#pragma once
// The composer: writes each of the twelve tracks from its own plan (form, meter, tempo,
// swing, key and mode, key change, kit and voices) and a fixed seed. The plan sets the
// sections and the energy of each; the energy decides which parts play. Same input, same
// module, byte for byte.
#include <array>
#include <vector>

#include "assets/music/it_writer.h"
#include "assets/music/synth.h"

namespace music {

enum class Scale { Major, Minor, Dorian, Mixolydian, Phrygian, Lydian, HarmonicMinor };
enum class Form { VerseChorus, AABA, Rondo, BuildDrop, ThroughComposed, Ambient };
enum class Meter { FourFour, ThreeFour, SixEight, FiveFour, SevenEight };
enum class Kit { None, Electronic, Breakbeat, Brushed };
enum class BassStyle { Eighths, Octaves, Syncopated, Long, Walking };

struct TrackStyle {
    int tempo = 120;  // quarter notes a minute; a row is a sixteenth
    int tonic = 60;   // note of the key's tonic in the melody's octave (60 = C-5)
    Scale scale = Scale::Minor;
    std::array<int, 4> progression{};   // scale degrees of the chord of each bar of the first theme
    std::array<int, 4> progressionB{};  // the contrasting theme's chords
    Form form = Form::VerseChorus;
    Meter meter = Meter::FourFour;
    Kit kit = Kit::Electronic;
    bool swing = false;  // sixteenths alternate long and short
    int keyChange = 0;   // semitones the last part of the track moves up; 0 = none
    BassStyle bass = BassStyle::Eighths;
    Voice bassVoice = Voice::SawBass;
    Voice leadVoice = Voice::SawLead;
    Voice counterVoice = Voice::SoftLead;
    Voice padVoice = Voice::SuperSawPad;
    Voice arpVoice = Voice::Pluck;
    Voice textureVoice = Voice::Bell;  // bells and answers in the quiet sections
    bool chipArpeggio = false;         // arpeggio effect on a held note instead of picked notes
    bool echo = false;                 // the lead repeated softer on a spare channel
    int seconds = 170;                 // aimed length
    uint32_t seed = 1;
    int leadOctave = 0;  // the lead's octave relative to the melody's
};

// The style of track 0..11.
TrackStyle TrackStyleFor(int track);
// The module of a style; `title` goes into the module header.
it::Module ComposeTrack(const TrackStyle& style, const char* title);

const char* FormName(Form f);
const char* MeterName(Meter m);
const char* KitName(Kit k);

// Channel layout of every track; the control channel carries speed and tempo.
enum Channel {
    kKick, kSnare, kHats, kPerc, kBass, kPad1, kPad2, kPad3, kLead, kCounter, kArp, kEcho, kTexture, kControl,
    kChannelCount
};

// Note of a scale degree (any integer; 7 is the octave) above a tonic.
int DegreeNote(int tonic, Scale scale, int degree);

}  // namespace music

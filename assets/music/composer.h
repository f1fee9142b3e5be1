#pragma once
// The composer: writes each of the twelve tracks from its own plan (form, meter, tempo,
// swing, key and mode, key change, the contrasting part, kit, voices, channel layout and
// stereo picture) and a fixed seed. The plan sets the sections and the energy of each; the
// energy decides which parts play. Same input, same module, byte for byte.
#include <array>
#include <vector>

#include "assets/music/it_writer.h"
#include "assets/music/synth.h"

namespace music {

enum class Scale { Major, Minor, Dorian, Mixolydian, Phrygian, Lydian, HarmonicMinor };
enum class Form { VerseChorus, AABA, Rondo, BuildDrop, ThroughComposed, Ambient };
enum class Meter { FourFour, ThreeFour, SixEight, FiveFour, SevenEight };
enum class Kit { None, Electronic, Breakbeat, Brushed, Chip };
enum class BassStyle { Eighths, Octaves, Syncopated, Long, Walking };

// How a chord of a progression relates to the key.
enum class Colour {
    Diatonic,   // built from the key's own scale
    Borrowed,   // from the parallel mode (minor in a major key, major in a minor one)
    Secondary,  // the major chord a fifth above its degree: the dominant leading to that degree
    Neapolitan,  // the major chord on the lowered second degree (the degree is ignored)
    Diminished,  // the diminished seventh chord on the leading tone of its degree, passing into it
};

struct Chord {
    int degree = 0;  // scale degree of the root, 0 = the tonic
    Colour colour = Colour::Diatonic;
};
using Progression = std::array<Chord, 4>;  // a chord a bar

// The part that breaks the main loop: the bridge, the breakdown, an episode or the development.
struct Contrast {
    int keyShift = 0;            // semitones its key lies from the home key, prepared by the new key's dominant
    Scale scale = Scale::Minor;  // its mode
    Progression progression{};   // its chords (in its own key)
    bool slowHarmony = false;    // each chord holds two bars
    bool bassOut = false;        // the bass drops out
    bool pedal = false;          // the bass holds the key's root under the changing chords
    bool halfTime = false;       // the drums play half-time
    bool drumsOut = false;       // the drums stop for the whole part
    bool openVoicing = false;    // the pad spreads its chord over two octaves
    int energy = -1;             // 0..4 in place of the form's energy for it; -1 keeps the form's
};

// The channels of a track, in the order they appear in the module.
enum Channel {
    kKick,
    kSnare,
    kHats,
    kPerc,
    kBass,
    kPad1,
    kPad2,
    kPad3,
    kLead,
    kCounter,
    kArp,
    kEcho,
    kTexture,
    kControl,
    kPad4,
    kLeadDouble,
    kShaker,
    kEcho2,
    kSub,
    kBells,
    kChannelCount  // every channel a track can have
};

struct TrackStyle {
    int tempo = 120;  // quarter notes a minute; a row is a sixteenth
    int tonic = 60;   // note of the key's tonic in the melody's octave (60 = C-5)
    Scale scale = Scale::Minor;
    Progression progression{};   // chords of the first theme
    Progression progressionB{};  // the second theme's chords
    Contrast contrast{};
    Form form = Form::VerseChorus;
    Meter meter = Meter::FourFour;
    Kit kit = Kit::Electronic;
    int swing = 0;      // ticks the first sixteenth of each pair borrows from the second: 0 straight, 1 light, 2 hard
    int keyChange = 0;  // semitones the last part of the track moves up; 0 = none
    BassStyle bass = BassStyle::Eighths;
    Voice bassVoice = Voice::SawBass;
    Voice leadVoice = Voice::SawLead;
    Voice counterVoice = Voice::SoftLead;
    Voice padVoice = Voice::SuperSawPad;
    Voice arpVoice = Voice::Pluck;
    Voice textureVoice = Voice::Bell;  // bells and answers in the quiet sections
    double brightness = 0.0;           // of every instrument: -1 dark and warm .. +1 bright
    bool chipArpeggio = false;         // arpeggio effect on a held note instead of picked notes
    bool echo = false;                 // the lead repeated softer on a spare channel
    int seconds = 170;                 // aimed length
    uint32_t seed = 1;
    int leadOctave = 0;             // the lead's octave relative to the melody's
    int vibrato = 0x34;             // the lead's vibrato on long notes (speed, depth); 0 = none
    std::vector<Channel> channels;  // the layout; the control channel is always there
    double width = 0.5;             // stereo: 0 mono, 1 each part at its place, above 1 pushed out to the sides
    int barsPerChord = 1;           // harmonic rhythm of the main themes: 1, or 2 for a slow one
    int sectionDb = 6;              // how much softer the quietest sections play than the loudest, in dB
    bool phraseBreaks = false;      // the drums rest through the last bar of each eight-bar phrase
    bool bandBreaks = false;        // the pads and bass rest through the last bar of each eight-bar phrase
    int stopBeats = 1;              // beats the band falls silent for before a louder section; 0 = never
    int hatStep = 0;                // rows from one hat to the next: 1 sixteenths, 2 eighths, 4 beats; 0 the kit's own
    int arpStep = 0;                // rows from one picked arpeggio note to the next; 0 by the tempo
    bool halfTime = false;          // the drums play half-time throughout
    int drumsFrom = 1;              // the lowest energy at which the drums play
    int melodyDensity = -1;         // 0 long notes .. 2 short ones; -1 by the tempo and form
    // Colour in the harmony.
    int chromatic = 0;          // percent of the melody's steps and long notes given a chromatic passing or neighbour note
    bool blueNotes = false;     // the melody bends up from the flat third and leans on the flat seventh; the tonic chord takes the flat seventh
    bool suspensions = false;   // the pads hold the fourth over a new chord and resolve it half a bar later
    int sevenths = 0;           // the chords' sevenths: 0 never, 1 on dominants and chords from outside the key, 2 on every chord
    bool tonicPedal = false;    // the bass holds the key's root under the chords of the quiet main-theme sections
    bool liftQuiet = false;     // the quiet parts play louder, so that the sections stay close in level
    int rests = 15;             // percent chance of a rest in place of a motif note
};

// The style of track 0..11.
TrackStyle TrackStyleFor(int track);
// The module of a style; `title` goes into the module header.
it::Module ComposeTrack(const TrackStyle& style, const char* title);

const char* FormName(Form f);
const char* MeterName(Meter m);
const char* KitName(Kit k);

// Note of a scale degree (any integer; 7 is the octave) above a tonic.
int DegreeNote(int tonic, Scale scale, int degree);

}  // namespace music

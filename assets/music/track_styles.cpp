// The plan of each of the twelve tracks, and the names the README's track table uses.
#include "assets/music/composer.h"

namespace music {

// Maps a Form to its display name by using the enumerator's integer value as an index into the
// table. The names must stay in the same order as Form's enumerators, one entry each. For example,
// a Form whose value is 3 gives "build and drop".
const char* FormName(Form f) {
    // The table is static and holds string literals, so the returned pointer stays valid for the
    // whole program and must not be freed.
    static const char* kNames[] = {"verse/chorus", "AABA", "rondo", "build and drop", "through-composed", "ambient"};
    // The index is not range-checked, so the caller must pass one of the six enumerators.
    return kNames[static_cast<int>(f)];
}

// Works like FormName: the table order must match Meter's enumerators, so a Meter whose value is 2
// gives "6/8". Only the five listed values are valid inputs.
const char* MeterName(Meter m) {
    static const char* kNames[] = {"4/4", "3/4", "6/8", "5/4", "7/8"};
    return kNames[static_cast<int>(m)];
}

// Works like FormName, indexed by Kit's value. Value 0 gives "none", the name used for the styles
// below that set Kit::None and list no drum channels.
const char* KitName(Kit k) {
    static const char* kNames[] = {"none", "electronic", "breakbeat", "brushed", "chip"};
    return kNames[static_cast<int>(k)];
}

namespace {

using V = Voice;
// Short names for the Colour values used as the optional second element of a chord entry. An entry
// with only one number, such as {4}, leaves that member at its default.
constexpr Colour kBorrowed = Colour::Borrowed;
constexpr Colour kSecondary = Colour::Secondary;
constexpr Colour kNeapolitan = Colour::Neapolitan;
constexpr Colour kDiminished = Colour::Diminished;

// Every channel a track can have: the densest layout.
std::vector<Channel> AllChannels() {
    // Builds the list by casting every integer from 0 up to kChannelCount - 1. This relies on
    // Channel's values running contiguously from zero, and it returns the channels in numbering
    // order.
    std::vector<Channel> all;
    for (int ch = 0; ch < kChannelCount; ++ch) all.push_back(static_cast<Channel>(ch));
    return all;
}

// Uses AllChannels, so it has every channel any track can have. Its brightness of 1.0 sits at the
// top of the range SynthesizeVoice documents. Its contrast section drops the bass and slows the
// harmony.
TrackStyle GlassHorizon() {  // bright and open, a long build to a drop; the densest of the set
    // Designated initializers must follow TrackStyle's declaration order, so every style here
    // lists its fields in that order. Any field left out, such as swing, barsPerChord and
    // leadOctave here, takes the default TrackStyle declares. Each progression holds four chords,
    // and contrast carries its own key shift, scale and progression.
    return {.tempo = 124,
            .tonic = 64,
            .scale = Scale::Lydian,
            .progression = {{{0}, {1}, {5, kBorrowed}, {4}}},
            .progressionB = {{{3, kBorrowed}, {4}, {2, kSecondary}, {5}}},
            .contrast = {.keyShift = -3,
                         .scale = Scale::Minor,
                         .progression = {{{0}, {5}, {2}, {4, kBorrowed}}},
                         .slowHarmony = true,
                         .bassOut = true,
                         .openVoicing = true,
                         .energy = 1},
            .form = Form::BuildDrop,
            .meter = Meter::FourFour,
            .kit = Kit::Electronic,
            .bass = BassStyle::Octaves,
            .bassVoice = V::SawBass,
            .leadVoice = V::SawLead,
            .counterVoice = V::SoftLead,
            .padVoice = V::SuperSawPad,
            .arpVoice = V::Pluck,
            .textureVoice = V::Bell,
            .brightness = 1.0,
            .echo = true,
            .seconds = 232,
            .seed = 101,
            .vibrato = 0x24,
            .channels = AllChannels(),
            .width = 0.7,
            .sectionDb = 9,
            .bandBreaks = true,
            .stopBeats = 3,
            .hatStep = 1,
            .arpStep = 4,
            .chromatic = 35,
            .suspensions = true,
            .sevenths = 1};
}

// Sets barsPerChord to 2 and swing to 2, the largest swing value among these styles. It also sets
// drumsFrom to 3 and uses a walking bass. The lead and the texture share the EPiano voice, and the
// explicit channel list has eleven entries.
TrackStyle VelvetOrbit() {  // slow and soft, a song with brushes, electric piano and organ
    // The second-slowest tempo in the set. Only ColdStarlight at 70 and MidnightFerry at 72 are
    // slower.
    return {.tempo = 80,
            .tonic = 65,
            .scale = Scale::Dorian,
            .progression = {{{0}, {1, kSecondary}, {4, kSecondary}, {0, kSecondary}}},
            .progressionB = {{{2}, {4, kDiminished}, {3}, {0, kSecondary}}},
            .contrast = {.keyShift = 5,
                         .scale = Scale::Mixolydian,
                         .progression = {{{1}, {4}, {0}, {3, kBorrowed}}},
                         .pedal = true,
                         .openVoicing = true,
                         .energy = 1},
            .form = Form::AABA,
            .meter = Meter::FourFour,
            .kit = Kit::Brushed,
            .swing = 2,
            .bass = BassStyle::Walking,
            .bassVoice = V::SubBass,
            .leadVoice = V::EPiano,
            .counterVoice = V::Organ,
            .padVoice = V::WarmPad,
            .arpVoice = V::Nylon,
            .textureVoice = V::EPiano,
            .brightness = -0.5,
            .echo = false,
            .seconds = 230,
            .seed = 202,
            .vibrato = 0,
            .channels = {kKick, kSnare, kHats, kPerc, kBass, kPad1, kPad2, kPad3, kLead, kCounter, kControl},
            .width = 0.45,
            .barsPerChord = 2,
            .sectionDb = 3,
            .phraseBreaks = true,
            .bandBreaks = true,
            .hatStep = 2,
            .drumsFrom = 3,
            .chromatic = 50,
            .suspensions = true,
            .sevenths = 2,
            .liftQuiet = true,
            .rests = 45};
}

// The only style in HarmonicMinor for its main section, in ThreeFour with a Rondo form. Echo is
// omitted, so it takes TrackStyle's default. leadOctave 1 lifts the lead relative to the other
// styles, which leave it at the default or set -1.
TrackStyle IronLullaby() {  // a machine's waltz in harmonic minor, a music box over it
    // Its contrast section keeps the whole default energy except energy = 1 and switches to Major
    // with halfTime. Its twelve channels include kArp and kBells but no kCounter, so counterVoice
    // has no channel of its own here.
    return {.tempo = 148,
            .tonic = 62,
            .scale = Scale::HarmonicMinor,
            .progression = {{{0}, {5}, {1, kNeapolitan}, {4}}},
            .progressionB = {{{5, kBorrowed}, {4, kDiminished}, {1, kSecondary}, {4}}},
            .contrast = {.keyShift = 3,
                         .scale = Scale::Major,
                         .progression = {{{0}, {3}, {4}, {5, kBorrowed}}},
                         .halfTime = true,
                         .energy = 1},
            .form = Form::Rondo,
            .meter = Meter::ThreeFour,
            .kit = Kit::Electronic,
            .bass = BassStyle::Eighths,
            .bassVoice = V::SquareBass,
            .leadVoice = V::Bell,
            .counterVoice = V::SquareLead,
            .padVoice = V::GlassPad,
            .arpVoice = V::Mallet,
            .textureVoice = V::Mallet,
            .brightness = 0.15,
            .seconds = 170,
            .seed = 303,
            .leadOctave = 1,
            .vibrato = 0,
            .channels = {kKick, kSnare, kHats, kBass, kPad1, kPad2, kPad3, kLead, kArp, kBells, kTexture, kControl},
            .width = 0.35,
            .sectionDb = 1,
            .bandBreaks = true,
            .arpStep = 4,
            .drumsFrom = 3,
            .melodyDensity = 2,
            .chromatic = 50,
            .sevenths = 1,
            .liftQuiet = true};
}

// The only style that pairs Kit::Chip with chipArpeggio set to true. Its padVoice is SquareLead,
// the same voice as counterVoice, and its channel list has no pad channel at all.
TrackStyle AmberCircuit() {  // chip music: pulse lead, triangle bass, noise drums and arpeggios
    // keyChange is 2 here, as in SolarDrift. The contrast section sets drumsOut and keeps Major
    // while shifting the key by 3. sectionDb is 0, so sections are not set apart by level.
    return {.tempo = 146,
            .tonic = 67,
            .scale = Scale::Major,
            .progression = {{{0}, {6, kBorrowed}, {3}, {3, kBorrowed}}},
            .progressionB = {{{5, kBorrowed}, {6, kBorrowed}, {0}, {4, kSecondary}}},
            .contrast = {.keyShift = 3,
                         .scale = Scale::Major,
                         .progression = {{{0}, {4}, {5}, {3}}},
                         .drumsOut = true,
                         .energy = 1},
            .form = Form::VerseChorus,
            .meter = Meter::FourFour,
            .kit = Kit::Chip,
            .keyChange = 2,
            .bass = BassStyle::Octaves,
            .bassVoice = V::TriangleBass,
            .leadVoice = V::PulseLead,
            .counterVoice = V::SquareLead,
            .padVoice = V::SquareLead,
            .arpVoice = V::PulseLead,
            .textureVoice = V::Bell,
            .brightness = 1.0,
            .chipArpeggio = true,
            .seconds = 198,
            .seed = 404,
            .vibrato = 0x62,
            .channels = {kKick, kSnare, kHats, kBass, kLead, kArp, kCounter, kEcho, kControl},
            .width = 0.6,
            .sectionDb = 0,
            .phraseBreaks = true,
            .bandBreaks = true,
            .stopBeats = 2,
            .hatStep = 1,
            .chromatic = 35,
            .blueNotes = true,
            .sevenths = 1,
            .liftQuiet = true};
}

// Kit::None goes with a channel list that has no kick, snare, hats or perc. In their place are
// kSub, four pads and both echo channels. Its contrast section gives no energy, so it takes the
// default.
TrackStyle MidnightFerry() {  // dark water, no drums, bells and a sung pad over a sub bass, wide
    // One of two styles using Form::Ambient. The other is NorthernWires, which also sets
    // Kit::None. stopBeats is set to 0 explicitly rather than left at the default.
    return {.tempo = 72,
            .tonic = 60,
            .scale = Scale::Minor,
            .progression = {{{0}, {3, kBorrowed}, {4, kDiminished}, {4, kBorrowed}}},
            .progressionB = {{{5}, {3, kSecondary}, {2, kBorrowed}, {1, kNeapolitan}}},
            .contrast = {.keyShift = 3,
                         .scale = Scale::Major,
                         .progression = {{{0}, {3}, {5}, {4}}},
                         .slowHarmony = true,
                         .pedal = true},
            .form = Form::Ambient,
            .meter = Meter::SixEight,
            .kit = Kit::None,
            .bass = BassStyle::Long,
            .bassVoice = V::SubBass,
            .leadVoice = V::Bell,
            .counterVoice = V::SoftLead,
            .padVoice = V::VoxPad,
            .arpVoice = V::Nylon,
            .textureVoice = V::Bell,
            .brightness = -1.0,
            .echo = true,
            .seconds = 235,
            .seed = 505,
            .vibrato = 0,
            .channels = {kBass, kSub, kPad1, kPad2, kPad3, kPad4, kLead, kEcho, kEcho2, kTexture, kControl},
            .width = 1.1,
            .barsPerChord = 2,
            .sectionDb = 2,
            .bandBreaks = true,
            .stopBeats = 0,
            .melodyDensity = 1,
            .chromatic = 55,
            .suspensions = true,
            .sevenths = 2,
            .liftQuiet = true,
            .rests = 45};
}

// Sets halfTime both for the whole track and inside contrast. Its contrast energy of 3 is the
// highest any style sets. The other styles give 1, 0 or nothing.
TrackStyle SolarDrift() {  // a slow broken beat in five, half-time throughout, floating lydian strings
    // The only style in FiveFour. Its thirteen channels are split across two lines of the list,
    // and the order of that list follows the channel constants, not the line break.
    return {.tempo = 86,
            .tonic = 57,
            .scale = Scale::Lydian,
            .progression = {{{0}, {1}, {5, kBorrowed}, {6, kBorrowed}}},
            .progressionB = {{{1}, {0}, {4, kBorrowed}, {2, kSecondary}}},
            .contrast = {.keyShift = -2,
                         .scale = Scale::Dorian,
                         .progression = {{{0}, {3}, {6}, {4, kSecondary}}},
                         .halfTime = true,
                         .openVoicing = true,
                         .energy = 3},
            .form = Form::ThroughComposed,
            .meter = Meter::FiveFour,
            .kit = Kit::Breakbeat,
            .keyChange = 2,
            .bass = BassStyle::Syncopated,
            .bassVoice = V::SawBass,
            .leadVoice = V::Nylon,
            .counterVoice = V::SoftLead,
            .padVoice = V::SuperSawPad,
            .arpVoice = V::Mallet,
            .textureVoice = V::Bell,
            .brightness = 0.45,
            .echo = true,
            .seconds = 232,
            .seed = 606,
            .vibrato = 0,
            .channels = {kKick, kSnare, kHats, kPerc, kBass, kPad1, kPad2, kPad3, kLead, kCounter, kEcho, kTexture,
                         kControl},
            .width = 0.55,
            .barsPerChord = 2,
            .sectionDb = 3,
            .phraseBreaks = true,
            .bandBreaks = true,
            .halfTime = true,
            .chromatic = 40,
            .suspensions = true,
            .sevenths = 2,
            .liftQuiet = true,
            .rests = 40};
}

// At 96 seconds, the shortest track in the set. It sets chipArpeggio to false explicitly even
// though its kit is Kit::Chip, unlike AmberCircuit.
TrackStyle PaperComets() {  // fast, light and playful: swung chip breaks
    // The contrast keyShift is 0, so the contrast section keeps the tonic and changes only the
    // scale, to Minor, and drops the bass. swing 1 is lighter than VelvetOrbit's 2.
    return {.tempo = 150,
            .tonic = 70,
            .scale = Scale::Major,
            .progression = {{{0}, {5, kBorrowed}, {1, kSecondary}, {6, kBorrowed}}},
            .progressionB = {{{3}, {3, kBorrowed}, {2, kSecondary}, {1, kSecondary}}},
            .contrast = {.keyShift = 0,
                         .scale = Scale::Minor,
                         .progression = {{{0}, {5}, {6}, {4, kBorrowed}}},
                         .bassOut = true,
                         .energy = 1},
            .form = Form::Rondo,
            .meter = Meter::FourFour,
            .kit = Kit::Chip,
            .swing = 1,
            .bass = BassStyle::Octaves,
            .bassVoice = V::SquareBass,
            .leadVoice = V::SquareLead,
            .counterVoice = V::PulseLead,
            .padVoice = V::WarmPad,
            .arpVoice = V::PulseLead,
            .textureVoice = V::Mallet,
            .brightness = 0.8,
            .chipArpeggio = false,
            .seconds = 96,
            .seed = 707,
            .vibrato = 0x44,
            .channels = {kKick, kSnare, kHats, kPerc, kBass, kPad1, kPad2, kLead, kArp, kControl},
            .width = 0.25,
            .sectionDb = 6,
            .phraseBreaks = true,
            .stopBeats = 2,
            .hatStep = 1,
            .chromatic = 60,
            .blueNotes = true,
            .sevenths = 1};
}

// The slowest tempo in the set, at 70. Its list of sixteen channels is the longest written out by
// hand. It is the only style that sets tonicPedal.
TrackStyle ColdStarlight() {  // very slow, glassy, through-composed; the drums leave for the development
    // Its contrast section sets energy to 0, the lowest given, and adds drumsOut, slowHarmony and
    // openVoicing. It uses Phrygian for the main section and moves to Lydian for the contrast.
    return {.tempo = 70,
            .tonic = 59,
            .scale = Scale::Phrygian,
            .progression = {{{0}, {1}, {3, kBorrowed}, {4, kBorrowed}}},
            .progressionB = {{{5}, {4, kBorrowed}, {1}, {0, kDiminished}}},
            .contrast = {.keyShift = -2,
                         .scale = Scale::Lydian,
                         .progression = {{{0}, {1}, {4}, {3, kBorrowed}}},
                         .slowHarmony = true,
                         .drumsOut = true,
                         .openVoicing = true,
                         .energy = 0},
            .form = Form::ThroughComposed,
            .meter = Meter::ThreeFour,
            .kit = Kit::Brushed,
            .bass = BassStyle::Long,
            .bassVoice = V::SubBass,
            .leadVoice = V::Bell,
            .counterVoice = V::Organ,
            .padVoice = V::GlassPad,
            .arpVoice = V::Bell,
            .textureVoice = V::EPiano,
            .brightness = 0.35,
            .echo = true,
            .seconds = 105,
            .seed = 808,
            .vibrato = 0,
            .channels = {kKick, kSnare, kHats, kPerc, kBass, kPad1, kPad2, kPad3, kPad4, kLead, kCounter, kEcho, kEcho2,
                         kTexture, kBells, kControl},
            .width = 0.65,
            .barsPerChord = 2,
            .sectionDb = 0,
            .bandBreaks = true,
            .halfTime = true,
            .chromatic = 50,
            .suspensions = true,
            .sevenths = 1,
            .tonicPedal = true,
            .liftQuiet = true,
            .rests = 45};
}

// The fastest tempo in the set, at 170. A width of 0.0, the smallest given, matches the trailing
// comment about sounding nearly mono.
TrackStyle RustAndRain() {  // heavy breakbeat, mixolydian grit, nearly mono like an old record
    // leadOctave -1 is the only downward lead shift among these styles. Its brightness of -0.95
    // sits near the dark end of SynthesizeVoice's -1 to +1 range, as does NorthernWires'.
    return {.tempo = 170,
            .tonic = 62,
            .scale = Scale::Mixolydian,
            .progression = {{{0}, {6, kSecondary}, {3, kBorrowed}, {4, kSecondary}}},
            .progressionB = {{{6, kSecondary}, {5, kBorrowed}, {4, kBorrowed}, {0}}},
            .contrast = {.keyShift = 5,
                         .scale = Scale::Dorian,
                         .progression = {{{0}, {3}, {1}, {4, kSecondary}}},
                         .pedal = true,
                         .halfTime = true,
                         .energy = 1},
            .form = Form::VerseChorus,
            .meter = Meter::FourFour,
            .kit = Kit::Breakbeat,
            .bass = BassStyle::Syncopated,
            .bassVoice = V::SawBass,
            .leadVoice = V::SawLead,
            .counterVoice = V::SoftLead,
            .padVoice = V::Organ,
            .arpVoice = V::Pluck,
            .textureVoice = V::Mallet,
            .brightness = -0.95,
            .seconds = 152,
            .seed = 909,
            .leadOctave = -1,
            .vibrato = 0x46,
            .channels = {kKick, kSnare, kHats, kPerc, kBass, kPad1, kPad2, kLead, kControl},
            .width = 0.0,
            .sectionDb = 0,
            .phraseBreaks = true,
            .bandBreaks = true,
            .hatStep = 1,
            .chromatic = 55,
            .blueNotes = true,
            .sevenths = 2,
            .liftQuiet = true};
}

// A width of 1.5, the largest any style sets, goes beyond the 0 to 1.1 used elsewhere. It is also
// the only style whose channel list includes kShaker.
TrackStyle EchoGarden() {  // echoes everywhere, panned wide; a lilting 6/8 with plucked strings
    // The contrast section sets only keyShift, scale, progression and bassOut, so its energy and
    // other flags take their defaults. The main section is Major, with a HarmonicMinor contrast.
    return {.tempo = 149,
            .tonic = 63,
            .scale = Scale::Major,
            .progression = {{{0}, {5, kSecondary}, {5, kBorrowed}, {1, kSecondary}}},
            .progressionB = {{{3}, {3, kBorrowed}, {5, kBorrowed}, {6, kBorrowed}}},
            .contrast = {.keyShift = -3,
                         .scale = Scale::HarmonicMinor,
                         .progression = {{{3}, {0}, {5}, {4}}},
                         .bassOut = true},
            .form = Form::AABA,
            .meter = Meter::SixEight,
            .kit = Kit::Brushed,
            .bass = BassStyle::Long,
            .bassVoice = V::SubBass,
            .leadVoice = V::Nylon,
            .counterVoice = V::SoftLead,
            .padVoice = V::GlassPad,
            .arpVoice = V::Pluck,
            .textureVoice = V::Bell,
            .brightness = -0.45,
            .echo = true,
            .seconds = 168,
            .seed = 1010,
            .vibrato = 0,
            .channels = {kKick, kSnare, kHats, kPerc, kBass, kPad1, kPad2, kPad3, kLead, kArp, kEcho, kEcho2, kTexture,
                         kShaker, kControl},
            .width = 1.5,
            .sectionDb = 0,
            .bandBreaks = true,
            .hatStep = 1,
            .chromatic = 55,
            .blueNotes = true,
            .suspensions = true,
            .sevenths = 2,
            .liftQuiet = true};
}

// The only style in SevenEight. Its sectionDb of 19 is the largest in the set, compared with 9 for
// GlassHorizon and 0 to 6 for the rest.
TrackStyle LastSignal() {  // urgent, fast, a build and a drop in seven; the drums stop for the breakdown
    // The list is built before the return statement because it is derived from AllChannels rather
    // than written out. It keeps every channel except kPad4 and kBells, in numbering order.
    std::vector<Channel> channels;
    for (Channel ch : AllChannels())
        if (ch != kPad4 && ch != kBells) channels.push_back(ch);
    // channels is copied from the local vector into the returned style. The contrast section sets
    // drumsOut, so the drums stop there while the rest of the track keeps the electronic kit.
    return {.tempo = 160,
            .tonic = 66,
            .scale = Scale::Minor,
            .progression = {{{0}, {5, kBorrowed}, {1, kNeapolitan}, {4, kBorrowed}}},
            .progressionB = {{{5}, {3, kBorrowed}, {6}, {4, kBorrowed}}},
            .contrast = {.keyShift = -4,
                         .scale = Scale::Lydian,
                         .progression = {{{0}, {1}, {5}, {4}}},
                         .slowHarmony = true,
                         .drumsOut = true,
                         .openVoicing = true,
                         .energy = 1},
            .form = Form::BuildDrop,
            .meter = Meter::SevenEight,
            .kit = Kit::Electronic,
            .bass = BassStyle::Eighths,
            .bassVoice = V::SawBass,
            .leadVoice = V::SawLead,
            .counterVoice = V::SquareLead,
            .padVoice = V::SuperSawPad,
            .arpVoice = V::Pluck,
            .textureVoice = V::Bell,
            .brightness = -0.2,
            .echo = true,
            .seconds = 232,
            .seed = 1111,
            .vibrato = 0x35,
            .channels = channels,
            .width = 0.8,
            .sectionDb = 19,
            .phraseBreaks = true,
            .bandBreaks = true,
            .stopBeats = 3,
            .hatStep = 1,
            .melodyDensity = 2,
            .chromatic = 35,
            .sevenths = 1,
            .liftQuiet = true};
}

// With six channels, this style has the fewest in the set, and no drum channel, matching
// Kit::None. TrackStyleFor also returns it for every number outside 0 to 10.
TrackStyle NorthernWires() {  // a cold ambient hum: six channels, electric piano over a sung pad
    // keyShift 7 is the largest upward contrast shift of any style. The contrast keeps openVoicing
    // but sets no energy, so the energy default applies.
    return {
        .tempo = 88,
        .tonic = 55,
        .scale = Scale::Dorian,
        .progression = {{{0}, {6}, {5, kBorrowed}, {4, kBorrowed}}},
        .progressionB = {{{3}, {4, kDiminished}, {6}, {4, kSecondary}}},
        .contrast = {.keyShift = 7, .scale = Scale::Minor, .progression = {{{0}, {5}, {3}, {6}}}, .openVoicing = true},
        .form = Form::Ambient,
        .meter = Meter::FourFour,
        .kit = Kit::None,
        .bass = BassStyle::Long,
        .bassVoice = V::SubBass,
        .leadVoice = V::EPiano,
        .counterVoice = V::SoftLead,
        .padVoice = V::VoxPad,
        .arpVoice = V::Bell,
        .textureVoice = V::EPiano,
        .brightness = -0.95,
        .seconds = 140,
        .seed = 1212,
        .vibrato = 0,
        .channels = {kBass, kPad1, kPad2, kLead, kTexture, kControl},
        .width = 0.3,
        .barsPerChord = 2,
        .sectionDb = 0,
        .stopBeats = 0,
            .chromatic = 55,
            .suspensions = true,
            .sevenths = 2,
            .rests = 45};
}

}  // namespace

// Each track's plan follows its title and scene.
TrackStyle TrackStyleFor(int track) {
    // Tracks are numbered from 0, and each case builds a new TrackStyle by value, so callers may
    // change the result freely. Numbers 0 to 10 each pick one style. Any other int, including 11,
    // negatives and values past the end, reaches the default, so the function never fails to
    // return a style.
    switch (track) {
        case 0: return GlassHorizon();
        case 1: return VelvetOrbit();
        case 2: return IronLullaby();
        case 3: return AmberCircuit();
        case 4: return MidnightFerry();
        case 5: return SolarDrift();
        case 6: return PaperComets();
        case 7: return ColdStarlight();
        case 8: return RustAndRain();
        case 9: return EchoGarden();
        case 10: return LastSignal();
        // The default is the twelfth track and also the fallback for any number outside 0 to 10.
        // Adding a thirteenth style therefore needs its own case placed before this default.
        default: return NorthernWires();
    }
}

}  // namespace music

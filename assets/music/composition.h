#pragma once
// The composer's working records, shared by its parts: the meter, the plan of patterns, the
// harmony of each bar, the instruments and the cell writers. Internal to assets/music.
#include <array>
#include <cstdint>
#include <vector>

#include "assets/music/composer.h"

namespace music {

constexpr int kBarsPerPattern = 4;
constexpr int kSpeed = 6;
constexpr int kCut = 0, kContinue = 1, kOff = 2, kFade = 3;  // new note actions

// Deterministic choices, independent of the standard library's generators.
struct Rng {
    uint32_t state;
    int Below(int n) {
        state = state * 1103515245u + 12345u;
        return static_cast<int>((state >> 16) % static_cast<uint32_t>(n));
    }
    bool Chance(int percent) { return Below(100) < percent; }
};

// Rows are sixteenth notes. Kick and snare rows are the meter's strong and back beats;
// groups are where the beats (or, in 7/8, the groups of eighths) start.
struct MeterShape {
    int rowsPerBar;
    std::vector<int> kicks, snares, groups;
};
MeterShape ShapeOf(Meter m);

struct Key {
    int tonic = 60;
    Scale scale = Scale::Major;
    bool operator==(const Key&) const = default;
};

// One bar's harmony. `degree` places the chord in the pattern's key (for the melody, which
// thinks in that key's degrees); `key` and `chord` spell it, so a borrowed or secondary chord
// brings its own notes.
struct BarChord {
    int degree = 0;
    Key key;
    int chord = 0;  // degree of the root in `key`
    bool operator==(const BarChord&) const = default;
};
using Harmony = std::array<BarChord, kBarsPerPattern>;

struct PatternPlan {
    int theme = 0;
    int energy = 0;
    int index = 0;  // within its section
    int count = 1;  // patterns in its section
    int section = 0;
    int visit = 0;  // how many sections of the same theme came before
    bool build = false;  // energy rising through the section
    bool contrast = false;  // the part that breaks the main loop
    bool keyChanged = false;
    bool varied = false;  // the closing pattern of the theme's last return, its melody changed
    bool intro = false;   // a pattern of its own before the first theme
    bool last = false;    // the ending
};

struct MelodyNote {
    int step;  // from the start of the phrase, in rows
    int length;
    int degree;
    int alter = 0;  // semitones off the scale (a chromatic neighbour)
};

struct Instruments {
    int kick = 0, snare = 0, hat = 0, open = 0, perc = 0, shaker = 0;  // 0 when the track has none
    int bass = 0, sub = 0, pad = 0, lead = 0, counter = 0, arp = 0, echo = 0, texture = 0;
};

struct Composition {
    const TrackStyle& style;
    MeterShape meter;
    Instruments ins;
    std::array<std::vector<MelodyNote>, 4> motifs;  // two bars per theme
    Rng rng;
    Key key;  // the current pattern's key
    int rows() const { return kBarsPerPattern * meter.rowsPerBar; }
};

// Cells.
void PutNote(it::Pattern& p, int row, int channel, int note, int instrument, int volume);
void PutSpecial(it::Pattern& p, int row, int channel, int note);  // note off or note cut
void PutCommand(it::Pattern& p, int row, int channel, int command, int param);
void PutCommandIfFree(it::Pattern& p, int row, int channel, int command, int param);

// Harmony (composer_harmony.cpp).
int Mod7(int a);
int SnapToChord(int degree, int chord);
Scale Parallel(Scale s);
BarChord Spell(const Chord& chord, const Key& key);
BarChord DominantOf(const Key& next, const Key& key);
int FitToKey(int note, const Key& key);
int ChordNote(const BarChord& b, int tone, int octaveShift);
int BassRoot(const BarChord& b);
std::array<int, 3> Voicing(const BarChord& b, const std::array<int, 3>& previous);

// Melody (composer_melody.cpp).
std::vector<MelodyNote> MakeMotif(Rng& rng, const MeterShape& meter, int density, int low, int high, int start,
                                  int rests);
std::vector<MelodyNote> Phrase(const std::vector<MelodyNote>& motif, const MeterShape& meter, const Harmony& harmony,
                               int shift, bool answer, int visit);
void ColourMelody(Composition& c, std::vector<MelodyNote>& notes);
void WriteMelody(Composition& c, it::Pattern& p, const std::vector<MelodyNote>& notes, const Harmony& harmony,
                 int channel, int octaveShift, int volume, bool expressive);
void WriteEcho(Composition& c, it::Pattern& p, int from, int to, int delay, int percent);
void WriteCounter(Composition& c, it::Pattern& p, const std::vector<MelodyNote>& melody, const Harmony& harmony);
void WriteTexture(Composition& c, it::Pattern& p, const std::vector<MelodyNote>& melody, const Harmony& harmony,
                  int volume);

// Accompaniment (composer_parts.cpp).
bool HasChannel(const TrackStyle& s, Channel ch);
bool TakesSeventh(const Composition& c, const BarChord& h);  // the plan gives the chord its seventh
int SeventhAbove(const BarChord& h);                        // semitones from the chord's root to its seventh
void WriteDrums(Composition& c, it::Pattern& p, const PatternPlan& plan);
void WriteShaker(Composition& c, it::Pattern& p, int volume);
void WriteBass(Composition& c, it::Pattern& p, const Harmony& harmony, BassStyle style);
void WritePedal(Composition& c, it::Pattern& p);
void WriteSub(Composition& c, it::Pattern& p, const Harmony& harmony);
void WritePads(Composition& c, it::Pattern& p, const Harmony& harmony, std::array<int, 3>& voicing, int volume,
               bool swell, bool open);
void WriteArpeggio(Composition& c, it::Pattern& p, const Harmony& harmony, int volume);
void WriteBells(Composition& c, it::Pattern& p, const Harmony& harmony, int volume);
void WriteEnding(Composition& c, it::Pattern& p, std::array<int, 3>& voicing);

}  // namespace music

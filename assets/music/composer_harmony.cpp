// Keys, scales and chords: where each note of a chord or a melody lands.
#include <algorithm>
#include <cstdlib>

#include "assets/music/composition.h"

namespace music {

namespace {

const int* ScaleSteps(Scale s) {
    static const int kSteps[7][7] = {
        {0, 2, 4, 5, 7, 9, 11}, {0, 2, 3, 5, 7, 8, 10}, {0, 2, 3, 5, 7, 9, 10}, {0, 2, 4, 5, 7, 9, 10},
        {0, 1, 3, 5, 7, 8, 10}, {0, 2, 4, 6, 7, 9, 11}, {0, 2, 3, 5, 7, 8, 11},
    };
    return kSteps[static_cast<int>(s)];
}

int FloorDiv(int a, int b) { return a >= 0 ? a / b : -((-a + b - 1) / b); }

bool IsChordTone(int degree, int chord) {
    int d = Mod7(degree - chord);
    return d == 0 || d == 2 || d == 4;
}

bool InScale(int note, const Key& key) {
    int pc = ((note - key.tonic) % 12 + 12) % 12;
    const int* steps = ScaleSteps(key.scale);
    return std::find(steps, steps + 7, pc) != steps + 7;
}

bool IsMajorFamily(Scale s) { return s == Scale::Major || s == Scale::Lydian || s == Scale::Mixolydian; }

// Semitones from `from` to `to`, taken the short way round (-6..5).
int ShortInterval(int from, int to) { return ((to - from) % 12 + 18) % 12 - 6; }

// The degree of `key` whose note lies nearest (as a pitch class) to `note`.
int NearestDegree(int note, const Key& key) {
    int best = 0, bestDistance = 12;
    for (int d = 0; d < 7; ++d) {
        int distance = std::abs(ShortInterval(DegreeNote(key.tonic, key.scale, d), note));
        if (distance < bestDistance) best = d, bestDistance = distance;
    }
    return best;
}

}  // namespace

int Mod7(int a) { return ((a % 7) + 7) % 7; }

int DegreeNote(int tonic, Scale scale, int degree) {
    return tonic + 12 * FloorDiv(degree, 7) + ScaleSteps(scale)[Mod7(degree)];
}

// Nearest degree to `degree` that belongs to the triad on `chord` (the lower one on a tie).
int SnapToChord(int degree, int chord) {
    for (int distance = 0; distance < 4; ++distance) {
        if (IsChordTone(degree - distance, chord)) return degree - distance;
        if (IsChordTone(degree + distance, chord)) return degree + distance;
    }
    return degree;
}

Scale Parallel(Scale s) { return IsMajorFamily(s) ? Scale::Minor : Scale::Major; }

BarChord Spell(const Chord& chord, const Key& key) {
    switch (chord.colour) {
        case Colour::Diatonic: break;
        case Colour::Borrowed: return {chord.degree, {key.tonic, Parallel(key.scale)}, chord.degree};
        case Colour::Secondary: {  // V of the degree: its root a fifth above the degree's note
            int target = DegreeNote(key.tonic, key.scale, chord.degree);
            Key local{key.tonic + ShortInterval(key.tonic, target), Scale::Major};
            return {NearestDegree(DegreeNote(local.tonic, local.scale, 4), key), local, 4};
        }
        case Colour::Neapolitan: return {1, {key.tonic + 1, Scale::Major}, 0};
        case Colour::Diminished: {  // vii of the degree's harmonic minor, whose seventh makes it a diminished seventh
            int target = DegreeNote(key.tonic, key.scale, chord.degree);
            Key local{key.tonic + ShortInterval(key.tonic, target), Scale::HarmonicMinor};
            return {NearestDegree(DegreeNote(local.tonic, local.scale, 6), key), local, 6};
        }
    }
    return {chord.degree, key, chord.degree};
}

// The bar before a change of key: the dominant of the key that comes.
BarChord DominantOf(const Key& next, const Key& key) {
    Key local{key.tonic + ShortInterval(key.tonic, next.tonic), Scale::Major};
    return {NearestDegree(DegreeNote(local.tonic, local.scale, 4), key), local, 4};
}

// A note of the pattern's key moved by a semitone where the bar's chord needs another note:
// up (a leading tone) in a major bar, down in a minor one.
int FitToKey(int note, const Key& key) {
    if (InScale(note, key)) return note;
    bool up = InScale(note + 1, key), down = InScale(note - 1, key);
    if (up && down) return IsMajorFamily(key.scale) ? note + 1 : note - 1;
    return up ? note + 1 : note - 1;
}

int ChordNote(const BarChord& b, int tone, int octaveShift) {
    return DegreeNote(b.key.tonic + 12 * octaveShift, b.key.scale, b.chord + 2 * tone);
}

int BassRoot(const BarChord& b) {
    int note = DegreeNote(b.key.tonic - 24, b.key.scale, b.chord);
    while (note > 47) note -= 12;
    while (note < 33) note += 12;
    return note;
}

// Three pad notes for a chord, the inversion nearest the previous voicing.
std::array<int, 3> Voicing(const BarChord& b, const std::array<int, 3>& previous) {
    // Root position, first and second inversion: the lower tones move up an octave.
    static const int kDegrees[3][3] = {{0, 2, 4}, {2, 4, 7}, {4, 7, 9}};
    std::array<int, 3> best{};
    int bestCost = 1 << 30;
    for (int inversion = 0; inversion < 3; ++inversion) {
        for (int octave = -2; octave <= 1; ++octave) {
            std::array<int, 3> v;
            for (int i = 0; i < 3; ++i)
                v[i] = DegreeNote(b.key.tonic + 12 * octave, b.key.scale, b.chord + kDegrees[inversion][i]);
            if (v[0] < 50 || v[2] > 76) continue;
            int cost = 0;
            for (int i = 0; i < 3; ++i) cost += std::abs(v[i] - previous[i]);
            if (cost < bestCost) {
                bestCost = cost;
                best = v;
            }
        }
    }
    return bestCost == (1 << 30) ? previous : best;
}

}  // namespace music

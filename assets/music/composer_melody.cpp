// The tunes: motifs, the phrases made of them, and the parts that follow the melody (echoes,
// the counter-melody, the bells of the quiet sections).
#include <algorithm>
#include <cstdlib>

#include "assets/music/composition.h"

namespace music {

// Two bars of melody: note lengths drawn from the track's density, beats favoured.
std::vector<MelodyNote> MakeMotif(Rng& rng, const MeterShape& meter, int density, int low, int high, int start,
                                  int rests) {
    static const int kLengths[3][5] = {{4, 8, 8, 12, 6}, {2, 4, 4, 6, 8}, {2, 2, 4, 2, 6}};
    static const int kMoves[] = {-2, -1, -1, 1, 1, 2, 0, 3, -3, 1, -1, 4};
    std::vector<MelodyNote> motif;
    int degree = start;
    for (int bar = 0; bar < 2; ++bar) {
        int pos = 0;
        while (pos < meter.rowsPerBar) {
            int length = std::min(kLengths[density][rng.Below(5)], meter.rowsPerBar - pos);
            bool rest = pos > 0 && rng.Chance(rests);
            if (!rest) {
                motif.push_back({bar * meter.rowsPerBar + pos, length, degree});
                degree = std::clamp(degree + kMoves[rng.Below(12)], low, high);
            }
            pos += length;
        }
    }
    return motif;
}

// Four bars: the motif, its first bar again (moved by `shift` degrees), and a cadence onto the
// last chord: open (on the fifth) when the phrase asks, closed (on the root) when it answers.
// A theme that comes back (`visit` > 0) is varied: some notes move a step, and long notes get
// a chromatic lower neighbour. Notes on group starts are pulled onto the chord of their bar.
std::vector<MelodyNote> Phrase(const std::vector<MelodyNote>& motif, const MeterShape& meter, const Harmony& harmony,
                               int shift, bool answer, int visit) {
    int r = meter.rowsPerBar;
    std::vector<MelodyNote> out;
    auto add = [&](int step, int length, int degree, int alter) {
        int bar = step / r;
        int inBar = step % r;
        if (alter == 0 && std::find(meter.groups.begin(), meter.groups.end(), inBar) != meter.groups.end())
            degree = SnapToChord(degree, harmony[bar].degree);
        out.push_back({step, length, degree, alter});
    };
    for (size_t i = 0; i < motif.size(); ++i) {
        const MelodyNote& n = motif[i];
        int degree = n.degree + (visit > 0 && i % 3 == 1 ? (visit % 2 ? 1 : -1) : 0);
        if (visit > 0 && n.length >= 8) {
            int half = n.length / 2, quarter = n.length / 4;
            add(n.step, half, degree, 0);
            add(n.step + half, quarter, degree, -1);
            add(n.step + half + quarter, n.length - half - quarter, degree, 0);
        } else {
            add(n.step, n.length, degree, 0);
        }
    }
    for (const MelodyNote& n : motif)
        if (n.step < r) add(2 * r + n.step, n.length, n.degree + shift, 0);
    int previous = out.empty() ? 0 : out.back().degree;
    int target = SnapToChord(answer ? (previous > 4 ? 7 : 0) : (previous > 6 ? 9 : 4), harmony[3].degree);
    int approach = previous + (target > previous ? 1 : -1);
    int g = meter.groups.size() > 1 ? meter.groups[1] : r / 2;
    add(3 * r, g, approach, 0);
    add(3 * r + g, r - g, target, 0);
    return out;
}

// Colour the track's plan asks for, in place: a whole-tone step is filled by the semitone
// between (a passing note in the last quarter of the note before), a long note dips to its
// lower chromatic neighbour and back, and in a bluesy track a third bends up from the flat
// third and a seventh leans on the flat seventh.
void ColourMelody(Composition& c, std::vector<MelodyNote>& notes) {
    const TrackStyle& s = c.style;
    if (s.chromatic == 0 && !s.blueNotes) return;
    auto pitch = [&](const MelodyNote& n) { return DegreeNote(c.key.tonic, c.key.scale, n.degree) + n.alter; };
    std::vector<MelodyNote> out;
    for (size_t i = 0; i < notes.size(); ++i) {
        MelodyNote n = notes[i];
        const MelodyNote* next = i + 1 < notes.size() ? &notes[i + 1] : nullptr;
        int step = next && next->step == n.step + n.length ? pitch(*next) - pitch(n) : 0;
        int third = Mod7(n.degree) == 2 ? DegreeNote(c.key.tonic, c.key.scale, 2) - c.key.tonic : 0;
        if (s.blueNotes && n.alter == 0 && third == 4 && n.length >= 4 && c.rng.Chance(60)) {
            out.push_back({n.step, 1, n.degree, -1});  // the bend up from the flat third
            n.step += 1, n.length -= 1;
        } else if (s.blueNotes && n.alter == 0 && Mod7(n.degree) == 6 && n.length >= 2 && c.rng.Chance(50) &&
                   DegreeNote(c.key.tonic, c.key.scale, 6) - c.key.tonic == 11) {
            n.alter = -1;  // the flat seventh
        } else if (n.alter == 0 && (step == 2 || step == -2) && n.length >= 4 && c.rng.Chance(s.chromatic)) {
            int quarter = std::max(1, n.length / 4);
            out.push_back({n.step, n.length - quarter, n.degree, 0});
            n = {n.step + n.length - quarter, quarter, n.degree, step / 2};  // the semitone on the way
        } else if (n.alter == 0 && n.length >= 4 && c.rng.Chance(s.chromatic / 2)) {
            int half = n.length / 2, quarter = n.length / 4;
            out.push_back({n.step, half, n.degree, 0});
            out.push_back({n.step + half, quarter, n.degree, -1});
            n = {n.step + half + quarter, n.length - half - quarter, n.degree, 0};
        }
        out.push_back(n);
    }
    notes = std::move(out);
}

void WriteMelody(Composition& c, it::Pattern& p, const std::vector<MelodyNote>& notes, const Harmony& harmony,
                 int channel, int octaveShift, int volume, bool expressive) {
    const int r = c.meter.rowsPerBar;
    int previousNote = -1, previousEnd = -1;
    for (size_t i = 0; i < notes.size(); ++i) {
        const MelodyNote& n = notes[i];
        const Key& barKey = harmony[std::min(n.step / r, kBarsPerPattern - 1)].key;
        int note = FitToKey(DegreeNote(c.key.tonic + 12 * octaveShift, c.key.scale, n.degree), barKey) + n.alter;
        int end = i + 1 < notes.size() ? std::min(n.step + n.length, notes[i + 1].step) : n.step + n.length;
        bool glide = expressive && previousEnd == n.step && std::abs(note - previousNote) <= 4 && c.rng.Chance(25);
        bool grace = expressive && !glide && n.length >= 4 && end - n.step >= 4 && c.rng.Chance(20);
        bool strong = n.step % r == 0;
        int v = (strong ? volume : volume - 8) + c.rng.Below(5) - 2;
        if (grace) {  // a semitone or a tone below, sliding up onto the note a row later
            PutNote(p, n.step, channel, note - 1 - c.rng.Below(2), c.ins.lead, v - 6);
            PutNote(p, n.step + 1, channel, note, c.ins.lead, v);
            PutCommand(p, n.step + 1, channel, it::kTonePortamento, 0x60);
        } else {
            PutNote(p, n.step, channel, note, c.ins.lead, v);
        }
        if (glide) PutCommand(p, n.step, channel, it::kTonePortamento, 0x40);
        if (expressive && c.style.vibrato && n.length >= 6)
            for (int row = n.step + 3; row < end; ++row) PutCommand(p, row, channel, it::kVibrato, c.style.vibrato);
        bool nextStartsHere = i + 1 < notes.size() && notes[i + 1].step == end;
        if (!nextStartsHere) PutSpecial(p, std::min(end, p.rows - 1), channel, it::kNoteOff);
        previousNote = note;
        previousEnd = end;
    }
}

// Channel `from` again on channel `to`, `delay` rows later at `percent` of its volume.
void WriteEcho(Composition& c, it::Pattern& p, int from, int to, int delay, int percent) {
    for (int r = 0; r + delay < p.rows; ++r) {
        const it::Cell& src = it::At(p, r, from);
        if (src.note == it::kNoNote) continue;
        it::Cell& dst = it::At(p, r + delay, to);
        dst.note = src.note;
        if (src.instrument > 0) {
            dst.instrument = c.ins.echo;
            dst.volume = std::max(0, src.volume) * percent / 100;
        }
    }
}

// Sustained notes a third to a sixth under the melody, on every bar and half bar.
void WriteCounter(Composition& c, it::Pattern& p, const std::vector<MelodyNote>& melody, const Harmony& harmony) {
    int r = c.meter.rowsPerBar;
    int half = c.meter.groups.size() > 1 ? c.meter.groups[c.meter.groups.size() / 2] : r / 2;
    for (int bar = 0; bar < kBarsPerPattern; ++bar)
        for (int at : {0, half}) {
            int step = bar * r + at;
            int degree = 2;
            for (const MelodyNote& n : melody)
                if (n.step <= step) degree = n.degree;
            int under = SnapToChord(degree - 2 - (c.rng.Chance(30) ? 2 : 0), harmony[bar].degree);
            int note = FitToKey(DegreeNote(c.key.tonic - 12, c.key.scale, under), harmony[bar].key);
            PutNote(p, step, kCounter, note, c.ins.counter, 34);
        }
}

// Long notes of the motif, an octave up, on the texture voice (bells, piano, strings).
void WriteTexture(Composition& c, it::Pattern& p, const std::vector<MelodyNote>& melody, const Harmony& harmony,
                  int volume) {
    int r = c.meter.rowsPerBar;
    for (const MelodyNote& n : melody)
        if (n.length >= 4 || n.step % r == 0) {
            const Key& barKey = harmony[std::min(n.step / r, kBarsPerPattern - 1)].key;
            int note = FitToKey(DegreeNote(c.key.tonic + 12, c.key.scale, n.degree), barKey) + n.alter;
            PutNote(p, n.step, kTexture, note, c.ins.texture, volume);
        }
}

}  // namespace music

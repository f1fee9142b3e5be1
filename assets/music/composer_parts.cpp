// The accompaniment: drums, bass, pads, arpeggios and bells, and the ending.
#include <algorithm>

#include "assets/music/composition.h"

namespace music {

namespace {

// A drum hit's volume: the given one, moved a little by the player's hand.
int Hand(Composition& c, int volume) { return volume + c.rng.Below(7) - 3; }

void ElectronicBar(Composition& c, it::Pattern& p, int base, int e, bool chip) {
    const MeterShape& m = c.meter;
    int r = m.rowsPerBar;
    auto hit = [&](int channel, int step, int instrument, int v) { PutNote(p, base + step, channel, 60, instrument, Hand(c, v)); };
    if (e >= 2)
        for (int g : m.groups) hit(kKick, g, c.ins.kick, g == 0 ? 64 : 58);
    if (e >= 3) {
        for (int st : m.snares) hit(kSnare, st, c.ins.snare, 48);
        if (c.rng.Chance(40)) hit(kSnare, r - 3, c.ins.snare, 12);  // a ghost note before the bar line
    }
    int hatStep = chip && e >= 3 ? 1 : c.style.hatStep > 0 ? c.style.hatStep : 2;
    for (int st = hatStep == 2 ? 2 : 0; st < r; st += hatStep) hit(kHats, st, c.ins.hat, st % 4 == 2 ? 30 : 18);
    if (e >= 4 && !chip) {
        for (int st = 1; st < r; st += 2) hit(kHats, st, c.ins.hat, 14);
        for (int st = 2; st < r; st += 8) hit(kPerc, st, c.ins.open, 20);
    }
}

void BreakbeatBar(Composition& c, it::Pattern& p, int base, int e) {
    const MeterShape& m = c.meter;
    int r = m.rowsPerBar;
    auto hit = [&](int channel, int step, int instrument, int v) { PutNote(p, base + step, channel, 60, instrument, Hand(c, v)); };
    if (e >= 2) {
        for (int st : m.kicks) hit(kKick, st, c.ins.kick, 64);
        hit(kKick, m.snares.front() + (r >= 14 ? 6 : 2), c.ins.kick, 50);  // the syncopated second kick
    }
    if (e >= 3) {
        for (int st : m.snares) hit(kSnare, st, c.ins.snare, 54);
        hit(kSnare, m.snares.front() + 3, c.ins.snare, 14), hit(kSnare, r - 1, c.ins.snare, 12);  // ghost notes
    }
    int hatStep = c.style.hatStep > 0 ? c.style.hatStep : 2;
    for (int st = 0; st < r; st += hatStep) hit(kHats, st, c.ins.hat, st % 4 ? 22 : 30);
    if (e >= 4) hit(kHats, r - 3, c.ins.hat, 16), hit(kHats, r - 5, c.ins.hat, 14);
}

void BrushedBar(Composition& c, it::Pattern& p, int base, int e) {
    const MeterShape& m = c.meter;
    auto hit = [&](int channel, int step, int instrument, int v) { PutNote(p, base + step, channel, 60, instrument, Hand(c, v)); };
    if (e >= 2) hit(kKick, 0, c.ins.kick, 44);
    for (int g : m.groups) hit(kSnare, g, c.ins.snare, e >= 3 ? 26 : 18);  // the brush sweeps every beat
    if (c.style.hatStep > 0) {  // the ride keeps time on every step, the beats leaned on
        for (int st = 0; st < m.rowsPerBar; st += c.style.hatStep) {
            bool beat = std::find(m.groups.begin(), m.groups.end(), st) != m.groups.end();
            hit(kHats, st, c.ins.hat, beat ? 26 : 18);
        }
    } else {
        for (int g : m.groups) hit(kHats, g, c.ins.hat, 26);  // ride on the beats
    }
    if (e >= 3)
        for (int g : m.groups) hit(kHats, g + 3, c.ins.hat, 16);  // the skip note before the next beat
    if (e >= 4)
        for (int st : m.snares) hit(kPerc, st, c.ins.perc, 30);  // rim clicks
}

// Half-time: the kick on the one, the snare on the middle of the bar, the hats on the beats.
void HalfTimeBar(Composition& c, it::Pattern& p, int base, int e) {
    const MeterShape& m = c.meter;
    int mid = m.groups.size() > 1 ? m.groups[m.groups.size() / 2] : m.rowsPerBar / 2;
    PutNote(p, base, kKick, 60, c.ins.kick, Hand(c, 60));
    if (e >= 2) PutNote(p, base + mid, kSnare, 60, c.ins.snare, Hand(c, 46));
    for (int g : m.groups) PutNote(p, base + g, kHats, 60, c.ins.hat, Hand(c, 20));
}

}  // namespace

void WriteDrums(Composition& c, it::Pattern& p, const PatternPlan& plan) {
    const TrackStyle& s = c.style;
    const MeterShape& m = c.meter;
    int e = plan.energy;
    if (s.kit == Kit::None || e == 0 || e < s.drumsFrom) return;
    bool halfTime = s.halfTime || (plan.contrast && s.contrast.halfTime);
    int r = m.rowsPerBar;
    for (int bar = 0; bar < kBarsPerPattern; ++bar) {
        int base = bar * r;
        if (halfTime) {
            HalfTimeBar(c, p, base, e);
            continue;
        }
        switch (s.kit) {
            case Kit::None: break;
            case Kit::Electronic: ElectronicBar(c, p, base, e, false); break;
            case Kit::Chip: ElectronicBar(c, p, base, e, true); break;
            case Kit::Breakbeat: BreakbeatBar(c, p, base, e); break;
            case Kit::Brushed: BrushedBar(c, p, base, e); break;
        }
    }
    if (plan.index % 2 == 0 && e >= 4 && s.kit != Kit::Brushed) PutNote(p, 0, kPerc, 60, c.ins.open, 44);  // crash
    int lastBar = (kBarsPerPattern - 1) * r;
    bool sectionEnd = plan.index == plan.count - 1;
    if (plan.build && sectionEnd) {  // a snare roll rising into the next section
        for (int st = 0; st < r; st += 2) PutNote(p, lastBar + st, kSnare, 60, c.ins.snare, 16 + 40 * st / r);
        for (int st = r / 2 + 1; st < r; st += 2) PutNote(p, lastBar + st, kSnare, 60, c.ins.snare, 24 + 30 * st / r);
    } else if (e >= 3 && sectionEnd && s.kit != Kit::Brushed) {  // a fill of toms
        int g = m.groups.back();
        PutNote(p, lastBar + g, kPerc, 55, c.ins.perc, 44);
        if (g + 2 < r) PutNote(p, lastBar + g + 2, kPerc, 50, c.ins.perc, 48);
        for (int st = std::max(g, r - 4); st < r; ++st) PutNote(p, lastBar + st, kSnare, 60, c.ins.snare, 28 + 6 * (st - r + 4));
    } else if (e >= 2 && plan.index % 2 == 1) {  // a pickup at the end of an eight-bar phrase
        PutNote(p, lastBar + r - 2, kSnare, 60, c.ins.snare, 22);
        PutNote(p, lastBar + r - 1, kSnare, 60, c.ins.snare, 30);
    }
}

// Sixteenths on the shaker, the beats leaned on.
void WriteShaker(Composition& c, it::Pattern& p, int volume) {
    for (int row = 0; row < p.rows; ++row) {
        bool beat = std::find(c.meter.groups.begin(), c.meter.groups.end(), row % c.meter.rowsPerBar) != c.meter.groups.end();
        if (row % 2 == 0 || c.rng.Chance(60)) PutNote(p, row, kShaker, 60, c.ins.shaker, Hand(c, beat ? volume : volume - 10));
    }
}

void WriteBass(Composition& c, it::Pattern& p, const Harmony& harmony, BassStyle style) {
    const MeterShape& m = c.meter;
    int r = m.rowsPerBar;
    for (int bar = 0; bar < kBarsPerPattern; ++bar) {
        int base = bar * r;
        const BarChord& h = harmony[bar];
        int root = BassRoot(h);
        int fifth = ChordNote(h, 2, -2);
        while (fifth > root + 7) fifth -= 12;
        while (fifth < root) fifth += 12;
        // On a chord that takes its seventh the bass plays the seventh where it would play the fifth,
        // just under the root, so that it falls by a step into the next chord.
        bool seventh = TakesSeventh(c, h);
        if (seventh) fifth = root + SeventhAbove(h) - 12;
        int next = BassRoot(harmony[(bar + 1) % kBarsPerPattern]);
        auto note = [&](int step, int n, int v) { PutNote(p, base + step, kBass, n, c.ins.bass, Hand(c, v)); };
        switch (style) {
            case BassStyle::Eighths:
                for (int st = 0; st < r; st += 2) {
                    // The last eighth steps chromatically into the next root now and then.
                    int n = st == r - 2 ? (next != root && c.rng.Chance(40) ? next + (next > root ? -1 : 1) : fifth) : root;
                    note(st, n, st % 4 ? 44 : 52);
                    PutSpecial(p, base + st + 1, kBass, it::kNoteCut);  // staccato
                }
                break;
            case BassStyle::Octaves:
                for (int st = 0; st < r; st += 2) {
                    // The last eighth leans a semitone into the next root as often as the track takes colour.
                    bool lean = st == r - 2 && next != root && c.rng.Chance(c.style.chromatic);
                    int high = seventh ? root + SeventhAbove(h) : root + 12;
                    note(st, lean ? next + (next > root ? -1 : 1) : st % 4 ? high : root, 50);
                    PutSpecial(p, base + st + 1, kBass, it::kNoteOff);
                }
                break;
            case BassStyle::Syncopated: {
                const int steps[] = {0, 3, 6, r / 2, r / 2 + 3, r - 2};
                const int notes[] = {root, root, fifth, root, root + 12, next != root ? next - 1 : fifth};
                for (int i = 0; i < 6; ++i) {
                    note(steps[i], notes[i], i == 0 || i == 3 ? 54 : 44);
                    PutSpecial(p, base + steps[i] + 2, kBass, it::kNoteOff);
                }
                break;
            }
            case BassStyle::Long:
                note(0, root, 54);
                if (m.groups.size() > 2) {
                    int g = m.groups[m.groups.size() - 1];
                    PutSpecial(p, base + g - 1, kBass, it::kNoteOff);
                    note(g, bar % 2 ? fifth : root, 44);
                }
                PutSpecial(p, base + r - 1, kBass, it::kNoteOff);
                break;
            case BassStyle::Walking:  // a note per beat: root, up the chord, a step into the next root
                for (size_t i = 0; i < m.groups.size(); ++i) {
                    int n = seventh && i == 2 ? root + SeventhAbove(h) : ChordNote(h, static_cast<int>(i), -2);
                    while (n < root) n += 12;
                    while (n >= root + 12) n -= 12;
                    if (i == 0) n = root;
                    if (i + 1 == m.groups.size()) n = next + (next > root ? -1 : 1);
                    note(m.groups[i], n, i == 0 ? 52 : 44);
                }
                break;
        }
    }
}

// The key's root held under the changing chords, struck again each bar.
void WritePedal(Composition& c, it::Pattern& p) {
    int root = BassRoot({0, c.key, 0});
    for (int bar = 0; bar < kBarsPerPattern; ++bar) {
        PutNote(p, bar * c.meter.rowsPerBar, kBass, root, c.ins.bass, bar == 0 ? 54 : 46);
        PutSpecial(p, (bar + 1) * c.meter.rowsPerBar - 1, kBass, it::kNoteOff);
    }
}

// The root an octave under the bass, held through the bar.
void WriteSub(Composition& c, it::Pattern& p, const Harmony& harmony) {
    for (int bar = 0; bar < kBarsPerPattern; ++bar)
        PutNote(p, bar * c.meter.rowsPerBar, kSub, BassRoot(harmony[bar]) - 12, c.ins.sub, 40);
}

bool HasChannel(const TrackStyle& s, Channel ch) {
    return std::find(s.channels.begin(), s.channels.end(), ch) != s.channels.end();
}

bool TakesSeventh(const Composition& c, const BarChord& h) {
    bool dominant = h.chord == 4 && ChordNote(h, 1, 0) - ChordNote(h, 0, 0) == 4;
    return c.style.sevenths == 2 || (c.style.sevenths == 1 && (dominant || !(h.key == c.key)));
}

int SeventhAbove(const BarChord& h) {
    return DegreeNote(h.key.tonic, h.key.scale, h.chord + 6) - DegreeNote(h.key.tonic, h.key.scale, h.chord);
}

namespace {

// The pad voice that sounds the chord's third takes the fourth above it on the bar line and
// slides down onto the third half a bar later: a suspension that resolves.
void Suspend(Composition& c, it::Pattern& p, int bar, const BarChord& h) {
    int third = ChordNote(h, 1, 0), fourth = DegreeNote(h.key.tonic, h.key.scale, h.chord + 3);
    int half = c.meter.groups.size() > 1 ? c.meter.groups[c.meter.groups.size() / 2] : c.meter.rowsPerBar / 2;
    for (int ch : {kPad1, kPad2, kPad3}) {
        it::Cell& on = it::At(p, bar * c.meter.rowsPerBar, ch);
        if (on.note < 0 || on.note > 119 || ((on.note - third) % 12 + 12) % 12 != 0) continue;
        int sus = fourth;
        while (sus <= on.note) sus += 12;
        while (sus > on.note + 2) sus -= 12;
        if (sus <= on.note) return;
        it::Cell& resolve = it::At(p, bar * c.meter.rowsPerBar + half, ch);
        resolve.note = on.note;
        resolve.command = it::kTonePortamento;
        resolve.param = 0x30;
        on.note = sus;
        return;
    }
}

}  // namespace

// The chord on three voices led smoothly from the last, and on a fourth the root an octave
// over the top. An open voicing drops the lowest voice an octave and lifts the top one.
void WritePads(Composition& c, it::Pattern& p, const Harmony& harmony, std::array<int, 3>& voicing, int volume,
               bool swell, bool open) {
    for (int bar = 0; bar < kBarsPerPattern; ++bar) {
        std::array<int, 3> v = Voicing(harmony[bar], voicing);
        // The fourth voice plays the root's octave, or the seventh on a chord that takes it (in a
        // bluesy track the tonic takes the flat seventh). A track without a fourth pad voice moves
        // its fifth up to the seventh instead, as a shell voicing.
        const BarChord& h = harmony[bar];
        bool seventh = TakesSeventh(c, h);
        int above = seventh ? SeventhAbove(h) : c.style.blueNotes && h.chord == 0 ? 10 : 12;
        std::array<int, 4> sounding = {v[0] - (open ? 12 : 0), v[1], v[2] + (open ? 12 : 0),
                                       ChordNote(h, 0, 1) - 12 + above};
        if (seventh && !HasChannel(c.style, kPad4))
            for (int i = 0; i < 3; ++i)
                if (((sounding[i] - ChordNote(h, 2, 0)) % 12 + 12) % 12 == 0) sounding[i] += SeventhAbove(h) - 7;
        for (int i = 0; i < 4; ++i)
            if (bar == 0 || (i < 3 ? v[i] != voicing[i] : v != voicing)) {
                int channel = i < 3 ? kPad1 + i : kPad4;
                int level = (swell ? volume / 3 : volume) - (i == 3 ? 8 : 0);
                PutNote(p, bar * c.meter.rowsPerBar, channel, sounding[i], c.ins.pad, level);
            }
        if (c.style.suspensions && bar > 0 && !(harmony[bar] == harmony[bar - 1])) Suspend(c, p, bar, harmony[bar]);
        voicing = v;
    }
    if (swell) {  // the chord grows out of silence: volume slides up over the first two bars
        int slides = (volume - volume / 3 + 4) / (kSpeed - 1);
        for (int i = 0; i < slides; ++i) {
            int row = 1 + i * (2 * c.meter.rowsPerBar - 1) / slides;
            for (int ch : {kPad1, kPad2, kPad3, kPad4}) PutCommandIfFree(p, row, ch, it::kVolumeSlide, 0x10);
        }
    }
}

void WriteArpeggio(Composition& c, it::Pattern& p, const Harmony& harmony, int volume) {
    const TrackStyle& s = c.style;
    int r = c.meter.rowsPerBar;
    bool slow = s.tempo < 100;
    int swing = std::min(120, static_cast<int>(112 * s.width));  // how far the picked notes move from side to side
    for (int bar = 0; bar < kBarsPerPattern; ++bar) {
        int base = bar * r;
        const BarChord& h = harmony[bar];
        int root = ChordNote(h, 0, 0);
        if (s.chipArpeggio) {  // one held note, the chord played by the arpeggio effect
            int third = ChordNote(h, 1, 0) - root;
            // The top of the figure: the seventh on a chord that takes it, the flat seventh over the tonic of
            // a bluesy track, else the fifth.
            bool blue = s.blueNotes && h.chord == 0;
            int fifth = TakesSeventh(c, h) ? SeventhAbove(h) : blue ? 10 : ChordNote(h, 2, 0) - root;
            PutNote(p, base, kArp, root, c.ins.arp, volume);
            for (int st = 0; st < r - 2; ++st) PutCommand(p, base + st, kArp, it::kArpeggio, (third << 4) | fifth);
            PutSpecial(p, base + r - 2, kArp, it::kNoteOff);
            continue;
        }
        static const int kOrder[] = {0, 1, 2, 3, 2, 1, 0, 2};
        int step = s.arpStep > 0 ? s.arpStep : slow ? 2 : 1;
        for (int st = 0, i = 0; st < r; st += step, ++i) {
            int tone = kOrder[i % 8];
            int top = TakesSeventh(c, h) ? SeventhAbove(h) : s.blueNotes && h.chord == 0 ? 10 : 12;
            int note = tone == 3 ? root + top : ChordNote(h, tone, 0);
            // The last note of the figure now and then dips to the semitone under the root: a chromatic neighbour.
            if (i % 8 == 7 && c.rng.Chance(s.chromatic)) note = root - 1;
            while (note > 79) note -= 12;  // keep the picked notes in the singing range
            PutNote(p, base + st, kArp, note, c.ins.arp, i % 2 ? volume - 8 : volume);
            if (st % 4 == 0 && swing >= 16) PutCommand(p, base + st, kArp, it::kSetPan, (st / 4) % 2 ? 128 - swing : 128 + swing);
        }
    }
}

// The top of the chord, struck high on each group start and left to ring.
void WriteBells(Composition& c, it::Pattern& p, const Harmony& harmony, int volume) {
    int r = c.meter.rowsPerBar;
    for (int bar = 0; bar < kBarsPerPattern; ++bar)
        for (size_t g = 0; g < c.meter.groups.size(); ++g)
            PutNote(p, bar * r + c.meter.groups[g], kBells, ChordNote(harmony[bar], 2 - static_cast<int>(g % 3), 1),
                    c.ins.texture, g == 0 ? volume : volume - 6);
}

// The last pattern: the tonic chord rings and everything fades, then the song ends.
void WriteEnding(Composition& c, it::Pattern& p, std::array<int, 3>& voicing) {
    int r = c.meter.rowsPerBar;
    const BarChord home{0, c.key, 0};
    std::array<int, 3> v = Voicing(home, voicing);
    for (int i = 0; i < 3; ++i) PutNote(p, 0, kPad1 + i, v[i], c.ins.pad, 40);
    PutNote(p, 0, kKick, 60, c.ins.kick, 56);
    PutNote(p, 0, kPerc, 60, c.ins.open, 30);
    PutNote(p, 0, kBass, BassRoot(home), c.ins.bass, 56);
    for (int row = r + r / 2; row < 2 * r + r / 2; ++row) PutCommand(p, row, kBass, it::kPortamentoDown, 0x04);  // sinks away
    PutNote(p, 0, kLead, DegreeNote(c.key.tonic + 12 * c.style.leadOctave, c.key.scale, 7), c.ins.lead, 40);
    for (int row = 4; row < 5 * r / 2; ++row) PutCommand(p, row, kLead, it::kVibrato, 0x45);
    PutNote(p, 0, kTexture, DegreeNote(c.key.tonic + 12, c.key.scale, 0), c.ins.texture, 40);
    PutNote(p, r / 2, kTexture, DegreeNote(c.key.tonic + 12, c.key.scale, 4), c.ins.texture, 30);
    for (int row = r / 2; row < 3 * r; row += 3)
        for (int ch : {kBass, kPad1, kPad2, kPad3, kLead, kTexture}) PutCommandIfFree(p, row, ch, it::kVolumeSlide, 0x01);
    for (int ch : {kBass, kPad1, kPad2, kPad3, kLead}) PutSpecial(p, 3 * r - 2, ch, it::kNoteCut);
    PutCommand(p, 3 * r, kControl, it::kPatternBreak, 0);  // end of the song after this row
}

}  // namespace music

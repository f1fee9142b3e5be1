#include "assets/music/composer.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace music {

namespace {

constexpr int kRows = 64;  // four bars of sixteenth notes
constexpr int kStepsPerBar = 16;
constexpr int kSpeed = 6;

// Deterministic choices, independent of the standard library's generators.
struct Rng {
    uint32_t state;
    int Below(int n) {
        state = state * 1103515245u + 12345u;
        return static_cast<int>((state >> 16) % static_cast<uint32_t>(n));
    }
    bool Chance(int percent) { return Below(100) < percent; }
};

const int* ScaleSteps(Scale s) {
    static const int kSteps[7][7] = {
        {0, 2, 4, 5, 7, 9, 11}, {0, 2, 3, 5, 7, 8, 10}, {0, 2, 3, 5, 7, 9, 10}, {0, 2, 4, 5, 7, 9, 10},
        {0, 1, 3, 5, 7, 8, 10}, {0, 2, 4, 6, 7, 9, 11}, {0, 2, 3, 5, 7, 8, 11},
    };
    return kSteps[static_cast<int>(s)];
}

int FloorDiv(int a, int b) { return a >= 0 ? a / b : -((-a + b - 1) / b); }
int Mod7(int a) { return ((a % 7) + 7) % 7; }

bool IsChordTone(int degree, int chord) {
    int d = Mod7(degree - chord);
    return d == 0 || d == 2 || d == 4;
}

// Nearest degree to `degree` that belongs to the triad on `chord` (the lower one on a tie).
int SnapToChord(int degree, int chord) {
    for (int distance = 0; distance < 4; ++distance) {
        if (IsChordTone(degree - distance, chord)) return degree - distance;
        if (IsChordTone(degree + distance, chord)) return degree + distance;
    }
    return degree;
}

enum class Section { Intro, Verse, Chorus, Break, Outro };

struct PatternPlan {
    Section section;
    int index;  // within its section
    int count;  // patterns in its section
    bool first, last;
    int variant;  // counts patterns of the same section type across the song
};

struct MelodyNote {
    int step;  // from the start of the phrase, in sixteenths
    int length;
    int degree;
};

struct Instruments {
    int kick, snare, clap, hat, openHat, tom, bass, pad, lead, counter, arp, breakVoice;
};

struct Composition {
    const TrackStyle& style;
    it::Module& module;
    Instruments ins;
    std::vector<MelodyNote> motifA, motifB;  // two bars each
    Rng rng;
};

// --- Instruments ------------------------------------------------------------

it::Envelope MakeEnvelope(std::vector<it::EnvelopeNode> nodes, int sustainNode) {
    it::Envelope e;
    e.enabled = true;
    e.nodes = std::move(nodes);
    if (sustainNode >= 0) {
        e.sustain = true;
        e.sustainBegin = e.sustainEnd = sustainNode;
    }
    return e;
}

int AddInstrument(it::Module& m, Voice voice, it::Envelope envelope, int fadeOut, int nna) {
    m.samples.push_back(SynthesizeVoice(voice));
    it::Instrument ins;
    ins.name = m.samples.back().name;
    ins.sample = static_cast<int>(m.samples.size());
    ins.volumeEnvelope = std::move(envelope);
    ins.fadeOut = fadeOut;
    ins.newNoteAction = nna;
    m.instruments.push_back(ins);
    return static_cast<int>(m.instruments.size());
}

Instruments AddInstruments(it::Module& m, const TrackStyle& s) {
    constexpr int kCut = 0, kContinue = 1, kOff = 2, kFade = 3;
    Instruments ins{};
    ins.kick = AddInstrument(m, Voice::Kick, {}, 0, kCut);
    ins.snare = AddInstrument(m, Voice::Snare, {}, 0, kCut);
    ins.clap = AddInstrument(m, Voice::Clap, {}, 0, kCut);
    ins.hat = AddInstrument(m, Voice::ClosedHat, {}, 0, kCut);
    ins.openHat = AddInstrument(m, Voice::OpenHat, {}, 0, kCut);
    ins.tom = AddInstrument(m, Voice::Tom, {}, 0, kCut);
    ins.bass = AddInstrument(m, s.bassVoice, MakeEnvelope({{0, 64}, {8, 50}, {12, 0}}, 1), 512, kCut);
    ins.pad = AddInstrument(m, s.padVoice, MakeEnvelope({{0, 0}, {40, 64}, {100, 0}}, 1), 48, kOff);
    ins.lead = s.chipArpeggio || !IsOneShot(s.leadVoice)
                   ? AddInstrument(m, s.leadVoice, MakeEnvelope({{0, 0}, {2, 64}, {12, 50}, {20, 0}}, 2), 256, kCut)
                   : AddInstrument(m, s.leadVoice, {}, 256, kFade);
    ins.counter = AddInstrument(m, s.counterVoice, MakeEnvelope({{0, 0}, {6, 56}, {24, 40}, {50, 0}}, 2), 128, kOff);
    ins.arp = IsOneShot(s.arpVoice) ? AddInstrument(m, s.arpVoice, {}, 160, kFade)
                                    : AddInstrument(m, s.arpVoice, MakeEnvelope({{0, 64}, {6, 44}, {10, 0}}, 1), 512, kCut);
    ins.breakVoice = AddInstrument(m, s.breakVoice, {}, 64, kContinue);
    return ins;
}

// --- Cell writing -------------------------------------------------------------

void PutNote(it::Pattern& p, int row, int channel, int note, int instrument, int volume) {
    if (row < 0 || row >= p.rows) return;
    it::Cell& c = it::At(p, row, channel);
    c.note = std::clamp(note, 0, 119);
    c.instrument = instrument;
    c.volume = std::clamp(volume, 0, 64);
}

void PutSpecial(it::Pattern& p, int row, int channel, int note) {  // note off or note cut
    if (row < 0 || row >= p.rows) return;
    it::Cell& c = it::At(p, row, channel);
    if (c.note == it::kNoNote) c.note = note;
}

void PutCommand(it::Pattern& p, int row, int channel, int command, int param) {
    if (row < 0 || row >= p.rows) return;
    it::Cell& c = it::At(p, row, channel);
    c.command = command;
    c.param = param;
}

// --- Harmony ------------------------------------------------------------------

int ChordNote(const TrackStyle& s, int chord, int tone, int octaveShift) {
    return DegreeNote(s.tonic + 12 * octaveShift, s.scale, chord + 2 * tone);
}

int BassRoot(const TrackStyle& s, int chord) {
    int note = DegreeNote(s.tonic - 24, s.scale, chord);
    while (note > 47) note -= 12;
    while (note < 33) note += 12;
    return note;
}

// Three pad notes for a chord, the inversion nearest the previous voicing.
std::array<int, 3> Voicing(const TrackStyle& s, int chord, const std::array<int, 3>& previous) {
    std::array<int, 3> best{};
    int bestCost = 1 << 30;
    for (int inversion = 0; inversion < 3; ++inversion) {
        for (int octave = -2; octave <= 0; ++octave) {
            // Root position, first and second inversion: the lower tones move up an octave.
            static const int kDegrees[3][3] = {{0, 2, 4}, {2, 4, 7}, {4, 7, 9}};
            std::array<int, 3> v;
            for (int i = 0; i < 3; ++i)
                v[i] = DegreeNote(s.tonic + 12 * octave, s.scale, chord + kDegrees[inversion][i]);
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

// --- Melody -------------------------------------------------------------------

// Rhythm cells for one bar: (start, length) in sixteenths.
const std::vector<std::vector<std::pair<int, int>>>& RhythmCells() {
    static const std::vector<std::vector<std::pair<int, int>>> kCells = {
        {{0, 4}, {4, 4}, {8, 6}, {14, 2}}, {{0, 6}, {6, 2}, {8, 4}, {12, 4}}, {{0, 2}, {2, 2}, {4, 4}, {10, 6}},
        {{0, 8}, {8, 8}},                   {{0, 3}, {3, 3}, {6, 2}, {8, 8}},  {{2, 2}, {4, 4}, {8, 2}, {10, 2}, {12, 4}},
        {{0, 12}, {12, 2}, {14, 2}},        {{0, 4}, {6, 2}, {8, 4}, {12, 2}, {14, 2}},
    };
    return kCells;
}

std::vector<MelodyNote> MakeMotif(Rng& rng, int low, int high, int start) {
    std::vector<MelodyNote> motif;
    static const int kMoves[] = {-2, -1, -1, 1, 1, 2, 0, 3, -3, 1, -1, 4};
    int degree = start;
    for (int bar = 0; bar < 2; ++bar) {
        const auto& cell = RhythmCells()[rng.Below(static_cast<int>(RhythmCells().size()))];
        for (auto [step, length] : cell) {
            motif.push_back({bar * kStepsPerBar + step, length, degree});
            degree = std::clamp(degree + kMoves[rng.Below(12)], low, high);
        }
    }
    return motif;
}

// Four bars of melody: the motif, its first bar again (moved by `shift` degrees), and a
// cadence onto the last chord. Notes on the beat are pulled onto the chord of their bar.
std::vector<MelodyNote> Phrase(const std::vector<MelodyNote>& motif, const std::array<int, 4>& chords, int shift) {
    std::vector<MelodyNote> out;
    auto add = [&](int step, int length, int degree) {
        int bar = step / kStepsPerBar;
        if (step % 8 == 0) degree = SnapToChord(degree, chords[bar]);
        out.push_back({step, length, degree});
    };
    for (const MelodyNote& n : motif) add(n.step, n.length, n.degree);
    for (const MelodyNote& n : motif)
        if (n.step < kStepsPerBar) add(2 * kStepsPerBar + n.step, n.length, n.degree + shift);
    int previous = out.empty() ? 0 : out.back().degree;
    int target = SnapToChord(previous > 4 ? 7 : 2, chords[3]);
    int approach = previous + (target > previous ? 1 : -1);
    add(3 * kStepsPerBar, 4, approach);
    add(3 * kStepsPerBar + 4, 4, (approach + target) / 2);
    add(3 * kStepsPerBar + 8, 8, target);
    return out;
}

void WriteMelody(Composition& c, it::Pattern& p, const std::vector<MelodyNote>& notes, int channel, int instrument,
                 int octaveShift, int volume, bool expressive) {
    const TrackStyle& s = c.style;
    int previousNote = -1, previousEnd = -1;
    for (size_t i = 0; i < notes.size(); ++i) {
        const MelodyNote& n = notes[i];
        int note = DegreeNote(s.tonic + 12 * octaveShift, s.scale, n.degree);
        int end = i + 1 < notes.size() ? std::min(n.step + n.length, notes[i + 1].step) : n.step + n.length;
        bool glide = expressive && previousEnd == n.step && std::abs(note - previousNote) <= 4 && c.rng.Chance(25);
        PutNote(p, n.step, channel, note, instrument, n.step % 8 == 0 ? volume : volume - 8);
        if (glide) PutCommand(p, n.step, channel, it::kTonePortamento, 0x40);
        if (expressive && n.length >= 6)
            for (int r = n.step + 3; r < end; ++r) PutCommand(p, r, channel, it::kVibrato, 0x34);
        bool nextStartsHere = i + 1 < notes.size() && notes[i + 1].step == end;
        if (!nextStartsHere) PutSpecial(p, std::min(end, kRows - 1), channel, it::kNoteOff);
        previousNote = note;
        previousEnd = end;
    }
}

// Sustained notes a third to a sixth under the melody, on every half bar.
void WriteCounter(Composition& c, it::Pattern& p, const std::vector<MelodyNote>& melody, const std::array<int, 4>& chords) {
    for (int step = 0; step < kRows; step += 8) {
        int degree = 2;
        for (const MelodyNote& n : melody)
            if (n.step <= step) degree = n.degree;
        int bar = step / kStepsPerBar;
        int under = SnapToChord(degree - 2 - (c.rng.Chance(30) ? 2 : 0), chords[bar]);
        PutNote(p, step, kCounter, DegreeNote(c.style.tonic - 12, c.style.scale, under), c.ins.counter, 34);
    }
}

// --- Parts -----------------------------------------------------------------------

void WriteDrums(Composition& c, it::Pattern& p, const PatternPlan& plan, bool full) {
    const TrackStyle& s = c.style;
    int snareIns = s.drums == DrumStyle::FourOnFloor || s.drums == DrumStyle::Electro ? c.ins.clap : c.ins.snare;
    for (int bar = 0; bar < 4; ++bar) {
        int base = bar * kStepsPerBar;
        auto kick = [&](int step, int v) { PutNote(p, base + step, kKick, 60, c.ins.kick, v); };
        auto snare = [&](int step, int v) { PutNote(p, base + step, kSnare, 60, snareIns, v); };
        auto hat = [&](int step, int v) { PutNote(p, base + step, kHats, 60, c.ins.hat, v); };
        switch (s.drums) {
            case DrumStyle::FourOnFloor:
                for (int st : {0, 4, 8, 12}) kick(st, 64);
                for (int st : {4, 12}) snare(st, 50);
                for (int st = 0; st < 16; st += 2) hat(st, st % 4 ? 34 : 20);
                if (full)
                    for (int st : {2, 6, 10, 14}) PutNote(p, base + st, kPerc, 60, c.ins.openHat, 22);
                break;
            case DrumStyle::Breakbeat:
                kick(0, 64), kick(6, 52), kick(10, 60);
                snare(4, 54), snare(12, 54), snare(7, 16), snare(15, 14);
                for (int st = 0; st < 16; st += 2) hat(st, st % 4 ? 30 : 24);
                if (full) hat(11, 18), hat(13, 18);
                break;
            case DrumStyle::HalfTime:
                kick(0, 64), kick(10, 54);
                if (bar % 2) kick(14, 40);
                snare(8, 56);
                for (int st = 0; st < 16; st += 2) hat(st, 26);
                hat(15, 16);
                if (full) PutNote(p, base + 6, kPerc, 60, c.ins.openHat, 20);
                break;
            case DrumStyle::Ambient:
                kick(0, 56);
                if (full) kick(10, 36);
                snare(12, 30);
                for (int st : {4, 12}) hat(st, 22);
                if (full) hat(8, 16), hat(14, 14);
                break;
            case DrumStyle::Electro:
                kick(0, 64), kick(3, 48), kick(8, 60), kick(10, 44);
                snare(4, 50), snare(12, 50);
                for (int st = 0; st < 16; ++st) hat(st, st % 4 == 2 ? 32 : st % 2 ? 14 : 22);
                if (full) PutNote(p, base + 14, kPerc, 60, c.ins.openHat, 22);
                break;
        }
    }
    // A fill into the next section.
    if (full && plan.index == plan.count - 1) {
        int base = 3 * kStepsPerBar;
        PutNote(p, base + 8, kPerc, 55, c.ins.tom, 44);
        PutNote(p, base + 10, kPerc, 50, c.ins.tom, 48);
        for (int st = 12; st < 16; ++st) PutNote(p, base + st, kSnare, 60, c.ins.snare, 28 + 8 * (st - 12));
    }
}

void WriteBass(Composition& c, it::Pattern& p, const std::array<int, 4>& chords, BassStyle style) {
    const TrackStyle& s = c.style;
    for (int bar = 0; bar < 4; ++bar) {
        int base = bar * kStepsPerBar;
        int root = BassRoot(s, chords[bar]);
        int fifth = DegreeNote(s.tonic - 24, s.scale, chords[bar] + 4);
        while (fifth > root + 7) fifth -= 12;
        while (fifth < root) fifth += 12;
        auto note = [&](int step, int n, int v) { PutNote(p, base + step, kBass, n, c.ins.bass, v); };
        switch (style) {
            case BassStyle::Eighths:
                for (int st = 0; st < 16; st += 2) {
                    note(st, st == 14 ? fifth : root, st % 4 ? 44 : 52);
                    PutSpecial(p, base + st + 1, kBass, it::kNoteCut);  // staccato
                }
                break;
            case BassStyle::Octaves:
                for (int st = 0; st < 16; st += 2) {
                    note(st, st % 4 ? root + 12 : root, 50);
                    PutSpecial(p, base + st + 1, kBass, it::kNoteOff);
                }
                break;
            case BassStyle::Syncopated: {
                const int steps[] = {0, 3, 6, 8, 11, 14};
                const int notes[] = {root, root, fifth, root, root + 12, fifth};
                for (int i = 0; i < 6; ++i) {
                    note(steps[i], notes[i], i == 0 || i == 3 ? 54 : 44);
                    PutSpecial(p, base + steps[i] + 2, kBass, it::kNoteOff);
                }
                break;
            }
            case BassStyle::Long:
                note(0, root, 54);
                PutSpecial(p, base + 11, kBass, it::kNoteOff);
                note(12, bar % 2 ? fifth : root, 44);
                PutSpecial(p, base + 15, kBass, it::kNoteOff);
                break;
        }
    }
}

void WritePads(Composition& c, it::Pattern& p, const std::array<int, 4>& chords, std::array<int, 3>& voicing, int volume) {
    for (int bar = 0; bar < 4; ++bar) {
        std::array<int, 3> v = Voicing(c.style, chords[bar], voicing);
        for (int i = 0; i < 3; ++i)
            if (v[i] != voicing[i] || bar == 0) PutNote(p, bar * kStepsPerBar, kPad1 + i, v[i], c.ins.pad, volume);
        voicing = v;
    }
}

void WriteArpeggio(Composition& c, it::Pattern& p, const std::array<int, 4>& chords) {
    const TrackStyle& s = c.style;
    bool slow = s.tempo < 100;
    for (int bar = 0; bar < 4; ++bar) {
        int base = bar * kStepsPerBar;
        int root = ChordNote(s, chords[bar], 0, 0);
        if (s.chipArpeggio) {  // one held note, the chord played by the arpeggio effect
            int third = ChordNote(s, chords[bar], 1, 0) - root;
            int fifth = ChordNote(s, chords[bar], 2, 0) - root;
            PutNote(p, base, kArp, root, c.ins.arp, 30);
            for (int st = 0; st < 16; ++st) PutCommand(p, base + st, kArp, it::kArpeggio, (third << 4) | fifth);
            PutSpecial(p, base + 14, kArp, it::kNoteOff);
            continue;
        }
        static const int kOrder[] = {0, 1, 2, 3, 2, 1, 0, 2};
        for (int st = 0, i = 0; st < 16; st += slow ? 2 : 1, ++i) {
            int tone = kOrder[i % 8];
            int note = tone == 3 ? root + 12 : ChordNote(s, chords[bar], tone, 0);
            while (note > 79) note -= 12;  // keep the picked notes in the singing range
            PutNote(p, base + st, kArp, note, c.ins.arp, i % 2 ? 20 : 28);
        }
    }
}

void WriteBreakVoice(Composition& c, it::Pattern& p, const std::vector<MelodyNote>& melody) {
    for (const MelodyNote& n : melody)
        if (n.length >= 4 || n.step % 8 == 0)
            PutNote(p, n.step, kBreakVoice, DegreeNote(c.style.tonic + 12, c.style.scale, n.degree), c.ins.breakVoice, 40);
}

// The last pattern: the tonic chord rings and everything fades, then the song ends.
void WriteEnding(Composition& c, it::Pattern& p, std::array<int, 3>& voicing) {
    const TrackStyle& s = c.style;
    std::array<int, 3> v = Voicing(s, 0, voicing);
    for (int i = 0; i < 3; ++i) PutNote(p, 0, kPad1 + i, v[i], c.ins.pad, 40);
    PutNote(p, 0, kKick, 60, c.ins.kick, 60);
    PutNote(p, 0, kPerc, 60, c.ins.openHat, 30);
    PutNote(p, 0, kBass, BassRoot(s, 0), c.ins.bass, 56);
    for (int r = 24; r < 40; ++r) PutCommand(p, r, kBass, it::kPortamentoDown, 0x04);  // the bass sinks away
    PutNote(p, 0, kLead, DegreeNote(s.tonic, s.scale, 7), c.ins.lead, 44);
    for (int r = 4; r < 40; ++r) PutCommand(p, r, kLead, it::kVibrato, 0x45);
    PutNote(p, 0, kBreakVoice, DegreeNote(s.tonic + 12, s.scale, 0), c.ins.breakVoice, 40);
    PutNote(p, 8, kBreakVoice, DegreeNote(s.tonic + 12, s.scale, 4), c.ins.breakVoice, 30);
    for (int r = 8; r < 48; r += 3)
        for (int ch : {kBass, kPad1, kPad2, kPad3, kLead, kBreakVoice})
            if (it::At(p, r, ch).command == it::kNoCommand) PutCommand(p, r, ch, it::kVolumeSlide, 0x01);
    for (int ch : {kBass, kPad1, kPad2, kPad3, kLead}) PutSpecial(p, 46, ch, it::kNoteCut);
    PutCommand(p, 48, kKick, it::kPatternBreak, 0);  // end of the song after this row
}

// --- Form ----------------------------------------------------------------------

std::vector<PatternPlan> PlanForm(const TrackStyle& s) {
    double patternSeconds = kRows * kSpeed * 2.5 / s.tempo;
    int total = std::max(8, static_cast<int>(std::lround(s.seconds / patternSeconds)));
    int intro = total >= 12 ? 2 : 1, outro = total >= 12 ? 2 : 1, brk = total >= 14 ? 2 : 1;
    int rest = total - intro - outro - brk;
    int verse1 = std::max(1, rest / 4), chorus1 = std::max(1, rest / 4);
    int verse2 = std::max(1, (rest - verse1 - chorus1) / 2);
    int chorus2 = std::max(1, rest - verse1 - chorus1 - verse2);
    std::vector<std::pair<Section, int>> sections = {{Section::Intro, intro},   {Section::Verse, verse1},
                                                     {Section::Chorus, chorus1}, {Section::Break, brk},
                                                     {Section::Verse, verse2},   {Section::Chorus, chorus2},
                                                     {Section::Outro, outro}};
    std::vector<PatternPlan> plan;
    int counts[5] = {};
    for (auto [section, count] : sections)
        for (int i = 0; i < count; ++i)
            plan.push_back({section, i, count, false, false, counts[static_cast<int>(section)]++});
    plan.front().first = true;
    plan.back().last = true;
    return plan;
}

it::Pattern WritePattern(Composition& c, const PatternPlan& plan, std::array<int, 3>& voicing) {
    const TrackStyle& s = c.style;
    it::Pattern p = it::MakePattern(kRows, kChannelCount);
    const std::array<int, 4>& chords = s.progression;
    if (plan.first) {
        PutCommand(p, 0, kPerc, it::kSetSpeed, kSpeed);
        PutCommand(p, 0, kSnare, it::kSetTempo, s.tempo);
    }
    PutCommand(p, 0, kHats, it::kSetPan, plan.variant % 2 ? 0xa0 : 0xc0);  // hats drift between sides
    if (plan.last) {
        WriteEnding(c, p, voicing);
        return p;
    }
    bool lastOfSection = plan.index == plan.count - 1;
    int shift = plan.variant % 2 ? 2 : 0;
    std::vector<MelodyNote> phraseA = Phrase(c.motifA, chords, shift);
    std::vector<MelodyNote> phraseB = Phrase(c.motifB, chords, shift);
    switch (plan.section) {
        case Section::Intro:
            WritePads(c, p, chords, voicing, 36);
            for (int r = 0; r < kRows; r += 4) PutNote(p, r + 2, kHats, 60, c.ins.hat, 18);
            if (lastOfSection) {
                WriteBass(c, p, chords, BassStyle::Long);
                for (int bar = 2; bar < 4; ++bar) PutNote(p, bar * kStepsPerBar, kKick, 60, c.ins.kick, 56);
                WriteArpeggio(c, p, chords);
            }
            break;
        case Section::Verse:
            WriteDrums(c, p, plan, false);
            WriteBass(c, p, chords, s.bass);
            WritePads(c, p, chords, voicing, 28);
            WriteMelody(c, p, phraseA, kLead, c.ins.lead, 0, 44, true);
            if (plan.index % 2) WriteArpeggio(c, p, chords);
            break;
        case Section::Chorus:
            WriteDrums(c, p, plan, true);
            WriteBass(c, p, chords, s.bass);
            WritePads(c, p, chords, voicing, 32);
            WriteMelody(c, p, phraseB, kLead, c.ins.lead, 0, 48, true);
            WriteCounter(c, p, phraseB, chords);
            WriteArpeggio(c, p, chords);
            break;
        case Section::Break:
            WritePads(c, p, chords, voicing, 36);
            WriteBass(c, p, chords, BassStyle::Long);
            WriteBreakVoice(c, p, phraseA);
            if (lastOfSection) {  // build-up: hats, then a snare roll
                for (int st = 0; st < kRows; st += 2) PutNote(p, st, kHats, 60, c.ins.hat, 14 + st / 4);
                for (int st = 48; st < 64; ++st) PutNote(p, st, kSnare, 60, c.ins.snare, 12 + 3 * (st - 48));
            }
            break;
        case Section::Outro:
            WriteDrums(c, p, plan, false);
            WriteBass(c, p, chords, s.bass);
            WritePads(c, p, chords, voicing, 32);
            WriteBreakVoice(c, p, phraseB);
            break;
        }
    return p;
}

}  // namespace

int DegreeNote(int tonic, Scale scale, int degree) {
    return tonic + 12 * FloorDiv(degree, 7) + ScaleSteps(scale)[Mod7(degree)];
}

TrackStyle TrackStyleFor(int track) {
    using V = Voice;
    TrackStyle s;
    switch (track) {
        case 0: s = {122, 64, Scale::Minor, {0, 5, 2, 6}, DrumStyle::FourOnFloor, BassStyle::Octaves, V::SawBass, V::SawLead, V::SoftLead, V::SuperSawPad, V::Pluck, V::Bell, false, 180, 101}; break;
        case 1: s = {96, 65, Scale::Dorian, {0, 3, 6, 3}, DrumStyle::HalfTime, BassStyle::Syncopated, V::SquareBass, V::SoftLead, V::SoftLead, V::WarmPad, V::Mallet, V::Bell, false, 175, 202}; break;
        case 2: s = {140, 62, Scale::HarmonicMinor, {0, 5, 3, 4}, DrumStyle::Electro, BassStyle::Eighths, V::SawBass, V::SawLead, V::SquareLead, V::SuperSawPad, V::Pluck, V::Mallet, false, 160, 303}; break;
        case 3: s = {132, 67, Scale::Major, {0, 4, 5, 3}, DrumStyle::FourOnFloor, BassStyle::Octaves, V::SquareBass, V::SquareLead, V::SoftLead, V::WarmPad, V::SquareLead, V::Bell, true, 165, 404}; break;
        case 4: s = {84, 60, Scale::Minor, {0, 3, 5, 4}, DrumStyle::Ambient, BassStyle::Long, V::SubBass, V::Bell, V::SoftLead, V::GlassPad, V::Pluck, V::Mallet, false, 200, 505}; break;
        case 5: s = {108, 57, Scale::Lydian, {0, 1, 5, 4}, DrumStyle::Breakbeat, BassStyle::Syncopated, V::SawBass, V::Pluck, V::SoftLead, V::GlassPad, V::Mallet, V::Bell, false, 180, 606}; break;
        case 6: s = {150, 70, Scale::Major, {0, 5, 3, 4}, DrumStyle::Electro, BassStyle::Octaves, V::SquareBass, V::SquareLead, V::SquareLead, V::WarmPad, V::SquareLead, V::Mallet, true, 150, 707}; break;
        case 7: s = {72, 59, Scale::Phrygian, {0, 1, 0, 6}, DrumStyle::Ambient, BassStyle::Long, V::SubBass, V::SoftLead, V::SoftLead, V::GlassPad, V::Bell, V::Bell, false, 210, 808}; break;
        case 8: s = {100, 62, Scale::Mixolydian, {0, 6, 3, 0}, DrumStyle::Breakbeat, BassStyle::Syncopated, V::SawBass, V::SawLead, V::SoftLead, V::WarmPad, V::Pluck, V::Bell, false, 175, 909}; break;
        case 9: s = {116, 63, Scale::Major, {0, 2, 5, 3}, DrumStyle::HalfTime, BassStyle::Eighths, V::SubBass, V::Pluck, V::SoftLead, V::GlassPad, V::Mallet, V::Bell, false, 170, 1010}; break;
        case 10: s = {160, 66, Scale::Minor, {0, 6, 5, 6}, DrumStyle::FourOnFloor, BassStyle::Eighths, V::SawBass, V::SawLead, V::SquareLead, V::SuperSawPad, V::Pluck, V::Mallet, false, 150, 1111}; break;
        default: s = {90, 55, Scale::Dorian, {0, 6, 3, 4}, DrumStyle::Breakbeat, BassStyle::Long, V::SquareBass, V::SquareLead, V::SoftLead, V::SuperSawPad, V::Mallet, V::Bell, false, 190, 1212}; break;
    }
    return s;
}

it::Module ComposeTrack(const TrackStyle& style, const char* title) {
    it::Module m;
    m.title = title;
    m.channels = kChannelCount;
    m.initialSpeed = kSpeed;
    m.initialTempo = style.tempo;
    m.mixVolume = 96;
    m.globalVolume = 96;
    const int pans[kChannelCount] = {32, 30, 40, 24, 32, 14, 32, 50, 28, 38, 20, 44};
    for (int ch = 0; ch < kChannelCount; ++ch) m.channelPan[ch] = pans[ch];
    Composition c{style, m, AddInstruments(m, style), {}, {}, Rng{style.seed * 2654435761u}};
    c.motifA = MakeMotif(c.rng, -1, 8, 2);
    c.motifB = MakeMotif(c.rng, 2, 11, 7);
    std::array<int, 3> voicing = {ChordNote(style, 0, 0, -1), ChordNote(style, 0, 1, -1), ChordNote(style, 0, 2, -1)};
    for (const PatternPlan& plan : PlanForm(style)) {
        it::Pattern p = WritePattern(c, plan, voicing);
        // Identical patterns are stored once.
        int index = -1;
        for (size_t i = 0; i < m.patterns.size(); ++i)
            if (m.patterns[i].cells == p.cells) index = static_cast<int>(i);
        if (index < 0) {
            index = static_cast<int>(m.patterns.size());
            m.patterns.push_back(std::move(p));
        }
        m.orders.push_back(index);
    }
    return m;
}

}  // namespace music

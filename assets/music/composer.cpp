#include "assets/music/composer.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace music {

namespace {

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

// --- Meter ----------------------------------------------------------------------

// Rows are sixteenth notes. Kick and snare rows are the meter's strong and back beats;
// groups are where the beats (or, in 7/8, the groups of eighths) start.
struct MeterShape {
    int rowsPerBar;
    std::vector<int> kicks, snares, groups;
};

MeterShape ShapeOf(Meter m) {
    switch (m) {
        case Meter::FourFour: return {16, {0, 8}, {4, 12}, {0, 4, 8, 12}};
        case Meter::ThreeFour: return {12, {0}, {4, 8}, {0, 4, 8}};
        case Meter::SixEight: return {12, {0}, {6}, {0, 6}};
        case Meter::FiveFour: return {20, {0, 12}, {8, 16}, {0, 4, 8, 12, 16}};
        case Meter::SevenEight: return {14, {0, 4}, {8}, {0, 4, 8}};
    }
    return {16, {0, 8}, {4, 12}, {0, 4, 8, 12}};
}

// --- Plan -------------------------------------------------------------------------

// A section of a form: which theme it plays (0..3), its energy at its start and end
// (0 = pad alone .. 4 = everything), and its length in units of one or more patterns.
struct Section {
    int theme, energyFrom, energyTo, units;
    bool keyChange;  // the key moves up here (when the style has a key change)
};

std::vector<Section> FormSections(Form f) {
    switch (f) {
        case Form::VerseChorus:  // intro, verse, chorus, verse, chorus, bridge, last chorus, outro
            return {{0, 1, 1, 1, false}, {0, 2, 2, 2, false}, {1, 4, 4, 2, false}, {0, 3, 3, 2, false},
                    {1, 4, 4, 2, false}, {2, 1, 1, 1, false}, {1, 4, 4, 2, true},  {0, 2, 1, 1, true}};
        case Form::AABA:
            return {{0, 1, 1, 1, false}, {0, 2, 3, 2, false}, {0, 3, 3, 2, false},
                    {1, 2, 2, 2, false}, {0, 4, 4, 2, true},  {0, 1, 1, 1, true}};
        case Form::Rondo:  // the refrain comes back between three episodes
            return {{0, 2, 2, 1, false}, {1, 3, 3, 1, false}, {0, 3, 3, 1, false}, {2, 1, 1, 1, false},
                    {0, 4, 4, 1, false}, {3, 2, 3, 1, false}, {0, 4, 4, 1, true}};
        case Form::BuildDrop:  // a long build, the drop, a breakdown, a second build and drop
            return {{0, 0, 3, 4, false}, {1, 4, 4, 2, false}, {2, 1, 1, 1, false},
                    {0, 1, 3, 2, false}, {1, 4, 4, 2, true},  {0, 1, 1, 1, true}};
        case Form::ThroughComposed:  // every section new, an arch of energy
            return {{0, 1, 1, 1, false}, {0, 2, 2, 2, false}, {1, 3, 3, 2, false}, {2, 4, 4, 2, true},
                    {3, 2, 2, 2, true},  {2, 3, 3, 1, true},  {3, 1, 1, 1, true}};
        case Form::Ambient:  // no drums; the parts breathe in and out
            return {{0, 0, 0, 2, false}, {1, 1, 2, 2, false}, {0, 1, 1, 2, false},
                    {2, 0, 0, 2, true},  {0, 2, 1, 2, true},  {3, 0, 0, 1, true}};
    }
    return {};
}

struct PatternPlan {
    int theme = 0;
    int energy = 0;
    int index = 0;  // within its section
    int count = 1;  // patterns in its section
    int section = 0;
    bool build = false;  // energy rising through the section
    bool keyChanged = false;
    bool last = false;  // the ending
};

double PatternSeconds(const TrackStyle& s) {
    return kBarsPerPattern * ShapeOf(s.meter).rowsPerBar * kSpeed * 2.5 / s.tempo;
}

std::vector<PatternPlan> PlanForm(const TrackStyle& s) {
    std::vector<Section> sections = FormSections(s.form);
    int units = 0;
    for (const Section& sec : sections) units += sec.units;
    double unitSeconds = units * PatternSeconds(s);
    int k = std::max(1, static_cast<int>(std::lround(s.seconds / unitSeconds)));
    while (k > 1 && (k * unitSeconds + PatternSeconds(s)) > 235.0) --k;
    std::vector<PatternPlan> plan;
    for (size_t i = 0; i < sections.size(); ++i) {
        const Section& sec = sections[i];
        int count = sec.units * k;
        for (int j = 0; j < count; ++j) {
            PatternPlan p;
            p.theme = sec.theme;
            p.energy = count > 1 ? sec.energyFrom + (sec.energyTo - sec.energyFrom) * j / (count - 1) : sec.energyFrom;
            p.index = j;
            p.count = count;
            p.section = static_cast<int>(i);
            p.build = sec.energyTo > sec.energyFrom;
            p.keyChanged = sec.keyChange && s.keyChange != 0;
            plan.push_back(p);
        }
    }
    PatternPlan ending;
    ending.last = true;
    ending.keyChanged = !plan.empty() && plan.back().keyChanged;
    ending.section = static_cast<int>(sections.size());
    plan.push_back(ending);
    return plan;
}

// --- Composition state ----------------------------------------------------------------

struct MelodyNote {
    int step;  // from the start of the phrase, in rows
    int length;
    int degree;
};

struct Instruments {
    int kick = 0, snare = 0, hat = 0, open = 0, perc = 0;  // 0 when the kit has none
    int bass, pad, lead, counter, arp, echo, texture;
};

struct Composition {
    const TrackStyle& style;
    MeterShape meter;
    it::Module& module;
    Instruments ins;
    std::array<std::vector<MelodyNote>, 4> motifs;  // two bars per theme
    Rng rng;
    int tonic;  // the current key's tonic
    int rows() const { return kBarsPerPattern * meter.rowsPerBar; }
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

int AddMelodic(it::Module& m, Voice v, int nna) {
    if (IsOneShot(v)) return AddInstrument(m, v, {}, 192, nna);
    return AddInstrument(m, v, MakeEnvelope({{0, 0}, {2, 64}, {12, 52}, {24, 0}}, 2), 256, kCut);
}

Instruments AddInstruments(it::Module& m, const TrackStyle& s) {
    Instruments ins{};
    auto drum = [&](Voice v) { return AddInstrument(m, v, {}, 0, kCut); };
    switch (s.kit) {
        case Kit::None: break;
        case Kit::Electronic:
            ins.kick = drum(Voice::Kick), ins.snare = drum(Voice::Clap), ins.hat = drum(Voice::ClosedHat);
            ins.open = drum(Voice::OpenHat), ins.perc = drum(Voice::Tom);
            break;
        case Kit::Breakbeat:
            ins.kick = drum(Voice::BreakKick), ins.snare = drum(Voice::BreakSnare), ins.hat = drum(Voice::BreakHat);
            ins.open = drum(Voice::Crash), ins.perc = drum(Voice::Tom);
            break;
        case Kit::Brushed:
            ins.kick = drum(Voice::SoftKick), ins.snare = drum(Voice::Brush), ins.hat = drum(Voice::Ride);
            ins.open = ins.hat, ins.perc = drum(Voice::Rim);
            break;
    }
    ins.bass = AddInstrument(m, s.bassVoice, MakeEnvelope({{0, 64}, {8, 50}, {12, 0}}, 1), 512, kCut);
    ins.pad = AddInstrument(m, s.padVoice, MakeEnvelope({{0, 0}, {40, 64}, {100, 0}}, 1), 48, kOff);
    ins.lead = s.chipArpeggio && !IsOneShot(s.leadVoice)
                   ? AddInstrument(m, s.leadVoice, MakeEnvelope({{0, 0}, {2, 64}, {12, 50}, {20, 0}}, 2), 256, kCut)
                   : AddMelodic(m, s.leadVoice, kFade);
    ins.echo = ins.lead;
    ins.counter = AddInstrument(m, s.counterVoice, MakeEnvelope({{0, 0}, {6, 56}, {24, 40}, {50, 0}}, 2), 128, kOff);
    ins.arp = IsOneShot(s.arpVoice) ? AddInstrument(m, s.arpVoice, {}, 160, kFade)
                                    : AddInstrument(m, s.arpVoice, MakeEnvelope({{0, 64}, {6, 44}, {10, 0}}, 1), 512, kCut);
    ins.texture = s.textureVoice == s.arpVoice    ? ins.arp
                  : s.textureVoice == s.leadVoice ? ins.lead
                                                  : AddMelodic(m, s.textureVoice, kContinue);
    return ins;
}

// --- Cell writing -------------------------------------------------------------

void PutNote(it::Pattern& p, int row, int channel, int note, int instrument, int volume) {
    if (row < 0 || row >= p.rows || instrument <= 0) return;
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

void PutCommandIfFree(it::Pattern& p, int row, int channel, int command, int param) {
    if (row >= 0 && row < p.rows && it::At(p, row, channel).command == it::kNoCommand) PutCommand(p, row, channel, command, param);
}

// --- Harmony ------------------------------------------------------------------

int ChordNote(const Composition& c, int chord, int tone, int octaveShift) {
    return DegreeNote(c.tonic + 12 * octaveShift, c.style.scale, chord + 2 * tone);
}

int BassRoot(const Composition& c, int chord) {
    int note = DegreeNote(c.tonic - 24, c.style.scale, chord);
    while (note > 47) note -= 12;
    while (note < 33) note += 12;
    return note;
}

// Three pad notes for a chord, the inversion nearest the previous voicing.
std::array<int, 3> Voicing(const Composition& c, int chord, const std::array<int, 3>& previous) {
    std::array<int, 3> best{};
    int bestCost = 1 << 30;
    for (int inversion = 0; inversion < 3; ++inversion) {
        for (int octave = -2; octave <= 0; ++octave) {
            // Root position, first and second inversion: the lower tones move up an octave.
            static const int kDegrees[3][3] = {{0, 2, 4}, {2, 4, 7}, {4, 7, 9}};
            std::array<int, 3> v;
            for (int i = 0; i < 3; ++i)
                v[i] = DegreeNote(c.tonic + 12 * octave, c.style.scale, chord + kDegrees[inversion][i]);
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

std::array<int, 4> ThemeChords(const TrackStyle& s, int theme) {
    const auto& a = s.progression;
    const auto& b = s.progressionB;
    switch (theme) {
        case 0: return a;
        case 1: return b;
        case 2: return {a[2], a[3], b[0], b[1]};
        default: return {b[2], a[1], b[3], 4};
    }
}

// --- Melody -------------------------------------------------------------------

// Two bars of melody: note lengths drawn from the track's density, beats favoured.
std::vector<MelodyNote> MakeMotif(Rng& rng, const MeterShape& meter, int density, int low, int high, int start) {
    static const int kLengths[3][5] = {{4, 8, 8, 12, 6}, {2, 4, 4, 6, 8}, {2, 2, 4, 2, 6}};
    static const int kMoves[] = {-2, -1, -1, 1, 1, 2, 0, 3, -3, 1, -1, 4};
    std::vector<MelodyNote> motif;
    int degree = start;
    for (int bar = 0; bar < 2; ++bar) {
        int pos = 0;
        while (pos < meter.rowsPerBar) {
            int length = std::min(kLengths[density][rng.Below(5)], meter.rowsPerBar - pos);
            bool rest = pos > 0 && rng.Chance(15);
            if (!rest) {
                motif.push_back({bar * meter.rowsPerBar + pos, length, degree});
                degree = std::clamp(degree + kMoves[rng.Below(12)], low, high);
            }
            pos += length;
        }
    }
    return motif;
}

// Four bars: the motif, its first bar again (moved by `shift` degrees), and a cadence
// onto the last chord. Notes on group starts are pulled onto the chord of their bar.
std::vector<MelodyNote> Phrase(const std::vector<MelodyNote>& motif, const MeterShape& meter,
                               const std::array<int, 4>& chords, int shift) {
    int r = meter.rowsPerBar;
    std::vector<MelodyNote> out;
    auto add = [&](int step, int length, int degree) {
        int bar = step / r;
        int inBar = step % r;
        if (std::find(meter.groups.begin(), meter.groups.end(), inBar) != meter.groups.end())
            degree = SnapToChord(degree, chords[bar]);
        out.push_back({step, length, degree});
    };
    for (const MelodyNote& n : motif) add(n.step, n.length, n.degree);
    for (const MelodyNote& n : motif)
        if (n.step < r) add(2 * r + n.step, n.length, n.degree + shift);
    int previous = out.empty() ? 0 : out.back().degree;
    int target = SnapToChord(previous > 4 ? 7 : 2, chords[3]);
    int approach = previous + (target > previous ? 1 : -1);
    int g = meter.groups.size() > 1 ? meter.groups[1] : r / 2;
    add(3 * r, g, approach);
    add(3 * r + g, r - g, target);
    return out;
}

void WriteMelody(Composition& c, it::Pattern& p, const std::vector<MelodyNote>& notes, int channel, int instrument,
                 int octaveShift, int volume, bool expressive) {
    int previousNote = -1, previousEnd = -1;
    for (size_t i = 0; i < notes.size(); ++i) {
        const MelodyNote& n = notes[i];
        int note = DegreeNote(c.tonic + 12 * octaveShift, c.style.scale, n.degree);
        int end = i + 1 < notes.size() ? std::min(n.step + n.length, notes[i + 1].step) : n.step + n.length;
        bool glide = expressive && previousEnd == n.step && std::abs(note - previousNote) <= 4 && c.rng.Chance(25);
        bool strong = n.step % c.meter.rowsPerBar == 0;
        PutNote(p, n.step, channel, note, instrument, strong ? volume : volume - 8);
        if (glide) PutCommand(p, n.step, channel, it::kTonePortamento, 0x40);
        if (expressive && n.length >= 6)
            for (int r = n.step + 3; r < end; ++r) PutCommand(p, r, channel, it::kVibrato, 0x34);
        bool nextStartsHere = i + 1 < notes.size() && notes[i + 1].step == end;
        if (!nextStartsHere) PutSpecial(p, std::min(end, p.rows - 1), channel, it::kNoteOff);
        previousNote = note;
        previousEnd = end;
    }
}

// The lead again, `delay` rows later and softer, on the echo channel (panned the other way).
void WriteEcho(Composition& c, it::Pattern& p, int delay) {
    for (int r = 0; r + delay < p.rows; ++r) {
        const it::Cell& src = it::At(p, r, kLead);
        if (src.note == it::kNoNote) continue;
        it::Cell& dst = it::At(p, r + delay, kEcho);
        dst.note = src.note;
        if (src.instrument > 0) {
            dst.instrument = c.ins.echo;
            dst.volume = std::max(0, src.volume) * 2 / 5;
        }
    }
}

// Sustained notes a third to a sixth under the melody, on every bar and half bar.
void WriteCounter(Composition& c, it::Pattern& p, const std::vector<MelodyNote>& melody, const std::array<int, 4>& chords) {
    int r = c.meter.rowsPerBar;
    int half = c.meter.groups.size() > 1 ? c.meter.groups[c.meter.groups.size() / 2] : r / 2;
    for (int bar = 0; bar < kBarsPerPattern; ++bar)
        for (int at : {0, half}) {
            int step = bar * r + at;
            int degree = 2;
            for (const MelodyNote& n : melody)
                if (n.step <= step) degree = n.degree;
            int under = SnapToChord(degree - 2 - (c.rng.Chance(30) ? 2 : 0), chords[bar]);
            PutNote(p, step, kCounter, DegreeNote(c.tonic - 12, c.style.scale, under), c.ins.counter, 34);
        }
}

// Long notes of the motif, an octave up, on the texture voice (bells, piano, strings).
void WriteTexture(Composition& c, it::Pattern& p, const std::vector<MelodyNote>& melody, int volume) {
    for (const MelodyNote& n : melody)
        if (n.length >= 4 || n.step % c.meter.rowsPerBar == 0)
            PutNote(p, n.step, kTexture, DegreeNote(c.tonic + 12, c.style.scale, n.degree), c.ins.texture, volume);
}

// --- Parts -----------------------------------------------------------------------

void WriteDrums(Composition& c, it::Pattern& p, const PatternPlan& plan) {
    const TrackStyle& s = c.style;
    const MeterShape& m = c.meter;
    int e = plan.energy;
    if (s.kit == Kit::None || e == 0) return;
    int r = m.rowsPerBar;
    for (int bar = 0; bar < kBarsPerPattern; ++bar) {
        int base = bar * r;
        auto kick = [&](int step, int v) { PutNote(p, base + step, kKick, 60, c.ins.kick, v); };
        auto snare = [&](int step, int v) { PutNote(p, base + step, kSnare, 60, c.ins.snare, v); };
        auto hat = [&](int step, int v) { PutNote(p, base + step, kHats, 60, c.ins.hat, v); };
        switch (s.kit) {
            case Kit::None: break;
            case Kit::Electronic:
                if (e >= 2)
                    for (int g : m.groups) kick(g, 64);
                if (e >= 3)
                    for (int st : m.snares) snare(st, 48);
                for (int st = 2; st < r; st += 4) hat(st, 30);
                if (e >= 4) {
                    for (int st = 1; st < r; st += 2) hat(st, 14);
                    for (int st = 2; st < r; st += 8) PutNote(p, base + st, kPerc, 60, c.ins.open, 20);
                }
                break;
            case Kit::Breakbeat:
                if (e >= 2) {
                    for (int st : m.kicks) kick(st, 64);
                    kick(m.snares.front() + (r >= 14 ? 6 : 2), 50);  // the syncopated second kick
                }
                if (e >= 3) {
                    for (int st : m.snares) snare(st, 54);
                    snare(m.snares.front() + 3, 14), snare(r - 1, 12);  // ghost notes
                }
                for (int st = 0; st < r; st += 2) hat(st, st % 4 ? 22 : 30);
                if (e >= 4) hat(r - 3, 16), hat(r - 5, 14);
                break;
            case Kit::Brushed:
                if (e >= 2) kick(0, 44);
                for (int g : m.groups) snare(g, e >= 3 ? 26 : 18);  // the brush sweeps every beat
                for (int g : m.groups) hat(g, 26);                   // ride on the beats
                if (e >= 3)
                    for (int g : m.groups) hat(g + 3, 16);  // the skip note before the next beat
                if (e >= 4)
                    for (int st : m.snares) PutNote(p, base + st, kPerc, 60, c.ins.perc, 30);  // rim clicks
                break;
        }
    }
    if (plan.index == 0 && e >= 4 && s.kit != Kit::Brushed) PutNote(p, 0, kPerc, 60, c.ins.open, 44);  // crash
    int lastBar = (kBarsPerPattern - 1) * r;
    if (plan.build && plan.index == plan.count - 1) {  // a snare roll rising into the next section
        for (int st = 0; st < r; st += 2) PutNote(p, lastBar + st, kSnare, 60, c.ins.snare, 16 + 40 * st / r);
        for (int st = r / 2 + 1; st < r; st += 2) PutNote(p, lastBar + st, kSnare, 60, c.ins.snare, 24 + 30 * st / r);
    } else if (e >= 3 && plan.index == plan.count - 1 && s.kit != Kit::Brushed) {  // a fill of toms
        int g = m.groups.back();
        PutNote(p, lastBar + g, kPerc, 55, c.ins.perc, 44);
        if (g + 2 < r) PutNote(p, lastBar + g + 2, kPerc, 50, c.ins.perc, 48);
        for (int st = std::max(g, r - 4); st < r; ++st) PutNote(p, lastBar + st, kSnare, 60, c.ins.snare, 28 + 6 * (st - r + 4));
    }
}

void WriteBass(Composition& c, it::Pattern& p, const std::array<int, 4>& chords, BassStyle style) {
    const MeterShape& m = c.meter;
    int r = m.rowsPerBar;
    for (int bar = 0; bar < kBarsPerPattern; ++bar) {
        int base = bar * r;
        int root = BassRoot(c, chords[bar]);
        int fifth = DegreeNote(c.tonic - 24, c.style.scale, chords[bar] + 4);
        while (fifth > root + 7) fifth -= 12;
        while (fifth < root) fifth += 12;
        auto note = [&](int step, int n, int v) { PutNote(p, base + step, kBass, n, c.ins.bass, v); };
        switch (style) {
            case BassStyle::Eighths:
                for (int st = 0; st < r; st += 2) {
                    note(st, st == r - 2 ? fifth : root, st % 4 ? 44 : 52);
                    PutSpecial(p, base + st + 1, kBass, it::kNoteCut);  // staccato
                }
                break;
            case BassStyle::Octaves:
                for (int st = 0; st < r; st += 2) {
                    note(st, st % 4 ? root + 12 : root, 50);
                    PutSpecial(p, base + st + 1, kBass, it::kNoteOff);
                }
                break;
            case BassStyle::Syncopated: {
                const int steps[] = {0, 3, 6, r / 2, r / 2 + 3, r - 2};
                const int notes[] = {root, root, fifth, root, root + 12, fifth};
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
            case BassStyle::Walking: {  // a note per beat: root, up the chord, a step into the next root
                int next = BassRoot(c, chords[(bar + 1) % kBarsPerPattern]);
                for (size_t i = 0; i < m.groups.size(); ++i) {
                    int n = DegreeNote(c.tonic - 24, c.style.scale, chords[bar] + 2 * static_cast<int>(i));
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
}

void WritePads(Composition& c, it::Pattern& p, const std::array<int, 4>& chords, std::array<int, 3>& voicing, int volume,
               bool swell) {
    for (int bar = 0; bar < kBarsPerPattern; ++bar) {
        std::array<int, 3> v = Voicing(c, chords[bar], voicing);
        for (int i = 0; i < 3; ++i)
            if (v[i] != voicing[i] || bar == 0)
                PutNote(p, bar * c.meter.rowsPerBar, kPad1 + i, v[i], c.ins.pad, swell ? volume / 3 : volume);
        voicing = v;
    }
    if (swell) {  // the chord grows out of silence: volume slides up over the first two bars
        int slides = (volume - volume / 3 + 4) / (kSpeed - 1);
        for (int i = 0; i < slides; ++i) {
            int row = 1 + i * (2 * c.meter.rowsPerBar - 1) / slides;
            for (int ch : {kPad1, kPad2, kPad3}) PutCommandIfFree(p, row, ch, it::kVolumeSlide, 0x10);
        }
    }
}

void WriteArpeggio(Composition& c, it::Pattern& p, const std::array<int, 4>& chords, int volume) {
    const TrackStyle& s = c.style;
    int r = c.meter.rowsPerBar;
    bool slow = s.tempo < 100;
    for (int bar = 0; bar < kBarsPerPattern; ++bar) {
        int base = bar * r;
        int root = ChordNote(c, chords[bar], 0, 0);
        if (s.chipArpeggio) {  // one held note, the chord played by the arpeggio effect
            int third = ChordNote(c, chords[bar], 1, 0) - root;
            int fifth = ChordNote(c, chords[bar], 2, 0) - root;
            PutNote(p, base, kArp, root, c.ins.arp, volume);
            for (int st = 0; st < r - 2; ++st) PutCommand(p, base + st, kArp, it::kArpeggio, (third << 4) | fifth);
            PutSpecial(p, base + r - 2, kArp, it::kNoteOff);
            continue;
        }
        static const int kOrder[] = {0, 1, 2, 3, 2, 1, 0, 2};
        for (int st = 0, i = 0; st < r; st += slow ? 2 : 1, ++i) {
            int tone = kOrder[i % 8];
            int note = tone == 3 ? root + 12 : ChordNote(c, chords[bar], tone, 0);
            while (note > 79) note -= 12;  // keep the picked notes in the singing range
            PutNote(p, base + st, kArp, note, c.ins.arp, i % 2 ? volume - 8 : volume);
            if (st % 4 == 0) PutCommand(p, base + st, kArp, it::kSetPan, (st / 4) % 2 ? 0x50 : 0xb0);  // side to side
        }
    }
}

// The last pattern: the tonic chord rings and everything fades, then the song ends.
void WriteEnding(Composition& c, it::Pattern& p, std::array<int, 3>& voicing) {
    int r = c.meter.rowsPerBar;
    std::array<int, 3> v = Voicing(c, 0, voicing);
    for (int i = 0; i < 3; ++i) PutNote(p, 0, kPad1 + i, v[i], c.ins.pad, 40);
    PutNote(p, 0, kKick, 60, c.ins.kick, 56);
    PutNote(p, 0, kPerc, 60, c.ins.open, 30);
    PutNote(p, 0, kBass, BassRoot(c, 0), c.ins.bass, 56);
    for (int row = r + r / 2; row < 2 * r + r / 2; ++row) PutCommand(p, row, kBass, it::kPortamentoDown, 0x04);  // sinks away
    PutNote(p, 0, kLead, DegreeNote(c.tonic + 12 * c.style.leadOctave, c.style.scale, 7), c.ins.lead, 40);
    for (int row = 4; row < 5 * r / 2; ++row) PutCommand(p, row, kLead, it::kVibrato, 0x45);
    PutNote(p, 0, kTexture, DegreeNote(c.tonic + 12, c.style.scale, 0), c.ins.texture, 40);
    PutNote(p, r / 2, kTexture, DegreeNote(c.tonic + 12, c.style.scale, 4), c.ins.texture, 30);
    for (int row = r / 2; row < 3 * r; row += 3)
        for (int ch : {kBass, kPad1, kPad2, kPad3, kLead, kTexture}) PutCommandIfFree(p, row, ch, it::kVolumeSlide, 0x01);
    for (int ch : {kBass, kPad1, kPad2, kPad3, kLead}) PutSpecial(p, 3 * r - 2, ch, it::kNoteCut);
    PutCommand(p, 3 * r, kControl, it::kPatternBreak, 0);  // end of the song after this row
}

it::Pattern WritePattern(Composition& c, const PatternPlan& plan, std::array<int, 3>& voicing, bool first) {
    const TrackStyle& s = c.style;
    it::Pattern p = it::MakePattern(c.rows(), kChannelCount);
    c.tonic = s.tonic + (plan.keyChanged ? s.keyChange : 0);
    if (s.swing) {  // rows alternate long and short; the mean stays the row length
        for (int row = 0; row < p.rows; ++row) PutCommand(p, row, kControl, it::kSetSpeed, row % 2 ? kSpeed - 1 : kSpeed + 1);
    } else if (first) {
        PutCommand(p, 0, kControl, it::kSetSpeed, kSpeed);
    }
    if (plan.last) {
        WriteEnding(c, p, voicing);
        return p;
    }
    const std::array<int, 4> chords = ThemeChords(s, plan.theme);
    int shift = plan.index % 2 ? 2 : 0;
    std::vector<MelodyNote> phrase = Phrase(c.motifs[plan.theme], c.meter, chords, shift);
    int e = plan.energy;
    bool swell = plan.index == 0 && (e == 0 || plan.section == 0);
    WritePads(c, p, chords, voicing, 16 + 5 * e, swell);
    WriteDrums(c, p, plan);
    if (e >= 1) WriteBass(c, p, chords, e >= 2 ? s.bass : BassStyle::Long);
    if (e <= 1) WriteTexture(c, p, phrase, 30 + 6 * e);
    if (e >= 2) WriteMelody(c, p, phrase, kLead, c.ins.lead, s.leadOctave, 36 + 3 * e, true);
    if (e == 1 || e >= 3) WriteArpeggio(c, p, chords, e == 1 ? 20 : 26);
    if (e >= 4) WriteCounter(c, p, phrase, chords);
    if (e >= 3 && s.echo) WriteEcho(c, p, c.meter.rowsPerBar % 3 == 0 ? 6 : 3);
    return p;
}

}  // namespace

int DegreeNote(int tonic, Scale scale, int degree) {
    return tonic + 12 * FloorDiv(degree, 7) + ScaleSteps(scale)[Mod7(degree)];
}

const char* FormName(Form f) {
    static const char* kNames[] = {"verse/chorus", "AABA", "rondo", "build and drop", "through-composed", "ambient"};
    return kNames[static_cast<int>(f)];
}

const char* MeterName(Meter m) {
    static const char* kNames[] = {"4/4", "3/4", "6/8", "5/4", "7/8"};
    return kNames[static_cast<int>(m)];
}

const char* KitName(Kit k) {
    static const char* kNames[] = {"none", "electronic", "breakbeat", "brushed"};
    return kNames[static_cast<int>(k)];
}

// Each track's plan follows its title and scene.
TrackStyle TrackStyleFor(int track) {
    using V = Voice;
    TrackStyle s;
    switch (track) {
        case 0:  // GLASS HORIZON: bright and open, a long build to a drop
            s = {124, 64, Scale::Lydian, {0, 1, 5, 4}, {3, 4, 0, 5}, Form::BuildDrop, Meter::FourFour, Kit::Electronic,
                 false, 2, BassStyle::Octaves, V::SawBass, V::SawLead, V::SoftLead, V::SuperSawPad, V::Pluck, V::Bell,
                 false, true, 190, 101};
            break;
        case 1:  // VELVET ORBIT: slow and soft, a song with brushes and electric piano
            s = {92, 65, Scale::Dorian, {0, 3, 6, 3}, {2, 5, 1, 4}, Form::AABA, Meter::FourFour, Kit::Brushed, true, 0,
                 BassStyle::Walking, V::SubBass, V::EPiano, V::SoftLead, V::WarmPad, V::Nylon, V::EPiano, false, true,
                 180, 202};
            break;
        case 2:  // IRON LULLABY: a machine's waltz in harmonic minor
            s = {150, 62, Scale::HarmonicMinor, {0, 5, 3, 4}, {5, 3, 1, 4}, Form::Rondo, Meter::ThreeFour,
                 Kit::Electronic, false, 0, BassStyle::Eighths, V::SquareBass, V::Bell, V::SquareLead, V::GlassPad,
                 V::Mallet, V::Mallet, false, false, 170, 303};
            s.leadOctave = 1;  // a music box
            break;
        case 3:  // AMBER CIRCUIT: busy chip music with arpeggios, verse and chorus
            s = {138, 67, Scale::Major, {0, 4, 5, 3}, {3, 4, 0, 0}, Form::VerseChorus, Meter::FourFour, Kit::Electronic,
                 false, 2, BassStyle::Octaves, V::SquareBass, V::SquareLead, V::SoftLead, V::WarmPad, V::SquareLead,
                 V::Bell, true, false, 170, 404};
            break;
        case 4:  // MIDNIGHT FERRY: dark water, no drums, bells over a sub bass
            s = {72, 60, Scale::Minor, {0, 3, 5, 4}, {5, 3, 0, 6}, Form::Ambient, Meter::SixEight, Kit::None, false, 0,
                 BassStyle::Long, V::SubBass, V::Bell, V::SoftLead, V::GlassPad, V::Nylon, V::Bell, false, true, 200,
                 505};
            break;
        case 5:  // SOLAR DRIFT: a slow broken beat in five, floating lydian strings
            s = {86, 57, Scale::Lydian, {0, 1, 5, 4}, {1, 0, 4, 5}, Form::ThroughComposed, Meter::FiveFour,
                 Kit::Breakbeat, false, 0, BassStyle::Syncopated, V::SawBass, V::Nylon, V::SoftLead, V::SuperSawPad,
                 V::Mallet, V::Bell, false, true, 180, 606};
            break;
        case 6:  // PAPER COMETS: fast, light and playful, swung breaks
            s = {166, 70, Scale::Major, {0, 5, 3, 4}, {3, 0, 4, 5}, Form::Rondo, Meter::FourFour, Kit::Breakbeat, true,
                 0, BassStyle::Octaves, V::SquareBass, V::Pluck, V::SquareLead, V::WarmPad, V::SquareLead, V::Mallet,
                 true, false, 160, 707};
            break;
        case 7:  // COLD STARLIGHT: very slow, glassy, through-composed
            s = {76, 59, Scale::Phrygian, {0, 1, 0, 6}, {5, 6, 1, 0}, Form::ThroughComposed, Meter::ThreeFour,
                 Kit::Brushed, false, 0, BassStyle::Long, V::SubBass, V::Bell, V::SoftLead, V::GlassPad, V::Bell,
                 V::EPiano, false, true, 210, 808};
            break;
        case 8:  // RUST AND RAIN: heavy breakbeat, mixolydian grit, verse and chorus
            s = {98, 62, Scale::Mixolydian, {0, 6, 3, 0}, {3, 6, 4, 0}, Form::VerseChorus, Meter::FourFour,
                 Kit::Breakbeat, true, 0, BassStyle::Syncopated, V::SawBass, V::SawLead, V::SoftLead, V::WarmPad,
                 V::Pluck, V::Mallet, false, false, 180, 909};
            s.leadOctave = -1;  // low and gritty
            break;
        case 9:  // ECHO GARDEN: echoes everywhere, a lilting 6/8 with plucked strings
            s = {118, 63, Scale::Major, {0, 2, 5, 3}, {3, 4, 2, 5}, Form::AABA, Meter::SixEight, Kit::Brushed, false, 1,
                 BassStyle::Long, V::SubBass, V::Nylon, V::SoftLead, V::GlassPad, V::Pluck, V::Bell, false, true, 180,
                 1010};
            break;
        case 10:  // LAST SIGNAL: urgent, fast, a build and a drop in seven
            s = {160, 66, Scale::Minor, {0, 6, 5, 6}, {5, 3, 6, 4}, Form::BuildDrop, Meter::SevenEight,
                 Kit::Electronic, false, 0, BassStyle::Eighths, V::SawBass, V::SawLead, V::SquareLead, V::SuperSawPad,
                 V::Pluck, V::Bell, false, true, 160, 1111};
            break;
        default:  // NORTHERN WIRES: a cold ambient hum with electric piano
            s = {84, 55, Scale::Dorian, {0, 6, 3, 4}, {3, 0, 6, 4}, Form::Ambient, Meter::FourFour, Kit::None, false, 2,
                 BassStyle::Long, V::SubBass, V::EPiano, V::SoftLead, V::SuperSawPad, V::Bell, V::EPiano, false, false,
                 200, 1212};
            break;
    }
    return s;
}

it::Module ComposeTrack(const TrackStyle& style, const char* title) {
    it::Module m;
    m.title = title;
    m.channels = kChannelCount;
    m.initialSpeed = style.swing ? kSpeed + 1 : kSpeed;
    m.initialTempo = style.tempo;
    m.mixVolume = 96;
    m.globalVolume = 96;
    const int pans[kChannelCount] = {32, 30, 40, 24, 32, 14, 32, 50, 28, 38, 20, 48, 44, 32};
    for (int ch = 0; ch < kChannelCount; ++ch) m.channelPan[ch] = pans[ch];
    Composition c{style, ShapeOf(style.meter), m, AddInstruments(m, style), {}, Rng{style.seed * 2654435761u}, style.tonic};
    int density = style.form == Form::Ambient ? 0 : style.tempo >= 140 ? 1 : 2;
    if (style.tempo < 90) density = 0;
    c.motifs[0] = MakeMotif(c.rng, c.meter, density, -1, 8, 2);
    c.motifs[1] = MakeMotif(c.rng, c.meter, std::min(2, density + 1), 2, 11, 7);
    c.motifs[2] = MakeMotif(c.rng, c.meter, std::max(0, density - 1), -3, 5, 0);
    c.motifs[3] = MakeMotif(c.rng, c.meter, density, 0, 9, 4);
    std::array<int, 3> voicing = {ChordNote(c, 0, 0, -1), ChordNote(c, 0, 1, -1), ChordNote(c, 0, 2, -1)};
    bool first = true;
    for (const PatternPlan& plan : PlanForm(style)) {
        it::Pattern p = WritePattern(c, plan, voicing, first);
        first = false;
        // Identical patterns are stored once.
        int index = -1;
        for (size_t i = 0; i < m.patterns.size(); ++i)
            if (m.patterns[i].rows == p.rows && m.patterns[i].cells == p.cells) index = static_cast<int>(i);
        if (index < 0) {
            index = static_cast<int>(m.patterns.size());
            m.patterns.push_back(std::move(p));
        }
        m.orders.push_back(index);
    }
    return m;
}

}  // namespace music

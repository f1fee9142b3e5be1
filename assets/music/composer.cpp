#include "assets/music/composer.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "assets/music/composition.h"

namespace music {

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

void PutNote(it::Pattern& p, int row, int channel, int note, int instrument, int volume) {
    if (row < 0 || row >= p.rows || instrument <= 0) return;
    it::Cell& c = it::At(p, row, channel);
    c.note = std::clamp(note, 0, 119);
    c.instrument = instrument;
    c.volume = std::clamp(volume, 0, 64);
}

void PutSpecial(it::Pattern& p, int row, int channel, int note) {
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
    if (row >= 0 && row < p.rows && it::At(p, row, channel).command == it::kNoCommand)
        PutCommand(p, row, channel, command, param);
}

namespace {

// --- Plan -------------------------------------------------------------------------

// A section of a form: which theme it plays (0..3), its energy at its start and end
// (0 = pad alone .. 4 = everything), and its length in units of one or more patterns; an
// intro or an outro of 0 units is one pattern long.
struct Section {
    int theme, energyFrom, energyTo, units;
    bool keyChange;         // the key moves up here (when the style has a key change)
    bool contrast = false;  // the part that breaks the main loop
};

// Few sections, each long enough to play its eight-bar phrase again.
std::vector<Section> FormSections(Form f) {
    switch (f) {
        case Form::VerseChorus:  // intro, verse, chorus, verse, chorus, bridge, last chorus, outro
            return {{0, 1, 1, 0, false}, {0, 2, 2, 1, false},       {1, 4, 4, 1, false}, {0, 2, 2, 1, false},
                    {1, 4, 4, 1, false}, {2, 2, 2, 1, false, true}, {1, 4, 4, 1, true},  {0, 2, 1, 0, true}};
        case Form::AABA:  // every A at one level, so the second and the last play the first again
            return {{0, 1, 1, 0, false},       {0, 3, 3, 1, false}, {0, 3, 3, 1, false},
                    {1, 2, 2, 1, false, true}, {0, 3, 3, 1, false}, {0, 1, 1, 0, false}};
        case Form::Rondo:  // A B A C A B A: the refrain and the first episode come back as they were
            return {{0, 3, 3, 1, false}, {1, 3, 3, 1, false}, {0, 3, 3, 1, false}, {2, 2, 2, 1, false, true},
                    {0, 3, 3, 1, false}, {1, 3, 3, 1, false}, {0, 3, 3, 1, true}};
        case Form::BuildDrop:  // a long build, the drop, a breakdown, a second build and the drop twice as long
            return {{0, 1, 3, 2, false}, {1, 4, 4, 1, false}, {2, 2, 2, 1, false, true},
                    {0, 1, 3, 1, false}, {1, 4, 4, 2, true},  {0, 1, 1, 0, true}};
        case Form::ThroughComposed:  // every section new, an arch of energy, and the opening recalled at the end
            return {{0, 2, 2, 1, false},       {1, 3, 3, 1, false}, {2, 4, 4, 1, true},
                    {3, 2, 2, 1, true, true}, {0, 2, 2, 0, true}};
        case Form::Ambient:  // no drums; the parts breathe in and out, the first theme comes back as it was
            return {{0, 1, 1, 1, false},       {1, 2, 2, 1, false}, {0, 1, 1, 1, false},
                    {2, 1, 1, 1, false, true}, {0, 1, 1, 1, false}, {3, 0, 0, 0, false}};
    }
    return {};
}

int SpeedOf(const TrackStyle& s) { return kSpeed + s.swing; }

double PatternSeconds(const TrackStyle& s) {
    return kBarsPerPattern * ShapeOf(s.meter).rowsPerBar * kSpeed * 2.5 / s.tempo;
}

// Patterns in each section, so that the track lasts about its aimed length: every unit of the
// form the same number of patterns, so that a section that comes back is as long as it was and
// can play its patterns again; what is left over goes, a pattern at a time, to the sections that
// play once (the contrasting part first, then the last visit of each theme). The whole stays
// under 235 s.
std::vector<int> SectionCounts(const std::vector<Section>& sections, const TrackStyle& s) {
    int units = 0, fixed = 0;
    for (const Section& sec : sections) (sec.units ? units : fixed) += sec.units ? sec.units : 1;
    std::vector<size_t> once;  // the sections that take what is left over, in turn
    for (size_t i = 0; i < sections.size(); ++i)
        if (sections[i].contrast && sections[i].units) once.push_back(i);
    for (size_t i = 0; i < sections.size(); ++i) {
        bool returns = false;
        for (size_t j = i + 1; j < sections.size(); ++j) returns |= sections[j].theme == sections[i].theme;
        if (!returns && !sections[i].contrast && sections[i].units) once.push_back(i);
    }
    double pattern = PatternSeconds(s);
    int aim = std::max(units + fixed, static_cast<int>(std::lround(s.seconds / pattern)) - 1);  // less the ending
    for (;; --aim) {
        int perUnit = std::max(1, (aim - fixed) / std::max(units, 1));
        std::vector<int> counts;
        int total = 0;
        for (const Section& sec : sections) {
            counts.push_back(sec.units ? sec.units * perUnit : 1);
            total += counts.back();
        }
        for (size_t k = 0; total < aim && !once.empty(); ++k, ++total) ++counts[once[k % once.size()]];
        if (aim <= units + fixed || (total + 1) * pattern <= 235.0) return counts;
    }
}

std::vector<PatternPlan> PlanForm(const TrackStyle& s) {
    std::vector<Section> sections = FormSections(s.form);
    std::vector<int> counts = SectionCounts(sections, s);
    std::vector<PatternPlan> plan;
    std::array<int, 4> visits{}, lastSection{};
    for (size_t i = 0; i < sections.size(); ++i) lastSection[sections[i].theme] = static_cast<int>(i);
    for (size_t i = 0; i < sections.size(); ++i) {
        const Section& sec = sections[i];
        int count = counts[i];
        for (int j = 0; j < count; ++j) {
            PatternPlan p;
            p.theme = sec.theme;
            // The energy moves a step per eight-bar phrase, so that a phrase's two patterns play alike; in a
            // long build a step per sixteen bars, so that each level plays its phrase twice.
            int phrases = (count + 1) / 2;
            int perStep = phrases >= 4 ? 4 : 2;
            int steps = (count + perStep - 1) / perStep;
            p.energy = steps > 1 ? sec.energyFrom + (sec.energyTo - sec.energyFrom) * (j / perStep) / (steps - 1)
                                 : sec.energyFrom;
            p.index = j;
            p.count = count;
            p.section = static_cast<int>(i);
            p.visit = visits[sec.theme];
            p.build = sec.energyTo > sec.energyFrom;
            p.contrast = sec.contrast;
            if (sec.contrast && s.contrast.energy >= 0) p.energy = s.contrast.energy, p.build = false;
            p.keyChanged = sec.keyChange && s.keyChange != 0;
            // The last return plays as it was but for its closing pattern, where the melody turns.
            p.varied = p.visit > 0 && lastSection[sec.theme] == static_cast<int>(i) && j == count - 1;
            p.intro = sec.units == 0 && i == 0;
            plan.push_back(p);
        }
        ++visits[sec.theme];
    }
    PatternPlan ending;
    ending.last = true;
    ending.keyChanged = !plan.empty() && plan.back().keyChanged;
    ending.section = static_cast<int>(sections.size());
    plan.push_back(ending);
    return plan;
}

// --- Instruments ------------------------------------------------------------

bool Has(const TrackStyle& s, Channel ch) {
    return std::find(s.channels.begin(), s.channels.end(), ch) != s.channels.end();
}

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

int AddInstrument(it::Module& m, Voice voice, double brightness, it::Envelope envelope, int fadeOut, int nna) {
    m.samples.push_back(SynthesizeVoice(voice, brightness));
    it::Instrument ins;
    ins.name = m.samples.back().name;
    ins.sample = static_cast<int>(m.samples.size());
    ins.volumeEnvelope = std::move(envelope);
    ins.fadeOut = fadeOut;
    ins.newNoteAction = nna;
    m.instruments.push_back(ins);
    return static_cast<int>(m.instruments.size());
}

struct KitVoices {
    Voice kick, snare, hat, open, perc;
};

KitVoices VoicesOf(Kit k) {
    switch (k) {
        case Kit::None:
        case Kit::Electronic: return {Voice::Kick, Voice::Clap, Voice::ClosedHat, Voice::OpenHat, Voice::Tom};
        case Kit::Breakbeat: return {Voice::BreakKick, Voice::BreakSnare, Voice::BreakHat, Voice::Crash, Voice::Tom};
        case Kit::Brushed: return {Voice::SoftKick, Voice::Brush, Voice::Ride, Voice::Ride, Voice::Rim};
        case Kit::Chip: return {Voice::ChipKick, Voice::ChipSnare, Voice::ChipHat, Voice::ChipHat, Voice::ChipKick};
    }
    return {Voice::Kick, Voice::Clap, Voice::ClosedHat, Voice::OpenHat, Voice::Tom};
}

// The instruments of the parts the track's layout has; each voice is synthesised once.
Instruments AddInstruments(it::Module& m, const TrackStyle& s) {
    const double b = s.brightness;
    std::vector<std::pair<Voice, int>> made;  // one-shot voices already added
    auto once = [&](Voice v, auto add) {
        for (auto [voice, index] : made)
            if (voice == v) return index;
        int index = add();
        made.push_back({v, index});
        return index;
    };
    auto drum = [&](Voice v) { return once(v, [&] { return AddInstrument(m, v, b, {}, 0, kCut); }); };
    auto melodic = [&](Voice v, int nna) {
        if (IsOneShot(v)) return once(v, [&] { return AddInstrument(m, v, b, {}, 192, nna); });
        return AddInstrument(m, v, b, MakeEnvelope({{0, 0}, {2, 64}, {12, 52}, {24, 0}}, 2), 256, kCut);
    };
    Instruments ins{};
    if (s.kit != Kit::None) {
        KitVoices k = VoicesOf(s.kit);
        if (Has(s, kKick)) ins.kick = drum(k.kick);
        if (Has(s, kSnare)) ins.snare = drum(k.snare);
        if (Has(s, kHats)) ins.hat = drum(k.hat);
        if (Has(s, kPerc)) ins.open = drum(k.open), ins.perc = drum(k.perc);
        if (Has(s, kShaker)) ins.shaker = drum(Voice::Shaker);
    }
    if (Has(s, kBass))
        ins.bass = AddInstrument(m, s.bassVoice, b, MakeEnvelope({{0, 64}, {8, 50}, {12, 0}}, 1), 512, kCut);
    if (Has(s, kSub))
        ins.sub = AddInstrument(m, Voice::SubBass, b, MakeEnvelope({{0, 0}, {4, 64}, {40, 0}}, 1), 256, kCut);
    if (Has(s, kPad1))
        ins.pad = AddInstrument(m, s.padVoice, b, MakeEnvelope({{0, 0}, {40, 64}, {100, 0}}, 1), 48, kOff);
    if (Has(s, kLead))
        ins.lead =
            s.chipArpeggio && !IsOneShot(s.leadVoice)
                ? AddInstrument(m, s.leadVoice, b, MakeEnvelope({{0, 0}, {2, 64}, {12, 50}, {20, 0}}, 2), 256, kCut)
                : melodic(s.leadVoice, kFade);
    ins.echo = ins.lead;
    if (Has(s, kCounter))
        ins.counter =
            AddInstrument(m, s.counterVoice, b, MakeEnvelope({{0, 0}, {6, 56}, {24, 40}, {50, 0}}, 2), 128, kOff);
    if (Has(s, kArp))
        ins.arp = IsOneShot(s.arpVoice)
                      ? once(s.arpVoice, [&] { return AddInstrument(m, s.arpVoice, b, {}, 160, kFade); })
                      : AddInstrument(m, s.arpVoice, b, MakeEnvelope({{0, 64}, {6, 44}, {10, 0}}, 1), 512, kCut);
    if (Has(s, kTexture) || Has(s, kBells)) ins.texture = melodic(s.textureVoice, kContinue);
    return ins;
}

// --- Harmony of a pattern --------------------------------------------------------

Key KeyOf(const TrackStyle& s, const PatternPlan& plan) {
    int tonic = s.tonic + (plan.keyChanged ? s.keyChange : 0);
    if (plan.contrast) return {tonic + s.contrast.keyShift, s.contrast.scale};
    return {tonic, s.scale};
}

Progression ThemeChords(const TrackStyle& s, const PatternPlan& plan) {
    if (plan.contrast) return s.contrast.progression;
    const Progression& a = s.progression;
    const Progression& b = s.progressionB;
    switch (plan.theme) {
        case 0: return a;
        case 1: return b;
        case 2: return {a[2], a[3], b[0], b[1]};
        default: return {b[2], a[1], b[3], Chord{4}};
    }
}

// The chords of the pattern's four bars. Slow harmony holds each chord two bars, so a
// progression takes two patterns; otherwise the main theme's second pattern closes on a
// cadence (the dominant, then the tonic). Before a change of key the last bar is the new
// key's dominant.
Harmony HarmonyOf(const TrackStyle& s, const PatternPlan& plan, const Key& key, const Key* next) {
    Progression chords = ThemeChords(s, plan);
    bool slow = plan.contrast ? s.contrast.slowHarmony : s.barsPerChord == 2;
    if (slow) {
        int half = plan.index % 2 ? 2 : 0;
        chords = {chords[half], chords[half], chords[half + 1], chords[half + 1]};
    } else if (plan.theme == 0 && !plan.contrast && plan.index % 2 == 1) {
        chords[2] = {0, Colour::Secondary};
        chords[3] = {0};
    }
    Harmony h;
    for (int bar = 0; bar < kBarsPerPattern; ++bar) h[bar] = Spell(chords[bar], key);
    if (next && !(*next == key)) h[kBarsPerPattern - 1] = DominantOf(*next, key);
    return h;
}

// --- Patterns ---------------------------------------------------------------

// The pads fade in on an intro of its own and at the start of a build from nothing; a section
// that comes back starts without the fade, so that it can play its first pattern again.
bool Swells(const PatternPlan& plan) { return plan.index == 0 && (plan.energy == 0 || plan.intro); }

// A part that rests through a whole pattern lets go of its last note at the pattern's start, so
// that a held note (a sub, a counter-melody, a walking bass) does not drone on under the next
// section, and a pattern sounds the same whatever played before it.
void ReleaseResting(it::Pattern& p) {
    for (int ch = 0; ch < p.channels; ++ch) {
        if (ch == kControl) continue;
        bool plays = false;
        for (int row = 0; row < p.rows && !plays; ++row) plays = it::At(p, row, ch).note != it::kNoNote;
        if (!plays) PutSpecial(p, 0, ch, it::kNoteOff);
    }
}

it::Pattern WriteParts(Composition& c, const PatternPlan& plan, const Key* next, std::array<int, 3>& voicing) {
    const TrackStyle& s = c.style;
    it::Pattern p = it::MakePattern(c.rows(), kChannelCount);
    c.key = KeyOf(s, plan);
    if (s.swing) {  // rows alternate long and short; the mean stays the row length
        for (int row = 0; row < p.rows; ++row)
            PutCommand(p, row, kControl, it::kSetSpeed, row % 2 ? kSpeed - s.swing : kSpeed + s.swing);
    } else {  // every pattern sets the speed, so that the first plays as it does when it comes back
        PutCommand(p, 0, kControl, it::kSetSpeed, kSpeed);
    }
    if (plan.last) {
        WriteEnding(c, p, voicing);
        ReleaseResting(p);
        return p;
    }
    const Harmony harmony = HarmonyOf(s, plan, c.key, next);
    int shift = plan.index % 2 ? 2 : 0;
    std::vector<MelodyNote> phrase =
        Phrase(c.motifs[plan.theme], c.meter, harmony, shift, plan.index % 2 == 1, plan.varied ? plan.visit : 0);
    ColourMelody(c, phrase);
    const Contrast& k = s.contrast;
    int e = plan.energy;
    bool drums = !(plan.contrast && k.drumsOut);
    bool swell = Swells(plan);
    bool narrow = s.liftQuiet;
    WritePads(c, p, harmony, voicing, narrow ? 22 + 4 * e : 16 + 5 * e, swell, plan.contrast && k.openVoicing);
    if (drums) WriteDrums(c, p, plan);
    if (drums && e >= 2) WriteShaker(c, p, 12 + 3 * e);
    bool quietMain = !plan.contrast && plan.theme == 0 && e <= 2;
    if ((plan.contrast && k.pedal && e >= 1) || (s.tonicPedal && quietMain && e >= 1)) {
        WritePedal(c, p);
    } else if (e >= 1 && !(plan.contrast && k.bassOut)) {
        WriteBass(c, p, harmony, e >= 2 ? s.bass : BassStyle::Long);
        if (e >= 3) WriteSub(c, p, harmony);
    }
    if (e <= 1) WriteTexture(c, p, phrase, harmony, narrow ? 36 + 4 * e : 30 + 6 * e);
    if (e >= 2) WriteMelody(c, p, phrase, harmony, kLead, s.leadOctave, 36 + 3 * e, true);
    if (e >= 3) WriteMelody(c, p, phrase, harmony, kLeadDouble, s.leadOctave - 1, 24 + 2 * e, false);
    if (e == 1 || e >= 3) WriteArpeggio(c, p, harmony, e == 1 ? 20 : 26);
    if (e >= 4) WriteCounter(c, p, phrase, harmony);
    if (e >= 3) WriteBells(c, p, harmony, 20);
    if (e >= 3 && s.echo) {
        int delay = c.meter.rowsPerBar % 3 == 0 ? 6 : 3;
        WriteEcho(c, p, kLead, kEcho, delay, 40);
        WriteEcho(c, p, kLead, kEcho2, 2 * delay, 25);
    }
    ReleaseResting(p);
    return p;
}

// Volume column levels 64 * 10^(-dB/20) for 0..24 dB, so that levels stay integer arithmetic.
constexpr int kLevelOfDb[] = {64, 57, 51, 45, 40, 36, 32, 29, 25, 23, 20, 18, 16,
                              14, 13, 11, 10, 9,  8,  7,  6,  6,  5,  5,  4};

// Sections play at their own level: each step of energy below the top a share of the track's
// dynamic range softer, as a band plays a verse below its last chorus.
void PlayAtLevel(it::Pattern& p, const TrackStyle& s, int energy) {
    int db = std::clamp(s.sectionDb * (4 - std::clamp(energy, 0, 4)) / 4, 0, 24);
    for (it::Cell& cell : p.cells)
        if (cell.volume >= 0 && cell.volume <= 64) cell.volume = (cell.volume * kLevelOfDb[db] + 32) / 64;
}

// The band stops for the last beats of the pattern, so that the louder section after it lands
// on silence.
void Stop(it::Pattern& p, const Composition& c, int beats) {
    const std::vector<int>& groups = c.meter.groups;
    int from = static_cast<int>(groups.size()) - std::min<int>(beats, static_cast<int>(groups.size()) - 1);
    int row = (kBarsPerPattern - 1) * c.meter.rowsPerBar + groups[from];
    for (int r = row; r < p.rows; ++r)
        for (int ch = 0; ch < p.channels; ++ch)
            if (ch != kControl) it::At(p, r, ch) = it::Cell{};
    for (int ch = 0; ch < p.channels; ++ch)
        if (ch != kControl) PutSpecial(p, row, ch, it::kNoteCut);
}

// The drums (and the shaker) rest through the last bar of an eight-bar phrase up to its pickup,
// so that the phrase breathes before the next one starts.
void DrumBreak(it::Pattern& p, const Composition& c) {
    int r = c.meter.rowsPerBar;
    int lastBar = (kBarsPerPattern - 1) * r;
    for (int row = lastBar; row < lastBar + r - 2; ++row)
        for (int ch : {kKick, kSnare, kHats, kPerc, kShaker}) it::At(p, row, ch) = it::Cell{};
}

// The pads and the bass rest through the last bar of an eight-bar phrase, so that drums and melody
// play alone for a bar and the band lands together on the next phrase.
void BandBreak(it::Pattern& p, const Composition& c) {
    int row = (kBarsPerPattern - 1) * c.meter.rowsPerBar;
    for (int ch : {kBass, kSub, kPad1, kPad2, kPad3, kPad4}) {
        for (int r = row; r < p.rows; ++r) it::At(p, r, ch) = it::Cell{};
        PutSpecial(p, row, ch, it::kNoteCut);
    }
}

bool LouderSectionFollows(const PatternPlan& plan, const PatternPlan* next) {
    return next && !next->last && plan.index == plan.count - 1 && next->energy > plan.energy;
}

it::Pattern WritePattern(Composition& c, const PatternPlan& plan, const PatternPlan* following, const Key* next,
                         std::array<int, 3>& voicing) {
    it::Pattern p = WriteParts(c, plan, next, voicing);
    if (plan.last) return p;
    bool sectionEnd = plan.index == plan.count - 1;
    bool phraseEnd = plan.index % 2 == 1 && !sectionEnd && plan.energy >= 2;
    if (c.style.phraseBreaks && phraseEnd) DrumBreak(p, c);
    if (c.style.bandBreaks && phraseEnd) BandBreak(p, c);
    PlayAtLevel(p, c.style, plan.energy);
    if (c.style.stopBeats > 0 && LouderSectionFollows(plan, following)) Stop(p, c, c.style.stopBeats);
    return p;
}

// Everything a pattern's notes follow from but the running choices (the player's hand, the
// ghost notes): two places in the form with the same key play the same pattern, as a tracker
// plays a pattern again, and the changes are kept for phrase ends, fills and the last return.
struct PatternKey {
    int theme = 0, energy = 0, half = 0;
    bool contrast = false, keyChanged = false, varied = false, sectionEnd = false;
    bool roll = false, swell = false, stop = false;
    Key next;
    bool changes = false;
    bool operator==(const PatternKey&) const = default;
};

PatternKey KeyOfPattern(const PatternPlan& plan, const PatternPlan* following, const Key& own, const Key* next) {
    PatternKey k;
    k.theme = plan.theme;
    k.energy = plan.energy;
    k.half = plan.index % 2;
    k.contrast = plan.contrast;
    k.keyChanged = plan.keyChanged;
    k.varied = plan.varied;
    k.swell = Swells(plan);
    k.sectionEnd = plan.index == plan.count - 1;
    k.roll = plan.build && k.sectionEnd;
    k.stop = LouderSectionFollows(plan, following);
    if (next && !(*next == own)) k.next = *next, k.changes = true;  // the last bar leads to the new key
    return k;
}

// The pattern with only the track's channels, in the layout's order.
it::Pattern Project(const it::Pattern& full, const std::vector<Channel>& layout) {
    it::Pattern p = it::MakePattern(full.rows, static_cast<int>(layout.size()));
    for (int row = 0; row < full.rows; ++row)
        for (size_t i = 0; i < layout.size(); ++i)
            it::At(p, row, static_cast<int>(i)) = full.cells[static_cast<size_t>(row) * full.channels + layout[i]];
    return p;
}

// Where each part sits, -1 left .. 1 right, before the track's width scales it.
constexpr double kPlace[kChannelCount] = {
    0.0,  0.1,  0.35, -0.4, 0.0, -0.7, 0.0, 0.7, -0.15, 0.45, -0.55, 0.9, 0.5, 0.0,  // kKick .. kControl
    -0.3, 0.25, 0.65, -0.9, 0.0, -0.6,                                               // kPad4 .. kBells
};

}  // namespace

it::Module ComposeTrack(const TrackStyle& style, const char* title) {
    it::Module m;
    m.title = title;
    std::vector<Channel> layout = style.channels;
    if (layout.empty())
        for (int ch = 0; ch < kChannelCount; ++ch) layout.push_back(static_cast<Channel>(ch));
    if (std::find(layout.begin(), layout.end(), kControl) == layout.end()) layout.push_back(kControl);
    m.channels = static_cast<int>(layout.size());
    m.initialSpeed = SpeedOf(style);
    m.initialTempo = style.tempo;
    m.mixVolume = 96;
    m.globalVolume = 96;
    double mirror = style.seed % 2 ? -1.0 : 1.0;  // every other track has its parts the other way round
    for (size_t i = 0; i < layout.size(); ++i)
        m.channelPan[i] =
            std::clamp(static_cast<int>(std::lround(32.0 + 32.0 * style.width * mirror * kPlace[layout[i]])), 0, 64);
    TrackStyle s = style;
    s.channels = layout;
    Composition c{s, ShapeOf(s.meter), AddInstruments(m, s), {}, Rng{s.seed * 2654435761u}, {s.tonic, s.scale}};
    int density = s.form == Form::Ambient ? 0 : s.tempo >= 140 ? 1 : 2;
    if (s.tempo < 90) density = 0;
    if (s.melodyDensity >= 0) density = std::min(s.melodyDensity, 2);
    c.motifs[0] = MakeMotif(c.rng, c.meter, density, -1, 8, 2, s.rests);
    c.motifs[1] = MakeMotif(c.rng, c.meter, std::min(2, density + 1), 2, 11, 7, s.rests);
    c.motifs[2] = MakeMotif(c.rng, c.meter, std::max(0, density - 1), -3, 5, 0, s.rests);
    c.motifs[3] = MakeMotif(c.rng, c.meter, density, 0, 9, 4, s.rests);
    const BarChord home{0, c.key, 0};
    std::array<int, 3> voicing = {ChordNote(home, 0, -1), ChordNote(home, 1, -1), ChordNote(home, 2, -1)};
    std::vector<PatternPlan> plan = PlanForm(s);
    struct Written {
        PatternKey key;
        int index;
        std::array<int, 3> voicing;  // the pads' chord after it
    };
    std::vector<Written> written;
    for (size_t i = 0; i < plan.size(); ++i) {
        Key next;
        bool changes = i + 1 < plan.size() && !plan[i + 1].last && plan[i + 1].index == 0;
        if (changes) next = KeyOf(s, plan[i + 1]);
        const PatternPlan* following = i + 1 < plan.size() ? &plan[i + 1] : nullptr;
        PatternKey key = KeyOfPattern(plan[i], following, KeyOf(s, plan[i]), changes ? &next : nullptr);
        auto again = std::find_if(written.begin(), written.end(), [&](const Written& w) { return w.key == key; });
        if (again != written.end() && !plan[i].last) {
            m.orders.push_back(again->index);
            voicing = again->voicing;
            continue;
        }
        it::Pattern p =
            Project(WritePattern(c, plan[i], following, changes ? &next : nullptr, voicing), layout);
        // Identical patterns are stored once.
        int index = -1;
        for (size_t j = 0; j < m.patterns.size(); ++j)
            if (m.patterns[j].rows == p.rows && m.patterns[j].cells == p.cells) index = static_cast<int>(j);
        if (index < 0) {
            index = static_cast<int>(m.patterns.size());
            m.patterns.push_back(std::move(p));
        }
        written.push_back({key, index, voicing});
        m.orders.push_back(index);
    }
    return m;
}

}  // namespace music

#include "assets/music/mo3_writer.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <map>
#include <string>

namespace mo3 {

namespace {

constexpr int kVersion = 5;
constexpr int kMaxPatterns = 200;  // the IT writer's limits, kept so both files hold the same song
constexpr int kMaxRows = 200;
constexpr int kMaxInstruments = 99;
constexpr int kMaxSamples = 99;
constexpr int kEnvelopeNodes = 25;

// Song header flags.
constexpr uint32_t kLinearSlides = 0x0001;
constexpr uint32_t kIsIT = 0x0100;
constexpr uint32_t kInstrumentMode = 0x0200;
constexpr uint32_t kNewGxx = 0x0400;       // set: tone portamento keeps its own memory (IT's "compatible Gxx" off)
constexpr uint32_t kNewEffects = 0x0800;   // set: IT's "old effects" off
constexpr uint32_t kModuleMarker = 0x20000;  // always set by encoders

// Sample header flags.
constexpr int kSample16Bit = 0x01;
constexpr int kSampleLoop = 0x10;
constexpr int kSamplePingPong = 0x20;
constexpr int kSampleStereo = 0x400;
constexpr int kSampleDelta = 0x2000;
constexpr int kSamplePrediction = 0x4000;

// Envelope flags (note: sustain and loop swap places compared with IT).
constexpr int kEnvelopeOn = 0x01;
constexpr int kEnvelopeSustain = 0x02;
constexpr int kEnvelopeLoop = 0x04;

// Cell commands.
constexpr uint8_t kCmdNote = 0x01;
constexpr uint8_t kCmdInstrument = 0x02;
constexpr uint8_t kCmdTonePortamento = 0x06;
constexpr uint8_t kCmdVibrato = 0x07;
constexpr uint8_t kCmdPanning = 0x0B;
constexpr uint8_t kCmdVolume = 0x0F;
constexpr uint8_t kCmdVolumeSlide = 0x22;
constexpr uint8_t kCmdVolumeColumnSlide = 0x30;
constexpr uint8_t kCmdVolumeColumnPortaDown = 0x31;
constexpr uint8_t kCmdVolumeColumnPortaUp = 0x32;

// IT effect letters A..Z as MO3 commands; K and L are written as two commands.
constexpr std::array<uint8_t, 27> kEffectCommand = {
    0,                          // none
    0x21, 0x0E, 0x10, 0x22,     // A speed, B jump, C break, D volume slide
    0x23, 0x24, 0x06, 0x07,     // E porta down, F porta up, G tone porta, H vibrato
    0x25, 0x03, 0x07, 0x06,     // I tremor, J arpeggio, K (vibrato + slide), L (tone porta + slide)
    0x28, 0x29, 0x0C, 0x2A,     // M channel volume, N channel volume slide, O offset, P pan slide
    0x26, 0x0A, 0x2B, 0x2C,     // Q retrigger, R tremolo, S extended, T tempo
    0x27, 0x16, 0x2D, 0x0B,     // U fine vibrato, V global volume, W global volume slide, X panning
    0x2E, 0x2F,                 // Y panbrello, Z MIDI macro
};
// Volume-column tone portamento speeds gx, x = 0..9, as the effect parameter they stand for.
constexpr std::array<uint8_t, 10> kVolumeColumnPorta = {0x00, 0x01, 0x04, 0x08, 0x10, 0x20, 0x40, 0x60, 0x80, 0xFF};

int Clamp(int v, int lo, int hi) { return std::min(std::max(v, lo), hi); }
int BitWidth(uint32_t v) { return static_cast<int>(std::bit_width(v)); }

struct Bytes {
    std::vector<uint8_t> data;
    void U8(int v) { data.push_back(static_cast<uint8_t>(v)); }
    void U16(int v) {
        U8(v & 0xff);
        U8((v >> 8) & 0xff);
    }
    void U32(uint32_t v) {
        U16(static_cast<int>(v & 0xffff));
        U16(static_cast<int>(v >> 16));
    }
    void Text(const std::string& s) {  // zero-terminated
        for (char c : s) U8(c);
        U8(0);
    }
    void Append(const std::vector<uint8_t>& v) { data.insert(data.end(), v.begin(), v.end()); }
};

// A name as the IT reader sees it after the IT writer cut it to its field: at most
// size - 1 characters, zeros read as spaces, trailing spaces dropped.
std::string ItName(const std::string& s, size_t size) {
    std::string out = s.substr(0, std::min(s.size(), size - 1));
    for (char& c : out)
        if (c == 0) c = ' ';
    while (!out.empty() && out.back() == ' ') out.pop_back();
    return out;
}

// --- Song data coder ------------------------------------------------------------
// The unpacker copies the first byte, then reads control bits (most significant first,
// a fresh control byte fetched from the stream whenever the last one is used up):
// 0 = one literal byte follows; 1 = a copy of earlier output, described by further
// control bits and, for a new distance, one offset byte in the stream.

class ControlStream {
public:
    explicit ControlStream(std::vector<uint8_t>& out) : out_(out) {}
    void Bit(bool b) {
        if (used_ == 8) {
            at_ = out_.size();
            out_.push_back(0);
            used_ = 0;
        }
        if (b) out_[at_] |= static_cast<uint8_t>(0x80 >> used_);
        ++used_;
    }
    void Byte(uint8_t v) { out_.push_back(v); }
    // v >= 2: the bits after its leading one, each followed by a "more bits follow" bit.
    void Number(uint32_t v) {
        int top = BitWidth(v) - 1;
        for (int i = top - 1; i >= 0; --i) {
            Bit((v >> i) & 1);
            Bit(i > 0);
        }
    }

private:
    std::vector<uint8_t>& out_;
    size_t at_ = 0;
    int used_ = 8;
};

int NumberBits(uint32_t v) { return 2 * (BitWidth(v) - 1); }

// Copies farther back than these distances cost one more byte of length.
uint32_t LengthBias(uint32_t distance) { return 1 + (distance > 1280 ? 1 : 0) + (distance > 32000 ? 1 : 0); }

int LengthBits(uint32_t rest) { return rest <= 3 ? 2 : 2 + NumberBits(rest - 2); }

// Bits of a copy; 0 when the length is too short for the distance.
int CopyBits(uint32_t distance, uint32_t length, uint32_t lastDistance) {
    if (distance == lastDistance) return 1 + 2 + LengthBits(length);
    uint32_t bias = LengthBias(distance);
    if (length <= bias) return 0;
    return 1 + NumberBits(((distance - 1) >> 8) + 3) + 8 + LengthBits(length - bias);
}

void WriteCopy(ControlStream& s, uint32_t distance, uint32_t length, uint32_t& lastDistance) {
    s.Bit(true);
    uint32_t bias = 0;
    if (distance == lastDistance) {
        s.Number(2);  // "same distance as the last copy"
    } else {
        uint32_t d = distance - 1;
        s.Number((d >> 8) + 3);
        s.Byte(static_cast<uint8_t>(d & 0xff));
        bias = LengthBias(distance);
        lastDistance = distance;
    }
    uint32_t rest = length - bias;
    if (rest <= 3) {
        s.Bit((rest >> 1) & 1);
        s.Bit(rest & 1);
    } else {
        s.Bit(false);
        s.Bit(false);
        s.Number(rest - 2);
    }
}

constexpr int kLiteralBits = 9;
constexpr int kHashBits = 15;
constexpr int kChainDepth = 256;

struct Copy {
    uint32_t distance = 0, length = 0;
    int gain = 0;  // bits saved against literals
};

class Matcher {
public:
    explicit Matcher(const std::vector<uint8_t>& data)
        : data_(data), head_(size_t{1} << kHashBits, -1), previous_(data.size(), -1) {}

    void Insert(size_t pos) {
        if (pos + 3 > data_.size()) return;
        uint32_t h = Hash(pos);
        previous_[pos] = head_[h];
        head_[h] = static_cast<int32_t>(pos);
    }

    Copy Best(size_t pos, uint32_t lastDistance) const {
        Copy best;
        auto consider = [&](uint32_t distance) {
            uint32_t length = Length(pos, distance);
            int bits = length > 0 ? CopyBits(distance, length, lastDistance) : 0;
            if (bits == 0) return;
            int gain = kLiteralBits * static_cast<int>(length) - bits;
            if (gain > best.gain) best = {distance, length, gain};
        };
        if (lastDistance > 0 && lastDistance <= pos) consider(lastDistance);
        if (pos + 3 <= data_.size()) {
            int32_t candidate = head_[Hash(pos)];
            for (int depth = 0; candidate >= 0 && depth < kChainDepth; ++depth) {
                consider(static_cast<uint32_t>(pos - candidate));
                candidate = previous_[candidate];
            }
        }
        return best;
    }

private:
    uint32_t Hash(size_t pos) const {
        uint32_t v = data_[pos] | (data_[pos + 1] << 8) | (data_[pos + 2] << 16);
        return (v * 2654435761u) >> (32 - kHashBits);
    }
    uint32_t Length(size_t pos, uint32_t distance) const {
        size_t n = 0;
        while (pos + n < data_.size() && data_[pos + n] == data_[pos + n - distance]) ++n;
        return static_cast<uint32_t>(n);
    }

    const std::vector<uint8_t>& data_;
    std::vector<int32_t> head_, previous_;
};

// --- Sample coder ----------------------------------------------------------------

class BitStream {
public:
    void Bit(bool b) {
        if (used_ == 8) {
            bytes.push_back(0);
            used_ = 0;
        }
        if (b) bytes.back() |= static_cast<uint8_t>(0x80 >> used_);
        ++used_;
    }
    void Bits(uint32_t v, int count) {
        for (int i = count - 1; i >= 0; --i) Bit((v >> i) & 1);
    }
    std::vector<uint8_t> bytes;

private:
    int used_ = 8;
};

// One coded difference. The value carries the sign in its lowest bit (1: d >= 0) and is
// split into a high part, in groups of one bit (two while the low part is short) each
// followed by a "more" bit, and `low` plain low bits. The next low width follows from
// the size of this value.
struct DeltaCoder {
    BitStream out;
    int low = 8;

    void Put(int16_t d) {
        uint32_t v = d >= 0 ? 2u * static_cast<uint32_t>(d) + 1u : static_cast<uint32_t>(-2 * static_cast<int>(d) - 2);
        uint32_t high = v >> low;
        int groupBits = low < 5 ? 2 : 1;
        int groups = std::max(1, (BitWidth(high) + groupBits - 1) / groupBits);
        for (int g = groups - 1; g >= 0; --g) {
            out.Bits((high >> (g * groupBits)) & ((1u << groupBits) - 1), groupBits);
            out.Bit(g > 0);
        }
        out.Bits(v & ((1u << low) - 1), low);
        int size = v >= 4 ? std::min(BitWidth(v) - 1, 15) : 1;
        low = (low + size) >> 1;
    }
};

// --- The module as the IT file carries it ----------------------------------------

struct Limits {
    int channels, patterns, instruments, samples;
};

Limits LimitsOf(const it::Module& m) {
    return {Clamp(m.channels, 1, 64), std::min<int>(static_cast<int>(m.patterns.size()), kMaxPatterns),
            std::min<int>(static_cast<int>(m.instruments.size()), kMaxInstruments),
            std::min<int>(static_cast<int>(m.samples.size()), kMaxSamples)};
}

int Rows(const it::Pattern& p) { return Clamp(p.rows, 1, kMaxRows); }

// The cell the IT file holds at a row and channel (empty outside the pattern's data).
const it::Cell& CellAt(const it::Pattern& p, int row, int channel, int channels) {
    static const it::Cell kEmpty;
    if (channel >= std::min(p.channels, channels) || row >= Rows(p)) return kEmpty;
    size_t index = static_cast<size_t>(row) * p.channels + channel;
    return index < p.cells.size() ? p.cells[index] : kEmpty;
}

bool HasNote(const it::Cell& c) { return c.note >= 0 && (c.note <= 119 || c.note >= 254); }
bool HasInstrument(const it::Cell& c) { return c.instrument >= 1 && c.instrument <= 99; }
bool HasVolume(const it::Cell& c) { return c.volume >= 0 && c.volume <= 212; }
bool HasCommand(const it::Cell& c) { return c.command >= 1 && c.command <= 26; }
bool IsEmpty(const it::Cell& c) { return !HasNote(c) && !HasInstrument(c) && !HasVolume(c) && !HasCommand(c); }

// The decoder counts channels up to the last one that holds anything.
int UsedChannels(const it::Module& m, const Limits& l) {
    int used = 1;
    for (int i = 0; i < l.patterns; ++i) {
        const it::Pattern& p = m.patterns[i];
        for (int r = 0; r < Rows(p); ++r)
            for (int c = used; c < l.channels; ++c)
                if (!IsEmpty(CellAt(p, r, c, l.channels))) used = c + 1;
    }
    return used;
}

std::vector<int> Orders(const it::Module& m) {
    std::vector<int> orders;
    for (int o : m.orders)
        if (o >= 0 && o < static_cast<int>(m.patterns.size()) && o < kMaxPatterns) orders.push_back(o);
    orders.push_back(255);
    return orders;
}

// --- Cells and tracks ---------------------------------------------------------------

using CellCommands = std::vector<std::pair<uint8_t, uint8_t>>;

// The volume column goes first: the decoder gives the volume column to the first
// command that can live there.
void AddVolumeColumn(CellCommands& out, int v) {
    if (v <= 64) {
        out.push_back({kCmdVolume, static_cast<uint8_t>(v)});
    } else if (v >= 128 && v <= 192) {
        int pan = v - 128;
        out.push_back({kCmdPanning, static_cast<uint8_t>(pan == 64 ? 0xFF : pan * 4)});
    } else if (v <= 104) {
        out.push_back({kCmdVolumeColumnSlide, static_cast<uint8_t>(v - 65)});  // fine up, fine down, up, down
    } else if (v <= 114) {
        out.push_back({kCmdVolumeColumnPortaDown, static_cast<uint8_t>(v - 105)});
    } else if (v <= 124) {
        out.push_back({kCmdVolumeColumnPortaUp, static_cast<uint8_t>(v - 115)});
    } else if (v >= 193 && v <= 202) {
        out.push_back({kCmdTonePortamento, kVolumeColumnPorta[v - 193]});
    } else if (v >= 203 && v <= 212) {
        out.push_back({kCmdVibrato, static_cast<uint8_t>(v - 203)});
    }
    // 125..127 and 213..: nothing, as in the IT file.
}

CellCommands Commands(const it::Cell& c) {
    CellCommands out;
    if (HasNote(c)) {
        uint8_t note = static_cast<uint8_t>(c.note);
        if (note != 0xFD) out.push_back({kCmdNote, note});  // 0xFD reads as "no note" from an IT file
    }
    if (HasInstrument(c)) out.push_back({kCmdInstrument, static_cast<uint8_t>(c.instrument - 1)});
    if (HasVolume(c)) AddVolumeColumn(out, c.volume);
    if (HasCommand(c)) {
        uint8_t param = static_cast<uint8_t>(Clamp(c.param, 0, 255));
        if (c.command == 11 || c.command == 12) {  // K, L: vibrato / tone portamento with a volume slide
            out.push_back({kEffectCommand[c.command], 0});
            out.push_back({kCmdVolumeSlide, param});
        } else {
            out.push_back({kEffectCommand[c.command], param});
        }
    }
    return out;
}

// One channel of one pattern: runs of equal rows (up to 15) as a count and command
// byte followed by the commands; trailing empty rows left out; a zero byte ends it.
std::vector<uint8_t> Track(const it::Pattern& p, int channel, int channels) {
    int rows = Rows(p);
    std::vector<CellCommands> cells;
    for (int r = 0; r < rows; ++r) cells.push_back(Commands(CellAt(p, r, channel, channels)));
    while (!cells.empty() && cells.back().empty()) cells.pop_back();
    std::vector<uint8_t> out;
    for (size_t r = 0; r < cells.size();) {
        size_t run = 1;
        while (run < 15 && r + run < cells.size() && cells[r + run] == cells[r]) ++run;
        out.push_back(static_cast<uint8_t>((run << 4) | cells[r].size()));
        for (auto [command, param] : cells[r]) {
            out.push_back(command);
            out.push_back(param);
        }
        r += run;
    }
    out.push_back(0);
    return out;
}

// --- Instruments and samples --------------------------------------------------------

// An envelope as the IT writer stores it and the IT reader reads it back.
void WriteEnvelope(Bytes& b, const it::Envelope& e) {
    int count = std::min<int>(static_cast<int>(e.nodes.size()), kEnvelopeNodes);
    bool usable = e.enabled && count >= 1;
    int last = std::max(count - 1, 0);
    int flags = usable ? kEnvelopeOn : 0;
    if (usable && e.loop) flags |= kEnvelopeLoop;
    if (usable && e.sustain) flags |= kEnvelopeSustain;
    int loopBegin = Clamp(e.loopBegin, 0, last), loopEnd = std::max(Clamp(e.loopEnd, 0, last), loopBegin);
    int sustainBegin = Clamp(e.sustainBegin, 0, last),
        sustainEnd = std::max(Clamp(e.sustainEnd, 0, last), sustainBegin);
    b.U8(flags);
    b.U8(usable ? count : 2);
    b.U8(sustainBegin);
    b.U8(sustainEnd);
    b.U8(loopBegin);
    b.U8(loopEnd);
    int previousTick = 0;
    for (int i = 0; i < kEnvelopeNodes; ++i) {
        int tick = 0, value = 0;
        if (usable && i < count) {
            tick = i == 0 ? 0 : Clamp(e.nodes[i].tick, previousTick, 9999);
            previousTick = tick;
            value = Clamp(e.nodes[i].value, 0, 64);
        } else if (!usable && i < 2) {
            tick = i * 100;
            value = 64;
        }
        b.U16(tick);
        b.U16(value);
    }
}

// The unused panning or pitch envelope: two centred nodes, off. Pitch values are stored
// 32 times larger.
void WriteCentredEnvelope(Bytes& b, int scale) {
    for (int i = 0; i < 6; ++i) b.U8(i == 1 ? 2 : 0);
    for (int i = 0; i < kEnvelopeNodes; ++i) {
        b.U16(i == 1 ? 100 : 0);
        b.U16(i < 2 ? 32 * scale : 0);
    }
}

void WriteInstrument(Bytes& b, const it::Instrument& ins, int sampleCount) {
    b.Text(ItName(ins.name, 26));
    b.Text("");  // file name
    b.U32(0);    // flags
    int sample = Clamp(ins.sample, 0, std::min(sampleCount, 255));
    for (int note = 0; note < 120; ++note) {
        b.U16(note);
        b.U16((sample - 1) & 0xffff);  // stored minus one: 0xFFFF is "no sample"
    }
    WriteEnvelope(b, ins.volumeEnvelope);
    WriteCentredEnvelope(b, 1);
    WriteCentredEnvelope(b, 32);
    b.U32(0);  // auto-vibrato (XM only)
    b.U16(Clamp(ins.fadeOut, 0, 1024) << 5);
    b.U8(0);   // MIDI channel: none
    b.U8(0);   // MIDI bank
    b.U8(0);   // MIDI program
    b.U8(0);   // pitch bend range
    b.U8(Clamp(ins.globalVolume, 0, 128));
    b.U16(ins.defaultPan >= 0 ? Clamp(ins.defaultPan, 0, 64) * 4 : 0xFFFF);
    b.U8(Clamp(ins.newNoteAction, 0, 3));
    b.U8(0);   // pitch-pan separation
    b.U8(60);  // pitch-pan centre C-5
    b.U8(0);   // duplicate check type: off
    b.U8(0);   // duplicate check action
    b.U16(0);  // random volume variation
    b.U16(0);  // random pan variation
    b.U8(0);   // filter cutoff: off
    b.U8(0);   // filter resonance: off
}

size_t Frames(const it::Sample& s) { return s.stereo ? std::min(s.left.size(), s.right.size()) : s.left.size(); }

struct CodedSample {
    int flags = 0;
    std::vector<uint8_t> bytes;  // what follows the song data for this sample
    bool compressed = false;
};

CodedSample CodeSample(const it::Sample& s, SampleCoding coding) {
    CodedSample out;
    size_t frames = Frames(s);
    if (frames == 0) return out;
    out.flags = kSample16Bit | (s.stereo ? kSampleStereo : 0);
    std::vector<int16_t> left(s.left.begin(), s.left.begin() + frames);
    std::vector<int16_t> right;
    if (s.stereo) right.assign(s.right.begin(), s.right.begin() + frames);
    const std::vector<int16_t>* r = s.stereo ? &right : nullptr;
    std::vector<uint8_t> delta, prediction;
    if (coding == SampleCoding::Smallest || coding == SampleCoding::Delta)
        delta = EncodeSample(left, r, SampleCoding::Delta);
    if (coding == SampleCoding::Smallest || coding == SampleCoding::Prediction)
        prediction = EncodeSample(left, r, SampleCoding::Prediction);
    size_t raw = frames * 2 * (s.stereo ? 2 : 1);
    bool useRaw = coding == SampleCoding::Raw ||
                  (coding == SampleCoding::Smallest && std::min(delta.size(), prediction.size()) >= raw);
    if (useRaw) {
        Bytes b;  // channels one after the other, little-endian
        for (int16_t v : left) b.U16(static_cast<uint16_t>(v));
        for (int16_t v : right) b.U16(static_cast<uint16_t>(v));
        out.bytes = std::move(b.data);
        return out;
    }
    out.compressed = true;
    bool usePrediction = coding == SampleCoding::Prediction ||
                         (coding == SampleCoding::Smallest && prediction.size() < delta.size());
    out.flags |= usePrediction ? kSamplePrediction : kSampleDelta;
    out.bytes = usePrediction ? std::move(prediction) : std::move(delta);
    return out;
}

void WriteSampleHeader(Bytes& b, const it::Sample& s, const CodedSample& coded) {
    uint32_t frames = static_cast<uint32_t>(Frames(s));
    uint32_t loopEnd = std::min(s.loopEnd, frames);
    uint32_t loopBegin = std::min(s.loopBegin, loopEnd);
    bool loop = frames > 0 && s.loop && loopEnd > loopBegin;
    int flags = coded.flags;
    if (loop) flags |= kSampleLoop;
    if (loop && s.pingPong) flags |= kSamplePingPong;
    b.Text(ItName(s.name, 26));
    b.Text("");  // file name
    b.U32(static_cast<uint32_t>(std::max(Clamp(s.c5Speed, 1, 9999999), 256)));  // Hz, as the IT reader floors it
    b.U8(0);  // transpose
    b.U8(Clamp(s.defaultVolume, 0, 64));
    b.U16(s.defaultPan >= 0 ? Clamp(s.defaultPan, 0, 64) * 4 : 0xFFFF);
    b.U32(frames);
    b.U32(loop ? loopBegin : 0);
    b.U32(loop ? loopEnd : 0);
    b.U16(flags);
    b.U32(0);  // auto-vibrato type, sweep, depth, rate
    b.U8(Clamp(s.globalVolume, 0, 64));
    b.U32(0);  // sustain loop
    b.U32(0);
    b.U32(coded.compressed ? static_cast<uint32_t>(coded.bytes.size()) : 0);
    b.U16(0);  // encoder delay
}

// sampleVolume < 0 stores 52 + value; >= 0 stores 51 + floor(exp(value * 3.1 / 20)).
int MixVolumeOf(int stored) {
    if (stored < 0) return stored + 52;
    return static_cast<int>(std::exp(stored * 3.1 / 20.0)) + 51;
}

int StoredMixVolume(int mixVolume) {
    int target = StorableMixVolume(mixVolume);
    for (int s = -128; s <= 127; ++s)
        if (MixVolumeOf(s) == target) return s;
    return 0;
}

void WriteSongHeader(Bytes& b, const it::Module& m, const Limits& l, int channels, size_t orders, size_t tracks) {
    b.U8(channels);
    b.U16(static_cast<int>(orders));
    b.U16(0);  // restart position
    b.U16(l.patterns);
    b.U16(static_cast<int>(tracks));
    b.U16(l.instruments);
    b.U16(l.samples);
    b.U8(Clamp(m.initialSpeed, 1, 255));
    b.U8(Clamp(m.initialTempo, 32, 255));
    uint32_t flags = kIsIT | kInstrumentMode | kNewGxx | kNewEffects | kModuleMarker;
    if (m.linearSlides) flags |= kLinearSlides;
    b.U32(flags);
    b.U8(Clamp(m.globalVolume, 0, 128));
    b.U8(Clamp(m.separation, 0, 128));
    b.U8(static_cast<uint8_t>(StoredMixVolume(Clamp(m.mixVolume, 0, 128))));
    for (int ch = 0; ch < 64; ++ch) b.U8(Clamp(m.channelVolume[ch], 0, 64));
    for (int ch = 0; ch < 64; ++ch) {
        int pan = ch < channels ? Clamp(m.channelPan[ch], 0, 64) : 32;
        b.U8(pan == 64 ? 0xFF : pan * 4);  // 0..256 with 0xFF for 256
    }
    for (int i = 0; i < 16 + 128 * 2; ++i) b.U8(0);  // no MIDI macros
}

}  // namespace

int InexactCells(const it::Module& m) {
    Limits l = LimitsOf(m);
    int count = 0;
    for (int i = 0; i < l.patterns; ++i)
        for (int r = 0; r < Rows(m.patterns[i]); ++r)
            for (int c = 0; c < l.channels; ++c) {
                const it::Cell& cell = CellAt(m.patterns[i], r, c, l.channels);
                if (cell.command == it::kSetPan && cell.param >= 255 && !HasVolume(cell)) ++count;
            }
    return count;
}

bool MixVolumeStorable(int mixVolume) {
    for (int s = -128; s <= 127; ++s)
        if (MixVolumeOf(s) == mixVolume) return true;
    return false;
}

int StorableMixVolume(int mixVolume) {
    int best = 0;
    for (int s = -52; s <= 127; ++s) {
        int v = MixVolumeOf(s);
        if (std::abs(v - mixVolume) < std::abs(best - mixVolume) ||
            (std::abs(v - mixVolume) == std::abs(best - mixVolume) && v < best))
            best = v;
    }
    return best;
}

std::vector<uint8_t> PackSongData(const std::vector<uint8_t>& data) {
    std::vector<uint8_t> out;
    if (data.empty()) return out;
    out.push_back(data[0]);
    ControlStream s(out);
    Matcher matcher(data);
    matcher.Insert(0);
    uint32_t lastDistance = 0;
    size_t pos = 1;
    while (pos < data.size()) {
        Copy copy = matcher.Best(pos, lastDistance);
        if (copy.gain > 0 && pos + 1 < data.size()) {
            matcher.Insert(pos);
            Copy later = matcher.Best(pos + 1, lastDistance);
            if (later.gain > copy.gain + kLiteralBits) copy = Copy{};  // a literal now buys a better copy
        } else {
            matcher.Insert(pos);
        }
        if (copy.gain > 0) {
            WriteCopy(s, copy.distance, copy.length, lastDistance);
            for (size_t i = 1; i < copy.length; ++i) matcher.Insert(pos + i);
            pos += copy.length;
        } else {
            s.Bit(false);
            s.Byte(data[pos]);
            ++pos;
        }
    }
    return out;
}

std::vector<uint8_t> EncodeSample(const std::vector<int16_t>& left, const std::vector<int16_t>* right,
                                  SampleCoding coding) {
    if (coding != SampleCoding::Delta && coding != SampleCoding::Prediction) return {};
    DeltaCoder coder;
    // Both codings keep their state from the left channel into the right one.
    int16_t previous = 0;
    int32_t next = 0;
    auto code = [&](const std::vector<int16_t>& channel) {
        for (int16_t v : channel) {
            if (coding == SampleCoding::Delta) {
                coder.Put(static_cast<int16_t>(static_cast<uint16_t>(v) - static_cast<uint16_t>(previous)));
            } else {
                // The decoder predicts 2 * current + delta / 2 - previous, limited to 16 bits.
                int16_t delta = static_cast<int16_t>(static_cast<uint16_t>(v) - static_cast<uint16_t>(next));
                coder.Put(delta);
                next = std::clamp(v * 2 + (delta >> 1) - previous, -32768, 32767);
            }
            previous = v;
        }
    };
    code(left);
    if (right) code(*right);
    return std::move(coder.out.bytes);
}

std::vector<uint8_t> WriteModule(const it::Module& m, SampleCoding coding) {
    Limits l = LimitsOf(m);
    int channels = UsedChannels(m, l);
    std::vector<int> orders = Orders(m);

    // Tracks, each distinct one stored once.
    std::map<std::vector<uint8_t>, int> trackIndex;
    std::vector<const std::vector<uint8_t>*> tracks;
    std::vector<int> table;
    for (int i = 0; i < l.patterns; ++i)
        for (int ch = 0; ch < channels; ++ch) {
            auto [it, added] = trackIndex.emplace(Track(m.patterns[i], ch, l.channels), static_cast<int>(tracks.size()));
            if (added) tracks.push_back(&it->first);
            table.push_back(it->second);
        }

    std::vector<CodedSample> coded;
    for (int i = 0; i < l.samples; ++i) coded.push_back(CodeSample(m.samples[i], coding));

    Bytes song;
    song.Text(ItName(m.title, 26));
    song.Text("");  // message
    WriteSongHeader(song, m, l, channels, orders.size(), tracks.size());
    for (int o : orders) song.U8(o);
    for (int t : table) song.U16(t);
    for (int i = 0; i < l.patterns; ++i) song.U16(Rows(m.patterns[i]));
    for (const std::vector<uint8_t>* t : tracks) {
        song.U32(static_cast<uint32_t>(t->size()));
        song.Append(*t);
    }
    for (int i = 0; i < l.instruments; ++i) WriteInstrument(song, m.instruments[i], l.samples);
    for (int i = 0; i < l.samples; ++i) WriteSampleHeader(song, m.samples[i], coded[i]);

    std::vector<uint8_t> packed = PackSongData(song.data);
    Bytes file;
    file.U8('M');
    file.U8('O');
    file.U8('3');
    file.U8(kVersion);
    file.U32(static_cast<uint32_t>(song.data.size()));
    file.U32(static_cast<uint32_t>(packed.size()));
    file.Append(packed);
    for (const CodedSample& c : coded) file.Append(c.bytes);
    return file.data;
}

}  // namespace mo3

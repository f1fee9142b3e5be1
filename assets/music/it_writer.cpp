/*
 * Serialises an it::Module into the bytes of an Impulse Tracker file. WriteModule lays out the
 * header, the order list and a zero-filled offset table, then writes instruments, sample headers
 * and packed patterns, patching each record's offset into the table as it goes. Sample data comes
 * last, and each sample header's data pointer is patched once the position of its data is known.
 * Out-of-range values are clamped or dropped rather than refused, counts are capped at 99
 * instruments, 99 samples and 200 patterns, and Bytes collects everything little-endian in one
 * growing vector.
 */
#include "assets/music/it_writer.h"

#include <algorithm>

namespace it {

namespace {

constexpr int kHeaderSize = 192;
constexpr int kInstrumentSize = 554;
constexpr int kSampleHeaderSize = 80;
// Written as both the created-with and the compatible-with version in the header, and into each
// instrument record.
constexpr int kTrackerVersion = 0x0214;
constexpr int kEnvelopeNodes = 25;

int Clamp(int v, int lo, int hi) { return std::min(std::max(v, lo), hi); }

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
    // The last byte is always zero, so at most size-1 characters of a name fit.
    void Text(const std::string& s, size_t size) {  // zero-padded, always zero-terminated
        for (size_t i = 0; i < size; ++i) U8(i + 1 < size && i < s.size() ? s[i] : 0);
    }
    void Tag(const char* t) {
        for (int i = 0; i < 4; ++i) U8(t[i]);
    }
    // Overwrites four bytes that were already written, for offsets known only later; at+4 must not
    // exceed the data size.
    void PatchU32(size_t at, uint32_t v) {
        for (int i = 0; i < 4; ++i) data[at + i] = static_cast<uint8_t>(v >> (8 * i));
    }
};

// An envelope record always has the same length: flags, node count, four loop points, 25
// three-byte nodes and a trailing zero byte.
void WriteEnvelope(Bytes& b, const Envelope& e, int fallbackValue) {
    // Nodes past the 25th are dropped.
    int count = std::min<int>(static_cast<int>(e.nodes.size()), kEnvelopeNodes);
    // A disabled or empty envelope is written switched off, yet with two nodes at fallbackValue,
    // at ticks 0 and 100, so the record still holds a valid flat envelope.
    bool usable = e.enabled && count >= 1;
    // Loop points are clamped to the nodes that are written; with no nodes they become 0.
    int last = std::max(count - 1, 0);
    int flags = usable ? 1 : 0;
    if (usable && e.loop) flags |= 2;
    if (usable && e.sustain) flags |= 4;
    b.U8(flags);
    b.U8(usable ? count : 2);
    b.U8(Clamp(e.loopBegin, 0, last));
    b.U8(Clamp(e.loopEnd, 0, last));
    b.U8(Clamp(e.sustainBegin, 0, last));
    b.U8(Clamp(e.sustainEnd, 0, last));
    int previousTick = 0;
    for (int i = 0; i < kEnvelopeNodes; ++i) {
        if (usable && i < count) {
            // Ticks must not go backwards; the first node sits at tick 0.
            int tick = i == 0 ? 0 : Clamp(e.nodes[i].tick, previousTick, 9999);
            previousTick = tick;
            b.U8(Clamp(e.nodes[i].value, 0, 64));
            b.U16(tick);
        } else if (!usable && i < 2) {
            b.U8(fallbackValue);
            b.U16(i * 100);
        } else {
            b.U8(0);
            b.U16(0);
        }
    }
    b.U8(0);
}

void WriteInstrument(Bytes& b, const Instrument& ins, int sampleCount) {
    b.Tag("IMPI");
    b.Text("", 12);
    b.U8(0);
    b.U8(Clamp(ins.newNoteAction, 0, 3));
    b.U8(0);  // duplicate check type: off
    b.U8(0);
    b.U16(Clamp(ins.fadeOut, 0, 1024));
    b.U8(0);   // pitch-pan separation
    b.U8(60);  // pitch-pan centre C-5
    b.U8(Clamp(ins.globalVolume, 0, 128));
    b.U8(ins.defaultPan >= 0 ? Clamp(ins.defaultPan, 0, 64) : 32 | 128);  // bit 7: do not use
    b.U8(0);  // random volume variation
    b.U8(0);  // random pan variation
    b.U16(kTrackerVersion);
    b.U8(1);  // number of samples (informative)
    b.U8(0);
    b.Text(ins.name, 26);
    b.U8(0);     // filter cutoff: unused
    b.U8(0);     // filter resonance: unused
    b.U8(0);     // MIDI channel
    b.U8(0xff);  // MIDI program: none
    b.U16(0xffff);
    // Every one of the 120 notes maps to itself and to this one sample, the only instrument shape
    // the reader accepts.
    int sample = Clamp(ins.sample, 0, std::min(sampleCount, 255));
    for (int note = 0; note < 120; ++note) {
        b.U8(note);
        b.U8(sample);
    }
    // Only the volume envelope comes from the instrument; when it is absent the record holds a
    // flat envelope at full volume (64).
    WriteEnvelope(b, ins.volumeEnvelope, 64);
    WriteEnvelope(b, Envelope{}, 0);  // panning
    WriteEnvelope(b, Envelope{}, 0);  // pitch
    for (int i = 0; i < 4; ++i) b.U8(0);
}

// A stereo sample has as many frames as its shorter channel, so extra frames on the longer side
// are not written.
size_t SampleFrames(const Sample& s) {
    return s.stereo ? std::min(s.left.size(), s.right.size()) : s.left.size();
}

// Writes the sample header and returns where its data pointer must be patched.
size_t WriteSampleHeader(Bytes& b, const Sample& s) {
    uint32_t frames = static_cast<uint32_t>(SampleFrames(s));
    // Loop points are clamped into the data, and a loop left with its end not after its begin is
    // dropped together with its flags.
    uint32_t loopEnd = std::min(s.loopEnd, frames);
    uint32_t loopBegin = std::min(s.loopBegin, loopEnd);
    bool loop = s.loop && loopEnd > loopBegin;
    int flags = 0;
    // Flags are set only when there is data, so a sample without frames is written as an empty
    // slot.
    if (frames > 0) flags |= 1 | 2;  // has data, 16-bit
    if (frames > 0 && s.stereo) flags |= 4;
    if (frames > 0 && loop) flags |= 16;
    if (frames > 0 && loop && s.pingPong) flags |= 64;
    b.Tag("IMPS");
    b.Text("", 12);
    b.U8(0);
    b.U8(Clamp(s.globalVolume, 0, 64));
    b.U8(flags);
    b.U8(Clamp(s.defaultVolume, 0, 64));
    b.Text(s.name, 26);
    b.U8(1);  // signed samples
    b.U8(s.defaultPan >= 0 ? Clamp(s.defaultPan, 0, 64) | 128 : 32);  // bit 7: use
    b.U32(frames);
    b.U32(loop ? loopBegin : 0);
    b.U32(loop ? loopEnd : 0);
    // A rate of 0 or below becomes 1.
    b.U32(static_cast<uint32_t>(Clamp(s.c5Speed, 1, 9999999)));
    b.U32(0);  // sustain loop
    b.U32(0);
    // Position of the data pointer, which WriteModule fills once the sample data is placed after
    // the patterns.
    size_t pointerAt = b.data.size();
    b.U32(0);
    for (int i = 0; i < 4; ++i) b.U8(0);  // auto-vibrato off
    return pointerAt;
}

void WriteSampleData(Bytes& b, const Sample& s) {
    size_t frames = SampleFrames(s);
    // Stereo samples are stored as the whole left channel followed by the whole right one.
    for (size_t i = 0; i < frames; ++i) b.U16(static_cast<uint16_t>(s.left[i]));
    if (s.stereo)
        for (size_t i = 0; i < frames; ++i) b.U16(static_cast<uint16_t>(s.right[i]));
}

}  // namespace

Pattern MakePattern(int rows, int channels) {
    Pattern p;
    p.rows = rows;
    p.channels = channels;
    p.cells.assign(static_cast<size_t>(rows) * channels, Cell{});
    return p;
}

// No bounds check: row and channel must lie inside the pattern.
Cell& At(Pattern& p, int row, int channel) { return p.cells[static_cast<size_t>(row) * p.channels + channel]; }

// Channels start centred (32) at full channel volume (64).
Module::Module() {
    channelPan.fill(32);
    channelVolume.fill(64);
}

std::vector<uint8_t> PackPattern(const Pattern& p) {
    std::vector<uint8_t> out;
    int channels = Clamp(p.channels, 0, 64);
    // Rows are clamped to 1..200, so a pattern with no rows still packs one empty row.
    int rows = Clamp(p.rows, 1, 200);
    // What the decoder remembers per channel; it starts afresh with every pattern.
    std::array<int, 64> lastMask, lastNote, lastInstrument, lastVolume, lastCommand, lastParam;
    // -1 matches no value that is written, so the first cell in each channel always writes a mask
    // and all its fields.
    lastMask.fill(-1);
    lastNote.fill(-1);
    lastInstrument.fill(-1);
    lastVolume.fill(-1);
    lastCommand.fill(-1);
    lastParam.fill(-1);
    for (int row = 0; row < rows; ++row) {
        for (int ch = 0; ch < channels; ++ch) {
            size_t index = static_cast<size_t>(row) * p.channels + ch;
            // Stops a row early when the cells vector is shorter than rows times channels.
            if (index >= p.cells.size()) break;
            const Cell& c = p.cells[index];
            // Pitches 0..119 and the specials 254 and 255 are written; other note values, and
            // volumes above 212, count as empty.
            bool hasNote = c.note >= 0 && (c.note <= 119 || c.note >= 254);
            bool hasInstrument = c.instrument >= 1 && c.instrument <= 99;
            bool hasVolume = c.volume >= 0 && c.volume <= 212;
            bool hasCommand = c.command >= 1 && c.command <= 26;
            if (!hasNote && !hasInstrument && !hasVolume && !hasCommand) continue;
            int mask = 0;
            // A value equal to the channel's last one is sent as a repeat bit with no data byte.
            // Two cells in a row with note 60 and instrument 3 write mask 3 with two data bytes,
            // then mask 48 with none.
            if (hasNote) mask |= c.note == lastNote[ch] ? 16 : 1;
            if (hasInstrument) mask |= c.instrument == lastInstrument[ch] ? 32 : 2;
            if (hasVolume) mask |= c.volume == lastVolume[ch] ? 64 : 4;
            int param = Clamp(c.param, 0, 255);
            // A command repeats only when both the command and its parameter match.
            if (hasCommand) mask |= (c.command == lastCommand[ch] && param == lastParam[ch]) ? 128 : 8;
            // The mask byte is left out when it equals the channel's previous mask; bit 7 of the
            // channel byte tells the decoder which case applies.
            if (mask == lastMask[ch]) {
                out.push_back(static_cast<uint8_t>(ch + 1));
            } else {
                out.push_back(static_cast<uint8_t>((ch + 1) | 128));
                out.push_back(static_cast<uint8_t>(mask));
                lastMask[ch] = mask;
            }
            // The assignments inside each push update a remembered value only when that value is
            // sent, as the decoder only remembers what it reads.
            if (mask & 1) out.push_back(static_cast<uint8_t>(lastNote[ch] = c.note));
            if (mask & 2) out.push_back(static_cast<uint8_t>(lastInstrument[ch] = c.instrument));
            if (mask & 4) out.push_back(static_cast<uint8_t>(lastVolume[ch] = c.volume));
            if (mask & 8) {
                out.push_back(static_cast<uint8_t>(lastCommand[ch] = c.command));
                out.push_back(static_cast<uint8_t>(lastParam[ch] = param));
            }
        }
        // Every row ends with a zero byte, even a row with no cells.
        out.push_back(0);
    }
    return out;
}

std::vector<uint8_t> WriteModule(const Module& m) {
    Bytes b;
    // At least one channel is written, and at most 64.
    int channels = Clamp(m.channels, 1, 64);
    std::vector<int> orders;
    // Orders that name a missing pattern or one past the 200 written are dropped.
    for (int o : m.orders)
        if (o >= 0 && o < static_cast<int>(m.patterns.size()) && o < 200) orders.push_back(o);
    orders.push_back(255);  // end of song
    int instrumentCount = std::min<int>(static_cast<int>(m.instruments.size()), 99);
    int sampleCount = std::min<int>(static_cast<int>(m.samples.size()), 99);
    int patternCount = std::min<int>(static_cast<int>(m.patterns.size()), 200);

    b.Tag("IMPM");
    b.Text(m.title, 26);
    b.U8(4);   // row highlight: minor
    b.U8(16);  // row highlight: major
    // The order count includes the end marker.
    b.U16(static_cast<int>(orders.size()));
    b.U16(instrumentCount);
    b.U16(sampleCount);
    b.U16(patternCount);
    b.U16(kTrackerVersion);
    b.U16(kTrackerVersion);
    int flags = 1 | 4;  // stereo, instruments
    if (m.linearSlides) flags |= 8;
    b.U16(flags);
    b.U16(0);  // special: no message
    b.U8(Clamp(m.globalVolume, 0, 128));
    b.U8(Clamp(m.mixVolume, 0, 128));
    b.U8(Clamp(m.initialSpeed, 1, 255));
    b.U8(Clamp(m.initialTempo, 32, 255));
    b.U8(Clamp(m.separation, 0, 128));
    b.U8(0);   // pitch wheel depth
    b.U16(0);  // message length
    b.U32(0);  // message offset
    b.U32(0);
    for (int ch = 0; ch < 64; ++ch) b.U8(ch < channels ? Clamp(m.channelPan[ch], 0, 64) : 32 | 128);  // 128: off
    for (int ch = 0; ch < 64; ++ch) b.U8(Clamp(m.channelVolume[ch], 0, 64));

    for (int o : orders) b.U8(o);
    size_t offsetTable = b.data.size();
    // Placeholder offsets that patchNext fills in sequence as each record is written, so the
    // writes below must keep the table's order: instruments, samples, then patterns.
    for (int i = 0; i < instrumentCount + sampleCount + patternCount; ++i) b.U32(0);
    size_t slot = offsetTable;
    auto patchNext = [&](size_t value) {
        b.PatchU32(slot, static_cast<uint32_t>(value));
        slot += 4;
    };

    for (int i = 0; i < instrumentCount; ++i) {
        patchNext(b.data.size());
        WriteInstrument(b, m.instruments[i], sampleCount);
    }
    std::vector<size_t> samplePointers;
    for (int i = 0; i < sampleCount; ++i) {
        patchNext(b.data.size());
        samplePointers.push_back(WriteSampleHeader(b, m.samples[i]));
    }
    for (int i = 0; i < patternCount; ++i) {
        patchNext(b.data.size());
        Pattern p = m.patterns[i];
        // A pattern wider than the module is cut to the module's channels, keeping its leftmost
        // columns.
        p.channels = std::min(p.channels, channels);
        if (p.channels != m.patterns[i].channels) {  // drop the columns beyond the module's channels
            p = MakePattern(m.patterns[i].rows, p.channels);
            for (int r = 0; r < p.rows; ++r)
                for (int c = 0; c < p.channels; ++c) At(p, r, c) = m.patterns[i].cells[r * m.patterns[i].channels + c];
        }
        std::vector<uint8_t> packed = PackPattern(p);
        // The pattern header holds the packed length, the rows and four zero bytes; the packed
        // data follows at offset 8, where the reader expects it.
        b.U16(static_cast<int>(packed.size()));
        b.U16(Clamp(p.rows, 1, 200));
        b.U32(0);
        b.data.insert(b.data.end(), packed.begin(), packed.end());
    }
    // Sample data follows all the patterns; a sample without frames keeps a data pointer of 0.
    for (int i = 0; i < sampleCount; ++i) {
        if (SampleFrames(m.samples[i]) == 0) continue;
        b.PatchU32(samplePointers[i], static_cast<uint32_t>(b.data.size()));
        WriteSampleData(b, m.samples[i]);
    }
    return b.data;
}

}  // namespace it

/*
 * Parses an Impulse Tracker file held in memory into it::Module records and refuses anything those
 * records cannot hold. ReadModule checks the header, then walks the order list and the offset
 * table that follows it, passing each instrument, sample and pattern offset to its reader in that
 * order. All reads go through one Reader, whose failed flag records any read past the end. Each
 * reader reports its first problem through the error string and returns false. Patterns are
 * decoded 64 channels wide and, once all are read, narrowed to the highest channel that carries
 * data.
 */
#include "assets/music/it_reader.h"

#include <algorithm>
#include <array>
#include <string>

namespace it {

namespace {

// Fixed sizes of the module header, an instrument record and a sample header, used to check that
// each record fits in the file before it is read.
constexpr size_t kHeaderSize = 192;
constexpr size_t kInstrumentSize = 554;
constexpr size_t kSampleHeaderSize = 80;

// Header flags.
constexpr int kStereo = 1, kInstrumentMode = 4, kLinear = 8, kOldEffects = 16, kCompatGxx = 32;
// Special flags.
constexpr int kMidiConfig = 8;
// Sample flags.
constexpr int kHasData = 1, k16Bit = 2, kStereoSample = 4, kCompressed = 8, kLoop = 16, kSustain = 32,
              kPingPong = 64, kPingPongSustain = 128;

// Bounds-checked little-endian reads; a read past the end marks the reader failed.
struct Reader {
    // Held by reference: the bytes must outlive the reader.
    const std::vector<uint8_t>& bytes;
    // Once set by any out-of-range read it stays set; callers check it only at the end of a
    // pattern and of the module, and meanwhile such reads return 0.
    bool failed = false;
    int U8(size_t at) {
        if (at >= bytes.size()) {
            failed = true;
            return 0;
        }
        return bytes[at];
    }
    int U16(size_t at) { return U8(at) | (U8(at + 1) << 8); }
    uint32_t U32(size_t at) { return static_cast<uint32_t>(U16(at)) | (static_cast<uint32_t>(U16(at + 2)) << 16); }
    // Written as a subtraction so that at + size cannot overflow; an empty range that ends exactly
    // at the end of the file is accepted.
    bool Has(size_t at, size_t size) const { return at <= bytes.size() && size <= bytes.size() - at; }
    // A fixed-size name: up to the first zero, trailing spaces dropped.
    std::string Name(size_t at, size_t size) {
        std::string s;
        for (size_t i = 0; i < size; ++i) {
            int c = U8(at + i);
            if (c == 0) break;
            s.push_back(static_cast<char>(c));
        }
        while (!s.empty() && s.back() == ' ') s.pop_back();
        return s;
    }
};

// Turns a zero-based index into the one-based number used in messages: index 1 gives "instrument
// 2".
std::string Numbered(const char* what, int index) { return std::string(what) + " " + std::to_string(index + 1); }

// Lets every check be a single return that sets the message and fails.
bool Fail(std::string& error, const std::string& message) {
    error = message;
    return false;
}

bool ReadEnvelope(Reader& r, size_t at, Envelope& e, const std::string& where, std::string& error) {
    int flags = r.U8(at);
    int count = r.U8(at + 1);
    if (!(flags & 1)) return true;  // off: the records' default
    // Only the enable, loop and sustain bits (1, 2 and 4) are carried; any higher bit is refused.
    if (flags & ~7) return Fail(error, where + " uses envelope carry or a filter envelope");
    // The record has room for 25 nodes, and an enabled envelope needs at least one.
    if (count < 1 || count > 25) return Fail(error, where + " has an envelope of " + std::to_string(count) + " nodes");
    e.enabled = true;
    e.loop = (flags & 2) != 0;
    e.sustain = (flags & 4) != 0;
    e.loopBegin = r.U8(at + 2);
    e.loopEnd = r.U8(at + 3);
    e.sustainBegin = r.U8(at + 4);
    e.sustainEnd = r.U8(at + 5);
    // A loop or sustain range must be ordered and must end on an existing node, below count.
    if ((e.loop && (e.loopBegin > e.loopEnd || e.loopEnd >= count)) ||
        (e.sustain && (e.sustainBegin > e.sustainEnd || e.sustainEnd >= count)))
        return Fail(error, where + " has envelope loop points outside its nodes");
    int previous = 0;
    for (int i = 0; i < count; ++i) {
        // Node values are read as signed bytes, so 128 and above become negative and fail the
        // range check below.
        int value = static_cast<int8_t>(r.U8(at + 6 + 3 * i));
        // Each node takes three bytes, a value and then a 16-bit tick, starting six bytes in,
        // after the flags, the count and the four loop points.
        int tick = r.U16(at + 7 + 3 * i);
        // Ticks may not decrease or exceed 9999, and the first node must sit at tick 0, the same
        // limits the writer clamps to.
        if (value < 0 || value > 64 || tick > 9999 || tick < previous || (i == 0 && tick != 0))
            return Fail(error, where + " has an envelope node out of range");
        e.nodes.push_back({tick, value});
        previous = tick;
    }
    return true;
}

bool ReadInstrument(Reader& r, size_t at, int index, int sampleCount, Instrument& ins, std::string& error) {
    std::string where = Numbered("instrument", index);
    if (!r.Has(at, kInstrumentSize) || r.U32(at) != 0x49504D49u)  // "IMPI"
        return Fail(error, where + " is missing or cut short");
    ins.newNoteAction = r.U8(at + 17);
    if (ins.newNoteAction > 3) return Fail(error, where + " has an unknown new-note action");
    if (r.U8(at + 18) != 0) return Fail(error, where + " uses duplicate note checks");
    ins.fadeOut = r.U16(at + 20);
    if (ins.fadeOut > 1024) return Fail(error, where + " has a fade-out above 1024");
    if (r.U8(at + 22) != 0) return Fail(error, where + " uses pitch-pan separation");
    ins.globalVolume = r.U8(at + 24);
    if (ins.globalVolume > 128) return Fail(error, where + " has a global volume above 128");
    int pan = r.U8(at + 25);
    // With bit 7 set the instrument has no default pan, stored as -1; otherwise the value must be
    // 0..64.
    if (!(pan & 128) && pan > 64) return Fail(error, where + " has a default pan out of range");
    ins.defaultPan = pan & 128 ? -1 : pan;
    if (r.U8(at + 26) != 0 || r.U8(at + 27) != 0) return Fail(error, where + " uses random volume or pan variation");
    ins.name = r.Name(at + 32, 26);
    if ((r.U8(at + 58) & 128) || (r.U8(at + 59) & 128)) return Fail(error, where + " uses a resonant filter");
    if (r.U8(at + 60) != 0) return Fail(error, where + " plays on a MIDI channel");
    int sample = r.U8(at + 65);
    // Each of the 120 note-map entries must map a note to itself and name the same sample as the
    // first entry, so the whole map reduces to one sample number.
    for (int note = 0; note < 120; ++note) {
        if (r.U8(at + 64 + 2 * note) != note || r.U8(at + 65 + 2 * note) != sample)
            return Fail(error, where + " maps notes to other notes or to several samples");
    }
    // Only numbers above sampleCount are refused: a value equal to sampleCount passes, so numbers
    // count from one, and 0 also passes.
    if (sample > sampleCount) return Fail(error, where + " uses a sample the module does not have");
    ins.sample = sample;
    // The volume envelope starts 304 bytes in. The pan and pitch envelopes follow at 386 and 468,
    // and only their enable bits are read, to refuse them.
    if (!ReadEnvelope(r, at + 304, ins.volumeEnvelope, where, error)) return false;
    if ((r.U8(at + 386) & 1) || (r.U8(at + 468) & 1)) return Fail(error, where + " uses a pan or pitch envelope");
    return true;
}

bool ReadSample(Reader& r, size_t at, int index, Sample& s, std::string& error) {
    std::string where = Numbered("sample", index);
    if (!r.Has(at, kSampleHeaderSize) || r.U32(at) != 0x53504D49u)  // "IMPS"
        return Fail(error, where + " is missing or cut short");
    s.globalVolume = r.U8(at + 17);
    int flags = r.U8(at + 18);
    s.defaultVolume = r.U8(at + 19);
    if (s.globalVolume > 64 || s.defaultVolume > 64) return Fail(error, where + " has a volume above 64");
    s.name = r.Name(at + 20, 26);
    int convert = r.U8(at + 46);
    int pan = r.U8(at + 47);
    // The value sits in the low seven bits, and bit 7 means the pan is used, the reverse of the
    // instrument's flag; without bit 7 the sample has no default pan (-1).
    if ((pan & 127) > 64) return Fail(error, where + " has a default pan out of range");
    s.defaultPan = pan & 128 ? pan & 127 : -1;
    uint32_t frames = r.U32(at + 48);
    uint32_t loopBegin = r.U32(at + 52), loopEnd = r.U32(at + 56);
    uint32_t c5 = r.U32(at + 60);
    uint32_t pointer = r.U32(at + 72);
    if (r.U32(at + 76) != 0) return Fail(error, where + " uses auto-vibrato");
    // Comes before the empty-slot return, so even an empty slot with sustain-loop flags is
    // refused.
    if (flags & (kSustain | kPingPongSustain)) return Fail(error, where + " has a sustain loop");
    // An empty slot keeps the record's defaults for its data and loop, but its volumes, name and
    // pan are already set above.
    if (!(flags & kHasData) || frames == 0) return true;  // an empty slot
    if (flags & kCompressed) return Fail(error, where + " is compressed");
    if (!(flags & k16Bit)) return Fail(error, where + " is 8-bit (only 16-bit samples are carried)");
    if (convert != 1) return Fail(error, where + " is not plain signed PCM");
    if (c5 > 9999999) return Fail(error, where + " has a playback rate out of range");
    s.c5Speed = c5 == 0 ? 8363 : static_cast<int>(c5);  // the player reads 0 as 8363
    s.stereo = (flags & kStereoSample) != 0;
    size_t channels = s.stereo ? 2 : 1;
    // The first test bounds frames by the file size, so the byte count computed for Has cannot
    // overflow.
    if (frames > (r.bytes.size() / 2 / channels) || !r.Has(pointer, size_t{frames} * 2 * channels))
        return Fail(error, where + " data is cut short");
    // Reads frames little-endian 16-bit words starting at `from`; stereo data holds the whole left
    // channel followed by the whole right one.
    auto channel = [&](size_t from, std::vector<int16_t>& out) {
        out.resize(frames);
        for (uint32_t i = 0; i < frames; ++i) out[i] = static_cast<int16_t>(r.U16(from + 2 * size_t{i}));
    };
    channel(pointer, s.left);
    if (s.stereo) channel(pointer + 2 * size_t{frames}, s.right);
    s.loop = (flags & kLoop) != 0;
    s.pingPong = (flags & kPingPong) != 0;
    // Loop points are kept only when the loop flag is set and are 0 otherwise.
    s.loopBegin = s.loop ? loopBegin : 0;
    s.loopEnd = s.loop ? loopEnd : 0;
    return true;
}

// Decodes one packed cell. Mask bits 1, 2, 4 and 8 mean a new note, instrument, volume or command
// follows in the data and is remembered in `last`; bits 16, 32, 64 and 128 repeat the remembered
// value with no data. Mask 0x11 reads one note byte and sets c.note once, since both bits name the
// same field.
bool ReadCell(int mask, Reader& r, size_t& at, size_t end, Cell& c, Cell& last, std::string& error) {
    // A read past the pattern's packed length marks the reader failed and yields 0, instead of
    // reading into the next record.
    auto next = [&]() { return at < end ? r.U8(at++) : (r.failed = true, 0); };
    if (mask & 1) {
        int note = next();
        // Notes 0..119 are pitches, and 254 and 255 pass through as they are; 253 becomes kNoNote,
        // and 120..252 are refused.
        if (note >= 120 && note <= 252) return Fail(error, "uses note fade");
        last.note = note == 253 ? kNoNote : note;
    }
    if (mask & 2) {
        int instrument = next();
        if (instrument > 99) return Fail(error, "uses an instrument number above 99");
        last.instrument = instrument;
    }
    if (mask & 4) {
        int volume = next();
        if (volume > 222) return Fail(error, "uses a volume-column offset");
        last.volume = volume > 212 ? kNoVolume : volume;  // 213..222 read as nothing
    }
    if (mask & 8) {
        int command = next(), param = next();
        if (command > 26) return Fail(error, "uses an effect beyond Z");
        last.command = command;
        // A zero command carries no parameter, so its parameter is stored as 0.
        last.param = command == 0 ? 0 : param;
    }
    if (mask & (1 | 16)) c.note = last.note;
    if (mask & (2 | 32)) c.instrument = last.instrument;
    if (mask & (4 | 64)) c.volume = last.volume;
    if (mask & (8 | 128)) {
        c.command = last.command;
        c.param = last.param;
    }
    return true;
}

bool ReadPattern(Reader& r, size_t at, int index, Pattern& p, int& usedChannels, std::string& error) {
    std::string where = Numbered("pattern", index);
    if (at == 0) {  // no data: an empty 64-row pattern
        p = MakePattern(64, 64);
        return true;
    }
    // The pattern header holds the packed length and the row count, then four bytes that are not
    // read; the packed data starts at at+8.
    int length = r.U16(at), rows = r.U16(at + 2);
    if (!r.Has(at + 8, static_cast<size_t>(length))) return Fail(error, where + " is cut short");
    if (rows < 1 || rows > 200) return Fail(error, where + " has " + std::to_string(rows) + " rows (1..200 carried)");
    p = MakePattern(rows, 64);
    // Masks and remembered values are kept per channel and start afresh with each pattern, as the
    // writer's packing does.
    std::array<int, 64> mask{};
    std::array<Cell, 64> last{};
    size_t pos = at + 8, end = at + 8 + static_cast<size_t>(length);
    // Stops at the declared row count or at the end of the packed data, whichever comes first;
    // rows not reached stay empty cells.
    for (int row = 0; row < rows && pos < end;) {
        int b = r.U8(pos++);
        // A zero byte ends the current row.
        if (b == 0) {
            ++row;
            continue;
        }
        // The low seven bits hold channel+1, and a value of 0 wraps to 127 and fails below; bit 7
        // means a new mask byte follows, otherwise the channel's previous mask is used again.
        int ch = ((b & 127) - 1) & 127;
        if (ch >= 64) return Fail(error, where + " uses a channel beyond 64");
        if (b & 128) mask[ch] = pos < end ? r.U8(pos++) : 0;
        Cell& c = At(p, row, ch);
        if (!ReadCell(mask[ch], r, pos, end, c, last[ch], error)) return Fail(error, where + " " + error);
        // Only a cell that brings new data (mask bits 1 to 8) widens the used channels; a cell
        // that only repeats remembered values does not.
        if (mask[ch] & 15) usedChannels = std::max(usedChannels, ch + 1);
    }
    if (r.failed) return Fail(error, where + " is cut short");
    return true;
}

// Keeps the first `channels` columns of a pattern read with 64.
Pattern Narrow(const Pattern& wide, int channels) {
    // `channels` must not exceed wide.channels; ReadModule passes at most 64, and every pattern is
    // read 64 wide.
    Pattern p = MakePattern(wide.rows, channels);
    for (int row = 0; row < p.rows; ++row)
        for (int ch = 0; ch < channels; ++ch) At(p, row, ch) = wide.cells[static_cast<size_t>(row) * wide.channels + ch];
    return p;
}

bool ReadHeader(Reader& r, Module& m, std::string& error) {
    if (!r.Has(0, kHeaderSize) || r.U32(0) != 0x4D504D49u)  // "IMPM"
        return Fail(error, "the file is not an Impulse Tracker module (no IMPM header)");
    m.title = r.Name(4, 26);
    int flags = r.U16(0x2C), special = r.U16(0x2E);
    if (r.U16(0x2A) < 0x0200) return Fail(error, "the module uses the old (pre-2.00) instrument format");
    if (!(flags & kInstrumentMode)) return Fail(error, "the module plays samples without instruments");
    if (!(flags & kStereo)) return Fail(error, "the module mixes in mono");
    if (flags & (kOldEffects | kCompatGxx)) return Fail(error, "the module uses old effects or compatible Gxx");
    // Apart from stereo, instrument mode and linear slides, every flag bit is refused.
    if ((flags & ~(kStereo | kInstrumentMode | kLinear)) || (special & kMidiConfig))
        return Fail(error, "the module uses MIDI settings, volume-0 optimisation or the extended filter range");
    m.linearSlides = (flags & kLinear) != 0;
    m.globalVolume = r.U8(0x30);
    m.mixVolume = r.U8(0x31);
    int speed = r.U8(0x32);
    m.initialSpeed = speed == 0 ? 6 : speed;
    m.initialTempo = r.U8(0x33);
    // Separation above 128 is capped rather than refused.
    m.separation = std::min(r.U8(0x34), 128);
    if (m.globalVolume > 128 || m.mixVolume > 128) return Fail(error, "the module has a global or mixing volume above 128");
    if (m.initialTempo < 32) return Fail(error, "the module has an initial tempo below 32");
    for (int ch = 0; ch < 64; ++ch) {
        m.channelPan[ch] = r.U8(0x40 + ch);
        // Channel pans are kept as read and checked in ReadModule, only for the channels in use;
        // channel volumes above 64 are capped.
        m.channelVolume[ch] = std::min(r.U8(0x80 + ch), 64);
    }
    return true;
}

}  // namespace

bool ReadModule(const std::vector<uint8_t>& bytes, Module& m, std::string& error) {
    // Starts from a fresh Module, so a reused Module carries nothing over from an earlier read.
    m = Module{};
    Reader r{bytes};
    if (!ReadHeader(r, m, error)) return false;
    int orderCount = r.U16(0x20), instrumentCount = r.U16(0x22), sampleCount = r.U16(0x24),
        patternCount = r.U16(0x26);
    if (instrumentCount > 99 || sampleCount > 99 || patternCount > 200)
        return Fail(error, "the module has more than 99 instruments, 99 samples or 200 patterns");
    // The order list follows the 192-byte header at one byte per entry, and the offset table
    // follows it with four bytes per instrument, then per sample, then per pattern.
    size_t table = kHeaderSize + static_cast<size_t>(orderCount);
    if (!r.Has(table, 4 * static_cast<size_t>(instrumentCount + sampleCount + patternCount)))
        return Fail(error, "the module is cut short in its order list or offset table");
    for (int i = 0; i < orderCount; ++i) {
        int o = r.U8(kHeaderSize + i);
        // 255 ends the song, and entries after it are neither read nor checked.
        if (o == 255) break;
        if (o == 254) continue;  // separators are skipped when playing
        if (o >= patternCount) return Fail(error, "the module orders a pattern it does not have");
        m.orders.push_back(o);
    }
    for (int i = 0; i < instrumentCount; ++i) {
        m.instruments.emplace_back();
        if (!ReadInstrument(r, r.U32(table + 4 * i), i, sampleCount, m.instruments.back(), error)) return false;
    }
    for (int i = 0; i < sampleCount; ++i) {
        m.samples.emplace_back();
        if (!ReadSample(r, r.U32(table + 4 * (instrumentCount + i)), i, m.samples.back(), error)) return false;
    }
    // At least one channel is kept even when no pattern carries data.
    int used = 1;
    for (int i = 0; i < patternCount; ++i) {
        m.patterns.emplace_back();
        size_t at = r.U32(table + 4 * (instrumentCount + sampleCount + i));
        if (!ReadPattern(r, at, i, m.patterns.back(), used, error)) return false;
    }
    m.channels = used;
    // Narrowing waits until every pattern is read, because any pattern may raise the channel
    // count.
    for (Pattern& p : m.patterns) p = Narrow(p, used);
    for (int ch = 0; ch < used; ++ch)
        if (m.channelPan[ch] > 64) return Fail(error, "the module has a muted or surround channel");
    // A read past the end anywhere in the file still fails the whole module here.
    if (r.failed) return Fail(error, "the module is cut short");
    return true;
}

}  // namespace it

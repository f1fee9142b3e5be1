/*
 * Compares the MO3 writer with the IT writer. Each test module is written both ways, loaded,
 * inspected and rendered, and the two must agree on metadata and on every PCM sample.
 * Parameterised song cases cover notes, volume columns, effects, instruments and song settings.
 * Further tests force each sample coding, count the cells MO3 cannot carry, and check packing
 * sizes, the song data coder's edges, mixing volume mapping and that output is deterministic. The
 * IT reader tests read back a written file and check that it rewrites byte for byte, then spoil
 * single header or record bytes and expect a matching refusal message.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>

#include "assets/music/composer.h"
#include "assets/music/it_reader.h"
#include "assets/music/mo3_writer.h"
#include "assets/music/track_titles.h"
#include "tests/audio/audio_test_util.h"

using namespace audiotest;

namespace {

// The IT file and the MO3 file of a module load alike and render the same PCM, sample for sample.
void ExpectSameSong(const it::Module& m, mo3::SampleCoding coding = mo3::SampleCoding::Smallest) {
    std::vector<uint8_t> itBytes = it::WriteModule(m), mo3Bytes = mo3::WriteModule(m, coding);
    ModuleInfo a = InspectModule(itBytes), b = InspectModule(mo3Bytes);
    ASSERT_TRUE(a.loaded);
    ASSERT_TRUE(b.loaded);
    // An empty log and empty warnings mean the MO3 loaded without any fix-up by the decoder.
    EXPECT_EQ(b.log, "");
    EXPECT_EQ(b.warnings, "");
    EXPECT_EQ(b.title, a.title);
    EXPECT_EQ(b.durationSeconds, a.durationSeconds);
    EXPECT_EQ(b.channels, a.channels);
    EXPECT_EQ(b.orders, a.orders);
    RenderOptions o;
    o.reverb = false;
    // Reverb is off so the comparison is of the plain mix.
    RenderedAudio x = RenderModuleBytes(itBytes, o), y = RenderModuleBytes(mo3Bytes, o);
    // The sizes must match before samples can be compared index by index.
    ASSERT_EQ(x.samples.size(), y.samples.size());
    EXPECT_GT(x.rms, 0.0);
    // Moves to the first mismatch and equals the size when none is found. The division by 2 in the
    // message turns the interleaved sample index into a frame index.
    size_t first = 0;
    while (first < x.samples.size() && x.samples[first] == y.samples[first]) ++first;
    EXPECT_EQ(first, x.samples.size()) << "first differing frame " << first / 2;
}

// A Note cell with its volume column set as well.
it::Cell Cell(int note, int volume, int command = it::kNoCommand, int param = 0) {
    it::Cell c = Note(note, command, param);
    c.volume = volume;
    return c;
}

// A short sample of any shape, looped over its whole length.
it::Sample ShapeSample(const std::function<int(int)>& shape, int frames) {
    // Values are clamped to the int16 range so shapes may overshoot; loopEnd = frames makes the
    // loop reach the last frame.
    it::Sample s;
    s.name = "shape";
    for (int i = 0; i < frames; ++i) s.left.push_back(static_cast<int16_t>(std::clamp(shape(i), -32768, 32767)));
    s.c5Speed = 22050;
    s.loop = true;
    s.loopEnd = frames;
    return s;
}

// A linear congruential step; returning the upper 16 bits gives 0..65535 and skips the low bits,
// whose period is short. A fixed seed makes every run produce the same data.
uint32_t Noise(uint32_t& state) {
    state = state * 1664525u + 1013904223u;
    return state >> 16;
}

struct SongCase {
    const char* name;
    std::function<void(it::Module&)> build;
};

// Each case rebuilds the module from scratch and ExpectSameSong compares its IT and MO3 forms.
const SongCase kSongCases[] = {
    {"notes, note off and note cut on two channels",
     [](it::Module& m) {
         m = SineModule(2, 32);
         it::At(m.patterns[0], 0, 0) = Note(60);
         it::At(m.patterns[0], 0, 1) = Note(0);
         it::At(m.patterns[0], 4, 1) = Note(119);
         it::At(m.patterns[0], 8, 0).note = it::kNoteOff;
         it::At(m.patterns[0], 12, 1).note = it::kNoteCut;
         it::At(m.patterns[0], 16, 0) = Note(72);
     }},
    {"every kind of volume column",
     [](it::Module& m) {
         m = SineModule(1, 40);
         // One value taken from each kind of volume column entry. Entries sit two rows apart and
         // every fourth row has a note: row 0 plays 60, row 4 plays 61, row 8 plays 62.
         const int volumes[] = {0, 32, 64, 65 + 3, 75 + 2, 85 + 4, 95 + 1, 105 + 5, 115 + 5, 125, 128, 160, 192,
                                193 + 3, 193 + 9, 203 + 4, 213};
         int row = 0;
         for (int v : volumes) {
             it::At(m.patterns[0], row, 0) = Cell(row % 4 == 0 ? 60 + row / 4 : it::kNoNote, v);
             row += 2;
         }
     }},
    {"every effect letter beside a volume",
     [](it::Module& m) {
         m = SineModule(1, 64);
         // Effect numbers with parameters, all at volume 48. Notes fall on rows where row % 6 ==
         // 0: row 6 plays 66 and row 12 plays 65. After the 24 pairs, row reaches 48, where the
         // pattern break goes.
         const std::pair<int, int> effects[] = {{1, 4},     {4, 0x21},  {5, 0x08},  {6, 0x08},  {7, 0x10},
                                                {8, 0x44},  {9, 0x23},  {10, 0x37}, {11, 0x02}, {12, 0x03},
                                                {13, 0x30}, {14, 0x12}, {15, 0x01}, {16, 0x21}, {17, 0x13},
                                                {18, 0x46}, {19, 0x81}, {20, 0x90}, {21, 0x33}, {22, 0x60},
                                                {23, 0x02}, {24, 0x40}, {25, 0x24}, {26, 0x50}};
         int row = 0;
         for (auto [command, param] : effects) {
             it::At(m.patterns[0], row, 0) = Cell(row % 6 == 0 ? 60 + row % 7 : it::kNoNote, 48, command, param);
             row += 2;
         }
         it::At(m.patterns[0], row, 0) = Effect(it::kPatternBreak, 0);
     }},
    {"effects without a volume column",
     [](it::Module& m) {
         m = SineModule(1, 48);
         // The decoder moves some of these into the volume column; they play the same there.
         const std::pair<int, int> effects[] = {{7, 0x40}, {7, 0x04}, {7, 0x00}, {8, 0x05}, {8, 0x00}, {24, 0x80},
                                                {24, 0xFC}, {24, 0x81}, {11, 0x04}, {12, 0x04}, {4, 0x0F}};
         int row = 0;
         for (auto [command, param] : effects) {
             // Each effect appears with a note and again alone two rows later; entries step by 4,
             // so the last lone copy lands on row 42 of 48. Rows divisible by 8 play 55 + row % 5
             // (row 8 gives 58) and the others play 67.
             it::At(m.patterns[0], row, 0) = Note(row % 8 == 0 ? 55 + row % 5 : 67, command, param);
             it::At(m.patterns[0], row + 2, 0) = Effect(command, param);
             row += 4;
         }
     }},
    {"instrument envelopes, fade-out, new-note actions and pans",
     [](it::Module& m) {
         m = SineModule(2, 48);
         // One instrument per new-note action 0..3. Fade-out runs 64, 264, 464, 664. Only action 1
         // loops its envelope, actions 1 to 3 sustain, and action 3 has its envelope disabled.
         for (int nna = 0; nna < 4; ++nna) {
             it::Instrument ins;
             ins.name = "env " + std::to_string(nna);
             ins.newNoteAction = nna;
             ins.fadeOut = 64 + 200 * nna;
             ins.globalVolume = 100 + nna;
             ins.defaultPan = nna == 0 ? -1 : 16 * nna;
             ins.volumeEnvelope.enabled = nna != 3;
             ins.volumeEnvelope.nodes = {{0, 0}, {3, 64}, {9, 30}, {20, 50}, {40, 0}};
             ins.volumeEnvelope.loop = nna == 1;
             ins.volumeEnvelope.loopBegin = 1;
             ins.volumeEnvelope.loopEnd = 3;
             ins.volumeEnvelope.sustain = nna >= 1;
             ins.volumeEnvelope.sustainBegin = 2;
             ins.volumeEnvelope.sustainEnd = 2;
             m.instruments.push_back(ins);
         }
         m.samples[0].defaultPan = 50;
         m.samples[0].globalVolume = 40;
         m.samples[0].defaultVolume = 50;
         // Eight notes at rows 0, 4, ..., 28 on alternating channels, cycling instruments 2 to 5,
         // each with a note off two rows later so envelopes and fade-outs release. For i = 3 that
         // is row 12, channel 1, note 59, instrument 5.
         for (int i = 0; i < 8; ++i) {
             it::Cell c = Note(50 + 3 * i);
             c.instrument = 2 + i % 4;
             it::At(m.patterns[0], 4 * i, i % 2) = c;
             it::At(m.patterns[0], 4 * i + 2, i % 2).note = it::kNoteOff;
         }
     }},
    {"song settings, orders, pattern sizes and a long title",
     [](it::Module& m) {
         // Three channels, three one-row patterns; patterns 1 and 2 are then replaced with 200
         // rows and 20 rows.
         m = SineModule(3, 1, 3);
         m.title = "A TITLE LONGER THAN THE FIELD   ";
         m.patterns[1] = it::MakePattern(200, 3);
         m.patterns[2] = it::MakePattern(20, 5);  // wider than the module: its extra columns are dropped
         // The list names pattern 7, which the module does not have, and holds a -1 entry.
         // Whatever the player makes of them, both files must agree.
         m.orders = {0, 1, 7, 2, -1, 1, 2};
         m.linearSlides = false;
         m.mixVolume = 30;
         m.globalVolume = 90;
         m.separation = 64;
         m.initialSpeed = 3;
         m.initialTempo = 190;
         m.channelPan[0] = 0;
         m.channelPan[1] = 64;
         m.channelPan[2] = 20;
         m.channelVolume[1] = 40;
         it::At(m.patterns[0], 0, 0) = Note(60);
         it::At(m.patterns[1], 0, 1) = Note(48, it::kPortamentoUp, 0x10);
         // A portamento held for 40 rows.
         for (int r = 1; r < 40; ++r) it::At(m.patterns[1], r, 1) = Effect(it::kPortamentoUp, 0x10);
         it::At(m.patterns[1], 150, 2) = Note(40, it::kSetTempo, 80);
         it::At(m.patterns[2], 0, 2) = Note(64, it::kSetSpeed, 5);
         // Channel 4 lies in the extra columns the module drops.
         it::At(m.patterns[2], 3, 4) = Note(30);
     }},
    {"a mixing volume above 52 that the header carries",
     [](it::Module& m) {
         m = SineModule(1, 16);
         m.mixVolume = 99;
         it::At(m.patterns[0], 0, 0) = Note(60);
     }},
};

// The parameter is a SongCase, whose build function fills the module.
class Mo3SongTest : public testing::TestWithParam<SongCase> {};

TEST_P(Mo3SongTest, RendersLikeTheItFile) {
    it::Module m;
    GetParam().build(m);
    ExpectSameSong(m);
}

// Tests are named by index because the case names contain spaces and commas, which gtest does not
// accept in test names.
INSTANTIATE_TEST_SUITE_P(Cases, Mo3SongTest, testing::ValuesIn(kSongCases),
                         [](const testing::TestParamInfo<SongCase>& info) { return std::to_string(info.index); });

// Every sample coding, forced, on samples that favour each of them, mono and stereo.
TEST(Mo3Writer, EverySampleCodingIsLossless) {
    // The seed is captured by reference and used while the noise sample is built, so the samples
    // are the same on every run.
    uint32_t state = 7;
    std::vector<it::Sample> samples = {
        ShapeSample([](int i) { return static_cast<int>(30000 * std::sin(i * 0.05)); }, 2000),  // smooth
        ShapeSample([](int i) { return i % 50 < 25 ? 32767 : -32768; }, 1000),                 // full-scale jumps
        ShapeSample([&](int) { return static_cast<int>(Noise(state)) - 32768; }, 3000),         // noise
        ShapeSample([](int) { return 0; }, 500),                                                // silence
        ShapeSample([](int i) { return i == 0 ? -32768 : 32767; }, 2),                          // two frames
    };
    it::Sample stereo = ShapeSample([](int i) { return static_cast<int>(20000 * std::sin(i * 0.03)); }, 1500);
    stereo.stereo = true;
    // The right channel gets a different waveform, (i*97) % 40000 - 20000, which ranges from
    // -20000 to 19999.
    for (int i = 0; i < 1500; ++i) stereo.right.push_back(static_cast<int16_t>((i * 97) % 40000 - 20000));
    stereo.pingPong = true;
    stereo.loopBegin = 300;
    samples.push_back(stereo);
    samples.push_back(it::Sample{});  // an empty slot
    // Index 4 is the two-frame sample.
    samples[4].c5Speed = 100;         // below the player's floor of 256

    it::Module m = SineModule(2, 64);
    m.samples = samples;
    m.instruments.clear();
    // One instrument per sample, with 1-based sample numbers. Each note sits eight rows further
    // on, on alternating channels. The empty slot, i = 6, plays note 78 on row 48 with instrument
    // 7.
    for (size_t i = 0; i < samples.size(); ++i) {
        it::Instrument ins;
        ins.sample = static_cast<int>(i + 1);
        m.instruments.push_back(ins);
        it::Cell c = Note(48 + 5 * static_cast<int>(i));
        c.instrument = static_cast<int>(i + 1);
        it::At(m.patterns[0], 8 * static_cast<int>(i), static_cast<int>(i % 2)) = c;
    }
    // Smallest lets the writer choose; each of the others is forced for every sample.
    for (mo3::SampleCoding coding : {mo3::SampleCoding::Smallest, mo3::SampleCoding::Raw, mo3::SampleCoding::Delta,
                                     mo3::SampleCoding::Prediction}) {
        SCOPED_TRACE(static_cast<int>(coding));
        ExpectSameSong(m, coding);
    }
}

// XFF beside an empty volume column is the one cell MO3 cannot carry exactly: it is counted.
TEST(Mo3Writer, CountsTheCellsItCannotCarryExactly) {
    it::Module m = SineModule(2, 8);
    it::At(m.patterns[0], 0, 0) = Note(60, it::kSetPan, 0xFF);     // counted
    it::At(m.patterns[0], 1, 1) = Cell(60, 30, it::kSetPan, 0xFF);  // beside a volume: exact
    it::At(m.patterns[0], 2, 1) = Effect(it::kSetPan, 0xFE);       // not full right: exact
    it::At(m.patterns[0], 3, 0) = Effect(it::kSetPan, 0xFF);       // counted
    // Only the two XFF cells with no volume beside them count.
    EXPECT_EQ(mo3::InexactCells(m), 2);
}

TEST(Mo3Writer, SmoothSamplesShrinkAndNoiseStaysRaw) {
    it::Module m = SineModule();
    // On the smooth sine, the default coding must beat Raw.
    std::vector<uint8_t> smooth = mo3::WriteModule(m), raw = mo3::WriteModule(m, mo3::SampleCoding::Raw);
    EXPECT_LT(smooth.size(), raw.size());
    uint32_t state = 3;
    m.samples[0] = ShapeSample([&](int) { return static_cast<int>(Noise(state)) - 32768; }, 4000);
    // On noise, nothing is smaller than Raw, so the default choice must produce the same bytes as
    // forcing Raw.
    EXPECT_EQ(mo3::WriteModule(m), mo3::WriteModule(m, mo3::SampleCoding::Raw));
}

// Many patterns of varied cells: more song data than the coder's near distances reach,
// long runs and literal stretches. Every cell must come back as the IT file has it.
TEST(Mo3Writer, PackedSongDataDecodesToEveryCell) {
    // 16 channels × 64 rows × 24 patterns.
    constexpr int kChannels = 16, kPatterns = 24;
    it::Module m = SineModule(kChannels, 64, kPatterns);
    uint32_t state = 11;
    for (int p = 0; p < kPatterns; ++p)
        for (int r = 0; r < 64; ++r)
            for (int c = 0; c < kChannels; ++c) {
                it::Cell& cell = it::At(m.patterns[p], r, c);
                if (c == 15) {  // one column the same everywhere: long copies
                    cell = Cell(60, 40, it::kVolumeSlide, 0x01);
                    continue;
                }
                // About one cell in three stays empty. The rest draw note 0..119, volume 0..64,
                // one of six commands and parameter 0..255. The order of the Noise calls fixes the
                // data.
                if (Noise(state) % 3 == 0) continue;
                cell.note = static_cast<int>(Noise(state) % 120);
                cell.instrument = 1;
                cell.volume = static_cast<int>(Noise(state) % 65);
                const int commands[] = {it::kVolumeSlide, it::kPortamentoDown, it::kArpeggio, it::kSetPan, 19, 13};
                cell.command = commands[Noise(state) % 6];
                cell.param = static_cast<int>(Noise(state) % 256);
            }
    std::vector<uint8_t> itBytes = it::WriteModule(m), mo3Bytes = mo3::WriteModule(m);
    ModuleInfo info = InspectModule(mo3Bytes);
    ASSERT_TRUE(info.loaded);
    EXPECT_EQ(info.patterns, kPatterns);
    for (int p = 0; p < kPatterns; ++p) {
        SCOPED_TRACE(p);
        // Both files are decoded and printed; ASSERT stops at the first pattern that differs.
        ASSERT_EQ(FormatPattern(mo3Bytes, p, kChannels), FormatPattern(itBytes, p, kChannels));
    }
}

// The coder's edges: nothing, one byte (stored as is) and one long run (a single copy).
TEST(Mo3Writer, SongDataCoderEdges) {
    // Empty input gives empty output.
    EXPECT_EQ(mo3::PackSongData({}).size(), 0u);
    EXPECT_EQ(mo3::PackSongData({42}), std::vector<uint8_t>({42}));
    std::vector<uint8_t> run(100000, 7);
    // 100000 equal bytes must shrink below 100.
    EXPECT_LT(mo3::PackSongData(run).size(), 100u);
}

TEST(Mo3Writer, MixingVolumesTheHeaderCarries) {
    struct Case {
        int volume, storable;
    };
    // Pairs of (requested, stored) mixing volume. For example, 60 is stored as 59, so
    // MixVolumeStorable(60) is false; 128 is stored as 127.
    const Case cases[] = {{0, 0}, {1, 1}, {48, 48}, {52, 52}, {53, 53}, {60, 59}, {96, 99}, {127, 127}, {128, 127}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.volume);
        EXPECT_EQ(mo3::StorableMixVolume(c.volume), c.storable);
        EXPECT_EQ(mo3::MixVolumeStorable(c.volume), c.volume == c.storable);
    }
}

TEST(Mo3Writer, SameModuleSameBytes) {
    it::Module m = music::ComposeTrack(music::TrackStyleFor(5), kTrackTitles[5]);
    // Writing the same module twice must give identical bytes.
    EXPECT_EQ(mo3::WriteModule(m), mo3::WriteModule(m));
}

// --- The IT reader behind "msc music convert" ------------------------------------

TEST(ItReader, ReadsBackWhatTheWriterWrote) {
    it::Module original = music::ComposeTrack(music::TrackStyleFor(2), kTrackTitles[2]);
    std::vector<uint8_t> bytes = it::WriteModule(original);
    it::Module read;
    std::string error;
    // A composed track is written as IT and read back.
    ASSERT_TRUE(it::ReadModule(bytes, read, error)) << error;
    // Rewriting the read module must give the same bytes, and its MO3 must equal the original's.
    EXPECT_EQ(it::WriteModule(read), bytes);
    EXPECT_EQ(mo3::WriteModule(read), mo3::WriteModule(original));
}

uint32_t U32At(const std::vector<uint8_t>& b, size_t at) {
    // The little-endian 32-bit word at `at`, built the same way as PackedSize.
    return b[at] | (b[at + 1] << 8) | (b[at + 2] << 16) | (uint32_t{b[at + 3]} << 24);
}

TEST(ItReader, RefusesWhatTheRecordsCannotCarry) {
    it::Module m = SineModule();
    it::At(m.patterns[0], 0, 0) = Note(60);
    const std::vector<uint8_t> good = it::WriteModule(m);
    // The offset table sits at 192 plus the 16-bit value at 0x20 and 0x21. Its first three 32-bit
    // entries are taken as the file offsets of instrument 1, sample 1 and pattern 1.
    size_t table = 192 + (good[0x20] | (good[0x21] << 8));
    size_t instrument = U32At(good, table), sample = U32At(good, table + 4), pattern = U32At(good, table + 8);
    struct Case {
        const char* expected;
        std::function<void(std::vector<uint8_t>&)> spoil;
    };
    // Each case alters one byte or the length of a valid file. The reader must refuse it with an
    // error containing the expected phrase. The 300-row case writes 44 and 1, and 44 + 256 = 300.
    const Case cases[] = {
        {"not an Impulse Tracker module", [](std::vector<uint8_t>& b) { b[0] = 'X'; }},
        {"not an Impulse Tracker module", [](std::vector<uint8_t>& b) { b.resize(100); }},
        {"mixes in mono", [](std::vector<uint8_t>& b) { b[0x2C] &= ~1; }},
        {"old effects", [](std::vector<uint8_t>& b) { b[0x2C] |= 16; }},
        {"without instruments", [](std::vector<uint8_t>& b) { b[0x2C] &= ~4; }},
        {"offset table", [&](std::vector<uint8_t>& b) { b.resize(table + 2); }},
        {"instrument 1 maps notes", [&](std::vector<uint8_t>& b) { b[instrument + 64 + 2 * 30] = 31; }},
        {"instrument 1 uses a resonant filter", [&](std::vector<uint8_t>& b) { b[instrument + 58] = 0x80 | 60; }},
        {"instrument 1 uses a pan or pitch envelope", [&](std::vector<uint8_t>& b) { b[instrument + 386] = 1; }},
        {"sample 1 is 8-bit", [&](std::vector<uint8_t>& b) { b[sample + 18] &= ~2; }},
        {"sample 1 is compressed", [&](std::vector<uint8_t>& b) { b[sample + 18] |= 8; }},
        {"sample 1 uses auto-vibrato", [&](std::vector<uint8_t>& b) { b[sample + 77] = 4; }},
        {"sample 1 has a sustain loop", [&](std::vector<uint8_t>& b) { b[sample + 18] |= 32; }},
        {"sample 1 data is cut short", [](std::vector<uint8_t>& b) { b.resize(b.size() - 10); }},
        {"pattern 1 has 300 rows", [&](std::vector<uint8_t>& b) { b[pattern + 2] = 300 & 0xff, b[pattern + 3] = 1; }},
        {"pattern 1 uses note fade", [&](std::vector<uint8_t>& b) { b[pattern + 8 + 2] = 200; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expected);
        std::vector<uint8_t> bytes = good;
        c.spoil(bytes);
        it::Module read;
        std::string error;
        EXPECT_FALSE(it::ReadModule(bytes, read, error));
        // Matching a substring lets the error message carry more context around the phrase.
        EXPECT_NE(error.find(c.expected), std::string::npos) << error;
    }
}

}  // namespace

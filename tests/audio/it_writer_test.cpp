/*
 * Tests it::WriteModule end to end. Each test builds a module with the audiotest helpers, writes
 * it to bytes and reads those bytes back through the player's decoder, so a pass means the writer
 * and the decoder agree. InspectModule reports header counts, duration and the load's log and
 * warnings. RenderModuleBytes produces audio that Rms, Frequency and PeriodSpread measure over
 * time windows, and FormatPattern prints a pattern cell by cell. The default module plays one
 * 32-row pattern at 0.12 s a row, 3.84 s in all, with one looped sine whose C-5 is middle C.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "tests/audio/audio_test_util.h"

using namespace audiotest;

namespace {

// A clean load is one that loaded and wrote nothing to either the log or the warnings.
void ExpectCleanLoad(const ModuleInfo& info) {
    EXPECT_TRUE(info.loaded);
    EXPECT_EQ(info.log, "");
    EXPECT_EQ(info.warnings, "");
}

TEST(ItWriter, HeaderCountsAndDurationAreWhatWasWritten) {
    struct Case {
        int channels, rows, patterns, speed, tempo;
        std::vector<int> orders;
    };
    const Case cases[] = {
        {1, 32, 1, 6, 125, {0}},
        {3, 64, 2, 6, 125, {0, 1, 0, 1}},
        {8, 48, 3, 3, 150, {2, 0, 1}},
        {16, 32, 1, 4, 90, {0, 0, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        // orders is replaced after building, so patterns may repeat or play out of order, as in
        // {0, 1, 0, 1}.
        it::Module m = SineModule(c.channels, c.rows, c.patterns);
        m.initialSpeed = c.speed;
        m.initialTempo = c.tempo;
        m.orders = c.orders;
        // A note in the last channel of every pattern, so that all channels count as used.
        for (it::Pattern& p : m.patterns) it::At(p, 0, c.channels - 1) = Note(60);
        ModuleInfo info = InspectModule(it::WriteModule(m));
        ExpectCleanLoad(info);
        EXPECT_EQ(info.channels, c.channels);
        EXPECT_EQ(info.orders, static_cast<int>(c.orders.size()));
        EXPECT_EQ(info.patterns, c.patterns);
        EXPECT_EQ(info.instruments, 1);
        EXPECT_EQ(info.samples, 1);
        // A row lasts speed × 2.5 / tempo seconds. Speed 6 at tempo 125 gives 0.12 s, so four
        // orders of 64 rows run 30.72 s. Speed 3 at tempo 150 gives 0.05 s, so three orders of 48
        // rows run 7.2 s.
        double rowSeconds = c.speed * 2.5 / c.tempo;
        // The decoder counts whole samples per tick, so odd tempos drift by a few milliseconds.
        EXPECT_NEAR(info.durationSeconds, c.orders.size() * c.rows * rowSeconds, 0.01) << c.channels;
    }
}

TEST(ItWriter, OneNotePlaysAtItsPitch) {
    // Note 60 is C-5, the sample's middle C. Note 69 is nine semitones up at 440 Hz, 48 and 72 are
    // an octave down and up, and 79 is nineteen semitones up.
    const std::pair<int, double> cases[] = {{60, kMiddleC}, {69, 440.0}, {48, kMiddleC / 2}, {72, kMiddleC * 2},
                                            {79, kMiddleC * std::pow(2.0, 19 / 12.0)}};
    for (auto [note, hz] : cases) {
        it::Module m = SineModule();
        it::At(m.patterns[0], 0, 0) = Note(note);
        RenderedAudio a = Render(m);
        ASSERT_TRUE(a.ok);
        // Pitch is measured over 0.5–2.5 s, inside the 3.84 s the pattern plays, to within 0.3 %.
        EXPECT_NEAR(Frequency(a, 0.5, 2.5), hz, hz * 0.003) << note;
    }
}

TEST(ItWriter, LoopedSampleSustainsAndUnloopedSampleEnds) {
    it::Module m = SineModule();
    it::At(m.patterns[0], 0, 0) = Note(60);
    // The looped sine still sounds near the end of the song.
    EXPECT_GT(Rms(Render(m), 3.0, 3.5), 0.01);
    m.samples[0].loop = false;
    RenderedAudio a = Render(m);
    // Unlooped, the 100-frame sample plays at 26163 frames per second (100 × middle C) and lasts
    // about 3.8 ms. It is heard in the first 5 ms and is silent from 0.1 s on.
    EXPECT_GT(Rms(a, 0.0, 0.005), 0.01);
    EXPECT_LT(Rms(a, 0.1, 3.5), 1e-4);
}

TEST(ItWriter, StereoSampleKeepsItsSides) {
    it::Module m = SineModule();
    it::Sample& s = m.samples[0];
    s.stereo = true;
    // Zeroing the right side makes a left-only sound; swapping the sides must move the sound to
    // the right.
    s.right.assign(s.left.size(), 0);
    it::At(m.patterns[0], 0, 0) = Note(60);
    RenderedAudio a = Render(m);
    double left = Rms(a, 0.5, 2.0, 0), right = Rms(a, 0.5, 2.0, 1);
    EXPECT_GT(left, 0.01);
    EXPECT_LT(right, left * 0.05);
    std::swap(s.left, s.right);
    a = Render(m);
    EXPECT_LT(Rms(a, 0.5, 2.0, 0), Rms(a, 0.5, 2.0, 1) * 0.05);
}

TEST(ItWriter, VolumeEnvelopeShapesTheNote) {
    it::Module m = SineModule();
    it::Envelope& e = m.instruments[0].volumeEnvelope;
    e.enabled = true;
    e.nodes = {{0, 64}, {50, 0}};  // falls to silence over 50 ticks = 1 s
    it::At(m.patterns[0], 0, 0) = Note(60);
    RenderedAudio a = Render(m);
    // The window midpoints, 0.1 s and 0.5 s, sit at 0.9 and 0.5 of full level on the linear fall,
    // which gives the expected ratio of about 0.556.
    double r1 = Rms(a, 0.05, 0.15), r2 = Rms(a, 0.45, 0.55), r3 = Rms(a, 0.75, 0.85);
    EXPECT_GT(r1, r2);
    EXPECT_GT(r2, r3);
    EXPECT_NEAR(r2 / r1, 0.5 / 0.9, 0.08);  // linear fall
    // The envelope reaches zero at 1 s, so nothing is left after 1.1 s.
    EXPECT_LT(Rms(a, 1.1, 2.0), 1e-4);
}

TEST(ItWriter, SustainHoldsUntilNoteOff) {
    it::Module m = SineModule();
    it::Envelope& e = m.instruments[0].volumeEnvelope;
    e.enabled = true;
    e.nodes = {{0, 64}, {10, 64}, {40, 0}};
    e.sustain = true;
    // Sustain loops on node 1, at tick 10 and full level, until the key-off releases it into the
    // fall to node 2.
    e.sustainBegin = e.sustainEnd = 1;
    m.instruments[0].fadeOut = 0;
    it::At(m.patterns[0], 0, 0) = Note(60);
    it::At(m.patterns[0], 16, 0) = Note(it::kNoteOff);  // at 1.92 s
    RenderedAudio a = Render(m);
    double held = Rms(a, 0.3, 0.5);
    EXPECT_GT(held, 0.01);
    // The held level just before the note-off matches the level at 0.3 s to within 2 %.
    EXPECT_NEAR(Rms(a, 1.6, 1.9), held, held * 0.02);
    EXPECT_LT(Rms(a, 2.6, 3.5), held * 0.01);  // 30 ticks after the key-off it has died away
}

TEST(ItWriter, NoteCutSilencesAtOnce) {
    it::Module m = SineModule();
    it::At(m.patterns[0], 0, 0) = Note(60);
    it::At(m.patterns[0], 8, 0) = Note(it::kNoteCut);  // at 0.96 s
    RenderedAudio a = Render(m);
    EXPECT_GT(Rms(a, 0.5, 0.9), 0.01);
    // The cut at 0.96 s leaves nothing from 1.0 s on.
    EXPECT_LT(Rms(a, 1.0, 3.0), 1e-4);
}

// Every effect the composer uses, with what it must do to the sound.
TEST(ItWriter, EffectsAreHeard) {
    struct Case {
        const char* name;
        std::function<void(it::Pattern&)> write;
        std::function<void(const RenderedAudio&, const ModuleInfo&)> check;
    };
    // every overwrites only the command and parameter on rows from..to of channel 0, so the note
    // written on row 0 stays.
    auto every = [](it::Pattern& p, int from, int to, it::Cell c) {
        for (int r = from; r <= to; ++r) {
            it::Cell& cell = it::At(p, r, 0);
            cell.command = c.command;
            cell.param = c.param;
        }
    };
    // The slides run on rows 0–15, up to 1.92 s, so the late window of 1.6–1.9 s still falls while
    // they act. A level halved, or a pitch more than 15 % off, shows the slide took hold.
    const Case cases[] = {
        {"D volume slide down", [&](it::Pattern& p) { every(p, 0, 15, Effect(it::kVolumeSlide, 0x04)); },
         [](const RenderedAudio& a, const ModuleInfo&) { EXPECT_LT(Rms(a, 1.6, 1.9), Rms(a, 0.0, 0.1) * 0.5); }},
        {"E portamento down", [&](it::Pattern& p) { every(p, 0, 15, Effect(it::kPortamentoDown, 0x08)); },
         [](const RenderedAudio& a, const ModuleInfo&) {
             EXPECT_LT(Frequency(a, 1.6, 1.9), Frequency(a, 0.0, 0.1) * 0.85);
         }},
        {"F portamento up", [&](it::Pattern& p) { every(p, 0, 15, Effect(it::kPortamentoUp, 0x08)); },
         [](const RenderedAudio& a, const ModuleInfo&) {
             EXPECT_GT(Frequency(a, 1.6, 1.9), Frequency(a, 0.0, 0.1) * 1.15);
         }},
        {"G tone portamento",
         [&](it::Pattern& p) {
             it::At(p, 4, 0) = Note(72, it::kTonePortamento, 0x08);
             // Row 4, at 0.48 s, starts the glide to note 72, an octave up, and later rows with
             // parameter 0 keep it going. At 0.7–0.8 s the pitch must lie between the two notes,
             // and by 3 s it must reach the target.
             every(p, 5, 31, Effect(it::kTonePortamento, 0));
         },
         [](const RenderedAudio& a, const ModuleInfo&) {
             double mid = Frequency(a, 0.7, 0.8);
             EXPECT_GT(mid, kMiddleC * 1.05);
             EXPECT_LT(mid, kMiddleC * 1.95);
             EXPECT_NEAR(Frequency(a, 3.0, 3.5), kMiddleC * 2, 2.0);
         }},
        {"H vibrato", [&](it::Pattern& p) { every(p, 0, 31, Effect(it::kVibrato, 0x48)); },
         [](const RenderedAudio& a, const ModuleInfo&) {
             // Vibrato spreads single periods by at least 5 % while the mean pitch stays at middle
             // C to within 2 %.
             EXPECT_GT(PeriodSpread(a, 0.5, 2.5), 1.05);
             EXPECT_NEAR(Frequency(a, 0.5, 2.5), kMiddleC, kMiddleC * 0.02);
         }},
        {"J arpeggio", [&](it::Pattern& p) { every(p, 0, 31, Effect(it::kArpeggio, 0x47)); },
         [](const RenderedAudio& a, const ModuleInfo&) {
             // Parameter 0x47 cycles through the base note, +4 and +7 semitones. Since 2^(7/12) ≈
             // 1.50, the longest period over the shortest must exceed 1.45.
             EXPECT_GT(PeriodSpread(a, 0.5, 2.5), 1.45);  // a fifth above the base note
         }},
        {"X pan hard left", [&](it::Pattern& p) { every(p, 0, 0, Effect(it::kSetPan, 0x00)); },
         [](const RenderedAudio& a, const ModuleInfo&) {
             // Pan 0x00 must leave the right side below 5 % of the left, and pan 0xff must do the
             // reverse.
             EXPECT_LT(Rms(a, 0.5, 2.0, 1), Rms(a, 0.5, 2.0, 0) * 0.05);
         }},
        {"X pan hard right", [&](it::Pattern& p) { every(p, 0, 0, Effect(it::kSetPan, 0xff)); },
         [](const RenderedAudio& a, const ModuleInfo&) {
             EXPECT_LT(Rms(a, 0.5, 2.0, 0), Rms(a, 0.5, 2.0, 1) * 0.05);
         }},
        {"A set speed", [&](it::Pattern& p) { every(p, 0, 0, Effect(it::kSetSpeed, 3)); },
         [](const RenderedAudio& a, const ModuleInfo& info) { EXPECT_NEAR(info.durationSeconds, 32 * 0.06, 1e-6); }},
        {"T set tempo", [&](it::Pattern& p) { every(p, 0, 0, Effect(it::kSetTempo, 250)); },
         [](const RenderedAudio& a, const ModuleInfo& info) { EXPECT_NEAR(info.durationSeconds, 32 * 0.06, 1e-6); }},
        {"C pattern break", [&](it::Pattern& p) { every(p, 7, 7, Effect(it::kPatternBreak, 0)); },
         [](const RenderedAudio& a, const ModuleInfo& info) {
             // A break on row 7 ends the song after 8 rows, 0.96 s, in both the reported duration
             // and the rendered length. The speed and tempo cases above both shorten a row to 0.06
             // s (3 × 2.5 / 125 and 6 × 2.5 / 250), so 32 rows last 1.92 s.
             EXPECT_NEAR(info.durationSeconds, 8 * 0.12, 1e-6);
             EXPECT_NEAR(a.Seconds(), 8 * 0.12, 0.01);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        it::Module m = SineModule();
        it::At(m.patterns[0], 0, 0) = Note(60);
        c.write(m.patterns[0]);
        std::vector<uint8_t> bytes = it::WriteModule(m);
        ModuleInfo info = InspectModule(bytes);
        ExpectCleanLoad(info);
        RenderOptions o;
        // Reverb is off, so the measured levels and pitches come from the notes alone.
        o.reverb = false;
        c.check(RenderModuleBytes(bytes, o), info);
    }
}

TEST(ItWriter, PackedPatternReadsBackCellForCell) {
    it::Module m = SineModule(3, 32);
    it::Pattern& p = m.patterns[0];
    // Repeated values exercise the "same as last" bits; changes force new masks.
    it::At(p, 0, 0) = Note(60, it::kVolumeSlide, 0x0f);
    it::At(p, 1, 0) = Note(60, it::kVolumeSlide, 0x0f);
    it::At(p, 2, 0) = Note(62, it::kVolumeSlide, 0x0f);
    it::At(p, 3, 0) = Note(it::kNoteOff);
    it::At(p, 4, 0) = Note(it::kNoteCut);
    it::At(p, 0, 2) = Note(48);
    it::At(p, 0, 2).volume = 40;
    it::At(p, 1, 2).volume = 40;
    it::At(p, 2, 2) = Effect(it::kArpeggio, 0x37);
    it::At(p, 5, 1) = Effect(it::kSetTempo, 0x90);
    it::At(p, 6, 1) = Note(71, it::kVibrato, 0x44);
    std::vector<uint8_t> bytes = it::WriteModule(m);
    // FormatPattern prints each cell as note, instrument, volume and effect, with dots where a
    // field is empty, indexed as row × 3 + channel. "===" is a note-off, "^^^" is a note-cut, and
    // volume 40 shows as v28, its hex form.
    std::vector<std::string> cells = FormatPattern(bytes, 0, 3);
    ASSERT_EQ(cells.size(), 32u * 3);
    EXPECT_EQ(cells[0 * 3 + 0], "C-5 01 .. D0F");
    EXPECT_EQ(cells[1 * 3 + 0], "C-5 01 .. D0F");
    EXPECT_EQ(cells[2 * 3 + 0], "D-5 01 .. D0F");
    EXPECT_EQ(cells[3 * 3 + 0], "=== .. .. ...");
    EXPECT_EQ(cells[4 * 3 + 0], "^^^ .. .. ...");
    EXPECT_EQ(cells[0 * 3 + 2], "C-4 01v28 ...");
    EXPECT_EQ(cells[1 * 3 + 2], "... ..v28 ...");
    EXPECT_EQ(cells[2 * 3 + 2], "... .. .. J37");
    EXPECT_EQ(cells[5 * 3 + 1], "... .. .. T90");
    EXPECT_EQ(cells[6 * 3 + 1], "B-5 01 .. H44");
    // A row after the last write reads back empty.
    EXPECT_EQ(cells[7 * 3 + 1], "... .. .. ...");
    // Repeats cost one byte per cell once the mask is known: row 0 writes marker, mask, note and
    // instrument; row 1 a new "same as last" mask; the rest the channel marker alone; plus row ends.
    it::Pattern repeated = it::MakePattern(32, 1);
    for (int r = 0; r < 32; ++r) it::At(repeated, r, 0) = Note(60);
    // That totals 4 + 2 + 30 + 32 = 68 bytes, with one end byte for each of the 32 rows.
    EXPECT_EQ(it::PackPattern(repeated).size(), 4u + 2u + 30u * 1u + 32u);
}

TEST(ItWriter, OutOfRangeValuesAreClampedNotWrittenRaw) {
    it::Module m = SineModule();
    m.initialTempo = 5000;
    m.globalVolume = 999;
    m.orders = {0, 7, -1};  // unknown patterns are dropped
    m.instruments[0].sample = 40;
    it::At(m.patterns[0], 0, 0) = Note(60);
    ModuleInfo info = InspectModule(it::WriteModule(m));
    ExpectCleanLoad(info);
    // Tempo 5000, global volume 999 and sample 40 still give a clean load. Only order 0 survives,
    // because pattern 7 does not exist and -1 is not a pattern.
    EXPECT_EQ(info.orders, 1);
}

}  // namespace

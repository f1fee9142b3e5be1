/*
 * Sample engines from the fixture are written as pack text and read back, either into staging
 * tables through ReadText or into an engine through LoadForTest. Fields the text leaves out must
 * keep their earlier values. Words such as "end", "track_" or "clones" inside names and commands
 * must not be mistaken for section markers. The tests also check the progress window placements
 * the loader reports for a 1440 by 900 screen, the read size limit, and the values the writer
 * refuses to write.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "content/pack_reader.h"
#include "content/pack_text.h"
#include "pack_fixture.h"

namespace {

// Reads pack text into staging tables started from `engine`.
std::unique_ptr<PackContent> ReadText(const std::string& text, const EngineState& engine) {
    auto content = std::make_unique<PackContent>();
    StartPackContent(engine, *content);
    PackError error;
    // The error's part, line and message are printed on failure, but the staging tables are still
    // returned for the checks that follow.
    EXPECT_TRUE(ReadPackText(text, *content, error)) << error.part << " line " << error.line << ": " << error.message;
    return content;
}

// Position of the texture entry of `slot` in pack text.
size_t EntryStart(const std::string& text, int slot) {
    // Skips the 21-character marker, then one "\nend\n" per earlier entry, landing on the first
    // character of the entry for `slot`.
    size_t pos = text.find("section:texturedata_\n") + 21;
    for (int t = 0; t < slot; ++t) pos = text.find("\nend\n", pos) + 5;
    return pos;
}

}  // namespace

TEST(PackEdges, EmptySceneReadsBackEmptyAndLaterScenesStayInPlace) {
    auto e = SampleEngine();
    const std::string text = WriteOrDie(*e);
    // Scene 1 has no objects: "0," then 21 empty field lines and empty link lines.
    EXPECT_NE(text.find("\n0,\n" + std::string(21, '\n') + "\n\n\n\n\n"), std::string::npos);
    auto before = FreshEngine();
    // A stale count of 9 in the starting tables must be replaced by the 0 the pack holds for scene
    // 1.
    before->scenes.objectCount[1] = 9;
    auto c = ReadText(text, *before);
    EXPECT_EQ(c->scenes.objectCount[1], 0);
    // Scene 2 is still read correctly after the empty scene, including a size at the bottom of the
    // 16-bit range.
    EXPECT_EQ(c->scenes.Object(2, 0).kind, Sun);
    EXPECT_EQ(c->scenes.Object(2, 0).size[0], -32768);
}

TEST(PackEdges, NoCloneDataKeepsCloneRecordsEvenWithCloneInALaterName) {
    auto e = SampleEngine();
    // Both names put "clones" after the point where clone data would stand, so the reader must not
    // take either one for clone data.
    SetName(e->materials.materials[3].materialName, 100, "clones");
    SetName(e->textures.slots[4].name, 100, "clones");
    const std::string text = WriteOrDie(*e, Options(false));
    auto before = FreshEngine();
    // CloneSpec{9, 8, 7, 6} places 8 in count and 7 in c1, which the later checks read back
    // unchanged.
    before->scenes.Slot(0, 0).clone = CloneSpec{9, 8, 7, 6};
    auto c = ReadText(text, *before);
    EXPECT_FALSE(c->hasClones);
    EXPECT_EQ(c->scenes.Slot(0, 0).clone.count, 8);
    EXPECT_EQ(c->scenes.Slot(0, 0).clone.c1, 7);
    EXPECT_STREQ(c->materials.materials[3].materialName, "clones");
}

TEST(PackEdges, EntryWithoutProgramSetsHeaderOnly) {
    auto e = SampleEngine();
    std::string text = WriteOrDie(*e);
    const size_t at = EntryStart(text, 7);
    // The 72 characters cover all of slot 7's entry and the start of slot 8's. The leading number
    // matches the programLength read back: slot 0 starts at 1 and gains three stages in the
    // fixture, and reads back 4.
    EXPECT_EQ(text.substr(at, 72), "1,texture generation log\ntsize=64;\nttype=1;\ntname=target;\nend\n1,texture ");
    auto c = ReadText(text, *FreshEngine());
    EXPECT_FALSE(c->hasProgram[7]);
    EXPECT_EQ(c->textures->slots[7].size, 64);
    EXPECT_EQ(c->textures->slots[7].type, TextureRenderTarget);
    EXPECT_STREQ(c->textures->slots[7].name, "target");
    EXPECT_EQ(c->textures->slots[7].programLength, 1);
    // entryLine holds the text line where each entry starts, checked here for slot 7 and for slot
    // 249.
    EXPECT_EQ(c->entryLine[7], LineNumberAt(text, at));
    EXPECT_EQ(c->entryLine[249], LineNumberAt(text, EntryStart(text, 249)));
}

// An entry without stages builds nothing, so a size of 0 or below is accepted and
// leaves the slot without a texture; sizes past 1024 stay refused (pack_broken_test).
TEST(PackEdges, EntryWithoutStagesAcceptsASizeOfZeroOrBelow) {
    for (const char* size : {"tsize=0;", "tsize=-3;", "tsize=-70000;"}) {
        std::string text = WriteOrDie(*SampleEngine());
        // Slot 7 is the sample's stageless render target, written with size 64.
        text.replace(text.find("tsize=64;"), 9, size);  // slot 7, no stages
        PackDir dir("stageless");
        auto engine = SampleEngine();
        std::string error;
        ASSERT_TRUE(LoadForTest(dir.Write(text), dir.Directory(), *engine, error)) << size << ": " << error;
        EXPECT_LE(engine->textures.slots[7].size, 0) << size;
        EXPECT_TRUE(engine->textures.slots[7].pixels.empty()) << size;
        EXPECT_EQ(engine->textures.slots[7].programLength, 1) << size;
    }
}

// "RenderScene(2,3);" contains the letters "end". The entry must still hold all four program
// items, and slot 1's header must be read from the entry that follows.
TEST(PackEdges, CommandNameHoldingEndDoesNotCutTheEntry) {
    auto e = SampleEngine();
    const std::string text = WriteOrDie(*e);
    ASSERT_NE(text.find("RenderScene(2,3);"), std::string::npos);
    auto c = ReadText(text, *FreshEngine());
    EXPECT_EQ(c->textures->slots[0].programLength, 4);
    // The stage text keeps its comma.
    EXPECT_STREQ(c->textures->slots[0].program[3].text, "A,B");
    EXPECT_EQ(c->textures->slots[1].size, 32);
    EXPECT_EQ(c->textures->slots[9].program[1].command, FindCommandByName("Blur"));
    EXPECT_TRUE(c->problems.empty());
}

TEST(PackEdges, ExtraEntriesAreSkippedAndTheTimelineIsStillFound) {
    auto e = SampleEngine();
    std::string text = WriteOrDie(*e);
    const size_t track = text.find("track_");
    // Both extra entries go just before the timeline, one with a stage and one with an empty name.
    // The reader skips them and still finds the timeline intact.
    text.insert(track, "2,texture generation log\ntsize=8;\nttype=0;\ntname=extra;\nBlur(1,1);\nend\n"
                       "1,texture generation log\ntsize=8;\nttype=0;\ntname=;\nend\n");
    auto c = ReadText(text, *FreshEngine());
    ASSERT_TRUE(c->hasTimeline);
    EXPECT_EQ(0, std::memcmp(c->timeline.rows.data(), e->timeline.rows.data(), kTimelineBytes));
}

TEST(PackEdges, TrackInATextureNameIsNotTakenForTheTimeline) {
    auto e = SampleEngine();
    // The name begins with the timeline marker, yet the timeline must still come from its own
    // section.
    SetName(e->textures.slots[12].name, 100, "track_12");
    auto c = ReadText(WriteOrDie(*e), *FreshEngine());
    EXPECT_STREQ(c->textures->slots[12].name, "track_12");
    EXPECT_EQ(0, std::memcmp(c->timeline.rows.data(), e->timeline.rows.data(), kTimelineBytes));
}

TEST(PackEdges, TimelineIsKeptByteForByteOrLeftAlone) {
    auto e = SampleEngine();
    // Fills every byte from its own position, so any dropped, shifted or altered byte shows up in
    // the memcmp.
    for (int i = 0; i < kTimelineBytes; ++i) reinterpret_cast<uint8_t*>(e->timeline.rows.data())[i] = uint8_t(i * 31 + 7);
    auto c = ReadText(WriteOrDie(*e), *FreshEngine());
    EXPECT_EQ(0, std::memcmp(c->timeline.rows.data(), e->timeline.rows.data(), kTimelineBytes));

    auto before = FreshEngine();
    before->timeline.rows[5].code = 200;
    PackDir dir("no_timeline");
    std::string error;
    // Options(true, false) writes no timeline. Row 5's code must keep the 200 set before loading.
    ASSERT_TRUE(LoadForTest(dir.Write(WriteOrDie(*e, Options(true, false))), dir.Directory(), *before, error))
        << error;
    EXPECT_EQ(before->timeline.rows[5].code, 200);
}

TEST(PackEdges, FontNameIsTheTextBetweenTheBrackets) {
    auto e = SampleEngine();
    // The font name contains a space, and PackDir writes the font file under that name.
    PackDir dir("font", "my font.x");
    std::string error;
    auto loaded = FreshEngine();
    ASSERT_TRUE(LoadForTest(dir.Write(WriteOrDie(*e, Options(true, true, "my font.x"))), dir.Directory(), *loaded, error))
        << error;
    EXPECT_TRUE(loaded->textures.font.loaded);
    // PackDir writes byte i as i * 13, so byte 1 is 13, which shows the file's bytes were loaded.
    EXPECT_EQ(loaded->textures.font.bytes[1], 13);
}

TEST(PackEdges, ProgressBarGrowsFromTheCentreToFourHundredNinetyEightPixels) {
    PackDir dir("progress");
    LoadRecord record;
    std::string error;
    auto loaded = FreshEngine();
    ASSERT_TRUE(LoadForTest(dir.Write(WriteOrDie(*SampleEngine())), dir.Directory(), *loaded, error, &record));
    // One placement per progress step, 250 of them, then one for playback. Placement k is 30 high,
    // 2k wide and centred on 720 by 450; at k = 249 that gives x 471 and width 498.
    ASSERT_EQ(record.placements.size(), 251u);
    const PackWindowPlacement first = record.placements[0];
    EXPECT_EQ(first.x, 720);
    EXPECT_EQ(first.y, 435);
    EXPECT_EQ(first.width, 0);
    EXPECT_EQ(first.height, 30);
    EXPECT_EQ(record.placements[249].x, 720 - 249);
    EXPECT_EQ(record.placements[249].width, 498);
    // Playback is 500 by 375, centred with 375 / 2 truncated to 187. It keeps the same 4:3 shape
    // as the 444 by 333 returned for 1280 by 1024.
    const PackWindowPlacement playing = record.placements[250];
    EXPECT_EQ(playing.width, 500);
    EXPECT_EQ(playing.height, 375);
    EXPECT_EQ(playing.x, 720 - 250);
    EXPECT_EQ(playing.y, 450 - 187);
    EXPECT_EQ(PlayingPlacement(1280, 1024).width, 444);
    EXPECT_EQ(PlayingPlacement(1280, 1024).height, 333);
}

TEST(PackEdges, FileLongerThanTheReadLimitIsCut) {
    std::string text = WriteOrDie(*SampleEngine());
    // Appending kPackReadLimit bytes puts the file past the limit, whatever size the pack itself
    // has.
    text.append(kPackReadLimit, 'x');
    PackDir dir("long");
    std::string bytes, error;
    std::vector<PackProblem> problems;
    ASSERT_TRUE(ReadPackFile(dir.Write(text), bytes, problems, error));
    EXPECT_EQ(bytes.size(), kPackReadLimit);
    // The cut is not an error: the read succeeds, keeps exactly the limit, and records a single
    // problem.
    ASSERT_EQ(problems.size(), 1u);
}

TEST(PackEdges, WriterRefusesWhatTheFormatCannotCarry) {
    struct Case {
        const char* what;
        std::function<void(EngineState&)> change;
        PackWriteOptions options;
    };
    // The writer refuses a ';' in a name, "end" inside a texture name, a ')' in stage text, a
    // directory part in the font name, a zero texture size, and a material name that fills all 100
    // characters SetName elsewhere uses as the field's capacity, which leaves it with no
    // terminating zero.
    const Case cases[] = {
        {"material name with ;", [](EngineState& e) { SetName(e.materials.materials[1].materialName, 100, "a;b"); }, {}},
        {"texture name with end", [](EngineState& e) { SetName(e.textures.slots[3].name, 100, "legend"); }, {}},
        {"stage text with )", [](EngineState& e) { AddStage(e.textures.slots[2], "DrwTxt", {0, 0, 14}, "a)"); }, {}},
        {"font name with a path", [](EngineState&) {}, Options(true, true, "../micra.wbmp")},
        {"texture size 0", [](EngineState& e) { e.textures.slots[4].size = 0; }, {}},
        {"material name of 100 characters",
         [](EngineState& e) { std::memset(e.materials.materials[2].materialName, 'a', 100); }, {}},
    };
    for (const Case& c : cases) {
        auto e = SampleEngine();
        c.change(*e);
        std::string out, error;
        EXPECT_FALSE(WritePack(*e, c.options, out, error)) << c.what;
        EXPECT_FALSE(error.empty()) << c.what;
    }
}

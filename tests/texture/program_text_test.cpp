/*
 * Tests turning texture program text into slot records and back. The text has a fixed first line,
 * then `tsize=`, `ttype=` and `tname=` header keys, then one command per line, then `end`. A read
 * starts with a slot made current and `stageCount` at 1, so the first command lands in
 * `program[1]` and `stageCount` ends one past the last stage. `LoadProgram` then copies that count
 * into `programLength`. `ReadNumber`, the writer and the header-only reader are checked against
 * the same text format.
 */
#include "texture/program_text.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "texture/catalogue.h"
#include "texture_test_util.h"

namespace {

// One stage line with its expected command number and text. Only as many parameters as `params`
// lists are compared, so trailing values the reader fills are not checked.
struct LineCase {
    const char* line;
    int command;
    std::vector<int> params;
    const char* text;
};

class StageLine : public ::testing::TestWithParam<LineCase> {};

TEST_P(StageLine, ReadsAsExpected) {
    const LineCase& c = GetParam();
    auto state = NewTextureState();
    std::vector<std::string> warnings;
    MakeCurrent(*state, 3);
    // Starting at 1 leaves `program[0]` untouched, so a single stage line must raise the count to
    // exactly 2.
    state->stageCount = 1;
    ReadTextureProgram(*state, Program(64, 0, "x", std::string(c.line) + "\n"), 0,
                       [&](const std::string& m, int) { warnings.push_back(m); });
    ASSERT_EQ(state->stageCount, 2) << c.line;
    const TextureCommand& rec = state->slots[3].program[1];
    EXPECT_EQ(rec.command, c.command) << c.line;
    for (size_t i = 0; i < c.params.size(); ++i) EXPECT_EQ(rec.params[i], c.params[i]) << c.line << " p" << i + 1;
    EXPECT_STREQ(rec.text, c.text) << c.line;
    // A line is reported only when its command is not recognised, and then exactly once.
    EXPECT_EQ(warnings.size(), c.command == kUnknownCommand ? 1u : 0u) << c.line;
}

// Names match only from the line's first character and only in exact case. A leading space, `blur`
// or a space before `(` all give `kUnknownCommand` with zeroed values. Numbers read like `atoi`:
// `+7` gives 7, `12abc` gives 12, `x` gives 0. Values past the int range clamp to its limits.
// `DrwTxt` keeps everything after its third value up to `)`, commas included.
INSTANTIATE_TEST_SUITE_P(
    Reader, StageLine,
    ::testing::Values(LineCase{"Blur(2,10);", 23, {2, 10}, ""},
                      LineCase{"Map2dPShift2(1,128,128,128,128);", 30, {1, 128, 128, 128, 128}, ""},
                      LineCase{"Map2dPShift(7,1,2);", 29, {7, 1, 2}, ""},
                      LineCase{"InvertAlfa();", 45, {}, ""},
                      LineCase{"Invert();", 48, {}, ""},
                      LineCase{"ClearRGB();", 43, {}, ""},
                      LineCase{"Clear();", 42, {}, ""},
                      LineCase{" Blur(2,10);", kUnknownCommand, {0, 0}, ""},
                      LineCase{"blur(2,10);", kUnknownCommand, {0, 0}, ""},
                      LineCase{"Blur (2,10);", kUnknownCommand, {0, 0}, ""},
                      LineCase{"DrwTxt(0,0,14,A,B);", 15, {0, 0, 14}, "A,B"},
                      LineCase{"DrwTxt(10,20,14,HELLO);", 15, {10, 20, 14}, "HELLO"},
                      LineCase{"DrwTxt(1,2,3,);", 15, {1, 2, 3}, ""},
                      LineCase{"Blur(-5,300);", 23, {-5, 300}, ""},
                      LineCase{"Blur( +7,  12abc);", 23, {7, 12}, ""},
                      LineCase{"Blur(x,);", 23, {0, 0}, ""},
                      LineCase{"Blur(4,5,6,7);", 23, {4, 5}, ""},
                      LineCase{"Sharpen();", 26, {}, ""},
                      LineCase{"::Geometry();", 10, {}, ""},
                      LineCase{"::Generators();", kUnknownCommand, {}, ""},
                      LineCase{"SetTxFz(1,2,3,4,5,6,7);", 55, {1, 2, 3, 4, 5, 6, 7}, ""},
                      LineCase{"Blur(99999999999,-99999999999);", 23, {2147483647, -2147483647 - 1}, ""}));

TEST(ProgramText, HeaderSetsSizeTypeAndName) {
    auto state = NewTextureState();
    ProgramReadResult r = LoadProgram(*state, 7, Program(256, 1, "stone", "Blur(1,2);\n"));
    EXPECT_TRUE(r.ok);
    EXPECT_TRUE(r.complete);
    EXPECT_EQ(state->textureSize, 256);
    EXPECT_EQ(state->slots[7].size, 256);
    EXPECT_EQ(state->slots[7].type, 1);
    EXPECT_STREQ(state->slots[7].name, "stone");
    // One stage plus the unused stage 0 gives 2.
    EXPECT_EQ(state->slots[7].programLength, 2);
}

TEST(ProgramText, EmptyNameAndNoStages) {
    auto state = NewTextureState();
    std::strcpy(state->slots[2].name, "old");
    LoadProgram(*state, 2, Program(32, 0, "", ""));
    // An empty `tname=` overwrites the old name rather than keeping it.
    EXPECT_STREQ(state->slots[2].name, "");
    EXPECT_EQ(state->slots[2].programLength, 1);
}

TEST(ProgramText, ReadingStartsAtTheGivenPositionAndReportsTheEnd) {
    auto state = NewTextureState();
    // The 15-character prefix `junk tsize=999;` is skipped by starting the read at 15, so its 999
    // is never seen. The `2,` before the header does not stop the read.
    const std::string entry = "2," + Program(64, 0, "a", "Blur(1,1);\n");
    const std::string text = "junk tsize=999;" + entry + "more";
    MakeCurrent(*state, 1);
    state->stageCount = 1;
    ProgramReadResult r = ReadTextureProgram(*state, text, 15);
    EXPECT_EQ(state->textureSize, 64);
    EXPECT_EQ(state->stageCount, 2);
    // `r.end` points just past `end\n`, which leaves only the trailing text.
    EXPECT_EQ(text.substr(r.end), "more");
}

TEST(ProgramText, UnknownStageKeepsItsPlaceInTheNumbering) {
    auto state = NewTextureState();
    std::vector<std::pair<std::string, int>> warnings;
    MakeCurrent(*state, 0);
    state->stageCount = 1;
    ReadTextureProgram(*state, Program(32, 0, "n", "Blur(1,2);\nWobble(3);\nSharpen();\n"), 0,
                       [&](const std::string& m, int stage) { warnings.emplace_back(m, stage); });
    EXPECT_EQ(state->stageCount, 4);
    // The unknown line still takes stage 2, so `Sharpen` stays at stage 3 and the warning carries
    // stage number 2.
    EXPECT_EQ(state->slots[0].program[2].command, kUnknownCommand);
    EXPECT_EQ(state->slots[0].program[3].command, 26);
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_EQ(warnings[0].first, "unknown command");
    EXPECT_EQ(warnings[0].second, 2);
}

TEST(ProgramText, MissingValuesAreTakenFromAfterTheFollowingCommas) {
    auto state = NewTextureState();
    LoadProgram(*state, 0, Program(32, 0, "n", "Blur(5);\nScaleColor(1,2,3);\n"));
    // Blur's second value is read after the next comma, inside the ScaleColor line;
    // reading then resumes after that line's ";".
    EXPECT_EQ(state->slots[0].program[1].command, 23);
    EXPECT_EQ(state->slots[0].program[1].params[0], 5);
    // After `Blur(5`, the next comma is the one in `ScaleColor(1,2`, so the second value is 2.
    EXPECT_EQ(state->slots[0].program[1].params[1], 2);
    EXPECT_EQ(state->slots[0].programLength, 2);
}

TEST(ProgramText, LongNameAndTextAreCutToTheirFields) {
    auto state = NewTextureState();
    const std::string longName(150, 'N');
    const std::string longText(50, 'T');
    LoadProgram(*state, 4, Program(32, 0, longName, "DrwTxt(1,2,3," + longText + ");\n"));
    // The name keeps 99 characters and the text keeps 31; the rest is dropped.
    EXPECT_EQ(std::string(state->slots[4].name), longName.substr(0, 99));
    EXPECT_EQ(std::string(state->slots[4].program[1].text), longText.substr(0, 31));
}

TEST(ProgramText, MoreThan254StagesAreRefused) {
    auto state = NewTextureState();
    std::string stages;
    for (int i = 0; i < 254; ++i) stages += "Sharpen();\n";
    ProgramReadResult ok = LoadProgram(*state, 5, Program(32, 0, "n", stages));
    EXPECT_TRUE(ok.ok);
    // 254 stages plus stage 0 give the stored length 255.
    EXPECT_EQ(state->slots[5].programLength, 255);

    ProgramReadResult refused = LoadProgram(*state, 6, Program(32, 0, "n", stages + "Sharpen();\n"));
    EXPECT_FALSE(refused.ok);
    EXPECT_NE(refused.error.find("texture slot 6"), std::string::npos);
    EXPECT_NE(refused.error.find("254"), std::string::npos);
    // The refused read leaves the count at its starting 1, so no stage is kept.
    EXPECT_EQ(state->slots[6].programLength, 1);
}

TEST(ProgramText, MissingHeaderKeysAreRefused) {
    // Cases: empty text, only the first line, no `tname` key, and a `tname` value with no closing
    // `;`.
    for (const char* text : {"", "texture generation log\n", "tsize=32;\nttype=0;\n", "tsize=32;ttype=0;tname=x"}) {
        auto state = NewTextureState();
        MakeCurrent(*state, 0);
        ProgramReadResult r = ReadTextureProgram(*state, text);
        EXPECT_FALSE(r.ok) << text;
        EXPECT_FALSE(r.error.empty());
    }
}

TEST(ProgramText, TextWithoutEndStopsAtTheEndOfTheText) {
    auto state = NewTextureState();
    MakeCurrent(*state, 0);
    state->stageCount = 1;
    // Without `end`, reading stops at the end of the text. It still counts as `ok` but not
    // `complete`, and the unclosed `Blur(1,2` still yields its second value.
    ProgramReadResult r = ReadTextureProgram(*state, "tsize=32;\nttype=0;\ntname=a;\nBlur(1,2");
    EXPECT_TRUE(r.ok);
    EXPECT_FALSE(r.complete);
    EXPECT_EQ(state->stageCount, 2);
    EXPECT_EQ(state->slots[0].program[1].params[1], 2);
}

TEST(ProgramText, AtoiReading) {
    EXPECT_EQ(ReadNumber("  \t\n-17x", 0), -17);
    EXPECT_EQ(ReadNumber("+3", 0), 3);
    // A sign must be followed directly by a digit; with a space between, the result is 0.
    EXPECT_EQ(ReadNumber("- 3", 0), 0);
    EXPECT_EQ(ReadNumber("abc", 0), 0);
    // A start position past the text's end gives 0.
    EXPECT_EQ(ReadNumber("12", 5), 0);
}

// ReadNumber tests each character through a table; the character-by-character
// reference must read the same from every position of every text.
TEST(ProgramText, ReadNumberReadsWhatTheReferenceReads) {
    // The inputs include bytes above 127, every whitespace character, doubled signs, an embedded
    // NUL and values past the int range. Positions run to one past the end.
    const std::string texts[] = {"", "0,", "  \t\n\v\f\r-17x", "+3", "- 3", "+-5", "-+5", "abc", "007,",
                                 "2147483647", "2147483648", "-2147483648", "-2147483649", "99999999999999999999999",
                                 "-99999999999999999999999", "000000000000000000012", " \x85 5", "\xff" "9", "9\xb0",
                                 std::string("4\0" "2", 3), "/0:9", "12 34", "+", "-"};
    for (const std::string& text : texts)
        for (size_t pos = 0; pos <= text.size() + 1; ++pos)
            EXPECT_EQ(ReadNumber(text, pos), ReadNumberReference(text, pos)) << '"' << text << "\" from " << pos;
    // Overflow clamps to `INT_MAX` and underflow to `INT_MIN`, in the same way as in the stage
    // lines above.
    EXPECT_EQ(ReadNumber("2147483648", 0), 2147483647);
    EXPECT_EQ(ReadNumber("-99999999999", 0), -2147483647 - 1);
}

TEST(ProgramText, WriterRoundTrips) {
    auto state = NewTextureState();
    const std::string stages =
        "Cells(166,233,166,233);\nBlur(-5,300);\nDrwTxt(10,20,14,A,B C);\nSharpen();\n::Filters();\n"
        "SetTxBase(1,2,3,4,5,6,7);\nMixer(1,2,3,4,5);\nLoadTGA();\nEmpty();\n";
    const std::string original = Program(128, 2, "stone", stages);
    LoadProgram(*state, 9, original);
    std::string written, error;
    ASSERT_TRUE(WriteTextureProgram(state->slots[9], written, error)) << error;
    // The writer must reproduce the builder's layout byte for byte, including the header lines and
    // the final `end`.
    EXPECT_EQ(written, original);

    auto again = NewTextureState();
    LoadProgram(*again, 9, written);
    const Texture& a = state->slots[9];
    const Texture& b = again->slots[9];
    EXPECT_EQ(a.programLength, b.programLength);
    // The loop starts at 1 because stage 0 is neither read nor written.
    for (int i = 1; i < a.programLength; ++i) {
        EXPECT_EQ(a.program[i].command, b.program[i].command);
        EXPECT_EQ(std::memcmp(a.program[i].params, b.program[i].params, sizeof a.program[i].params), 0);
        EXPECT_STREQ(a.program[i].text, b.program[i].text);
    }
}

TEST(ProgramText, WriterMarksUnknownStagesAndRefusesUnreadableNames) {
    auto state = NewTextureState();
    Texture& t = state->slots[1];
    t.size = 32;
    t.programLength = 3;
    t.program[1].command = kUnknownCommand;
    t.program[2].command = 0;
    std::string out, error;
    ASSERT_TRUE(WriteTextureProgram(t, out, error));
    // `kUnknownCommand` and command 0 are both written as `Unknown();`, and an empty name is
    // written as empty.
    EXPECT_EQ(out, Program(32, 0, "", "Unknown();\nUnknown();\n"));

    // Names like these are refused rather than written. A `;` would end the name early when the
    // text is read back.
    for (const char* bad : {"legend", "a;b"}) {
        std::strcpy(t.name, bad);
        EXPECT_FALSE(WriteTextureProgram(t, out, error)) << bad;
    }
    std::strcpy(t.name, "ok");
    t.program[1].command = kDrwTxtCommand;
    std::strcpy(t.program[1].text, "a)b");
    // A `)` inside `DrwTxt` text is refused, because on reading it would close the text early.
    EXPECT_FALSE(WriteTextureProgram(t, out, error));
}

}  // namespace

namespace {

TEST(ProgramText, HeaderAloneLeavesTheStagesAlone) {
    auto state = NewTextureState();
    MakeCurrent(*state, 8);
    state->stageCount = 1;
    const std::string text = Program(512, 0, "hdr", "Blur(1,2);\n");
    // `ReadTextureHeader` sets the size and name but reads no stages. The stage count and
    // `program[1]` stay as they were, and `r.end` points at the first stage line.
    ProgramReadResult r = ReadTextureHeader(*state, text);
    ASSERT_TRUE(r.ok);
    EXPECT_EQ(state->textureSize, 512);
    EXPECT_EQ(state->slots[8].size, 512);
    EXPECT_STREQ(state->slots[8].name, "hdr");
    EXPECT_EQ(state->stageCount, 1);
    EXPECT_EQ(state->slots[8].program[1].command, 0);
    EXPECT_EQ(text.substr(r.end, 5), "Blur(");
}

}  // namespace

// msc check on malformed pack lines: each mistake is reported with its exact
// line, column, text and what the reader makes of it; errors decide the exit
// code, warnings only with --strict.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <memory>
#include <string>

#include "content/pack_reader.h"
#include "content/pack_text.h"
#include "content/pack_writer.h"
#include "render/engine_state.h"
#include "tests/temp_directory.h"
#include "texture/catalogue.h"
#include "texture/interpreter.h"
#include "tools/msc_check.h"

namespace {

// The command is looked up by name, and the numbers go from params[0], unlike Args which starts at
// p[1]. snprintf cuts the text to the field and ends it with a NUL.
void SetStage(Texture& t, int index, const char* name, std::initializer_list<int> params, const char* text = "") {
    TextureCommand& c = t.program[index];
    c.command = FindCommandByName(name);
    int i = 0;
    for (int p : params) c.params[i++] = p;
    std::snprintf(c.text, sizeof c.text, "%s", text);
}

// Scene 0: two spheres; material 1 modulates texture 2 on stage 1; slot 1 has
// four stages and slot 2 one.
std::string FixturePack() {
    auto e = std::make_unique<EngineState>();
    InitTextureSlots(e->textures);
    e->scenes.sceneCount = 1;
    e->scenes.objectCount[0] = 2;
    for (int k = 0; k < 2; ++k) {
        SceneObject& o = e->scenes.Object(0, k);
        o.kind = Sphere;
        o.rows = o.columns = 8;
        o.material = 1;
        o.texture = 1;
    }
    Material& m = e->materials.materials[1];
    m.stage1Blend = 3;
    m.stage1Texture = 2;
    std::snprintf(m.materialName, sizeof m.materialName, "rock");
    Texture& t = e->textures.slots[1];
    t.size = 64;
    // A length of 5 covers stages 1 to 4 set below; stage 0 is left as InitTextureSlots made it.
    t.programLength = 5;
    SetStage(t, 1, "LGradient", {6, 4, 26, 190, 70, 80});
    SetStage(t, 2, "Plasm", {64, 0, 32, 60});
    SetStage(t, 3, "Blur", {1, 10});
    SetStage(t, 4, "DrwTxt", {10, 20, 14}, "HI");
    Texture& u = e->textures.slots[2];
    u.size = 32;
    u.programLength = 2;
    SetStage(u, 1, "Mozaic", {7});
    std::string pack, error;
    // Every malformed case edits this text, so the expected lines and columns follow the layout
    // WritePack gives it.
    EXPECT_TRUE(WritePack(*e, PackWriteOptions{}, pack, error)) << error;
    return pack;
}

int LineOf(const std::string& text, size_t at) {
    // The line is 1-based: the count of line feeds before the offset, plus one.
    return 1 + static_cast<int>(std::count(text.begin(), text.begin() + at, '\n'));
}

// "@" in `pattern` stands for the line of the changed text, "@+1" for the line after it, "@+2" for the next.
std::string Expand(std::string pattern, int line) {
    for (int ahead : {2, 1})
        for (size_t at; (at = pattern.find("@+" + std::to_string(ahead))) != std::string::npos;)
            pattern.replace(at, 3, std::to_string(line + ahead));
    for (size_t at; (at = pattern.find('@')) != std::string::npos;) pattern.replace(at, 1, std::to_string(line));
    return pattern;
}

// from must sit right after a line feed, and to replaces exactly strlen(from) characters there.
// Columns in expected count from 1 on the edited line, so in "Blur(2x0,10);" the bad value starts
// at 6.
struct Case {
    const char* from;  // text of the fixture pack, found at the start of a line
    const char* to;
    const char* expected;  // one of the findings, after "p.msc:"
};

const Case kCases[] = {
    {"LGradient(6,4,26,190,70,80);", "LGradient(30,200,40);",
     "@:11: error: LGradient takes 6 numbers, the line has 3: the reader takes the missing ones from line @+1: "
     "\"LGradient(30,200,40);\""},
    {"Blur(1,10);", "Blur(1,10,3);",
     "@:11: error: Blur takes 2 numbers, the line has 3: the reader skips the rest: "
     "\"Blur(1,10,3);\""},
    {"Blur(1,10);", "Blur(1,10;", "@:10: error: missing \")\": \"Blur(1,10;\""},
    {"Blur(1,10);", "Blur(1,10)",
     "@:11: error: missing \";\": the reader reads on after the \";\" on line @+1 and "
     "takes what follows it for the next stage: \"Blur(1,10)\""},
    {"Blur(1,10);", "Blur 1,10);",
     "@:1: error: \"(\" must follow \"Blur\" directly: the reader takes the line for an "
     "unknown command: \"Blur 1,10);\""},
    {"Blur(1,10);", "Blur(2x0,10);", "@:6: error: not a number: the reader reads 2: \"2x0\""},
    {"Blur(1,10);", "Blur(1,,10);", "@:8: error: an empty value reads as 0"},
    {"Blur(1,10);", "Blur(1,10); ",
     "@:12: error: text after \";\": the reader begins the next stage one character "
     "after the \";\": \"Blur(1,10); \""},
    {"LGradient(", "LGradent(",
     "@:1: error: unknown command \"LGradent\" (did you mean LGradient?): the stage repeats "
     "the previous image: \"LGradent(6,4,26,190,70,80);\""},
    {"Blur(1,10);", " Blur(1,10);",
     "@:1: error: a stage line must begin at the start of its line: the reader takes it "
     "for an unknown command: \" Blur(1,10);\""},
    {"Blur(1,10);", "",
     "@:1: error: an empty line among the stages: the reader takes it for a stage that repeats the "
     "previous image and reads on after the \";\" on line @+1"},
    {"DrwTxt(10,20,14,HI);", "DrwTxt(10,20,HI);",
     "@:8: error: DrwTxt takes 3 numbers and then its text: the reader "
     "takes the text from line @+2: \"DrwTxt(10,20,HI);\""},
    {"Blur(1,10);", "Blur(300,10);", "@:6: warning: Blur's \"blur\" is outside 0..255: the command gets 255: \"300\""},
    {"Mozaic(7);", "Mixer(1,2,128,128,9);", "@:19: warning: Mixer's \"type (0-5)\" is outside 0..5: \"9\""},
    {"tsize=64;", "tsize=300;",
     "@:7: warning: size 300 is not one of 32, 64, 128, 256, 512, 1024: the texture is "
     "built at 300 x 300: \"300\""},
    {"tsize=64;", "tsize=6x4;", "@:7: error: the size is not a number: the reader reads 6: \"6x4\""},
    {"0,0,0,0,0,0,0,0,0,0,0,0,3,2,0,0,mname=rock;", "0,0,0,0,0,0,0,0,0,0,0,0,3,2,0,mname=rock;",
     "@:1: error: material 1 has 15 numbers where 16 are read: the reader reads on to line @+1 for them and takes the "
     "name from line @+1: \"0,0,0,0,0,0,0,0,0,0,0,0,3,2,0,mname=rock;\""},
    {"0,0,0,0,0,0,0,0,0,0,0,0,3,2,0,0,mname=rock;", "0,0,0,0,0,0,0,0,0,0,0,0,3,340,0,0,mname=rock;",
     "@:27: error: material 1 stage 1 texture 340 is outside 0..249: the 8-bit field makes it slot 84: \"340\""},
    {"0,0,0,0,0,0,0,0,0,0,0,0,3,2,0,0,mname=rock;", "0,0,0,0,0,0,0,0,0,0,0,0,3,7,0,0,mname=rock;",
     "@:27: warning: material 1 stage 1 texture 7 has no program: \"7\""},
    {"0,0,0,0,0,0,0,0,0,0,0,0,3,2,0,0,mname=rock;", "0,0,0,0,0,0,0,0,0,0,0,0,3,2,0,0,17,mname=rock;",
     "@:33: error: material 1 has 17 numbers where 16 are read: the reader ignores the rest: "
     "\"0,0,0,0,0,0,0,0,0,0,0,0,3,2,0,0,17,mname=rock;\""},
    {"2,\n", "2,8,\n",
     "@:1: error: scene 0: the object count line holds 2 values where 1 is read: the reader takes the extra ones for "
     "the next line, and every line after it shifts: \"2,8,\""},
    {"0,\n0,\n", "1,5,5,5,5,5,\n0,\n",
     "@:1: error: scene 0 object 0: the modifier line of 1 modifier holds 6 values where 7 are read: the reader takes "
     "the missing ones from the lines after it, and every object's modifier line after it shifts: \"1,5,5,5,5,5,\""},
    {"0,\n0,\n", "0,\n0,7,\n",
     "@+1:1: error: scene 0 object 1: the modifier line of 0 modifiers holds 2 values where 1 is read: the reader "
     "takes the extra ones for the next object's modifier line, and every object's modifier line after it shifts: "
     "\"0,7,\""},
    {"clones\n0,0,0,0,0,0,0,0,\n", "clones\n0,0,0,0,0,0,0,\n",
     "@+1:1: error: scene 0 clone line (4 values for each of 2 objects) holds 7 values where 8 are read: the reader "
     "takes the missing ones from the lines after it, and every scene's clone line after it shifts: "
     "\"0,0,0,0,0,0,0,\""},
    {"camera_\n64,0,0,0,0,0,100,0,\n", "camera_\n64,0,0,0,0,0,100,\n",
     "@+1:1: error: the line of camera 0 holds 7 values where 8 are read: the reader takes the missing ones from the "
     "lines after it, and every camera line after it shifts: \"64,0,0,0,0,0,100,\""},
    {"DrwTxt(10,20,14,HI);", "DrwTxt(10,20,14,Hi #);",
     "@:18: warning: the font has no glyph for \"i#\" (it draws ! ? . , digits and capital letters): each is left "
     "as a gap: \"Hi #\""},
    {"1,1,\n", "1,1,1,\n",
     "@:1: error: scene 0 field line 3 (material) holds 3 values for 2 objects: the reader takes "
     "the extra ones for the next line's, and every field after it shifts: \"1,1,1,\""},
};

// The findings of one check, with the error text CheckPackBytes gives if it fails.
struct Checked {
    std::vector<CheckFinding> findings;
    std::string error;
};

Checked Check(const std::string& pack) {
    // A fresh temporary directory holds a zero-filled font file for the check to read. The pack
    // itself is passed as bytes, with a path in that directory only for naming.
    TempDirectory dir("msc-check");
    std::ofstream(dir.path / "micra.wbmp", std::ios::binary) << std::string(1285, '\0');
    Checked c;
    EXPECT_TRUE(
        CheckPackBytes((dir.path / "p.msc").string(), pack, (dir.path / "micra.wbmp").string(), c.findings, c.error))
        << c.error;
    return c;
}

TEST(MscCheck, TheFixturePackHasNoFindings) {
    const Checked c = Check(FixturePack());
    // Any finding on the untouched pack fails the test, printed as msc check formats it.
    for (const CheckFinding& f : c.findings) ADD_FAILURE() << FormatFinding("p.msc", f);
}

TEST(MscCheck, EachMalformedLineIsReportedWhereItStands) {
    const std::string pack = FixturePack();
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.to);
        // Searching for a line feed before from anchors the match at the start of a line, and the
        // edit begins one past that line feed.
        const size_t at = pack.find(std::string("\n") + c.from);
        ASSERT_NE(at, std::string::npos);
        std::string changed = pack;
        changed.replace(at + 1, std::strlen(c.from), c.to);
        const Checked checked = Check(changed);
        std::vector<std::string> lines;
        for (const CheckFinding& f : checked.findings) lines.push_back(FormatFinding("p.msc", f));
        // The line is counted in the unedited pack. The edit lies at or after that offset, so
        // earlier lines keep their numbers, and "@" resolves to the edited line.
        EXPECT_THAT(lines, testing::Contains("p.msc:" + Expand(c.expected, LineOf(pack, at + 1))));
    }
}

// An entry without its "end" runs on into the next one, and the entries then run
// short at the end of the pack: the cause is named where the next entry begins.
TEST(MscCheck, AMissingEndIsReportedWhereTheNextEntryBegins) {
    const std::string pack = FixturePack();
    const std::string closing = "DrwTxt(10,20,14,HI);\nend\n";
    const size_t at = pack.find(closing);
    ASSERT_NE(at, std::string::npos);
    std::string changed = pack;
    // Erasing the last 4 characters of closing removes "end\n", so the DrwTxt line runs straight
    // into the next entry's first line.
    changed.erase(at + closing.size() - 4, 4);
    const int nextEntry = LineOf(changed, at + closing.size() - 4);
    TempDirectory dir("msc-check");
    std::ofstream(dir.path / "micra.wbmp", std::ios::binary) << std::string(1285, '\0');
    std::vector<CheckFinding> findings;
    std::string error;
    // Here the pack no longer reads at all. CheckPackBytes returns false with one error that names
    // the first line of the next entry and the entry count that runs short at the end.
    EXPECT_FALSE(CheckPackBytes("p.msc", changed, (dir.path / "micra.wbmp").string(), findings, error));
    EXPECT_EQ(error, "p.msc: line " + std::to_string(nextEntry) +
                         ": texture data: texture slot 1: the entry has no \"end\" line before the next entry begins "
                         "here: the reader takes both for one entry (texture slot 249: the entry has no \"end\" "
                         "line (250 texture entries are needed))");
}

// Lines short of values or names all read on to the same place; the check
// remembers those searches from line to line, and each line must still name
// where its own reading lands.
TEST(MscCheck, ShortMaterialLinesEachNameWhereTheReaderTakesTheirValuesAndName) {
    std::string pack = FixturePack();
    const size_t marker = pack.find("section:materials_\n");
    ASSERT_NE(marker, std::string::npos);
    // first is the 1-based line of material 0, the line after the section marker.
    const int first = LineOf(pack, marker) + 1;  // the line of material 0
    // Materials 3 and 4 empty, 5 three numbers: all read on into the line of 6.
    // Material 8 empty reads on into 9, which is short itself and reads into 10.
    std::vector<std::string> lines;  // each with its line feed; the last one as it ends
    // Splits the pack into lines that keep their line feeds, so joining them rebuilds it. The min
    // turns npos into the last character, so a last line without a line feed is kept whole.
    for (size_t from = 0; from < pack.size();) {
        const size_t lf = std::min(pack.find('\n', from), pack.size() - 1);
        lines.push_back(pack.substr(from, lf + 1 - from));
        from = lf + 1;
    }
    // Material m's line sits at vector index first + m - 1, because first is 1-based.
    const auto line = [&](int m) -> std::string& { return lines[static_cast<size_t>(first + m - 1)]; };
    line(3) = line(4) = "\n";
    line(5) = "1,2,3,\n";
    line(8) = "\n";
    line(9) = "9,\n";
    std::string changed;
    for (const std::string& l : lines) changed += l;
    std::vector<std::string> found;
    for (const CheckFinding& f : Check(changed).findings) found.push_back(FormatFinding("p.msc", f));
    // at(m) is the 1-based line number of material m as a string.
    const auto at = [&](int m) { return std::to_string(first + m); };
    for (int m : {3, 4})
        EXPECT_THAT(found, testing::Contains("p.msc:" + at(m) + ":1: error: material " + std::to_string(m) +
                                             " has 0 numbers where 16 are read: the reader reads on to line " + at(6) +
                                             " for them and takes the name from line " + at(6)));
    EXPECT_THAT(found, testing::Contains("p.msc:" + at(5) + ":1: error: material 5 has 3 numbers where 16 are read: "
                                         "the reader reads on to line " + at(6) + " for them and takes the name from "
                                         "line " + at(6) + ": \"1,2,3,\""));
    // The missing name is reported at column 7 for material 5, just past "1,2,3,", and at column 1
    // for the empty lines of 3 and 4.
    for (int m : {3, 4, 5})
        EXPECT_THAT(found, testing::Contains("p.msc:" + at(m) + ":" + (m == 5 ? "7" : "1") + ": error: material " +
                                             std::to_string(m) +
                                             ": no \"mname=NAME;\" on the line: the reader takes the name from line " +
                                             at(6)));
    EXPECT_THAT(found, testing::Contains("p.msc:" + at(8) + ":1: error: material 8 has 0 numbers where 16 are read: "
                                         "the reader reads on to line " + at(10) + " for them and takes the name from "
                                         "line " + at(10)));
    EXPECT_THAT(found, testing::Contains("p.msc:" + at(9) + ":1: error: material 9 has 1 numbers where 16 are read: "
                                         "the reader reads on to line " + at(10) + " for them and takes the name from "
                                         "line " + at(10) + ": \"9,\""));
}

// Camera lines that repeat a line found in order are passed over; a line that
// differs, or repeats one that was not in order, is still reported where it stands.
TEST(MscCheck, RepeatedCameraLinesStillReportEachBadLine) {
    std::string pack = FixturePack();
    const size_t marker = pack.find("camera_\n");
    ASSERT_NE(marker, std::string::npos);
    const int first = LineOf(pack, marker) + 1;  // the line of camera 0
    std::vector<std::string> lines;
    for (size_t from = 0; from < pack.size();) {
        const size_t lf = std::min(pack.find('\n', from), pack.size() - 1);
        lines.push_back(pack.substr(from, lf + 1 - from));
        from = lf + 1;
    }
    const auto line = [&](int c) -> std::string& { return lines[static_cast<size_t>(first + c - 1)]; };
    // Cameras 1 to 199 repeat camera 0's line, so they repeat a line found in order and are passed
    // over.
    for (int c = 1; c < 200; ++c) line(c) = line(0);
    // Cameras 100 and 101 hold the same bad line. The second repeats one that was not in order, so
    // both must be reported, at column 6 where the "x" stands.
    line(100) = line(101) = "64,0,x,0,0,0,100,0,\n";
    // A short line among the repeats must still give its own finding at camera 150.
    line(150) = "64,0,0,0,0,0,100,\n";
    std::string changed;
    for (const std::string& l : lines) changed += l;
    std::vector<std::string> found;
    for (const CheckFinding& f : Check(changed).findings) found.push_back(FormatFinding("p.msc", f));
    for (int c : {100, 101})
        EXPECT_THAT(found, testing::Contains("p.msc:" + std::to_string(first + c) +
                                             ":6: error: not a number: the reader reads 0: \"x\""));
    EXPECT_THAT(found, testing::Contains("p.msc:" + std::to_string(first + 150) +
                                         ":1: error: the line of camera 150 holds 7 values where 8 are read: the reader "
                                         "takes the missing ones from the lines after it, and every camera line after "
                                         "it shifts: \"64,0,0,0,0,0,100,\""));
}

TEST(MscCheck, CrlfLineEndingsAreOneFindingAndTheRestIsCheckedAsLf) {
    std::string pack = FixturePack();
    const size_t track = pack.find("track_");
    std::string crlf;
    for (size_t i = 0; i < pack.size(); ++i)
        crlf += i < track && pack[i] == '\n' ? std::string("\r\n") : std::string(1, pack[i]);
    const size_t blur = crlf.find("Blur(1,10);");
    // 11 is the length of "Blur(1,10);", so exactly that stage text is swapped for one with three
    // numbers.
    crlf.replace(blur, 11, "Blur(1,10,3);");
    const Checked c = Check(crlf);
    // Exactly two findings are allowed: one for the CRLF endings and the Blur count error. So the
    // CR bytes raise no finding of their own on each line.
    ASSERT_EQ(c.findings.size(), 2u);
    EXPECT_EQ(FormatFinding("p.msc", c.findings[0]).substr(0, 52),
              "p.msc:1:22: error: the pack uses CRLF line endings (");
    EXPECT_NE(c.findings[1].message.find("Blur takes 2 numbers, the line has 3"), std::string::npos);
}

TEST(MscCheck, ExitCodeCountsErrorsAndWithStrictWarnings) {
    TempDirectory dir("msc-check-exit");
    std::ofstream(dir.path / "micra.wbmp", std::ios::binary) << std::string(1285, '\0');
    std::string pack = FixturePack();
    // warn.msc has only an out-of-range value, while error.msc also drops Blur's second number. 13
    // is the length of "Blur(300,10);" in the already edited text.
    pack.replace(pack.find("Blur(1,10);"), 11, "Blur(300,10);");
    std::ofstream(dir.path / "warn.msc", std::ios::binary) << pack;
    pack.replace(pack.find("Blur(300,10);"), 13, "Blur(300);");
    std::ofstream(dir.path / "error.msc", std::ios::binary) << pack;
    auto run = [&](const std::string& args) {
        // Runs the built msc binary from BIN_DIR through the shell with output discarded. The
        // lambda returns the exit code, or -1 when the run did not end by exiting.
        const std::string command = "'" + std::string(BIN_DIR) + "/msc' check " + args + " >/dev/null";
        const int status = std::system(command.c_str());
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    };
    EXPECT_EQ(run((dir.path / "warn.msc").string()), 0);
    // A warning alone exits 0; --strict makes it exit 1, and an error exits 1 either way.
    EXPECT_EQ(run("--strict " + (dir.path / "warn.msc").string()), 1);
    EXPECT_EQ(run((dir.path / "error.msc").string()), 1);
}

}  // namespace

// The check takes the layout the reader recorded instead of searching for each
// part again: for packs that read, it is the layout found in the text alone,
// with or without a timeline, with an entry that runs on into the next one, with
// texture entries and material lines shifted about.
TEST(MscCheck, TheLayoutTheReaderRecordsIsTheLayoutFoundInTheText) {
    const std::string pack = FixturePack();
    std::vector<std::string> packs = {pack};
    // Cut at "track_", the pack has no timeline block.
    std::string noTimeline = pack.substr(0, pack.find("track_"));
    packs.push_back(noTimeline);
    // An entry without its "end", and one entry more at the end, so that 250 are still read.
    std::string runOn = pack;
    const size_t closing = runOn.find("DrwTxt(10,20,14,HI);\nend\n");
    ASSERT_NE(closing, std::string::npos);
    // closing + 21 is just past "DrwTxt(10,20,14,HI);\n", so erasing 4 removes "end\n", the same
    // edit as the missing-end test.
    runOn.erase(closing + 21, 4);
    const size_t afterEntries = runOn.find("track_");
    const size_t last = runOn.rfind("1,texture generation log", afterEntries);
    // Copies the last entry, from its "1,texture generation log" line up to "track_", in front of
    // "track_". That way 250 entries are still read after two of them merge into one.
    runOn.insert(afterEntries, runOn.substr(last, afterEntries - last));
    packs.push_back(runOn);
    // 19 is the length of "section:materials_\n", so three empty lines go right after the marker.
    packs.push_back(pack.substr(0, pack.find("section:materials_\n") + 19) + "\n\n\n" +
                    pack.substr(pack.find("section:materials_\n") + 19));  // material lines shifted down
    std::string shortEntries = pack;
    // Each erase removes the 22 characters of "texture generation log", leaving length lines that
    // hold the count alone.
    for (size_t at; (at = shortEntries.find("texture generation log")) != std::string::npos;)
        shortEntries.erase(at, 22);  // length lines of the count alone
    packs.push_back(shortEntries);
    for (size_t i = 0; i < packs.size(); ++i) {
        SCOPED_TRACE(i);
        ToolPack tool;
        StartPackContent(*tool.engine, *tool.content);
        PackError error;
        // ReadPackText records the layout as it reads, and FindPackLayout finds it from the text
        // alone. Each field compared must agree.
        ASSERT_TRUE(ReadPackText(packs[i], *tool.content, error)) << error.message;
        const PackLayout& read = tool.content->layout;
        const PackLayout found = FindPackLayout(packs[i]);
        EXPECT_EQ(read.geometry, found.geometry);
        EXPECT_EQ(read.materials, found.materials);
        EXPECT_EQ(read.cameraMarker, found.cameraMarker);
        EXPECT_EQ(read.entries, found.entries);
        EXPECT_EQ(read.entryEnds, found.entryEnds);
        EXPECT_EQ(read.entryNexts, found.entryNexts);
        EXPECT_EQ(read.textEnd, found.textEnd);
        EXPECT_EQ(read.entries.size(), 250u);
        // Every entry's next marker is kNotFound except in the run-on pack, where the merged entry
        // has one, leaving 249.
        EXPECT_EQ(std::count(read.entryNexts.begin(), read.entryNexts.end(), kNotFound), i == 2 ? 249 : 250);
    }
    // With a timeline present, the text end stops before the end of the pack, at the timeline
    // block.
    EXPECT_LT(FindPackLayout(packs[0]).textEnd, packs[0].size());  // the timeline block's "track_"
}

// Findings sorted as keys and moved once: the order of a stable sort by line
// and column, findings at the same place in the order they were found.
TEST(MscCheck, FindingsSortedByPlaceKeepTheOrderOfAStableSort) {
    // Lists of (line, column) places: empty, one, ties at one place mixed with others, a reversed
    // run, and all equal. Each message records its finding's index, so the resulting order can be
    // checked.
    const std::vector<std::pair<int, int>> places[] = {
        {},
        {{3, 1}},
        {{5, 2}, {5, 2}, {1, 9}, {5, 1}, {0, 0}, {5, 2}, {2, 0}, {1, 9}, {0, 0}},
        {{9, 9}, {8, 8}, {7, 7}, {6, 6}, {5, 5}},
        {{1, 1}, {1, 1}, {1, 1}, {1, 1}},
    };
    for (const auto& list : places) {
        std::vector<CheckFinding> findings;
        for (size_t i = 0; i < list.size(); ++i)
            findings.push_back({list[i].first, list[i].second, Severity::Error, "finding " + std::to_string(i), ""});
        std::vector<CheckFinding> expected = findings;
        std::stable_sort(expected.begin(), expected.end(), [](const CheckFinding& a, const CheckFinding& b) {
            return a.line != b.line ? a.line < b.line : a.column < b.column;
        });
        // SortByPlace must give the same message order as std::stable_sort by line then column, so
        // findings at one place keep the order they were found in.
        SortByPlace(findings);
        ASSERT_EQ(findings.size(), expected.size());
        for (size_t i = 0; i < findings.size(); ++i) EXPECT_EQ(findings[i].message, expected[i].message);
    }
}

// The check's text is its findings as msc check prints them, a line each.
TEST(MscCheck, TheCheckTextIsEachFindingOnALine) {
    std::string pack = FixturePack();
    // An empty value and a missing ";" together must give at least three findings.
    pack.replace(pack.find("Blur(1,10);"), 11, "Blur(1,,10)");
    ToolPack tool;
    std::string error;
    // No font path is given. tool.text is then set to the pack before findings are asked for.
    ASSERT_TRUE(OpenPackBytesForTool("p.msc", pack, "", tool, error)) << error;
    tool.text = pack;
    std::string expected;
    for (const CheckFinding& f : PackFindings(tool)) expected += FormatFinding("p.msc", f) + "\n";
    EXPECT_GE(std::count(expected.begin(), expected.end(), '\n'), 3);
    // PackCheckText must equal the findings as msc check formats them, each ending in a line feed.
    EXPECT_EQ(PackCheckText("p.msc", tool), expected);
}

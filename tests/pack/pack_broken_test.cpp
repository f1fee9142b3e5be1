/*
 * Damaged pack text is fed to the loader, and each load must fail with one error naming the file
 * and the broken part, leaving the engine tables and load hooks untouched. Replace and
 * CutAfterEntries make each kind of damage from one good pack written by the fixture. Further
 * tests cover a missing file and the line number in the error. A final test reads randomly cut and
 * overwritten text through ReadPackText, requiring every failure to report a part and a line of at
 * least 1.
 */
#include <gtest/gtest.h>

#include "content/pack_reader.h"
#include "pack_fixture.h"

namespace {

// Changes the first match only. A missing search text is marked as a test failure, and the text
// comes back unchanged.
std::string Replace(std::string text, const std::string& from, const std::string& to) {
    const size_t at = text.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    if (at != std::string::npos) text.replace(at, from.size(), to);
    return text;
}

// The marker "section:texturedata_\n" is 21 characters and each entry ends with the 5-character
// "\nend\n". The result keeps the first `entries` texture entries and drops everything after them,
// timeline included.
std::string CutAfterEntries(const std::string& text, int entries) {
    size_t pos = text.find("section:texturedata_\n") + 21;
    for (int t = 0; t < entries; ++t) pos = text.find("\nend\n", pos) + 5;
    return text.substr(0, pos);
}

struct BrokenCase {
    const char* name;
    std::function<std::string(const std::string&)> breakIt;
    // A fragment that must appear in the error text; the pack's path must appear as well.
    const char* part;  // expected in the message
};

}  // namespace

// The good pack comes from an unchanged sample engine. The loading target is then changed, with
// two scenes and a different first letter in slot 0's name, so even a partial load would show up
// as a difference from `before`.
TEST(PackBroken, EachBrokenPackGivesOneClearErrorAndLeavesTheTablesAlone) {
    const std::string good = WriteOrDie(*SampleEngine());
    const BrokenCase cases[] = {
        {"no font line", [](const std::string& t) { return Replace(t, "fontname:", "fontnome:"); }, "font line"},
        {"font name with a path", [](const std::string& t) { return Replace(t, "[micra.wbmp]", "[../micra.wbmp]"); },
         "font line"},
        {"font name with a slash", [](const std::string& t) { return Replace(t, "[micra.wbmp]", "[/etc/passwd]"); },
         "font line"},
        {"font file missing", [](const std::string& t) { return Replace(t, "[micra.wbmp]", "[absent.fnt]"); },
         "absent.fnt"},
        {"no geometry marker", [](const std::string& t) { return Replace(t, "section:geometry", "section:geometrx"); },
         "geometry marker"},
        {"no materials marker", [](const std::string& t) { return Replace(t, "section:materials", "section:material"); },
         "materials marker"},
        {"no render settings marker",
         [](const std::string& t) { return Replace(t, "section:rendersettings", "section:renderset"); },
         "render settings marker"},
        {"no camera line", [](const std::string& t) { return Replace(t, "camera_", "camera-"); }, "camera_"},
        {"no texture marker", [](const std::string& t) { return Replace(t, "section:texturedata", "section:texture"); },
         "texture data marker"},
        {"249 texture entries", [](const std::string& t) { return CutAfterEntries(t, 249); }, "texture data"},
        {"entry without header",
         [](const std::string& t) { return Replace(t, "tname=target;", "tnome=target;"); }, "texture slot 7"},
        {"65 scenes", [](const std::string& t) { return Replace(t, "geometry_\n3,", "geometry_\n65,"); },
         "scene count 65"},
        {"no scenes", [](const std::string& t) { return Replace(t, "geometry_\n3,", "geometry_\n0,"); },
         "scene count 0"},
        {"256 objects", [](const std::string& t) { return Replace(t, "geometry_\n3,\n2,", "geometry_\n3,\n256,"); },
         "256 objects"},
        {"65 modifiers", [](const std::string& t) { return Replace(t, "\n2,0,-64,0,32,0,7,", "\n65,0,-64,0,32,0,7,"); },
         "65 modifiers"},
        {"texture size 2000", [](const std::string& t) { return Replace(t, "tsize=64;", "tsize=2000;"); }, "size 2000"},
        {"texture size 0", [](const std::string& t) { return Replace(t, "tsize=16;", "tsize=0;"); }, "size 0"},
        {"empty file", [](const std::string&) { return std::string(); }, "font line"},
    };
    PackDir dir("broken");
    auto engine = SampleEngine();
    engine->scenes.sceneCount = 2;
    engine->textures.slots[0].name[0] = 'X';
    const std::string before = WriteOrDie(*engine);
    for (const BrokenCase& c : cases) {
        const std::string path = dir.Write(c.breakIt(good));
        std::string error;
        LoadRecord record;
        // With a record passed, the hooks capture window placements and frames. Both must stay
        // empty, so failure must come before any progress window or frame.
        EXPECT_FALSE(LoadForTest(path, dir.Directory(), *engine, error, &record)) << c.name;
        EXPECT_NE(error.find(c.part), std::string::npos) << c.name << ": " << error;
        EXPECT_NE(error.find(path), std::string::npos) << c.name << ": " << error;
        EXPECT_EQ(WriteOrDie(*engine), before) << c.name;
        EXPECT_EQ(record.frames, 0) << c.name;
        EXPECT_TRUE(record.placements.empty()) << c.name;
    }
}

TEST(PackBroken, MissingPackFileIsNamed) {
    auto engine = FreshEngine();
    std::string error;
    EXPECT_FALSE(LoadForTest("/nonexistent/data.msc", "/nonexistent/", *engine, error));
    EXPECT_NE(error.find("/nonexistent/data.msc"), std::string::npos);
}

TEST(PackBroken, ErrorNamesTheLineWhereReadingStopped) {
    const std::string good = WriteOrDie(*SampleEngine());
    PackDir dir("line");
    auto engine = FreshEngine();
    std::string error;
    const std::string path = dir.Write(Replace(good, "geometry_\n3,\n2,", "geometry_\n3,\n256,"));
    EXPECT_FALSE(LoadForTest(path, dir.Directory(), *engine, error));
    EXPECT_EQ(error, path + ": line 4: geometry block: scene 0 has 256 objects (0 to 255 allowed)");
}

TEST(PackBroken, CutAndDamagedPacksNeverReadOutOfBounds) {
    const std::string good = WriteOrDie(*SampleEngine());
    auto engine = FreshEngine();
    auto content = std::make_unique<PackContent>();
    // The staging tables are started once and reused across all 300 reads. Only the problem list
    // is reset between them.
    StartPackContent(*engine, *content);
    RandomState random;
    // Combines two draws into one larger number, so cut points and positions can reach far into
    // the pack text.
    auto next = [&random] { return static_cast<size_t>(NextRandom(random)) * 32768 + NextRandom(random); };
    int failures = 0;
    for (int i = 0; i < 300; ++i) {
        // Odd passes cut the text at a random length and even passes keep it whole. Either way, up
        // to four characters are then overwritten with delimiters the format uses.
        std::string text = good.substr(0, i % 2 ? next() % good.size() : good.size());
        for (int k = 0; k < 4 && !text.empty(); ++k) text[next() % text.size()] = "9-,;\n[]_e"[next() % 9];
        PackError error;
        content->problems.clear();
        if (!ReadPackText(text, *content, error)) {
            ++failures;
            EXPECT_FALSE(error.part.empty());
            EXPECT_GE(error.line, 1);
        }
    }
    // At least one of the damaged texts must be refused, so the loop also exercises the failure
    // path.
    EXPECT_GT(failures, 0);
}

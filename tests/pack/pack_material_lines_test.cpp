// The material lines are read with remembered searches, and a line that starts
// reading where the line before did takes that material's values: the result
// must be the table the plain value-by-value reading gives, byte for byte.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>

#include "content/pack_sections.h"

namespace {

// Every material holds something, so that a name or value left alone shows.
std::unique_ptr<MaterialTable> Filled() {
    auto table = std::make_unique<MaterialTable>();  // zeroed, padding too: the tables are compared as bytes
    for (int k = 0; k < 256; ++k) {
        Material& m = table->materials[k];
        m.diffuse = {k / 7.0f, 1.5f, -2.0f, 0.25f};
        m.emissive = {3.0f, 4.0f, 5.0f, 6.0f};
        m.power = static_cast<float>(k);
        std::snprintf(m.materialName, sizeof m.materialName, "kept%d", k);
        m.stage2Texture = static_cast<uint8_t>(k);
        m.displacementDepth = -k;
    }
    table->currentMaterial = 9;
    return table;
}

std::string Repeat(const std::string& s, int n) {
    std::string r;
    for (int i = 0; i < n; ++i) r += s;
    return r;
}

const std::string kFull = "64,32,16,0,0,0,16,16,16,20,1,-8,3,1,10,2,mname=m;\n";
const std::string kCameras = "section:rendersettings_\ncamera_\n" + Repeat("64,0,0,0,0,300,-3200,0,\n", 30);

}  // namespace

TEST(PackMaterialLines, FastReadingGivesTheTableOfThePlainReading) {
    const struct {
        const char* name;
        std::string text;
    } cases[] = {
        {"every line full", Repeat(kFull, 255) + kCameras},
        {"one line, then empty lines reading the cameras", kFull + Repeat("\n", 254) + kCameras},
        {"empty lines, no name anywhere after", Repeat("\n", 255) + "1,2,3,4,5,6,7,8,9,10,11,12,13,14,15,16,17,\n"},
        {"empty lines and the file ends early", Repeat("\n", 40)},
        {"short lines", Repeat("1,2,3,\n", 100) + Repeat("\n", 155) + kCameras + "mname=late;"},
        {"names without values, values without names",
         Repeat("mname=a;\n5,5,5,5,5,5,5,5,5,5,5,5,5,5,5,5,\n", 128) + kCameras},
        {"names cut by the end", Repeat("\n", 254) + "1,2,3,4,5,6,7,8,9,10,11,12,13,14,15,16,mname=" +
                                     std::string(150, 'x')},
        {"white space before values", Repeat(" \t\n", 200) + Repeat("  7 ,x8,+9,-3,\n", 55) + kCameras},
        {"empty text", ""},
        {"lines of eight numbers: each material reads on into the next line",
         Repeat("0,0,0,0,0,0,0,0,\n", 255) + kCameras},
        {"the same numbers, then the last run ends without its comma",
         Repeat("0,0,0,0,0,0,0,0,\n", 250) + "0,0,0,0,0,0,0,0"},
        {"runs that begin alike and end in other digits",
         Repeat("1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,\n1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,12,mname=b;\n", 128) + kCameras},
        {"full lines, then lines of more numbers with names",
         Repeat(kFull, 100) + Repeat("1,2,3,4,5,6,7,8,9,10,11,12,13,14,15,16,17,18,mname=x;\n", 155) + kCameras},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto fast = Filled();
        const auto plain = Filled();
        const size_t fastEnd = ReadMaterialLines(c.text, 0, *fast);
        const size_t plainEnd = ReadMaterialLinesReference(c.text, 0, *plain);
        EXPECT_EQ(fastEnd, plainEnd);
        EXPECT_EQ(std::memcmp(fast.get(), plain.get(), sizeof(MaterialTable)), 0);
        for (int k = 0; k < 256; ++k) {
            const Material& a = fast->materials[k];
            const Material& b = plain->materials[k];
            ASSERT_STREQ(a.materialName, b.materialName) << "material " << k;
            ASSERT_EQ(a.diffuse.r, b.diffuse.r) << "material " << k;
            ASSERT_EQ(a.stage2Texture, b.stage2Texture) << "material " << k;
        }
    }
}

// A line that repeats the one before copies the name only when it found one;
// otherwise each keeps its own.
TEST(PackMaterialLines, RepeatedLinesWithoutANameKeepTheirOwn) {
    auto table = Filled();
    ReadMaterialLines(Repeat("\n", 255) + "1,2,3,4,5,6,7,8,9,10,11,12,13,14,15,16,", 0, *table);
    EXPECT_STREQ(table->materials[0].materialName, "kept0");
    EXPECT_STREQ(table->materials[200].materialName, "kept200");
    EXPECT_EQ(table->materials[200].stage2Texture, 16);
    EXPECT_EQ(table->materials[200].diffuse.r, 1.0f / 64.0f);
}

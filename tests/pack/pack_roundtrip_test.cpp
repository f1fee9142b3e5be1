/*
 * Checks that pack writing and loading agree with each other and with the fixed text layout. The
 * first test writes the sample engine with WriteOrDie, loads the bytes from a file in a PackDir
 * into a fresh engine, compares scenes, materials, cameras, textures and timeline, and then writes
 * the loaded engine again and expects the same bytes. The other two tests write small engines and
 * look for exact lines in the text. With Options(false, false), neither clone data nor a track
 * section appears.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "content/pack_reader.h"
#include "pack_fixture.h"

namespace {

// Position and size are compared per axis; the fields laid out from kind through linkMode are
// compared as one block of memory, so any field placed between them is compared too.
void ExpectSameObject(const SceneObject& a, const SceneObject& b) {
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(a.position[i], b.position[i]);
        EXPECT_EQ(a.size[i], b.size[i]);
    }
    EXPECT_EQ(0, std::memcmp(&a.kind, &b.kind, &a.linkMode - &a.kind + 1));
}

}  // namespace

TEST(PackRoundTrip, ReaderReadsBackWhatTheWriterWrites) {
    auto source = SampleEngine();
    const std::string bytes = WriteOrDie(*source);
    PackDir dir("roundtrip");
    auto loaded = FreshEngine();
    LoadRecord record;
    std::string error;
    // The load goes through the written file in dir's directory. The record reports facts of the
    // load such as the frame count, and error carries the reason when the load fails.
    ASSERT_TRUE(LoadForTest(dir.Write(bytes), dir.Directory(), *loaded, error, &record)) << error;

    const SceneTable& a = source->scenes;
    const SceneTable& b = loaded->scenes;
    EXPECT_EQ(b.sceneCount, 3);
    EXPECT_EQ(b.currentScene, 0);
    for (int s = 0; s < 3; ++s) {
        ASSERT_EQ(a.objectCount[s], b.objectCount[s]);
        for (int k = 0; k < a.objectCount[s]; ++k) {
            ExpectSameObject(a.Object(s, k), b.Object(s, k));
            const ModifierList& ma = a.Slot(s, k).modifiers;
            const ModifierList& mb = b.Slot(s, k).modifiers;
            ASSERT_EQ(ma.count, mb.count);
            for (int i = 0; i < ma.count; ++i) EXPECT_EQ(0, std::memcmp(&ma.entries[i], &mb.entries[i], sizeof(Modifier)));
            EXPECT_EQ(0, std::memcmp(&a.Slot(s, k).clone, &b.Slot(s, k).clone, sizeof(CloneSpec)));
        }
    }
    const Material& m = loaded->materials.materials[7];
    EXPECT_EQ(m.diffuse.g, 0.5f);
    EXPECT_EQ(m.specular.r, -1.0f);
    EXPECT_EQ(m.specular.b, 0.015625f);
    EXPECT_EQ(m.power, 20.0f);
    EXPECT_EQ(m.displacementDepth, -40);
    EXPECT_EQ(m.stage2Texture, 250);
    EXPECT_STREQ(m.materialName, "rock, wet");
    EXPECT_EQ(loaded->materials.currentMaterial, 0);
    EXPECT_EQ(loaded->cameras.slots[3].roll, 0.25);
    EXPECT_EQ(loaded->cameras.slots[3].zoom, 1.5);
    EXPECT_EQ(loaded->cameras.slots[3].eyeX, 40);
    EXPECT_EQ(loaded->cameras.currentCamera.eyeZ, 106);

    const Texture& t0 = loaded->textures.slots[0];
    EXPECT_STREQ(t0.name, "stone");
    EXPECT_EQ(t0.programLength, 4);
    EXPECT_EQ(t0.program[2].command, FindCommandByName("RenderScene"));
    EXPECT_STREQ(t0.program[3].text, "A,B");
    EXPECT_EQ(loaded->textures.slots[7].type, TextureRenderTarget);
    EXPECT_EQ(loaded->textures.slots[7].size, 64);
    EXPECT_EQ(loaded->textures.slots[9].programLength, 2);
    EXPECT_EQ(loaded->textures.slots[255].programLength, 1);
    // The timeline is compared as kTimelineBytes of raw memory, so every row must come back
    // unchanged.
    EXPECT_EQ(0, std::memcmp(loaded->timeline.rows.data(), source->timeline.rows.data(), kTimelineBytes));
    // Slot 0 and slot 9 were built: the last built one is current.
    EXPECT_EQ(loaded->textures.currentTexture, 9);
    EXPECT_EQ(record.frames, 3);
    EXPECT_EQ(t0.pixels.size(), 32u * 32 * 4);

    // Writing the loaded tables again gives the same bytes.
    EXPECT_EQ(WriteOrDie(*loaded), bytes);
}

TEST(PackRoundTrip, SplitEncodingsStandAsDocumented) {
    auto e = FreshEngine();
    e->scenes.sceneCount = 1;
    e->scenes.objectCount[0] = 2;
    e->scenes.Object(0, 0).position[0] = 32767;
    e->scenes.Object(0, 1).position[0] = -300;
    e->scenes.Object(0, 0).size[0] = -1;
    e->scenes.Object(0, 1).size[0] = -300;
    const std::string bytes = WriteOrDie(*e);
    // Lines after "n,": 7 and 8 are size x, 15 and 16 position x.
    size_t pos = bytes.find("2,\n") + 3;
    std::vector<std::string> lines;
    for (int i = 0; i < 21; ++i) {
        const size_t lf = bytes.find('\n', pos);
        lines.push_back(bytes.substr(pos, lf - pos));
        pos = lf + 1;
    }
    // A size is written as two values where high * 256 + low gives it back. For -1 that is 0 * 256
    // - 1; for -300 it is -1 * 256 - 44.
    EXPECT_EQ(lines[6], "0,-1,");
    EXPECT_EQ(lines[7], "-1,-44,");
    EXPECT_EQ(lines[14], "255,126,");
    EXPECT_EQ(lines[15], "255,212,");
}

TEST(PackRoundTrip, MaterialAndCameraLinesHaveTheirLayout) {
    auto e = FreshEngine();
    Material& m = e->materials.materials[0];
    m.diffuse = {1, 1, 1, 0};
    m.ambient = {0.25f, 0.25f, 0.25f, 0};
    m.power = 20;
    m.stage1Blend = 3;
    m.stage1Texture = 5;
    SetName(m.materialName, sizeof m.materialName, "rock");
    e->cameras.slots[0] = CameraSlot{1, 2, 3, 4, 5, 6, -0.5, 0.75};
    const std::string bytes = WriteOrDie(*e, Options(false, false));
    // Colour parts are written times 64 (1 gives 64, 0.25 gives 16), followed by power and the
    // stage fields, with the name last.
    EXPECT_NE(bytes.find("section:materials_\n64,64,64,0,0,0,16,16,16,20,0,0,3,5,0,0,mname=rock;\n"), std::string::npos);
    // The camera line starts with zoom times 64 (0.75 gives 48), then the three pivot and three
    // eye values, and ends with roll times 100 (-0.5 gives -50).
    EXPECT_NE(bytes.find("camera_\n48,1,2,3,4,5,6,-50,\n"), std::string::npos);
    EXPECT_EQ(bytes.find("clones"), std::string::npos);
    EXPECT_EQ(bytes.find("track_"), std::string::npos);
}

// Staging holds only what a pack declares; the commit must leave the engine
// exactly as the simple form would: a copy of the whole table with the
// declared objects, their modifier entries and clone records written over it.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>

#include "content/pack_reader.h"
#include "pack_fixture.h"

namespace {

// Compares field by field rather than as bytes, so padding never counts. Every modifier entry up
// to kModifierSlots is compared, including entries past count, so a commit that clears or writes
// unused entries shows as a difference.
bool SameSlot(const ObjectSlot& a, const ObjectSlot& b) {
    const SceneObject& x = a.object;
    const SceneObject& y = b.object;
    for (int i = 0; i < 3; ++i)
        if (x.position[i] != y.position[i] || x.size[i] != y.size[i]) return false;
    if (x.kind != y.kind || x.columns != y.columns || x.rows != y.rows || x.repeatU != y.repeatU ||
        x.repeatV != y.repeatV || x.material != y.material || x.texture != y.texture || x.blend != y.blend ||
        x.normalMode != y.normalMode || x.controlObject != y.controlObject || x.linkMode != y.linkMode)
        return false;
    if (a.modifiers.count != b.modifiers.count) return false;
    for (int i = 0; i < kModifierSlots; ++i) {
        const Modifier& m = a.modifiers.entries[i];
        const Modifier& n = b.modifiers.entries[i];
        if (m.x != n.x || m.y != n.y || m.z != n.z || m.p1 != n.p1 || m.p2 != n.p2 || m.type != n.type) return false;
    }
    return a.clone.type == b.clone.type && a.clone.count == b.clone.count && a.clone.c1 == b.clone.c1 &&
           a.clone.c2 == b.clone.c2;
}

// Every slot of every scene holds something, with modifier entries past the count.
void Fill(SceneTable& s) {
    // Scene count 9 differs from the sample's, and objectCount follows scene * 3 % 7 (scene 3
    // gives 9 % 7 = 2). A count the commit fails to replace therefore stays visible.
    s.sceneCount = 9;
    for (int scene = 0; scene < kSceneCount; ++scene) {
        s.objectCount[scene] = static_cast<uint8_t>(scene * 3 % 7);
        for (int k = 0; k < kObjectSlots; ++k) {
            ObjectSlot& slot = s.Slot(scene, k);
            slot.object.kind = static_cast<uint8_t>((scene + k) % 29);
            slot.object.position[1] = static_cast<int16_t>(scene * 100 - k);
            slot.modifiers.count = static_cast<uint8_t>(k % 3);
            for (int i = 0; i < 5; ++i) slot.modifiers.entries[i] = Modifier{int16_t(i), int16_t(k), 0, 1, 2, uint8_t(i + 1)};
            // The clone fields vary with k and scene, so a clone record that is copied can be told
            // from one left as filled.
            slot.clone = CloneSpec{uint8_t(k % 4), uint8_t(scene % 5), int16_t(k), -7};
        }
    }
}

}  // namespace

TEST(PackStaging, CommitEqualsTheWholeTableCopyWithTheDeclaredSlotsWritten) {
    const auto source = SampleEngine();
    for (const bool clones : {true, false}) {
        SCOPED_TRACE(clones ? "with clone data" : "without clone data");
        // The text is written once with clone data and once without, and the expected table is
        // built to match each.
        const std::string text = WriteOrDie(*source, Options(clones));
        auto engine = FreshEngine();
        Fill(engine->scenes);

        // The simple form: a copy of everything, then each declared object.
        SceneTable expected;
        // The expected table starts as a copy of the filled engine table, so slots the pack does
        // not declare keep the values Fill gave them.
        CopySceneTable(engine->scenes, expected);
        const SceneTable& from = source->scenes;
        expected.sceneCount = from.sceneCount;
        for (int s = 0; s < from.sceneCount; ++s) {
            expected.objectCount[s] = from.objectCount[s];
            for (int k = 0; k < from.objectCount[s]; ++k) {
                ObjectSlot& slot = expected.Slot(s, k);
                slot.object = from.Object(s, k);
                slot.modifiers.count = from.Slot(s, k).modifiers.count;
                // Only entries below the declared count are copied. Entries past it keep Fill's
                // values, so the commit must leave them untouched as well.
                for (int i = 0; i < slot.modifiers.count; ++i) slot.modifiers.entries[i] = from.Slot(s, k).modifiers.entries[i];
                // Without clone data in the text, each declared slot keeps the clone record the
                // engine already held.
                if (clones) slot.clone = from.Slot(s, k).clone;
            }
        }

        auto content = std::make_unique<PackContent>();
        // The staging is started from the engine before the text is read into it.
        StartPackContent(*engine, *content);
        PackError error;
        ASSERT_TRUE(ReadPackText(text, *content, error)) << error.message;
        // Only the declared objects are staged.
        EXPECT_EQ(content->scenes.staged.size(), 3u);
        // The commit takes the engine's font texture as a separate argument alongside the engine
        // itself.
        CommitPack(*content, engine->textures.font, *engine);

        EXPECT_EQ(engine->scenes.sceneCount, expected.sceneCount);
        EXPECT_EQ(engine->scenes.objectCount, expected.objectCount);
        EXPECT_EQ(engine->scenes.currentScene, 0);
        // Differing slots are counted across every scene, so one failure reports a count instead
        // of thousands of messages.
        int different = 0;
        for (int i = 0; i < kSceneCount * kObjectSlots; ++i)
            different += !SameSlot(engine->scenes.slots[i], expected.slots[i]);
        EXPECT_EQ(different, 0);
    }
}

TEST(PackStaging, ReadingAgainIntoTheSameStagingForgetsTheEarlierRead) {
    auto engine = FreshEngine();
    auto big = SampleEngine();
    auto small = FreshEngine();
    // The second pack declares only one object, in scene 0, against the sample's larger tables.
    small->scenes.objectCount[0] = 1;
    auto content = std::make_unique<PackContent>();
    StartPackContent(*engine, *content);
    PackError error;
    ASSERT_TRUE(ReadPackText(WriteOrDie(*big), *content, error));
    ASSERT_TRUE(ReadPackText(WriteOrDie(*small), *content, error));
    // The scene count and staged objects are those of the second read alone, with nothing kept
    // from the first.
    EXPECT_EQ(content->scenes.sceneCount, 1);
    EXPECT_EQ(content->scenes.staged.size(), 1u);
    // Scene 2 was declared by the first read only: it reads the engine's again.
    EXPECT_EQ(content->scenes.objectCount[2], engine->scenes.objectCount[2]);
    EXPECT_EQ(content->scenes.Object(2, 0).kind, engine->scenes.Object(2, 0).kind);
    // Texture slot 0 carries the program length of the second pack, not the longer program the
    // first read staged.
    EXPECT_EQ(content->textures->slots[0].programLength, 1);
}

// Each entry is read into a scratch slot kept from read to read: a pack read
// after another with longer programs and other names stages what it stages
// when it is read first.
TEST(PackStaging, TexturesReadAfterAnotherPackAreWhatAFirstReadStages) {
    // Slots 0 to 4 of the first pack get long names, render-target type and six stages each, so
    // anything left behind in the scratch slot would show in the second read.
    const auto big = SampleEngine();
    for (int t = 0; t < 5; ++t) {
        Texture& slot = big->textures.slots[t];
        slot.size = 64;
        slot.type = TextureRenderTarget;
        SetName(slot.name, sizeof slot.name, "a long name of the first pack " + std::to_string(t));
        slot.programLength = 1;
        for (int k = 0; k < 6; ++k) AddStage(slot, "DrwTxt", {1, 2, 3}, "FIRST PACK TEXT");
    }
    auto small = FreshEngine();
    small->textures.slots[1].size = 32;
    small->textures.slots[1].programLength = 1;
    AddStage(small->textures.slots[1], "Blur", {1, 2});
    const std::string second = WriteOrDie(*small);
    auto fresh = std::make_unique<PackContent>();
    auto reused = std::make_unique<PackContent>();
    // Both stagings start from the same engine. fresh reads only the second pack, while reused
    // reads the big pack first and then the second.
    StartPackContent(*small, *fresh);
    StartPackContent(*small, *reused);
    PackError error;
    ASSERT_TRUE(ReadPackText(second, *fresh, error)) << error.message;
    ASSERT_TRUE(ReadPackText(WriteOrDie(*big), *reused, error)) << error.message;
    ASSERT_TRUE(ReadPackText(second, *reused, error)) << error.message;
    for (int t = 0; t < kPackTextures; ++t) {
        SCOPED_TRACE(t);
        const StagedTexture& a = fresh->textures->slots[t];
        const StagedTexture& b = reused->textures->slots[t];
        EXPECT_EQ(a.type, b.type);
        EXPECT_EQ(a.size, b.size);
        // The whole name buffer is compared, bytes after the terminator included, so a shorter
        // name must not keep the tail of a longer earlier one.
        EXPECT_EQ(0, std::memcmp(a.name, b.name, sizeof a.name));
        ASSERT_EQ(a.programLength, b.programLength);
        ASSERT_EQ(a.program.size(), b.program.size());
        if (!a.program.empty()) {
            // Programs are compared as raw memory over their full length, so every stage field,
            // including its text, must match.
            EXPECT_EQ(0, std::memcmp(a.program.data(), b.program.data(), a.program.size() * sizeof a.program[0]));
        }
    }
    // Slot 1 starts with program length 1 and gains one stage from AddStage, giving 2.
    EXPECT_EQ(reused->textures->slots[1].programLength, 2);
}

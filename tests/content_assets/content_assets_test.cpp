// The default content as the build writes it into bin/: the font file, the
// embedded images, the pack and the places in it the player relies on.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <fstream>
#include <iterator>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "assets/content/default_content.h"
#include "assets/content/images.h"
#include "assets/content/layout.h"
#include "content/pack_loader.h"
#include "content/pack_writer.h"
#include "render/engine_state.h"
#include "platform/window/player_cursors.h"
#include "resources/embedded_images.h"
#include "texture/catalogue.h"
#include "texture/interpreter.h"

namespace {

const std::string kBin = std::string(BIN_DIR) + "/";

std::vector<uint8_t> ReadAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The pack read and committed into a fresh engine, with the embedded images.
struct LoadedPack {
    EngineState engine;
    PackContent content;
    std::string error;
    bool ok = false;
    LoadedPack() {
        InitTextureSlots(engine.textures);
        FontBuffer font;
        ok = ReadPack(kBin + "data.msc", kBin, engine, content, font, error);
        if (!ok) return;
        CommitPack(content, font, engine);
        RegisterEmbeddedImages(engine.textures.images);
        engine.textures.work.images = &engine.textures.images;
        engine.textures.work.random = &engine.random;
    }
};

LoadedPack& Pack() {
    static LoadedPack pack;
    return pack;
}

bool HasStage(const Texture& t, const char* command) {
    const int row = FindCommandByName(command);
    for (int i = 1; i < t.programLength; ++i)
        if (t.program[i].command == row) return true;
    return false;
}

int GlyphInk(const std::vector<uint8_t>& font, int glyph, int row) {
    return (font[5 + 32 * glyph + 2 * row] << 8) | font[5 + 32 * glyph + 2 * row + 1];
}

}  // namespace

TEST(ContentFont, LayoutAndGlyphs) {
    const std::vector<uint8_t> font = ReadAll(kBin + "micra.wbmp");
    ASSERT_EQ(font.size(), 1285u);
    EXPECT_EQ(std::vector<uint8_t>(font.begin(), font.begin() + 5), (std::vector<uint8_t>{0, 0, 0x10, 0x85, 0}));
    EXPECT_EQ(font, MakeFontFile());
    for (int g = 0; g < 40; ++g) {
        int ink = 0;
        for (int r = 0; r < 16; ++r) ink += GlyphInk(font, g, r) != 0;
        EXPECT_GT(ink, 0) << "glyph " << g;
    }
    // "I" (glyph 22): its stem runs down the middle columns on every inner row.
    for (int r = 4; r < 12; ++r) EXPECT_TRUE(GlyphInk(font, 22, r) & 0x0180) << "row " << r;
    // "." (glyph 2): ink only in the bottom rows.
    for (int r = 0; r < 10; ++r) EXPECT_EQ(GlyphInk(font, 2, r), 0) << "row " << r;
    // "-" and the like have no glyph; "A" and "V" differ.
    EXPECT_NE(GlyphInk(font, 14, 2), GlyphInk(font, 35, 2));
}

TEST(ContentFiles, RecentFilesAndScheme) {
    const std::vector<uint8_t> recent = ReadAll(kBin + "rf.tmp");
    ASSERT_EQ(recent.size(), 401u);
    EXPECT_STREQ(reinterpret_cast<const char*>(recent.data()), "data.msc");
    EXPECT_EQ(recent[400], '1');
    EXPECT_EQ(ReadAll(kBin + "winpos1.mwp").size(), 224u);
}

TEST(ContentImages, SizesNamesAndTgaLayout) {
    ImageRegistry registry;
    RegisterEmbeddedImages(registry);
    ASSERT_EQ(registry.images.size(), 14u);
    for (int t = 0; t < 12; ++t) {
        const auto it = registry.images.find(NotesImageName(t));
        ASSERT_NE(it, registry.images.end()) << t;
        EXPECT_EQ(it->second.width, 512);
        EXPECT_EQ(it->second.height, 512);
        EXPECT_EQ(it->second.bgra.size(), 512u * 512 * 4);
    }
    EXPECT_EQ(registry.images.at(kTransportImageName).width, 256);
    EXPECT_EQ(registry.images.at(kTransportImageName).height, 256);
    EXPECT_EQ(registry.images.at(kStripImageName).width, 164);
    EXPECT_EQ(registry.images.at(kStripImageName).height, 16);
    // White, content in alpha, bottom row first.
    const Image notes = MakeNotesImage(0);
    const std::vector<uint8_t> tga = EncodeTga(notes);
    ASSERT_EQ(tga.size(), 18u + 512 * 512 * 4 + 26);
    EXPECT_EQ(tga[2], 2);
    EXPECT_EQ(tga[16], 32);
    EXPECT_EQ(tga[17], 8);
    EXPECT_EQ(0, std::memcmp(tga.data() + 18, notes.bgra.data() + 511 * 512 * 4, 512 * 4));
    EXPECT_EQ(registry.images.at(NotesImageName(0)).bgra,
              std::vector<uint8_t>(tga.begin() + 18, tga.end() - 26));
    int inked = 0;
    for (size_t i = 0; i < notes.bgra.size(); i += 4) {
        EXPECT_EQ(notes.bgra[i], 255);
        inked += notes.bgra[i + 3] > 0;
    }
    EXPECT_GT(inked, 5000);
}

TEST(ContentPack, ReadsBackCleanly) {
    LoadedPack& pack = Pack();
    ASSERT_TRUE(pack.ok) << pack.error;
    for (const PackProblem& p : pack.content.problems) ADD_FAILURE() << "line " << p.line << ": " << p.message;
    EXPECT_EQ(pack.content.fontName, "micra.wbmp");
    EXPECT_TRUE(pack.content.hasClones);
    for (int scene : kTrackScenes) EXPECT_GT(pack.engine.scenes.objectCount[scene], 2) << "scene " << scene;
}

TEST(ContentPack, LoadTgaSlotsMatchTheEmbeddedImages) {
    LoadedPack& pack = Pack();
    ASSERT_TRUE(pack.ok) << pack.error;
    std::set<std::string> imported;
    for (int t = 0; t < 250; ++t) {
        const Texture& slot = pack.engine.textures.slots[t];
        if (!HasStage(slot, "LoadTGA")) continue;
        EXPECT_TRUE(pack.engine.textures.images.images.count(slot.name)) << "slot " << t << " " << slot.name;
        imported.insert(slot.name);
    }
    EXPECT_EQ(imported.size(), pack.engine.textures.images.images.size());
    for (int t = 0; t < 12; ++t) {
        const Texture& slot = pack.engine.textures.slots[kNotesTextureBase + t];
        EXPECT_EQ(std::string(slot.name), NotesImageName(t));
        EXPECT_EQ(slot.size, 512);
    }
}

TEST(ContentPack, EveryTextureBuilds) {
    LoadedPack& pack = Pack();
    ASSERT_TRUE(pack.ok) << pack.error;
    TextureState& textures = pack.engine.textures;
    int built = 0;
    for (int t = 0; t < 250; ++t) {
        if (textures.slots[t].programLength < 2) continue;
        std::string error;
        ASSERT_TRUE(BuildTextureSlot(textures, t, error)) << "slot " << t << ": " << error;
        ++built;
        if (HasStage(textures.slots[t], "RenderScene")) continue;  // needs a renderer
        const std::vector<uint8_t>& pixels = textures.slots[t].pixels;
        ASSERT_EQ(pixels.size(), static_cast<size_t>(textures.slots[t].size) * textures.slots[t].size * 4);
        bool varied = false;
        for (size_t i = 4; i < pixels.size() && !varied; ++i) varied = pixels[i] != pixels[i % 4];
        EXPECT_TRUE(varied) << "slot " << t << " (" << textures.slots[t].name << ") is one flat colour";
    }
    EXPECT_GT(built, 60);
}

// A copy goes only into a render target (into any other slot it is lost), and
// the glow target, which several scenes share, is read only after the scene
// reading it has copied its own picture into it.
TEST(ContentScenes, CopiesGoToRenderTargetsAndTheGlowIsCopiedBeforeItIsRead) {
    LoadedPack& pack = Pack();
    ASSERT_TRUE(pack.ok) << pack.error;
    const SceneTable& scenes = pack.engine.scenes;
    EXPECT_EQ(pack.engine.textures.slots[tex::kGlow].type, 1);
    int glowing = 0;
    for (int s = 0; s < scenes.sceneCount; ++s) {
        bool copied = false;
        for (int k = 0; k < scenes.objectCount[s]; ++k) {
            const SceneObject& o = scenes.Object(s, k);
            if (o.kind == CopyToTexture) {
                EXPECT_EQ(pack.engine.textures.slots[o.texture].type, 1) << "scene " << s << " object " << k;
                copied = copied || o.texture == tex::kGlow;
            } else if (o.texture == tex::kGlow && o.kind != Sun && o.kind != Lamp && o.kind != Fog) {
                EXPECT_TRUE(copied) << "scene " << s << " object " << k << " reads the glow before copying it";
                // The copy is drawn in the blended pass, so a reader must be blended too.
                EXPECT_NE(o.blend, 0) << "scene " << s << " object " << k;
                glowing += copied;
            }
        }
    }
    EXPECT_GE(glowing, 8);  // the four redone scenes and the signal scene, two layers each
}

// The titles stand in the rows the click reads: row = ((v + 69) * 12) / 138.
TEST(ContentPlaylist, TitleRowsMatchClickRows) {
    LoadedPack& pack = Pack();
    ASSERT_TRUE(pack.ok) << pack.error;
    const SceneTable& scenes = pack.engine.scenes;
    ASSERT_GT(scenes.objectCount[kPlaylistScene], kPlaylistBarObject);
    EXPECT_EQ(scenes.Object(kPlaylistScene, kPlaylistBarObject).kind, Postprocessor);
    const SceneObject* titles = nullptr;
    for (int k = 0; k < scenes.objectCount[kPlaylistScene]; ++k)
        if (scenes.Object(kPlaylistScene, k).kind == Postprocessor &&
            scenes.Object(kPlaylistScene, k).texture == tex::kTitles)
            titles = &scenes.Object(kPlaylistScene, k);
    ASSERT_NE(titles, nullptr);
    ASSERT_EQ(scenes.Slot(kPlaylistScene, int(titles - &scenes.Object(kPlaylistScene, 0))).modifiers.count, 0);
    // A postprocessor spans position +- size in the hover update's units.
    const int top = titles->position[1] - titles->size[1], bottom = titles->position[1] + titles->size[1];
    const int left = titles->position[0] - titles->size[0], right = titles->position[0] + titles->size[0];
    EXPECT_EQ(top, -69);
    EXPECT_EQ(bottom, 69);
    TextureState& textures = pack.engine.textures;
    std::string error;
    ASSERT_TRUE(BuildTextureSlot(textures, tex::kTitles, error)) << error;
    const int n = textures.slots[tex::kTitles].size;
    const std::vector<uint8_t>& pixels = textures.slots[tex::kTitles].pixels;
    int rightmostInk = 0;
    std::vector<int> rowsSeen;
    for (int y = 0; y < n; ++y) {
        bool ink = false;
        for (int x = 0; x < n; ++x)
            if (pixels[(y * n + x) * 4 + 2] > 128) {
                ink = true;
                rightmostInk = std::max(rightmostInk, x);
            }
        if (!ink) continue;
        // Every inked texel row lies wholly inside one click row.
        const double v0 = top + (bottom - top) * double(y) / n, v1 = top + (bottom - top) * double(y + 1) / n;
        const int row0 = ((int(std::floor(v0)) + 69) * 12) / 138, row1 = ((int(std::ceil(v1)) - 1 + 69) * 12) / 138;
        EXPECT_EQ(row0, row1) << "texel row " << y;
        EXPECT_EQ(row0, y * 12 / n) << "texel row " << y;
        if (rowsSeen.empty() || rowsSeen.back() != row0) rowsSeen.push_back(row0);
    }
    EXPECT_EQ(rowsSeen, (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}));
    // Clicks count only left of window x 200: for a 500-pixel window that is hover x -51.
    const double inkRight = left + (right - left) * double(rightmostInk + 1) / n;
    EXPECT_LT(inkRight, -51);
    EXPECT_GE(left, -256);
}

TEST(ContentPlayer, PlacesThePlayerReliesOn) {
    LoadedPack& pack = Pack();
    ASSERT_TRUE(pack.ok) << pack.error;
    const SceneTable& scenes = pack.engine.scenes;
    ASSERT_GE(scenes.objectCount[kPlayerScene], 6);
    EXPECT_EQ(scenes.Object(kPlayerScene, 0).kind, SceneRender);
    bool drawsItself = false;
    for (int k = 1; k < scenes.objectCount[kPlayerScene]; ++k)
        drawsItself |= scenes.Object(kPlayerScene, k).kind == SceneRender &&
                       scenes.Object(kPlayerScene, k).position[0] == kPlayerScene;
    EXPECT_TRUE(drawsItself);
    EXPECT_EQ(scenes.Object(kPlayerScene, 3).texture, kNotesTextureBase);
    EXPECT_EQ(scenes.Object(kPlayerScene, 5).texture, kNotesTextureBase);
    EXPECT_EQ(scenes.Object(kPlayerScene, 4).kind, Postprocessor);
    // The buttons' picture spans the four zones (rx -195..-100, ry 156..177).
    const SceneObject& buttons = scenes.Object(kPlayerScene, 6);
    EXPECT_EQ(buttons.texture, tex::kTransport);
    EXPECT_LE(buttons.position[0] - buttons.size[0], -195);
    EXPECT_GE(buttons.position[0] + buttons.size[0], -100);
    EXPECT_LE(buttons.position[1] - buttons.size[1], 156);
    EXPECT_GE(buttons.position[1] + buttons.size[1], 177);
    EXPECT_GT(scenes.objectCount[0], 3);
}

TEST(ContentCursors, FiveCursorsInLoadOrder) {
    // Without a video subsystem the cursors cannot be made; the ids still stand in order.
    PlayerCursors cursors = CreatePlayerCursors();
    const int ids[5] = {129, 152, 131, 151, 136};
    for (int i = 0; i < 5; ++i) EXPECT_EQ(cursors[i].id, ids[i]);
    FreePlayerCursors(cursors);
}

// A disk's content is ours with its own words: built twice it is the same bytes,
// ours built as a disk is the shipped pack, and a disk of three shows three titles.
TEST(DiskContent, OursAsADiskIsTheShippedPackAndADiskHasItsTitles) {
    auto packOf = [](const DiskText& disk) {
        auto engine = std::make_unique<EngineState>();
        BuildDiskContent(*engine, disk);
        std::string pack, error;
        EXPECT_TRUE(WritePack(*engine, PackWriteOptions{}, pack, error)) << error;
        return std::make_pair(std::move(engine), pack);
    };
    const std::string shipped(reinterpret_cast<const char*>(ReadAll(kBin + "data.msc").data()),
                              ReadAll(kBin + "data.msc").size());
    EXPECT_EQ(packOf(OurDiskText()).second, shipped);
    EXPECT_EQ(packOf(OurDiskText()).second, shipped);  // again: the slots claimed before are free

    const DiskText three{{"FIRST LIGHT", "MOTH AND LAMP", "THIRD RAIL"}, {16, 5, 1}, {{"A LINE"}, {}, {"X", "Y"}}};
    const auto [engine, pack] = packOf(three);
    EXPECT_NE(pack, shipped);
    const Texture& titles = engine->textures.slots[tex::kTitles];
    std::vector<std::string> drawn;
    for (int i = 1; i < titles.programLength; ++i)
        if (titles.program[i].command == FindCommandByName("DrwTxt")) drawn.emplace_back(titles.program[i].text);
    EXPECT_EQ(drawn, three.titles);
    EXPECT_EQ(engine->scenes.Object(kPlayerScene, 0).position[0], 16);
    for (int t = 0; t < 12; ++t)
        EXPECT_EQ(MakeNotesImage(t).bgra, MakeNotesImage(t, OurDiskText().titles[t], OurDiskText().words[t]).bgra);
    EXPECT_NE(MakeNotesImage(0, "FIRST LIGHT", {"A LINE"}).bgra, MakeNotesImage(0).bgra);
}

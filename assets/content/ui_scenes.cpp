// The playlist (scene 21) and the player (scene 25).
#include <string>

#include "assets/content/content_builder.h"
#include "assets/content/default_content.h"
#include "assets/content/images.h"
#include "assets/content/layout.h"
#include "assets/content/objects.h"

using namespace modt;

namespace {

// Pen row of title i in the titles texture (N = 256): after the vertical flip
// the glyph's rows 239 - y .. 254 - y sit in the middle of row i's 256/12 texels.
int TitlePenY(int i) { return static_cast<int>(235.8 - 21.333 * i + 0.5); }

void PlaylistTextures(EngineState& engine, const DiskText& disk) {
    std::vector<std::string> titles;
    for (int i = 0; i < static_cast<int>(disk.titles.size()); ++i)
        titles.push_back("DrwTxt(4," + std::to_string(TitlePenY(i)) + ",15," + disk.titles[i] + ");");
    titles.push_back("Roll(255,127,2);");  // upright: DrwTxt lays glyphs bottom row first
    titles.push_back("Blur(2,0);");
    titles.push_back("Mixer(13,14,255,200,0);");
    SetTexture(engine, tex::kTitles, 256, "titles", titles);
    SetTexture(engine, tex::kPanel, 128, "panel",
               {"Box(128,128,204,226,170,170,170);", "Blur(6,0);", "MotionBlur(8,0);"});
    SetTexture(engine, tex::kFrame, 64, "frame",
               {"Box(128,128,250,250,255,255,255);", "Box(128,128,238,238,0,0,0);", "Blur(1,0);"});
    SetTexture(engine, tex::kBar, 64, "bar",
               {"Box(128,128,236,120,90,120,200);", "Box(128,128,200,50,160,190,255);", "Blur(2,0);",
                "MotionBlur(3,0);"});
    SetTexture(engine, tex::kHeading, 128, "heading",
               {"DrwTxt(2,70,11,TESSARAVINE);", "Roll(255,127,2);", "Blur(1,0);", "Mixer(2,3,255,255,4);"});
    SetTexture(engine, tex::kPlaylistSky, 256, "playlistsky",
               {"LGradient(8,10,40,70,20,90);", "Clouds(40,7,64);", "ScaleColor(60,70,150);",
                "Mixer(1,3,255,180,0);", "AddStars(255,200);", "Blur(1,0);"});
    SetTexture(engine, tex::kPlaylistGlow, 64, "glow", {"AddParticle(128,128,255,255,255,128,45);"});
}

}  // namespace

void BuildPlaylistScene(EngineState& engine, const DiskText& disk) {
    SetMaterial(engine, mat::kWhite, "uiwhite", {.ambient = {1, 1, 1}});
    SetMaterial(engine, mat::kShade, "uishade", {.ambient = {0.75f, 0.75f, 0.75f}});
    SetMaterial(engine, mat::kGold, "uigold", {.ambient = {1, 0.875f, 0.625f}});
    SetMaterial(engine, mat::kIce, "uiice", {.ambient = {0.5f, 0.703125f, 1}});
    SetMaterial(engine, mat::kDim, "uidim", {.ambient = {0.4375f, 0.4375f, 0.5f}});
    SetMaterial(engine, 6, "playlistring",
                {.diffuse = {0.8f, 0.6f, 1}, .ambient = {0.2f, 0.15f, 0.3f}, .specular = {1, 1, 1}, .power = 20,
                 .stage1Blend = 4, .stage1Texture = tex::kPlaylistSky});
    SetMaterial(engine, 7, "playlistsun", {.diffuse = {1, 0.9f, 0.8f}, .specular = {1, 1, 1}});
    SetMaterial(engine, 8, "playlistglow", {.ambient = {0.4f, 0.5f, 1}});
    PlaylistTextures(engine, disk);
    // A still camera: the playlist is drawn without sway.
    SetCamera(engine, kPlaylistCamera, 64, 0, 0, 0, 0, -2000, -9000);

    const int s = kPlaylistScene;
    AddObject(engine, s, ScreenRect(0, 0, 256, 192, tex::kPlaylistSky, mat::kWhite, 0));  // 0: sky
    const int sun = AddObject(engine, s, Special(Sun, 0, 0, 0, 7));                        // 1
    AddModifiers(engine, s, sun, {Mod(Move, 40, 30, 50)});
    // 2: a slowly turning ring with a sphere-mapped sheen, to the right of the titles.
    const int ring = AddObject(engine, s, Mesh(Torus, 110, 0, -10, 10, 14, 110, 24, 40, tex::kPlaylistSky, 6));
    AddModifiers(engine, s, ring,
                 {Mod(AnimaSpeed, 0, 0, 0, 0, 3), Mod(AnimaCycle, 0, 0, 0, 0, 128), Mod(GlobalRotateY),
                  Mod(AnimaCycle), Mod(GlobalRotateX, 0, 0, 0, 0, 20)});
    // 3: an inner ring turning the other way.
    const int inner = AddObject(engine, s, Mesh(Torus, 110, 0, -10, 8, 10, 70, 20, 32, tex::kPlaylistSky, 6));
    AddModifiers(engine, s, inner,
                 {Mod(GlobalRotateZ, 0, 0, 0, 0, 64), Mod(AnimaSpeed, 0, 0, 0, 0, 5),
                  Mod(AnimaCycle, 0, 0, 0, 0, 128), Mod(GlobalRotateY)});
    // 4..12: glowing motes scattered around the rings.
    const int mote = AddObject(engine, s, Mesh(Sprite, 110, 0, -10, 14, 14, 0, 1, 1, tex::kPlaylistGlow, 8, 1, 1));
    AddModifiers(engine, s, mote,
                 {Mod(AnimaSpeed, 0, 0, 0, 0, 2), Mod(AnimaCycle, 0, 0, 0, 0, 128), Mod(GlobalRotateZ)});
    for (int i = 0; i < 8; ++i) AddObject(engine, s, engine.scenes.Object(s, mote));
    SetClone(engine, s, mote, 15, 8, 2, 77);
    AddObject(engine, s, Special(ClearZBuffer));                                            // 13
    AddObject(engine, s, ScreenRect(-168, -4, 104, 106, tex::kPanel, mat::kShade, 2));      // 14: darkening panel
    AddObject(engine, s, ScreenRect((kTitlesLeft + kTitlesRight) / 2, (kTitlesTop + kTitlesBottom) / 2,
                                    (kTitlesRight - kTitlesLeft) / 2, (kTitlesBottom - kTitlesTop) / 2, tex::kTitles,
                                    mat::kGold, 1));                                         // 15: titles
    // 16: the heading, rows 70..94 of its texture, where the text lies.
    const int heading = AddObject(engine, s, ScreenRect(-170, -88, 80, 11, tex::kHeading, mat::kIce, 1));
    AddModifiers(engine, s, heading, {Mod(TexZoom, 0, 0, 0, 128, 24), Mod(TexMove, 0, 0, 0, 0, 70)});
    AddObject(engine, s, ScreenRect(-172, -80, 80, 1, tex::kBar, mat::kDim, 1));            // 17: rule
    AddObject(engine, s, ScreenRect(-172, 80, 80, 1, tex::kBar, mat::kDim, 1));             // 18: rule
    AddObject(engine, s, Special(SetShadeMode, 2));    // 19: Gouraud
    // 20: the bar under the mouse; the hover update writes its x (-225) and y.
    const int bar = AddObject(engine, s, ScreenRect(-225, 777, 82, 6, tex::kBar, mat::kWhite, 1));
    AddModifiers(engine, s, bar, {Mod(Move, 55)});
    // 21: a faint frame of light around the titles.
    AddObject(engine, s, ScreenRect(-168, -6, 84, 94, tex::kFrame, mat::kDim, 1));
}

void BuildPlayerScene(EngineState& engine, const DiskText& disk) {
    SetTexture(engine, tex::kTransport, 256, kTransportImageName, {"LoadTGA();"});
    SetTexture(engine, tex::kMarker, 64, kStripImageName, {"Clear();", "LoadTGA();"});
    SetTexture(engine, tex::kButtonShade, 64, "buttonshade",
               {"Box(128,128,220,180,110,110,110);", "Blur(3,0);", "MotionBlur(4,0);"});
    for (int t = 0; t < 12; ++t)
        SetTexture(engine, kNotesTextureBase + t, 512, NotesImageName(t), {"LoadTGA();"});
    SetMaterial(engine, 9, "marker", {.ambient = {0.5f, 0.75f, 1}});
    SetMaterial(engine, mat::kBlack, "uiblack", {});
    SetCamera(engine, kPlayerScene, 64, 0, 0, 0, 0, 0, -30000);

    const int s = kPlayerScene;
    const int first = disk.scenes.empty() ? kTrackScenes[0] : disk.scenes[0];
    AddObject(engine, s, Special(SceneRender, first, first));                      // 0: the track's scene
    AddObject(engine, s, Special(SceneRender, kPlayerScene, kPlayerScene));        // 1: this scene's own objects
    AddObject(engine, s, ScreenRect(kButtonsCentreX, kButtonsCentreY, kButtonsHalfWidth + 10, kButtonsHalfHeight + 8,
                                    tex::kButtonShade, mat::kShade, 2));          // 2: shade under the buttons
    // 3: the notes' shadow, 5: the notes; both show texture 73 + track.
    // "LoadTGA" lays an image bottom row first and its content lives in alpha,
    // which no texture command moves: the rectangles that show the images are
    // flipped instead.
    const int shadow = AddObject(engine, s, ScreenRect(133, -62, 120, 120, kNotesTextureBase, mat::kBlack, 6));
    AddModifiers(engine, s, shadow, {Mod(GlobalFlipY)});
    // 4: the transport marker; the hover update moves it (555 hides it).
    const int marker = AddObject(engine, s, ScreenRect(555, 555, 13, 12, tex::kMarker, 9, 6));
    AddModifiers(engine, s, marker, {Mod(Move, 0, 3), Mod(TexZoom, 0, 0, 0, 128, 82)});
    const int notes = AddObject(engine, s, ScreenRect(130, -65, 120, 120, kNotesTextureBase, mat::kWhite, 6));
    AddModifiers(engine, s, notes, {Mod(GlobalFlipY)});
    const int buttons = AddObject(engine, s, ScreenRect(kButtonsCentreX, kButtonsCentreY, kButtonsHalfWidth,
                                                        kButtonsHalfHeight, tex::kTransport, mat::kWhite, 6));
    AddModifiers(engine, s, buttons, {Mod(GlobalFlipY)});  // 6: the buttons
}

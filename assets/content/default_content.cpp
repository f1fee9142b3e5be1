/*
 * Builds the whole default content from one disk description: the built-in twelve tracks, or
 * another disk's titles, scenes and notes. BuildDiskContent clears the claims and texture slots
 * first, so it can run again for a new disk. It then sets material 0 and the scene count and calls
 * the scene builders in turn, finishing on scene 0.
 */
#include "assets/content/default_content.h"

#include <cstdio>

#include "assets/content/content_builder.h"
#include "assets/content/layout.h"
#include "assets/content/notes_text.h"
#include "assets/music/track_titles.h"
#include "texture/interpreter.h"

DiskText OurDiskText() {
    DiskText disk;
    for (int t = 0; t < kTrackCount; ++t) {
        disk.titles.push_back(kTrackTitles[t]);
        disk.scenes.push_back(kTrackScenes[t]);
        disk.words.push_back(NotesLines(t));
    }
    return disk;
}

void BuildDefaultContent(EngineState& engine) { BuildDiskContent(engine, OurDiskText()); }

void BuildDiskContent(EngineState& engine, const DiskText& disk) {
    ResetClaims();
    InitTextureSlots(engine.textures);
    SetDefaultSpecularPower(engine.materials);
    // Material 0: plain white, for objects that ask for nothing else.
    Material& plain = engine.materials.materials[0];
    plain.diffuse = {1, 1, 1, 0};
    plain.ambient = {0.25f, 0.25f, 0.25f, 0};
    std::snprintf(plain.materialName, sizeof plain.materialName, "plain");
    // Set up front so scenes 0..25 exist whatever each builder adds; AddObject only ever raises
    // the count.
    engine.scenes.sceneCount = 26;
    // Shared by the scenes that glow: each copies its own picture before it reads it.
    SetTexture(engine, tex::kGlow, 256, "glowtarget", {}, 1);
    BuildSignalScene(engine);
    BuildPlaylistScene(engine, disk);
    BuildPlayerScene(engine, disk);
    BuildGlassScene(engine);
    BuildOrbitScene(engine);
    BuildIronScene(engine);
    BuildCircuitScene(engine);
    BuildFerryScene(engine);
    BuildSolarScene(engine);
    BuildCometsScene(engine);
    BuildStarlightScene(engine);
    BuildRainScene(engine);
    BuildGardenScene(engine);
    BuildWiresScene(engine);
    engine.scenes.currentScene = 0;
}

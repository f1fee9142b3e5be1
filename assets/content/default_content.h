#pragma once
// The default content: every scene, material, camera and texture program of
// the pack the player reads at start-up.
#include <string>
#include <vector>

#include "render/engine_state.h"

// The words of a disk that its pack and notes pages show: per track (one to
// twelve) its title, the scene the player shows with it and a few lines.
struct DiskText {
    std::vector<std::string> titles;
    std::vector<int> scenes;
    std::vector<std::vector<std::string>> words;
};

// Our twelve tracks.
DiskText OurDiskText();

// Fills `engine` (fresh tables) with the default content.
void BuildDefaultContent(EngineState& engine);
// The same content with a disk's titles in the playlist and its first track's
// scene behind the player.
void BuildDiskContent(EngineState& engine, const DiskText& disk);

// The parts, one per scene or group of scenes.
void BuildPlaylistScene(EngineState& engine, const DiskText& disk);  // scene 21, camera 12
void BuildPlayerScene(EngineState& engine, const DiskText& disk);    // scene 25
void BuildSignalScene(EngineState& engine);    // scene 0: the progress view and track 11
void BuildGlassScene(EngineState& engine);     // scene 16
void BuildOrbitScene(EngineState& engine);     // scene 17
void BuildIronScene(EngineState& engine);      // scene 7
void BuildCircuitScene(EngineState& engine);   // scene 13
void BuildFerryScene(EngineState& engine);     // scene 8
void BuildSolarScene(EngineState& engine);     // scene 14
void BuildCometsScene(EngineState& engine);    // scene 5
void BuildStarlightScene(EngineState& engine); // scene 20
void BuildRainScene(EngineState& engine);      // scene 6
void BuildGardenScene(EngineState& engine);    // scene 24
void BuildWiresScene(EngineState& engine);     // scene 1

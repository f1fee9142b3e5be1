#pragma once
// Fixed places of the default content that the player and the tests rely on.

constexpr int kPlayerScene = 25;
constexpr int kPlaylistScene = 21;
constexpr int kPlaylistCamera = 12;
constexpr int kTrackScenes[12] = {16, 17, 7, 13, 8, 14, 5, 20, 6, 24, 0, 1};
constexpr int kNotesTextureBase = 73;

// The playlist: titles on a postprocessor whose twelve rows match the click rows
// (row = ((v + 69) * 12) / 138), inside the left part of the window.
constexpr int kTitlesLeft = -250, kTitlesRight = -94;
constexpr int kTitlesTop = -69, kTitlesBottom = 69;
constexpr int kPlaylistBarObject = 20;

// Texture slots.
namespace tex {
constexpr int kSignalFirst = 0;  // 0..9: scene 0, built first so the progress view gains its look early
constexpr int kTitles = 10, kPanel = 11, kBar = 12, kHeading = 13, kPlaylistSky = 14, kPlaylistGlow = 15, kFrame = 16;
constexpr int kTransport = 20, kMarker = 21, kButtonShade = 22;
constexpr int kGlow = 201;         // a render target the glowing scenes copy their picture into
constexpr int kRenderScene = 249;  // the "RenderScene" texture is the last entry of the pack
}  // namespace tex

// Materials shared by the interface scenes.
namespace mat {
constexpr int kWhite = 1, kShade = 2, kGold = 3, kIce = 4, kDim = 5, kBlack = 18;
}

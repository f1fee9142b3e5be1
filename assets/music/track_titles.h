#pragma once
// The twelve track titles, shared by the player (module file names) and the
// content build (playlist and notes pages).
inline constexpr const char* kTrackTitles[12] = {
    "TRACK 01", "TRACK 02", "TRACK 03", "TRACK 04", "TRACK 05", "TRACK 06",
    "TRACK 07", "TRACK 08", "TRACK 09", "TRACK 10", "TRACK 11", "TRACK 12",
};

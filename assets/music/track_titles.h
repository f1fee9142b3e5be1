#pragma once
// Titles of the twelve tracks, in playlist order. The player builds the module paths
// "music/<title>.it" from them and the content build writes files of the same names.
// Upper-case letters, digits and spaces only: the bitmap font has no other glyphs and
// the titles are file names.
inline constexpr int kTrackCount = 12;
inline constexpr const char* kTrackTitles[kTrackCount] = {
    "GLASS HORIZON", "VELVET ORBIT",  "IRON LULLABY",  "AMBER CIRCUIT", "MIDNIGHT FERRY", "SOLAR DRIFT",
    "PAPER COMETS",  "COLD STARLIGHT", "RUST AND RAIN", "ECHO GARDEN",   "LAST SIGNAL",    "NORTHERN WIRES",
};

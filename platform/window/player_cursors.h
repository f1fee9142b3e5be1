#pragma once
// The player's five cursors, drawn by us, in the order start-up loads them:
// 129 (the normal one, set on every mouse move), 152, 131, 151 and 136.
#include <array>

struct SDL_Cursor;

struct PlayerCursor {
    int id = 0;
    SDL_Cursor* cursor = nullptr;  // nullptr when it could not be made
};

using PlayerCursors = std::array<PlayerCursor, 5>;

// Needs SDL video to be running.
PlayerCursors CreatePlayerCursors();
void FreePlayerCursors(PlayerCursors& cursors);
// Sets the cursor with that id, if it exists.
void SetPlayerCursor(const PlayerCursors& cursors, int id);

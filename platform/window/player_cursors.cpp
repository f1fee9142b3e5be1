/*
 * Builds the player's five colour cursors at run time from the ASCII art in kArt. Each 16 x 16
 * picture becomes ARGB pixels, then an SDL surface, then an SDL cursor paired with its id. The
 * array keeps the kArt order, and a cursor SDL could not make stays as a null entry, which later
 * lookups by id skip. FreePlayerCursors releases what CreatePlayerCursors made.
 */
#include "platform/window/player_cursors.h"

#include <SDL.h>

#include <cstdint>
#include <vector>

namespace {

// One cursor picture: its id, the hot spot in pixels from the top left, and sixteen rows of up to
// sixteen characters each.
struct CursorArt {
    int id;
    int hotX, hotY;
    const char* rows[16];  // '#' outline, '.' fill, ' ' clear
};

// 129 arrow, 152 pointing hand, 131 cross, 151 four-way move, 136 hourglass.
constexpr CursorArt kArt[5] = {
    {129, 0, 0, {"#               ", "##              ", "#.#             ", "#..#            ",
                 "#...#           ", "#....#          ", "#.....#         ", "#......#        ",
                 "#.......#       ", "#........#      ", "#.....#####     ", "#..#..#         ",
                 "#.# #..#        ", "##  #..#        ", "#    #..#       ", "      ##        "}},
    {152, 5, 0, {"    ##          ", "   #..#         ", "   #..#         ", "   #..#         ",
                 "   #..###       ", "   #..#..###    ", "   #..#..#..##  ", "## #..#..#..#.# ",
                 "#..#........#.# ", "#...#.........# ", " #............# ", "  #...........# ",
                 "   #.........#  ", "    #........#  ", "     #......#   ", "     ########   "}},
    {131, 7, 7, {"      ###       ", "      #.#       ", "      #.#       ", "      #.#       ",
                 "      #.#       ", "      #.#       ", "####### #######", "#......  .....#",
                 "####### #######", "      #.#       ", "      #.#       ", "      #.#       ",
                 "      #.#       ", "      #.#       ", "      ###       ", "                "}},
    {151, 7, 7, {"       #        ", "      #.#       ", "     #...#      ", "    ###.###     ",
                 "  #   #.#   #   ", " ##   #.#   ##  ", "#.######.#####.#", " ...........  . ",
                 "#.######.#####.#", " ##   #.#   ##  ", "  #   #.#   #   ", "    ###.###     ",
                 "     #...#      ", "      #.#       ", "       #        ", "                "}},
    {136, 7, 7, {"############### ", "#.............# ", " #...........#  ", "  #.........#   ",
                 "   #.......#    ", "    #.....#     ", "     #...#      ", "      #.#       ",
                 "      #.#       ", "     #. .#      ", "    #.   .#     ", "   #.......#    ",
                 "  #.........#   ", " #...........#  ", "#.............# ", "############### "}},
};

SDL_Cursor* MakeCursor(const CursorArt& art) {
    // Starting at 0 leaves every pixel fully transparent unless a character paints it.
    std::vector<uint32_t> pixels(16 * 16, 0);
    // The inner loop stops at a row's end, so a shorter row, such as the cross's 15-character
    // rows, leaves its last column clear.
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16 && art.rows[y][x]; ++x) {
            const char c = art.rows[y][x];
            if (c == '#') pixels[y * 16 + x] = 0xFF000000u;       // opaque black
            else if (c == '.') pixels[y * 16 + x] = 0xFFFFFFFFu;  // opaque white
        }
    // The surface wraps the vector's own memory with a pitch of 64 bytes (16 pixels of 4 bytes),
    // and it is freed before the vector goes out of scope.
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(pixels.data(), 16, 16, 32, 16 * 4,
                                                              SDL_PIXELFORMAT_ARGB8888);
    if (!surface) return nullptr;
    SDL_Cursor* cursor = SDL_CreateColorCursor(surface, art.hotX, art.hotY);
    SDL_FreeSurface(surface);
    return cursor;
}

}  // namespace

// Every slot gets its id, even when MakeCursor returns null.
PlayerCursors CreatePlayerCursors() {
    PlayerCursors cursors;
    for (int i = 0; i < 5; ++i) cursors[i] = {kArt[i].id, MakeCursor(kArt[i])};
    return cursors;
}

void FreePlayerCursors(PlayerCursors& cursors) {
    for (PlayerCursor& c : cursors) {
        if (c.cursor) SDL_FreeCursor(c.cursor);
        // Clearing the pointer makes a second call free nothing.
        c.cursor = nullptr;
    }
}

// An unknown id, or a cursor that could not be made, leaves the current cursor as it is.
void SetPlayerCursor(const PlayerCursors& cursors, int id) {
    for (const PlayerCursor& c : cursors)
        if (c.id == id && c.cursor) SDL_SetCursor(c.cursor);
}

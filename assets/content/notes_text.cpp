/*
 * Holds five short lines of text for each of the twelve tracks and hands them out by zero-based
 * track number.
 */
#include "assets/content/notes_text.h"

#include <array>

const std::vector<std::string>& NotesLines(int track) {
    // Built once on first use and returned by reference, so the vectors stay valid for the rest of
    // the program.
    static const std::array<std::vector<std::string>, 12> lines = {{
        {"A SLOW SUNRISE", "OVER A GLASS SEA.", "WARM PADS, A", "PATIENT BASS AND", "BELLS FAR AWAY."},
        {"SOFT CHORDS", "CIRCLE A BLUE", "PLANET. HALF TIME", "DRUMS AND ONE", "LONG MELODY."},
        {"HEAVY GEARS TURN", "SLOWLY WHILE A", "MUSIC BOX SINGS", "OVER THE", "MACHINERY."},
        {"BRIGHT ARPEGGIOS", "RACE ALONG", "GOLDEN WIRES.", "FAST, SHINY", "AND CHEERFUL."},
        {"WAVES, LANTERNS", "AND A DEEP BASS", "CROSSING DARK", "WATER AFTER", "MIDNIGHT."},
        {"A WARM PULSE", "FROM THE SUN.", "LONG NOTES DRIFT", "THROUGH THE", "SHIMMERING HEAT."},
        {"LIGHT AND QUICK,", "FOLDED MELODIES", "TUMBLE ACROSS", "THE SKY LIKE", "PAPER TOYS."},
        {"CLEAR BELLS IN", "FROZEN AIR.", "A SPARSE BEAT", "UNDER A MILLION", "COLD STARS."},
        {"A RAINY GROOVE", "ON OLD METAL.", "DRIPPING HATS", "AND A DUSTY LEAD", "UNDER GREY SKY."},
        {"PLUCKED NOTES", "BLOOM AND ECHO", "AMONG GREEN", "LEAVES OF", "SOUND."},
        {"A LONELY RADIO", "CALL FROM THE", "EDGE OF SPACE.", "PULSES FADE", "INTO STATIC."},
        {"COLD LIGHTS", "DANCE ON THE", "WIRES OF THE", "NORTH. THE LAST", "TRACK, AND AGAIN."},
    }};
    // Any track outside 0..11, negative ones included, falls back to track 0's lines instead of
    // reading past the table.
    return lines[track < 0 || track > 11 ? 0 : track];
}

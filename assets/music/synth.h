#pragma once
// Sample synthesis for the composed tracks: drums from noise and pitched sweeps,
// and tonal voices whose note C-5 sounds at middle C. Tonal loops hold a whole
// number of cycles of every partial, so they loop without a click.
#include <cstdint>
#include <vector>

#include "assets/music/it_writer.h"

namespace music {

enum class Voice {
    Kick, Snare, Clap, ClosedHat, OpenHat, Tom,  // drums, one-shot, played at C-5
    BreakKick, BreakSnare, BreakHat, Crash,      // breakbeat kit
    SoftKick, Brush, Ride, Rim,                  // brushed kit
    SawBass, SquareBass, SubBass,                // looped basses
    SawLead, SquareLead, SoftLead,               // looped leads
    SuperSawPad, WarmPad, GlassPad,              // long detuned loops
    Pluck, Bell, Mallet,                         // one-shot pitched
    EPiano, Nylon,                               // FM electric piano, plucked string
    ChipKick, ChipSnare, ChipHat, Shaker,        // chip drums from square sweeps and raw noise; a shaker
    PulseLead, TriangleBass, Organ, VoxPad,      // narrow pulse, stepped triangle, drawbar organ, sung pad
};

// The sample for a voice; deterministic (its own fixed noise seed). `brightness` tilts the
// voice's spectrum: 0 is its own sound, +1 about an octave brighter, -1 an octave darker.
it::Sample SynthesizeVoice(Voice v, double brightness = 0.0);
bool IsDrum(Voice v);
const char* VoiceName(Voice v);
bool IsOneShot(Voice v);

}  // namespace music

#pragma once
// "msc music": tools for the music modules.
//   msc music render <module> -o <out.wav> [--rate HZ] [--no-reverb]
// Renders a module offline (with the player's reverb unless --no-reverb) into a 16-bit
// stereo WAV and prints its duration, peak and RMS level.
// argv holds the words after "msc" (argv[0] = "music") or after "music" (argv[0] = "render").
int MscMusic(int argc, char** argv);

#pragma once
// "msc music": tools for the music modules.
//   msc music render <module> -o <out.wav> [--rate HZ] [--no-reverb]
// Renders a module offline (with the player's reverb unless --no-reverb) into a 16-bit
// stereo WAV and prints its duration, peak and RMS level.
//   msc music convert <module.it> -o <out.mo3>
// Converts an IT module to MO3 (read through our IT reader, written by our MO3 writer);
// modules using more than our composer writes are refused with the reason.
// argv holds the words after "msc" (argv[0] = "music") or after "music" (argv[0] = "render").
int MscMusic(int argc, char** argv);

//   msc music analyse <module>
//   msc music analyse --compare <directory>
// Renders the module(s) and prints what the audio sounds like (duration, tempo, loudness, its range
// and its step from second to second, spectral centroid, energy above 6 kHz, stereo side share,
// onset density, key clarity per 8-second window, the chord loop and how much of the track repeats
// it, where the sound changes most). --compare prints those per module of the directory (one file
// per title, the .it where there are both), the set's lowest, median, highest and spread of each,
// and the table of distances between every two modules. argv holds the words after "analyse".
int MscMusicAnalyse(int argc, char** argv);

#pragma once
// Writer for MO3 modules (.mo3): the same in-memory module the IT writer lays out,
// packed into the MO3 container (version 5) as an IT-flavoured module. Pure C++.
//
// What we write:
//  - the container header ("MO3", version 5, unpacked and packed size of the song data);
//  - the song data (title, empty message, song header, orders, the track table, pattern
//    lengths, the tracks, instruments and sample headers), packed with the format's own
//    LZ coder (a control-bit stream interleaved with literal and offset bytes);
//  - every pattern column as a track of MO3 cell commands, identical tracks stored once;
//  - 16-bit samples, lossless: delta-coded, delta-prediction-coded or raw, whichever is
//    smallest for that sample.
// What we never emit: song messages, MIDI macros, plug-in data, the trailing chunks
// (VERS, PRHI, MIDI, OMPT), sustain loops, auto-vibrato, filters, pitch/pan envelopes,
// 8-bit samples, shared (duplicate) samples, and the lossy MP3 / Ogg Vorbis sample
// codecs. Everything is chosen so that a module decodes to what its IT file decodes to,
// with one exception the format itself makes: the decoder turns an XFF effect (pan 255) in
// a cell without a volume-column entry into volume-column panning 64 (pan 256).
#include <cstdint>
#include <vector>

#include "assets/music/it_writer.h"

namespace mo3 {

enum class SampleCoding { Smallest, Raw, Delta, Prediction };

// Lays the module out as an MO3 file, deterministically. Values outside their ranges are
// treated as the IT writer treats them. A mixing volume the MO3 header cannot carry is
// stored as the nearest one it can (see StorableMixVolume). Each sample is stored in the
// smallest coding unless `coding` names one (for tests).
std::vector<uint8_t> WriteModule(const it::Module& m, SampleCoding coding = SampleCoding::Smallest);

// The MO3 header stores the mixing volume (0..128) as a signed byte: 0..52 exactly, above
// that only on a coarse exponential scale. These say whether a value survives, and which
// storable value is nearest (the lower one on a tie).
bool MixVolumeStorable(int mixVolume);
int StorableMixVolume(int mixVolume);

// How many cells hold XFF without a volume-column entry (see above): each plays panned
// 1/256 further right from the MO3 file.
int InexactCells(const it::Module& m);

// The song-data coder, exposed for tests: packs `data` (at least one byte) so that the
// format's unpacker yields it back exactly.
std::vector<uint8_t> PackSongData(const std::vector<uint8_t>& data);

// The bit stream of one 16-bit sample (channels one after the other) in the delta or the
// prediction coding; empty for the others.
std::vector<uint8_t> EncodeSample(const std::vector<int16_t>& left, const std::vector<int16_t>* right,
                                  SampleCoding coding);

}  // namespace mo3

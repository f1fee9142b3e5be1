#pragma once
// The font file and the embedded images of the default content: twelve notes
// pages, the transport symbols and the marker strip, all white with their
// content in alpha, and the blob that carries them into the player.
#include <cstdint>
#include <string>
#include <vector>

constexpr int kNotesSize = 512;
constexpr int kTransportSize = 256;
constexpr int kStripWidth = 164;
constexpr int kStripHeight = 16;

// Where the transport image stands on the player screen (hover units), and the
// centres of its four symbols: playlist, previous, pause, next.
constexpr int kButtonsCentreX = -148;
constexpr int kButtonsCentreY = 166;
constexpr int kButtonsHalfWidth = 48;
constexpr int kButtonsHalfHeight = 12;
constexpr int kButtonCentres[4] = {-183, -158, -135, -112};

struct Image {
    std::string name;  // the name of the texture slot that imports it
    int width = 0;
    int height = 0;
    std::vector<uint8_t> bgra;  // top row first
};

// Names of the embedded images, shared with the pack's texture slots.
std::string NotesImageName(int track);  // "notes01" .. "notes12"
inline const char* kTransportImageName = "transport";
inline const char* kStripImageName = "marker";

// The 1,285-byte 16 x 640 WBMP font drawn from our strokes.
std::vector<uint8_t> MakeFontFile();

Image MakeNotesImage(int track);
// Track `track`'s notes page with a disk's title and lines.
Image MakeNotesImage(int track, const std::string& title, const std::vector<std::string>& lines);
Image MakeTransportImage();
Image MakeStripImage();
std::vector<Image> MakeEmbeddedImages();

// An uncompressed 32-bit TGA: 18-byte header (origin bottom left, 8 alpha
// bits), the pixels bottom row first, and the TGA 2.0 footer.
std::vector<uint8_t> EncodeTga(const Image& image);

// The blob linked into the player: "TVIMAGES", a 32-bit image count, then per
// image a 32-byte zero-padded name, the 32-bit byte count of its TGA file and
// the file itself. Little-endian.
std::vector<uint8_t> MakeImageBlob(const std::vector<Image>& images);

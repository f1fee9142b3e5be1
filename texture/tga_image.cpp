/*
 * Checks an 18-byte TGA header for an uncompressed 32-bit true-colour image and copies its pixel
 * bytes into the EmbeddedImage. On any failure it sets `error` and returns false without touching
 * `image`.
 */
#include "texture/tga_image.h"

bool ParseTgaImage(const std::vector<uint8_t>& file, EmbeddedImage& image, std::string& error) {
    constexpr size_t kHeader = 18;
    if (file.size() < kHeader) {
        error = "TGA image shorter than its 18-byte header";
        return false;
    }
    const int idLength = file[0];
    const int colourMapType = file[1];
    const int imageType = file[2];
    // Width and height are little-endian 16-bit values; for example, bytes 0x00, 0x01 give 256.
    const int width = file[12] | (file[13] << 8);
    const int height = file[14] | (file[15] << 8);
    const int bits = file[16];
    if (colourMapType != 0 || imageType != 2 || bits != 32) {
        error = "TGA image is not an uncompressed 32-bit true-colour image";
        return false;
    }
    // Pixel data follows the header and the image ID field, and no colour map sits between them
    // because type 0 was required.
    const size_t start = kHeader + idLength;
    const size_t bytes = static_cast<size_t>(width) * height * 4;
    // A zero width or height needs zero bytes and is accepted.
    if (file.size() < start + bytes) {
        error = "TGA image holds fewer pixel bytes than its " + std::to_string(width) + " x " +
                std::to_string(height) + " header says";
        return false;
    }
    image.width = width;
    image.height = height;
    image.bgra.assign(file.begin() + start, file.begin() + start + bytes);
    return true;
}

/*
 * File helpers shared by the msc subcommands: whole-file reads and writes through stdio, and PNG
 * writing through stb_image_write from the two pixel layouts the tools hold, BGRA texture layers
 * and 32-bit words read from the render target. Each returns false and leaves a message in `error`
 * on failure.
 */
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>

#include "tools/msc.h"

#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb/stb_image_write.h>

// Reads 64 KiB chunks until fread returns 0, and ferror tells a failed read from the end of the
// file. The unique_ptr closes the file on every return.
bool ReadWholeFile(const std::string& path, std::string& bytes, std::string& error) {
    std::unique_ptr<FILE, int (*)(FILE*)> f(std::fopen(path.c_str(), "rb"), std::fclose);
    if (!f) {
        error = "cannot open " + path;
        return false;
    }
    bytes.clear();
    char chunk[65536];
    size_t got;
    while ((got = std::fread(chunk, 1, sizeof chunk, f.get())) > 0) bytes.append(chunk, got);
    if (std::ferror(f.get())) {
        error = "cannot read " + path;
        return false;
    }
    return true;
}

bool WriteWholeFile(const std::string& path, const void* data, size_t size, std::string& error) {
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) {
        error = "cannot write " + path + ": " + std::strerror(errno);
        return false;
    }
    // What stays in the stream's buffer is written at the close: its failure counts too.
    errno = 0;
    bool ok = std::fwrite(data, 1, size, f) == size;
    int failure = ok ? 0 : errno;
    // A failed close after a full write still fails the call; when the write itself fell short,
    // its errno is the one kept.
    if (std::fclose(f) != 0 && ok) ok = false, failure = errno;
    if (!ok) error = "cannot write " + path + ": " + (failure ? std::strerror(failure) : "the write fell short");
    return ok;
}

// `bgra` must hold width * height * 4 bytes; bytes 0 and 2 of each pixel are swapped, and alpha is
// kept.
bool WritePngFromBgra(const std::string& path, int width, int height, const uint8_t* bgra, std::string& error) {
    std::vector<uint8_t> rgba(static_cast<size_t>(width) * height * 4);
    for (size_t i = 0; i < rgba.size(); i += 4) {
        rgba[i + 0] = bgra[i + 2];
        rgba[i + 1] = bgra[i + 1];
        rgba[i + 2] = bgra[i + 0];
        rgba[i + 3] = bgra[i + 3];
    }
    if (!stbi_write_png(path.c_str(), width, height, 4, rgba.data(), width * 4)) {
        error = "cannot write " + path;
        return false;
    }
    return true;
}

// The top byte of each word is dropped: 0xFF112233 is written as the red, green and blue bytes
// 0x11, 0x22 and 0x33.
bool WritePngRgbFromWords(const std::string& path, int width, int height, const uint32_t* argb, std::string& error) {
    std::vector<uint8_t> rgb(static_cast<size_t>(width) * height * 3);
    for (size_t i = 0; i < static_cast<size_t>(width) * height; ++i) {
        rgb[i * 3 + 0] = static_cast<uint8_t>(argb[i] >> 16);
        rgb[i * 3 + 1] = static_cast<uint8_t>(argb[i] >> 8);
        rgb[i * 3 + 2] = static_cast<uint8_t>(argb[i]);
    }
    if (!stbi_write_png(path.c_str(), width, height, 3, rgb.data(), width * 3)) {
        error = "cannot write " + path;
        return false;
    }
    return true;
}

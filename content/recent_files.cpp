/*
 * Reads two fixed-size binary files from the executable's directory: the recent-files list and a
 * window scheme. Each Read function loads a zero-padded prefix of the expected size and passes it
 * to the matching Parse function. That function copies the bytes into its own zeroed buffer and
 * decodes fields at fixed offsets, so short or absent input decodes from zeros.
 */
#include "content/recent_files.h"

#include <algorithm>
#include <cstring>
#include <fstream>
#include <iterator>
#include <vector>

#include "common/utf8_path.h"

namespace {

// Reads up to `limit` bytes into a zeroed buffer of that size.
std::vector<uint8_t> ReadPrefix(const std::string& path, size_t limit) {
    // The buffer always holds limit bytes. Whatever a short or absent file does not supply stays
    // 0.
    std::vector<uint8_t> buffer(limit, 0);
    std::ifstream in(Utf8Path(path), std::ios::binary);
    if (in) in.read(reinterpret_cast<char*>(buffer.data()), static_cast<std::streamsize>(limit));
    return buffer;
}

int32_t ReadInt32(const uint8_t* p) {
    // Little-endian: the bytes 01 02 00 00 read as 513.
    return static_cast<int32_t>(uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24);
}

}  // namespace

RecentFiles ParseRecentFiles(const uint8_t* bytes, size_t length) {
    std::vector<uint8_t> buffer(kRecentFileBytes, 0);
    // A missing file gives no bytes and perhaps no pointer: copy nothing then.
    if (length > 0) std::memcpy(buffer.data(), bytes, std::min<size_t>(length, kRecentFileBytes));
    RecentFiles recent;
    for (int slot = 0; slot < kRecentSlots; ++slot) {
        // The paths stand at offsets 0, 100, 200 and 300. Each takes at most 99 bytes, stopping
        // early at a NUL.
        const char* field = reinterpret_cast<const char*>(buffer.data() + slot * kRecentPathBytes);
        recent.paths[slot].assign(field, strnlen(field, kRecentPathBytes - 1));
    }
    // The count is one ASCII digit; anything else (or nothing) reads as 0.
    const uint8_t digit = buffer[400];
    // Byte 400 follows the four path fields. '0' to '4' give 0 to 4, and '5' or any other byte
    // gives 0.
    recent.count = (digit >= '0' && digit <= '4') ? digit - '0' : 0;
    return recent;
}

RecentFiles ReadRecentFiles(const std::string& exeDirectory) {
    const std::vector<uint8_t> bytes = ReadPrefix(exeDirectory + "rf.tmp", kRecentFileBytes);
    return ParseRecentFiles(bytes.data(), bytes.size());
}

WindowScheme ParseWindowScheme(const uint8_t* bytes, size_t length) {
    std::vector<uint8_t> buffer(kSchemeFileBytes, 0);
    if (length > 0) std::memcpy(buffer.data(), bytes, std::min<size_t>(length, kSchemeFileBytes));
    WindowScheme scheme;
    // Twelve rectangles of four 32-bit values at 16-byte strides fill bytes 0 to 191. The flags
    // come from 216 and 220, and bytes 192 to 215 are not read.
    for (int r = 0; r < 12; ++r) {
        const uint8_t* p = buffer.data() + r * 16;
        scheme.rects[r] = {ReadInt32(p), ReadInt32(p + 4), ReadInt32(p + 8), ReadInt32(p + 12)};
    }
    scheme.autofocusOff = ReadInt32(buffer.data() + 216);
    scheme.openedWindows = ReadInt32(buffer.data() + 220);
    return scheme;
}

WindowScheme ReadWindowScheme(const std::string& exeDirectory, int schemeNumber) {
    // Scheme number 0 reads winpos1.mwp. The name is appended to exeDirectory with no separator
    // added.
    const std::string name = "winpos" + std::to_string(schemeNumber + 1) + ".mwp";
    const std::vector<uint8_t> bytes = ReadPrefix(exeDirectory + name, kSchemeFileBytes);
    return ParseWindowScheme(bytes.data(), bytes.size());
}

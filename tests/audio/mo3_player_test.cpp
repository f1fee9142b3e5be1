/*
 * Checks how MO3 files fail when damaged: the module player must refuse each broken file with
 * handle 0, and the decoder must never crash on damage it accepts. GoodMo3 builds a reference file
 * with the MO3 writer. Every case copies it, then truncates it by the packed size that PackedSize
 * reads, or rewrites header words with PutU32. The fixture makes a fresh temporary directory and
 * starts the player on the SDL dummy driver before each test, and shuts it down and deletes the
 * directory after. The damage test renders bytes directly, without the player.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>

#include "assets/music/mo3_writer.h"
#include "platform/audio/module_player.h"
#include "tests/audio/audio_test_util.h"

using namespace audiotest;

namespace {

// A short module as MO3: one note of sine.
std::vector<uint8_t> GoodMo3() {
    it::Module m = SineModule(1, 8);
    m.initialSpeed = 2;
    it::At(m.patterns[0], 0, 0) = Note(60);
    return mo3::WriteModule(m);
}

// Reads the little-endian 32-bit word at bytes 8 to 11, which the cases below treat as the length
// of the packed song data after a 12-byte header. Bytes 0x10 0x02 0x00 0x00 give 0x210 = 528. The
// top byte is widened to uint32_t before its shift of 24, so a byte of 0x80 or more does not
// overflow a signed int.
uint32_t PackedSize(const std::vector<uint8_t>& b) { return b[8] | (b[9] << 8) | (b[10] << 16) | (uint32_t{b[11]} << 24); }

// Stores v little-endian at at..at+3 and needs at + 4 <= b.size(). For example, 0x7fffffff at 8
// writes ff ff ff 7f.
void PutU32(std::vector<uint8_t>& b, size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i) b[at + i] = static_cast<uint8_t>(v >> (8 * i));
}

class Mo3PlayerTest : public testing::Test {
protected:
    void SetUp() override {
        // mkdtemp fills in the XXXXXX in place, so the pattern must be a writable array and not a
        // pointer to a literal.
        char pattern[] = "/tmp/mo3_player_test_XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        dir = pattern;
        // Set before InitModulePlayer so SDL opens its dummy driver and the test needs no sound
        // device.
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        std::string message;
        ASSERT_TRUE(InitModulePlayer(player, message)) << message;
    }
    void TearDown() override {
        ShutdownModulePlayer(player);
        std::filesystem::remove_all(dir);
    }
    std::string Write(const std::string& name, const std::vector<uint8_t>& bytes) {
        std::string path = dir + "/" + name;
        // The ofstream is a temporary that closes at the end of this statement, so the file is
        // complete before LoadModule reads it.
        std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), bytes.size());
        return path;
    }
    std::string dir;
    ModulePlayer player;
};

// A broken .mo3 loads as nothing (handle 0), which makes the playlist move on; the intact
// one beside them plays.
TEST_F(Mo3PlayerTest, BrokenFilesGiveHandleZero) {
    const std::vector<uint8_t> good = GoodMo3();
    const uint32_t packed = PackedSize(good);
    struct Case {
        const char* name;
        std::function<void(std::vector<uint8_t>&)> spoil;
    };
    // Lengths count from 12, the header size these cases assume. So "header only" keeps just the
    // header, and "one byte short" ends one byte before the declared packed data does.
    const Case cases[] = {
        {"header only", [](std::vector<uint8_t>& b) { b.resize(12); }},
        {"cut in the song data", [&](std::vector<uint8_t>& b) { b.resize(12 + packed / 2); }},
        {"one byte short of the song data", [&](std::vector<uint8_t>& b) { b.resize(12 + packed - 1); }},
        {"unknown version", [](std::vector<uint8_t>& b) { b[3] = 9; }},
        {"not MO3", [](std::vector<uint8_t>& b) { b[0] = 'N'; }},
        {"song data larger than its packing holds", [](std::vector<uint8_t>& b) { PutU32(b, 4, 1 << 20); }},
        {"song data of 4 GB", [](std::vector<uint8_t>& b) { PutU32(b, 4, 0xfffffff0u); }},
        {"packed size beyond the file", [](std::vector<uint8_t>& b) { PutU32(b, 8, 0x7fffffff); }},
        {"empty file", [](std::vector<uint8_t>& b) { b.clear(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh copy for each case keeps one case's damage out of the next.
        std::vector<uint8_t> bytes = good;
        c.spoil(bytes);
        EXPECT_EQ(LoadModule(player, Write("broken.mo3", bytes)), 0u);
    }
    // The intact file loads after all the refusals, which shows that a failed load leaves the
    // player usable.
    MusicHandle h = LoadModule(player, Write("good.mo3", good));
    ASSERT_NE(h, 0u);
    EXPECT_TRUE(Play(player, h, true));
    EXPECT_EQ(IsActive(player, h), kActivePlaying);
}

// Damage the decoder may still accept (cut sample data, flipped bytes anywhere) never
// brings it down: each variant either refuses to load or renders to its end.
TEST(Mo3Damage, DamagedFilesLoadOrFailButNeverCrash) {
    const std::vector<uint8_t> good = GoodMo3();
    std::vector<std::vector<uint8_t>> variants;
    variants.push_back(std::vector<uint8_t>(good.begin(), good.end() - 40));  // sample data cut short
    // The step of 1 + size/60 gives about 60 flips whatever the file size. A 600-byte file is
    // flipped at 4, 15, 26 and so on. Starting at 4 leaves bytes 0 to 3 alone, which the signature
    // and version cases above alter.
    for (size_t at = 4; at < good.size(); at += 1 + good.size() / 60) {
        std::vector<uint8_t> b = good;
        b[at] ^= 0xA5;
        variants.push_back(b);
    }
    std::vector<uint8_t> shorter = good;
    PutU32(shorter, 4, 430);  // song data declared shorter than written
    variants.push_back(shorter);
    RenderOptions o;
    o.reverb = false;
    // The cap ends a damaged file that never finishes. The EXPECT_LE below checks that no variant
    // rendered past it.
    o.maxSeconds = 2.0;
    int loaded = 0;
    for (const std::vector<uint8_t>& b : variants) {
        RenderedAudio a = RenderModuleBytes(b, o);
        if (a.ok) ++loaded;
        EXPECT_LE(a.Seconds(), 2.0);
    }
    // Only printed, not asserted, since how many variants survive depends on the decoder's
    // tolerance.
    std::printf("  %d of %zu damaged variants still load\n", loaded, variants.size());
}

}  // namespace

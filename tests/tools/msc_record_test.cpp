// msc record end to end: the real tool writes an MP4 that ffprobe and ffmpeg read back.
#include <gtest/gtest.h>
#include <stb/stb_image.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>

#include "assets/music/track_titles.h"
#include "content/pack_writer.h"
#include "render/engine_state.h"
#include "texture/catalogue.h"
#include "texture/interpreter.h"

namespace fs = std::filesystem;

namespace {

// A fresh directory of the test's own, removed with it.
struct TempDir {
    fs::path path;
    // mkdtemp fills in the XXXXXX of the string's own buffer; the destructor removes the folder
    // and everything the test wrote there.
    TempDir() {
        std::string pattern = (fs::temp_directory_path() / "msc-record-XXXXXX").string();
        path = ::mkdtemp(pattern.data());
    }
    ~TempDir() { fs::remove_all(path); }
};

std::string Quote(const fs::path& p) { return "'" + p.string() + "'"; }

// Runs a shell command; returns its exit status and fills `out` with its stdout.
int Shell(const std::string& command, std::string* out = nullptr) {
    // The pclose deleter closes the pipe on the early paths. On the normal path release() hands it
    // to the explicit pclose, so it is closed only once and its status is kept.
    std::unique_ptr<FILE, int (*)(FILE*)> pipe(::popen(command.c_str(), "r"), ::pclose);
    if (!pipe) return -1;
    std::string text;
    char chunk[4096];
    size_t got;
    while ((got = std::fread(chunk, 1, sizeof chunk, pipe.get())) > 0) text.append(chunk, got);
    const int status = ::pclose(pipe.release());
    if (out) *out = text;
    // -1 when the command did not exit normally.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// The offscreen video driver lets msc render without a display.
std::string Msc() { return std::string("SDL_VIDEODRIVER=offscreen ") + BIN_DIR + "/msc "; }

// Scene 3: a sphere with a chequered texture in front of a turning camera.
void WriteFixturePack(const fs::path& dir) {
    // Scene 3 gets a sun and a sphere of 16 rows and 16 columns. Scene 4, within the six scenes,
    // is left with no objects, which the "scene without objects" case relies on.
    auto e = std::make_unique<EngineState>();
    InitTextureSlots(e->textures);
    SceneTable& s = e->scenes;
    s.sceneCount = 6;
    s.objectCount[3] = 2;
    SceneObject& sun = s.Object(3, 0);
    sun.kind = Sun;
    sun.position[2] = 64;
    SceneObject& ball = s.Object(3, 1);
    ball.kind = Sphere;
    ball.size[0] = ball.size[1] = ball.size[2] = 64;
    ball.rows = ball.columns = 16;
    ball.repeatU = ball.repeatV = 1;
    // The sphere uses texture slot 5, whose program runs ChessField with parameters 8 and 8 at
    // size 64.
    ball.texture = 5;
    for (Material& m : e->materials.materials) m.diffuse = {1, 1, 1, 0};
    Texture& t = e->textures.slots[5];
    t.size = 64;
    t.programLength = 2;
    t.program[1].command = FindCommandByName("ChessField");
    t.program[1].params[0] = 8;
    t.program[1].params[1] = 8;
    for (CameraSlot& c : e->cameras.slots) c = CameraSlot{};
    std::string pack, error;
    ASSERT_TRUE(WritePack(*e, PackWriteOptions{}, pack, error)) << error;
    std::ofstream(dir / "data.msc", std::ios::binary) << pack;
    // The font file sits beside the pack; the tests count it among the two files that must remain.
    std::ofstream(dir / "micra.wbmp", std::ios::binary) << std::string(1285, '\0');
}

// The first shipped track, looked up in BIN_DIR/music; tests that need it skip when it is absent.
fs::path ShippedModule() { return fs::path(BIN_DIR) / "music" / (std::string(kTrackTitles[0]) + ".it"); }

// The entries ffprobe shows for one stream ("v", "a", "v:1"); empty when there is none.
std::map<std::string, std::string> Probe(const fs::path& mp4, const std::string& stream) {
    std::string out;
    // -count_frames makes ffprobe decode the stream so that nb_read_frames is filled; default=nw=1
    // prints bare key=value lines.
    Shell("ffprobe -v error -count_frames -select_streams " + stream +
            " -show_entries stream=codec_name,width,height,nb_read_frames,duration -of default=nw=1 " + Quote(mp4),
        &out);
    std::map<std::string, std::string> entries;
    std::istringstream lines(out);
    for (std::string line; std::getline(lines, line);) {
        const size_t eq = line.find('=');
        // Splits at the first '=', so a value may itself hold '='; a stream that is absent prints
        // nothing and gives an empty map.
        if (eq != std::string::npos) entries[line.substr(0, eq)] = line.substr(eq + 1);
    }
    return entries;
}

// Peak signal-to-noise ratio over raw bytes with a peak of 255: a mean squared error of 1 gives
// 10·log10(65025) ≈ 48.1 dB. Identical images return 99 instead of dividing by zero.
double Psnr(const unsigned char* a, const unsigned char* b, size_t bytes) {
    double sum = 0;
    for (size_t i = 0; i < bytes; ++i) sum += (double(a[i]) - b[i]) * (double(a[i]) - b[i]);
    const double mse = sum / bytes;
    return mse == 0 ? 99.0 : 10.0 * std::log10(255.0 * 255.0 / mse);
}

}  // namespace

TEST(MscRecord, VideoAndAudioMatchTheRendererAndTheModule) {
    if (!fs::exists(ShippedModule())) GTEST_SKIP() << "no shipped module at " << ShippedModule();
    TempDir dir;
    WriteFixturePack(dir.path);
    const fs::path mp4 = dir.path / "out.mp4";
    std::string out;
    ASSERT_EQ(Shell(Msc() + "record " + Quote(dir.path / "data.msc") + " --scene 3 --seconds 2 --fps 30 --music " +
                  Quote(ShippedModule()) + " -o " + Quote(mp4), &out), 0);
    ASSERT_TRUE(fs::exists(mp4));
    // Exactly three entries: the tool leaves no temporary files beside its output.
    EXPECT_EQ(std::distance(fs::directory_iterator(dir.path), fs::directory_iterator()), 3)
        << "only the pack, the font and the video";

    // One H.264 stream of 60 frames, one AAC stream of about 2 s.
    auto video = Probe(mp4, "v"), audio = Probe(mp4, "a");
    EXPECT_EQ(video["codec_name"], "h264");
    // Two seconds at 30 fps give 60 frames.
    EXPECT_EQ(video["nb_read_frames"], "60");
    EXPECT_EQ(audio["codec_name"], "aac");
    EXPECT_NEAR(std::atof(audio["duration"].c_str()), 2.0, 0.1);
    EXPECT_EQ(Probe(mp4, "v:1").size(), 0u) << "one video stream";
    EXPECT_EQ(Probe(mp4, "a:1").size(), 0u) << "one audio stream";

    // Frame 15 is drawn at 500 ms: as msc render draws that time, within the codec's loss.
    const fs::path still = dir.path / "still.png", decoded = dir.path / "frame15.png";
    // Frame 15 at 30 fps is drawn at 15/30 s = 500 ms, the time passed to msc render here.
    ASSERT_EQ(Shell(Msc() + "render " + Quote(dir.path / "data.msc") + " --scene 3 --time 500 -o " + Quote(still)), 0);
    // The comma in the select filter is escaped for ffmpeg, and the single quotes keep the shell
    // from reading the parentheses.
    ASSERT_EQ(Shell("ffmpeg -v error -i " + Quote(mp4) + " -vf 'select=eq(n\\,15)' -frames:v 1 -y " + Quote(decoded)),
              0);
    int w = 0, h = 0, n = 0, w2 = 0, h2 = 0;
    unsigned char* a = stbi_load(still.string().c_str(), &w, &h, &n, 3);
    unsigned char* b = stbi_load(decoded.string().c_str(), &w2, &h2, &n, 3);
    ASSERT_TRUE(a && b);
    ASSERT_EQ(w, w2);
    ASSERT_EQ(h, h2);
    const double psnr = Psnr(a, b, size_t(w) * h * 3);
    EXPECT_GT(psnr, 35.0);
    std::printf("PSNR of frame 15 against msc render: %.1f dB\n", psnr);
    stbi_image_free(a);
    stbi_image_free(b);

    // The audio is not silent.
    const fs::path raw = dir.path / "audio.raw";
    ASSERT_EQ(Shell("ffmpeg -v error -i " + Quote(mp4) + " -vn -f s16le -ac 1 -y " + Quote(raw)), 0);
    std::ifstream in(raw, std::ios::binary);
    const std::string pcm((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    double sum = 0;
    for (size_t i = 0; i + 1 < pcm.size(); i += 2) {
        // The audio is decoded to mono signed 16-bit little-endian samples, so each pair of bytes
        // is joined low byte first.
        const int16_t s = static_cast<int16_t>(uint8_t(pcm[i]) | uint8_t(pcm[i + 1]) << 8);
        sum += double(s) * s;
    }
    // The divisor is at least 1 so that empty audio gives 0 instead of dividing by zero.
    const double rms = std::sqrt(sum / std::max<size_t>(1, pcm.size() / 2));
    EXPECT_GT(rms, 100.0) << "the audio is silent";
}

TEST(MscRecord, BadArgumentsLeaveNoOutput) {
    TempDir dir;
    WriteFixturePack(dir.path);
    const std::string pack = Quote(dir.path / "data.msc");
    const fs::path mp4 = dir.path / "out.mp4";
    const std::string o = " -o " + Quote(mp4);
    struct Case {
        const char* what;
        std::string args;
        const char* message;  // a part of the message on stderr
    };
    const Case cases[] = {
        {"odd size", pack + " --scene 3 --seconds 1 --size 641x480" + o, "--size"},
        {"size too large", pack + " --scene 3 --seconds 1 --size 1922x1440" + o, "--size"},
        {"rate 0", pack + " --scene 3 --seconds 1 --fps 0" + o, "--fps"},
        {"no seconds", pack + " --scene 3" + o, "--seconds"},
        {"negative seconds", pack + " --scene 3 --seconds -1" + o, "--seconds"},
        {"missing music", pack + " --scene 3 --seconds 1 --music " + Quote(dir.path / "none.it") + o, "none.it"},
        {"music not a module", pack + " --scene 3 --seconds 1 --music " + pack + o, "not a module"},
        {"scene without objects", pack + " --scene 4 --seconds 1" + o, "no objects"},
        {"unwritable output", pack + " --scene 3 --seconds 1 -o " + Quote(dir.path / "no" / "out.mp4"), "cannot write"},
        {"output is a directory", pack + " --scene 3 --seconds 1 -o " + Quote(dir.path), "directory"},
        {"missing pack", Quote(dir.path / "none.msc") + " --scene 3 --seconds 1" + o, "none.msc"},
        {"scene and track", pack + " --scene 3 --track 1" + o, "usage"},
        {"track 13", pack + " --track 13" + o, "--track"},
    };
    for (const Case& c : cases) {
        std::string err;
        // The order of redirections matters: stderr is first sent to the pipe, and only then is
        // stdout sent to /dev/null, so err holds only the messages.
        const int code = Shell(Msc() + "record " + c.args + " 2>&1 >/dev/null", &err);
        EXPECT_NE(code, 0) << c.what;
        EXPECT_NE(err.find(c.message), std::string::npos) << c.what << ": " << err;
        EXPECT_EQ(err.rfind("msc record: ", 0), 0u) << c.what << ": " << err;
        EXPECT_FALSE(fs::exists(mp4)) << c.what;
        // Two entries mean the refused run created nothing in the folder.
        EXPECT_EQ(std::distance(fs::directory_iterator(dir.path), fs::directory_iterator()), 2)
            << c.what << ": only the pack and the font remain";
    }
}

TEST(MscRecord, BrokenPackGivesTheCheckMessage) {
    TempDir dir;
    std::ofstream(dir.path / "data.msc") << "fontname:[micra.wbmp]\nnothing else\n";
    std::string check, record;
    EXPECT_EQ(Shell(Msc() + "check " + Quote(dir.path / "data.msc"), &check), 1);
    EXPECT_EQ(Shell(Msc() + "record " + Quote(dir.path / "data.msc") + " --scene 3 --seconds 1 -o " +
                  Quote(dir.path / "x.mp4") + " 2>&1", &record), 1);
    ASSERT_FALSE(check.empty());
    // Record must report a broken pack with exactly check's message, prefixed by "msc record: ".
    EXPECT_EQ(record, "msc record: " + check);
    EXPECT_FALSE(fs::exists(dir.path / "x.mp4"));
}

TEST(MscRecord, TrackAndLargerSize) {
    const fs::path shipped = fs::path(BIN_DIR) / "data.msc";
    if (!fs::exists(shipped) || !fs::exists(ShippedModule())) GTEST_SKIP() << "no shipped content in " << BIN_DIR;
    TempDir dir;
    const fs::path mp4 = dir.path / "track.mp4";
    ASSERT_EQ(Shell(Msc() + "record " + Quote(shipped) + " --track 1 --seconds 0.5 --fps 10 --size 1280x960 -o " +
                  Quote(mp4) + " > /dev/null"), 0);
    auto video = Probe(mp4, "v");
    EXPECT_EQ(video["codec_name"], "h264");
    EXPECT_EQ(video["width"], "1280");
    EXPECT_EQ(video["height"], "960");
    // Half a second at 10 fps gives 5 frames.
    EXPECT_EQ(video["nb_read_frames"], "5");
    EXPECT_EQ(Probe(mp4, "a")["codec_name"], "aac");
}

TEST(MscRecord, InterruptedRunLeavesNoFile) {
    TempDir dir;
    WriteFixturePack(dir.path);
    const fs::path mp4 = dir.path / "out.mp4";
    std::string code;
    // The record runs in the background, gets SIGINT after 1.5 s of a 600 s recording, and bash
    // echoes its exit status. 130 is 128 plus SIGINT's number 2, the status bash gives for an
    // interrupted process.
    Shell("bash -c '" + Msc() + "record " + (dir.path / "data.msc").string() + " --scene 3 --seconds 600 -o " +
              mp4.string() + " 2>/dev/null & pid=$!; sleep 1.5; kill -INT $pid; wait $pid; echo $?'",
          &code);
    EXPECT_EQ(code, "130\n");
    EXPECT_FALSE(fs::exists(mp4));
    EXPECT_EQ(std::distance(fs::directory_iterator(dir.path), fs::directory_iterator()), 2)
        << "only the pack and the font remain";
}

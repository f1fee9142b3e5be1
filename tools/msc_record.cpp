// "msc record": a scene of a pack, or the player scene with one track, as an
// MP4 video. Frames are drawn offscreen at exact clock times (frame k at k/F
// seconds), the module is rendered offline with the reverb, and both go into
// a temporary file beside the output that is renamed only once complete.
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <csignal>
#include <cstring>
#include <cstdio>
#include <filesystem>

#include "app/disk_manifest.h"
#include "app/track_table.h"
#include "content/pack_loader.h"
#include "platform/audio/module_render.h"
#include "platform/video/mp4_writer.h"
#include "render/frame.h"
#include "resources/embedded_images.h"
#include "tools/msc.h"
#include "tools/msc_check.h"
#include "tools/msc_device.h"
#include "tools/msc_pack.h"
#include "tools/msc_record.h"

namespace fs = std::filesystem;

namespace {

// Ctrl+C or a kill removes the unfinished file at once; the output was never touched.
char temporaryPath[4096];
void OnSignal(int) {
    ::unlink(temporaryPath);
    constexpr char kMessage[] = "\nmsc record: interrupted; no output was written\n";
    [[maybe_unused]] const ssize_t ignored = ::write(2, kMessage, sizeof kMessage - 1);
    ::_exit(130);
}

void RemoveOnSignals(const std::string& path) {
    if (path.size() >= sizeof temporaryPath) return;
    std::memcpy(temporaryPath, path.c_str(), path.size() + 1);
    for (int signal : {SIGINT, SIGTERM, SIGHUP}) std::signal(signal, OnSignal);
}

// Removes the temporary file unless the recording was completed.
struct TemporaryOutput {
    std::string path;
    bool kept = false;
    ~TemporaryOutput() {
        if (!path.empty() && !kept) ::unlink(path.c_str());
    }
};

bool CreateTemporaryBeside(const std::string& output, TemporaryOutput& temp, std::string& error) {
    const fs::path out(output);
    std::error_code ec;
    if (fs::is_directory(out, ec)) {
        error = output + " is a directory";
        return false;
    }
    const fs::path dir = out.has_parent_path() ? out.parent_path() : fs::path(".");
    std::string pattern = (dir / ("." + out.filename().string() + ".XXXXXX")).string();
    const int fd = ::mkstemp(pattern.data());
    if (fd < 0) {
        error = "cannot write " + output + ": " + std::strerror(errno);
        return false;
    }
    ::close(fd);
    temp.path = pattern;
    return true;
}

// Gives the finished file the permissions a new file gets, then its name.
bool Publish(TemporaryOutput& temp, const std::string& output, std::string& error) {
    const mode_t mask = ::umask(0);
    ::umask(mask);
    ::chmod(temp.path.c_str(), 0666 & ~mask);
    if (std::rename(temp.path.c_str(), output.c_str()) != 0) {
        error = "cannot write " + output + ": " + std::strerror(errno);
        return false;
    }
    temp.kept = true;
    return true;
}

// Frames done, their rate and the time left, redrawn in place about ten times a second.
struct Progress {
    std::chrono::steady_clock::time_point start = std::chrono::steady_clock::now();
    std::chrono::steady_clock::time_point shown{};
    bool terminal = ::isatty(2) != 0;

    double Elapsed() const {
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }
    void Show(int done, int total, bool last) {
        if (!terminal) return;
        const auto now = std::chrono::steady_clock::now();
        if (!last && now - shown < std::chrono::milliseconds(100)) return;
        shown = now;
        const double rate = done / std::max(Elapsed(), 1e-6);
        const int left = rate > 0 ? static_cast<int>((total - done) / rate + 0.5) : 0;
        constexpr int kWidth = 30;
        const int filled = total > 0 ? done * kWidth / total : kWidth;
        std::fprintf(stderr, "\r[%-*s] %d/%d frames  %.1f frames/s  %d:%02d left ", kWidth,
                     std::string(filled, '#').c_str(), done, total, rate, left / 60, left % 60);
        if (last) std::fprintf(stderr, "\n");
    }
};

int Fail(const std::string& message, int code = 1) {
    std::fprintf(stderr, "msc record: %s\n", message.c_str());
    return code;
}

// The module's audio for `frames` video frames from `start` on: cut or padded
// with silence to that length.
bool RenderSoundtrack(const std::vector<uint8_t>& module, const RecordOptions& o, int frames, std::vector<float>& out,
                      std::string& error) {
    RenderOptions render;
    render.sampleRate = kRecordSampleRate;
    render.maxSeconds = o.start / 1000.0 + static_cast<double>(frames) / o.fps + 1.0;
    RenderedAudio audio = RenderModuleBytes(module, render);
    if (!audio.ok) {
        error = o.music + ": cannot load the module";
        return false;
    }
    out = std::move(audio.samples);
    const size_t skip = std::min(out.size(), static_cast<size_t>(int64_t{o.start} * kRecordSampleRate / 1000) * 2);
    out.erase(out.begin(), out.begin() + static_cast<std::ptrdiff_t>(skip));
    out.resize(static_cast<size_t>(AudioFramesBefore(frames, o.fps)) * 2, 0.0f);
    return true;
}

}  // namespace

int MscRecord(const std::vector<std::string>& args) {
    RecordOptions o;
    std::string error;
    if (!ParseRecordArgs(args, o, error)) return Fail(error, 2);

    // Everything that can be refused is checked before the work starts.
    // A disk's pack has its track list and notes pages beside it.
    const fs::path dir = fs::path(o.pack).has_parent_path() ? fs::path(o.pack).parent_path() : fs::path(".");
    TrackTable tracks;
    if (o.track > 0) {
        if (!LoadTrackTable(dir.string() + "/", ".it", tracks, error)) return Fail(error);
        if (o.track > tracks.size())
            return Fail("--track " + std::to_string(o.track) + ": the disk has " + std::to_string(tracks.size()) +
                        " tracks");
        o.music = (dir / tracks[o.track - 1].modulePath).string();
    }
    std::vector<uint8_t> module;
    if (!o.music.empty() && !ReadFileBytes(o.music, module)) return Fail("cannot read the module " + o.music);
    if (!module.empty() && !InspectModule(module).loaded) return Fail(o.music + ": not a module");
    TemporaryOutput temp;
    if (!CreateTemporaryBeside(o.output, temp, error)) return Fail(error);
    RemoveOnSignals(temp.path);

    // The pack is read once; a first reading without the device checks it and the scene.
    std::string bytes;
    {
        ToolPack trial;
        if (!ReadPackFile(o.pack, bytes, trial.content->problems, error) ||
            !OpenPackBytesForTool(o.pack, bytes, o.font, trial, error))
            return Fail(error);
        ReportFindingsBeforeWork("msc record", o.pack, o.font);
        const int scene = o.track > 0 ? kPlayerScene : o.scene;
        if (scene >= trial.engine->scenes.sceneCount || trial.engine->scenes.objectCount[scene] == 0)
            return Fail(o.pack + ": scene " + std::to_string(scene) + " has no objects");
    }
    ToolPack pack;
    EngineState& engine = *pack.engine;
    ToolDevice tool;
    if (!AttachOffscreenDevice(engine, tool, error)) return Fail("no offscreen OpenGL device: " + error);
    if (!RegisterImageFile((dir / kDiskImagesName).string(), engine.textures.images, error)) return Fail(error);
    if (!OpenPackBytesForTool(o.pack, bytes, o.font, pack, error)) return Fail(error);
    if (o.track > 0) {
        // The player's own track selection; its port plays nothing, the module is rendered offline.
        struct SilentPort final : MusicPort {
            MusicHandle Load(const std::string&) override { return 1; }
            void SetReverb(MusicHandle, const ReverbParameters&) override {}
            void Play(MusicHandle, bool) override {}
            void Pause(MusicHandle) override {}
            void Stop(MusicHandle) override {}
            int IsActive(MusicHandle) override { return 1; }
            void Free(MusicHandle) override {}
            void Shutdown() override {}
        } port;
        PlaybackState playback;
        SelectTrack(o.track - 1, tracks, "", port, playback, engine.scenes);
        o.scene = kPlayerScene;
        if (o.seconds <= 0) o.seconds = std::max(1.0 / o.fps, InspectModule(module).durationSeconds - o.start / 1000.0);
    }
    const int frames = std::max(1, static_cast<int>(std::ceil(o.seconds * o.fps - 1e-9)));

    std::vector<float> sound;
    if (!module.empty() && !RenderSoundtrack(module, o, frames, sound, error)) return Fail(error);
    PackLoadHooks loadHooks;
    loadHooks.warning = [](const std::string& w) { std::fprintf(stderr, "msc record: %s\n", w.c_str()); };
    BuildPackTextures(engine, loadHooks);  // at 640 x 480, as the player builds them

    GraphicsDevice& device = *tool.device;
    if (!device.SetTargetSize(o.width, o.height))
        return Fail("the graphics device cannot draw " + std::to_string(o.width) + " x " + std::to_string(o.height));
    Mp4Options video;
    video.width = o.width;
    video.height = o.height;
    video.fps = o.fps;
    video.audio = !module.empty();
    video.sampleRate = kRecordSampleRate;
    auto writer = OpenMp4(temp.path, video, error);
    if (!writer) return Fail(o.output + ": " + error);

    engine.scenes.currentScene = static_cast<uint8_t>(o.scene);
    engine.cameras.currentCamera = engine.cameras.slots[o.camera >= 0 ? o.camera : o.scene];
    Progress progress;
    std::vector<uint32_t> picture;
    for (int k = 0; k < frames; ++k) {
        *tool.tick = static_cast<uint32_t>(o.start) + RecordFrameTick(k, o.fps);
        RenderFrame(device, engine, tool.hooks);
        device.ReadRenderTarget(picture);
        if (!AddMp4VideoFrame(*writer, picture.data(), error)) return Fail(o.output + ": " + error);
        if (video.audio) {
            const int64_t from = AudioFramesBefore(k, o.fps), to = AudioFramesBefore(k + 1, o.fps);
            if (!AddMp4Audio(*writer, sound.data() + from * 2, static_cast<size_t>(to - from), error))
                return Fail(o.output + ": " + error);
        }
        progress.Show(k + 1, frames, k + 1 == frames);
    }
    if (!FinishMp4(*writer, error)) return Fail(o.output + ": " + error);
    writer.reset();
    if (!Publish(temp, o.output, error)) return Fail(error);
    const double seconds = progress.Elapsed();
    std::printf("%s: %d frames, %d x %d at %d frames/s (%.2f s)%s; recorded at %.1f frames/s\n", o.output.c_str(),
                frames, o.width, o.height, o.fps, static_cast<double>(frames) / o.fps,
                video.audio ? ", with audio" : "", frames / std::max(seconds, 1e-6));
    return 0;
}

// The music of "msc view": the module rendered whole, played from the clock's position.
#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "common/utf8_path.h"
#include "platform/audio/module_render.h"
#include "tools/msc_viewer.h"

namespace {

constexpr int kMusicRate = 44100;
constexpr int64_t kMusicAhead = kMusicRate / 4;  // queued ahead of the clock
constexpr int64_t kMusicSlack = kMusicRate / 7;  // drift from the clock that makes the music jump

}  // namespace

// Keeps the music where the clock is: paused with it, and moved when a scrub
// or a slow frame puts them apart.
void SyncViewMusic(Viewer& v) {
    if (!v.sound) return;
    PcmOutput& out = *v.sound;
    if (v.clock.paused != v.musicPaused) {
        v.musicPaused = v.clock.paused;
        PausePcm(out, v.musicPaused);
        ClearPcm(out);
        v.musicNext = -1;
    }
    if (v.musicPaused) return;
    const int64_t total = static_cast<int64_t>(v.music.size() / 2);
    const int64_t clockFrame = static_cast<int64_t>(v.clock.ms * kMusicRate / 1000.0);
    const int64_t playing = v.musicNext - static_cast<int64_t>(QueuedPcmFrames(out));
    if (v.musicNext < 0 || std::llabs(playing - clockFrame) > kMusicSlack) {
        ClearPcm(out);
        v.musicNext = clockFrame;
    }
    while (static_cast<int64_t>(QueuedPcmFrames(out)) < kMusicAhead && v.musicNext < total) {
        const int64_t n = std::min<int64_t>(4096, total - v.musicNext);
        QueuePcm(out, v.music.data() + v.musicNext * 2, static_cast<size_t>(n));
        v.musicNext += n;
    }
}

// Renders the module before the window opens; false with a message when it is no module.
bool PrepareViewMusic(Viewer& v, std::string& error) {
    std::vector<uint8_t> bytes;
    if (!ReadFileBytes(v.options.music, bytes)) {
        error = "cannot read the module " + v.options.music;
        return false;
    }
    RenderOptions render;
    render.sampleRate = kMusicRate;
    RenderedAudio audio = RenderModuleBytes(bytes, render);
    if (!audio.ok) {
        error = v.options.music + ": not a module";
        return false;
    }
    v.music = std::move(audio.samples);
    std::string why;
    v.sound = OpenPcmOutput(kMusicRate, why);
    if (!v.sound) std::fprintf(stderr, "msc view: %s; the music stays silent\n", why.c_str());
    return true;
}

/*
 * Opens tracker modules with libopenmpt and turns them into interleaved stereo floats without a
 * sound device. OpenModule configures every decoder the same way, and InspectModule and
 * FormatPattern each open their own copy to read facts or pattern text. The render functions pull
 * audio through RenderFrames, which fills a buffer, zeroes what the song did not fill and runs the
 * optional reverb in place. RenderModuleBytes measures peak and RMS before clamping each block to
 * ±1, and WriteWav16 stores such a buffer as a 16-bit file.
 */
#include "platform/audio/module_render.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <sstream>

#include <libopenmpt/libopenmpt.hpp>

#include "common/utf8_path.h"

namespace {

// Short volume ramps on note starts and ends, so that cuts do not click.
constexpr int kVolumeRampingStrength = 1;
// Frames per pass in RenderModuleBytes; since frames are stereo, a block is 8192 floats.
constexpr size_t kRenderBlock = 4096;

}  // namespace

// Reaching end of file sets eof and fail but not bad, so a complete read returns true; only an
// open failure or a read error returns false.
bool ReadFileBytes(const std::string& path, std::vector<uint8_t>& bytes) {
    std::ifstream f(Utf8Path(path), std::ios::binary);
    if (!f) return false;
    bytes.assign(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>());
    return !f.bad();
}

// Any exception from the constructor or the setters leaves a null pointer, so callers test for
// null instead of catching.
std::unique_ptr<openmpt::module> OpenModule(const std::vector<uint8_t>& bytes, std::string* log) {
    std::ostringstream logStream;
    std::unique_ptr<openmpt::module> mod;
    try {
        mod = std::make_unique<openmpt::module>(bytes, logStream);
        // Stop at the end of the song instead of looping, so the module reports inactive.
        mod->ctl_set_text("play.at_end", "stop");
        // Set here so live playback and offline renders ramp the same way.
        mod->set_render_param(openmpt::module::RENDER_VOLUMERAMPING_STRENGTH, kVolumeRampingStrength);
        // The decoder starts every module from order 0 with all notes reset, which is what
        // position-reset loading asks for. Fast Tracker 2 style playback of MOD files has no
        // switch in this decoder; it only concerned MOD files, and ours are IT.
    } catch (...) {
        mod.reset();
    }
    // Filled after the try block, so a failed load still hands back the decoder's reason.
    if (log) *log = logStream.str();
    return mod;
}

// Opens a decoder of its own; when that fails only `log` is set, `loaded` stays false and every
// count stays zero.
ModuleInfo InspectModule(const std::vector<uint8_t>& bytes) {
    ModuleInfo info;
    std::unique_ptr<openmpt::module> mod = OpenModule(bytes, &info.log);
    if (!mod) return info;
    info.loaded = true;
    info.channels = mod->get_num_channels();
    info.orders = mod->get_num_orders();
    info.patterns = mod->get_num_patterns();
    info.instruments = mod->get_num_instruments();
    info.samples = mod->get_num_samples();
    info.durationSeconds = mod->get_duration_seconds();
    info.title = mod->get_metadata("title");
    info.warnings = mod->get_metadata("warnings");
    return info;
}

std::vector<std::string> FormatPattern(const std::vector<uint8_t>& bytes, int pattern, int channels) {
    std::vector<std::string> cells;
    std::unique_ptr<openmpt::module> mod = OpenModule(bytes, nullptr);
    // A negative or too large pattern index gives an empty result instead of reaching the decoder.
    if (!mod || pattern < 0 || pattern >= mod->get_num_patterns()) return cells;
    int rows = mod->get_pattern_num_rows(pattern);
    // Cells are row-major: with 4 channels, row 2 channel 1 is at index 2*4+1 = 9.
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < channels; ++c) cells.push_back(mod->format_pattern_row_channel(pattern, r, c, 0, true));
    return cells;
}

void LimitSamples(float* samples, size_t count) {
    for (size_t i = 0; i < count; ++i) samples[i] = std::clamp(samples[i], -1.0f, 1.0f);
}

// Loops because the decoder may return fewer frames than asked; a return of 0 means the song ended
// (play.at_end is stop) or the decoder threw.
size_t RenderFrames(openmpt::module& mod, Reverb* reverb, int sampleRate, float* out, size_t frames) {
    size_t done = 0;
    while (done < frames) {
        size_t got = 0;
        try {
            got = mod.read_interleaved_stereo(sampleRate, frames - done, out + 2 * done);
        } catch (...) {
            got = 0;
        }
        if (got == 0) break;
        done += got;
    }
    // Example: 4096 frames asked, 1000 produced, so floats 2000..8191 become zero and 1000 is
    // returned.
    std::fill(out + 2 * done, out + 2 * frames, 0.0f);
    // Only the produced frames pass through the reverb, so its state advances by exactly what was
    // played.
    if (reverb) ProcessReverb(*reverb, out, done);
    return done;
}

RenderedAudio RenderModuleBytes(const std::vector<uint8_t>& bytes, const RenderOptions& options) {
    RenderedAudio audio;
    // An out-of-range request such as 4000 Hz is raised to 8000 Hz before anything is decoded.
    audio.sampleRate = std::clamp(options.sampleRate, 8000, 192000);
    std::unique_ptr<openmpt::module> mod = OpenModule(bytes, &audio.info.log);
    if (!mod) return audio;
    // Replaces the whole info, log included, with a second decoder's view of the same bytes.
    audio.info = InspectModule(bytes);
    Reverb reverb;
    if (options.reverb) InitReverb(reverb, audio.sampleRate, options.reverbParams);
    // At 44100 Hz the default 600 s limit is 26,460,000 frames; a negative maxSeconds gives 0, so
    // nothing renders yet `ok` is still true.
    size_t limit = static_cast<size_t>(std::max(0.0, options.maxSeconds) * audio.sampleRate);
    std::vector<float> block(2 * kRenderBlock);
    double sumSquares = 0.0;
    // samples.size() / 2 is the number of frames kept so far.
    while (audio.samples.size() / 2 < limit) {
        size_t want = std::min(kRenderBlock, limit - audio.samples.size() / 2);
        size_t got = RenderFrames(*mod, options.reverb ? &reverb : nullptr, audio.sampleRate, block.data(), want);
        for (size_t i = 0; i < 2 * got; ++i) {
            // Measured before LimitSamples, so peaks above 1 still show that the output would
            // clip.
            audio.peak = std::max(audio.peak, std::fabs(block[i]));
            sumSquares += static_cast<double>(block[i]) * block[i];
        }
        LimitSamples(block.data(), 2 * got);
        audio.samples.insert(audio.samples.end(), block.begin(), block.begin() + 2 * got);
        // A short block means the module has ended, so no further block is requested.
        if (got < want) break;
    }
    // The mean runs over both channels: 2 * frames values.
    if (!audio.samples.empty()) audio.rms = std::sqrt(sumSquares / audio.samples.size());
    audio.ok = true;
    return audio;
}

RenderedAudio RenderModuleToBuffer(const std::string& path, const RenderOptions& options) {
    std::vector<uint8_t> bytes;
    // An unreadable file gives a default result with `ok` false and an empty info.
    if (!ReadFileBytes(path, bytes)) return RenderedAudio{};
    return RenderModuleBytes(bytes, options);
}

RenderedAudio RenderModuleExcerpt(const std::vector<uint8_t>& bytes, double startSeconds, double seconds,
                                  const RenderOptions& options) {
    RenderedAudio audio;
    audio.sampleRate = std::clamp(options.sampleRate, 8000, 192000);
    std::unique_ptr<openmpt::module> mod = OpenModule(bytes, &audio.info.log);
    if (!mod) return audio;
    try {
        // A failed seek returns with `ok` false and no samples.
        mod->set_position_seconds(startSeconds);
    } catch (...) {
        return audio;
    }
    Reverb reverb;
    if (options.reverb) InitReverb(reverb, audio.sampleRate, options.reverbParams);
    size_t frames = static_cast<size_t>(std::max(0.0, seconds) * audio.sampleRate);
    // Sized for the full request so RenderFrames writes straight into it, then trimmed to what the
    // module produced.
    audio.samples.resize(2 * frames);
    size_t got = RenderFrames(*mod, options.reverb ? &reverb : nullptr, audio.sampleRate, audio.samples.data(), frames);
    audio.samples.resize(2 * got);
    LimitSamples(audio.samples.data(), audio.samples.size());
    audio.ok = true;
    return audio;
}

// Every value is written byte by byte in little-endian order, so the file is the same on any host;
// the header is 44 bytes.
bool WriteWav16(const std::string& path, const std::vector<float>& samples, int sampleRate) {
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return false;
    auto u32 = [&](uint32_t v) {
        uint8_t b[4] = {uint8_t(v), uint8_t(v >> 8), uint8_t(v >> 16), uint8_t(v >> 24)};
        std::fwrite(b, 1, 4, f);
    };
    auto u16 = [&](uint16_t v) {
        uint8_t b[2] = {uint8_t(v), uint8_t(v >> 8)};
        std::fwrite(b, 1, 2, f);
    };
    // Two bytes per sample: 1 s of stereo at 44100 Hz is 88200 samples, so 176400 bytes.
    uint32_t dataBytes = static_cast<uint32_t>(samples.size() * 2);
    std::fwrite("RIFF", 1, 4, f);
    // The RIFF size counts everything after these first 8 bytes: the 36 remaining header bytes
    // plus the data.
    u32(36 + dataBytes);
    std::fwrite("WAVEfmt ", 1, 8, f);
    u32(16);
    u16(1);  // PCM
    u16(2);
    u32(static_cast<uint32_t>(sampleRate));
    // Byte rate is rate × 2 channels × 2 bytes, so 176400 at 44100 Hz; the next field is the
    // 4-byte frame size.
    u32(static_cast<uint32_t>(sampleRate) * 4);
    u16(4);
    u16(16);
    std::fwrite("data", 1, 4, f);
    u32(dataBytes);
    std::vector<uint8_t> pcm(dataBytes);
    for (size_t i = 0; i < samples.size(); ++i) {
        // Full scale 1.0 becomes 32767 and -1.0 becomes -32767; 0.5 gives lround(16383.5) = 16384.
        int v = static_cast<int>(std::lround(std::clamp(samples[i], -1.0f, 1.0f) * 32767.0f));
        // A negative value keeps its two's complement bytes: -1 is stored as 0xff 0xff.
        pcm[2 * i] = static_cast<uint8_t>(v & 0xff);
        pcm[2 * i + 1] = static_cast<uint8_t>((v >> 8) & 0xff);
    }
    bool ok = std::fwrite(pcm.data(), 1, pcm.size(), f) == pcm.size();
    // The file is closed even after a short write, and a failing close also counts as failure.
    return std::fclose(f) == 0 && ok;
}

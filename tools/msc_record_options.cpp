// "msc record": its options and the arithmetic of the frame and audio clocks.
#include <cstdlib>

#include "app/track_table.h"
#include "tools/msc_pack.h"
#include "tools/msc_record.h"

namespace {

// The two forms are a pack scene for a given time, or a playlist track. The text follows an
// unexpected-argument error and is the whole message when the pack, the output, or exactly one of
// --scene and --track is missing.
constexpr const char* kUsage =
    "usage: msc record PACK.msc --scene S [--camera C] --seconds T [--start MS] [--fps F] [--size WxH] "
    "[--music FILE] -o OUT.mp4\n       msc record PACK.msc --track N [--seconds T] [--start MS] [--fps F] [--size WxH] "
    "-o OUT.mp4";

}  // namespace

// Multiplying before dividing floors the exact time, so there is no drift. At 60 fps, frame 1
// begins after 44100/60 = 735 audio frames. Per-frame spans are differences of these values and
// add up to AudioFramesBefore(total).
int64_t AudioFramesBefore(int64_t videoFrame, int fps) { return videoFrame * kRecordSampleRate / fps; }

// The tick is computed from k rather than accumulated: at 60 fps, frame 1 is at 16 ms and frame 3
// at 50 ms.
uint32_t RecordFrameTick(int64_t frame, int fps) { return static_cast<uint32_t>(frame * 1000 / fps); }

// The text is split at the first lowercase 'x', so "640x480" gives 640 and 480. The messages from
// ParseIntOption are dropped for one message about the whole size, and an odd side such as 641 is
// refused as well.
bool ParseFrameSize(const std::string& text, int& width, int& height, std::string& error) {
    const size_t x = text.find('x');
    std::string ignored;
    if (x == std::string::npos || !ParseIntOption("--size", text.substr(0, x), 16, kMaxRecordWidth, width, ignored) ||
        !ParseIntOption("--size", text.substr(x + 1), 16, kMaxRecordHeight, height, ignored) || width % 2 ||
        height % 2) {
        error = "--size wants WIDTHxHEIGHT, even numbers from 16x16 to " + std::to_string(kMaxRecordWidth) + "x" +
                std::to_string(kMaxRecordHeight) + ", got \"" + text + "\"";
        return false;
    }
    return true;
}

// A later repeat of an option overrides an earlier one. The first bare word is the pack, and any
// second bare word is unexpected. An option given last with no value falls through to the
// unexpected-argument error because it starts with '-'.
bool ParseRecordArgs(const std::vector<std::string>& args, RecordOptions& o, std::string& error) {
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        const bool hasValue = i + 1 < args.size();
        bool ok = true;
        if (a == "-o" && hasValue) o.output = args[++i];
        else if (a == "--font" && hasValue) o.font = args[++i];
        else if (a == "--music" && hasValue) o.music = args[++i];
        else if (a == "--scene" && hasValue) ok = ParseIntOption(a, args[++i], 0, 63, o.scene, error);
        else if (a == "--camera" && hasValue) ok = ParseIntOption(a, args[++i], 0, 254, o.camera, error);
        else if (a == "--track" && hasValue) ok = ParseIntOption(a, args[++i], 1, kTrackCount, o.track, error);
        else if (a == "--fps" && hasValue) ok = ParseIntOption(a, args[++i], 1, 240, o.fps, error);
        else if (a == "--start" && hasValue)
            ok = ParseIntOption(a, args[++i], 0, 2147483647, o.start, error);
        else if (a == "--size" && hasValue) ok = ParseFrameSize(args[++i], o.width, o.height, error);
        else if (a == "--seconds" && hasValue) {
            const std::string& v = args[++i];
            char* end = nullptr;
            o.seconds = std::strtod(v.c_str(), &end);
            // A nonzero *end rejects trailing text. The negated test also rejects NaN, since
            // comparisons with NaN are false.
            if (v.empty() || *end || !(o.seconds > 0 && o.seconds <= kMaxRecordSeconds)) {
                error = "--seconds wants a number above 0 and up to " + std::to_string(int(kMaxRecordSeconds)) +
                        ", got \"" + v + "\"";
                return false;
            }
        } else if (!a.empty() && a[0] != '-' && o.pack.empty()) o.pack = a;
        else {
            error = "unexpected argument \"" + a + "\"\n" + kUsage;
            return false;
        }
        if (!ok) return false;
    }
    // Giving both --scene and --track, or neither, makes the two sides equal and is refused.
    if (o.pack.empty() || o.output.empty() || (o.scene < 0) == (o.track < 0)) {
        error = kUsage;
        return false;
    }
    if (o.scene >= 0 && o.seconds <= 0) {
        error = "--scene needs --seconds";
        return false;
    }
    if (o.track >= 0 && (!o.music.empty() || o.camera >= 0)) {
        error = "--track plays its own module through the player's camera: drop --music and --camera";
        return false;
    }
    return true;
}

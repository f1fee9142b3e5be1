// The MO3 writer on a composed track: the whole file (counters: its size and the IT
// file's) and each sample coding alone (counter: bytes per sample frame, raw is 2).
#include <benchmark/benchmark.h>

#include "assets/music/composer.h"
#include "assets/music/mo3_writer.h"
#include "assets/music/track_titles.h"

namespace {

const it::Module& Track() {
    static const it::Module m = music::ComposeTrack(music::TrackStyleFor(0), kTrackTitles[0]);
    return m;
}

void BM_WriteMo3(benchmark::State& state) {
    size_t bytes = 0;
    for (auto _ : state) bytes = mo3::WriteModule(Track()).size();
    state.counters["mo3_bytes"] = static_cast<double>(bytes);
    state.counters["it_bytes"] = static_cast<double>(it::WriteModule(Track()).size());
}
BENCHMARK(BM_WriteMo3)->Unit(benchmark::kMillisecond);

void BM_SampleCoding(benchmark::State& state) {
    const auto coding = static_cast<mo3::SampleCoding>(state.range(0));
    size_t bytes = 0, frames = 0;
    for (auto _ : state) {
        bytes = frames = 0;
        for (const it::Sample& s : Track().samples) {
            bytes += mo3::EncodeSample(s.left, s.stereo ? &s.right : nullptr, coding).size();
            frames += s.left.size() * (s.stereo ? 2 : 1);
        }
    }
    state.counters["bytes_per_frame"] = frames ? static_cast<double>(bytes) / frames : 0.0;
}
BENCHMARK(BM_SampleCoding)
    ->Arg(static_cast<int>(mo3::SampleCoding::Delta))
    ->Arg(static_cast<int>(mo3::SampleCoding::Prediction))
    ->Unit(benchmark::kMillisecond);

}  // namespace

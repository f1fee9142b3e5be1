// Replays the fuzz seeds and every input that once failed a fuzz target
// (tests/fuzz-regressions/TARGET/) through the targets' own entry points. A
// failure shows as a crash, a sanitizer report or an abort naming the fault.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "fuzz/fuzz_entries.h"

namespace {

namespace fs = std::filesystem;

struct Target {
    const char* name;
    int (*entry)(const uint8_t*, size_t);
};

const Target kTargets[] = {
    {"pack", FuzzPack},
    {"program", FuzzProgram},
    {"frame", FuzzFrame},
    {"records", FuzzRecords},
};

std::vector<fs::path> InputsIn(const fs::path& dir) {
    std::vector<fs::path> files;
    if (fs::is_directory(dir))
        for (const fs::directory_entry& e : fs::directory_iterator(dir))
            if (e.is_regular_file() && e.path().filename().string()[0] != '.') files.push_back(e.path());
    std::sort(files.begin(), files.end());
    return files;
}

std::string ReadAll(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

class FuzzReplay : public testing::TestWithParam<Target> {};

TEST_P(FuzzReplay, SeedsAndRegressionsRunCleanly) {
    const Target& t = GetParam();
    const std::vector<fs::path> seeds = InputsIn(fs::path(FUZZ_DIR) / "seeds" / t.name);
    EXPECT_FALSE(seeds.empty()) << "no seeds for " << t.name;
    std::vector<fs::path> inputs = seeds;
    for (const fs::path& p : InputsIn(fs::path(REGRESSIONS_DIR) / t.name)) inputs.push_back(p);
    for (const fs::path& p : inputs) {
        SCOPED_TRACE(p.string());
        const std::string bytes = ReadAll(p);
        EXPECT_EQ(t.entry(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()), 0);
    }
    // The empty input and one byte reach every early refusal.
    EXPECT_EQ(t.entry(nullptr, 0), 0);
    const uint8_t one = 'f';
    EXPECT_EQ(t.entry(&one, 1), 0);
}

INSTANTIATE_TEST_SUITE_P(Targets, FuzzReplay, testing::ValuesIn(kTargets),
                         [](const testing::TestParamInfo<Target>& info) { return std::string(info.param.name); });

}  // namespace

// Word of a save: a write in place or a new file renamed over the old one
// tells, other files in the same directory do not.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "tests/temp_directory.h"
#include "platform/file_watch.h"

namespace {

// Creates or truncates the file. The temporary stream flushes and closes at the end of the
// statement, before the next step acts.
void Write(const std::filesystem::path& path, const std::string& text) { std::ofstream(path) << text; }

TEST(MscFileWatch, TellsOfSavesOfTheFileOnly) {
#ifndef __linux__
    // On other systems the test is skipped, since by the skip message only the poll finds changes
    // there.
    GTEST_SKIP() << "the poll alone finds changes on this system";
#endif
    TempDirectory dir;
    const std::filesystem::path pack = dir.path / "data.msc";
    Write(pack, "one");
    FileWatch watch;
    WatchFile(pack.string(), watch);
    // A negative fd means the watch could not be set up, and the test stops here.
    ASSERT_GE(watch.fd, 0);
    EXPECT_FALSE(FileChanged(watch)) << "nothing happened yet";
    struct Step {
        const char* what;
        void (*act)(const std::filesystem::path& pack);
        bool told;
    };
    // The steps run in order on one watch. An unrelated file must not count, while a write in
    // place, a rename over the file and a removal each must.
    const Step steps[] = {
        {"another file written", [](const std::filesystem::path& p) { Write(p.parent_path() / "other.txt", "x"); },
         false},
        {"written in place", [](const std::filesystem::path& p) { Write(p, "two"); }, true},
        {"a new file renamed over it",
         [](const std::filesystem::path& p) {
             // The temporary file lies in the same directory, so the rename replaces the watched
             // file in one step.
             Write(p.string() + ".tmp", "three");
             std::filesystem::rename(p.string() + ".tmp", p);
         },
         true},
        {"removed", [](const std::filesystem::path& p) { std::filesystem::remove(p); }, true},
    };
    for (const Step& step : steps) {
        step.act(pack);
        EXPECT_EQ(FileChanged(watch), step.told) << step.what;
        // A second call right away must be false, so each change is reported once and reading it
        // clears it.
        EXPECT_FALSE(FileChanged(watch)) << step.what << ", told once";
    }
}

}  // namespace

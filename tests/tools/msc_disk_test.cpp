// msc disk check: every problem of a manifest named with its line and column.
#include "tools/msc_disk.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "../e2e/test_modules.h"
#include "../temp_directory.h"

namespace fs = std::filesystem;

namespace {

// Writes the whole buffer through a temporary stream, which is closed and flushed at the end of
// the statement, so the file is complete before any later line reads it.
void WriteBytes(const fs::path& path, const std::vector<uint8_t>& bytes) {
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// A folder with a MOD, an IT module, a text file that is no module and a subfolder with another MOD.
struct DiskFolder {
    // The folder handed to CheckDisk; the module paths in every manifest below are written
    // relative to it.
    TempDirectory dir{"msc-disk"};
    DiskFolder() {
        // good.mod and other/good.mod share a file name in two places, which the "two modules of
        // one file name" case needs; notes.it has a module's extension but holds text, so only
        // trying to open it as a module can refuse it.
        WriteBytes(dir.path / "good.mod", test_modules::ModFile("good"));
        WriteBytes(dir.path / "tune.it", test_modules::ItFile("tune"));
        std::ofstream(dir.path / "notes.it") << "these are words, not a module\n";
        fs::create_directories(dir.path / "other");
        WriteBytes(dir.path / "other" / "good.mod", test_modules::ModFile("other"));
    }
    // Formats each problem as the tool prints it for a manifest called disk.txt, so every expected
    // string begins "disk.txt:"; a manifest with no problem gives an empty vector.
    std::vector<std::string> Problems(const std::string& manifest) const {
        std::vector<std::string> lines;
        for (const DiskProblem& p : CheckDisk(dir.path, manifest).problems)
            lines.push_back(FormatDiskProblem("disk.txt", p));
        return lines;
    }
};

// A track built here takes three lines, so after a one-line "disk D\n" the track line is 2, module
// 3 and scene 4; module and scene values start at columns 8 and 7, after "module " and "scene ".
std::string Track(const std::string& title, const std::string& module = "good.mod",
                  const std::string& scene = "glass") {
    return "track " + title + "\nmodule " + module + "\nscene " + scene + "\n";
}

// Ends every line with a newline so a failing expectation prints all problems, one per line.
std::string Joined(const std::vector<std::string>& lines) {
    std::string s;
    for (const std::string& l : lines) s += l + "\n";
    return s;
}

}  // namespace

// The two words lines belong to the track before them, ONE. The expectations show that a scene may
// be given by number, where "5" stays 5, or by name, where "Wires" becomes 1.
TEST(DiskCheck, ValidManifestHasNoProblems) {
    DiskFolder f;
    const std::string manifest = "# comment\ndisk MY DISK\nartist SOMEONE\n\n" + Track("ONE") +
                                 "words A LINE OF WORDS\nwords ANOTHER, OR TWO!\n" + Track("TWO", "tune.it", "5") +
                                 Track("ONE AGAIN", "good.mod", "Wires");
    const DiskCheck check = CheckDisk(f.dir.path, manifest);
    // The formatted problems are printed only when this expectation fails.
    EXPECT_TRUE(check.problems.empty()) << Joined(f.Problems(manifest));
    ASSERT_EQ(check.disk.tracks.size(), 3u);
    EXPECT_EQ(check.disk.name, "MY DISK");
    EXPECT_EQ(check.disk.artist, "SOMEONE");
    EXPECT_EQ(check.disk.tracks[0].words.size(), 2u);
    EXPECT_EQ(check.disk.tracks[1].sceneNumber, 5);
    EXPECT_EQ(check.disk.tracks[2].sceneNumber, 1);
}

// Each broken manifest gives its problem at its line and column (the disk line is line 1).
TEST(DiskCheck, EachProblemNamedWithItsLine) {
    DiskFolder f;
    std::string thirteen = "disk MANY\n";
    for (int i = 0; i < 13; ++i) thirteen += Track("T" + std::to_string(i));
    const struct Case {
        std::string what, manifest, expected;
    } cases[] = {
        {"lower case in a title", "disk D\n" + Track("Hello"),
         "disk.txt:2:8: error: the title holds the lower-case letter 'e'"},
        {"a character the font lacks", "disk D\n" + Track("50% OFF"), "disk.txt:2:9: error: the title holds '%'"},
        {"outside ASCII", "disk D\n" + Track("CAF\xc3\x89"),
         "disk.txt:2:10: error: the title holds a character outside ASCII"},
        {"title too long", "disk D\n" + Track("ABCDEFGHIJKLMNOPQ"),
         "disk.txt:2:23: error: the title is 17 characters long; the playlist holds 16"},
        {"not a module", "disk D\n" + Track("A", "notes.it"),
         "disk.txt:3:8: error: libopenmpt cannot open this file as a module: \"notes.it\""},
        {"missing file", "disk D\n" + Track("A", "gone.xm"), "disk.txt:3:8: error: no such file: \"gone.xm\""},
        {"a folder", "disk D\n" + Track("A", "other"), "disk.txt:3:8: error: not a file"},
        {"climbing out", "disk D\n" + Track("A", "../good.mod"),
         "disk.txt:3:8: error: the module's path must stay inside"},
        {"climbing out deeper", "disk D\n" + Track("A", "other/../../x.it"),
         "disk.txt:3:8: error: the module's path must stay inside"},
        {"absolute path", "disk D\n" + Track("A", "/etc/passwd"),
         "disk.txt:3:8: error: the module's path must stay inside"},
        {"backslash", "disk D\n" + Track("A", "..\\x.it"), "disk.txt:3:8: error: the module's path must stay inside"},
        {"no such scene", "disk D\n" + Track("A", "good.mod", "moon"), "disk.txt:4:7: error: no such track scene"},
        {"scene number not a track scene", "disk D\n" + Track("A", "good.mod", "21"),
         "disk.txt:4:7: error: no such track scene"},
        {"words too long", "disk D\n" + Track("A") + "words ABCDEFGHIJ KLMNOPQRS\n",
         "disk.txt:5:26: error: the line of words is 20 characters long; a line of the notes page holds 19"},
        {"words the font lacks", "disk D\n" + Track("A") + "words OK\nwords (SIC)\n",
         "disk.txt:6:7: error: the line of words holds '('"},
        {"nine lines of words",
         "disk D\n" + Track("A") + "words 1\nwords 2\nwords 3\nwords 4\nwords 5\nwords 6\nwords 7\nwords 8\nwords 9\n",
         "disk.txt:13:7: error: more than 8 lines of words for one track"},
        {"more than twelve tracks", thirteen, "disk.txt:38:1: error: more than 12 tracks: \"T12\""},
        {"unknown keyword", "disk D\n" + Track("A") + "  tempo 120\n", "disk.txt:5:3: error: unknown keyword"},
        {"statement before a track", "disk D\nscene glass\n" + Track("A"),
         "disk.txt:2:1: error: \"scene\" before the first \"track\" line"},
        {"module given twice", "disk D\n" + Track("A") + "module tune.it\n",
         "disk.txt:5:1: error: \"module\" is given twice (first at line 3)"},
        {"track without module", "disk D\ntrack A\nscene glass\n",
         "disk.txt:2:7: error: the track \"A\" has no \"module\" line"},
        {"track without scene", "disk D\ntrack A\nmodule good.mod\n",
         "disk.txt:2:7: error: the track \"A\" has no \"scene\" line"},
        {"keyword without value", "disk D\n" + Track("A") + "words\n",
         "disk.txt:5:1: error: \"words\" without a value"},
        {"no disk line", Track("A"), "disk.txt: error: no \"disk\" line naming the disk"},
        {"no track", "disk D\n", "disk.txt: error: no \"track\" line"},
        {"control character", "disk D\n" + Track("A") + "words AB\x1b[2JC\n",
         "disk.txt:5:9: error: control character 27"},
        {"not UTF-8", "disk D\xff\xfe\n" + Track("A"), "disk.txt:1:7: error: the line is not UTF-8 text"},
        {"CRLF", "disk D\r\n" + Track("A"), "disk.txt:1:7: error: the line ends in a carriage return"},
        {"a very long line", "disk D\n" + Track("A") + "words " + std::string(100000, 'A') + "\n",
         "disk.txt:5:401: error: the line is 100006 bytes long (at most 400)"},
        {"two modules of one file name", "disk D\n" + Track("A") + Track("B", "other/good.mod"),
         "disk.txt:6:8: error: another track's module has the same file name (line 3)"},
    };
    // Each case needs only its expected line among the problems, so a manifest may give other
    // problems as well. Columns point at the offending character: in "track Hello" the 'e' is
    // column 8, and in "track ABCDEFGHIJKLMNOPQ" column 23 is the 17th title character, the first
    // one past 16.
    for (const Case& c : cases) {
        const std::string found = Joined(f.Problems(c.manifest));
        EXPECT_NE(found.find(c.expected), std::string::npos) << c.what << ": expected\n  " << c.expected << "\nfound\n"
                                                             << found;
    }
}

// A link inside the folder that points out of it is refused like a path that climbs out.
TEST(DiskCheck, LinkOutOfTheFolderIsRefused) {
    DiskFolder f;
    TempDirectory outside{"msc-disk-outside"};
    WriteBytes(outside.path / "far.mod", test_modules::ModFile("far"));
    std::error_code ec;
    // Uses the error_code overload so a system or folder without symbolic links skips the test
    // instead of throwing.
    fs::create_symlink(outside.path / "far.mod", f.dir.path / "near.mod", ec);
    if (ec) GTEST_SKIP() << "no symbolic links here";
    // The name near.mod stays inside the folder, so only resolving the link can show that the file
    // lies outside, and the message differs from the one for a path that climbs out.
    const std::string found = Joined(f.Problems("disk D\n" + Track("A", "near.mod")));
    EXPECT_NE(found.find("disk.txt:3:8: error: the module's file lies outside the disk's folder"), std::string::npos)
        << found;
}

// The expectations show ".." refused only as a whole path component ("x..y.it" passes), and
// refusal of empty, absolute, backslash, drive-letter, trailing-slash and tab paths. PackageSlug
// lowercases and joins words with hyphens, drops leading punctuation, and falls back to "disk"
// when nothing is left.
TEST(DiskCheck, ContainedPathsAndSlugs) {
    for (const char* good : {"a.it", "sub/a b.xm", "./a.mod", "x..y.it"})
        EXPECT_TRUE(IsContainedRelativePath(good)) << good;
    for (const char* bad : {"", "/a.it", "../a.it", "a/../../b", "a\\b", "C:x.it", "a/", "a\tb", ".."})
        EXPECT_FALSE(IsContainedRelativePath(bad)) << bad;
    EXPECT_EQ(PackageSlug("MOTHS AND LAMPS!"), "moths-and-lamps");
    EXPECT_EQ(PackageSlug("../../ETC"), "etc");
    EXPECT_EQ(PackageSlug("!!!"), "disk");
    EXPECT_EQ(ModuleFileName("tunes/first light.it"), "first light.it");
}

// msc disk new | check | build: a folder of modules and its manifest become a disk.
#include "tools/msc_disk.h"

#include <cstdio>
#include <memory>
#include <set>
#include <system_error>

#include "assets/content/default_content.h"
#include "assets/content/images.h"
#include "assets/content/layout.h"
#include "assets/content/notes_text.h"
#include "assets/music/track_titles.h"
#include "common/utf8_path.h"
#include "content/pack_writer.h"
#include "tools/msc.h"

namespace fs = std::filesystem;

namespace {

// 1u << 20 is 1,048,576 bytes, the 1 MiB the size error names; the size is checked before reading,
// so an oversized file is never loaded.
constexpr uintmax_t kMaxManifestBytes = 1u << 20;

// Takes the path's UTF-8 bytes rather than its native encoding, so non-ASCII folder names print as
// UTF-8 in every message.
std::string Utf8(const fs::path& path) {
    const std::u8string text = path.u8string();
    return std::string(text.begin(), text.end());
}

bool ReadManifest(const fs::path& dir, std::string& text, std::string& error) {
    const fs::path path = dir / kManifestName;
    std::error_code ec;
    // A missing file, a folder of that name or a failed status check all give the same message,
    // which points to msc disk new.
    if (!fs::is_regular_file(path, ec)) {
        error = Utf8(path) + ": no manifest (msc disk new " + Utf8(dir) + " writes an example)";
        return false;
    }
    // If the size cannot be read, file_size reports uintmax_t(-1), which also exceeds the limit
    // and stops here.
    if (fs::file_size(path, ec) > kMaxManifestBytes) {
        error = Utf8(path) + ": the manifest is larger than 1 MiB";
        return false;
    }
    return ReadWholeFile(Utf8(path), text, error);
}

// Every problem, one line each; true when there was none.
bool ReportProblems(const fs::path& dir, const DiskCheck& check) {
    const std::string path = Utf8(dir / kManifestName);
    for (const DiskProblem& p : check.problems) std::fprintf(stderr, "%s\n", FormatDiskProblem(path, p).c_str());
    // A count line follows the problems, plural by count: 1 gives "1 problem", 3 give "3
    // problems".
    if (!check.problems.empty())
        std::fprintf(stderr, "%s: %zu problem%s\n", path.c_str(), check.problems.size(),
                     check.problems.size() == 1 ? "" : "s");
    return check.problems.empty();
}

bool CopyFileTo(const fs::path& from, const fs::path& to, std::string& error) {
    std::error_code ec;
    fs::copy_file(from, to, fs::copy_options::overwrite_existing, ec);
    if (ec) error = "cannot copy " + Utf8(from) + " to " + Utf8(to) + ": " + ec.message();
    return !ec;
}

bool WriteBytes(const fs::path& path, const void* data, size_t size, std::string& error) {
    return WriteWholeFile(Utf8(path), data, size, error);
}

// --- msc disk new

std::string ExampleManifest() {
    std::string s =
        "# A Tessaravine disk: msc disk check DIR checks this file, msc disk build DIR makes the disk.\n"
        "# One statement a line, a keyword and its value; a line starting with # is a comment.\n"
        "#\n"
        "#   disk NAME        the disk's name (window title, the desktop's now-playing panel)\n"
        "#   artist NAME      optional: who made it (the now-playing panel; the disk's name without it)\n"
        "#   track TITLE      starts a track: its title in the playlist, at most 16 characters\n"
        "#   module FILE      the track's module (IT, XM, S3M, MOD, MO3, ...), a path inside this folder\n"
        "#   scene NAME       the scene the player shows with it, by name or number:\n"
        "#                   ";
    // Lists every scene name the manifest accepts with its number, so the example documents its
    // own choices.
    for (const NamedScene& n : TrackSceneNames()) s += " " + std::string(n.name) + " (" + std::to_string(n.scene) + ")";
    s += "\n"
         "#   words TEXT       a line of the track's notes page, at most 19 characters; up to 8 lines\n"
         "#\n"
         "# Titles and words use the font's characters: A to Z, 0 to 9, space and ! ? . ,\n"
         "# One to twelve tracks, played in this order.\n"
         "\n"
         "disk TESSARAVINE\n";
    // One block per built-in track: its title, a module named TITLE.it (the files DiskNew copies
    // beside the manifest), its scene by name and its notes lines.
    for (int t = 0; t < kTrackCount; ++t) {
        s += std::string("\ntrack ") + kTrackTitles[t] + "\n";
        s += std::string("module ") + kTrackTitles[t] + ".it\n";
        s += "scene " + TrackSceneName(kTrackScenes[t]) + "\n";
        for (const std::string& line : NotesLines(t)) s += "words " + line + "\n";
    }
    return s;
}

int DiskNew(const fs::path& dir) {
    std::error_code ec;
    // An existing manifest stops the command before anything is created or copied, so an author's
    // manifest is never overwritten.
    if (fs::exists(dir / kManifestName, ec)) {
        std::fprintf(stderr, "msc disk new: %s is there already; not overwritten\n", Utf8(dir / kManifestName).c_str());
        return 1;
    }
    const fs::path music = Utf8Path(ExecutableDirectory()) / "music";
    // A folder that already exists is no error here; only a failure to make it stops the command.
    fs::create_directories(dir, ec);
    if (ec) {
        std::fprintf(stderr, "msc disk new: cannot make %s: %s\n", Utf8(dir).c_str(), ec.message().c_str());
        return 1;
    }
    std::string error;
    // The first module that cannot be copied stops the command; modules copied before it stay, and
    // no manifest is written.
    for (const char* title : kTrackTitles) {
        const std::string file = std::string(title) + ".it";
        if (!CopyFileTo(music / file, dir / file, error)) {
            std::fprintf(stderr, "msc disk new: %s (our modules are written by the content build)\n", error.c_str());
            return 1;
        }
    }
    // Written last, so a manifest appears only when every module was copied beside it.
    const std::string text = ExampleManifest();
    if (!WriteBytes(dir / kManifestName, text.data(), text.size(), error)) {
        std::fprintf(stderr, "msc disk new: %s\n", error.c_str());
        return 1;
    }
    std::printf("%s: an example manifest for our twelve tracks, with their modules beside it\n",
                Utf8(dir / kManifestName).c_str());
    return 0;
}

// --- msc disk check

int DiskCheckCommand(const fs::path& dir) {
    std::string text, error;
    if (!ReadManifest(dir, text, error)) {
        std::fprintf(stderr, "msc disk check: %s\n", error.c_str());
        return 1;
    }
    // CheckDisk gives the parsed disk and its problems; any problem fails the command after all of
    // them are listed.
    const DiskCheck check = CheckDisk(dir, text);
    if (!ReportProblems(dir, check)) return 1;
    std::printf("%s: no problems, %zu track%s\n", Utf8(dir / kManifestName).c_str(), check.disk.tracks.size(),
                check.disk.tracks.size() == 1 ? "" : "s");
    return 0;
}

// --- msc disk build

DiskText TextOf(const DiskManifest& disk) {
    // Splits the tracks into three parallel lists, where index t of titles, scenes and words all
    // belong to track t.
    DiskText text;
    for (const DiskTrack& t : disk.tracks) {
        text.titles.push_back(t.title);
        text.scenes.push_back(t.sceneNumber);
        text.words.push_back(t.words);
    }
    return text;
}

// The pack, the notes pages and the track list, made here; the font and the
// two records copied from msc's own folder, where the content build wrote them.
bool WriteDiskContent(const DiskManifest& disk, const fs::path& programs, const fs::path& stage, std::string& error) {
    const DiskText text = TextOf(disk);
    // A fresh engine, filled from the disk's titles, scenes and words, is serialised into the pack
    // in memory before any file is written.
    auto engine = std::make_unique<EngineState>();
    BuildDiskContent(*engine, text);
    std::string pack;
    if (!WritePack(*engine, PackWriteOptions{}, pack, error)) return false;
    std::vector<Image> notes;
    for (size_t t = 0; t < disk.tracks.size(); ++t)
        notes.push_back(MakeNotesImage(static_cast<int>(t), text.titles[t], text.words[t]));
    const std::vector<uint8_t> images = MakeImageBlob(notes);
    const std::string list = WriteTrackList(disk);
    // Short-circuits: the first failed write stops the rest and leaves its error.
    if (!WriteBytes(stage / "data.msc", pack.data(), pack.size(), error) ||
        !WriteBytes(stage / kDiskImagesName, images.data(), images.size(), error) ||
        !WriteBytes(stage / kTrackListName, list.data(), list.size(), error))
        return false;
    // These three files are not made here; a missing one in the programs folder fails the build.
    for (const char* file : {"micra.wbmp", "rf.tmp", "winpos1.mwp"})
        if (!CopyFileTo(programs / file, stage / file, error)) return false;
    return true;
}

// Each module under its own file name in music/.
bool CopyModules(const fs::path& dir, const DiskManifest& disk, const fs::path& stage, std::string& error) {
    std::error_code ec;
    // A failure to make music/ is not reported here; it shows up as the first copy's error.
    fs::create_directories(stage / "music", ec);
    std::set<std::string> copied;
    for (const DiskTrack& t : disk.tracks) {
        const std::string name = ModuleFileName(t.module);
        // Tracks sharing a module file name copy it once; e.g. two tracks both using songs/a.it
        // put a single music/a.it on the disk.
        if (!copied.insert(name).second) continue;
        if (!CopyFileTo(dir / Utf8Path(t.module), stage / "music" / Utf8Path(name), error)) return false;
    }
    return true;
}

// Cover art: our picture of each track's scene (the scenes are the same in every disk).
void CopyArt(const DiskManifest& disk, const fs::path& programs, const fs::path& stage) {
    std::error_code ec;
    fs::create_directories(stage / "art", ec);
    int missing = 0;
    for (size_t t = 0; t < disk.tracks.size(); ++t) {
        // Finds the built-in track showing the same scene; e.g. if kTrackScenes[4] matches, ours
        // is 4 and track-5.png is copied as track-(t+1).png. No match leaves ours at kTrackCount.
        int ours = 0;
        while (ours < kTrackCount && kTrackScenes[ours] != disk.tracks[t].sceneNumber) ++ours;
        const fs::path from = programs / "art" / ("track-" + std::to_string(ours + 1) + ".png");
        std::string error;
        // No matching scene or a failed copy only counts the picture as missing; cover art never
        // fails the build.
        if (ours == kTrackCount ||
            !CopyFileTo(from, stage / "art" / ("track-" + std::to_string(t + 1) + ".png"), error))
            ++missing;
    }
    if (missing > 0)
        std::printf("cover art: %d of %zu pictures missing (no %s); the desktop shows none for those tracks\n", missing,
                    disk.tracks.size(), Utf8(programs / "art").c_str());
}

// The output folder holds only what builds wrote, since a build replaces what it
// wrote before: a new or empty folder, or one an earlier build marked as its own.
// A link is refused, so nothing is written or removed through it.
constexpr const char* kOutputMark = ".msc-disk-output";

bool UsableOutput(const fs::path& out, const fs::path& dir, std::string& error) {
    std::error_code ec;
    // symlink_status looks at the path itself, so a link is caught here instead of being followed.
    const fs::file_status status = fs::symlink_status(out, ec);
    if (fs::is_symlink(status)) {
        error = Utf8(out) + " is a link; give the folder it points to with -o";
        return false;
    }
    if (fs::exists(status) && !fs::is_directory(status)) {
        error = Utf8(out) + " is there and is not a folder";
        return false;
    }
    // With an error_code, equivalent gives false when either path is absent, so a new output
    // folder passes this test.
    if (fs::equivalent(out, dir, ec)) {
        error = "the output folder must not be the disk's folder itself";
        return false;
    }
    // A non-empty folder is accepted only with the mark an earlier build left; an empty or new
    // folder passes.
    if (fs::exists(status) && !fs::is_empty(out, ec) && !fs::exists(out / kOutputMark, ec)) {
        error = Utf8(out) + " holds files msc disk build did not write; give a new or empty folder with -o";
        return false;
    }
    fs::create_directories(out, ec);
    // The old mark is removed before the new one is written, so a link left under its name is
    // dropped rather than written through.
    fs::remove(out / kOutputMark, ec);
    const std::string mark = "This folder is written by msc disk build, which replaces what it wrote here before.\n";
    // ec here reflects the removal, which is no error when the mark was absent.
    return !ec && WriteBytes(out / kOutputMark, mark.data(), mark.size(), error);
}

struct BuildOptions {
    fs::path dir;
    fs::path out;
    bool deb = false;
    PlatformBuilds builds;
};

// Stops before writing anything on a missing manifest or any problem; then checks the output,
// stages the disk under OUT/disk and packages it.
int DiskBuild(BuildOptions o) {
    std::string text, error;
    if (!ReadManifest(o.dir, text, error)) {
        std::fprintf(stderr, "msc disk build: %s\n", error.c_str());
        return 1;
    }
    const DiskCheck check = CheckDisk(o.dir, text);
    if (!ReportProblems(o.dir, check)) {
        std::fprintf(stderr, "msc disk build: nothing written\n");
        return 1;
    }
    std::error_code ec;
    // Made absolute first, so the compare with the disk's folder and the paths printed later do
    // not depend on the working directory.
    o.out = fs::absolute(o.out, ec);
    if (!UsableOutput(o.out, o.dir, error)) {
        std::fprintf(stderr, "msc disk build: %s\n", error.c_str());
        return 1;
    }
    // The disk is made afresh: what an earlier build left (a file, a link) is removed, never written through.
    const fs::path stage = o.out / "disk";
    // The error from remove_all is replaced by that of create_directories, so only a failure to
    // make the stage is reported.
    fs::remove_all(stage, ec);
    fs::create_directories(stage, ec);
    if (ec) {
        std::fprintf(stderr, "msc disk build: cannot make %s: %s\n", Utf8(stage).c_str(), ec.message().c_str());
        return 1;
    }
    if (!WriteDiskContent(check.disk, o.builds.programs, stage, error) ||
        !CopyModules(o.dir, check.disk, stage, error)) {
        std::fprintf(stderr, "msc disk build: %s\n", error.c_str());
        return 1;
    }
    // Runs after the content and modules; missing art only prints a note.
    CopyArt(check.disk, o.builds.programs, stage);
    std::printf("%s: the disk \"%s\", %zu track%s\n", Utf8(stage).c_str(), check.disk.name.c_str(),
                check.disk.tracks.size(), check.disk.tracks.size() == 1 ? "" : "s");
    if (!WriteDiskPackages(stage, o.out, check.disk, o.builds, o.deb, error)) {
        std::fprintf(stderr, "msc disk build: %s\n", error.c_str());
        return 1;
    }
    return 0;
}

// Exit code 2 marks wrong usage, apart from 1 for a failed command.
int Usage() {
    std::fprintf(stderr,
                 "usage: msc disk new DIR | msc disk check DIR | msc disk build DIR [-o OUT] [--deb] "
                 "[--windows DIR] [--web DIR]\n");
    return 2;
}

}  // namespace

int MscDisk(const std::vector<std::string>& args) {
    // args[0] is the subcommand and args[1] the disk folder; fewer than two arguments is a usage
    // error.
    if (args.size() < 2) return Usage();
    const std::string& sub = args[0];
    const fs::path dir = Utf8Path(args[1]);
    // new and check take no options; with an extra argument they fall through to the build test
    // and then to Usage.
    if (sub == "new" && args.size() == 2) return DiskNew(dir);
    if (sub == "check" && args.size() == 2) return DiskCheckCommand(dir);
    if (sub != "build") return Usage();
    // The other platforms' builds lie beside this one in a source tree (build/bin/msc).
    const fs::path programs = Utf8Path(ExecutableDirectory());
    const fs::path tree = programs.parent_path().parent_path().parent_path();
    // Defaults: output in DIR/out, no Debian package, the Linux files beside msc, and the Windows
    // and web builds under the tree; the options below replace them.
    BuildOptions o{dir, dir / "out", false, {programs, tree / "build-windows" / "bin", tree / "build-web" / "site"}};
    for (size_t i = 2; i < args.size(); ++i) {
        const std::string& a = args[i];
        // An option needing a value as the last argument has none, so it falls to Usage like an
        // unknown option.
        const bool hasValue = i + 1 < args.size();
        if (a == "-o" && hasValue)
            o.out = Utf8Path(args[++i]);
        else if (a == "--deb")
            o.deb = true;
        else if (a == "--windows" && hasValue)
            o.builds.windows = Utf8Path(args[++i]);
        else if (a == "--web" && hasValue)
            o.builds.web = Utf8Path(args[++i]);
        else
            return Usage();
    }
    return DiskBuild(o);
}

// The packages of a disk: for each platform whose build is there, the player with
// the disk beside it. A platform without a build is named, never skipped in silence.
#include <archive.h>
#include <archive_entry.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <fstream>
#include <iterator>
#include <system_error>

#include "tools/msc.h"
#include "tools/msc_disk.h"

namespace fs = std::filesystem;

// The process environment, handed unchanged to each program Run starts.
extern char** environ;

namespace {

#if defined(__aarch64__)
// Compile-time names for the target: kArch goes into folder and archive names, kDebArch into the
// Debian control file and .deb name.
constexpr const char* kArch = "aarch64";
constexpr const char* kDebArch = "arm64";
#else
constexpr const char* kArch = "x86_64";
constexpr const char* kDebArch = "amd64";
#endif

// The version of the disk's packages: the disk has none of its own.
constexpr const char* kDiskVersion = "1.0";

// A folder copied afresh: an earlier one is removed first (never written through).
bool CopyFolder(const fs::path& from, const fs::path& to, std::string& error) {
    std::error_code ec;
    // Errors from the removal and from making the parent are overwritten by the copy's, so only
    // the copy decides success.
    fs::remove_all(to, ec);
    fs::create_directories(to.parent_path(), ec);
    fs::copy(from, to, fs::copy_options::recursive, ec);
    if (ec) error = "cannot copy " + from.string() + " to " + to.string() + ": " + ec.message();
    return !ec;
}

bool CopyProgram(const fs::path& from, const fs::path& to, std::string& error) {
    std::error_code ec;
    fs::copy_file(from, to, fs::copy_options::overwrite_existing, ec);
    // Only after a successful copy: the program gets mode 0755, so it can be started from the
    // unpacked package.
    if (!ec)
        fs::permissions(to,
                        fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec | fs::perms::others_read |
                            fs::perms::others_exec,
                        ec);
    if (ec) error = "cannot copy " + from.string() + ": " + ec.message();
    return !ec;
}

// Writes the folder `root` as an archive (tar.gz or zip) whose entries begin with root's own name.
bool WriteArchive(const fs::path& root, const fs::path& file, bool zip, std::string& error) {
    archive* a = archive_write_new();
    if (zip) {
        archive_write_set_format_zip(a);
    } else {
        archive_write_set_format_pax_restricted(a);
        archive_write_add_filter_gzip(a);
    }
    // Written under FILE.part and renamed only on success, so a failed run never leaves a partial
    // archive under the final name.
    const fs::path temporary = file.string() + ".part";
    std::error_code removed;
    fs::remove(temporary, removed);  // a link left there is removed, not written through
    bool ok = archive_write_open_filename(a, temporary.c_str()) == ARCHIVE_OK;
    std::error_code ec;
    // The root comes first and the rest is sorted, so the order is the same on every run and each
    // folder precedes its contents, since path comparison goes element by element.
    std::vector<fs::path> paths = {root};
    for (fs::recursive_directory_iterator it(root, ec), end; ok && !ec && it != end; it.increment(ec))
        paths.push_back(it->path());
    std::sort(paths.begin() + 1, paths.end());
    for (const fs::path& p : paths) {
        if (!ok) break;
        const bool folder = fs::is_directory(fs::symlink_status(p, ec));
        // For root /o/s-linux-x86_64, /o/s-linux-x86_64/music/a.it gives
        // s-linux-x86_64/music/a.it, and the root itself gives s-linux-x86_64/ once
        // lexically_normal drops the trailing dot.
        const std::string name = (root.filename() / fs::relative(p, root, ec)).lexically_normal().generic_string();
        archive_entry* entry = archive_entry_new();
        // Folder names get a trailing slash, added only when normalisation did not already leave
        // one.
        archive_entry_set_pathname(entry, folder ? (name.back() == '/' ? name : name + "/").c_str() : name.c_str());
        const fs::perms perms = fs::status(p, ec).permissions();
        const bool exec = (perms & fs::perms::owner_exec) != fs::perms::none;
        archive_entry_set_filetype(entry, folder ? AE_IFDIR : AE_IFREG);
        // Modes are normalised: folders and owner-executable files 0755, everything else 0644.
        archive_entry_set_perm(entry, folder || exec ? 0755 : 0644);
        std::string bytes;
        // Each file is read whole into memory before its header is written, since the header needs
        // its size.
        if (!folder && !ReadWholeFile(p.string(), bytes, error)) ok = false;
        archive_entry_set_size(entry, folder ? 0 : static_cast<la_int64_t>(bytes.size()));
        archive_entry_set_mtime(entry, std::time(nullptr), 0);
        if (ok && archive_write_header(a, entry) != ARCHIVE_OK) ok = false;
        if (ok && !bytes.empty() && archive_write_data(a, bytes.data(), bytes.size()) < 0) ok = false;
        archive_entry_free(entry);
    }
    // libarchive's message is used only when no read error was already set.
    if (!ok && error.empty())
        error = std::string("cannot write ") + file.string() + ": " +
                (archive_error_string(a) ? archive_error_string(a) : "");
    // Closing flushes the gzip or zip trailer, so a failure here also rejects the archive.
    if (archive_write_close(a) != ARCHIVE_OK && ok) {
        ok = false;
        error = "cannot write " + file.string();
    }
    archive_write_free(a);
    // ec also catches a failed rename, which turns an otherwise good archive into a failure.
    if (ok)
        fs::rename(temporary, file, ec);
    else
        fs::remove(temporary, ec);
    return ok && !ec;
}

// Runs a program with its arguments as they are (no shell), in `cwd`; its output goes to `output`.
bool Run(const std::vector<std::string>& argv, const fs::path& cwd, std::string& output, std::string& error) {
    // Output goes through a file in cwd rather than a pipe; it is read back after the child exits
    // and then removed.
    const fs::path log = cwd / ".output";
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addchdir_np(&actions, cwd.c_str());
    posix_spawn_file_actions_addopen(&actions, 1, log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    // stderr is made a copy of stdout, so both land in the one file.
    posix_spawn_file_actions_adddup2(&actions, 1, 2);
    std::vector<char*> raw;
    for (const std::string& s : argv) raw.push_back(const_cast<char*>(s.c_str()));
    raw.push_back(nullptr);
    pid_t pid = 0;
    // posix_spawnp looks the program up in PATH; the file actions above run in the child before it
    // starts.
    const int r = posix_spawnp(&pid, raw[0], &actions, nullptr, raw.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    int status = 0;
    const bool ran = r == 0 && waitpid(pid, &status, 0) == pid;
    std::ifstream in(log);
    output.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    std::error_code ec;
    fs::remove(log, ec);
    // Success only for a normal exit with status 0; a signal or a nonzero status is a failure
    // carrying the output.
    if (ran && WIFEXITED(status) && WEXITSTATUS(status) == 0) return true;
    error = argv[0] + (r != 0 ? std::string(" could not be started") : " failed: " + output);
    return false;
}

bool WriteText(const fs::path& path, const std::string& text, std::string& error) {
    return WriteWholeFile(path.string(), text.data(), text.size(), error);
}

// A Debian package installing the disk in /usr/lib/SLUG with a launcher /usr/bin/SLUG;
// its dependencies found by dpkg-shlibdeps from the player's libraries.
bool WriteDeb(const fs::path& linuxFolder, const fs::path& out, const DiskManifest& disk, std::string& error) {
    const std::string slug = PackageSlug(disk.name);
    // Names under two characters get -disk appended: slug "a" becomes "a-disk".
    const std::string name = slug.size() < 2 ? slug + "-disk" : slug;
    // Staged in a hidden folder of out, cleared first and removed after the build.
    const fs::path root = out / ("." + name + "-deb");
    std::error_code ec;
    fs::remove_all(root, ec);
    if (!CopyFolder(linuxFolder, root / "usr/lib" / name, error)) return false;
    fs::create_directories(root / "usr/bin", ec);
    fs::create_directories(root / "DEBIAN", ec);
    fs::create_directories(root / "debian", ec);
    std::string output;
    // dpkg-shlibdeps reads debian/control, so a one-line one is written here and the debian folder
    // removed before packaging.
    if (!WriteText(root / "debian/control", "Source: " + name + "\n", error) ||
        !Run({"dpkg-shlibdeps", "-O", "usr/lib/" + name + "/player-it"}, root, output, error))
        return false;
    // Keeps what follows the first '=': "shlibs:Depends=libc6 (>= 2.34)\n" gives "libc6 (>= 2.34)"
    // once the trailing newline and spaces are trimmed; no '=' gives an empty Depends.
    std::string depends = output.substr(output.find('=') == std::string::npos ? output.size() : output.find('=') + 1);
    while (!depends.empty() && (depends.back() == '\n' || depends.back() == ' ')) depends.pop_back();
    fs::remove_all(root / "debian", ec);
    // The maintainer is the artist, or the disk's name when no artist was given.
    const std::string control = "Package: " + name + "\nVersion: " + kDiskVersion + "\nArchitecture: " + kDebArch +
                                "\nMaintainer: " + (disk.artist.empty() ? disk.name : disk.artist) +
                                " <nobody@localhost>\nSection: sound\nPriority: optional\nDepends: " + depends +
                                "\nDescription: music disk " + disk.name + "\n " + std::to_string(disk.tracks.size()) +
                                " tracker modules played by Tessaravine's player.\n";
    const std::string launcher = "#!/bin/sh\nexec /usr/lib/" + name + "/player-it \"$@\"\n";
    if (!WriteText(root / "DEBIAN/control", control, error) || !WriteText(root / "usr/bin" / name, launcher, error))
        return false;
    fs::permissions(root / "usr/bin" / name,
                    fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec | fs::perms::others_read |
                        fs::perms::others_exec,
                    ec);
    // Debian's NAME_VERSION_ARCH file name, e.g. my-disk_1.0_amd64.deb.
    const fs::path deb = out / (name + "_" + kDiskVersion + "_" + kDebArch + ".deb");
    fs::remove(deb, ec);
    // --root-owner-group makes the packed files owned by root without running as root.
    const bool ok = Run({"dpkg-deb", "--root-owner-group", "--build", root.string(), deb.string()}, out, output, error);
    // The staging folder is removed whether or not dpkg-deb succeeded.
    fs::remove_all(root, ec);
    if (ok) std::printf("%s: the Debian package\n", deb.string().c_str());
    return ok;
}

// Every file of the disk into `folder`, the player beside them.
bool LayOut(const fs::path& diskDir, const fs::path& player, const fs::path& folder, std::string& error) {
    // Copies the ready disk folder afresh, then puts the player next to its files.
    return CopyFolder(diskDir, folder, error) && CopyProgram(player, folder / player.filename(), error);
}

}  // namespace

bool WriteDiskPackages(const fs::path& diskDir, const fs::path& out, const DiskManifest& disk,
                       const PlatformBuilds& builds, bool deb, std::string& error) {
    const std::string slug = PackageSlug(disk.name);
    std::error_code ec;
    const fs::path linuxPlayer = builds.programs / "player-it";
    // The Linux folder stays in out next to its tar.gz, and the Debian package is made from that
    // same folder.
    if (fs::is_regular_file(linuxPlayer, ec)) {
        const fs::path folder = out / (slug + "-linux-" + kArch);
        const fs::path tar = out / (slug + "-linux-" + kArch + ".tar.gz");
        if (!LayOut(diskDir, linuxPlayer, folder, error) || !WriteArchive(folder, tar, false, error)) return false;
        std::printf("%s/ and %s: the Linux package (start player-it)\n", folder.string().c_str(), tar.string().c_str());
        if (deb && !WriteDeb(folder, out, disk, error)) return false;
    } else {
        // A missing build is reported and skipped; it does not make the call fail.
        std::printf("Linux package: missing (no Linux player at %s)\n", linuxPlayer.string().c_str());
    }
    const fs::path windowsPlayer = builds.windows / "player-it.exe";
    if (fs::is_regular_file(windowsPlayer, ec)) {
        const std::string name = slug + "-windows-x86_64";
        // The files are laid out in a hidden .NAME/NAME so the zip's entries begin with NAME, and
        // the hidden folder is removed whether or not the zip was written.
        const fs::path folder = out / ("." + name);
        const fs::path zip = out / (name + ".zip");
        bool ok = LayOut(diskDir, windowsPlayer, folder / name, error) && WriteArchive(folder / name, zip, true, error);
        fs::remove_all(folder, ec);
        if (!ok) return false;
        std::printf("%s: the Windows package (start player-it.exe)\n", zip.string().c_str());
    } else {
        std::printf("Windows package: missing (no Windows build at %s; bash scripts/build-windows.sh makes one)\n",
                    builds.windows.string().c_str());
    }
    // No web package is made in either case; the web build is only reported as present or missing.
    if (fs::is_directory(builds.web, ec)) {
        // The web build links its content into its own data file, which msc cannot repack yet.
        std::printf(
            "Web site: not made (the web build at %s carries its content in its own data file; a disk for "
            "the web is not supported yet)\n",
            builds.web.string().c_str());
    } else {
        std::printf("Web site: missing (no web build at %s; bash scripts/build-web.sh makes one)\n",
                    builds.web.string().c_str());
    }
    // True also when every platform build is missing: only a failed copy, archive or Debian
    // package returns false.
    return true;
}

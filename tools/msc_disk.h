#pragma once
// msc disk: an author's folder of modules with its manifest `disk.txt` becomes a
// disk the player plays (its pack, notes pages, modules, track list and cover
// art), and packages of it for each platform whose build is there.
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "app/disk_manifest.h"

inline constexpr const char* kManifestName = "disk.txt";

// The longest title the playlist shows whole, the longest line of words the
// notes page holds, and the most lines it holds.
constexpr size_t kMaxTitleLength = 16;
constexpr size_t kMaxWordsLength = 19;
constexpr size_t kMaxWordsLines = 8;
constexpr size_t kMaxDiskNameLength = 60;
constexpr uintmax_t kMaxModuleBytes = 64u << 20;

struct DiskCheck {
    DiskManifest disk;
    std::vector<DiskProblem> problems;  // in the order of their lines
};

// Reads `manifestText` (the manifest of the folder `dir`) and checks everything
// a build needs: the form, the titles and words against the font and the space
// they have, and every module (inside the folder, there, opened by libopenmpt,
// file names that do not clash once the modules lie side by side).
DiskCheck CheckDisk(const std::filesystem::path& dir, const std::string& manifestText);

// The file name a module keeps on the disk: the last part of its path.
std::string ModuleFileName(const std::string& module);
// A name for package files made of the disk's name: lower-case letters, digits and
// dashes ("my-first-disk"); "disk" when nothing of the name is left.
std::string PackageSlug(const std::string& diskName);

// The folders holding the other platforms' builds.
struct PlatformBuilds {
    std::filesystem::path programs;  // player-it, data files of the Linux build (msc's own folder)
    std::filesystem::path windows;   // player-it.exe
    std::filesystem::path web;       // the web build's site
};

// Writes the packages of the ready disk in `diskDir` into `out`, saying on stdout
// what was written and which platform builds are missing. False with `error`.
bool WriteDiskPackages(const std::filesystem::path& diskDir, const std::filesystem::path& out, const DiskManifest& disk,
                       const PlatformBuilds& builds, bool deb, std::string& error);

int MscDisk(const std::vector<std::string>& args);

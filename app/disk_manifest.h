#pragma once
// A disk: its name and up to twelve tracks, each a title, a module file, the
// scene the player shows with it and a few lines of words. The author writes it
// as `disk.txt`; `msc disk build` writes the player's track list `tracks.txt` in
// the same form. One statement a line, a keyword and its value:
//
//   # a comment
//   disk MY FIRST DISK
//   artist ANY NAME              (optional)
//   track GLASS HORIZON
//   module GLASS HORIZON.it
//   scene glass
//   words A SLOW SUNRISE
//
// Reading keeps where each value stands, so every problem names its line and column.
#include <string>
#include <string_view>
#include <vector>

constexpr int kDiskMaxTracks = 12;
constexpr size_t kDiskMaxLineBytes = 400;

struct TextPlace {
    int line = 0;    // 1-based; 0 for the file as a whole
    int column = 0;  // 1-based byte column
};

struct DiskTrack {
    std::string title;
    TextPlace titleAt;
    std::string module;  // as written: a path relative to the manifest's folder
    TextPlace moduleAt;
    std::string scene;  // as written: a scene's name or number
    TextPlace sceneAt;
    int sceneNumber = -1;  // -1 when `scene` names no track scene
    std::vector<std::string> words;
    std::vector<TextPlace> wordsAt;
};

struct DiskManifest {
    std::string name;
    TextPlace nameAt;
    std::string artist;  // optional; the desktop's now-playing panel shows it
    TextPlace artistAt;
    std::vector<DiskTrack> tracks;
};

struct DiskProblem {
    TextPlace at;
    std::string message;
    std::string text;  // the offending text as written; may be empty
};

// The scenes a track may show, by name: the scene made for each of our twelve tracks.
struct NamedScene {
    const char* name;
    int scene;
};
const std::vector<NamedScene>& TrackSceneNames();
// The scene that `text` (a name of TrackSceneNames or its scene number) means, or -1.
int TrackSceneFromText(std::string_view text);
// The name of a track scene ("glass" for 16), or empty.
std::string TrackSceneName(int scene);

// Reads the statements of `text`. Problems of form (an unknown keyword, a line
// that is too long or holds control characters, a statement outside a track,
// a value given twice, more than twelve tracks, a track without module or
// scene, a scene that does not exist) are added to `problems`; what could be
// read is kept.
DiskManifest ReadDiskManifest(std::string_view text, std::vector<DiskProblem>& problems);

// "PATH:LINE:COLUMN: error: MESSAGE: "TEXT"", line and column left out when unknown.
std::string FormatDiskProblem(const std::string& path, const DiskProblem& problem);

// True when `path` is a plain relative path that stays inside its folder:
// not empty, not absolute, no ".." part, no backslash or drive letter, no
// control characters.
bool IsContainedRelativePath(std::string_view path);

// The track list beside the player's pack, as `msc disk build` writes it.
inline constexpr const char* kTrackListName = "tracks.txt";
// Images that stand in for the embedded ones of the same name (a disk's notes pages).
inline constexpr const char* kDiskImagesName = "images.tvi";

// The track list in the manifest's form: the disk's name and artist, and per track its
// title, "music/FILE" and the scene's number.
std::string WriteTrackList(const DiskManifest& disk);

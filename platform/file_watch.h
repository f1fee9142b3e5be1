#pragma once
// Word from the system that a file changed, so that msc view looks at its files
// at once instead of at the next poll. Linux has inotify (file_watch.cpp); on
// Windows the watch is unavailable and the poll alone finds changes.
#include <string>

struct FileWatch {
    int fd = -1;       // -1: unavailable
    std::string name;  // the file's name in that directory
    FileWatch() = default;
    FileWatch(const FileWatch&) = delete;
    FileWatch& operator=(const FileWatch&) = delete;
    ~FileWatch();
};

// Watches the directory that holds `file` (editors save by renaming a new file
// over the old one) for what happens to that name; leaves the watch unavailable
// when the system cannot.
void WatchFile(const std::string& file, FileWatch& watch);

// True when the file was written, replaced or removed since the last call; never waits.
bool FileChanged(FileWatch& watch);

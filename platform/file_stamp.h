#pragma once
// The modification time (ns since 1970) and size of a file, taken before it is
// read, so that a save landing while it is read shows as a change at the next look.
#include <cstdint>
#include <string>

struct FileStamp {
    bool exists = false;
    int64_t modified = 0;
    int64_t size = 0;
    bool operator==(const FileStamp&) const = default;
};

FileStamp StampOf(const std::string& path);

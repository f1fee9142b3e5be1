/*
 * The POSIX side of the settings file: directories are created with mode 0700. The file is
 * replaced by writing a mkstemp file beside it, syncing that file to the disk and renaming it over
 * the target. ReplaceSettingsFile keeps the error number of the first step that fails (write,
 * close or rename) for its message, and unlinks the temporary file whenever it returns false.
 */
#include "platform/desktop/settings_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "platform/desktop/settings.h"

const char kSettingsPathSeparators[] = "/";

bool MakeOneDirectory(const std::string& dir, std::string& error) {
    // An empty directory needs nothing created.
    if (dir.empty() || mkdir(dir.c_str(), 0700) == 0 || errno == EEXIST) return true;
    error = "cannot create " + dir + ": " + std::strerror(errno);
    return false;
}

namespace {

// Writes all of `text`, however the system splits it; 0 or the error number.
// A write that makes no progress without an error counts as a full disk.
int WriteAll(int fd, const std::string& text) {
    size_t done = 0;
    while (done < text.size()) {
        const ssize_t n = write(fd, text.data() + done, text.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return errno;
        if (n == 0) return ENOSPC;
        done += static_cast<size_t>(n);
    }
    return fsync(fd) == 0 ? 0 : errno;
}

}  // namespace

bool ReplaceSettingsFile(const std::string& path, const std::string& text, std::string& error) {
    // mkstemp fills in the six X's in place; the file sits beside the target, so rename stays
    // within one directory.
    std::string temp = path + ".XXXXXX";
    const int fd = mkstemp(temp.data());
    if (fd < 0) {
        error = "cannot write " + SettingsDirectoryOf(path) + ": " + std::strerror(errno);
        return false;
    }
    int failure = WriteAll(fd, text);
    // A close error counts only when the write itself succeeded.
    if (close(fd) != 0 && failure == 0) failure = errno;
    if (failure == 0 && std::rename(temp.c_str(), path.c_str()) == 0) return true;
    if (failure == 0) failure = errno;
    error = "cannot write " + path + ": " + std::strerror(failure);
    unlink(temp.c_str());
    return false;
}

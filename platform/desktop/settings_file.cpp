#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "platform/desktop/settings.h"

namespace {

std::string DirectoryOf(const std::string& path) {
    const size_t slash = path.find_last_of('/');
    return slash == std::string::npos || slash == 0 ? "" : path.substr(0, slash);
}

bool MakeDirectory(const std::string& dir, std::string& error) {
    if (dir.empty() || mkdir(dir.c_str(), 0700) == 0 || errno == EEXIST) return true;
    error = "cannot create " + dir + ": " + std::strerror(errno);
    return false;
}

}  // namespace

bool MakeSettingsDirectory(const std::string& path, std::string& error) {
    const std::string dir = DirectoryOf(path);
    return MakeDirectory(DirectoryOf(dir), error) && MakeDirectory(dir, error);
}

bool ReplaceSettingsFile(const std::string& path, const std::string& text, std::string& error) {
    std::string temp = path + ".XXXXXX";
    const int fd = mkstemp(temp.data());
    if (fd < 0) {
        error = "cannot write " + DirectoryOf(path) + ": " + std::strerror(errno);
        return false;
    }
    bool ok = write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size()) && fsync(fd) == 0;
    int failure = ok ? 0 : errno;
    if (close(fd) != 0 && ok) ok = false, failure = errno;
    if (ok && std::rename(temp.c_str(), path.c_str()) == 0) return true;
    if (ok) failure = errno;
    error = "cannot write " + path + ": " + std::strerror(failure);
    unlink(temp.c_str());
    return false;
}

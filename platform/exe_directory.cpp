/*
 * Reads the executable's path from the /proc/self/exe link and cuts it after the last slash; "./"
 * when the link cannot be read.
 */
#include "platform/exe_directory.h"

#include <unistd.h>

#include <climits>

std::string ExecutableDirectory() {
    char path[PATH_MAX];
    const ssize_t n = readlink("/proc/self/exe", path, sizeof path - 1);
    if (n <= 0) return "./";
    const std::string full(path, static_cast<size_t>(n));
    const size_t slash = full.rfind('/');
    return slash == std::string::npos ? "./" : full.substr(0, slash + 1);
}

bool EnterDirectory(const std::string& directory) { return chdir(directory.c_str()) == 0; }

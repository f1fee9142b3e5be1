/*
 * Absolute means beginning with '/', and access must grant read permission.
 */
#include "platform/file_access.h"

#include <unistd.h>

bool IsReadableAbsoluteFile(const std::string& path) {
    return !path.empty() && path[0] == '/' && access(path.c_str(), R_OK) == 0;
}

#pragma once
// Whether a file can be named to another program by its full path: the path is
// absolute (from the root, or on Windows from a drive) and the file can be read.
#include <string>

bool IsReadableAbsoluteFile(const std::string& path);

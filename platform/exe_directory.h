#pragma once
#include <string>

// The directory of the running executable, with its trailing separator ('/', or '\' on Windows).
std::string ExecutableDirectory();

// Makes `directory` the current directory; false when it cannot.
bool EnterDirectory(const std::string& directory);

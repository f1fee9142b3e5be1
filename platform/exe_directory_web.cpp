// In the page the data files are packed into the root of the in-memory file
// system (build-web's data file), beside where the executable would be.
#include "platform/exe_directory.h"

#include <unistd.h>

std::string ExecutableDirectory() { return "/"; }

bool EnterDirectory(const std::string& directory) { return chdir(directory.c_str()) == 0; }

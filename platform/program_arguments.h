#pragma once
// The command line as UTF-8 words, the program's name first, as the rest of the
// program takes file names. Windows hands main its words in the ANSI code page,
// which cannot hold every name: there they are read again, as UTF-16, from the system.
#include <string>
#include <vector>

std::vector<std::string> ProgramArguments(int argc, char** argv);

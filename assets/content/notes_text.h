#pragma once
// A few lines about each track, for its notes page.
#include <string>
#include <vector>

const std::vector<std::string>& NotesLines(int track);

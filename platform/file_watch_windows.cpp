#include "platform/file_watch.h"

// No watch here: the poll alone finds changes.
FileWatch::~FileWatch() = default;
void WatchFile(const std::string&, FileWatch&) {}
bool FileChanged(FileWatch&) { return false; }

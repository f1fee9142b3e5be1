// "msc record" on Windows, in place of msc_record.cpp: Debian ships no FFmpeg for
// Windows, so this build has no MP4 encoder and says so before doing anything.
#include <cstdio>

#include "tools/msc_record.h"

int MscRecord(const std::vector<std::string>&) {
    std::fprintf(stderr, "msc record: this build has no video export (it needs FFmpeg, which the Windows build lacks)\n");
    return 1;
}

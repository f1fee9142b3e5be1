// On Windows msc makes the disk itself; its packages are made by the Linux msc,
// which has the programs of every platform's build beside it.
#include <cstdio>

#include "tools/msc_disk.h"

bool WriteDiskPackages(const std::filesystem::path&, const std::filesystem::path&, const DiskManifest&,
                       const PlatformBuilds&, bool, std::string&) {
    std::printf("packages: missing (this msc makes the disk only; the Linux msc makes the packages)\n");
    return true;
}

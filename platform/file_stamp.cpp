/*
 * A failed stat gives the default stamp, exists false; times keep stat's nanoseconds.
 */
#include "platform/file_stamp.h"

#include <sys/stat.h>

FileStamp StampOf(const std::string& path) {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) return {};
    return {true, int64_t{st.st_mtim.tv_sec} * 1000000000 + st.st_mtim.tv_nsec, int64_t{st.st_size}};
}

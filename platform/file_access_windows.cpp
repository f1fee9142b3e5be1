/*
 * std::filesystem decides absoluteness, so C:x fails; _waccess then checks read access.
 */
#include <io.h>

#include "common/utf8_path.h"
#include "platform/file_access.h"

bool IsReadableAbsoluteFile(const std::string& path) {
    const std::filesystem::path file = Utf8Path(path);
    return file.is_absolute() && _waccess(file.c_str(), 4) == 0;  // 4: read
}

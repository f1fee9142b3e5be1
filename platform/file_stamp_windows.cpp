/*
 * Reads write time and size from the file's attributes; any failure gives the default stamp.
 */
#include "platform/file_stamp.h"

#include <windows.h>

#include "platform/utf8_windows.h"

FileStamp StampOf(const std::string& path) {
    WIN32_FILE_ATTRIBUTE_DATA data{};
    if (!GetFileAttributesExW(WideFromUtf8(path).c_str(), GetFileExInfoStandard, &data)) return {};
    // File times count 100 ns ticks since 1601.
    constexpr int64_t kTicksFrom1601To1970 = 116444736000000000;
    const int64_t ticks = (int64_t{data.ftLastWriteTime.dwHighDateTime} << 32) | data.ftLastWriteTime.dwLowDateTime;
    const int64_t size = (int64_t{data.nFileSizeHigh} << 32) | data.nFileSizeLow;
    // Moving the epoch to 1970 and multiplying by 100 turns ticks into nanoseconds, the unit of
    // the Linux stamp.
    return {true, (ticks - kTicksFrom1601To1970) * 100, size};
}

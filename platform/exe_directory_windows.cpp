/*
 * Finds the executable's folder from its module path and changes directory through the
 * wide-character API.
 */
#include "platform/exe_directory.h"

#include <windows.h>

#include "platform/utf8_windows.h"

std::string ExecutableDirectory() {
    // Paths longer than MAX_PATH are truncated by the call: grow until it fits.
    std::wstring path(MAX_PATH, L'\0');
    for (;;) {
        const DWORD n = GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
        if (n == 0) return ".\\";
        // A result shorter than the buffer is complete; one that fills it may be cut, so the
        // buffer doubles, giving up at 32768 characters.
        if (n < path.size()) {
            path.resize(n);
            break;
        }
        if (path.size() >= 32768) return ".\\";
        path.resize(path.size() * 2);
    }
    const size_t slash = path.find_last_of(L"\\/");
    return slash == std::wstring::npos ? ".\\" : Utf8FromWide(path.substr(0, slash + 1));
}

bool EnterDirectory(const std::string& directory) {
    return SetCurrentDirectoryW(WideFromUtf8(directory).c_str()) != 0;
}

#include <windows.h>

#include "platform/desktop/settings.h"
#include "platform/utf8_windows.h"

std::string SettingsPath() {
    const wchar_t* appData = _wgetenv(L"APPDATA");
    if (!appData || !appData[0]) return "";
    return Utf8FromWide(appData) + "\\Tessaravine\\settings";
}

// Creates each missing directory above `path`'s last component. The first parts of
// a path (a drive, a share) cannot be created and need not be: only the result counts.
bool MakeSettingsDirectory(const std::string& path, std::string& error) {
    const std::wstring wide = WideFromUtf8(path);
    const size_t last = wide.find_last_of(L"\\/");
    if (last == std::wstring::npos) return true;
    for (size_t slash = wide.find_first_of(L"\\/", 1); slash <= last; slash = wide.find_first_of(L"\\/", slash + 1))
        CreateDirectoryW(wide.substr(0, slash).c_str(), nullptr);
    const std::wstring dir = wide.substr(0, last);
    const DWORD attributes = GetFileAttributesW(dir.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES || !(attributes & FILE_ATTRIBUTE_DIRECTORY)) {
        error = "cannot create " + Utf8FromWide(dir);
        return false;
    }
    return true;
}

#include <windows.h>

#include <string>

#include "platform/desktop/settings.h"
#include "platform/utf8_windows.h"

namespace {

// The system's text for an error code, without its closing line break.
std::string SystemMessage(DWORD code) {
    wchar_t* text = nullptr;
    const DWORD n =
        FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
                       nullptr, code, 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
    std::wstring message = n > 0 && text ? std::wstring(text, n) : L"error " + std::to_wstring(code);
    if (text) LocalFree(text);
    while (!message.empty() && (message.back() == L'\n' || message.back() == L'\r' || message.back() == L'.'))
        message.pop_back();
    return Utf8FromWide(message);
}

// The part of `path` before its last separator (either slash); empty when there is none.
std::string DirectoryOf(const std::string& path) {
    const size_t slash = path.find_last_of("\\/");
    return slash == std::string::npos || slash == 0 ? "" : path.substr(0, slash);
}

bool MakeDirectory(const std::string& dir, std::string& error) {
    if (dir.empty() || CreateDirectoryW(WideFromUtf8(dir).c_str(), nullptr)) return true;
    const DWORD code = GetLastError();
    if (code == ERROR_ALREADY_EXISTS) {
        const DWORD attributes = GetFileAttributesW(WideFromUtf8(dir).c_str());
        if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY)) return true;
    }
    error = "cannot create " + dir + ": " + SystemMessage(code);
    return false;
}

// Creates a file beside `path` under a name no one else uses; INVALID_HANDLE_VALUE when none can be made.
HANDLE CreateTemporaryBeside(const std::wstring& path, std::wstring& temp) {
    const std::wstring stem = path + L"." + std::to_wstring(GetCurrentProcessId()) + L"-";
    for (unsigned attempt = 0; attempt < 100; ++attempt) {
        temp = stem + std::to_wstring(GetTickCount() + attempt) + L".tmp";
        const HANDLE file =
            CreateFileW(temp.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
        if (file != INVALID_HANDLE_VALUE || GetLastError() != ERROR_FILE_EXISTS) return file;
    }
    return INVALID_HANDLE_VALUE;
}

}  // namespace

bool MakeSettingsDirectory(const std::string& path, std::string& error) {
    const std::string dir = DirectoryOf(path);
    return MakeDirectory(DirectoryOf(dir), error) && MakeDirectory(dir, error);
}

bool ReplaceSettingsFile(const std::string& path, const std::string& text, std::string& error) {
    const std::wstring target = WideFromUtf8(path);
    std::wstring temp;
    const HANDLE file = CreateTemporaryBeside(target, temp);
    if (file == INVALID_HANDLE_VALUE) {
        error = "cannot write " + DirectoryOf(path) + ": " + SystemMessage(GetLastError());
        return false;
    }
    DWORD written = 0;
    bool ok = WriteFile(file, text.data(), static_cast<DWORD>(text.size()), &written, nullptr) &&
              written == text.size() && FlushFileBuffers(file);
    DWORD failure = ok ? 0 : GetLastError();
    if (!CloseHandle(file) && ok) ok = false, failure = GetLastError();
    // The rename reaches the disk before the call returns.
    if (ok && MoveFileExW(temp.c_str(), target.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
        return true;
    if (ok) failure = GetLastError();
    error = "cannot write " + path + ": " + SystemMessage(failure);
    DeleteFileW(temp.c_str());
    return false;
}

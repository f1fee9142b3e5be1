#include <windows.h>

#include <algorithm>
#include <string>

#include "platform/desktop/settings.h"
#include "platform/desktop/settings_file.h"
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

// Writes all of `text`, however the system splits it, and flushes it; 0 or the
// error code. A write that makes no progress without an error counts as a full disk.
DWORD WriteAll(HANDLE file, const std::string& text) {
    size_t done = 0;
    while (done < text.size()) {
        const DWORD chunk = static_cast<DWORD>(std::min<size_t>(text.size() - done, 1u << 30));
        DWORD written = 0;
        if (!WriteFile(file, text.data() + done, chunk, &written, nullptr)) return GetLastError();
        if (written == 0) return ERROR_HANDLE_DISK_FULL;
        done += written;
    }
    return FlushFileBuffers(file) ? 0 : GetLastError();
}

}  // namespace

const char kSettingsPathSeparators[] = "\\/";

bool MakeOneDirectory(const std::string& dir, std::string& error) {
    if (dir.empty() || CreateDirectoryW(WideFromUtf8(dir).c_str(), nullptr)) return true;
    const DWORD code = GetLastError();
    if (code == ERROR_ALREADY_EXISTS) {
        const DWORD attributes = GetFileAttributesW(WideFromUtf8(dir).c_str());
        if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY)) return true;
    }
    error = "cannot create " + dir + ": " + SystemMessage(code);
    return false;
}

bool ReplaceSettingsFile(const std::string& path, const std::string& text, std::string& error) {
    const std::wstring target = WideFromUtf8(path);
    std::wstring temp;
    const HANDLE file = CreateTemporaryBeside(target, temp);
    if (file == INVALID_HANDLE_VALUE) {
        error = "cannot write " + SettingsDirectoryOf(path) + ": " + SystemMessage(GetLastError());
        return false;
    }
    DWORD failure = WriteAll(file, text);
    if (!CloseHandle(file) && failure == 0) failure = GetLastError();
    // The rename reaches the disk before the call returns.
    if (failure == 0 && MoveFileExW(temp.c_str(), target.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
        return true;
    if (failure == 0) failure = GetLastError();
    error = "cannot write " + path + ": " + SystemMessage(failure);
    DeleteFileW(temp.c_str());
    return false;
}

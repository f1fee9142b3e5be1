#include <windows.h>

#include "platform/command_line_text.h"
#include "platform/utf8_windows.h"

namespace {

// The output handed over by whoever started the program (a pipe, a file or a
// console); false when there is none.
bool WriteToHandle(HANDLE out, const std::string& text) {
    if (out == nullptr || out == INVALID_HANDLE_VALUE || GetFileType(out) == FILE_TYPE_UNKNOWN) return false;
    if (GetFileType(out) == FILE_TYPE_CHAR) {
        DWORD mode = 0;
        if (GetConsoleMode(out, &mode)) {
            const std::wstring wide = WideFromUtf8(text);
            DWORD written = 0;
            return WriteConsoleW(out, wide.data(), static_cast<DWORD>(wide.size()), &written, nullptr) != 0;
        }
    }
    DWORD written = 0;
    return WriteFile(out, text.data(), static_cast<DWORD>(text.size()), &written, nullptr) != 0;
}

// The console of the program that started this one (a command prompt), if any.
bool WriteToParentConsole(const std::string& text) {
    if (!AttachConsole(ATTACH_PARENT_PROCESS) && GetLastError() != ERROR_ACCESS_DENIED) return false;
    const HANDLE console = CreateFileW(L"CONOUT$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                       nullptr, OPEN_EXISTING, 0, nullptr);
    if (console == INVALID_HANDLE_VALUE) return false;
    const bool written = WriteToHandle(console, text);
    CloseHandle(console);
    return written;
}

}  // namespace

void ShowCommandLineText(const std::string& caption, const std::string& text, bool error) {
    if (WriteToHandle(GetStdHandle(error ? STD_ERROR_HANDLE : STD_OUTPUT_HANDLE), text)) return;
    if (WriteToParentConsole(text)) return;
    MessageBoxW(nullptr, WideFromUtf8(text).c_str(), WideFromUtf8(caption).c_str(),
                MB_OK | (error ? MB_ICONERROR : MB_ICONINFORMATION));
}

/*
 * Splits the system's UTF-16 command line and converts each word to UTF-8; if splitting fails,
 * main's own words are returned unchanged.
 */
#include "platform/program_arguments.h"

#include <windows.h>
#include <shellapi.h>

#include "platform/utf8_windows.h"

std::vector<std::string> ProgramArguments(int argc, char** argv) {
    int count = 0;
    wchar_t** words = CommandLineToArgvW(GetCommandLineW(), &count);
    if (!words) return {argv, argv + argc};
    std::vector<std::string> utf8;
    for (int i = 0; i < count; ++i) utf8.push_back(Utf8FromWide(words[i]));
    LocalFree(words);
    return utf8;
}

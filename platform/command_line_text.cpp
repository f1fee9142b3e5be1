/*
 * Prints to stdout, or stderr for an error, and flushes; caption unused.
 */
#include "platform/command_line_text.h"

#include <cstdio>

void ShowCommandLineText(const std::string&, const std::string& text, bool error) {
    std::fputs(text.c_str(), error ? stderr : stdout);
    std::fflush(error ? stderr : stdout);
}

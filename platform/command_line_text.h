#pragma once
// What a program says about its command line (--help, --version, a wrong option)
// before it starts: on standard output, or on standard error for a mistake.
// A Windows GUI program has no console of its own: there the text goes to where
// its output was sent, else to the console it was started from, else into a
// message box, so that it is never lost.
#include <string>

void ShowCommandLineText(const std::string& caption, const std::string& text, bool error);

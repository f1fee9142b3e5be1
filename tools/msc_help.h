#pragma once
// The help of every msc subcommand in one table, and what each writes: main
// answers "--help" and refuses an output of the wrong kind from it before any
// subcommand runs.
#include <cstdio>
#include <string>
#include <vector>

struct OptionHelp {
    const char* option;
    const char* description;
};

struct SubcommandHelp {
    const char* name;     // "texture", "music render", ...
    const char* purpose;  // one line for "msc --help"
    std::vector<const char*> usage;
    std::vector<OptionHelp> options;
    const char* writes = nullptr;        // the extension "-o" must have, e.g. ".png"; nullptr: no check
    const char* unlessOption = nullptr;  // an option that makes "-o" something else (a directory)
    std::vector<OptionHelp> keys;        // the keys of a window, listed after the options
};

const std::vector<SubcommandHelp>& SubcommandHelps();

// The help entry for the words after "msc" ("music", "render" gives "music render"); nullptr when none.
const SubcommandHelp* FindSubcommandHelp(const std::vector<std::string>& words);

void PrintMainHelp(FILE* out);
void PrintSubcommandHelp(const SubcommandHelp& help, FILE* out);

// Empty when "-o" in `args` names a file this subcommand writes, else the message saying what it writes.
std::string CheckOutputKind(const SubcommandHelp& help, const std::vector<std::string>& args);

const char* MscVersion();

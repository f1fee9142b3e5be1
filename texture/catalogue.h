#pragma once
// The command catalogue: rows 0..60 in their fixed order (the row index is the
// command number a stage record stores), followed by the sentinel row "end".
#include <array>

#include "texture/texture_work.h"

constexpr int kCommandRows = 61;        // rows 0..60
constexpr int kSentinelRow = 61;        // "end"
constexpr int kUnknownCommand = 62;     // stored for a stage line that names no command
constexpr int kMaxCommandParams = 7;
constexpr int kDrwTxtCommand = 15;  // the one command that carries the stage text

struct CommandDescriptor {
    const char* name = "";
    int paramCount = 0;
    const char* labels[9] = {};
    int defaults[9] = {};
};

// Rows 0..60 and the sentinel.
const std::array<CommandDescriptor, kCommandRows + 1>& CommandCatalogue();

// True for the category headers ("::Generators" and the like), which never run.
bool IsHeaderRow(int command);

// True for the seven animation commands, which act only when the full-build flag is 0.
bool IsAnimationCommand(int command);

// The kernel of a command row; nullptr for headers, the sentinel and numbers out of range.
CommandKernel KernelFor(int command);

// Row number of a command name (exact match), or -1.
int FindCommandByName(const char* name);

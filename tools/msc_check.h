#pragma once
// msc check's findings for a pack, and the short report the other subcommands
// print before their work.
#include <string>
#include <vector>

#include "tools/msc_findings.h"
#include "tools/msc_pack.h"

// Orders findings by line, then column, keeping the order of findings that stand
// at the same place (as std::stable_sort would).
void SortByPlace(std::vector<CheckFinding>& findings);

// Every finding for a pack read by OpenPackForTool (on pack.text), in line order.
std::vector<CheckFinding> PackFindings(const ToolPack& pack);

// Reads `bytes` (the pack at `path`) as the check does and gives its findings.
// A pack saved with CRLF line endings gets one finding for that and is then
// checked as if its lines ended in LF. False with `error` when the pack cannot be read.
bool CheckPackBytes(const std::string& path, std::string bytes, const std::string& font,
                    std::vector<CheckFinding>& findings, std::string& error);

int CountErrors(const std::vector<CheckFinding>& findings);

// The first findings for the pack at `path` on stderr, each line starting with
// `tool`; nothing when the pack cannot be read (the tool then says why itself).
void ReportFindingsBeforeWork(const char* tool, const std::string& path, const std::string& font);

// The case module of morvane-cases, every command with the case file and Qt's files and
// pictures, loaded by the executable for a command it does not run itself; both sides use this.
#pragma once

#include "cli/casetool.h"

// The module's one entry: RunCaseTool, as the module runs it.
using RunCaseToolEntry = int (*)(const std::vector<std::string>& args, const ToolOutput& out,
                                 const ToolOutput& err, bool* stored);
inline constexpr char kRunCaseToolEntry[] = "morvane_cases_run";
inline constexpr char kCaseModuleName[] = "morvane-cases-casefile.so";

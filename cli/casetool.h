// The commands of morvane-cases, apart from the process around them, so that a test or a
// benchmark can run them as the tool does.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

// Where a command's text goes; a long solution list comes in several pieces.
using ToolOutput = std::function<void(std::string_view)>;

// Runs one command line, without the program's name, and returns the exit status: 0 success,
// 1 a check failed, 2 bad usage or a file that cannot be used. `stored`, where given, tells
// whether the command changed the case file, which no later failure of the output undoes.
int RunCaseTool(const std::vector<std::string>& args, const ToolOutput& out, const ToolOutput& err,
                bool* stored = nullptr);

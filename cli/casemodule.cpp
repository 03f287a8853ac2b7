// The case module's entry: every command, the case file's among them.
#include "cli/casemodule.h"
#include "cli/casetoolparts.h"

#include <type_traits>

int RunCaseTool(const std::vector<std::string>& args, const ToolOutput& out, const ToolOutput& err,
                bool* stored)
{
    return casetool::Report(casetool::RunCommand(args, out), out, err, stored);
}

extern "C" __attribute__((visibility("default"))) int
morvane_cases_run(const std::vector<std::string>& args, const ToolOutput& out,
                  const ToolOutput& err, bool* stored)
{
    static_assert(std::is_same_v<decltype(&morvane_cases_run), RunCaseToolEntry>);
    return RunCaseTool(args, out, err, stored);
}

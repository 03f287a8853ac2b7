// RunCaseTool as the executable runs it, without Qt: a command that needs the case file (or
// writes a picture or a file) goes whole to the case module, loaded for it, which runs it anew.
#include "cli/casemodule.h"
#include "cli/casetoolparts.h"

#include <dlfcn.h>

namespace casetool {

namespace {

ToolResult handOver()
{
    return {kNeedsCaseModule, {}, {}};
}

} // namespace

// The case module's parts, which the executable has not got.
ToolResult ListCases(const std::vector<std::string>&)
{
    return handOver();
}

ToolResult CheckCaseFile(const std::vector<std::string>&)
{
    return handOver();
}

ToolResult GenerateCase(const std::vector<std::string>&)
{
    return handOver();
}

ToolResult ImportCase(const std::vector<std::string>&)
{
    return handOver();
}

std::optional<Failure> OpenStoredCase(const std::vector<std::string>&, const char*, NamedCase&)
{
    return Failure{kNeedsCaseModule, {}};
}

ToolResult ExportWritten(const ExportRequest&, const ToolOutput&)
{
    return handOver();
}

} // namespace casetool

int RunCaseTool(const std::vector<std::string>& args, const ToolOutput& out, const ToolOutput& err,
                bool* stored)
{
    using namespace casetool;
    const ToolResult result = RunCommand(args, out);
    if (result.status != kNeedsCaseModule)
        return Report(result, out, err, stored);
    const std::string cannot = "morvane-cases: " + args[0] + " cannot run: ";
    const std::string file = ModuleFile(kCaseModuleName);
    if (file.empty()) {
        err(cannot + kCaseModuleName + " is missing\n");
        return kExitUsage;
    }
    // Kept loaded to the end of the process: Qt's own clean-up runs at exit.
    void* module = ::dlopen(file.c_str(), RTLD_NOW | RTLD_LOCAL);
    const auto run =
        module ? reinterpret_cast<RunCaseToolEntry>(::dlsym(module, kRunCaseToolEntry)) : nullptr;
    if (!run) {
        const char* why = ::dlerror();
        err(cannot + (why ? why : "its entry is missing") + "\n");
        return kExitUsage;
    }
    return run(args, out, err, stored);
}

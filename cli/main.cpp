// morvane-cases: the process around the commands. Output goes out in large pieces, unbuffered
// by the C library, and a failed write is a failure of the command.
#include "cli/casetool.h"

#include <cstdio>
#include <string>
#include <vector>

int main(int argc, char* argv[])
{
    std::setvbuf(stdout, nullptr, _IONBF, 0);
    bool written = true;
    const auto out = [&written](std::string_view text) {
        written = written && std::fwrite(text.data(), 1, text.size(), stdout) == text.size();
    };
    const auto err = [](std::string_view text) {
        std::fwrite(text.data(), 1, text.size(), stderr);
    };
    bool stored = false;
    const int status =
        RunCaseTool(std::vector<std::string>(argv + 1, argv + argc), out, err, &stored);
    if (!written) {
        // The case is in the file: a script must not take the save for a failure.
        if (stored) {
            err("morvane-cases: the case was saved, but its name could not be written to "
                "standard output\n");
            return status;
        }
        err("morvane-cases: the output could not be written\n");
        return 2;
    }
    return status;
}

// Where morvane-cases finds its modules: beside the executable, or where an install puts them.
#include "cli/casetoolparts.h"

#include <sys/stat.h>
#include <unistd.h>

namespace casetool {

std::string ExecutableFolder()
{
    char exe[4096];
    const ssize_t length = ::readlink("/proc/self/exe", exe, sizeof exe);
    if (length <= 0 || static_cast<size_t>(length) == sizeof exe)
        return {};
    const std::string path(exe, static_cast<size_t>(length));
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? std::string() : slash == 0 ? "/" : path.substr(0, slash);
}

std::string ModuleFile(const char* name)
{
    const std::string folder = ExecutableFolder();
    for (const std::string& place : {folder, folder + "/" MORVANE_MODULES_FROM_BINDIR}) {
        const std::string file = place + "/" + name;
        struct stat there;
        if (::stat(file.c_str(), &there) == 0)
            return file;
    }
    return {};
}

} // namespace casetool

// The fuzzers' one check: abort, naming the line of the check that failed, so that libFuzzer
// keeps the input.
#pragma once

#include <cstdio>
#include <cstdlib>

inline void require(bool ok, const char* file = __builtin_FILE(), int line = __builtin_LINE())
{
    if (ok)
        return;
    std::fprintf(stderr, "check failed at %s:%d\n", file, line);
    std::abort();
}

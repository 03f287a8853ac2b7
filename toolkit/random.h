// A fresh seed for each new board, from the system's random source. Tests replace it to name
// the seeds a run draws.
#pragma once

#include <cstdint>
#include <functional>

namespace toolkit {

// A seed from 1 to 999,999: short enough to read in a case's name.
std::uint64_t FreshSeed();
void SetSeedsForTesting(std::function<std::uint64_t()> seeds); // null restores the real source

} // namespace toolkit

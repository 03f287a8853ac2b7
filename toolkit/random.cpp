// The seed source.
#include "toolkit/random.h"

#include <QRandomGenerator>

namespace toolkit {

namespace {
std::function<std::uint64_t()>& testSeeds()
{
    // Built at first use; while it is empty, the system source serves.
    static std::function<std::uint64_t()> seeds;
    return seeds;
}
} // namespace

std::uint64_t FreshSeed()
{
    if (testSeeds())
        return testSeeds()();
    // The upper bound is exclusive, so the highest seed is 999,999.
    return QRandomGenerator::system()->bounded(1u, 1000000u);
}

void SetSeedsForTesting(std::function<std::uint64_t()> seeds)
{
    testSeeds() = std::move(seeds);
}

} // namespace toolkit

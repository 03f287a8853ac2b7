// The k-star search built once more with the bit instructions of recent x86-64 processors
// (popcnt, BMI1, BMI2, lzcnt); SearchStars takes it where the processor has them.
#if defined(__x86_64__) && defined(__GNUC__)
#define MORVANE_KSEARCH_FAST
#include "engine/ksearch.cpp"
#endif

// What the fuzz targets check beyond "no crash". A broken invariant aborts with its reason, so libFuzzer
// keeps the input as a finding and the corpus replay of the normal build fails on it.
#pragma once

#include <cstdio>
#include <cstdlib>

#define FUZZ_CHECK(condition)                                                                                \
    do {                                                                                                     \
        if (!(condition)) {                                                                                  \
            std::fprintf(stderr, "fuzz invariant broken: %s (%s:%d)\n", #condition, __FILE__, __LINE__);    \
            std::abort();                                                                                    \
        }                                                                                                    \
    } while (false)

// Code that must never be reached for any input (an exception of a kind the code does not promise).
#define FUZZ_FAIL(reason)                                                                                    \
    do {                                                                                                     \
        std::fprintf(stderr, "fuzz invariant broken: %s (%s:%d)\n", reason, __FILE__, __LINE__);             \
        std::abort();                                                                                        \
    } while (false)

#pragma once
// Checks of the engine's own invariants in debug builds: a broken one names itself and where,
// and stops the program at the fault rather than frames later. Builds with NDEBUG (release)
// compile them away; they guard the engine's bookkeeping, never input from outside.
#include <cstdio>
#include <cstdlib>

#ifdef NDEBUG
#define ENG_ASSERT(condition, what) static_cast<void>(0)
#else
#define ENG_ASSERT(condition, what)                                                           \
  ((condition) ? static_cast<void>(0)                                                         \
               : (std::fprintf(stderr, "%s:%d: engine invariant broken: %s (%s)\n", __FILE__, \
                               __LINE__, what, #condition),                                   \
                  std::abort()))
#endif

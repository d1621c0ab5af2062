// What every fuzz target shares: a check for the faults no sanitizer sees (the engine
// contradicting itself), and the engine set up as the targets run it.
#pragma once

#include <cstdio>
#include <cstdlib>

// A broken invariant aborts, which libFuzzer reports as a crash and keeps the input of.
#define FUZZ_REQUIRE(condition)                                                   \
  do {                                                                            \
    if (!(condition)) {                                                           \
      std::fprintf(stderr, "%s:%d: %s failed\n", __FILE__, __LINE__, #condition); \
      std::abort();                                                               \
    }                                                                             \
  } while (0)

namespace duvo::fuzz {

// No library messages, and decoders on the calling thread alone: an input then does the same
// thing every time it is run, and runs are several times faster than with a pool of threads
// made per open. No allocation by the libraries above 512 MiB.
void prepareEngine();

}  // namespace duvo::fuzz

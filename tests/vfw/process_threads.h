// The threads of this process as the system lists them, for tests that a thread ends with the
// object that started it.
#pragma once

#include <cstddef>

namespace duvo::test {

size_t threadCount();
// Waits up to two seconds for the count to come back down: a joined thread leaves the system's
// list a moment after the join returns.
bool threadsBackTo(size_t count);

}  // namespace duvo::test

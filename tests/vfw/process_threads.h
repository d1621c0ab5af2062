// The threads of this process as the system lists them, for tests that a thread ends with the
// object that started it.
#pragma once

#include <cstddef>
#include <vector>

namespace duvo::test {

size_t threadCount();
// Waits up to two seconds for the count to come back down: a joined thread leaves the system's
// list a moment after the join returns.
bool threadsBackTo(size_t count);
// The nice value of each thread of this process (Linux keeps one for each), the calling
// thread's first.
std::vector<int> threadNiceValues();

}  // namespace duvo::test

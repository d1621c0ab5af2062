/*
 * Counts the entries Linux keeps under /proc/self/task, one per thread, and polls that count until
 * it falls.
 */
#include "process_threads.h"

#include <chrono>
#include <filesystem>
#include <thread>

namespace duvo::test {

size_t threadCount() {
  size_t count = 0;
  for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator("/proc/self/task")) ++count;
  return count;
}

bool threadsBackTo(size_t count) {
  for (int i = 0; i < 200 && threadCount() > count; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  // Counts again, since the loop may have timed out.
  return threadCount() <= count;
}

}  // namespace duvo::test

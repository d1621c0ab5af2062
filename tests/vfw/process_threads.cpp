#include "process_threads.h"

#include <sys/resource.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

namespace duvo::test {

size_t threadCount() {
  size_t count = 0;
  for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator("/proc/self/task")) ++count;
  return count;
}

bool threadsBackTo(size_t count) {
  for (int i = 0; i < 200 && threadCount() > count; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  return threadCount() <= count;
}

std::vector<int> threadNiceValues() {
  std::vector<int> values{getpriority(PRIO_PROCESS, static_cast<id_t>(gettid()))};
  for (const auto& entry : std::filesystem::directory_iterator("/proc/self/task")) {
    if (entry.path().filename() == std::to_string(gettid())) continue;
    std::ifstream stat(entry.path() / "stat");
    std::string line;
    if (!std::getline(stat, line)) continue;  // the thread has just ended
    // Fields after the name, which is in brackets and may hold spaces: the state is the 3rd of
    // the line, the nice value the 19th.
    std::istringstream fields(line.substr(line.rfind(')') + 2));
    std::string field;
    for (int i = 3; i < 19 && fields >> field; ++i) {
    }
    int nice = 0;
    if (fields >> nice) values.push_back(nice);
  }
  return values;
}

}  // namespace duvo::test

// Fault injection for the layer's own calls. Plain C++: the media service, which has no Qt,
// uses it too.
#include <map>

#include "win/testing.h"

namespace platform::testing {

namespace {
std::map<std::string, int>& faults() {
  static std::map<std::string, int> armed;
  return armed;
}
}  // namespace

void failNext(const std::string& call, int times) { faults()[call] += times; }
void clearFaults() { faults().clear(); }

bool consumeFault(const char* call) {
  auto& armed = faults();
  if (armed.empty()) return false;
  auto it = armed.find(call);
  if (it == armed.end() || it->second <= 0) return false;
  if (--it->second == 0) armed.erase(it);
  return true;
}

}  // namespace platform::testing

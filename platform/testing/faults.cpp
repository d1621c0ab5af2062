// Fault injection: the armed failures, consulted through the layer's fault hook. Plain C++, so
// that tests of the media service, which has no Qt, can arm failures too.
#include <map>
#include <string>

#include "testing/faults.h"

namespace platform::testing {

namespace {

std::map<std::string, int>& faults() {
  static std::map<std::string, int> armed;
  return armed;
}

}  // namespace

bool consumeFault(FaultPoint point) {
  auto& armed = faults();
  if (armed.empty()) return false;
  auto it = armed.find(point.call);
  if (it == armed.end() || it->second <= 0) return false;
  if (--it->second == 0) armed.erase(it);
  return true;
}

void failNext(FaultPoint point, int times) {
  platform::win::setFaultHook(&consumeFault);
  faults()[point.call] += times;
}

void clearFaults() { faults().clear(); }

}  // namespace platform::testing

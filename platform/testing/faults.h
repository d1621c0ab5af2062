// Fault injection: the next `times` calls of the named platform call fail as that call fails
// (GetDC, CreateCompatibleDC, ReleaseDC, CreateDIBSection, AVIMakeCompressedStream, ...).
#pragma once

#include <string>

namespace platform::testing {

void failNext(const std::string& call, int times = 1);
void clearFaults();
// True, and one failure fewer armed, when the named call is armed to fail: what the layer's fault
// points ask.
bool consumeFault(const char* call);

}  // namespace platform::testing

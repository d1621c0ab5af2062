// Fault injection: the next `times` calls at a fault point fail as that call fails (GetDC,
// CreateCompatibleDC, ReleaseDC, CreateDIBSection, AVIMakeCompressedStream, ...). The points are
// the constants of platform::win::fault.
#pragma once

#include "win/fault_point.h"

namespace platform::testing {

using platform::win::FaultPoint;
namespace fault = platform::win::fault;

void failNext(FaultPoint point, int times = 1);
void clearFaults();
// True, and one failure fewer armed, when the point is armed to fail: what the layer's fault
// points ask.
bool consumeFault(FaultPoint point);

}  // namespace platform::testing

// The fault hook: nothing registered in production, so every fault point passes.
#include "win/fault_point.h"

namespace platform::win {

namespace {
FaultHook g_hook = nullptr;
}  // namespace

void setFaultHook(FaultHook hook) { g_hook = hook; }

bool faultAt(FaultPoint point) { return g_hook && g_hook(point); }

}  // namespace platform::win

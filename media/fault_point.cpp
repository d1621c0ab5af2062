// The fault hook: nothing registered in production, so every fault point passes.
#include "media/fault_point.h"

namespace media {

namespace {
FaultHook g_hook = nullptr;
}  // namespace

void setFaultHook(FaultHook hook) { g_hook = hook; }

bool faultAt(FaultPoint point) { return g_hook && g_hook(point); }

}  // namespace media

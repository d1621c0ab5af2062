// Named points where the layer's calls can be made to fail as they fail for real (GetDC,
// CreateDIBSection, AVIMakeCompressedStream...), for failures that cannot be caused on demand.
// A hook decides; the tests register one, production none, and then no call fails here.
// Plain C++: the media service, which has no Qt, has fault points too.
#pragma once

namespace platform::win {

using FaultHook = bool (*)(const char* call);
void setFaultHook(FaultHook hook);  // NULL: no call fails

// True when the call should fail this time.
bool faultAt(const char* call);

}  // namespace platform::win

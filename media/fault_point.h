// Named points where a call can be made to fail as it fails for real, for failures that cannot
// be caused on demand (a full disk at the trailer, a window system out of device contexts). A
// hook decides; tests register one, production none, and then nothing fails here. The platform
// layer names its own points over the same hook.
#pragma once

namespace media {

// A fault point, named by the call that fails there.
struct FaultPoint {
  const char* call;
};

namespace fault {
inline constexpr FaultPoint kWriteTrailer{"av_write_trailer"};
// No thread can start: the work is done on the caller's thread (media/worker.h).
inline constexpr FaultPoint kStartThread{"std::thread"};
}  // namespace fault

using FaultHook = bool (*)(FaultPoint point);
void setFaultHook(FaultHook hook);  // NULL: nothing fails

// True when the call should fail this time.
bool faultAt(FaultPoint point);

}  // namespace media

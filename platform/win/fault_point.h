// Named points where the layer's calls can be made to fail as they fail for real (GetDC,
// CreateDIBSection, AVIMakeCompressedStream...), for failures that cannot be caused on demand.
// A hook decides; the tests register one, production none, and then no call fails here.
// Plain C++: the media service, which has no Qt, has fault points too.
#pragma once

namespace platform::win {

// A fault point, named by the call that fails there. Only the points below exist, so that a
// misspelt name cannot arm a failure that never comes.
struct FaultPoint {
  const char* call;
};

namespace fault {
// Windows and drawing.
inline constexpr FaultPoint kGetDC{"GetDC"};
inline constexpr FaultPoint kReleaseDC{"ReleaseDC"};
inline constexpr FaultPoint kCreateCompatibleDC{"CreateCompatibleDC"};
inline constexpr FaultPoint kCreateDIBSection{"CreateDIBSection"};
// The framework's start-up.
inline constexpr FaultPoint kAfxOleInit{"AfxOleInit"};
inline constexpr FaultPoint kViewOnCreate{"CView::OnCreate"};
inline constexpr FaultPoint kToolBarCreateEx{"CToolBar::CreateEx"};
inline constexpr FaultPoint kToolBarLoadToolBar{"CToolBar::LoadToolBar"};
inline constexpr FaultPoint kStatusBarCreate{"CStatusBar::Create"};
inline constexpr FaultPoint kStatusBarSetIndicators{"CStatusBar::SetIndicators"};
// The video-file service.
inline constexpr FaultPoint kAVIFileCreateStream{"AVIFileCreateStreamA"};
inline constexpr FaultPoint kAVIMakeCompressedStream{"AVIMakeCompressedStream"};
inline constexpr FaultPoint kAVIStreamSetFormat{"AVIStreamSetFormat"};
inline constexpr FaultPoint kWriteTrailer{"av_write_trailer"};
}  // namespace fault

using FaultHook = bool (*)(FaultPoint point);
void setFaultHook(FaultHook hook);  // NULL: no call fails

// True when the call should fail this time.
bool faultAt(FaultPoint point);

}  // namespace platform::win

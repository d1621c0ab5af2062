// Named points where the layer's calls can be made to fail as they fail for real (GetDC,
// CreateDIBSection, AVIMakeCompressedStream...), for failures that cannot be caused on demand.
// A hook decides; the tests register one, production none, and then no call fails here.
// The hook is the media engine's (media/fault_point.h), so that one hook arms both.
#pragma once

#include "media/fault_point.h"

namespace platform::win {

// Only the points below and the engine's exist, so that a misspelt name cannot arm a failure
// that never comes.
using media::FaultPoint;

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
using media::fault::kWriteTrailer;
}  // namespace fault

using media::faultAt;
using media::FaultHook;
using media::setFaultHook;

}  // namespace platform::win

// Counts of the window layer's live objects, for leak checks.
#include "testing/platform_testing.h"
#include "win/gdi_objects.h"
#include "win/window.h"

namespace platform::testing {

size_t liveWindowCount() { return platform::win::windowCount(); }
size_t liveGdiObjectCount() { return platform::win::liveGdiObjectCount(); }

}  // namespace platform::testing

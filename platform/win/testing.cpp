/*
 * Passes the window layer's own count on to leak checks.
 */
#include "win/testing.h"

#include "win/window.h"

namespace platform::testing {

size_t liveWindowCount() { return platform::win::windowCount(); }

}  // namespace platform::testing

// The recorder's tests run with a Qt application on the offscreen platform: the compressor
// chooser, the message boxes and the canvas's device contexts need one.
#include <gtest/gtest.h>

#include <cstdlib>

#include "win/qt_bridge.h"

#if defined(__SANITIZE_ADDRESS__)
// libx264 leaks its parameter strings whenever it refuses to open, which the compressor chooser
// makes it do when it tries an odd frame width: not a leak of ours.
extern "C" const char* __lsan_default_suppressions() { return "leak:libx264.so\n"; }
#endif

int main(int argc, char** argv) {
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  platform::win::ensureApplication(argc, argv);
  ::testing::InitGoogleTest(&argc, argv);
  const int result = RUN_ALL_TESTS();
  // Before main returns: Qt's globals must still be alive when the application ends.
  platform::win::destroyApplication();
  return result;
}

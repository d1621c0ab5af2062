// The view's tests start the application in this process, on Qt's offscreen platform.
#include <gtest/gtest.h>

#include <cstdlib>

#include "win/qt_bridge.h"

int main(int argc, char** argv) {
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  ::testing::InitGoogleTest(&argc, argv);
  platform::win::ensureApplication(argc, argv);
  const int result = RUN_ALL_TESTS();
  // Before main returns: Qt's globals must still be alive when the application ends.
  platform::win::endApplication();
  return result;
}

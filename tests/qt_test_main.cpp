// The entry of the test programs that need nothing but a Qt application: their tests run on
// Qt's offscreen platform unless told otherwise, and the application ends before main returns,
// while Qt's own globals are still alive.
#include <gtest/gtest.h>

#include <cstdlib>

#include "win/qt_bridge.h"

int main(int argc, char** argv) {
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  ::testing::InitGoogleTest(&argc, argv);
  platform::win::ensureApplication(argc, argv);
  const int result = RUN_ALL_TESTS();
  platform::win::destroyApplication();
  return result;
}

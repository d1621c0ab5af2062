// The recorder's tests run with a Qt application on the offscreen platform: the compressor
// chooser, the message boxes and the canvas's device contexts need one.
#include <gtest/gtest.h>

#include <cstdlib>

#include "win/qt_bridge.h"

int main(int argc, char** argv) {
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  platform::win::ensureApplication(argc, argv);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}

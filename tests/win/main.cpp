/*
 * Starts the platform's application object, then runs the window-layer tests.
 */
#include <gtest/gtest.h>

#include "win/qt_bridge.h"

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  platform::win::ensureApplication(argc, argv);
  return RUN_ALL_TESTS();
}

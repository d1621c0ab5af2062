// The video services' tests run with a Qt application (the compressor chooser and DrawDib's
// device contexts need one) on the offscreen platform.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QEvent>
#include <cstdlib>

#include "win/qt_bridge.h"

// libx264 keeps a few bytes from its first use until the process ends; that is the library's
// own affair, not a leak of the services, so the leak checker of sanitised builds skips it.
extern "C" const char* __lsan_default_suppressions() { return "leak:libx264.so\n"; }

int main(int argc, char** argv) {
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  // The application outlives main (it ends in an exit handler) and keeps a reference to argc.
  static int applicationArgc = argc;
  platform::win::ensureApplication(applicationArgc, argv);
  ::testing::InitGoogleTest(&argc, argv);
  const int result = RUN_ALL_TESTS();
  // Windows destroyed by the tests go now, while Qt is whole, not in the exit handlers.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  return result;
}

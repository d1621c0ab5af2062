// The framework's tests run on Qt's offscreen platform with resources of their own.
#include <gtest/gtest.h>

#include <cstdlib>

#include "framework_fixture.h"
#include "framework_resources.h"

int main(int argc, char** argv) {
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  ::testing::InitGoogleTest(&argc, argv);
  platform::win::ensureApplication(argc, argv);
  AfxRegisterResources(&duvo::test::afx::testResources());
  const int result = RUN_ALL_TESTS();
  platform::win::destroyApplication();
  return result;
}

// The indicator panes follow the lock keys; the keys are read from the X server's keyboard
// indicators.
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QTest>
#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <thread>

#include "frame_fixture.h"
#include "support/run_program.h"
#include "testing/framework_testing.h"

namespace duvo::test::frame {
namespace lock_keys {

using LockKeyTest = FrameTest;

TEST_F(LockKeyTest, IndicatorPanesShowTheirTextOnlyWhileTheToggleIsOn) {
  platform::testing::scriptLockKeys({});  // unknown at first, as on the offscreen platform
  ASSERT_TRUE(startUp());
  CStatusBar* bar = statusBar();
  auto panes = [bar] {
    return std::vector<std::string>{bar->GetPaneText(1).str(), bar->GetPaneText(2).str(), bar->GetPaneText(3).str()};
  };
  auto becomes = [&](std::vector<std::string> expected) {
    return QTest::qWaitFor([&] { return panes() == expected; }, 2000);
  };
  EXPECT_EQ(panes(), (std::vector<std::string>{"", "", ""}));

  struct Row {
    platform::afx::LockKeyState keys;
    std::vector<std::string> shown;
  };
  const Row rows[] = {
      {{true, false, false}, {"CAP", "", ""}},
      {{true, true, false}, {"CAP", "NUM", ""}},
      {{false, true, true}, {"", "NUM", "SCRL"}},
      {{false, false, false}, {"", "", ""}},
      {{true, std::nullopt, true}, {"CAP", "", "SCRL"}},  // a key the platform does not tell
      {{}, {"", "", ""}},
  };
  for (const Row& row : rows) {
    platform::testing::scriptLockKeys(row.keys);
    EXPECT_TRUE(becomes(row.shown)) << panes()[0] << "|" << panes()[1] << "|" << panes()[2];
  }
  // The message pane is not an indicator.
  EXPECT_EQ(bar->GetPaneText(0).str(), "レディ");
}

// Whether the program is on PATH (Xvfb has no option that exits with success without a display).
bool onPath(const std::string& program) {
  const char* path = std::getenv("PATH");
  std::string dirs = path ? path : "";
  size_t start = 0;
  while (start <= dirs.size()) {
    const size_t end = std::min(dirs.find(':', start), dirs.size());
    if (end > start && access((dirs.substr(start, end - start) + "/" + program).c_str(), X_OK) == 0) return true;
    start = end + 1;
  }
  return false;
}

// A private X server of its own, whose lock keys are switched with xdotool.
class PrivateXServer {
 public:
  PrivateXServer() {
    for (int n = 90; n < 110 && m_pid <= 0; ++n) {
      if (std::filesystem::exists("/tmp/.X11-unix/X" + std::to_string(n)) ||
          std::filesystem::exists("/tmp/.X" + std::to_string(n) + "-lock"))
        continue;
      m_display = ":" + std::to_string(n);
      m_pid = fork();
      if (m_pid == 0) {
        // -noreset: the server keeps its keyboard state when the last client leaves.
        execlp("Xvfb", "Xvfb", m_display.c_str(), "-screen", "0", "320x240x24", "-nolisten", "tcp", "-noreset",
               nullptr);
        _exit(127);
      }
      for (int i = 0; i < 100 && !platform::testing::lockKeysOfDisplay(m_display.c_str()).caps; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
  }
  ~PrivateXServer() {
    if (m_pid > 0) {
      kill(m_pid, SIGTERM);
      waitpid(m_pid, nullptr, 0);
    }
  }
  bool running() const { return m_pid > 0 && platform::testing::lockKeysOfDisplay(m_display.c_str()).caps.has_value(); }
  const std::string& display() const { return m_display; }
  bool press(const std::string& key) const {
    return duvo::test::runProgram({"env", "DISPLAY=" + m_display, "xdotool", "key", key}).exitCode == 0;
  }

 private:
  std::string m_display;
  pid_t m_pid = -1;
};

TEST(LockKeysOfX, CapsAndNumLockAreReadFromTheServersIndicators) {
  if (!onPath("Xvfb") || !onPath("xdotool")) GTEST_SKIP() << "needs Xvfb and xdotool";
  PrivateXServer server;
  ASSERT_TRUE(server.running()) << "Xvfb on " << server.display();
  const char* display = server.display().c_str();

  platform::afx::LockKeyState keys = platform::testing::lockKeysOfDisplay(display);
  ASSERT_TRUE(keys.caps && keys.num && keys.scroll);
  EXPECT_FALSE(*keys.caps);
  EXPECT_FALSE(*keys.num);

  ASSERT_TRUE(server.press("Caps_Lock"));
  keys = platform::testing::lockKeysOfDisplay(display);
  EXPECT_TRUE(keys.caps.value_or(false));
  EXPECT_FALSE(keys.num.value_or(true));

  ASSERT_TRUE(server.press("Num_Lock"));
  ASSERT_TRUE(server.press("Caps_Lock"));
  keys = platform::testing::lockKeysOfDisplay(display);
  EXPECT_FALSE(keys.caps.value_or(true));
  EXPECT_TRUE(keys.num.value_or(false));
}

TEST(LockKeysOfX, AnUnreachableServerTellsNothing) {
  const platform::afx::LockKeyState keys = platform::testing::lockKeysOfDisplay(":999");
  EXPECT_FALSE(keys.caps.has_value());
  EXPECT_FALSE(keys.num.has_value());
  EXPECT_FALSE(keys.scroll.has_value());
}

}  // namespace lock_keys
}  // namespace duvo::test::frame

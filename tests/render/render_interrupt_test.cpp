// SIGINT, SIGTERM and SIGHUP stop a render between frames: the output is finished with the frames it
// has, the render says how many, and exits with 128 plus the signal's number. Further signals
// while the file is finished change nothing.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <regex>
#include <thread>

#include "render_fixture.h"
#include "support/temp_dir.h"

extern char** environ;

namespace duvo::test::render::render_interrupt {

const int kSourceFrames = 300;

// duvo-render started in the background, its standard error going to a file.
class RunningRender {
 public:
  RunningRender(const std::vector<std::string>& args, const std::string& errorFile) {
    std::vector<std::string> argv = {renderProgram()};
    argv.insert(argv.end(), args.begin(), args.end());
    std::vector<char*> pointers;
    for (std::string& a : argv) pointers.push_back(a.data());
    pointers.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, errorFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (posix_spawn(&m_pid, pointers[0], &actions, nullptr, pointers.data(), environ) != 0) m_pid = -1;
    posix_spawn_file_actions_destroy(&actions);
  }
  ~RunningRender() {
    if (m_pid > 0 && !m_reaped) {
      kill(m_pid, SIGKILL);
      wait();
    }
  }
  pid_t pid() const { return m_pid; }
  // Reaps the render once it has ended: it is never signalled after that.
  bool running() {
    if (m_reaped || m_pid <= 0) return false;
    int status = 0;
    const pid_t ended = waitpid(m_pid, &status, WNOHANG);
    if (ended == m_pid) {
      m_reaped = true;
      m_status = status;
    }
    return ended == 0;
  }
  // The exit status; -1 when the render ended by a signal.
  int wait() {
    int status = 0;
    if (!m_reaped) {
      while (waitpid(m_pid, &status, 0) < 0 && errno == EINTR) {
      }
      m_reaped = true;
      m_status = status;
    }
    return WIFEXITED(m_status) ? WEXITSTATUS(m_status) : -1;
  }

 private:
  pid_t m_pid = -1;
  bool m_reaped = false;
  int m_status = 0;
};

struct InterruptCase {
  const char* name;
  int signal;
  int repeated;  // 0, or a signal sent again and again from then until the render has ended
  int exitStatus;
  const char* output;
  std::vector<std::string> options;
  uintmax_t grownBy;  // output bytes that show some frames written
};

std::string interruptName(const ::testing::TestParamInfo<InterruptCase>& info) { return info.param.name; }
void PrintTo(const InterruptCase& c, std::ostream* os) { *os << c.name; }

class RenderInterrupt : public ::testing::TestWithParam<InterruptCase> {};

TEST_P(RenderInterrupt, FinishesTheOutputWithTheFramesRendered) {
  const InterruptCase& c = GetParam();
  TempDir dir("duvo-render-interrupt");
  const std::string source = dir.file("long.mp4"), out = dir.file(c.output), errors = dir.file("stderr.txt");
  ASSERT_TRUE(makeTestVideo(source, 320, 240, kSourceFrames, kH264));

  std::vector<std::string> args = c.options;
  args.insert(args.end(), {"--no-progress", source, source, "-o", out});
  RunningRender render(args, errors);
  ASSERT_GT(render.pid(), 0);
  // The output exists from the start; the signal goes once frames are reaching it.
  std::error_code ec;
  while (render.running() && !(std::filesystem::exists(out, ec) && std::filesystem::file_size(out, ec) > c.grownBy))
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  ASSERT_TRUE(render.running()) << "the render ended before it could be stopped: " << fileBytes(errors);
  ASSERT_EQ(kill(render.pid(), c.signal), 0);
  // While the file is being finished, more signals must neither end the render nor change
  // what it says.
  while (c.repeated != 0 && render.running()) {
    kill(render.pid(), c.repeated);
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }

  EXPECT_EQ(render.wait(), c.exitStatus);
  const std::string message = fileBytes(errors);
  std::smatch match;
  ASSERT_TRUE(std::regex_match(message, match,
                               std::regex("duvo-render: interrupted; " +
                                          std::regex_replace(out, std::regex(R"([.^$|()\[\]{}*+?\\])"), R"(\$&)") +
                                          " holds ([0-9]+) frames?\n")))
      << message;
  const long held = std::stol(match[1]);
  // Signalled with frames still to come, the render stopped short of them.
  EXPECT_GT(held, 0);
  EXPECT_LT(held, kSourceFrames - 1);
  // The file is finished: ffmpeg decodes every frame the message counts, and the header
  // says as much where it keeps a count.
  EXPECT_EQ(countFrames(out), held);
  const std::vector<ProbedStream> streams = probeStreams(out);
  ASSERT_EQ(streams.size(), 1u);
  if (streams[0].frames >= 0) {
    EXPECT_EQ(streams[0].frames, held);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Signals, RenderInterrupt,
    ::testing::Values(InterruptCase{"SigintAvi", SIGINT, 0, 130, "out.avi", {}, 2 * 320 * 240 * 3},
                      InterruptCase{"SigtermMkv", SIGTERM, 0, 143, "out.mkv", {"-c", "FFV1"}, 64 * 1024},
                      // The terminal closed: an MP4 unfinished would have no index and not play.
                      InterruptCase{"SighupMp4", SIGHUP, 0, 129, "out.mp4", {"-c", "H264"}, 8 * 1024},
                      // The signals that follow are taken and ignored. (Different signals sent close
                      // together may reach the render in either order, so each case repeats its own.)
                      InterruptCase{"SigintsWhileFinishing", SIGINT, SIGINT, 130, "out.avi", {}, 2 * 320 * 240 * 3},
                      InterruptCase{
                          "SigtermsWhileFinishing", SIGTERM, SIGTERM, 143, "out.mp4", {"-c", "MJPG"}, 64 * 1024},
                      InterruptCase{"SighupsWhileFinishing", SIGHUP, SIGHUP, 129, "out.avi", {}, 2 * 320 * 240 * 3}),
    interruptName);

}  // namespace duvo::test::render::render_interrupt

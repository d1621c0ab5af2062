// duvo-render given damaged and absurd sources, as the first and as the second beside a good one.
// Every run ends within its time with a rendered file (status 0) or one line that names the
// source (status 1): never a signal, a hang, or memory beyond what its images need.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>

#include "render_fixture.h"
#include "support/malformed_sources.h"
#include "support/temp_dir.h"

namespace duvo::test::render::render_malformed {

#if defined(__SANITIZE_ADDRESS__)
constexpr bool kAddressSanitizer = true;
#else
constexpr bool kAddressSanitizer = false;
#endif

constexpr int kTimeLimitSeconds = 20;
// Far more than a render of tiny sources takes; an allocation for an image that is not there
// fails against it. AddressSanitizer reserves terabytes of address space, so its builds go
// without.
constexpr uint64_t kAddressSpace = uint64_t{1} << 30;

// The render as these tests run it: killed when it overruns the time limit, with the address
// space limited. asNobody: as the unprivileged user, for when the tests run as root.
ProgramResult runLimited(const std::vector<std::string>& argv, bool asNobody = false) {
  ProgramLimits limits;
  limits.seconds = kTimeLimitSeconds;
  limits.addressSpace = kAddressSanitizer ? 0 : kAddressSpace;
  limits.asNobody = asNobody;
  return runProgram(argv, limits);
}

// Status 0 with the output written, or status 1 with one line about `source`.
void expectCleanEnd(const ProgramResult& run, const std::string& source, const std::string& output) {
  ASSERT_FALSE(run.timedOut) << "still running after " << kTimeLimitSeconds << " s";
  ASSERT_EQ(run.signal, 0) << "ended by signal " << run.signal << " (" << strsignal(run.signal) << ")\n" << run.err;
  if (run.exitCode == 0) {
    EXPECT_TRUE(std::filesystem::is_regular_file(output));
    return;
  }
  EXPECT_EQ(run.exitCode, 1) << run.err;
  const std::vector<std::string> lines = linesOf(run.err);
  ASSERT_EQ(lines.size(), 1u) << run.err;
  const std::string start = "duvo-render: " + source + ": ";
  EXPECT_EQ(lines[0].compare(0, start.size(), start), 0) << lines[0];
  EXPECT_FALSE(std::filesystem::exists(output)) << "a refused render left " << output;
}

class RenderMalformed : public ::testing::Test {
 protected:
  std::string output() { return m_dir.file("out" + std::to_string(m_outputs++) + ".avi"); }

  TempDir m_dir{"duvo-render-malformed"};
  int m_outputs = 0;
};

TEST_F(RenderMalformed, EndsCleanlyOnEveryDamagedSource) {
  const std::filesystem::path corpusDir = m_dir.path() / "corpus";
  std::filesystem::create_directory(corpusDir);
  const std::vector<MalformedSource> corpus = sampleMalformedSources(makeMalformedSources(corpusDir.string()), 12);
  const std::string good = (corpusDir / "good.avi").string();
  for (const MalformedSource& source : corpus) {
    SCOPED_TRACE(source.name + " (" + source.path + ")");
    {
      SCOPED_TRACE("as the first source");
      const std::string out = output();
      expectCleanEnd(runLimited({renderProgram(), source.path, good, "-o", out}), source.path, out);
    }
    {
      SCOPED_TRACE("as the second source");
      const std::string out = output();
      expectCleanEnd(runLimited({renderProgram(), good, source.path, "-o", out}), source.path, out);
    }
  }
}

// A FIFO is refused at once: opening it would wait for a writer that never comes.
TEST_F(RenderMalformed, FifoIsRefusedWithoutWaiting) {
  ASSERT_TRUE(makeSources({{m_dir.file("good.mkv"), 0, 64, 48, 4}}, kLossless));
  const std::string fifo = m_dir.file("fifo.mkv");
  ASSERT_EQ(mkfifo(fifo.c_str(), 0644), 0);
  for (const bool first : {true, false}) {
    const std::string out = output();
    const ProgramResult run = runLimited(
        {renderProgram(), first ? fifo : m_dir.file("good.mkv"), first ? m_dir.file("good.mkv") : fifo, "-o", out});
    expectCleanEnd(run, fifo, out);
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_NE(run.err.find("is not a regular file"), std::string::npos) << run.err;
  }
}

// A header that claims 2^31-1 frames renders the frames the file holds, in little memory,
// instead of queueing two billion frames or writing until the disk is full.
TEST_F(RenderMalformed, AbsurdFrameCountRendersWhatTheFileHolds) {
  const std::filesystem::path corpusDir = m_dir.path() / "corpus";
  std::filesystem::create_directory(corpusDir);
  const std::vector<MalformedSource> corpus = makeMalformedSources(corpusDir.string());
  for (const auto& [name, frames] : {std::pair{"frame count 2147483647 for 6 frames", 6L},
                                     std::pair{"frame count 2147483647 for 30 frames of 320 x 240", 30L}}) {
    SCOPED_TRACE(name);
    std::string absurd;
    for (const MalformedSource& source : corpus)
      if (source.name == name) absurd = source.path;
    ASSERT_FALSE(absurd.empty());
    const std::string out = output();
    const ProgramResult run = runLimited({renderProgram(), (corpusDir / "good.avi").string(), absurd, "-o", out});
    expectCleanEnd(run, absurd, out);
    ASSERT_EQ(run.exitCode, 0) << run.err;
    // The second source's frames after its first.
    EXPECT_EQ(countFrames(out), frames - 1);
  }
}

// A source its user may not read is named in the one line. Root reads every file, so as root
// the render runs as the unprivileged user.
TEST_F(RenderMalformed, UnreadableSourceIsNamed) {
  std::filesystem::permissions(m_dir.path(), std::filesystem::perms::all);
  const std::string good = m_dir.file("good.mkv"), locked = m_dir.file("locked.mkv");
  ASSERT_TRUE(makeSources({{good, 0, 64, 48, 4}, {locked, 1, 64, 48, 4}}, kLossless));
  chmod(good.c_str(), 0644);
  chmod(locked.c_str(), 0000);
  const bool asNobody = geteuid() == 0;
  for (const bool first : {true, false}) {
    const std::string out = output();
    const ProgramResult run =
        runLimited({renderProgram(), first ? locked : good, first ? good : locked, "-o", out}, asNobody);
    expectCleanEnd(run, locked, out);
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_NE(run.err.find(std::strerror(EACCES)), std::string::npos) << run.err;
  }
}

}  // namespace duvo::test::render::render_malformed

// A disk that fills up during a render: one line naming the output, exit status 1, and the
// frames written before the disk was full still readable, counted as they read back.
#include <gtest/gtest.h>

#include <filesystem>

#include "render_fixture.h"
#include "support/small_disk.h"
#include "support/temp_dir.h"

namespace duvo::test::render::render_full_disk {

TEST(RenderFullDisk, SaysTheOutputIsIncompleteAndKeepsWhatWasWritten) {
  SmallDisk disk(512 * 1024);
  if (!disk.available()) GTEST_SKIP() << disk.why();
  TempDir dir("duvo-render-full");
  const std::string first = dir.file("first.mkv"), second = dir.file("second.mkv");
  // 9 KB a frame uncompressed: the disk holds about 55 of the 119.
  ASSERT_TRUE(makeSources({{first, 0, 64, 48, 120}, {second, 1, 64, 48, 120}}, kLossless));
  const std::string out = disk.file("out.avi");
  const ProgramResult result = runRender({"--no-progress", first, second, "-o", out});
  expectStoppedByFullDisk(result, out);
}

// Where the file's muxer took frames it could not write, the line counts what reads back; a
// file that reads back as nothing (an MP4 whose index never reached the disk) is removed rather
// than left looking finished.
TEST(RenderFullDisk, SaysWhatReadsBackOrRemovesWhatCannot) {
  TempDir dir("duvo-render-full-kept");
  const std::string first = dir.file("first.mkv"), second = dir.file("second.mkv");
  ASSERT_TRUE(makeSources({{first, 0, 320, 240, 120}, {second, 1, 320, 240, 120}}, kLossless));
  struct Case {
    const char* name;
    const char* codec;
    bool kept;
  };
  for (const Case& c : {Case{"out.mkv", "DIB", true}, Case{"out.mp4", "MJPG", false}}) {
    SCOPED_TRACE(c.name);
    SmallDisk disk(512 * 1024);
    if (!disk.available()) GTEST_SKIP() << disk.why();
    const std::string out = disk.file(c.name);
    const ProgramResult result = runRender({"--no-progress", "-c", c.codec, first, second, "-o", out});
    EXPECT_EQ(result.exitCode, 1);
    const std::string said = "duvo-render: " + out + ": could not be written completely (disk full or removed?); ";
    if (c.kept) {
      const long frames = countFrames(out);
      EXPECT_GT(frames, 0);
      EXPECT_EQ(result.err, said + "it holds the first " + std::to_string(frames) + " frames\n");
    } else {
      EXPECT_EQ(result.err, said + "nothing of it could be read back, so it was removed\n");
      EXPECT_FALSE(std::filesystem::exists(out));
    }
  }
}

}  // namespace duvo::test::render::render_full_disk

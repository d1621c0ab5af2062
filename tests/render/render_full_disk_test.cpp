// A disk that fills up during a render: one line naming the output, exit status 1, and the
// frames written before the disk was full still readable.
#include <gtest/gtest.h>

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

}  // namespace duvo::test::render::render_full_disk

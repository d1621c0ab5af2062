// File names as people write them: Japanese, spaces, single and double quotes, for the sources
// and the output alike, also in the line that names a file.
#include <gtest/gtest.h>

#include <filesystem>

#include "render_fixture.h"
#include "support/temp_dir.h"

namespace duvo::test::render::render_paths {

TEST(RenderPaths, JapaneseSpacesAndQuotesInEveryName) {
  TempDir dir("duvo-render-paths");
  const std::string folder = dir.file("映像 'a' \"b\"");
  std::filesystem::create_directory(folder);
  const std::string first = folder + "/一番目 の 'src'.mkv", second = folder + "/二番目 \"src\".mkv";
  ASSERT_TRUE(makeSources({{first, 0, 64, 48, 9}, {second, 1, 64, 48, 9}}, kLossless));
  const std::string out = folder + "/出力 'x' \"y\".avi";
  const ProgramResult done = runRender({"--no-progress", first, second, "-o", out});
  EXPECT_EQ(done.exitCode, 0) << done.err;
  EXPECT_EQ(countFrames(out), 8);
  const std::string missing = folder + "/なし \"z\".mkv";
  const ProgramResult refused = runRender({"--no-progress", first, missing, "-o", folder + "/o.avi"});
  EXPECT_EQ(refused.exitCode, 1);
  EXPECT_EQ(refused.err, "duvo-render: " + missing + ": No such file or directory\n");
}

}  // namespace duvo::test::render::render_paths

// duvo-render given footage as phones and cameras make it: colour tagged BT.709, turned by a
// display rotation, trimmed by an edit list. The render's output, decoded by ffmpeg, is what
// ffmpeg shows of the second source's frames after its first, when the render is given the same
// movie twice.
#include <gtest/gtest.h>

#include <filesystem>

#include "render_fixture.h"
#include "support/camera_footage.h"
#include "support/image_compare.h"
#include "support/temp_dir.h"

namespace duvo::test::render::render_footage {

// Renders `source` alternating with itself, uncompressed, and compares every output frame with
// ffmpeg's own decode of the source.
void expectRenderAsFfmpegShows(TempDir& dir, const std::string& source) {
  const std::string out = dir.file(std::filesystem::path(source).stem().string() + "-out.avi");
  const ProgramResult run = runRender({source, source, "-o", out});
  ASSERT_EQ(run.exitCode, 0) << run.err;
  const std::vector<DibImage> shown = decodeWithFfmpeg(source);
  const std::vector<DibImage> rendered = decodeWithFfmpeg(out);
  ASSERT_FALSE(shown.empty());
  ASSERT_EQ(rendered.size(), shown.size() - 1);
  for (size_t f = 0; f < rendered.size(); ++f)
    EXPECT_EQ(columnsDiffer(rendered[f], shown[f + 1], 0), "") << "output frame " << f;
}

TEST(RenderFootage, Bt709HdPicturesAsFfmpegShowsThem) {
  TempDir dir("duvo-render-footage");
  const std::string source = dir.file("hd709.mp4");
  ASSERT_TRUE(makeFootage(source, 1280, 720, 4,
                          {"-c:v", "libx264", "-qp", "10", "-pix_fmt", "yuv420p", "-colorspace", "bt709",
                           "-color_primaries", "bt709", "-color_trc", "bt709"}));
  expectRenderAsFfmpegShows(dir, source);
}

TEST(RenderFootage, EveryDisplayRotationIsShownUpright) {
  TempDir dir("duvo-render-footage");
  const std::string stored = dir.file("stored.mp4");
  ASSERT_TRUE(makeFootage(stored, 48, 32, 4, {"-c:v", "libx264", "-qp", "10", "-pix_fmt", "yuv420p"}));
  for (int degrees : {0, 90, 180, 270}) {
    SCOPED_TRACE(testing::Message() << "turned " << degrees);
    const std::string turned = dir.file("turned" + std::to_string(degrees) + ".mp4");
    ASSERT_TRUE(makeRotatedCopy(stored, turned, degrees));
    expectRenderAsFfmpegShows(dir, turned);
    const std::vector<ProbedStream> streams = probeStreams(dir.file("turned" + std::to_string(degrees) + "-out.avi"));
    ASSERT_FALSE(streams.empty());
    EXPECT_EQ(streams[0].width, degrees % 180 ? 32 : 48);
  }
}

TEST(RenderFootage, EditListTrimsTheFramesRendered) {
  TempDir dir("duvo-render-footage");
  const std::string trimmed = dir.file("trimmed.mp4");
  ASSERT_TRUE(makeFootage(trimmed, 48, 32, 30, {"-c:v", "libx264", "-bf", "2", "-pix_fmt", "yuv420p"}));
  // 27 of the 30 frames shown: the movie's time scale counts 1000 a second.
  ASSERT_TRUE(setEditList(trimmed, 900, 1024));
  ASSERT_EQ(decodeWithFfmpeg(trimmed).size(), 27u);
  expectRenderAsFfmpegShows(dir, trimmed);
}

}  // namespace duvo::test::render::render_footage

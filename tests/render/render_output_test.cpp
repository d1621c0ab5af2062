// Renders that succeed: the output holds SECOND's frames but the first, each from the source
// the alternation names, at FIRST's size and 30 frames per second, in the container of its
// name. ffmpeg decodes both sources and the output, and the frames are compared.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>

#include "render_fixture.h"
#include "support/image_compare.h"
#include "support/temp_dir.h"

namespace duvo::test::render::render_output {

const int kWidth = 64, kHeight = 48, kFrames = 12;

struct OutputCase {
  const char* name;
  const std::vector<std::string>* sourceEncoding;
  const char* sourceExtension;
  int secondWidth, secondHeight;
  const char* output;
  std::vector<std::string> options;
  int interval;           // what the options ask for, 4 when they leave it
  const char* codecName;  // as ffprobe names the output's codec
  double minimumPsnr;     // 0: every pixel exact
  bool keepsTitle;        // the container stores the stream's name
};

std::string outputCaseName(const ::testing::TestParamInfo<OutputCase>& info) { return info.param.name; }
void PrintTo(const OutputCase& c, std::ostream* os) { *os << c.name; }

// The top-left width x height of an image, as the render's canvas takes a larger frame.
DibImage topLeft(const DibImage& image, int width, int height) {
  DibImage part = makeDibImage(width, height);
  for (int y = 0; y < height; ++y) std::memcpy(part.pixel(0, y), image.pixel(0, y), static_cast<size_t>(width) * 3);
  return part;
}

class RenderOutput : public ::testing::TestWithParam<OutputCase> {};

TEST_P(RenderOutput, HoldsTheAlternationOfTheSources) {
  const OutputCase& c = GetParam();
  TempDir dir("duvo-render-output");
  const std::string first = dir.file(std::string("first.") + c.sourceExtension);
  const std::string second = dir.file(std::string("second.") + c.sourceExtension);
  const std::string out = dir.file(c.output);
  ASSERT_TRUE(makeSources({{first, 0, kWidth, kHeight, kFrames}, {second, 1, c.secondWidth, c.secondHeight, kFrames}},
                          *c.sourceEncoding));

  std::vector<std::string> args = c.options;
  args.insert(args.end(), {first, second, "-o", out});
  const ProgramResult result = runRender(args);
  ASSERT_EQ(result.exitCode, 0) << result.err;
  // No bar where standard error is no terminal: the closing line alone, after the warning for a
  // SECOND of another size.
  std::string closing = result.err;
  if (c.secondWidth != kWidth || c.secondHeight != kHeight) {
    const std::string warning = "duvo-render: warning: " + second + ": " + std::to_string(c.secondWidth) + " x " +
                                std::to_string(c.secondHeight) + " is drawn at the top left of the " +
                                std::to_string(kWidth) + " x " + std::to_string(kHeight) +
                                " frame, 1:1 (--fit scales it into the frame)\n";
    ASSERT_EQ(closing.substr(0, warning.size()), warning);
    closing.erase(0, warning.size());
  }
  EXPECT_TRUE(isClosingLine(closing, out)) << result.err;
  EXPECT_EQ(result.out, "");

  const std::vector<ProbedStream> streams = probeStreams(out);
  ASSERT_EQ(streams.size(), 1u);
  EXPECT_EQ(streams[0].codecType, "video");
  EXPECT_EQ(streams[0].codecName, c.codecName);
  EXPECT_EQ(streams[0].frameRate, "30/1");
  EXPECT_EQ(streams[0].width, kWidth);
  EXPECT_EQ(streams[0].height, kHeight);
  if (c.keepsTitle) {
    EXPECT_EQ(streams[0].title, "VIDEO");
  }
  EXPECT_EQ(countFrames(out), kFrames - 1);

  const std::vector<std::vector<DibImage>> decoded = decodeAllWithFfmpeg(
      {first, second, out}, {{kWidth, kHeight}, {c.secondWidth, c.secondHeight}, {kWidth, kHeight}});
  const std::vector<DibImage>& firstFrames = decoded[0];
  const std::vector<DibImage>& secondFrames = decoded[1];
  const std::vector<DibImage>& got = decoded[2];
  ASSERT_EQ(firstFrames.size(), static_cast<size_t>(kFrames));
  ASSERT_EQ(secondFrames.size(), static_cast<size_t>(kFrames));
  ASSERT_EQ(got.size(), static_cast<size_t>(kFrames - 1));
  // Output frame i is source frame i + 1: from SECOND in the even blocks of `interval`
  // frames, from FIRST in the odd ones.
  auto sourceFrame = [&](bool fromSecond, size_t frame) {
    const DibImage& image = (fromSecond ? secondFrames : firstFrames).at(frame);
    return topLeft(image, kWidth, kHeight);
  };
  int switches = 0;
  for (size_t i = 0; i < got.size(); ++i) {
    SCOPED_TRACE("output frame " + std::to_string(i));
    const bool fromSecond = (i / c.interval) % 2 == 0;
    if (i > 0 && fromSecond != ((i - 1) / c.interval % 2 == 0)) ++switches;
    const DibImage want = sourceFrame(fromSecond, i + 1);
    if (c.minimumPsnr == 0) {
      EXPECT_TRUE(samePixels(got[i], want));
      continue;
    }
    // A lossy frame must be near the right one and nearer to it than to any wrong one.
    const double right = psnr(got[i], want);
    EXPECT_GE(right, c.minimumPsnr);
    std::vector<DibImage> wrong = {sourceFrame(!fromSecond, i + 1), sourceFrame(fromSecond, i)};
    if (i + 2 < static_cast<size_t>(kFrames)) wrong.push_back(sourceFrame(fromSecond, i + 2));
    for (const DibImage& image : wrong) EXPECT_GT(right, psnr(got[i], image) + 6);
  }
  EXPECT_GE(switches, 1) << "the case does not alternate at all";
}

// One case a line or two, as a table.
// clang-format off
INSTANTIATE_TEST_SUITE_P(
    Containers, RenderOutput,
    ::testing::Values(
        // The defaults: uncompressed frames every 4 frames, from the sources players make.
        OutputCase{"DibAviFromH264", &kH264, "mp4", kWidth, kHeight, "out.avi", {}, 4, "rawvideo", 40, true},
        OutputCase{"H264Mp4", &kH264, "mp4", kWidth, kHeight, "out.mp4", {"-c", "H264", "-n", "3", "-q", "90"}, 3,
                   "h264", 30, false},
        // Video-range H.264 into full-range Motion JPEG: a range left unconverted loses 10 dB.
        OutputCase{"MjpegAviFromH264", &kH264, "mp4", kWidth, kHeight, "out.avi", {"-c", "MJPG"}, 4, "mjpeg", 36, false},
        // Pictures already in the encoder's YUV and range go to it as they are; full-range Motion
        // JPEG into video-range H.264 is converted.
        OutputCase{"MjpegAviFromMjpeg", &kMjpeg, "avi", kWidth, kHeight, "out.avi", {"-c", "MJPG"}, 4, "mjpeg", 36,
                   false},
        OutputCase{"H264MkvFromMjpeg", &kMjpeg, "avi", kWidth, kHeight, "out.mkv", {"-c", "H264", "-q", "90"}, 4, "h264",
                   36, true},
        OutputCase{"MjpegMov", &kH264, "mp4", kWidth, kHeight, "out.mov",
                   {"--codec=motion jpeg", "--interval=5", "-k", "2", "-b", "500"}, 5, "mjpeg", 28, false},
        // Lossless sources, so that the pixels can be compared exactly.
        OutputCase{"Ffv1MkvExact", &kLossless, "mkv", kWidth, kHeight, "out.MKV", {"-c", "ffv1", "-n", "1"}, 1,
                   "ffv1", 0, true},
        OutputCase{"DibAviExact", &kLossless, "mkv", kWidth, kHeight, "out.avi", {"-c", "DIB", "-n", "2"}, 2,
                   "rawvideo", 0, true},
        // A larger SECOND is cut to FIRST's size at its top-left corner.
        OutputCase{"LargerSecondIsCut", &kLossless, "mkv", 80, 60, "out.mkv", {"-n", "3", "-c", "DIB"}, 3, "rawvideo", 0, true}),
    outputCaseName);
// clang-format on

// The bar goes to standard error when asked for, ends at every frame done and ends its line.
TEST(RenderProgress, ShownOnlyWhenAskedWhereStandardErrorIsNoTerminal) {
  TempDir dir("duvo-render-progress");
  const std::string first = dir.file("first.mkv"), second = dir.file("second.mkv"), out = dir.file("out.avi");
  ASSERT_TRUE(makeSources({{first, 0, kWidth, kHeight, kFrames}, {second, 1, kWidth, kHeight, kFrames}}, kLossless));

  const ProgramResult shown = runRender({"--progress", first, second, "-o", out});
  ASSERT_EQ(shown.exitCode, 0) << shown.err;
  ASSERT_FALSE(shown.err.empty());
  EXPECT_EQ(shown.err.front(), '\r');
  // The bar's line, then the closing line.
  const size_t barEnd = shown.err.find('\n');
  ASSERT_NE(barEnd, std::string::npos);
  const std::string bar = shown.err.substr(0, barEnd + 1);
  EXPECT_TRUE(isClosingLine(shown.err.substr(barEnd + 1), out)) << shown.err;
  const std::string last = bar.substr(bar.rfind('\r') + 1);
  for (const char* text : {"11/11 frames", "100%", "fps", "0:00 left", "[####"})
    EXPECT_NE(last.find(text), std::string::npos) << text << " in: " << last;
  EXPECT_LT(last.size(), 81u);

  // The last of --progress and --no-progress counts.
  const ProgramResult hidden = runRender({"-y", "--progress", "--no-progress", first, second, "-o", out});
  EXPECT_EQ(hidden.exitCode, 0) << hidden.err;
  EXPECT_TRUE(isClosingLine(hidden.err, out)) << hidden.err;
}

}  // namespace duvo::test::render::render_output

// Renders at 1280 x 720 into H.264 are tagged with the matrix they are converted with, and ffmpeg,
// which honours the tags, decodes the output to what it decodes the sources to. The output keeps
// the matrix of FIRST's YUV pictures, BT.601 for untagged ones, so that they go to the encoder as
// they are; without YUV pictures it is BT.709, as HD video is made. Pictures of another matrix
// than the output's are converted straight into the output's.
#include <gtest/gtest.h>

#include <fstream>

#include "render_fixture.h"
#include "support/colour_check.h"
#include "support/image_compare.h"
#include "support/temp_dir.h"
#include "support/test_images.h"

namespace duvo::test::render::render_colour {

const int kColourWidth = 1280, kColourHeight = 720, kColourFrames = 6, kColourInterval = 2;

struct ColourSourceCase {
  const char* name;
  std::vector<std::string> encodeArgs;  // how ffmpeg makes the sources from the canvases
  const char* output;
  ColourTags tags;  // the output's, as ffprobe names them
  // About 2 dB under the figures measured: 44.5 dB through the 24-bit image, 49 as handed over.
  // A picture handed over in another matrix than the output's tag gives 26 to 35 dB.
  double minimumPsnr;
  const char* codec = "H264";
};

std::string colourSourceName(const ::testing::TestParamInfo<ColourSourceCase>& info) { return info.param.name; }
void PrintTo(const ColourSourceCase& c, std::ostream* os) { *os << c.name; }

// The frames of a source as raw top-down bgr24, for ffmpeg to read.
bool writeRawFrames(const std::string& path, const std::vector<DibImage>& frames) {
  std::ofstream out(path, std::ios::binary);
  for (const DibImage& frame : frames)
    for (int y = 0; y < frame.height; ++y) out.write(reinterpret_cast<const char*>(frame.pixel(0, y)), frame.width * 3);
  return static_cast<bool>(out);
}

bool makeColourSource(const std::string& raw, const std::string& path, const std::vector<std::string>& encodeArgs) {
  std::vector<std::string> args = {
      "-f", "rawvideo", "-pix_fmt", "bgr24", "-s", std::to_string(kColourWidth) + "x" + std::to_string(kColourHeight),
      "-r", "30",       "-i",       raw};
  args.insert(args.end(), encodeArgs.begin(), encodeArgs.end());
  args.push_back(path);
  return runFfmpeg(args);
}

class RenderColour : public ::testing::TestWithParam<ColourSourceCase> {};

TEST_P(RenderColour, OutputDecodesAsTheSourcesDo) {
  const ColourSourceCase& c = GetParam();
  TempDir dir("duvo-render-colour");
  // FIRST holds colour bars, SECOND a gradient that changes every frame.
  std::vector<DibImage> firstCanvases, secondCanvases;
  for (int f = 0; f < kColourFrames; ++f) {
    firstCanvases.push_back(colourBarsImage(kColourWidth, kColourHeight));
    secondCanvases.push_back(smoothImage(kColourWidth, kColourHeight, f));
  }
  const std::string first = dir.file("first.mkv"), second = dir.file("second.mkv"), out = dir.file(c.output);
  ASSERT_TRUE(writeRawFrames(dir.file("first.bgr"), firstCanvases));
  ASSERT_TRUE(writeRawFrames(dir.file("second.bgr"), secondCanvases));
  ASSERT_TRUE(makeColourSource(dir.file("first.bgr"), first, c.encodeArgs));
  ASSERT_TRUE(makeColourSource(dir.file("second.bgr"), second, c.encodeArgs));

  const ProgramResult result =
      runRender({"-c", c.codec, "-n", std::to_string(kColourInterval), first, second, "-o", out});
  ASSERT_EQ(result.exitCode, 0) << result.err;
  EXPECT_EQ(probeColourTags(out), c.tags);

  const std::vector<std::pair<int, int>> sizes(3, {kColourWidth, kColourHeight});
  const std::vector<std::vector<DibImage>> decoded = decodeAllWithFfmpeg({first, second, out}, sizes);
  ASSERT_EQ(decoded[0].size(), static_cast<size_t>(kColourFrames));
  ASSERT_EQ(decoded[1].size(), static_cast<size_t>(kColourFrames));
  ASSERT_EQ(decoded[2].size(), static_cast<size_t>(kColourFrames - 1));
  // Output frame i is source frame i + 1: from SECOND in the even blocks of the interval.
  for (size_t i = 0; i < decoded[2].size(); ++i) {
    const bool fromSecond = (i / kColourInterval) % 2 == 0;
    const double got = psnr(decoded[2][i], decoded[fromSecond ? 1 : 0][i + 1]);
    EXPECT_GE(got, c.minimumPsnr) << "output frame " << i;
  }
}

const ColourTags kBt709{"tv", "bt709", "bt709", "bt709"};
// BT.601 pictures are of the same primaries and transfer as every other: an ordinary screen's.
const ColourTags kBt601{"tv", "smpte170m", "bt709", "bt709"};
// JPEG's own: AVI stores no tags, and its bitstream says only the range and the matrix.
const ColourTags kMotionJpeg{"pc", "bt470bg", "unknown", "unknown"};

// clang-format off
INSTANTIATE_TEST_SUITE_P(
    Sources, RenderColour,
    ::testing::Values(
        // RGB pictures always go through the 24-bit image.
        ColourSourceCase{"LosslessIntoMp4", {"-c:v", "ffv1", "-pix_fmt", "bgr0"}, "out.mp4", kBt709, 42},
        // Untagged 4:2:0, which ffmpeg makes and reads as BT.601: kept so, and said.
        ColourSourceCase{"UntaggedH264IntoMp4", {"-c:v", "libx264", "-pix_fmt", "yuv420p"}, "out.mp4", kBt601, 47},
        // The same into AVI, which stores no tags: H.264's own bitstream says it.
        ColourSourceCase{"UntaggedH264IntoAvi", {"-c:v", "libx264", "-pix_fmt", "yuv420p"}, "out.avi", kBt601, 47},
        // BT.709 4:2:0 tagged so: handed to the encoder as it is, without a second loss.
        ColourSourceCase{"Bt709H264IntoMkv",
                         {"-vf", "scale=out_color_matrix=bt709:out_range=tv,format=yuv420p", "-c:v", "libx264",
                          "-colorspace", "bt709", "-color_primaries", "bt709", "-color_trc", "bt709", "-color_range",
                          "tv"},
                         "out.mkv", kBt709, 47},
        // BT.709 of 10 bits into Motion JPEG, which is BT.601 of full range: converted straight from
        // the one YUV into the other (42.2 dB measured, 42.7 through the 24-bit image, whose chroma
        // libswscale also decodes with).
        ColourSourceCase{"Bt709TenBitsIntoMotionJpeg",
                         {"-vf", "scale=out_color_matrix=bt709:out_range=tv,format=yuv420p10le", "-c:v", "libx265",
                          "-x265-params", "log-level=error", "-colorspace", "bt709", "-color_primaries", "bt709",
                          "-color_trc", "bt709", "-color_range", "tv"},
                         "out.avi", kMotionJpeg, 40, "MJPG"}),
    colourSourceName);
// clang-format on

}  // namespace duvo::test::render::render_colour
